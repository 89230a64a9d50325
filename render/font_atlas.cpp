/*
 * Bakes a regular and a bold face at three sizes into one single-channel atlas, and turns
 * marked-up text into textured quads over it. load has to succeed first: until then layout gives
 * an empty result. Each layout flattens the markup into styled characters, breaks them into lines,
 * then places glyphs, and layout repeats that at smaller scales when the text overflows its box.
 * Measuring takes the same path, so measured and drawn text agree.
 */
#include "render/font_atlas.hpp"

// The stb_truetype implementation lives in the system's libstb; only the declarations here.
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "render/text_markup.hpp"

namespace fd::render {
namespace {

// Baked pixel sizes; a request uses the smallest one at least 0.9 times its size, else the largest.
constexpr std::array<float, 3> kBakedSizes{18.0f, 36.0f, 72.0f};
constexpr int kAtlasWidth = 2048;
// Has to be among the baked code points: glyph_index looks it up with at(), which throws if it is
// absent.
constexpr char32_t kFallback = '?';

// The order matters: a code point's position here is its glyph index in each packed array. The gap
// from 127 to 159 holds control codes, which have no glyphs.
std::vector<char32_t> baked_code_points() {
  std::vector<char32_t> cps;
  for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (char32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191,
                     0x2192, 0x2193, 0x2713, 0x2715}) {
    cps.push_back(c);
  }
  return cps;
}

// An empty file counts as a failure, just like one that can't be opened.
bool read_file(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !out.empty();
}

// One laid-out character before it is placed.
struct Char {
  char32_t cp;
  float px;
  int face;  // 0 regular, 1 bold
  glm::vec4 colour;
  float advance;  // including kerning with the previous character of the same line
};

}  // namespace

struct FontAtlas::Impl {
  struct Face {
    // Has to stay alive and unmoved while info is in use, since stb_truetype keeps a pointer into
    // these bytes rather than a copy.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float ascent = 0, descent = 0, line_gap = 0;  // font units
    // packed[size index][glyph index]
    std::array<std::vector<stbtt_packedchar>, kBakedSizes.size()> packed;
  };
  std::array<Face, 2> faces;
  // Set when the bold font can't be loaded. Bold text then uses face 0, and faces[1] is neither
  // baked nor read.
  bool bold_is_regular = false;
  std::vector<char32_t> code_points;
  std::unordered_map<char32_t, int> index_of;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
  bool ok = false;

  int glyph_index(char32_t cp) const {
    auto it = index_of.find(cp);
    if (it != index_of.end()) return it->second;
    return index_of.at(kFallback);
  }
  // Slight enlarging is accepted before moving to the next size: 39 px needs 35.1 and takes 36,
  // while 41 px needs 36.9 and takes 72, scaled down. At 100 px nothing qualifies, so 72 is scaled
  // up.
  static size_t size_index(float px) {
    for (size_t k = 0; k < kBakedSizes.size(); ++k) {
      if (kBakedSizes[k] >= px * 0.9f) return k;
    }
    return kBakedSizes.size() - 1;
  }
  const Face& face(int f) const { return faces[bold_is_regular ? 0 : f]; }
  float scale(int f, float px) const { return stbtt_ScaleForPixelHeight(&face(f).info, px); }
  // The baked advance belongs to the baked size and is scaled to the one asked for: at 24 px the
  // 36 px glyphs are used, so an advance of 18 becomes 12.
  float advance(int f, float px, char32_t cp) const {
    const size_t s = size_index(px);
    return face(f).packed[s][glyph_index(cp)].xadvance * (px / kBakedSizes[s]);
  }
  float kern(int f, float px, char32_t a, char32_t b) const {
    return stbtt_GetCodepointKernAdvance(&face(f).info, static_cast<int>(a), static_cast<int>(b)) *
           scale(f, px);
  }
  float ascent(int f, float px) const { return face(f).ascent * scale(f, px); }
  // stb_truetype gives the descent as a negative number, so subtracting it adds: 1500, -500 and a
  // gap of 100 make 2100 font units.
  float line_height(int f, float px) const {
    const Face& fc = face(f);
    return (fc.ascent - fc.descent + fc.line_gap) * scale(f, px);
  }

  // Tries to pack all faces and sizes into an atlas of this height; false means something didn't
  // fit. The pixels and glyph records are rebuilt on each call, so a failed try leaves nothing
  // behind for the next one.
  bool bake(int height_px) {
    pixels.assign(static_cast<size_t>(kAtlasWidth) * height_px, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels.data(), kAtlasWidth, height_px, 0, 1, nullptr)) return false;
    std::vector<int> cps(code_points.begin(), code_points.end());
    bool all = true;
    const int face_count = bold_is_regular ? 1 : 2;
    for (int f = 0; f < face_count && all; ++f) {
      for (size_t s = 0; s < kBakedSizes.size() && all; ++s) {
        faces[f].packed[s].assign(cps.size(), stbtt_packedchar{});
        // Small glyphs are rendered at twice the horizontal resolution, which keeps them smoother
        // at fractional positions at the cost of atlas width.
        stbtt_PackSetOversampling(&pc, kBakedSizes[s] < 30.0f ? 2 : 1, 1);
        stbtt_pack_range range{};
        range.font_size = kBakedSizes[s];
        range.array_of_unicode_codepoints = cps.data();
        range.num_chars = static_cast<int>(cps.size());
        // stb_truetype writes one record per code point through this pointer, so the array must
        // already have its full size.
        range.chardata_for_range = faces[f].packed[s].data();
        all = stbtt_PackFontRanges(&pc, faces[f].data.data(), 0, &range, 1) != 0;
      }
    }
    stbtt_PackEnd(&pc);
    return all;
  }
};

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

// Only the regular font is required. ok is cleared first and set last, so after a failed load the
// atlas lays out nothing.
bool FontAtlas::load(const std::string& regular_path, const std::string& bold_path, std::string* error) {
  Impl& m = *impl_;
  m.ok = false;
  auto init_face = [&](Impl::Face& face, const std::string& path) {
    if (!read_file(path, face.data)) return false;
    const int offset = stbtt_GetFontOffsetForIndex(face.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face.info, face.data.data(), offset)) return false;
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&face.info, &a, &d, &g);
    face.ascent = static_cast<float>(a);
    face.descent = static_cast<float>(d);
    face.line_gap = static_cast<float>(g);
    return true;
  };
  if (!init_face(m.faces[0], regular_path)) {
    if (error) *error = "cannot read font " + regular_path;
    return false;
  }
  m.bold_is_regular = !init_face(m.faces[1], bold_path);

  m.code_points = baked_code_points();
  m.index_of.clear();
  for (size_t k = 0; k < m.code_points.size(); ++k) m.index_of[m.code_points[k]] = static_cast<int>(k);

  bool baked = false;
  // The smallest height that holds everything wins. At one byte per pixel, 2048 x 1024 takes 2 MB
  // and 2048 x 4096 takes 8 MB.
  for (int h : {1024, 2048, 4096}) {
    if (m.bake(h)) {
      m.width = kAtlasWidth;
      m.height = h;
      baked = true;
      break;
    }
  }
  if (!baked) {
    if (error) *error = "font atlas does not fit";
    return false;
  }
  m.ok = true;
  return true;
}

bool FontAtlas::loaded() const { return impl_->ok; }
int FontAtlas::width() const { return impl_->width; }
int FontAtlas::height() const { return impl_->height; }
const std::vector<std::uint8_t>& FontAtlas::pixels() const { return impl_->pixels; }

// The box height of 0 makes layout return after its first pass, so the text is measured at its
// full size and never shrunk to fit. A wrap_width of 0 or less measures without wrapping.
TextLayout FontAtlas::measure(std::string_view text, float font_px, bool bold, float wrap_width) const {
  UiText t;
  t.text = std::string(text);
  t.font_px = font_px;
  t.bold = bold;
  t.wrap = wrap_width > 0.0f;
  t.box = Rect{0, 0, std::max(wrap_width, 0.0f), 0};
  t.align = HAlign::Left;
  t.valign = VAlign::Top;
  return layout(t);
}

TextLayout FontAtlas::layout(const UiText& text) const {
  const float scale = text.scale > 0.0f ? text.scale : 1.0f;
  bool broke_word = false;
  TextLayout out = layout_at(text, scale, &broke_word);
  if (!text.fit || text.box.w <= 0.0f || text.box.h <= 0.0f) return out;
  // Too big for its box (a long instruction on a small screen): a little smaller each try.
  for (float k = 0.92f; k > 0.39f; k -= 0.06f) {
    const bool fits = !broke_word && out.width <= text.box.w + 0.5f && out.height <= text.box.h + 0.5f;
    if (fits) break;
    out = layout_at(text, scale * k, &broke_word);
  }
  return out;
}

// One full pass at a fixed scale. broke_word reports that a word had to be split, which layout
// treats as not fitting even when the size is right.
TextLayout FontAtlas::layout_at(const UiText& text, float scale, bool* broke_word) const {
  TextLayout out;
  const Impl& m = *impl_;
  if (broke_word) *broke_word = false;
  if (!m.ok) return out;

  // Flatten the runs into characters with their style.
  std::vector<Char> chars;
  for (const TextRun& run : parse_markup(text.text, text.font_px, text.bold, text.colour)) {
    const float px = std::max(run.px * scale, 1.0f);
    const int face = run.bold ? 1 : 0;
    // No increment here: next_code_point moves i past the bytes it reads.
    for (size_t i = 0; i < run.text.size();) {
      char32_t cp = next_code_point(run.text, i);
      // Dropped so that "\r\n" breaks the line once and draws no fallback glyph.
      if (cp == '\r') continue;
      if (cp == '\t') cp = ' ';
      chars.push_back({cp, px, face, run.colour, 0.0f});
    }
  }

  // Break into lines: [begin, end) ranges of `chars`, with trailing spaces left out of `end`.
  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  const bool wrap = text.wrap && text.box.w > 0.0f;
  size_t line_begin = 0;
  float width = 0.0f;
  size_t last_space = SIZE_MAX;  // index of the last space on the current line
  // The width is summed again up to the trimmed end, because the running width includes trailing
  // spaces, which would push centred and right-aligned lines off.
  auto finish_line = [&](size_t end) {
    size_t e = end;
    while (e > line_begin && chars[e - 1].cp == ' ') --e;
    float w = 0.0f;
    for (size_t k = line_begin; k < e; ++k) w += chars[k].advance;
    lines.push_back({line_begin, e, w});
  };
  for (size_t k = 0; k < chars.size(); ++k) {
    Char& c = chars[k];
    // The break character belongs to no line, so "a\n\nb" gives three lines, the middle one empty.
    if (c.cp == '\n') {
      finish_line(k);
      line_begin = k + 1;
      width = 0.0f;
      last_space = SIZE_MAX;
      continue;
    }
    c.advance = m.advance(c.face, c.px, c.cp);
    // Kerning is defined within one font at one size, so a change of style starts without it.
    if (k > line_begin && chars[k - 1].face == c.face && chars[k - 1].px == c.px) {
      c.advance += m.kern(c.face, c.px, chars[k - 1].cp, c.cp);
    }
    // A space never causes a wrap: it may hang over the edge, where finish_line trims it.
    if (wrap && c.cp != ' ' && k > line_begin && width + c.advance > text.box.w + 0.01f) {
      // With advances of 10 and a box of 45, "aa bb" overflows at the second b. The line ends
      // before the space with width 20, and the next begins at the first b.
      if (last_space != SIZE_MAX && last_space > line_begin) {
        finish_line(last_space);
        line_begin = last_space + 1;
      } else {
        finish_line(k);  // one word wider than the box: break inside it
        line_begin = k;
        if (broke_word) *broke_word = true;
      }
      // The first character of a line carries no kerning with the line before.
      width = 0.0f;
      // Characters after the break have already been passed, so their advances start the new
      // line's width; the current one is added below.
      for (size_t j = line_begin; j < k; ++j) width += chars[j].advance;
      if (line_begin == k) c.advance = m.advance(c.face, c.px, c.cp);
      last_space = SIZE_MAX;
      for (size_t j = line_begin; j < k; ++j)
        if (chars[j].cp == ' ') last_space = j;
    }
    if (c.cp == ' ') last_space = k;
    width += c.advance;
  }
  // Runs for empty text too, which therefore has one line of the base height.
  finish_line(chars.size());

  // Vertical metrics per line: the tallest character sets the line's ascent and height; an
  // empty line takes the base size.
  const float base_px = std::max(text.font_px * scale, 1.0f);
  const int base_face = text.bold ? 1 : 0;
  std::vector<float> ascents, heights;
  float total = 0.0f;
  for (const Line& l : lines) {
    float a = 0.0f, h = 0.0f;
    for (size_t k = l.begin; k < l.end; ++k) {
      a = std::max(a, m.ascent(chars[k].face, chars[k].px));
      h = std::max(h, m.line_height(chars[k].face, chars[k].px));
    }
    // Without this a blank line would take no room and the lines around it would close up.
    if (h == 0.0f) {
      a = m.ascent(base_face, base_px);
      h = m.line_height(base_face, base_px);
    }
    ascents.push_back(a);
    heights.push_back(h);
    total += h;
    out.width = std::max(out.width, l.width);
  }
  out.height = total;
  out.lines = static_cast<int>(lines.size());

  float y = text.box.y;
  // Text taller than its box gets a negative offset and spills over equally above and below.
  if (text.valign == VAlign::Center) y += (text.box.h - total) * 0.5f;
  if (text.valign == VAlign::Bottom) y += text.box.h - total;

  const float iw = 1.0f / m.width, ih = 1.0f / m.height;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float x = text.box.x;
    if (text.align == HAlign::Center) x += (text.box.w - l.width) * 0.5f;
    if (text.align == HAlign::Right) x += text.box.w - l.width;
    // Lines start on whole pixels, and so do the baselines, to keep glyphs sharp. y itself stays
    // unrounded, so rounding errors don't add up from line to line.
    x = std::round(x);
    const float baseline = std::round(y + ascents[li]);
    for (size_t k = l.begin; k < l.end; ++k) {
      const Char& c = chars[k];
      // The stored advance includes kerning, so taking off the plain advance leaves just that.
      // With 9 stored and 10 plain, x moves back 1 before the glyph and forward 10 after it.
      if (k > l.begin) x += c.advance - m.advance(c.face, c.px, c.cp);  // kerning part
      const size_t s = Impl::size_index(c.px);
      const stbtt_packedchar& g = m.face(c.face).packed[s][m.glyph_index(c.cp)];
      const float f = c.px / kBakedSizes[s];
      // Glyphs without pixels give no quad but still move x.
      if (c.cp != ' ' && g.x1 > g.x0) {
        out.quads.push_back({x + g.xoff * f, baseline + g.yoff * f, x + g.xoff2 * f, baseline + g.yoff2 * f,
                             g.x0 * iw, g.y0 * ih, g.x1 * iw, g.y1 * ih, c.colour});
      }
      x += g.xadvance * f;
    }
    y += heights[li];
  }
  return out;
}

}  // namespace fd::render
