/*
 * Holds the signed-in player and keeps the signing secret apart from the player's record.
 * AdoptPlayer parses a reply and passes a valid player to SetSelfInfo, which picks the secret and
 * saves it when it changed. The saved file pairs the secret with a uid, and SavedSecret reads it
 * back for that uid alone.
 */
#include "net/player_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "net/json_parser.h"
#include "net/signature.h"
#include "platform/core/log.h"

namespace marivex::net {

PlayerManager::PlayerManager(std::filesystem::path secretFolder)
    : secretFolder_(std::move(secretFolder)) {
  instance_ = this;
}

PlayerManager::~PlayerManager() {
  if (instance_ == this) instance_ = nullptr;
}

void PlayerManager::SetSelfInfo(PlayerInfo info) {
  std::string secret = info.secret.value_or("");
  info.secret.reset();
  // A record without a usable secret falls back to the one saved for the same uid, or to empty.
  if (secret.empty() || !IsSecretText(secret)) secret = SavedSecret(info.uid);
  const bool changed = secret != secret_;
  selfInfo_ = std::move(info);
  secret_ = std::move(secret);
  // selfInfo_ is replaced before this point because SaveSecret writes its uid. An empty secret
  // leaves the saved file as it was.
  if (changed && !secret_.empty()) SaveSecret();
}

bool PlayerManager::AdoptPlayer(std::string_view text) {
  std::optional<PlayerInfo> player = JsonParser::ToObject<PlayerInfo>(text);
  // A record that lacks a uid also reads as 0, so it is refused here and the current player stays.
  if (!player || player->uid == 0) return false;
  SetSelfInfo(std::move(*player));
  return true;
}

void PlayerManager::InitNewPlayerData() {
  selfInfo_.userData = PlayerData{1, 0, 0, 0, 0};
}

void PlayerManager::UpdatePlayerInfo() {
  if (onUpdatePlayerInfo) onUpdatePlayerInfo(selfInfo_);
}

std::filesystem::path PlayerManager::SecretFile() const {
  return secretFolder_.empty() ? std::filesystem::path() : secretFolder_ / "service_secret";
}

std::string PlayerManager::SavedSecret(std::int64_t uid) const {
  if (secretFolder_.empty() || uid == 0) return "";
  std::ifstream in(SecretFile());
  std::int64_t savedUid = 0;
  std::string secret;
  // Comparing the uid keeps one account from signing with another account's secret.
  if (!(in >> savedUid >> secret) || savedUid != uid || !IsSecretText(secret)) return "";
  return secret;
}

// Written to a new owner-only file that then replaces the old one, inside an owner-only folder.
void PlayerManager::SaveSecret() {
  if (secretFolder_.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(secretFolder_, error);
  ::chmod(secretFolder_.c_str(), S_IRWXU);
  const std::filesystem::path file = SecretFile();
  const std::filesystem::path fresh = file.string() + ".new";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    log::Error("cannot keep the service secret in " + secretFolder_.string());
    return;
  }
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  const std::string text = std::to_string(selfInfo_.uid) + " " + secret_ + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::fsync(fd);
  ::close(fd);
  // After a short write the new file is removed instead of renamed, so the old secret file stays
  // in place.
  if (!written || std::rename(fresh.c_str(), file.c_str()) != 0) {
    std::filesystem::remove(fresh, error);
    log::Error("cannot keep the service secret in " + secretFolder_.string());
  }
}

}  // namespace marivex::net
