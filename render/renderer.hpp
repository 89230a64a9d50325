#pragma once
// Draws a DrawList with OpenGL: the world lit in linear light by one sun with a filtered shadow
// map, an ambient term and at night the nearest lamps, under a sky gradient and distance fog,
// its edges smoothed, then the UI on top; the picture is written in sRGB. Uses only what
// OpenGL ES 3.0 also has. Needs the window's GL context current for every call.
#include <glm/glm.hpp>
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
  int skinned_characters = 0;  // people drawn in the view as skinned models
  int skinned_clips = 0;       // different clips among them
  int skinned_props = 0;       // props drawn in the view (their models are drawn the same way)
  // Since the renderer started: the versions of skinned models made (each the first time a
  // frame wants it, at the detail it is seen at), and the time that took.
  int versions_made = 0;
  double versions_ms = 0.0;
};

// Anti-aliasing: the world is drawn into a picture of its own and its edges are smoothed on
// the way to the screen, and shadow edges are filtered twice as wide. That costs next to
// nothing on a GPU and a third of the frame on a software rasteriser, so it is on unless the
// GL renderer is a software one; `setting` (the environment's FAMILYDAY_SMOOTH) "on" or
// "off" decides instead.
bool smoothing_wanted(const char* gl_renderer, const char* setting);

// The sun's view of the shadow map's square, `extent` metres each side of `centre`, for light
// travelling along `travel`, on a map of map_size texels a side. The view turns with the sun
// only, never with the camera, and the square's centre is snapped to whole texels in it: as
// the camera moves the map slides by whole texels, so shadow edges stay still, not crawling.
glm::mat4 sun_view_proj(const glm::vec3& centre, const glm::vec3& travel, float extent, int map_size);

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

  // Whether the world's edges are smoothed (see smoothing_wanted).
  bool smoothing() const;

  const FontAtlas& font() const;
  const RenderStats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fd::render
