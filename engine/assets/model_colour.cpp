/*
 * Draws a part's triangles flat, looking from +Z, into a small grid with a depth test, then finds
 * which colour covers the most cells. Each covered cell votes for a coarse sRGB bucket, but the
 * answer is the mean of the winning bucket's unrounded linear colours. Only vertex colours count;
 * textures are not sampled.
 */
#include "engine/assets/model_colour.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace fd::assets {
namespace {

constexpr int kCells = 48;  // the front view's grid, a side

std::uint32_t bucket(glm::vec3 linear) {
  // In sRGB steps, so that dark shades are told apart as the eye tells them.
  const glm::vec3 seen = linear_to_srgb(linear);
  // Five bits a channel. Linear 0.01 and 0.02 become about 0.100 and 0.152 in sRGB, so steps 3 and
  // 4; unconverted, both would be step 0. The min keeps 1.0, which gives 32, within its five bits.
  auto step = [](float v) { return static_cast<std::uint32_t>(std::min(31.0f, std::floor(v * 32.0f))); };
  return (step(seen.r) << 10) | (step(seen.g) << 5) | step(seen.b);
}

}  // namespace

std::optional<glm::vec3> front_colour(const MeshPart& part, float y_min, float y_max) {
  const std::size_t n = part.positions.size();
  if (part.colours.size() != n || n == 0 || !(y_max > y_min)) return std::nullopt;
  float x_min = std::numeric_limits<float>::max(), x_max = -x_min;
  for (const glm::vec3& p : part.positions) {
    x_min = std::min(x_min, p.x);
    x_max = std::max(x_max, p.x);
  }
  if (!(x_max > x_min)) x_max = x_min + 1e-3f;
  const float cw = (x_max - x_min) / kCells, ch = (y_max - y_min) / kCells;
  // The nearest surface's depth and colour at each cell's centre.
  std::vector<float> depth(kCells * kCells, -std::numeric_limits<float>::max());
  // A negative red marks a cell no triangle covered; drawn colours are clamped to 0..1, so they
  // can't be mistaken for it.
  std::vector<glm::vec3> colour(kCells * kCells, glm::vec3(-1.0f));
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    const std::uint32_t ia = part.indices[i], ib = part.indices[i + 1], ic = part.indices[i + 2];
    if (ia >= n || ib >= n || ic >= n) continue;
    const glm::vec3 a = part.positions[ia], b = part.positions[ib], c = part.positions[ic];
    // Twice the signed area. Dividing by it below makes the weights positive inside the triangle
    // for either winding, so back faces are drawn too and depth decides.
    const float area2 = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::abs(area2) < 1e-12f) continue;  // edge-on from the front
    const glm::vec3 col = glm::clamp(
        (glm::vec3(part.colours[ia]) + glm::vec3(part.colours[ib]) + glm::vec3(part.colours[ic])) / 3.0f,
        0.0f, 1.0f);
    // Cell centres lie at half steps, hence the 0.5. A triangle from 2.2 to 4.9 cells tries
    // columns 1 to 5, and the weight test drops the excess. One wholly outside the height band
    // gets an empty row range.
    const int x0 = std::max(0, static_cast<int>(std::floor((std::min({a.x, b.x, c.x}) - x_min) / cw - 0.5f)));
    const int x1 =
        std::min(kCells - 1, static_cast<int>(std::ceil((std::max({a.x, b.x, c.x}) - x_min) / cw - 0.5f)));
    const int y0 = std::max(0, static_cast<int>(std::floor((std::min({a.y, b.y, c.y}) - y_min) / ch - 0.5f)));
    const int y1 =
        std::min(kCells - 1, static_cast<int>(std::ceil((std::max({a.y, b.y, c.y}) - y_min) / ch - 0.5f)));
    for (int gy = y0; gy <= y1; ++gy) {
      for (int gx = x0; gx <= x1; ++gx) {
        const float px = x_min + (gx + 0.5f) * cw, py = y_min + (gy + 0.5f) * ch;
        const float wa = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area2;
        const float wb = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area2;
        const float wc = 1.0f - wa - wb;
        if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
        const float z = wa * a.z + wb * b.z + wc * c.z;
        const std::size_t k = static_cast<std::size_t>(gy * kCells + gx);
        // The viewer is at +Z, so larger z is nearer; at equal depth the earlier triangle stays.
        if (z > depth[k]) {
          depth[k] = z;
          colour[k] = col;
        }
      }
    }
  }
  struct Share {
    int cells = 0;
    glm::vec3 sum{0.0f};
  };
  std::map<std::uint32_t, Share> shares;
  for (const glm::vec3& col : colour) {
    if (col.r < 0.0f) continue;
    Share& s = shares[bucket(col)];
    ++s.cells;
    s.sum += col;
  }
  const Share* best = nullptr;
  // On a tie the lowest key wins, as the map is ordered and the comparison strict.
  for (const auto& [key, s] : shares)
    if (!best || s.cells > best->cells) best = &s;
  if (!best) return std::nullopt;
  return best->sum / static_cast<float>(best->cells);
}

glm::vec3 linear_to_srgb(glm::vec3 linear) {
  auto one = [](float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  };
  return {one(linear.r), one(linear.g), one(linear.b)};
}

}  // namespace fd::assets
