#pragma once
// Reading the game's data files (scenes, prefabs, the build list, tags): only regular
// files, never more than a cap, and every failure with its real cause. A FIFO would block
// the game forever and /dev/zero would fill the memory, so neither is opened for reading.
#include <cstddef>
#include <string>

namespace fd {

// Data files are far smaller than this; a file beyond it is refused.
inline constexpr std::size_t kMaxDataFileBytes = 64u << 20;

struct ReadFailure {
  int error = 0;         // errno of the failure, 0 when the file was not regular or too big
  std::string message;   // "cannot open it: Too many open files", "not a regular file", ...
  bool missing() const;  // the file is not there at all
};

// Reads the whole file at `path` into `out`. False, with `why` filled, when it cannot be
// opened, is not a regular file (after following links), is larger than `max_bytes` or
// cannot be read.
bool read_regular_file(const std::string& path, std::string& out, ReadFailure& why,
                       std::size_t max_bytes = kMaxDataFileBytes);

}  // namespace fd
