#pragma once
// Draws a DrawList with OpenGL: the world lit by one sun with a shadow map and an ambient term,
// under a sky gradient, then the UI on top. Uses only what OpenGL ES 3.0 also has.
// Needs the window's GL context current for every call.
#include <memory>
#include <string>

#include "render/draw_list.hpp"
#include "render/font_atlas.hpp"

namespace fd::render {

struct RenderStats {
  int draw_calls = 0;  // every pass: the shadow map, the world, the sky and the UI
  long long triangles = 0;
  int shadow_draw_calls = 0;  // of them, into the shadow map
  long long shadow_triangles = 0;
  int meshes = 0;  // drawn in the view, after culling
  int ui_quads = 0;
  int skinned_characters = 0;  // skinned models drawn in the view
  int skinned_clips = 0;       // different clips among them
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds shaders, primitive meshes, the shadow map and the font atlas. A missing font is
  // reported in `error` but is not fatal (the UI then draws without text); failing shaders are.
  bool init(std::string* error);
  void shutdown();

  void draw(const DrawList& list, int fb_w, int fb_h);

  // Where the pictures of UiPicture items are read from (NAME.png files).
  void set_pictures_dir(std::string dir);

  // Writes the back buffer of the last draw (before swapping) as an RGB PNG. The file appears
  // whole or not at all (written beside it, then renamed).
  bool screenshot(const std::string& path, std::string* error) const;

  const FontAtlas& font() const;
  const RenderStats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fd::render
