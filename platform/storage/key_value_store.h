#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace marivex {

// The player's persistent state: integers and strings under text keys. Every write goes through
// at once; there is no save step. A key holds one kind at a time, and reading it as the other
// kind gives the default, as does reading a key that is not there.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual int GetInt(std::string_view key, int defaultValue) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
};

// The store kept in "<folder>/progress.db", the folder made if missing. A write that has
// returned survives the process being killed. A file that is not a usable store is moved aside
// as "progress.db.corrupt-<timestamp>" and a fresh one starts; when no store file can be made at
// all, the state lives in memory for this session. Either way the error is logged and a working
// store is returned: the game never fails to start because of its store.
std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::filesystem::path& folder);

// A store that lives only as long as the object (tests, and the fallback above).
std::unique_ptr<KeyValueStore> MakeMemoryStore();

}  // namespace marivex
