#pragma once

// The signed-in player: whose uid goes into every request, and whose secret signs it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/records.h"

namespace marivex::net {

class PlayerManager {
 public:
  static PlayerManager* Instance() { return instance_; }
  // `secretFolder`: where the player's secret is kept (owner-only); empty keeps it in memory.
  explicit PlayerManager(std::filesystem::path secretFolder = {});
  ~PlayerManager();
  PlayerManager(const PlayerManager&) = delete;
  PlayerManager& operator=(const PlayerManager&) = delete;

  const PlayerInfo& SelfInfo() const { return selfInfo_; }
  PlayerInfo& SelfInfo() { return selfInfo_; }
  // Replaces the player. A secret that comes with the record is taken out of it and kept (in
  // the secret file too), so the record itself never carries it into a log or onto a screen.
  void SetSelfInfo(PlayerInfo info);
  // Takes the success text of a lookup or registration as the player: only a parsed record
  // with a uid other than 0 replaces it. Returns whether it did.
  bool AdoptPlayer(std::string_view text);

  // The secret that signs this player's requests; "" when none is known.
  const std::string& Secret() const { return secret_; }

  // Fresh game data: level 1, money 0, demond 0, energy 0, score 0.
  void InitNewPlayerData();
  void UpdatePlayerInfo();
  std::function<void(const PlayerInfo& player)> onUpdatePlayerInfo;

  // The file of the saved secret: "<folder>/service_secret", "<uid> <secret>".
  std::filesystem::path SecretFile() const;
  // The secret saved for `uid`, or "".
  std::string SavedSecret(std::int64_t uid) const;

 private:
  void SaveSecret();

  static inline PlayerManager* instance_ = nullptr;
  std::filesystem::path secretFolder_;
  PlayerInfo selfInfo_;
  std::string secret_;
};

}  // namespace marivex::net
