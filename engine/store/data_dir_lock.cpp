/*
 * Keeps a second process off a data folder with a non-blocking flock on a file inside it. The lock
 * belongs to the open descriptor, so the object returned by take owns both, and its destructor
 * gives them up by closing. The file's content is only a process id for the refusal message; its
 * mere existence locks nothing.
 */
#include "engine/store/data_dir_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace fd {

DataDirLock::~DataDirLock() { ::close(fd_); }

std::unique_ptr<DataDirLock> DataDirLock::take(const std::string& dir, const std::string& program,
                                               std::string* why, bool* in_use) {
  *in_use = false;
  const std::string path = (dir.empty() || dir.back() == '/' ? dir : dir + "/") + "settings.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *why = "cannot make " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since the calls below may overwrite errno.
    const int err = errno;
    if (err == EWOULDBLOCK) {
      char buf[32] = {};
      const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
      std::string pid = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
      while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
      *in_use = true;
      *why = "another " + program + (pid.empty() ? std::string() : " (process " + pid + ")") +
             " is already running on the data folder " + dir +
             "; close it first, or give this one another --data-dir";
    } else {
      *why = "cannot lock " + path + ": " + std::strerror(err);
    }
    ::close(fd);
    return nullptr;
  }
  // Who holds it, for the message another start shows (best effort: a full disk may refuse).
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, as a shorter id would leave old digits behind: "678" written over "12345" would
  // keep the 5.
  if (::ftruncate(fd, 0) == 0) { [[maybe_unused]] ssize_t w = ::pwrite(fd, pid.data(), pid.size(), 0); }
  return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

}  // namespace fd
