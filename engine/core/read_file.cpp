/*
 * Reads a whole file into a string after checking the opened descriptor, not the path, so the file
 * that was checked is the one that is read. The size cap is tested twice: on the reported size and
 * again on the bytes that arrive.
 */
#include "engine/core/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fd {

bool ReadFailure::missing() const { return error == ENOENT || error == ENOTDIR; }

namespace {
// Closes the descriptor on every return path, the failures included.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};
// Returns false so that a caller can fill `why` and leave in one statement.
bool fail(ReadFailure& why, int err, std::string msg) {
  why.error = err;
  why.message = std::move(msg);
  return false;
}
}  // namespace

bool read_regular_file(const std::string& path, std::string& out, ReadFailure& why, std::size_t max_bytes) {
  // Non-blocking, so that opening a FIFO with no writer returns at once; fstat then refuses it.
  Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (f.fd < 0) return fail(why, errno, std::string("cannot open it: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(f.fd, &st) != 0)
    return fail(why, errno, std::string("cannot read it: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(why, 0, "not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > max_bytes)
    return fail(why, 0,
                "larger than " + std::to_string(max_bytes) + " bytes (" + std::to_string(st.st_size) + ")");
  // Failures above leave `out` as it was; a failure below leaves it with the part read so far.
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the call before any data came; try again.
      if (errno == EINTR) continue;
      return fail(why, errno, std::string("cannot read it: ") + std::strerror(errno));
    }
    if (n == 0) break;
    // A file that grows while it is read still stops at the cap.
    if (out.size() + static_cast<std::size_t>(n) > max_bytes)
      return fail(why, 0, "larger than " + std::to_string(max_bytes) + " bytes");
    out.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace fd
