#pragma once
// Shader sources written for desktop GL 3.3, adapted where GLSL ES 3.00 (WebGL 2) lacks a
// feature. Desktop builds leave them as they are.
#include <string>

namespace fd::render {

// GLSL ES has no gl_ClipDistance: the vertex shader's clip value becomes a varying and the
// fragment shader discards what lies on the clipped side. A pair without a clip distance is
// left alone.
void gles_clip_distance(std::string& vs, std::string& fs);

}  // namespace fd::render
