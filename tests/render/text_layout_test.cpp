// The UI text: mark-up parsing and the layout of glyphs in their box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "render/font_atlas.hpp"
#include "render/text_markup.hpp"

namespace fd::render {
namespace {

// One parse_markup case. `name` becomes the test's suffix, so it must be unique and free of
// spaces; an empty `runs` means no run at all.
struct RunCase {
  const char* name;
  const char* text;
  std::vector<std::pair<std::string, float>> runs;  // text and size
};

class MarkupTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(MarkupTest, SplitsIntoRunsOfOneSize) {
  const RunCase& c = GetParam();
  // The base is 20 px, so 20.0f in a case marks text that no valid size tag covers.
  const auto runs = parse_markup(c.text, 20.0f, false, glm::vec4(1.0f));
  std::vector<std::pair<std::string, float>> got;
  for (const auto& r : runs) got.emplace_back(r.text, r.px);
  // Only text and size are compared, and exactly: 12.5 has an exact float value, so no tolerance
  // is needed.
  EXPECT_EQ(got, c.runs);
}

// Nested shows that sizes stack: closing the 40 goes back to 10, and only the next close to the
// base 20. A tag that cannot be read stays in the text as part of a single run, while a stray
// close disappears.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupTest,
    ::testing::Values(
        RunCase{"Plain", "Hello", {{"Hello", 20.0f}}},
        RunCase{"SizedSpan", "Hello <size=30>World</size>", {{"Hello ", 20.0f}, {"World", 30.0f}}},
        RunCase{"BackToBaseAfterClose", "<size=50>Big</size> small", {{"Big", 50.0f}, {" small", 20.0f}}},
        RunCase{"Nested",
                "<size=10>a<size=40>b</size>c</size>d",
                {{"a", 10.0f}, {"b", 40.0f}, {"c", 10.0f}, {"d", 20.0f}}},
        RunCase{"UnclosedKeepsSize", "<size=30>x", {{"x", 30.0f}}},
        RunCase{"StrayCloseDropped", "</size>x", {{"x", 20.0f}}},
        RunCase{"MalformedSizeIsLiteral", "<size=big>x", {{"<size=big>x", 20.0f}}},
        RunCase{"NegativeSizeIsLiteral", "<size=-4>x", {{"<size=-4>x", 20.0f}}},
        RunCase{"UnknownTagIsLiteral", "<i>x</i>", {{"<i>x</i>", 20.0f}}},
        RunCase{"LoneAngleBrackets", "a < b > c", {{"a < b > c", 20.0f}}},
        RunCase{"UnterminatedTag", "a <size=3", {{"a <size=3", 20.0f}}},
        RunCase{"FractionalSize", "<size=12.5>x</size>", {{"x", 12.5f}}}, RunCase{"Empty", "", {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Four runs come out: B, R, s and n. The three closing tags between s and n must not leave empty
// runs behind.
TEST(Markup, BoldAndColourNestWithSize) {
  const auto runs =
      parse_markup("<b>B<color=#ff000080>R<size=9>s</size></color></b>n", 20.0f, false, glm::vec4(1.0f));
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_TRUE(runs[0].bold);
  EXPECT_EQ(runs[0].colour, glm::vec4(1.0f));
  EXPECT_TRUE(runs[1].bold);
  EXPECT_NEAR(runs[1].colour.r, 1.0f, 1e-6);
  EXPECT_NEAR(runs[1].colour.g, 0.0f, 1e-6);
  // The last two hex digits are alpha: 80 is 128, so about 0.502.
  EXPECT_NEAR(runs[1].colour.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(runs[2].px, 9.0f);
  // A size tag changes the size alone; the colour around it carries on inside.
  EXPECT_EQ(runs[2].colour, runs[1].colour);
  EXPECT_FALSE(runs[3].bold);
  EXPECT_EQ(runs[3].text, "n");
}

TEST(Markup, StripKeepsOnlyTheText) {
  EXPECT_EQ(strip_markup("Level <size=40>3</size> <b>done</b>"), "Level 3 done");
}

TEST(Markup, Utf8DecodingSurvivesBadBytes) {
  // The literal is in pieces because a hex escape takes in every hex digit after it: \xA9 followed
  // directly by an a would read as one escape.
  const std::string s =
      "\xC3\xA9"
      "a\xFF"
      "\xE2\x80";  // é, a, a stray byte, a cut-off sequence
  size_t i = 0;
  // The loop ends only if next_code_point moves i forward on each call, bad bytes included.
  std::vector<char32_t> cps;
  while (i < s.size()) cps.push_back(next_code_point(s, i));
  // C3 A9 decodes as 3 * 64 + 0x29 = 0xE9. The cut-off pair E2 80 gives one replacement character,
  // not one for each byte.
  EXPECT_EQ(cps, (std::vector<char32_t>{0xE9, 'a', 0xFFFD, 0xFFFD}));
}

// Loads the fonts once for the whole suite; the tests share that atlas.
class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Leaving atlas_ null is the signal for SetUp to skip each test; a failed load below ends the
    // same way.
    if (!std::filesystem::exists(kDefaultRegularFont)) return;
    atlas_ = new FontAtlas();
    std::string error;
    if (!atlas_->load(kDefaultRegularFont, kDefaultBoldFont, &error)) {
      delete atlas_;
      atlas_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete atlas_;
    atlas_ = nullptr;
  }
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies use atlas_ without a check.
    if (!atlas_) GTEST_SKIP() << "DejaVu font not installed";
  }

  static UiText text(const std::string& s, Rect box, HAlign align = HAlign::Left,
                     VAlign valign = VAlign::Top) {
    UiText t;
    t.text = s;
    t.box = box;
    t.font_px = 20.0f;
    t.align = align;
    t.valign = valign;
    return t;
  }
  // This and the three helpers below give the bounds of the drawn quads, not of the box. With no
  // quads they return the 1e9 or -1e9 they start from, so the text needs a visible glyph.
  static float min_x(const TextLayout& l) {
    float v = 1e9f;
    for (const auto& q : l.quads) v = std::min(v, q.x0);
    return v;
  }
  static float max_x(const TextLayout& l) {
    float v = -1e9f;
    for (const auto& q : l.quads) v = std::max(v, q.x1);
    return v;
  }
  static float min_y(const TextLayout& l) {
    float v = 1e9f;
    for (const auto& q : l.quads) v = std::min(v, q.y0);
    return v;
  }
  static float max_y(const TextLayout& l) {
    float v = -1e9f;
    for (const auto& q : l.quads) v = std::max(v, q.y1);
    return v;
  }

  static FontAtlas* atlas_;
};
FontAtlas* TextLayoutTest::atlas_ = nullptr;

TEST_F(TextLayoutTest, AtlasHoldsGlyphCoverage) {
  EXPECT_GT(atlas_->width(), 0);
  EXPECT_GT(atlas_->height(), 0);
  const auto& px = atlas_->pixels();
  // Counting strongly covered pixels catches an atlas that has a size but was left blank.
  EXPECT_GT(std::count_if(px.begin(), px.end(), [](auto v) { return v > 128; }), 10000);
}

TEST_F(TextLayoutTest, WrapsAtSpacesInsideTheBox) {
  const std::string s = "Mother Go to Brush Her Teeth and then walk to the kitchen";
  const auto one = atlas_->layout(text(s, {0, 0, 2000, 100}));
  EXPECT_EQ(one.lines, 1);
  // The box starts at x = 10, so the quads may reach 210, with a pixel of slack on either side,
  // while the layout's width is held to 200.
  const auto wrapped = atlas_->layout(text(s, {10, 0, 200, 100}));
  EXPECT_GT(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, 200.0f);
  EXPECT_LE(max_x(wrapped), 10.0f + 200.0f + 1.0f);
  EXPECT_GE(min_x(wrapped), 10.0f - 1.0f);
  // Every word is still there: same glyph count, since spaces have no quads.
  EXPECT_EQ(wrapped.quads.size(), one.quads.size());
  EXPECT_NEAR(wrapped.height, one.height * wrapped.lines, 0.5f);
}

TEST_F(TextLayoutTest, NoWrapKeepsOneLineAndNewlineAlwaysBreaks) {
  UiText t = text("a long line that would wrap", {0, 0, 50, 100});
  t.wrap = false;
  EXPECT_EQ(atlas_->layout(t).lines, 1);
  // Wrapping is still off here, so the four lines come from the newlines alone, the blank one
  // included.
  t.text = "one\ntwo\n\nfour";
  EXPECT_EQ(atlas_->layout(t).lines, 4);
}

TEST_F(TextLayoutTest, WordWiderThanTheBoxBreaksInsideIt) {
  UiText t = text("Supercalifragilisticexpialidocious", {0, 0, 60, 100});
  // With fitting on, the word could be shrunk instead of broken.
  t.fit = false;
  const auto l = atlas_->layout(t);
  EXPECT_GT(l.lines, 3);
  EXPECT_LE(max_x(l), 61.0f);
  // All 34 letters are drawn, and the breaks add no hyphen.
  EXPECT_EQ(l.quads.size(), 34u);
}

// Text that would spill out of its box is drawn smaller until it fits: the two-line
// instruction in the instruction box, a word wider than a button; text that fits keeps its
// size, and fitting can be turned off.
TEST_F(TextLayoutTest, TextShrinksToFitItsBox) {
  struct Case {
    const char* text;
    Rect box;
    bool fits_at_full_size;
  };
  const Case cases[] = {
      {"Now its time to Harry Change Dress from School Uniform", {0, 0, 500, 40}, false},
      {"Privacy Policy", {0, 0, 90, 40}, false},
      {"Play", {0, 0, 300, 60}, true},
  };
  for (const Case& c : cases) {
    UiText t = text(c.text, c.box);
    t.font_px = 28;
    const auto fitted = atlas_->layout(t);
    // The same text without fitting is the yardstick for what full size would have taken.
    t.fit = false;
    const auto full = atlas_->layout(t);
    EXPECT_LE(fitted.height, c.box.h + 0.5f) << c.text;
    EXPECT_LE(fitted.width, c.box.w + 0.5f) << c.text;
    if (c.fits_at_full_size) {
      EXPECT_EQ(fitted.quads.size(), full.quads.size()) << c.text;
      EXPECT_NEAR(fitted.height, full.height, 0.01f) << c.text;
    } else {
      // Full size can miss the box in three ways. A broken word may stay within the width, and
      // then only the extra line gives it away.
      EXPECT_TRUE(full.height > c.box.h + 0.5f || full.width > c.box.w + 0.5f || full.lines > fitted.lines)
          << c.text;
      // Height per line stands for the drawn size, whatever the number of lines.
      EXPECT_LT(fitted.height / fitted.lines, full.height / full.lines) << c.text << ": drawn smaller";
    }
  }
}

TEST_F(TextLayoutTest, HorizontalAlignment) {
  const Rect box{100, 0, 400, 50};
  const auto left = atlas_->layout(text("Play", box, HAlign::Left));
  const auto centre = atlas_->layout(text("Play", box, HAlign::Center));
  const auto right = atlas_->layout(text("Play", box, HAlign::Right));
  // The box spans 100 to 500, so its centre is 300. The 3 px allow for the blank margin a glyph
  // has beside its ink.
  EXPECT_NEAR(min_x(left), 100.0f, 3.0f);
  EXPECT_NEAR(max_x(right), 500.0f, 3.0f);
  EXPECT_NEAR((min_x(centre) + max_x(centre)) * 0.5f, 300.0f, 3.0f);
}

TEST_F(TextLayoutTest, VerticalCentreSitsInTheMiddleOfTheBox) {
  const auto l = atlas_->layout(text("Exit", {0, 100, 300, 200}, HAlign::Left, VAlign::Center));
  const float mid = (min_y(l) + max_y(l)) * 0.5f;
  // The box spans 100 to 300, so its middle is 200. The slack is wider here because the ink of a
  // word need not sit in the middle of its line.
  EXPECT_NEAR(mid, 200.0f, 6.0f);
  const auto bottom = atlas_->layout(text("Exit", {0, 100, 300, 200}, HAlign::Left, VAlign::Bottom));
  EXPECT_LE(max_y(bottom), 300.0f + 1.0f);
  // y grows downwards, so text at the bottom has the larger values.
  EXPECT_GT(min_y(bottom), mid);
}

TEST_F(TextLayoutTest, SizeMarkupAndScaleGrowTheText) {
  const auto plain = atlas_->measure("World", 20.0f, false, 0);
  const auto marked = atlas_->measure("<size=40>World</size>", 20.0f, false, 0);
  EXPECT_NEAR(marked.width, plain.width * 2.0f, plain.width * 0.1f);
  EXPECT_NEAR(marked.height, plain.height * 2.0f, plain.height * 0.1f);
  UiText t = text("World", {0, 0, 1000, 100});
  // 20 px at 1.5 should measure like 30 px; the box is wide enough that neither wrapping nor
  // fitting interferes.
  t.scale = 1.5f;
  EXPECT_NEAR(atlas_->layout(t).width, plain.width * 1.5f, plain.width * 0.1f);
  // A line holding a large span is as tall as that span.
  const auto mixed = atlas_->measure("Hello <size=40>World</size>", 20.0f, false, 0);
  EXPECT_NEAR(mixed.height, marked.height, 0.5f);
}

// Equal widths would mean that the regular face was used for both.
TEST_F(TextLayoutTest, BoldIsWider) {
  EXPECT_GT(atlas_->measure("Level Complete", 24.0f, true, 0).width,
            atlas_->measure("Level Complete", 24.0f, false, 0).width);
}

TEST_F(TextLayoutTest, UnknownCharactersFallBackAndEmptyTextIsEmpty) {
  const auto accented = atlas_->measure("\xC3\xA9", 20.0f, false, 0);         // é is baked
  const auto unknown = atlas_->measure("\xF0\x9F\x98\x80", 20.0f, false, 0);  // an emoji is not
  const auto question = atlas_->measure("?", 20.0f, false, 0);
  EXPECT_EQ(accented.quads.size(), 1u);
  EXPECT_EQ(unknown.quads.size(), 1u);
  // The emoji's four bytes are one code point, drawn as one glyph as wide as the question mark.
  EXPECT_NEAR(unknown.width, question.width, 0.01f);
  const auto empty = atlas_->measure("", 20.0f, false, 0);
  EXPECT_TRUE(empty.quads.empty());
  EXPECT_EQ(empty.width, 0.0f);
}

// A plain TEST, outside the fixture, so it runs even where the font is not installed.
TEST(FontAtlasLoad, MissingFontFailsWithItsPath) {
  FontAtlas atlas;
  std::string error;
  EXPECT_FALSE(atlas.load("/nonexistent/font.ttf", "/nonexistent/bold.ttf", &error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_FALSE(atlas.loaded());
  UiText t;
  t.text = "x";
  // Layout on an atlas that failed to load must give an empty result, not crash.
  EXPECT_TRUE(atlas.layout(t).quads.empty());
}

}  // namespace
}  // namespace fd::render
