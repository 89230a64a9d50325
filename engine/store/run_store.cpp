/*
 * Layers a map of held values over another store, and reads look in the map first. A refused write
 * lands in the map through lost, and a later successful write of that key takes it out again. A
 * null inner store is replaced by a memory store.
 */
#include "engine/store/run_store.hpp"

namespace fd {

RunStore::RunStore(std::unique_ptr<Store> inner) : inner_(inner ? std::move(inner) : make_memory_store()) {}

int RunStore::get_int(std::string_view key) const {
  auto it = held_.find(key);
  return it != held_.end() ? it->second : inner_->get_int(key);
}

bool RunStore::has_key(std::string_view key) const { return held_.count(key) > 0 || inner_->has_key(key); }

bool RunStore::set_int(std::string_view key, int value) {
  if (inner_->set_int(key, value)) {
    // A held value left here would hide the one just stored.
    if (auto it = held_.find(key); it != held_.end()) held_.erase(it);
    return true;
  }
  lost(key, value);
  return false;
}

std::optional<int> RunStore::add_int(std::string_view key, int delta) {
  // A value this run holds is newer than the stored one: add to it, and store the sum.
  if (auto it = held_.find(key); it != held_.end()) {
    const int sum = saturating_add(it->second, delta);
    if (set_int(key, sum)) return sum;
    return std::nullopt;
  }
  if (auto sum = inner_->add_int(key, delta)) return sum;
  // With 5 stored and a refused add of 3, 8 is held; the next add starts from 8.
  lost(key, saturating_add(inner_->get_int(key), delta));
  return std::nullopt;
}

void RunStore::delete_key(std::string_view key) {
  if (auto it = held_.find(key); it != held_.end()) held_.erase(it);
  inner_->delete_key(key);
}

void RunStore::hold(std::string_view key, int value) {
  auto it = held_.find(key);
  if (it == held_.end())
    held_.emplace(std::string(key), value);
  else
    it->second = value;
}

void RunStore::lost(std::string_view key, int value) {
  hold(key, value);
  if (unsaved_) return;
  // Set before the callback, so a failed write made inside it does not announce again.
  unsaved_ = true;
  if (on_first_unsaved) on_first_unsaved(inner_->last_error());
}

}  // namespace fd
