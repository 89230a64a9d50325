#pragma once
// A store in memory whose writes can fail, as on a full disk: `fail_after` writes succeed,
// the later ones are refused with SQLite's reason. `drop` names keys whose writes report
// success but change nothing (a store that loses them).
#include <climits>
#include <set>
#include <string>

#include "engine/store/store.hpp"

namespace fd::test {

class FailingStore final : public Store {
 public:
  int fail_after = 0;  // INT_MAX: never
  int writes = 0;      // attempted writes
  std::set<std::string, std::less<>> drop;

  int get_int(std::string_view key) const override { return mem_->get_int(key); }
  bool has_key(std::string_view key) const override { return mem_->has_key(key); }
  bool set_int(std::string_view key, int value) override {
    if (!allowed(key)) return drop.count(key) > 0;
    return mem_->set_int(key, value);
  }
  std::optional<int> add_int(std::string_view key, int delta) override {
    if (!allowed(key)) return drop.count(key) ? std::optional<int>(get_int(key)) : std::nullopt;
    return mem_->add_int(key, delta);
  }
  void delete_key(std::string_view key) override { mem_->delete_key(key); }
  std::string location() const override { return "failing"; }
  std::string last_error() const override { return error_; }

 private:
  bool allowed(std::string_view key) {
    if (drop.count(key)) return false;
    if (writes++ < fail_after) return true;
    error_ = "/data/settings.db: cannot store \"" + std::string(key) + "\": database or disk is full";
    return false;
  }
  std::unique_ptr<Store> mem_ = make_memory_store();
  std::string error_;
};

}  // namespace fd::test
