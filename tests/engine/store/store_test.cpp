/*
 * Tests a store of int values under string keys, first through a contract that the memory and
 * SQLite kinds must both meet, then through the SQLite file itself. The file tests put a
 * settings.db in a temporary folder, open it with open_sqlite_store and compare what the store
 * says with what raw SQL or plain byte reads show. Damaged, foreign or locked files must be
 * refused with a one-line reason and keep their bytes. The tests that fork give each child its own
 * connection and collect its result through the exit status. The last part checks how the default
 * folder follows the environment.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/store.hpp"

namespace fd {
namespace {

namespace fs = std::filesystem;

// Gives back write permission everywhere below `p` so the folder can be removed.
void unlock_tree(const fs::path& p) {
  // symlink_status looks at a link itself, so a link counts as neither folder nor file here and
  // its target keeps its mode.
  std::error_code ec;
  auto st = fs::symlink_status(p, ec);
  if (ec) return;
  if (fs::is_directory(st)) {
    // Must come before the listing: a folder without read and search permission could not be
    // walked.
    chmod(p.c_str(), 0700);
    for (auto& e : fs::directory_iterator(p, ec)) unlock_tree(e.path());
  } else if (fs::is_regular_file(st)) {
    chmod(p.c_str(), 0600);
  }
}

// Owns a temporary folder for one test. The path is empty if the folder could not be made, which
// users check first.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "fd_store_XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    if (path_.empty()) return;
    // Removing an entry needs write permission on the folder that holds it, and the permission
    // tests take that away.
    unlock_tree(path_);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Two owners of one path would both remove it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string sub(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A file that cannot be opened gives nullopt and an empty file gives "", so a comparison before
// and after also notices a file that vanished.
std::optional<std::string> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode and truncation make the file hold exactly `bytes`, with nothing left of a longer old
// one.
void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The same seed gives the same bytes on each run, so a bad file made from them is repeatable.
std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

// Runs SQL on a file directly, as some other tool would.
void raw_sql(const std::string& file, const std::string& sql) {
  // The ASSERT only leaves this function; a caller that depends on the SQL has to check for a
  // fatal failure itself.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
  EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(db);
}

// Gives the first column of each row as text. A failed open or prepare yields an empty list, which
// does not match the rows the tests expect.
std::vector<std::string> raw_column(const std::string& file, const std::string& sql) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        auto t = sqlite3_column_text(st, 0);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "<null>", sqlite3_column_bytes(st, 0));
      }
    }
    sqlite3_finalize(st);
  }
  // sqlite3_open_v2 usually hands back a handle even when it fails, so the close stands outside
  // the check; closing null does nothing.
  sqlite3_close(db);
  return out;
}

// A function that returns a value cannot use ASSERT, so this records the reason for a failure and
// callers still have to test the pointer.
std::unique_ptr<Store> must_open(const std::string& dir) {
  std::string err;
  auto s = open_sqlite_store(dir, &err);
  EXPECT_TRUE(s) << err;
  return s;
}

// A store file with enough rows to span several pages, fully written back into the file.
void make_good_store(const std::string& dir, int rows = 300) {
  auto s = must_open(dir);
  ASSERT_TRUE(s);
  for (int i = 0; i < rows; ++i) ASSERT_TRUE(s->set_int("key_with_some_length_" + std::to_string(i), i * 7));
  // Closing the last connection moves the write-ahead log into settings.db. Without it, damage
  // done to that file could miss rows still held in the log.
  s.reset();
  ASSERT_FALSE(fs::exists(dir + "/settings.db-wal")) << "closing the store should fold its log into the file";
}

// ---------------------------------------------------------------------------------------------
// Behaviour every store shares.

struct Backend {
  // Also the suffix of the generated test names, so it may hold only letters, digits and
  // underscores.
  const char* name;
  bool sqlite;
};

// Runs each contract test once for each backend, on a new, empty store.
class StoreContract : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp_.path().empty());
    store_ = GetParam().sqlite ? must_open(tmp_.path()) : make_memory_store();
    ASSERT_TRUE(store_);
  }
  // Declared before store_, so it is destroyed after it: the database is closed before its folder
  // is removed.
  TempDir tmp_;
  std::unique_ptr<Store> store_;
};

TEST_P(StoreContract, AbsentKeyReadsZeroUntilWritten) {
  EXPECT_EQ(store_->get_int("Levels"), 0);
  EXPECT_FALSE(store_->has_key("Levels"));
  // Writing 0 leaves get_int's answer as it was, so only has_key can show that the key now exists.
  ASSERT_TRUE(store_->set_int("Levels", 0));
  EXPECT_TRUE(store_->has_key("Levels"));
  EXPECT_EQ(store_->get_int("Levels"), 0);
  EXPECT_FALSE(store_->has_key("Unlock"));
}

TEST_P(StoreContract, OverwriteAndDelete) {
  ASSERT_TRUE(store_->set_int("coins", 10));
  ASSERT_TRUE(store_->set_int("coins", 20));
  EXPECT_EQ(store_->get_int("coins"), 20);
  store_->delete_key("coins");
  EXPECT_FALSE(store_->has_key("coins"));
  EXPECT_EQ(store_->get_int("coins"), 0);
  store_->delete_key("coins");  // deleting an absent key is harmless
  store_->delete_key("never_written");
  // A deleted key can be written again and starts with the new value.
  ASSERT_TRUE(store_->set_int("coins", 30));
  EXPECT_EQ(store_->get_int("coins"), 30);
}

TEST_P(StoreContract, ExtremeValuesRoundTrip) {
  // The ends of the int range and their neighbours, where a narrowing or sign mistake would show.
  const int values[] = {INT_MIN, INT_MIN + 1, -1000000, -1, 0, 1, 1 << 30, INT_MAX - 1, INT_MAX};
  int i = 0;
  for (int v : values) ASSERT_TRUE(store_->set_int("v" + std::to_string(i++), v));
  i = 0;
  for (int v : values) EXPECT_EQ(store_->get_int("v" + std::to_string(i++)), v);
}

TEST_P(StoreContract, KeysAreTakenLiterally) {
  // Quotes, wildcards and parameter marks have a meaning in SQL; here each must be just a part of
  // the name. The order matters, because later checks rely on positions: "" is at 6 and "Levels"
  // at 7.
  const std::vector<std::string> keys = {
      "x'); DROP TABLE settings;--",
      "' OR '1'='1",
      "\"quoted\"",
      "a%b_c*",
      "?1",
      ":value",
      "",
      "Levels",
      "levels",   // case matters
      "Levels ",  // so do trailing blanks
      "\xc3\xa9t\xc3\xa9",
      std::string(2000, 'k'),
  };
  // Every key is written before any is read, so two keys taken for the same one would show as a
  // wrong value. Adding 100 keeps the values apart from the 0 of an absent key.
  for (std::size_t i = 0; i < keys.size(); ++i)
    ASSERT_TRUE(store_->set_int(keys[i], static_cast<int>(i) + 100));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store_->get_int(keys[i]), static_cast<int>(i) + 100) << "key: " << keys[i];
    EXPECT_TRUE(store_->has_key(keys[i]));
  }
  // Beginnings of stored keys are not keys themselves.
  EXPECT_FALSE(store_->has_key("x"));
  EXPECT_FALSE(store_->has_key("a"));
  // A default view carries a null pointer; it is the empty key all the same.
  EXPECT_EQ(store_->get_int(std::string_view{}), 106);
  // Written through the null view and read through "", to show that both reach the same entry.
  ASSERT_TRUE(store_->set_int(std::string_view{}, 99));
  EXPECT_EQ(store_->get_int(""), 99);
  store_->delete_key("' OR '1'='1");
  EXPECT_FALSE(store_->has_key("' OR '1'='1"));
  EXPECT_EQ(store_->get_int("Levels"), 107) << "a quoted delete must not touch other keys";
}

// Additions saturate at the int range and give the new value.
TEST_P(StoreContract, AddCountsFromZeroAndSaturates) {
  // `before` is the stored value, or nullopt for a key that does not exist yet.
  struct Case {
    std::optional<int> before;
    int delta;
    int after;
  };
  // INT_MAX - 3 plus 10 would pass the top by 7 and stops at INT_MAX. INT_MAX plus INT_MIN stays
  // in range, so it gives the exact sum, -1.
  const Case cases[] = {
      {std::nullopt, 10, 10},      {5, 10, 15},           {5, -7, -2}, {INT_MAX - 3, 10, INT_MAX},
      {INT_MIN + 3, -10, INT_MIN}, {INT_MAX, INT_MIN, -1}};
  int i = 0;
  for (const Case& c : cases) {
    const std::string key = "k" + std::to_string(i++);
    if (c.before) { ASSERT_TRUE(store_->set_int(key, *c.before)); }
    // The returned value and the stored one are checked apart, since either could be right without
    // the other.
    EXPECT_EQ(store_->add_int(key, c.delta), std::optional<int>(c.after)) << key;
    EXPECT_EQ(store_->get_int(key), c.after) << key;
  }
}

// The generator puts the backend's name in place of the index at the end of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, StoreContract,
                         ::testing::Values(Backend{"memory", false}, Backend{"sqlite", true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(MemoryStore, SaysWhereItLives) { EXPECT_EQ(make_memory_store()->location(), "memory"); }

// ---------------------------------------------------------------------------------------------
// The file store.

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(tmp_.path().empty()); }
  std::string file() const { return tmp_.sub("settings.db"); }
  TempDir tmp_;
};

// The inner block closes the first store, so the values read afterwards can only come from disk.
TEST_F(SqliteStoreTest, ValuesSurviveReopen) {
  {
    auto s = must_open(tmp_.path());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->location(), file());
    ASSERT_TRUE(s->set_int("Levels", 4));
    ASSERT_TRUE(s->set_int("Unlock", 4));
    ASSERT_TRUE(s->set_int("coins", -7));
    ASSERT_TRUE(s->set_int("gone", 1));
    s->delete_key("gone");
  }
  auto s = must_open(tmp_.path());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->get_int("Levels"), 4);
  EXPECT_EQ(s->get_int("Unlock"), 4);
  EXPECT_EQ(s->get_int("coins"), -7);
  EXPECT_FALSE(s->has_key("gone"));
}

TEST_F(SqliteStoreTest, CreatesMissingFoldersPrivateToTheUser) {
  // None of the three levels exists yet, so the store has to make all of them.
  std::string dir = tmp_.sub("a/b/somegame");
  auto s = must_open(dir);
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->set_int("Check", 1));
  for (const char* p : {"a", "a/b", "a/b/somegame"}) {
    struct stat st {};
    ASSERT_EQ(stat(tmp_.sub(p).c_str(), &st), 0) << p;
    // The mask keeps the set-id and sticky bits as well as the permissions, so the mode must be
    // exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << p;
  }
  EXPECT_TRUE(fs::is_regular_file(dir + "/settings.db"));
}

TEST_F(SqliteStoreTest, FileHoldsThePlainTableWithKeysAsWritten) {
  const std::string evil = "x'); DROP TABLE settings;--";
  {
    auto s = must_open(tmp_.path());
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->set_int(evil, 5));
    ASSERT_TRUE(s->set_int("Levels", 2));
    ASSERT_TRUE(s->set_int("Levels", 3));
    // Read through a second connection while the store is open: the journal mode is recorded in
    // the file, so any connection sees it.
    EXPECT_EQ(raw_column(file(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
  }
  // The quoted key did not drop the table, and the store adds no other table of its own.
  EXPECT_EQ(raw_column(file(), "SELECT name FROM sqlite_schema WHERE type = 'table'"),
            std::vector<std::string>{"settings"});
  // Two writes to "Levels" leave one row, with the later value. Capital L sorts before x in byte
  // order, so that row comes first.
  EXPECT_EQ(raw_column(file(), "SELECT key || '=' || value FROM settings ORDER BY key"),
            (std::vector<std::string>{"Levels=3", evil + "=5"}));
}

TEST_F(SqliteStoreTest, TwoStoresOnOneFolderSeeEachOthersWrites) {
  auto a = must_open(tmp_.path());
  auto b = must_open(tmp_.path());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->get_int("Levels"), 0);  // b has read before a writes: no stale cache
  ASSERT_TRUE(a->set_int("Levels", 3));
  EXPECT_EQ(b->get_int("Levels"), 3);
  ASSERT_TRUE(b->set_int("Levels", 8));
  EXPECT_EQ(a->get_int("Levels"), 8);
  b->delete_key("Levels");
  EXPECT_FALSE(a->has_key("Levels"));
  ASSERT_TRUE(a->set_int("coins", 10));
  ASSERT_TRUE(b->set_int("checkpoint", 1));
  // Closing one store must leave the other working, with the values that the closed one wrote.
  a.reset();
  EXPECT_EQ(b->get_int("coins"), 10);
  EXPECT_EQ(b->get_int("checkpoint"), 1);
}

// Values put there by another tool that do not fit an int read as absent, never clamped.
TEST_F(SqliteStoreTest, ValuesOutsideIntRangeReadAsAbsent) {
  {
    // Opening and closing once creates the table, so the raw INSERT below has somewhere to go.
    auto s = must_open(tmp_.path());
    ASSERT_TRUE(s);
  }
  // just_over is INT_MAX + 1, the smallest value too large; max and min lie exactly on the limits
  // and must still be read.
  raw_sql(file(),
          "INSERT INTO settings VALUES ('big', 1099511627776), ('small', -1099511627776), ('just_over', "
          "2147483648),"
          " ('text', 'abc'), ('fraction', 2.5), ('max', 2147483647), ('min', -2147483648)");
  auto s = must_open(tmp_.path());
  ASSERT_TRUE(s);
  for (const char* k : {"big", "small", "just_over", "text", "fraction"}) {
    EXPECT_EQ(s->get_int(k), 0) << k;
    // get_int alone cannot tell an unreadable value from a stored 0, so has_key must say that it
    // is absent.
    EXPECT_FALSE(s->has_key(k)) << k;
  }
  EXPECT_EQ(s->get_int("max"), INT_MAX);
  EXPECT_EQ(s->get_int("min"), INT_MIN);
  // An unreadable row does not block its key: a normal write replaces it.
  ASSERT_TRUE(s->set_int("big", 5));
  EXPECT_EQ(s->get_int("big"), 5);
}

// A value another tool left that does not read as an int counts as 0 when added to.
TEST_F(SqliteStoreTest, AddingToAnUnreadableValueStartsFromZero) {
  { ASSERT_TRUE(must_open(tmp_.path())); }
  raw_sql(file(), "INSERT INTO settings VALUES ('big', 1099511627776), ('text', 'abc'), ('fraction', 2.5)");
  auto s = must_open(tmp_.path());
  ASSERT_TRUE(s);
  for (const char* k : {"big", "text", "fraction"}) {
    EXPECT_EQ(s->add_int(k, 10), std::optional<int>(10)) << k;
    EXPECT_EQ(s->get_int(k), 10) << k;
  }
}

// Processes adding to one key at once lose none of their additions (coins from two games).
TEST_F(SqliteStoreTest, AdditionsFromSeveralProcessesAllCount) {
  { ASSERT_TRUE(must_open(tmp_.path())); }
  // The sum must be 4 * 150 * 10 = 6000. If the read and the write of an addition could be split
  // by another process, some additions would be lost.
  constexpr int kProcs = 4, kAdds = 150;
  std::vector<pid_t> kids;
  for (int p = 0; p < kProcs; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Opened after the fork, because an SQLite connection must not be carried from a parent into
      // its child.
      auto s = open_sqlite_store(tmp_.path(), nullptr);
      int ok = s ? 0 : 1;
      for (int i = 0; s && i < kAdds; ++i)
        if (!s->add_int("coins", 10)) ok = 1;
      // _exit skips the destructors; otherwise the child's copy of tmp_ would delete the folder
      // while the other processes still use it.
      _exit(ok);
    }
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(must_open(tmp_.path())->get_int("coins"), kProcs * kAdds * 10);
}

// SQLite leaves an empty file when a process dies between creating the file and its first
// write. It holds nothing, so it is taken as a new store rather than locking the player out.
TEST_F(SqliteStoreTest, EmptyFileIsANewStore) {
  write_bytes(file(), "");
  {
    auto s = must_open(tmp_.path());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->get_int("Levels"), 0);
    // A write after the open shows that the empty file became a working store, and the reopen
    // below shows that the value was kept.
    ASSERT_TRUE(s->set_int("Levels", 1));
  }
  auto s = must_open(tmp_.path());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->get_int("Levels"), 1);
}

// A refusal means a null store and a reason that is not empty and fits on one line.
void expect_refused(const std::string& dir, const std::string& what) {
  std::string err;
  auto s = open_sqlite_store(dir, &err);
  EXPECT_EQ(s, nullptr) << what;
  EXPECT_FALSE(err.empty()) << what;
  EXPECT_EQ(err.find('\n'), std::string::npos) << err;
}

// One way of spoiling a store: `make` gets an empty folder and leaves a settings.db there that
// must be refused.
struct BadFile {
  const char* name;
  std::function<void(const std::string& dir)> make;
};
// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

void truncate_to(const std::string& file, std::size_t n) { fs::resize_file(file, n); }

// An ASSERT inside one of these functions ends only that function, so the test looks for a fatal
// failure after calling it.
const BadFile kBadFiles[] = {
    {"truncated_in_half",
     [](const std::string& d) {
       make_good_store(d);
       truncate_to(d + "/settings.db", fs::file_size(d + "/settings.db") / 2);
     }},
    {"truncated_to_first_page",
     [](const std::string& d) {
       make_good_store(d);
       // Keeps the whole first page, 4096 bytes at SQLite's default size: the header is intact but
       // the pages it counts are gone.
       truncate_to(d + "/settings.db", 4096);
     }},
    {"cut_inside_header",
     [](const std::string& d) {
       make_good_store(d);
       // SQLite's header is 100 bytes long, so the opening signature survives and the rest is cut
       // short.
       truncate_to(d + "/settings.db", 60);
     }},
    {"damaged_page",
     [](const std::string& d) {
       make_good_store(d);
       std::string bytes = *read_bytes(d + "/settings.db");
       // More than three pages, so that the second one, bytes 4096 to 8191, can be overwritten
       // whole while the header and the file's length stay as they were.
       ASSERT_GT(bytes.size(), 3u * 4096);
       bytes.replace(4096, 4096, random_bytes(4096, 7));
       write_bytes(d + "/settings.db", bytes);
     }},
    {"random_bytes", [](const std::string& d) { write_bytes(d + "/settings.db", random_bytes(8192, 1)); }},
    {"sqlite_header_then_noise",
     [](const std::string& d) {
       // The length of 16 takes in the literal's closing zero byte, which is part of SQLite's
       // signature.
       write_bytes(d + "/settings.db", std::string("SQLite format 3", 16) + random_bytes(8192 - 16, 2));
     }},
    // SQLite replays a leftover rollback journal into the file before it looks at the header;
    // a foreign file must be refused before SQLite gets to do that.
    {"random_bytes_beside_a_hot_journal",
     [](const std::string& d) {
       // The journal has to come from a real database, so one is built in a side folder first.
       const std::string src = d + "/src";
       fs::create_directory(src);
       // 2000 rows fill far more pages than the small cache set below can hold.
       raw_sql(
           src + "/settings.db",
           "PRAGMA journal_mode=DELETE; CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000)"
           " INSERT INTO settings SELECT 'key_number_' || i, i FROM c;");
       sqlite3* db = nullptr;
       ASSERT_EQ(sqlite3_open((src + "/settings.db").c_str(), &db), SQLITE_OK);
       // A small cache makes the update spill pages, so the journal is synced and hot.
       ASSERT_EQ(sqlite3_exec(db, "PRAGMA cache_size=2; BEGIN; UPDATE settings SET value = value + 1;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
       ASSERT_TRUE(fs::exists(src + "/settings.db-journal"));
       // Copied while the transaction is still open; the close further down rolls it back and the
       // journal goes with it.
       fs::copy_file(src + "/settings.db-journal", d + "/settings.db-journal");
       // As long as the real database, so the length alone does not give the file away as foreign.
       write_bytes(d + "/settings.db", random_bytes(fs::file_size(src + "/settings.db"), 3));
       sqlite3_close(db);
       // Leaves just the journal and the random file for the test to look at.
       fs::remove_all(src);
     }},
    {"text_file", [](const std::string& d) { write_bytes(d + "/settings.db", "Levels=3\nUnlock=3\n"); }},
    {"database_of_something_else",
     [](const std::string& d) {
       // A sound SQLite file, but without a settings table: it belongs to some other program.
       raw_sql(d + "/settings.db", "CREATE TABLE saves(slot INTEGER); INSERT INTO saves VALUES (1);");
     }},
    {"settings_table_of_another_shape",
     [](const std::string& d) {
       // The table has the right name, but its value column is text and its key is no primary key.
       raw_sql(d + "/settings.db",
               "CREATE TABLE settings(key TEXT, value TEXT); INSERT INTO settings VALUES ('a', 'b');");
     }},
};

class SqliteBadFile : public ::testing::TestWithParam<BadFile> {};

// Records the bytes of the bad file and of the files beside it, tries to open the folder twice,
// and compares them again after the tries.
TEST_P(SqliteBadFile, IsRefusedAndLeftUntouched) {
  TempDir tmp;
  ASSERT_FALSE(tmp.path().empty());
  GetParam().make(tmp.path());
  // Without its bad file the test would say nothing about a refusal.
  if (HasFatalFailure()) return;
  const std::string file = tmp.sub("settings.db");
  auto before = read_bytes(file);
  ASSERT_TRUE(before);
  std::vector<std::pair<std::string, std::optional<std::string>>> others;  // e.g. a journal beside it
  for (auto& e : fs::directory_iterator(tmp.path()))
    if (e.path() != file) others.emplace_back(e.path().string(), read_bytes(e.path().string()));
  std::string err;
  auto s = open_sqlite_store(tmp.path(), &err);
  EXPECT_EQ(s, nullptr);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(err.find('\n'), std::string::npos) << err;
  EXPECT_NE(err.find(file), std::string::npos) << "the reason names the file: " << err;
  // Should a store have been opened after all, it is closed before the bytes are compared, so
  // changes made on closing count too.
  s.reset();
  EXPECT_EQ(read_bytes(file), before) << "the old file must keep its bytes";
  // A second try gives the same answer: the first one did not "repair" anything.
  EXPECT_EQ(open_sqlite_store(tmp.path(), nullptr), nullptr);
  EXPECT_EQ(read_bytes(file), before);
  for (auto& [path, bytes] : others) EXPECT_EQ(read_bytes(path), bytes) << path;
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SqliteStoreTest, FolderInPlaceOfTheFileIsRefusedAndKept) {
  // The name of the file is taken by a folder, and the store may neither replace it nor put
  // anything inside.
  fs::create_directory(file());
  write_bytes(file() + "/keep.txt", "mine");
  expect_refused(tmp_.path(), "folder named settings.db");
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_EQ(read_bytes(file() + "/keep.txt"), "mine");
  // One entry means that only keep.txt is there and no file of the store was added.
  EXPECT_EQ(std::distance(fs::directory_iterator(file()), fs::directory_iterator()), 1);
}

TEST_F(SqliteStoreTest, FolderThatCannotBeCreatedIsRefused) {
  write_bytes(tmp_.sub("plain_file"), "data");
  // A regular file cannot hold a folder, so creating the path fails at its first part.
  expect_refused(tmp_.sub("plain_file/somegame"), "folder below a file");
  expect_refused(tmp_.sub("plain_file"), "a file given as the folder");
  EXPECT_EQ(read_bytes(tmp_.sub("plain_file")), "data");
  expect_refused("", "no folder at all");
}

// The permission cases, as a plain function so it can also run in an unprivileged child.
// Returns an empty string when the store was refused and the file kept, else what went wrong.
enum class Lock { FileNoAccess, FileReadOnly, FolderReadOnly, ParentReadOnly };
// Feeds both the test names and the printed parameter; the switch covers every Lock value, so
// "unknown" is only for a value outside the enum.
const char* lock_name(Lock l) {
  switch (l) {
    case Lock::FileNoAccess: return "file_no_access";
    case Lock::FileReadOnly: return "file_read_only";
    case Lock::FolderReadOnly: return "folder_read_only";
    case Lock::ParentReadOnly: return "parent_read_only";
  }
  return "unknown";
}
void PrintTo(Lock l, std::ostream* os) { *os << lock_name(l); }

// Problems come back as text rather than as test failures, because a failure recorded in a forked
// child would not reach the parent's results.
std::string check_permission_case(Lock lock) {
  TempDir tmp;
  if (tmp.path().empty()) return "no temp folder";
  if (lock == Lock::ParentReadOnly) {  // the folder does not exist yet and cannot be made
    const std::string parent = tmp.sub("locked");
    // Mode 0500 lets the owner list and enter the folder but not create anything in it.
    if (mkdir(parent.c_str(), 0500) != 0) return "mkdir failed";
    std::string err;
    auto s = open_sqlite_store(parent + "/data", &err);
    if (s) return "store opened in a folder that cannot exist";
    if (err.empty() || err.find('\n') != std::string::npos) return "bad reason: '" + err + "'";
    if (fs::exists(parent + "/data")) return "folder appeared";
    return "";
  }
  const std::string dir = tmp.sub("data");
  const std::string file = dir + "/settings.db";
  {
    // Closed at the end of the block, so the value is in the file before its bytes are recorded
    // and the modes are changed.
    std::string err;
    auto s = open_sqlite_store(dir, &err);
    if (!s) return "setup: " + err;
    if (!s->set_int("Levels", 6)) return "setup write failed";
  }
  auto before = read_bytes(file);
  if (!before) return "setup: file not readable";
  int rc = 0;
  switch (lock) {
    case Lock::FileNoAccess: rc = chmod(file.c_str(), 0000); break;
    case Lock::FileReadOnly: rc = chmod(file.c_str(), 0400); break;
    // The file itself stays writable, but SQLite also needs to create its log files beside it.
    case Lock::FolderReadOnly: rc = chmod(dir.c_str(), 0500); break;
    case Lock::ParentReadOnly: break;
  }
  if (rc != 0) return "chmod failed";
  std::string err;
  auto s = open_sqlite_store(dir, &err);
  // Holds the first problem found, so that the modes are restored below whatever the outcome.
  std::string problem;
  if (s) problem = "store opened although it cannot be written";
  s.reset();
  if (problem.empty() && err.empty()) problem = "no reason given";
  if (problem.empty() && err.find('\n') != std::string::npos) problem = "reason spans lines: " + err;
  // Must come before the comparison: with FileNoAccess even the owner cannot read the file.
  unlock_tree(tmp.path());
  if (problem.empty() && read_bytes(file) != before) problem = "file bytes changed";
  return problem;
}

class SqlitePermission : public ::testing::TestWithParam<Lock> {};

TEST_P(SqlitePermission, IsRefusedAndFileKept) {
  // An ordinary user is bound by file modes, so the case can run in this process.
  if (geteuid() != 0) {
    EXPECT_EQ(check_permission_case(GetParam()), "");
    return;
  }
  // Root ignores file modes; run the case as an unprivileged user in a child process.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The user id goes last, since giving it up also takes away the right to change the groups.
    // Exit code 77 tells the parent that the drop failed.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
    // The temporary folder is made after the drop, so it belongs to the unprivileged user, who can
    // change its modes.
    std::string problem = check_permission_case(GetParam());
    if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    _exit(problem.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // Checked before the general test of the status, so that an environment without this right skips
  // the case instead of failing it.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "running as root and cannot drop to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's message above";
}

INSTANTIATE_TEST_SUITE_P(Cases, SqlitePermission,
                         ::testing::Values(Lock::FileNoAccess, Lock::FileReadOnly, Lock::FolderReadOnly,
                                           Lock::ParentReadOnly),
                         [](const auto& tc) { return std::string(lock_name(tc.param)); });

// ---------------------------------------------------------------------------------------------

class EnvVar {
 public:
  // Sets a variable for the life of the object, or removes it when `value` is null. The old value
  // is copied first, because setenv may invalidate the pointer that getenv gave.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that was not set before is removed again, which differs from leaving it empty.
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name has to outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

// An absolute XDG_DATA_HOME wins. If it is unset, empty or relative, the folder goes below HOME,
// and a slash at the end of HOME is not doubled.
TEST(DefaultDataDir, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  const Case cases[] = {
      {"/srv/data", "/home/ann", "/srv/data/somegame"},
      {nullptr, "/home/ann", "/home/ann/.local/share/somegame"},
      {"", "/home/ann", "/home/ann/.local/share/somegame"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/somegame"},
      {nullptr, "/home/ann/", "/home/ann/.local/share/somegame"},
  };
  for (const Case& c : cases) {
    // Both objects end with each turn of the loop, so every case starts from the real environment
    // and leaves nothing for the next.
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(default_data_dir("somegame"), c.want)
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << c.home;
  }
}

TEST(DefaultDataDir, WithoutHomeUsesTheAccountsHome) {
  EnvVar xdg("XDG_DATA_HOME", nullptr);
  EnvVar home("HOME", nullptr);
  std::string dir = default_data_dir("somegame");
  // An empty answer is accepted, since the account may have no home folder to offer; otherwise the
  // path must be absolute and end in the usual place.
  if (!dir.empty()) {
    EXPECT_EQ(dir.front(), '/');
    EXPECT_TRUE(dir.ends_with("/.local/share/somegame")) << dir;
  }
}

}  // namespace
}  // namespace fd
