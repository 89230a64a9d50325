#pragma once
// One running game per data folder: a lock on `<dir>/settings.lock`, held while this object
// lives (the process's run) and dropped by the system when the process ends, however it
// ends. The store itself can be shared, but two games on one folder play over each other's
// level and progress.
#include <memory>
#include <string>

namespace fd {

class DataDirLock {
 public:
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  // The lock, or nullptr with the reason in `why`: `*in_use` tells that another process
  // holds it (the message names the folder, that process and `program`, the game's name);
  // otherwise the lock file could not be made, which does not stop a game that can still
  // open its store.
  static std::unique_ptr<DataDirLock> take(const std::string& dir, const std::string& program,
                                           std::string* why, bool* in_use);

 private:
  explicit DataDirLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace fd
