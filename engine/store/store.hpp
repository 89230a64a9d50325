#pragma once
// The settings store: integers by key. An absent key reads 0; every write is
// durable when set_int returns.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fd {

class Store {
 public:
  virtual ~Store() = default;
  virtual int get_int(std::string_view key) const = 0;
  virtual bool has_key(std::string_view key) const = 0;
  // Returns false (and leaves the stored value as it was) when the write could not be made durable.
  virtual bool set_int(std::string_view key, int value) = 0;
  // Adds `delta` to the stored value (absent or unreadable counts as 0), saturating at the
  // int range, in one step that no other writer can come between. The new value, or nullopt
  // (the stored value left as it was) when the write could not be made durable.
  virtual std::optional<int> add_int(std::string_view key, int delta) = 0;
  virtual void delete_key(std::string_view key) = 0;
  // Where the values live ("memory" or the database file's path).
  virtual std::string location() const = 0;
  // Why the last failed operation failed (empty when nothing failed yet). Reads that hit an
  // error return 0 and leave the reason here, so a caller can log it.
  virtual std::string last_error() const { return {}; }
};

std::unique_ptr<Store> make_memory_store();

// The int range's ends instead of an overflow.
int saturating_add(int a, int b);

// Opens (or creates) the store file `<dir>/settings.db`, creating `dir` if needed.
// On any failure (unreadable, corrupt, a directory in the file's place, no permission)
// returns nullptr and a one-line reason in `error`; it never deletes or rewrites the old file.
// A stored value that is not an integer in int range (written by some other tool) reads as
// absent: get_int gives 0 and has_key gives false, rather than a clamped INT_MAX that the
// next `+ 1` would overflow. Two processes may share one store; each get sees the other's
// latest write. A Store object is meant for one thread.
std::unique_ptr<Store> open_sqlite_store(const std::string& dir, std::string* error);

// The per-user data folder of the application named `folder`: $XDG_DATA_HOME/<folder> when
// XDG_DATA_HOME is an absolute path, else $HOME/.local/share/<folder> (the password
// database's home when HOME is unset or relative); empty when no home folder can be found.
std::string default_data_dir(std::string_view folder);

#ifdef __EMSCRIPTEN__
// The browser build's store: the page's localStorage (kept across reloads), keys as
// "<prefix>:<key>".
std::unique_ptr<Store> make_browser_store(std::string_view prefix);
#endif

}  // namespace fd
