/*
 * Splits marked-up text into runs of one style and, separately, decodes UTF-8 one code point at a
 * time. parse_markup keeps a stack of styles whose top applies to the text being collected; a
 * recognised tag first flushes that text into a run, then pushes or pops a style. strip_markup
 * joins the runs of the same parser, so both agree on what counts as a tag.
 */
#include "render/text_markup.hpp"

#include "engine/core/number_text.hpp"

#include <charconv>
#include <optional>
#include <string>

namespace fd::render {
namespace {

enum class TagKind { Size, Bold, Colour };

struct Style {
  float px;
  bool bold;
  glm::vec4 colour;
  TagKind opened_by;
};

std::optional<glm::vec4> parse_hex_colour(std::string_view v) {
  if (v.empty() || v[0] != '#') return std::nullopt;
  v.remove_prefix(1);
  if (v.size() != 6 && v.size() != 8) return std::nullopt;
  // Alpha stays 1 when only six digits are given: #ff8000 becomes 1, 0.502, 0, 1.
  glm::vec4 c{1.0f};
  for (size_t k = 0; k * 2 < v.size(); ++k) {
    unsigned value = 0;
    auto [p, ec] = std::from_chars(v.data() + k * 2, v.data() + k * 2 + 2, value, 16);
    // from_chars stops at the first character that is not a hex digit, so "1g" succeeds with one
    // digit read; the end pointer check rejects it.
    if (ec != std::errc() || p != v.data() + k * 2 + 2) return std::nullopt;
    c[static_cast<int>(k)] = static_cast<float>(value) / 255.0f;
  }
  return c;
}

std::optional<float> parse_size(std::string_view v) {
  float value = 0.0f;
  if (!parse_decimal(v, value)) return std::nullopt;
  if (!(value > 0.0f) || value > 1000.0f) return std::nullopt;
  return value;
}

}  // namespace

// `i` must be less than s.size(), as the first byte is read unchecked. Every path advances `i`, so
// a caller's loop ends.
char32_t next_code_point(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + extra >= s.size()) {  // cut short at the end of the string
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    // The offending byte is not consumed; the next call reads it as a possible start.
    if ((b & 0xC0) != 0x80) {
      i += k;
      return 0xFFFD;
    }
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

std::vector<TextRun> parse_markup(std::string_view text, float base_px, bool bold, const glm::vec4& colour) {
  std::vector<TextRun> runs;
  std::vector<Style> stack{{base_px, bold, colour, TagKind::Size}};
  std::string pending;

  auto flush = [&] {
    if (pending.empty()) return;
    const Style& s = stack.back();
    // Equal neighbours are merged, so "a<b></b>c" gives the single run "ac".
    if (!runs.empty() && runs.back().px == s.px && runs.back().bold == s.bold &&
        runs.back().colour == s.colour) {
      runs.back().text += pending;
    } else {
      runs.push_back({pending, s.px, s.bold, s.colour});
    }
    pending.clear();
  };
  // Pops back to the innermost style opened by `kind`; false when there is none open.
  auto close = [&](TagKind kind) {
    // Stopping above index 0 keeps the base style on the stack. Styles opened inside the closed
    // one go with it: in "<b><size=20>x</b>y" the y is back at the base size.
    for (size_t k = stack.size(); k-- > 1;) {
      if (stack[k].opened_by == kind) {
        stack.resize(k);
        return true;
      }
    }
    return false;
  };

  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      pending += text[i++];
      continue;
    }
    const size_t end = text.find('>', i);
    if (end == std::string_view::npos) {
      pending += text.substr(i);
      break;
    }
    const std::string_view tag = text.substr(i + 1, end - i - 1);
    Style next = stack.back();
    bool handled = true;
    bool opens = true;
    if (tag.starts_with("size=")) {
      auto v = parse_size(tag.substr(5));
      if (v) {
        next.px = *v;
        next.opened_by = TagKind::Size;
      } else {
        handled = false;
      }
    } else if (tag == "b") {
      next.bold = true;
      next.opened_by = TagKind::Bold;
    } else if (tag.starts_with("color=")) {
      auto c = parse_hex_colour(tag.substr(6));
      if (c) {
        next.colour = *c;
        next.opened_by = TagKind::Colour;
      } else {
        handled = false;
      }
    } else if (tag == "/size" || tag == "/b" || tag == "/color") {
      opens = false;
    } else {
      handled = false;
    }
    if (!handled) {
      // Only the '<' is taken as text, so in "<<b>" the real tag after it is still found.
      pending += '<';
      ++i;
      continue;
    }
    flush();
    if (opens) {
      stack.push_back(next);
    } else {
      close(tag == "/size" ? TagKind::Size : tag == "/b" ? TagKind::Bold : TagKind::Colour);
    }
    i = end + 1;
  }
  flush();
  return runs;
}

std::string strip_markup(std::string_view text) {
  std::string out;
  for (const TextRun& r : parse_markup(text, 1.0f, false, glm::vec4{1.0f})) out += r.text;
  return out;
}

}  // namespace fd::render
