/*
 * Rewrites a shader pair in browser builds so that clipping by gl_ClipDistance[0] becomes a
 * discard in the fragment shader; in other builds it does nothing.
 */
#include "render/shader_compat.hpp"

namespace fd::render {

#ifdef __EMSCRIPTEN__
void gles_clip_distance(std::string& vs, std::string& fs) {
  static const std::string kClip = "gl_ClipDistance[0]";
  if (vs.find(kClip) == std::string::npos) return;
  for (std::size_t at; (at = vs.find(kClip)) != std::string::npos;) vs.replace(at, kClip.size(), "fd_clip");
  // This becomes the first line of the source, so a #version line has to be added afterwards.
  vs = "out float fd_clip;\n" + vs;
  static const std::string kMain = "void main() {";
  const std::size_t at = fs.find(kMain);
  if (at == std::string::npos) return;
  fs.insert(at + kMain.size(), "\n  if (fd_clip < 0.0) discard;");
  fs = "in float fd_clip;\n" + fs;
}
#else
void gles_clip_distance(std::string&, std::string&) {}
#endif

}  // namespace fd::render
