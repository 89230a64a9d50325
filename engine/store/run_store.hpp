#pragma once
// The settings store as one run of the game sees it. Reads and writes go to the store
// underneath; a write that cannot be made durable there (a full disk, a file made read-only)
// is still kept for the rest of the run, so the day goes on where the player is, and the
// first such write is announced once (`on_first_unsaved`). A value can also be held for this
// run only, without being written at all (`hold`).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/store/store.hpp"

namespace fd {

class RunStore final : public Store {
 public:
  explicit RunStore(std::unique_ptr<Store> inner);

  int get_int(std::string_view key) const override;
  bool has_key(std::string_view key) const override;
  // False when the value is kept for this run only.
  bool set_int(std::string_view key, int value) override;
  std::optional<int> add_int(std::string_view key, int delta) override;
  void delete_key(std::string_view key) override;
  std::string location() const override { return inner_->location(); }
  std::string last_error() const override { return inner_->last_error(); }

  // Reads give `value` for the rest of the run; the store underneath is not written.
  void hold(std::string_view key, int value);
  // Whether some write of this run could not be made durable.
  bool unsaved() const { return unsaved_; }
  // Called with the store's reason at the first write that could not be made durable.
  std::function<void(const std::string& why)> on_first_unsaved;

  Store& inner() { return *inner_; }

 private:
  void lost(std::string_view key, int value);

  std::unique_ptr<Store> inner_;
  std::map<std::string, int, std::less<>> held_;
  bool unsaved_ = false;
};

}  // namespace fd
