// The settings store of the browser build: the page's localStorage, which is written
// synchronously, so a value is kept by the time set_int returns (a reload right after an
// acknowledged write keeps it). Keys carry the game's prefix so the page's other entries are
// not touched.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/store/store.hpp"

// clang-format off
EM_JS(int, fd_ls_get, (const char* key, char* out, int size), {
  var v;
  try { v = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { return -2; }
  if (v === null) return -1;
  stringToUTF8(v, out, size);
  return 0;
});
EM_JS(int, fd_ls_set, (const char* key, const char* value), {
  try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; }
  catch (e) { return 0; }  // full, or storage switched off
});
EM_JS(void, fd_ls_remove, (const char* key), {
  try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});
// clang-format on

namespace fd {
namespace {

class BrowserStore final : public Store {
 public:
  explicit BrowserStore(std::string prefix) : prefix_(std::move(prefix)) {}
  int get_int(std::string_view key) const override {
    int v = 0;
    return read(key, &v) ? v : 0;
  }
  bool has_key(std::string_view key) const override {
    int v = 0;
    return read(key, &v);
  }
  bool set_int(std::string_view key, int value) override {
    const std::string text = std::to_string(value);
    if (fd_ls_set(full(key).c_str(), text.c_str()) == 1) return true;
    error_ = "the browser refused to store '" + std::string(key) + "'";
    return false;
  }
  // The page runs its script on one thread, so nothing comes between the read and the write.
  std::optional<int> add_int(std::string_view key, int delta) override {
    const int sum = saturating_add(get_int(key), delta);
    if (!set_int(key, sum)) return std::nullopt;
    return sum;
  }
  void delete_key(std::string_view key) override { fd_ls_remove(full(key).c_str()); }
  std::string location() const override { return "browser localStorage"; }
  std::string last_error() const override { return error_; }

 private:
  std::string full(std::string_view key) const { return prefix_ + ":" + std::string(key); }
  // A value that is not an int (written by something else) reads as absent.
  bool read(std::string_view key, int* out) const {
    char buf[32] = {};
    const int r = fd_ls_get(full(key).c_str(), buf, sizeof buf);
    if (r == -2) error_ = "the browser's storage cannot be read";
    if (r != 0) return false;
    char* end = nullptr;
    const long long v = std::strtoll(buf, &end, 10);
    if (end == buf || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    *out = static_cast<int>(v);
    return true;
  }
  std::string prefix_;
  mutable std::string error_;
};

}  // namespace

std::unique_ptr<Store> make_browser_store(std::string_view prefix) {
  return std::make_unique<BrowserStore>(std::string(prefix));
}

}  // namespace fd
#endif
