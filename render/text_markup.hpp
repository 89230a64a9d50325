#pragma once
// The rich-text mark-up of UI strings, split into runs of one style:
//   <size=N>...</size>            font size N (same units as the base size)
//   <b>...</b>                    bold
//   <color=#rrggbb[aa]>...</color>  colour
// Tags nest. A tag that is not one of these, or is malformed, is kept as literal text, and a
// closing tag without its opening one is dropped, so a typo in a string shows instead of
// swallowing the rest of it.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fd::render {

struct TextRun {
  std::string text;  // UTF-8
  float px = 0.0f;
  bool bold = false;
  glm::vec4 colour{1.0f};
};

std::vector<TextRun> parse_markup(std::string_view text, float base_px, bool bold, const glm::vec4& colour);

// The string with every recognised tag removed.
std::string strip_markup(std::string_view text);

// Decodes one UTF-8 code point at `i` and advances `i`; malformed bytes read as U+FFFD.
char32_t next_code_point(std::string_view s, size_t& i);

}  // namespace fd::render
