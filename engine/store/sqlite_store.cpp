// The settings store on SQLite: one table `settings(key, value)` in `<dir>/settings.db`.
//
// Safety rules kept here:
// - An existing file is only handed to SQLite after its first bytes read as an SQLite header;
//   anything else (random bytes, a text file, a file cut short inside the header) is refused
//   without being opened for writing. An empty file is what SQLite leaves when a process dies
//   between creating the file and its first write, holds nothing, and is taken as a new store.
// - An existing file is opened without SQLITE_OPEN_CREATE and checked (quick_check, table
//   shape) before any statement that writes, including the journal-mode switch, which would
//   rewrite the header. Until the checks pass the connection does not checkpoint on close, so
//   a refused file keeps its bytes even when a write-ahead log sits next to it.
// - Every write is one autocommit upsert under WAL + synchronous=FULL: durable when it returns,
//   all or nothing when the process dies in the middle.
// - Reads always query the file, so another process's writes are seen at once.
#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/store/store.hpp"

namespace fd {
namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr char kSqliteMagic[] = "SQLite format 3";  // 16 bytes with its terminating NUL

std::string errno_text(int e) { return std::strerror(e); }

std::string db_text(sqlite3* db, int rc) {
  std::string s = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (db && s == "not an error") s = sqlite3_errstr(rc);
  return s;
}

// mkdir -p, new folders private to the user. Existing folders keep their mode.
bool make_dirs(const std::string& dir, std::string* why) {
  std::size_t pos = 0;
  while (pos <= dir.size()) {
    std::size_t slash = dir.find('/', pos);
    if (slash == std::string::npos) slash = dir.size();
    std::string part = dir.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *why = "cannot create folder " + part + ": " + errno_text(errno);
      return false;
    }
    pos = slash + 1;
  }
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) {
    *why = "cannot use folder " + dir + ": " + errno_text(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *why = dir + " is not a folder";
    return false;
  }
  return true;
}

void sync_dir(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

enum class FileState { Missing, Empty, Database };

// Looks at the file without writing to it. Returns false with a reason when it must be refused.
bool inspect_file(const std::string& path, FileState* state, std::string* why) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      *state = FileState::Missing;
      return true;
    }
    *why = "cannot look at " + path + ": " + errno_text(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *why = path + " is a folder, not a settings file";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = path + " is not a regular file";
    return false;
  }
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *why = "cannot read " + path + ": " + errno_text(errno);
    return false;
  }
  char head[100];
  std::size_t got = 0;
  while (got < sizeof head) {
    ssize_t n = read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      close(fd);
      *why = "cannot read " + path + ": " + errno_text(e);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (got == 0) {
    *state = FileState::Empty;
    return true;
  }
  if (got < sizeof head || std::memcmp(head, kSqliteMagic, sizeof kSqliteMagic) != 0) {
    *why = path + " is not a settings database (damaged or foreign file; left as it is)";
    return false;
  }
  *state = FileState::Database;
  return true;
}

bool is_busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// SQLite waits out most lock conflicts in its busy handler, but some (another process
// switching the journal mode or recovering the log) come back at once; those are retried here
// until the same time-out has passed.
class BusyRetry {
 public:
  BusyRetry() : deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs)) {}
  bool again(int rc) {
    if (!is_busy(rc) || std::chrono::steady_clock::now() >= deadline_) return false;
    usleep(1000);
    return true;
  }

 private:
  std::chrono::steady_clock::time_point deadline_;
};

// Runs a statement without parameters; `on_row` sees each result row.
template <typename OnRow>
int run(sqlite3* db, const char* sql, OnRow on_row) {
  BusyRetry retry;
  for (;;) {
    sqlite3_stmt* st = nullptr;
    bool rows = false;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        rows = true;
        on_row(st);
      }
      sqlite3_finalize(st);
      if (rc == SQLITE_DONE) return SQLITE_OK;
    }
    if (rows || !retry.again(rc)) return rc;
  }
}

int run(sqlite3* db, const char* sql) {
  return run(db, sql, [](sqlite3_stmt*) {});
}

std::string column_text(sqlite3_stmt* st, int col) {
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? reinterpret_cast<const char*>(t) : "";
}

bool same_word(std::string a, const char* b) {
  for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return a == b;
}

// Checks the file is sound and, if it holds a settings table, that the table has our shape.
// Sets `needs_table` when the database is empty.
bool verify(sqlite3* db, const std::string& path, bool* needs_table, std::string* why) {
  std::string first;
  int problems = 0;
  int rc = run(db, "PRAGMA quick_check", [&](sqlite3_stmt* st) {
    if (problems++ == 0) first = column_text(st, 0);
  });
  if (rc != SQLITE_OK) {
    *why = path + " cannot be read as a settings database: " + db_text(db, rc);
    return false;
  }
  if (problems != 1 || first != "ok") {
    *why = path + " is damaged (" + (first.empty() ? std::string("integrity check failed") : first) + ")";
    return false;
  }

  struct Column {
    std::string name, type;
    int notnull, pk;
  };
  std::vector<Column> cols;
  rc = run(db, "PRAGMA table_info(settings)", [&](sqlite3_stmt* st) {
    cols.push_back(
        {column_text(st, 1), column_text(st, 2), sqlite3_column_int(st, 3), sqlite3_column_int(st, 5)});
  });
  if (rc != SQLITE_OK) {
    *why = path + " cannot be read as a settings database: " + db_text(db, rc);
    return false;
  }
  if (cols.empty()) {
    int objects = 0;
    rc = run(db, "SELECT count(*) FROM sqlite_schema",
             [&](sqlite3_stmt* st) { objects = sqlite3_column_int(st, 0); });
    if (rc != SQLITE_OK) {
      *why = path + " cannot be read as a settings database: " + db_text(db, rc);
      return false;
    }
    if (objects != 0) {
      *why = path + " is a database of something else (no settings table; left as it is)";
      return false;
    }
    *needs_table = true;
    return true;
  }
  bool shape_ok = cols.size() == 2 && cols[0].name == "key" && same_word(cols[0].type, "TEXT") &&
                  cols[0].pk == 1 && cols[1].name == "value" && same_word(cols[1].type, "INTEGER") &&
                  cols[1].notnull == 1 && cols[1].pk == 0;
  if (!shape_ok) {
    *why = path + " has a settings table of an unexpected shape (left as it is)";
    return false;
  }
  *needs_table = false;
  return true;
}

class SqliteStore final : public Store {
 public:
  SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  ~SqliteStore() override {
    for (sqlite3_stmt* st : {get_, set_, add_, del_}) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool prepare(std::string* why) {
    struct {
      sqlite3_stmt** slot;
      const char* sql;
    } list[] = {
        {&get_, "SELECT value FROM settings WHERE key = ?1"},
        {&set_,
         "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
         "excluded.value"},
        // One statement: two processes adding at once both count. A value that does not
        // read as an int (see get_int) counts as 0.
        {&add_,
         "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
         "max(-2147483648, min(2147483647, ?2 + CASE WHEN typeof(value) = 'integer' AND value "
         "BETWEEN -2147483648 AND 2147483647 THEN value ELSE 0 END)) RETURNING value"},
        {&del_, "DELETE FROM settings WHERE key = ?1"},
    };
    for (auto& s : list) {
      int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
      if (rc != SQLITE_OK) {
        *why = path_ + ": cannot prepare statements: " + db_text(db_, rc);
        return false;
      }
    }
    return true;
  }

  int get_int(std::string_view key) const override { return read(key).value_or(0); }
  bool has_key(std::string_view key) const override { return read(key).has_value(); }

  bool set_int(std::string_view key, int value) override {
    if (!bind_key(set_, key)) return false;
    sqlite3_bind_int64(set_, 2, value);
    BusyRetry retry;
    int rc = SQLITE_OK;
    do {
      rc = sqlite3_step(set_);
      sqlite3_reset(set_);
    } while (rc != SQLITE_DONE && retry.again(rc));
    sqlite3_clear_bindings(set_);
    if (rc != SQLITE_DONE) {
      last_error_ = path_ + ": cannot store \"" + std::string(key) + "\": " + db_text(db_, rc);
      return false;
    }
    return true;
  }

  std::optional<int> add_int(std::string_view key, int delta) override {
    if (!bind_key(add_, key)) return std::nullopt;
    sqlite3_bind_int64(add_, 2, delta);
    BusyRetry retry;
    int rc = SQLITE_OK;
    sqlite3_int64 value = 0;
    do {
      rc = sqlite3_step(add_);
      if (rc == SQLITE_ROW) {
        value = sqlite3_column_int64(add_, 0);
        rc = sqlite3_step(add_);  // the write is made when the statement ends
      }
      sqlite3_reset(add_);
    } while (rc != SQLITE_DONE && retry.again(rc));
    sqlite3_clear_bindings(add_);
    if (rc != SQLITE_DONE) {
      last_error_ = path_ + ": cannot add to \"" + std::string(key) + "\": " + db_text(db_, rc);
      return std::nullopt;
    }
    return static_cast<int>(value);
  }

  void delete_key(std::string_view key) override {
    if (!bind_key(del_, key)) return;
    BusyRetry retry;
    int rc = SQLITE_OK;
    do {
      rc = sqlite3_step(del_);
      sqlite3_reset(del_);
    } while (rc != SQLITE_DONE && retry.again(rc));
    sqlite3_clear_bindings(del_);
    if (rc != SQLITE_DONE)
      last_error_ = path_ + ": cannot delete \"" + std::string(key) + "\": " + db_text(db_, rc);
  }

  std::string location() const override { return path_; }
  std::string last_error() const override { return last_error_; }

 private:
  bool bind_key(sqlite3_stmt* st, std::string_view key) const {
    if (key.size() > static_cast<std::size_t>(INT_MAX)) {
      last_error_ = path_ + ": key too long";
      return false;
    }
    // An empty view may carry a null pointer, which SQLite would bind as NULL, not as "".
    const char* data = key.data() ? key.data() : "";
    int rc = sqlite3_bind_text(st, 1, data, static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) {
      last_error_ = path_ + ": " + db_text(db_, rc);
      return false;
    }
    return true;
  }

  std::optional<int> read(std::string_view key) const {
    if (!bind_key(get_, key)) return std::nullopt;
    std::optional<int> out;
    // A read that fails must not pass for "absent" lightly: wait out lock conflicts first.
    BusyRetry retry;
    int rc = sqlite3_step(get_);
    while (is_busy(rc) && retry.again(rc)) {
      sqlite3_reset(get_);
      rc = sqlite3_step(get_);
    }
    if (rc == SQLITE_ROW) {
      if (sqlite3_column_type(get_, 0) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(get_, 0);
        if (v >= INT_MIN && v <= INT_MAX) out = static_cast<int>(v);
      }
    } else if (rc != SQLITE_DONE) {
      last_error_ = path_ + ": cannot read \"" + std::string(key) + "\": " + db_text(db_, rc);
    }
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return out;
  }

  sqlite3* db_;
  std::string path_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* add_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  mutable std::string last_error_;
};

}  // namespace

std::unique_ptr<Store> open_sqlite_store(const std::string& dir, std::string* error) {
  std::string scratch;
  std::string* why = error ? error : &scratch;
  why->clear();
  if (dir.empty()) {
    *why = "no folder given for the settings store";
    return nullptr;
  }
  if (!make_dirs(dir, why)) return nullptr;
  std::string path = dir.back() == '/' ? dir + "settings.db" : dir + "/settings.db";

  FileState state = FileState::Missing;
  if (!inspect_file(path, &state, why)) return nullptr;
  // SQLite needs to create its log files next to the database.
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    *why = "cannot write to folder " + dir + ": " + errno_text(errno);
    return nullptr;
  }
  if (state != FileState::Missing && access(path.c_str(), R_OK | W_OK) != 0) {
    *why = "cannot write " + path + ": " + errno_text(errno);
    return nullptr;
  }

  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  if (state == FileState::Missing) flags |= SQLITE_OPEN_CREATE;  // never truncates a file made meanwhile
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    *why = "cannot open " + path + ": " + db_text(db, rc);
    sqlite3_close(db);
    return nullptr;
  }
  auto store = std::make_unique<SqliteStore>(db, path);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (sqlite3_db_readonly(db, "main") != 0) {
    *why = "cannot write " + path + ": opened read-only";
    return nullptr;
  }

  // One read transaction, so the checks see one state of the file even while another
  // process is creating the table.
  bool needs_table = false;
  rc = run(db, "BEGIN");
  if (rc != SQLITE_OK) {
    *why = "cannot read " + path + ": " + db_text(db, rc);
    return nullptr;
  }
  bool sound = verify(db, path, &needs_table, why);
  run(db, "ROLLBACK");
  if (!sound) return nullptr;

  // The mode stays "delete" where the file system cannot share memory between processes;
  // the rollback journal is just as crash-safe there, only readers then wait for writers.
  rc = run(db, "PRAGMA journal_mode=WAL");
  if (rc == SQLITE_OK) rc = run(db, "PRAGMA synchronous=FULL");
  if (rc == SQLITE_OK && needs_table)
    rc = run(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
  if (rc != SQLITE_OK) {
    *why = "cannot set up " + path + ": " + db_text(db, rc);
    return nullptr;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (!store->prepare(why)) return nullptr;
  if (state == FileState::Missing) sync_dir(dir);  // the new file's name survives a power cut
  return store;
}

std::string default_data_dir(std::string_view folder) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + std::string(folder);
  const char* home = std::getenv("HOME");
  std::string base = home && home[0] == '/' ? home : "";
  if (base.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') base = pw->pw_dir;
  }
  if (base.empty()) return {};
  if (base.back() == '/') base.pop_back();
  return base + "/.local/share/" + std::string(folder);
}

}  // namespace fd
