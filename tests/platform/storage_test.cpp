#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;

fs::path MakeTempFolder() {
  // mkdtemp replaces the X characters in place, so it needs a string it can write to, and the
  // pointer it returns leads into that same string.
  std::string pattern = (fs::temp_directory_path() / "marivex-storage-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  return made ? fs::path(made) : fs::path();
}

// A file that cannot be opened reads as an empty string, so a comparison with expected bytes fails
// and nothing is thrown.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the next step opens it. Content that was there before is replaced.
  std::ofstream(file, std::ios::binary) << bytes;
}

// Runs SQL of the test's own against a database file, for fixtures and for looking inside.
void RunSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(code, SQLITE_OK) << (message ? message : "");
  // SQLite allocates the message and wants it back through its own free function, which also
  // accepts the null left by a successful call.
  sqlite3_free(message);
  sqlite3_close(db);
}

// Gives one string per row with the columns joined by "|". NULL and empty text both come out as
// nothing, as in "value||1|0" for a column without a declared type.
std::vector<std::string> SqlRows(const fs::path& file, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  // EXPECT instead of ASSERT, because ASSERT returns without a value and so cannot be used in a
  // function that gives a result.
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  auto collect = [](void* out, int columns, char** values, char**) {
    std::string row;
    for (int i = 0; i < columns; ++i)
      row += (i ? "|" : "") + std::string(values[i] ? values[i] : "");
    static_cast<std::vector<std::string>*>(out)->push_back(row);
    // Any other value than 0 would make SQLite stop after this row and report an abort.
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
    // The sink keeps a pointer to this object, so it may not be moved or copied while it is
    // installed. Lines are caught here and not passed on to the earlier sink.
    previous_ = log::SetSink([this](log::Level level, std::string_view line) {
      if (level == log::Level::Error) errors_.emplace_back(line);
    });
  }
  // Puts the earlier sink back, so nested logs have to end in the reverse order of their start.
  // Tests declare the log before the store, so lines written while the store closes are still
  // caught.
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
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // end the test run.
    std::error_code error;
    fs::remove_all(folder_, error);
  }

  fs::path StoreFile() const { return folder_ / "progress.db"; }

  // A store file holding `rows` ("('Key', value), ..."), written as another program would.
  void WriteRows(const std::string& rows) const {
    // Opening and closing a store once leaves a file with the right table, so the rows meet the
    // schema the store expects and are not the reason for a file to be moved aside.
    OpenSqliteStore(folder_).reset();
    RunSql(StoreFile(), "INSERT INTO kv VALUES" + rows);
  }

  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename().string().starts_with("progress.db.corrupt-")) {
        found.push_back(entry.path());
      }
    }
    // Directory order is not defined. Sorted, a moved database comes before its own "-shm" and
    // "-wal" files, as its name is the beginning of theirs.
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
    // The store closes first, so its file is not in use when the folder is removed.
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
  // The length is given because a plain literal would end at the zero byte and leave only "a".
  const std::string withNul("a\0b", 3);
  store_->SetString("WithNul", withNul);

  EXPECT_EQ(store_->GetInt("BestScore", 0), 345);
  EXPECT_EQ(store_->GetInt("Low", 0), INT_MIN);
  EXPECT_EQ(store_->GetInt("High", 0), INT_MAX);
  EXPECT_EQ(store_->GetString("Item7", "False"), "True");
  // An empty string is a stored value and not a missing one, so the default may not take its
  // place.
  EXPECT_EQ(store_->GetString("Empty", "default"), "");
  EXPECT_TRUE(store_->HasKey("Empty"));
  EXPECT_EQ(store_->GetString("Unicode", ""), "счёт 分数");
  EXPECT_EQ(store_->GetString("WithNul", ""), withNul);
}

TEST_P(AnyStoreTest, ReadingTheOtherKindGivesTheDefault) {
  store_->SetInt("Money", 5);
  store_->SetString("Text", "five");
  EXPECT_EQ(store_->GetString("Money", "none"), "none");
  EXPECT_EQ(store_->GetInt("Text", -1), -1);

  // A write of the other kind replaces the key's kind.
  store_->SetString("Money", "lots");
  EXPECT_EQ(store_->GetInt("Money", -1), -1);
  EXPECT_EQ(store_->GetString("Money", ""), "lots");
  EXPECT_TRUE(store_->HasKey("Money"));
}

TEST_P(AnyStoreTest, DecimalTextWithin32BitsReadsAsItsNumber) {
  struct Case {
    const char* text;
    int expected;  // -1: the default
  };
  // The texts have to be plain decimal: a sign other than minus, spaces, a fraction or letters all
  // give the default, while leading zeros are accepted. The limits are tried on the last number
  // that fits and the first that does not. A text for -1 cannot be listed here, as it would look
  // like the default.
  const Case cases[] = {
      {"12", 12},
      {"-12", -12},
      {"0", 0},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", -1},
      {"3000000000", -1},
      {"", -1},
      {"abc", -1},
      {"12abc", -1},
      {" 12", -1},
      {"12 ", -1},
      {"1.5", -1},
      {"+5", -1},
      {"0x10", -1},
  };
  ErrorLog quiet;  // the texts that are no numbers are logged as kept
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    store_->SetString("Value", c.text);
    EXPECT_EQ(store_->GetInt("Value", -1), c.expected);
    EXPECT_EQ(store_->GetString("Value", "?"), c.text) << "reading leaves the text as it was";
  }
}

TEST_P(AnyStoreTest, DeleteKeyRemovesOnlyThatKey) {
  store_->SetInt("A", 1);
  store_->SetString("B", "b");
  store_->DeleteKey("A");
  // Deleting a key that was never written has to pass without an effect on the others.
  store_->DeleteKey("NeverWritten");
  EXPECT_FALSE(store_->HasKey("A"));
  EXPECT_EQ(store_->GetInt("A", 9), 9);
  EXPECT_EQ(store_->GetString("B", ""), "b");
}

// Keys that would break a statement put together from text, act as a pattern or look like a
// parameter. They must differ from each other, since one test gives each its own number, and none
// may equal the extra keys which that test expects to be missing.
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
  // The numbers start at 100, so a mix-up between two keys shows, and so does the default of -1.
  for (std::size_t i = 0; i < keys.size(); ++i) store_->SetInt(keys[i], static_cast<int>(i) + 100);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE("key #" + std::to_string(i));
    EXPECT_EQ(store_->GetInt(keys[i], -1), static_cast<int>(i) + 100);
  }
  // Nothing matches by pattern: "%" and "_" are keys like any other.
  EXPECT_FALSE(store_->HasKey("it"));
  // A stored "%" or "_" taken as a pattern would match this one letter.
  EXPECT_FALSE(store_->HasKey("a"));
  // Taken as a pattern this delete would empty the whole table, so the key "_" has to be there
  // afterwards.
  store_->DeleteKey("%");
  EXPECT_FALSE(store_->HasKey("%"));
  EXPECT_TRUE(store_->HasKey("_"));
  store_->SetString("after", "still works");
  EXPECT_EQ(store_->GetString("after", ""), "still works");
}

TEST_P(AnyStoreTest, KeysStartingWithAPrefixComeInByteOrder) {
  for (const char* key : {"Item10", "Ite", "Item", "ItemZ", "item2", "Item1", "Items", "Money"})
    store_->SetString(key, "True");
  store_->SetInt("Item7", 1);
  store_->SetString("%tem", "x");
  EXPECT_EQ(store_->KeysStartingWith("Item"),
            (std::vector<std::string>{"Item", "Item1", "Item10", "Item7", "ItemZ", "Items"}));
  EXPECT_EQ(store_->KeysStartingWith("Item1"), (std::vector<std::string>{"Item1", "Item10"}));
  EXPECT_TRUE(store_->KeysStartingWith("Nothing").empty());
  EXPECT_EQ(store_->KeysStartingWith("_").size(), 0u) << "no key matches by pattern";
  EXPECT_EQ(store_->KeysStartingWith("").size(), 10u);
  store_->DeleteKey("Item1");
  EXPECT_EQ(store_->KeysStartingWith("Item1"), (std::vector<std::string>{"Item10"}));
}

TEST(OverlayStoreTest, KeysStartingWithAPrefixJoinBothLayersLessTheDeleted) {
  auto below = MakeMemoryStore();
  for (const char* key : {"Item1", "Item2", "Item3", "Money"}) below->SetString(key, "True");
  const auto overlay = MakeOverlayStore(std::move(below));
  overlay->SetString("Item4", "True");
  overlay->SetString("Item2", "False");
  overlay->DeleteKey("Item3");
  EXPECT_EQ(overlay->KeysStartingWith("Item"),
            (std::vector<std::string>{"Item1", "Item2", "Item4"}));
  overlay->SetInt("Item3", 1);
  EXPECT_EQ(overlay->KeysStartingWith("Item3"), (std::vector<std::string>{"Item3"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, AnyStoreTest,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         [](const ::testing::TestParamInfo<StoreKind>& info) {
                           // The name becomes part of the test's name, in which only letters,
                           // digits and underscores may be used.
                           return info.param == StoreKind::Memory ? "Memory" : "Sqlite";
                         });

// --- the store file

using SqliteStoreTest = TempFolderTest;

TEST_F(SqliteStoreTest, ValuesAndTrickyKeysSurviveReopening) {
  {
    std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
    store->SetInt("BestCombo", 42);
    store->SetString("UpdateTurntableAdTime", "01/02/2030 03:04:05");
    // Each key is its own value, so a read that lands on another key's row is noticed.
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
  // The value column has no declared type, so SQLite keeps an integer as integer and a text as
  // text. A column declared TEXT would turn 12 into '12', and the two kinds could not be told
  // apart any more.
  EXPECT_EQ(SqlRows(StoreFile(), "SELECT name, type, \"notnull\", pk FROM pragma_table_info('kv')"),
            (std::vector<std::string>{"key|TEXT|0|1", "value||1|0"}));
  EXPECT_EQ(SqlRows(StoreFile(), "SELECT key, typeof(value) FROM kv ORDER BY key"),
            (std::vector<std::string>{"Item3|text", "Money|integer"}));
  // The write-ahead mode is stored in the file itself, so this separate connection sees it as
  // well.
  EXPECT_EQ(SqlRows(StoreFile(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

// --- values that cannot be read as numbers

struct UnreadableCase {
  const char* name;
  // Goes into the INSERT as it stands, so quotes for text and the x'..' form for blobs have to be
  // part of it.
  const char* sqlValue;  // as written by another program
  const char* type;      // its SQLite type
};

// The test framework finds this function by the argument's type and prints the name; otherwise it
// would show the bytes of the struct.
void PrintTo(const UnreadableCase& c, std::ostream* out) {
  *out << c.name;
}

class UnreadableValueTest : public TempFolderTest,
                            public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableValueTest, IsKeptUnderItsOwnKeyBeforeTheKeyStartsFromItsDefault) {
  WriteRows(std::string("('BestScore', ") + GetParam().sqlValue + ")");
  const std::string kept = "SELECT typeof(value), quote(value) FROM kv WHERE key = ";
  // quote() writes any value as an SQL literal, so blobs and reals can be compared as text. The
  // row is taken before a store has touched the file.
  const std::vector<std::string> original = SqlRows(StoreFile(), kept + "'BestScore'");
  {
    ErrorLog log;
    std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
    EXPECT_EQ(store->GetInt("BestScore", -7), -7);
    // One line for the first read, which has to name both the key and the place of the copy, so
    // that the value can be found again.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Has("\"BestScore\"")) << log.Errors()[0];
    EXPECT_TRUE(log.Has("BestScore.unreadable")) << log.Errors()[0];

    // The same value read again is kept already: no second line.
    EXPECT_EQ(store->GetInt("BestScore", -7), -7);
    EXPECT_EQ(log.Errors().size(), 1u);

    // The game writes the key again; the copy stays.
    store->SetInt("BestScore", 450);
    EXPECT_EQ(store->GetInt("BestScore", 0), 450);
  }
  // Type and content of the copy must equal the original exactly, even though the key itself has
  // been written since.
  EXPECT_EQ(SqlRows(StoreFile(), kept + "'BestScore.unreadable'"), original);
  ASSERT_EQ(original.size(), 1u);
  EXPECT_TRUE(original[0].starts_with(GetParam().type)) << original[0];
  EXPECT_EQ(OpenSqliteStore(folder_)->GetInt("BestScore", 0), 450);
  // One bad value is a matter of its key and no reason to move the whole file aside.
  EXPECT_TRUE(AsideFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Values, UnreadableValueTest,
                         ::testing::Values(UnreadableCase{"Text", "'abc'", "text"},
                                           UnreadableCase{"Beyond32Bits", "3000000000", "integer"},
                                           UnreadableCase{"BelowInt32", "-2147483649", "integer"},
                                           UnreadableCase{"Blob", "x'00ff10'", "blob"},
                                           UnreadableCase{"Real", "1.5", "real"},
                                           UnreadableCase{"TextWithSpaces", "' 12 '", "text"}),
                         [](const ::testing::TestParamInfo<UnreadableCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SqliteStoreTest, ADifferentUnreadableValueReplacesTheKeptOneAndIsLogged) {
  WriteRows("('Money', 'first')");
  ErrorLog log;
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
  EXPECT_EQ(store->GetInt("Money", 0), 0);
  // Writes another text that is no number, so the next read finds a value that differs from the
  // copy already kept.
  store->SetString("Money", "second");
  EXPECT_EQ(store->GetInt("Money", 0), 0);
  EXPECT_EQ(log.Errors().size(), 2u);
  // There is one place for a copy per key and the latest value wins; "first" is then found only
  // through its log line.
  EXPECT_EQ(store->GetString("Money.unreadable", ""), "second");
}

TEST_F(SqliteStoreTest, NumbersOfOtherProgramsThatFitAreReadWithoutACopy) {
  // The text '1200' and the smallest 32-bit number can both be read as an int, one from each
  // storage type.
  WriteRows("('Money', '1200'), ('BestScore', -2147483648)");
  ErrorLog log;
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
  EXPECT_EQ(store->GetInt("Money", 0), 1200);
  EXPECT_EQ(store->GetInt("BestScore", 0), INT_MIN);
  EXPECT_TRUE(log.Errors().empty());
  // Still two rows, so no ".unreadable" copy has been added.
  EXPECT_EQ(SqlRows(StoreFile(), "SELECT count(*) FROM kv"), std::vector<std::string>{"2"});
}

TEST_F(SqliteStoreTest, StringReadsOfOtherShapesGiveTheDefault) {
  WriteRows("('Real', 1.5), ('Blob', x'0102')");
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
  EXPECT_EQ(store->GetString("Blob", "d"), "d");
  EXPECT_EQ(store->GetString("Real", "d"), "d");
  // The key exists although its value cannot be read as a string, so HasKey and the default are
  // separate questions.
  EXPECT_TRUE(store->HasKey("Blob"));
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
    // Written a second time, so the parent can tell the last commit from an earlier one.
    store->SetInt("BestScore", 2024);
    ::raise(SIGKILL);
    std::_Exit(3);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Makes sure that the child died from the signal. A normal exit would mean that the kill never
  // happened, and the test would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  // A store that closes properly would clear the log away; that it is still there shows that the
  // values have yet to be taken from it.
  EXPECT_TRUE(fs::exists(folder_ / "progress.db-wal"));

  ErrorLog log;
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
  EXPECT_EQ(store->GetInt("BestScore", 0), 2024);
  EXPECT_EQ(store->GetString("IsReview", ""), "19000.01:02:03.0000000");
  EXPECT_TRUE(log.Errors().empty());
}

struct CorruptCase {
  const char* name;
  // Puts the damaged file in place. It may contain ASSERTs, which leave only the function itself,
  // so the test has to ask afterwards whether one failed.
  std::function<void(const fs::path& file)> make;
};

// Takes the path of the file but opens its folder, as the store adds the file name itself. The
// store closes on return, so the pages are in the main file. 300 values of 64 characters fill more
// than 19,000 bytes, enough for several pages of 4096.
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
         // The length of 16 keeps the zero byte that ends the header. With 4080 more bytes the
         // file is 4096 long, so it starts like a database and fails only further in.
         WriteBytes(file, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a'));
       }},
      {"TruncatedStore",
       [](const fs::path& file) {
         MakeRealStore(file);
         const std::string bytes = ReadBytes(file);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Cuts the file 1000 bytes into its second page, at 5096, so the header is whole but the
         // pages it speaks of are missing.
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
         // A sound database whose table has the right names, but the declared type of the value
         // column differs from the store's own.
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
  // Stops when the damaged file could not be made, since the checks below would then be about
  // something else.
  if (HasFatalFailure()) return;
  const std::string original = ReadBytes(StoreFile());

  {
    ErrorLog log;
    std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
    EXPECT_TRUE(log.Has("not a usable store")) << (log.Errors().empty() ? "" : log.Errors()[0]);
    // The fixture with a typed column holds BestScore = '5'. Nothing of the old file may show
    // through in the fresh store.
    EXPECT_FALSE(store->HasKey("BestScore"));
    store->SetInt("BestScore", 77);
    EXPECT_EQ(store->GetInt("BestScore", 0), 77);
  }

  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  // Moved means unchanged: byte for byte what was there before the store was opened, so it can
  // still be examined or rescued.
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
  // These are the names under which SQLite looks for the log and its index. Left behind, they
  // would lie beside the fresh database although they belong to the old one.
  WriteBytes(folder_ / "progress.db-wal", "old log");
  WriteBytes(folder_ / "progress.db-shm", "old index");
  ErrorLog log;
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
  store->SetInt("Money", 3);

  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 3u);
  const std::string main = aside[0].filename().string();
  EXPECT_TRUE(main.starts_with("progress.db.corrupt-"));
  // The ending goes after the new name, so the three files still belong together and SQLite would
  // find the log of the moved database.
  EXPECT_EQ(aside[1].filename().string(), main + "-shm");
  EXPECT_EQ(aside[2].filename().string(), main + "-wal");
  EXPECT_EQ(ReadBytes(aside[1]), "old index");
  EXPECT_EQ(ReadBytes(aside[2]), "old log");
  EXPECT_EQ(store->GetInt("Money", 0), 3);
}

TEST_F(SqliteStoreTest, SecondCorruptionInTheSameSecondKeepsBothFiles) {
  WriteBytes(StoreFile(), "first garbage");
  OpenSqliteStore(folder_).reset();
  // The first open has left a fresh, working store under this name, which has to make room for the
  // second damaged file.
  fs::remove(StoreFile());
  WriteBytes(StoreFile(), "second garbage");
  OpenSqliteStore(folder_).reset();

  std::vector<std::string> contents;
  for (const fs::path& file : AsideFiles()) contents.push_back(ReadBytes(file));
  // Sorted by content, because the names of the moved files need not follow the order in which
  // they were written.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(SqliteStoreTest, StorePathThatIsAFolderIsMovedAside) {
  fs::create_directory(StoreFile());
  // A file inside shows later that the folder was moved with its content and not emptied or
  // replaced.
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

// --- files that are sound but out of reach

// Runs `body` as a user that file modes bind. Root is not bound by them, so as root the body runs
// in a child process that has become "nobody", with `folder` handed over to that user first; its
// failures are printed by the child and make it exit non-zero.
void AsUnprivilegedUser(const fs::path& folder, const std::function<void()>& body) {
  // An ordinary user is already bound by file modes, so the body runs here directly. Otherwise it
  // runs in a copy of the process, and what it assigns to captured variables does not reach the
  // caller.
  if (::geteuid() != 0) {
    body();
    return;
  }
  constexpr uid_t kNobody = 65534;
  constexpr int kCannotDrop = 77;
  ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // lchown changes a link itself and not the file it leads to, so nothing outside the folder
    // changes its owner.
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
  }
  // Output still in the buffer would be copied by the fork and printed twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The order matters: the groups can be changed only while the process is still root, so the
    // user id is given up last.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      std::_Exit(kCannotDrop);
    }
    body();
    std::fflush(nullptr);
    // Failures noted in the child stay in its memory, so the exit code carries them to the parent.
    // _Exit also skips the clean-up that belongs to the parent, and with it the flushing of
    // output, which is therefore done just before.
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Skipping ends only this function. A caller with further checks has to ask IsSkipped by itself.
  if (WEXITSTATUS(status) == kCannotDrop) GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed; see its lines above";
}

std::vector<std::string> FolderListing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is not defined, and two listings are compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives the store back open, so that a caller can be killed before it closes.
std::unique_ptr<KeyValueStore> WriteProgress(const fs::path& folder) {
  // A caller that ignores the result closes the store at the end of that very statement, which
  // leaves a finished file.
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder);
  store->SetInt("Money", 42);
  store->SetInt("BestScore", 900);
  store->SetString("Item5", "True");
  return store;
}

// Forced asks for it through the option. The other two take away write permission, from the files
// or from their folder, and the store has to find out by itself.
enum class ReadOnlyWay { Forced, FileMode, FolderMode };

struct ReadOnlyCase {
  const char* name;
  ReadOnlyWay way;
  bool pendingLog;  // the last writer was killed: its commits are still in the -wal
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadOnlyStoreTest : public TempFolderTest,
                          public ::testing::WithParamInterface<ReadOnlyCase> {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    if (!GetParam().pendingLog) {
      WriteProgress(folder_);
      return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The store's close would fold the log into the file; the kill comes first.
      const std::unique_ptr<KeyValueStore> store = WriteProgress(folder_);
      ::raise(SIGKILL);
    }
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    // Without content in the log the case would be the same as the one without a pending log.
    ASSERT_GT(fs::file_size(folder_ / "progress.db-wal"), 0u);
  }
  void TearDown() override {
    // Entries of a folder without write permission cannot be removed, so the clean-up needs the
    // permission back first.
    fs::permissions(folder_, fs::perms::owner_all);
    TempFolderTest::TearDown();
  }

  void MakeReadOnly() {
    if (GetParam().way == ReadOnlyWay::FileMode) {
      for (const char* name : {"progress.db", "progress.db-wal", "progress.db-shm"}) {
        // The log and its index are there only after a killed writer, so missing ones are passed
        // over.
        if (fs::exists(folder_ / name)) ::chmod((folder_ / name).c_str(), 0444);
      }
    }
    // The files themselves keep their modes here; what fails is making new ones beside them, such
    // as a log.
    if (GetParam().way == ReadOnlyWay::FolderMode) ::chmod(folder_.c_str(), 0555);
  }

  void MakeWritable() {
    ::chmod(folder_.c_str(), 0755);
    for (const auto& entry : fs::directory_iterator(folder_)) ::chmod(entry.path().c_str(), 0644);
  }

  std::unique_ptr<KeyValueStore> Open() const {
    SqliteStoreOptions options;
    // Set for the forced case alone, so that the other cases show that the store notices the
    // missing permission without being told.
    options.readOnly = GetParam().way == ReadOnlyWay::Forced;
    return OpenSqliteStore(folder_, options);
  }
};

TEST_P(ReadOnlyStoreTest, ProgressIsReadAndThisLaunchsChangesStayInMemory) {
  // Both are taken before the modes change, to show later that a store which cannot write also
  // leaves no trace.
  const std::vector<std::string> listing = FolderListing(folder_);
  const std::string mainBytes = ReadBytes(StoreFile());
  MakeReadOnly();
  const auto readOnlyPart = [&] {
    ErrorLog log;
    std::unique_ptr<KeyValueStore> store = Open();
    EXPECT_EQ(store->GetInt("Money", 0), 42);
    EXPECT_EQ(store->GetInt("BestScore", 0), 900);
    EXPECT_EQ(store->GetString("Item5", "False"), "True");

    store->SetInt("Money", 62);
    // The file still holds this key, so the deletion has to be remembered in memory or the old
    // "True" would come back.
    store->DeleteKey("Item5");
    store->SetString("IsReview", "19000.01:02:03.0000000");
    EXPECT_EQ(store->GetInt("Money", 0), 62);
    EXPECT_FALSE(store->HasKey("Item5"));
    EXPECT_EQ(store->GetString("Item5", "False"), "False");
    EXPECT_EQ(store->GetString("IsReview", ""), "19000.01:02:03.0000000");
    // Writing after a delete has to lift the deletion again.
    store->SetString("Item5", "True");
    EXPECT_EQ(store->GetString("Item5", "False"), "True");

    // Four changes, one line: the warning may not be repeated for every write.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Has("cannot be written")) << log.Errors()[0];
    EXPECT_TRUE(log.Has("kept in memory only")) << log.Errors()[0];
  };
  AsUnprivilegedUser(folder_, readOnlyPart);
  if (IsSkipped()) return;

  EXPECT_EQ(FolderListing(folder_), listing) << "nothing was made, moved or removed";
  EXPECT_EQ(ReadBytes(StoreFile()), mainBytes);

  // Writable again, the store goes on from the file's values: this launch's changes are gone.
  MakeWritable();
  ErrorLog log;
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
  EXPECT_EQ(store->GetInt("Money", 0), 42);
  EXPECT_FALSE(store->HasKey("IsReview"));
  store->SetInt("Money", 43);
  // Closed before the next open, so the value is read back from the file and not from this object.
  store.reset();
  EXPECT_EQ(OpenSqliteStore(folder_)->GetInt("Money", 0), 43);
  EXPECT_TRUE(log.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReadOnlyStoreTest,
    ::testing::Values(ReadOnlyCase{"Forced", ReadOnlyWay::Forced, false},
                      ReadOnlyCase{"ForcedWithPendingLog", ReadOnlyWay::Forced, true},
                      ReadOnlyCase{"FileMode", ReadOnlyWay::FileMode, false},
                      ReadOnlyCase{"FileModeWithPendingLog", ReadOnlyWay::FileMode, true},
                      ReadOnlyCase{"FolderMode", ReadOnlyWay::FolderMode, false},
                      ReadOnlyCase{"FolderModeWithPendingLog", ReadOnlyWay::FolderMode, true}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(SqliteStoreTest, AnEmptyReadOnlyStoreStartsFromTheDefaults) {
  OpenSqliteStore(folder_).reset();
  ErrorLog log;
  // The file has its table but no rows, so a read falls through to the caller's default until
  // something is written in memory.
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_, {.readOnly = true});
  EXPECT_EQ(store->GetInt("Money", 3), 3);
  store->SetInt("Money", 8);
  EXPECT_EQ(store->GetInt("Money", 3), 8);
  EXPECT_EQ(log.Errors().size(), 1u);
  // The written 8 was visible to its own store but never reached the table.
  EXPECT_EQ(SqlRows(StoreFile(), "SELECT count(*) FROM kv"), std::vector<std::string>{"0"});
}

TEST_F(SqliteStoreTest, AnUnreadableValueOfAReadOnlyStoreStaysInTheFile) {
  WriteRows("('Money', 3000000000)");
  ErrorLog log;
  std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_, {.readOnly = true});
  // The number is beyond 32 bits, so the default is given. With a writable store a copy would now
  // be made; here none can be.
  EXPECT_EQ(store->GetInt("Money", 0), 0);
  store->SetInt("Money", 10);
  EXPECT_EQ(store->GetInt("Money", 0), 10);
  store.reset();
  EXPECT_TRUE(log.Has("cannot be written"));
  // Neither the new value nor a ".unreadable" copy may appear: the one row is as it was.
  EXPECT_EQ(SqlRows(StoreFile(), "SELECT key, value FROM kv"),
            std::vector<std::string>{"Money|3000000000"});
}

TEST_F(SqliteStoreTest, AFileThatCannotBeOpenedIsLeftWhereItIs) {
  // The returned store is dropped at once, so the file is complete and closed before its
  // permissions go.
  WriteProgress(folder_);
  ::chmod(StoreFile().c_str(), 0);
  const std::vector<std::string> listing = FolderListing(folder_);
  AsUnprivilegedUser(folder_, [&] {
    ErrorLog log;
    std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
    // Permission denied says nothing about the content. The store works in memory for this time
    // and leaves the file for a later start.
    EXPECT_TRUE(log.Has("in memory"));
    store->SetInt("Money", 1);
    EXPECT_EQ(store->GetInt("Money", 0), 1);
  });
  EXPECT_EQ(FolderListing(folder_), listing);
  ::chmod(StoreFile().c_str(), 0644);
  // With the permission back the old progress is there, and the 1 written in between is gone.
  EXPECT_EQ(OpenSqliteStore(folder_)->GetInt("Money", 0), 42);
}

TEST_F(SqliteStoreTest, AFileLockedByAnotherProgramIsLeftWhereItIs) {
  WriteProgress(folder_);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &holder), SQLITE_OK);
  // In this mode the connection keeps its lock even between transactions, so the store cannot get
  // at the file while the holder is open.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    ErrorLog log;
    std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder_);
    EXPECT_TRUE(log.Has("in memory"));
    EXPECT_TRUE(AsideFiles().empty());
  }
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  // In exclusive mode the commit alone does not give the lock back; closing the connection does.
  sqlite3_close(holder);
  EXPECT_EQ(OpenSqliteStore(folder_)->GetInt("Money", 0), 42);
}

// Processes that find the folder empty at the same moment all make the table; none may take
// another's fresh file for a broken one.
TEST_F(SqliteStoreTest, ProcessesOpeningAFreshFolderTogetherNeverMoveItAside) {
  constexpr int kRounds = 12;
  constexpr int kProcesses = 4;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path folder = folder_ / std::to_string(round);
    // Serves as a starting gate: each child waits in read until no write end is open any more, and
    // then all of them go on almost together. Children therefore close their own copy of the write
    // end first, or they would wait for themselves.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      std::fflush(nullptr);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(gate[1]);
        char byte = 0;
        (void)!::read(gate[0], &byte, 1);  // returns when the parent closes the gate
        ErrorLog log;
        // The folder of this round does not exist yet, so making it is part of the race too. The
        // temporary store closes at the end of the statement.
        OpenSqliteStore(folder)->SetInt("Child" + std::to_string(i), i);
        // The child's log is lost with the process, so the exit code tells the parent whether it
        // took the file for a broken one.
        std::_Exit(log.Has("not a usable store") ? 1 : 0);
      }
      children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    // The folder is looked at as well, so a moved file is found even if the child that moved it
    // reported nothing.
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("progress.db.corrupt-"))
          << "round " << round << ": " << entry.path();
    }
  }
}

TEST_F(SqliteStoreTest, UnwritableFolderFallsBackToMemory) {
  // A folder below a plain file cannot be made by anyone, root included, so this case needs no
  // change of user.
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
  // The file in the way must not be replaced to make room for a folder.
  EXPECT_EQ(ReadBytes(notAFolder), "x");
}

}  // namespace
}  // namespace marivex
