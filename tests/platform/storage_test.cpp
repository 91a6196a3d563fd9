#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;

fs::path MakeTempFolder() {
  std::string pattern = (fs::temp_directory_path() / "marivex-storage-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  return made ? fs::path(made) : fs::path();
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Runs SQL of the test's own against a database file, for fixtures and for looking inside.
void RunSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(code, SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

std::vector<std::string> SqlRows(const fs::path& file, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  auto collect = [](void* out, int columns, char** values, char**) {
    std::string row;
    for (int i = 0; i < columns; ++i)
      row += (i ? "|" : "") + std::string(values[i] ? values[i] : "");
    static_cast<std::vector<std::string>*>(out)->push_back(row);
    return 0;
  };
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), collect, &rows, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return rows;
}

// Collects the error lines logged while it lives.
class ErrorLog {
 public:
  ErrorLog() {
    previous_ = log::SetSink([this](log::Level level, std::string_view line) {
      if (level == log::Level::Error) errors_.emplace_back(line);
    });
  }
  ~ErrorLog() { log::SetSink(std::move(previous_)); }

  const std::vector<std::string>& Errors() const { return errors_; }
  bool Has(std::string_view part) const {
    for (const std::string& line : errors_) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  log::Sink previous_;
  std::vector<std::string> errors_;
};

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(folder_, error);
  }

  fs::path StoreFile() const { return folder_ / "progress.db"; }

  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename().string().starts_with("progress.db.corrupt-")) {
        found.push_back(entry.path());
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path folder_;
};

// --- behaviour shared by both stores

enum class StoreKind { Memory, Sqlite };

class AnyStoreTest : public TempFolderTest, public ::testing::WithParamInterface<StoreKind> {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    store_ = GetParam() == StoreKind::Memory ? MakeMemoryStore() : OpenSqliteStore(folder_);
  }
  void TearDown() override {
    store_.reset();
    TempFolderTest::TearDown();
  }

  std::unique_ptr<KeyValueStore> store_;
};

TEST_P(AnyStoreTest, MissingKeysGiveTheDefaults) {
  EXPECT_EQ(store_->GetInt("BestScore", 17), 17);
  EXPECT_EQ(store_->GetString("UpdateChestAdTime", "08/18/2018 07:22:16"), "08/18/2018 07:22:16");
  EXPECT_FALSE(store_->HasKey("BestScore"));
}

TEST_P(AnyStoreTest, IntsAndStringsRoundTripAndOverwrite) {
  store_->SetInt("BestScore", 120);
  store_->SetInt("BestScore", 345);
  store_->SetInt("Low", INT_MIN);
  store_->SetInt("High", INT_MAX);
  store_->SetString("Item7", "True");
  store_->SetString("Empty", "");
  store_->SetString("Unicode", "счёт 分数");
  const std::string withNul("a\0b", 3);
  store_->SetString("WithNul", withNul);

  EXPECT_EQ(store_->GetInt("BestScore", 0), 345);
  EXPECT_EQ(store_->GetInt("Low", 0), INT_MIN);
  EXPECT_EQ(store_->GetInt("High", 0), INT_MAX);
  EXPECT_EQ(store_->GetString("Item7", "False"), "True");
  EXPECT_EQ(store_->GetString("Empty", "default"), "");
  EXPECT_TRUE(store_->HasKey("Empty"));
  EXPECT_EQ(store_->GetString("Unicode", ""), "счёт 分数");
  EXPECT_EQ(store_->GetString("WithNul", ""), withNul);
}

TEST_P(AnyStoreTest, ReadingTheOtherKindGivesTheDefault) {
  store_->SetInt("Money", 5);
  store_->SetString("Text", "5");
  EXPECT_EQ(store_->GetString("Money", "none"), "none");
  EXPECT_EQ(store_->GetInt("Text", -1), -1);

  // A write of the other kind replaces the key's kind.
  store_->SetString("Money", "lots");
  EXPECT_EQ(store_->GetInt("Money", -1), -1);
  EXPECT_EQ(store_->GetString("Money", ""), "lots");
  EXPECT_TRUE(store_->HasKey("Money"));
}

TEST_P(AnyStoreTest, DeleteKeyRemovesOnlyThatKey) {
  store_->SetInt("A", 1);
  store_->SetString("B", "b");
  store_->DeleteKey("A");
  store_->DeleteKey("NeverWritten");
  EXPECT_FALSE(store_->HasKey("A"));
  EXPECT_EQ(store_->GetInt("A", 9), 9);
  EXPECT_EQ(store_->GetString("B", ""), "b");
}

const std::vector<std::string>& TrickyKeys() {
  static const std::vector<std::string> keys = {
      "",
      "it's",
      "say \"hi\"",
      "x'); DROP TABLE kv; --",
      "' OR '1'='1",
      "%",
      "_",
      "?1",
      "key\nwith\nlines",
      "ключ",
      std::string(1000, 'k'),
  };
  return keys;
}

TEST_P(AnyStoreTest, KeysAreStoredVerbatim) {
  const std::vector<std::string>& keys = TrickyKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) store_->SetInt(keys[i], static_cast<int>(i) + 100);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE("key #" + std::to_string(i));
    EXPECT_EQ(store_->GetInt(keys[i], -1), static_cast<int>(i) + 100);
  }
  // Nothing matches by pattern: "%" and "_" are keys like any other.
  EXPECT_FALSE(store_->HasKey("it"));
  EXPECT_FALSE(store_->HasKey("a"));
  store_->DeleteKey("%");
  EXPECT_FALSE(store_->HasKey("%"));
  EXPECT_TRUE(store_->HasKey("_"));
  store_->SetString("after", "still works");
  EXPECT_EQ(store_->GetString("after", ""), "still works");
}

INSTANTIATE_TEST_SUITE_P(Stores, AnyStoreTest,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         [](const ::testing::TestParamInfo<StoreKind>& info) {
                           return info.param == StoreKind::Memory ? "Memory" : "Sqlite";
                         });

// --- the store file

using SqliteStoreTest = TempFolderTest;

TEST_F(SqliteStoreTest, ValuesAndTrickyKeysSurviveReopening) {
  {
    std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
    store->SetInt("BestCombo", 42);
    store->SetString("UpdateTurntableAdTime", "01/02/2030 03:04:05");
    for (const std::string& key : TrickyKeys()) store->SetString(key, key);
  }
  ErrorLog log;
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
  EXPECT_EQ(store->GetInt("BestCombo", 0), 42);
  EXPECT_EQ(store->GetString("UpdateTurntableAdTime", ""), "01/02/2030 03:04:05");
  for (const std::string& key : TrickyKeys()) EXPECT_EQ(store->GetString(key, "?"), key);
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SqliteStoreTest, FileHoldsOneKvTableWithTypedValues) {
  {
    std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
    store->SetInt("Money", 12);
    store->SetString("Item3", "True");
  }
  EXPECT_EQ(SqlRows(StoreFile(), "SELECT name FROM sqlite_master WHERE type = 'table'"),
            std::vector<std::string>{"kv"});
  EXPECT_EQ(SqlRows(StoreFile(), "SELECT name, type, \"notnull\", pk FROM pragma_table_info('kv')"),
            (std::vector<std::string>{"key|TEXT|0|1", "value||1|0"}));
  EXPECT_EQ(SqlRows(StoreFile(), "SELECT key, typeof(value) FROM kv ORDER BY key"),
            (std::vector<std::string>{"Item3|text", "Money|integer"}));
  EXPECT_EQ(SqlRows(StoreFile(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(SqliteStoreTest, ValuesOfOtherShapesReadAsDefaults) {
  OpenSqliteStore(folder_).reset();
  RunSql(StoreFile(),
         "INSERT INTO kv VALUES('Wide', 4294967296), ('Real', 1.5), ('Blob', x'0102'),"
         " ('Digits', '12')");
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
  for (const char* key : {"Wide", "Real", "Blob", "Digits"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(store->HasKey(key));
    EXPECT_EQ(store->GetInt(key, -7), -7);
  }
  EXPECT_EQ(store->GetString("Blob", "d"), "d");
  EXPECT_EQ(store->GetString("Real", "d"), "d");
  EXPECT_EQ(store->GetString("Digits", "d"), "12");
}

// The child writes and kills itself the instant the write returns: no destructor, no close, no
// checkpoint runs. Whatever the parent reads back came through the write-ahead log.
TEST_F(SqliteStoreTest, WriteThatReturnedSurvivesSigkill) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
    store->SetInt("BestScore", 10);
    store->SetString("IsReview", "19000.01:02:03.0000000");
    store->SetInt("BestScore", 2024);
    ::raise(SIGKILL);
    std::_Exit(3);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_TRUE(fs::exists(folder_ / "progress.db-wal"));

  ErrorLog log;
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
  EXPECT_EQ(store->GetInt("BestScore", 0), 2024);
  EXPECT_EQ(store->GetString("IsReview", ""), "19000.01:02:03.0000000");
  EXPECT_TRUE(log.Errors().empty());
}

struct CorruptCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

void MakeRealStore(const fs::path& file) {
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(file.parent_path());
  for (int i = 0; i < 300; ++i) store->SetString("Key" + std::to_string(i), std::string(64, 'v'));
}

const std::vector<CorruptCase>& CorruptCases() {
  static const std::vector<CorruptCase> cases = {
      {"GarbageBytes",
       [](const fs::path& file) { WriteBytes(file, "this is not a database at all\n"); }},
      {"SqliteHeaderThenGarbage",
       [](const fs::path& file) {
         WriteBytes(file, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a'));
       }},
      {"TruncatedStore",
       [](const fs::path& file) {
         MakeRealStore(file);
         const std::string bytes = ReadBytes(file);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         WriteBytes(file, bytes.substr(0, 4096 + 1000));
       }},
      {"OtherSchema",
       [](const fs::path& file) {
         RunSql(file,
                "CREATE TABLE settings(name TEXT, amount INTEGER);"
                "INSERT INTO settings VALUES('volume', 3);");
       }},
      {"KvWithTypedValueColumn",
       [](const fs::path& file) {
         RunSql(file,
                "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                "INSERT INTO kv VALUES('BestScore', '5');");
       }},
      {"KvWithExtraColumn",
       [](const fs::path& file) {
         RunSql(file, "CREATE TABLE kv(key TEXT PRIMARY KEY, value NOT NULL, note TEXT);");
       }},
  };
  return cases;
}

class CorruptStoreTest : public TempFolderTest,
                         public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptStoreTest, IsMovedAsideLoggedAndReplacedByAWorkingStore) {
  GetParam().make(StoreFile());
  if (HasFatalFailure()) return;
  const std::string original = ReadBytes(StoreFile());

  {
    ErrorLog log;
    std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
    EXPECT_TRUE(log.Has("not a usable store")) << (log.Errors().empty() ? "" : log.Errors()[0]);
    EXPECT_FALSE(store->HasKey("BestScore"));
    store->SetInt("BestScore", 77);
    EXPECT_EQ(store->GetInt("BestScore", 0), 77);
  }

  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), original);

  // The fresh store is a real file: it keeps the value and opens cleanly next time.
  ErrorLog log;
  EXPECT_EQ(OpenSqliteStore(folder_)->GetInt("BestScore", 0), 77);
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(AsideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, CorruptStoreTest, ::testing::ValuesIn(CorruptCases()),
                         [](const ::testing::TestParamInfo<CorruptCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SqliteStoreTest, CompanionsOfACorruptFileAreMovedWithIt) {
  WriteBytes(StoreFile(), "garbage");
  WriteBytes(folder_ / "progress.db-wal", "old log");
  WriteBytes(folder_ / "progress.db-shm", "old index");
  ErrorLog log;
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
  store->SetInt("Money", 3);

  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 3u);
  const std::string main = aside[0].filename().string();
  EXPECT_TRUE(main.starts_with("progress.db.corrupt-"));
  EXPECT_EQ(aside[1].filename().string(), main + "-shm");
  EXPECT_EQ(aside[2].filename().string(), main + "-wal");
  EXPECT_EQ(ReadBytes(aside[1]), "old index");
  EXPECT_EQ(ReadBytes(aside[2]), "old log");
  EXPECT_EQ(store->GetInt("Money", 0), 3);
}

TEST_F(SqliteStoreTest, SecondCorruptionInTheSameSecondKeepsBothFiles) {
  WriteBytes(StoreFile(), "first garbage");
  OpenSqliteStore(folder_).reset();
  fs::remove(StoreFile());
  WriteBytes(StoreFile(), "second garbage");
  OpenSqliteStore(folder_).reset();

  std::vector<std::string> contents;
  for (const fs::path& file : AsideFiles()) contents.push_back(ReadBytes(file));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(SqliteStoreTest, StorePathThatIsAFolderIsMovedAside) {
  fs::create_directory(StoreFile());
  WriteBytes(StoreFile() / "inside.txt", "kept");
  ErrorLog log;
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
  EXPECT_TRUE(log.Has("not a usable store"));
  store->SetInt("Money", 1);
  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0] / "inside.txt"), "kept");
  EXPECT_TRUE(fs::is_regular_file(StoreFile()));
}

TEST_F(SqliteStoreTest, UnwritableFolderFallsBackToMemory) {
  const fs::path notAFolder = folder_ / "plain-file";
  WriteBytes(notAFolder, "x");
  ErrorLog log;
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(notAFolder / "data");
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(log.Has("in memory"));
  store->SetInt("BestScore", 9);
  store->SetString("CurSkin", "1");
  EXPECT_EQ(store->GetInt("BestScore", 0), 9);
  EXPECT_EQ(store->GetString("CurSkin", ""), "1");
  EXPECT_EQ(ReadBytes(notAFolder), "x");
}

}  // namespace
}  // namespace marivex
