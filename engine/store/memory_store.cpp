/*
 * Keeps settings in a map for the life of the object, so writes always report success and nothing
 * outlasts it. Also defines saturating_add, the sum that the stores share for add_int.
 */
#include <algorithm>
#include <climits>
#include <functional>
#include <map>

#include "engine/store/store.hpp"

namespace fd {
namespace {

class MemoryStore final : public Store {
 public:
  int get_int(std::string_view key) const override {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
  }
  bool has_key(std::string_view key) const override { return values_.find(key) != values_.end(); }
  bool set_int(std::string_view key, int value) override {
    auto it = values_.find(key);
    if (it == values_.end()) {
      values_.emplace(std::string(key), value);
    } else {
      it->second = value;
    }
    return true;
  }
  std::optional<int> add_int(std::string_view key, int delta) override {
    const int v = saturating_add(get_int(key), delta);
    set_int(key, v);
    return v;
  }
  void delete_key(std::string_view key) override {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
  }
  std::string location() const override { return "memory"; }

 private:
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace

std::unique_ptr<Store> make_memory_store() { return std::make_unique<MemoryStore>(); }

int saturating_add(int a, int b) {
  // Widened before adding, because int overflow is undefined: INT_MAX + 1 becomes 2147483648 here
  // and is clamped back to 2147483647.
  const long long v = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace fd
