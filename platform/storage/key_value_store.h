#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marivex {

// The player's persistent state: integers and strings under text keys. Every write goes through
// at once; there is no save step. A key holds one kind at a time. Reading a key that is not there
// gives the default, and so does reading it as the other kind, except that a decimal text within
// 32 bits reads as its number.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual int GetInt(std::string_view key, int defaultValue) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Every key that begins with `prefix`, in byte order.
  virtual std::vector<std::string> KeysStartingWith(std::string_view prefix) const = 0;
};

struct SqliteStoreOptions {
  // Opens the file the way a file or folder that cannot be written is opened (tests use it to
  // reach that case where file modes do not bind, as for root).
  bool readOnly = false;
};

// The store kept in "<folder>/progress.db", the folder made if missing. A write that has
// returned survives the process being killed. The store does not guard against a second process
// on the same folder; the folder's lock (data_folder_lock.h) does.
//
// Whatever goes wrong, a working store is returned and the error is logged: the game never fails
// to start because of its store.
// - Only a file that SQLite finds corrupt, or that is not a database (or not one of this store),
//   is moved aside as "progress.db.corrupt-<timestamp>" for a fresh one.
// - A file that cannot be written (a read-only file or folder) is read: its values are there,
//   and this launch's writes are kept in memory over them, so reads see them until the end of
//   the process.
// - When no file can be used at all, the state lives in memory for this session.
// An integer that cannot be read as one (a foreign text, a wider number, a blob) is first copied
// to "<key>.unreadable", then read as the default; a decimal text within 32 bits reads as its
// number.
std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::filesystem::path& folder,
                                               const SqliteStoreOptions& options = {});

// A store that lives only as long as the object (tests, and the fallback above).
std::unique_ptr<KeyValueStore> MakeMemoryStore();

// Reads `below` and keeps every write and delete in memory over it: reads see them, `below`
// never changes.
std::unique_ptr<KeyValueStore> MakeOverlayStore(std::unique_ptr<KeyValueStore> below);

}  // namespace marivex
