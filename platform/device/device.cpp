#include "platform/device/device.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <random>
#include <system_error>

#include "platform/core/log.h"

namespace marivex::device {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolderName = "marivex";
constexpr const char* kIdFileName = "device_id";
constexpr std::size_t kUuidLength = 36;  // characters: 32 hex digits and 4 dashes
constexpr std::size_t kUuidBytes = 16;
// Bytes of "device_id" read at most: the id and its line end with room for trailing blanks.
constexpr std::size_t kMaxIdFileBytes = 128;

struct DeviceState {
  DeviceSettings settings;
  // The id read or made for `idFolder`, so that the file is read once per data folder.
  fs::path idFolder;
  std::string id;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

fs::path HomeFolder() {
  const std::string home = Environment("HOME");
  if (!home.empty()) return home;
  // Started without HOME (some service managers do): the account database still knows it.
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

fs::path DefaultDataFolder() {
  // The base directory rules ask that a relative XDG_DATA_HOME be ignored: it would move with
  // the working directory.
  const fs::path xdg = Environment("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.is_absolute()) return xdg / kAppFolderName;
  const fs::path home = HomeFolder();
  if (!home.empty()) return home / ".local" / "share" / kAppFolderName;
  std::error_code error;
  const fs::path temp = fs::temp_directory_path(error);
  log::Error("device: no home folder known; keeping data under the temporary folder");
  return (error ? fs::path("/tmp") : temp) / kAppFolderName;
}

char HexDigit(unsigned value) {
  return "0123456789abcdef"[value & 0xf];
}

std::string NewUuid() {
  std::random_device device;
  std::array<unsigned char, kUuidBytes> bytes{};
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device() & 0xff);
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4: random
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // the standard variant
  std::string text;
  text.reserve(kUuidLength);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(HexDigit(bytes[i] >> 4));
    text.push_back(HexDigit(bytes[i]));
  }
  return text;
}

// Only the exact form NewUuid writes counts; anything else is a damaged file.
bool IsOurUuid(std::string_view text) {
  if (text.size() != kUuidLength) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (c == '-')) return false;
    if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return text[14] == '4' && std::string_view("89ab").find(text[19]) != std::string_view::npos;
}

// Reads no more than an id file can hold, however large the file: a damaged or foreign file of
// any size costs a few bytes to judge. A first line longer than that is no id of ours.
std::optional<std::string> ReadId(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::array<char, kMaxIdFileBytes> start{};
  in.read(start.data(), start.size());
  const std::string_view bytes(start.data(), static_cast<std::size_t>(in.gcount()));
  const std::size_t lineEnd = bytes.find('\n');
  if (lineEnd == std::string_view::npos && bytes.size() == start.size()) return std::nullopt;
  std::string line(bytes.substr(0, lineEnd));
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  if (!IsOurUuid(line)) return std::nullopt;
  return line;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The id is the player's key with the online service, so it must never be seen half written:
// it goes to a side file, reaches the disk, and only then takes the real name.
bool WriteId(const fs::path& file, const std::string& id) {
  const fs::path temporary = file.string() + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, id + "\n") && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  std::error_code error;
  if (written && closed) fs::rename(temporary, file, error);
  if (!written || !closed || error) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

std::string LoadOrMakeId(const fs::path& folder) {
  const fs::path file = folder / kIdFileName;
  if (std::optional<std::string> id = ReadId(file)) return *id;
  std::error_code error;
  if (fs::exists(fs::symlink_status(file, error))) {
    log::Error("device: " + file.string() + " is damaged; making a new device id");
  }
  std::string id = NewUuid();
  if (!WriteId(file, id)) {
    log::Error("device: could not keep the device id in " + file.string() +
               "; it lasts for this session only");
  }
  return id;
}

}  // namespace

void Configure(const DeviceSettings& settings) {
  DeviceState& state = State();
  state.settings = settings;
  state.idFolder.clear();
  state.id.clear();
}

const std::string& SystemLanguage() {
  std::string_view locale = State().settings.languageOverride;
  // The POSIX order in which the locale categories override each other for messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (!locale.empty()) break;
    const char* value = std::getenv(name);
    locale = value != nullptr ? value : "";
  }
  // One per thread: the UI may be read on a loading thread while the window opens.
  thread_local struct {
    bool known = false;
    std::string locale;
    std::string language;
  } kept;
  if (!kept.known || kept.locale != locale) {
    kept.locale = locale;
    kept.language = LanguageOfLocale(locale);
    kept.known = true;
  }
  return kept.language;
}

fs::path DataFolder() {
  return DataFolderFor(State().settings.dataDirOverride);
}

fs::path DataFolderFor(const fs::path& dataDirOverride) {
  std::error_code error;
  fs::path folder;
  if (dataDirOverride.empty()) {
    folder = DefaultDataFolder();
  } else {
    // Absolute, so that a later change of working directory cannot move it.
    folder = fs::absolute(dataDirOverride, error);
    if (error) folder = dataDirOverride;
  }
  fs::create_directories(folder, error);
  if (error)
    log::Error("device: could not make data folder " + folder.string() + ": " + error.message());
  return folder;
}

std::string UniqueIdentifier() {
  DeviceState& state = State();
  const fs::path folder = DataFolder();
  if (state.id.empty() || state.idFolder != folder) {
    state.id = LoadOrMakeId(folder);
    state.idFolder = folder;
  }
  return state.id;
}

}  // namespace marivex::device
