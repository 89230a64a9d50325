#pragma once
// The UI font: DejaVu Sans regular and bold baked into one 8-bit coverage atlas at a few pixel
// sizes, and the text layout (mark-up, word wrap, alignment) that turns a UiText into quads.
// CPU only: the renderer uploads pixels() as a texture.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/draw_list.hpp"

namespace fd::render {

struct GlyphQuad {
  float x0, y0, x1, y1;  // window pixels, y down
  float u0, v0, u1, v1;
  glm::vec4 colour;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float width = 0.0f;   // widest line
  float height = 0.0f;  // all lines
  int lines = 0;
};

inline constexpr const char* kDefaultRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontAtlas {
 public:
  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Loads both fonts and bakes the atlas. A missing bold font falls back to the regular one;
  // a missing regular font fails with the reason in `error`.
  bool load(const std::string& regular_path, const std::string& bold_path, std::string* error);
  bool loaded() const;

  int width() const;
  int height() const;
  const std::vector<std::uint8_t>& pixels() const;

  // Lays out the text in its box (mark-up, wrap, alignment), in window pixels; with `fit`
  // set, at a smaller size when it would not fit the box.
  TextLayout layout(const UiText& text) const;
  // Width and height of the text laid out with its top-left at the origin; wrap_width <= 0
  // breaks only at '\n'.
  TextLayout measure(std::string_view text, float font_px, bool bold, float wrap_width) const;

 private:
  TextLayout layout_at(const UiText& text, float scale, bool* broke_word) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fd::render
