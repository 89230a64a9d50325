#pragma once
// OpenGL declarations: libepoxy on the desktop, the GLES 3 headers in the browser build
// (WebGL 2). The renderer uses only what both offer, with one exception handled here:
// user clip planes, which WebGL 2 lacks (shader_compat.hpp replaces them by a discard).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#ifndef GL_CLIP_DISTANCE0
#define GL_CLIP_DISTANCE0 0x3000
#endif
namespace fd::render::gl_compat {
inline void enable(GLenum cap) {
  if (cap != GL_CLIP_DISTANCE0) glEnable(cap);
}
inline void disable(GLenum cap) {
  if (cap != GL_CLIP_DISTANCE0) glDisable(cap);
}
}  // namespace fd::render::gl_compat
#define glEnable ::fd::render::gl_compat::enable
#define glDisable ::fd::render::gl_compat::disable
#else
#include <epoxy/gl.h>
#endif
