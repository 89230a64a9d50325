#include "render/frame_memory.hpp"

#include <cstdlib>  // says which C library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fd::render {

void keep_frame_memory() {
#if defined(__GLIBC__)
  // Freed memory at the top of the heap stays up to this much before it goes back.
  constexpr int kKeep = 256 * 1024 * 1024;
  mallopt(M_TRIM_THRESHOLD, kKeep);
#endif
}

}  // namespace fd::render
