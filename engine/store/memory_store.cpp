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
  void delete_key(std::string_view key) override {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
  }
  std::string location() const override { return "memory"; }

 private:
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace

std::unique_ptr<Store> make_memory_store() { return std::make_unique<MemoryStore>(); }

}  // namespace fd
