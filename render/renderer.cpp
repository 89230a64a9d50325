#include "render/renderer.hpp"

#include "render/gl.hpp"
// The stb_image_write implementation lives in the system's libstb; only the declarations here.
#include <stb/stb_image_write.h>
// Likewise stb_image, for the game's own pictures.
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <span>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/model.hpp"
#include "render/mesh_lod.hpp"
#include "render/occlusion.hpp"
#include "render/primitive_mesh.hpp"
#include "render/shader_compat.hpp"

namespace fd::render {
namespace {

// GLSL 3.30 on the desktop; a browser build would put "#version 300 es" and precisions here.
#ifdef __EMSCRIPTEN__
constexpr const char* kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
#else
constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

// The world's vertices, already in world space (see Renderer::Impl::append): shared by the
// shadow and the lit pass.
constexpr const char* kWorldAttribs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in float a_lit;  // 1 lit, 0 flat colour
layout(location = 3) in vec4 a_colour;
)";

// Colours are given in sRGB (vertex colours, textures); light adds up in linear values and the
// result goes back to sRGB for the screen (gamma 2.2, close to the sRGB curve).
constexpr const char* kColourSpace = R"(
vec3 to_linear(vec3 c) { return c * c; }
vec3 to_screen(vec3 c) { return sqrt(c); }
)";

constexpr const char* kShadowVs = R"(
uniform mat4 u_light_vp;
uniform float u_cut;  // nothing higher than this is drawn (the camera's cut-away)
void main() {
  gl_ClipDistance[0] = u_cut - a_position.y;
  gl_Position = u_light_vp * vec4(a_position, 1.0);
}
)";

// Skinned models: the vertices in the bind pose, four joints and weights each; the frame's
// skin matrices in a float texture, one row a character (four texels a matrix), the row
// given per instance.
constexpr const char* kSkinAttribs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_joints;
layout(location = 4) in vec4 a_weights;
layout(location = 5) in vec2 a_uv;
layout(location = 6) in float a_row;
uniform highp sampler2D u_bones;
mat4 bone(int j) {
  ivec2 at = ivec2(j * 4, int(a_row));
  return mat4(texelFetch(u_bones, at, 0), texelFetch(u_bones, at + ivec2(1, 0), 0),
              texelFetch(u_bones, at + ivec2(2, 0), 0), texelFetch(u_bones, at + ivec2(3, 0), 0));
}
mat4 skin() {
  mat4 k = bone(int(a_joints.x)) * a_weights.x;
  if (a_weights.y > 0.0) k += bone(int(a_joints.y)) * a_weights.y;
  if (a_weights.z > 0.0) k += bone(int(a_joints.z)) * a_weights.z;
  if (a_weights.w > 0.0) k += bone(int(a_joints.w)) * a_weights.w;
  return k;
}
)";

constexpr const char* kSkinShadowVs = R"(
uniform mat4 u_light_vp;
uniform float u_cut;
void main() {
  vec4 world = skin() * vec4(a_position, 1.0);
  gl_ClipDistance[0] = u_cut - world.y;
  gl_Position = u_light_vp * world;
}
)";

constexpr const char* kSkinLitVs = R"(
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
uniform float u_cut;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_light;
out vec4 v_colour;
out float v_lit;
out vec2 v_uv;
void main() {
  mat4 k = skin();
  vec4 world = k * vec4(a_position, 1.0);
  v_normal = mat3(k) * a_normal;
  v_world = world.xyz;
  v_light = u_light_vp * world;
  v_colour = vec4(to_linear(a_colour.rgb), a_colour.a);
  v_lit = 1.0;
  v_uv = a_uv;
  gl_ClipDistance[0] = u_cut - world.y;
  gl_Position = u_view_proj * world;
}
)";

constexpr const char* kShadowFs = R"(
out vec4 o_colour;
void main() { o_colour = vec4(1.0); }
)";

constexpr const char* kLitVs = R"(
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
uniform float u_cut;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_light;
out vec4 v_colour;
out float v_lit;
void main() {
  vec4 world = vec4(a_position, 1.0);
  v_normal = a_normal;
  v_world = a_position;
  v_light = u_light_vp * world;
  v_colour = vec4(to_linear(a_colour.rgb), a_colour.a);
  v_lit = a_lit;
  gl_ClipDistance[0] = u_cut - a_position.y;
  gl_Position = u_view_proj * world;
}
)";

constexpr const char* kLitFs = R"(
uniform vec3 u_sun_dir;   // towards the sun
uniform vec3 u_sun_colour;
uniform vec3 u_ambient;
uniform vec3 u_fog_colour;  // linear
uniform vec3 u_camera;
uniform float u_fog_far;
uniform sampler2DShadow u_shadow;
uniform vec2 u_shadow_texel;  // one texel of the shadow map, in its coordinates
uniform int u_lamp_count;
uniform vec4 u_lamp_at[MAX_LAMPS];  // position, range
uniform vec3 u_lamp_colour[MAX_LAMPS];
in vec3 v_normal;
in vec3 v_world;
in vec4 v_light;
in vec4 v_colour;
in float v_lit;
uniform float u_cap;  // 1 while drawing the insides the cut-away plane opens: a flat section
out vec4 o_colour;
#ifdef SKINNED
uniform sampler2D u_base;
uniform float u_textured;
in vec2 v_uv;
#endif

float sun_visibility(float ndl) {
  vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = max(0.0025 * (1.0 - ndl), 0.0007);
  float z = p.z - bias;
  // Each lookup compares 2x2 texels with linear filtering. Where a GPU draws, two of them a
  // texel and a half apart on a diagonal make an edge about three texels wide, soft and without
  // steps. A software rasteriser runs every lookup for every pixel (the second costs a tenth
  // of its frame; a branch to more lookups near edges costs as much): one there.
#ifdef SOFT_SHADOWS
  vec2 d = u_shadow_texel * 0.75;
  return 0.5 * (texture(u_shadow, vec3(p.xy + d, z)) + texture(u_shadow, vec3(p.xy - d, z)));
#else
  return texture(u_shadow, vec3(p.xy, z));
#endif
}

// The lit lamps' light on a surface of normal n: fading with distance to nothing at the
// lamp's range; surfaces turned away get none.
vec3 lamp_light(vec3 n) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < MAX_LAMPS; ++i) {
    if (i >= u_lamp_count) break;
    vec3 d = u_lamp_at[i].xyz - v_world;
    float r2 = u_lamp_at[i].w * u_lamp_at[i].w;
    float dd = dot(d, d);
    if (dd >= r2) continue;
    float k = 1.0 - dd / r2;
    float ndl = max(dot(n, d * inversesqrt(max(dd, 1e-4))), 0.0);
    sum += u_lamp_colour[i] * (k * k * ndl);
  }
  return sum;
}

void main() {
  vec3 colour = v_colour.rgb;
#ifdef SKINNED
  if (u_textured > 0.5) colour *= to_linear(texture(u_base, v_uv).rgb);
#endif
  if (u_cap > 0.5) {
    colour *= 0.55;
  } else if (v_lit > 0.5) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, u_sun_dir), 0.0);
    float vis = ndl > 0.0 ? sun_visibility(ndl) : 0.0;
    // Sky light from above is a little stronger than the light bounced from the ground.
    vec3 light = u_ambient * (0.8 + 0.2 * n.y) + u_sun_colour * ndl * vis;
#ifdef LAMPS
    light += lamp_light(n);
#endif
    colour *= light;
  }
  float dist = length(v_world - u_camera);
  float fog = clamp((dist - 0.55 * u_fog_far) / (0.45 * u_fog_far), 0.0, 1.0);
  colour = mix(colour, u_fog_colour, fog * fog);
  o_colour = vec4(to_screen(colour), v_colour.a);
}
)";

// The sky: the view ray of each corner of the screen-covering triangle is worked out once on
// the CPU (rays to the far plane are linear across the screen), so a pixel only normalises it.
constexpr const char* kSkyVs = R"(
uniform vec3 u_ray[3];
out vec3 v_ray;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ray = u_ray[gl_VertexID];
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFs = R"(
uniform vec3 u_sky;
uniform vec3 u_horizon;
in vec3 v_ray;
out vec4 o_colour;
void main() {
  float up = normalize(v_ray).y;
  float t = sqrt(clamp(up * (1.0 / 0.6), 0.0, 1.0));
  o_colour = vec4(mix(u_horizon, u_sky, t), 1.0);
}
)";

// Anti-aliasing after the world is drawn: where the brightness changes sharply across a pixel,
// the picture is sampled a little along the edge (perpendicular to the brightness gradient)
// and blended. Four half-texel taps around the pixel decide; most pixels stop there.
constexpr const char* kEdgeVs = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr const char* kEdgeFs = R"(
uniform sampler2D u_scene;
uniform vec2 u_texel;
in vec2 v_uv;
out vec4 o_colour;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 m = texture(u_scene, v_uv).rgb;
  float lm = luma(m);
  float nw = luma(texture(u_scene, v_uv + vec2(-0.5, 0.5) * u_texel).rgb);
  float ne = luma(texture(u_scene, v_uv + vec2(0.5, 0.5) * u_texel).rgb);
  float sw = luma(texture(u_scene, v_uv + vec2(-0.5, -0.5) * u_texel).rgb);
  float se = luma(texture(u_scene, v_uv + vec2(0.5, -0.5) * u_texel).rgb);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.06, hi * 0.15)) {
    o_colour = vec4(m, 1.0);
    return;
  }
  // Along the edge: perpendicular to the change of brightness.
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-6.0), vec2(6.0)) * u_texel;
  vec3 a = 0.5 * (texture(u_scene, v_uv - dir * (1.0 / 6.0)).rgb + texture(u_scene, v_uv + dir * (1.0 / 6.0)).rgb);
  vec3 b = 0.5 * a + 0.25 * (texture(u_scene, v_uv - dir * 0.5).rgb + texture(u_scene, v_uv + dir * 0.5).rgb);
  float lb = luma(b);
  o_colour = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_shape;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_colour;
out vec4 v_shape;
void main() {
  v_uv = a_uv;
  v_colour = a_colour;
  v_shape = a_shape;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFs = R"(
uniform sampler2D u_font;
uniform sampler2D u_picture;
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_shape;
out vec4 o_colour;
void main() {
  float coverage;
  if (v_shape.w > 0.5) {
    // A rounded rectangle: uv is the pixel's offset from the centre, v_shape.xy the half
    // size, v_shape.z the corner radius; a pixel wide soft edge.
    vec2 q = abs(v_uv) - v_shape.xy + vec2(v_shape.z);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_shape.z;
    coverage = clamp(0.5 - d, 0.0, 1.0);
    // v_shape.w = 2 + width: only the outline, `width` pixels inward from the edge.
    if (v_shape.w > 1.5) coverage *= clamp(0.5 + d + (v_shape.w - 2.0), 0.0, 1.0);
  } else if (v_uv.x > 7.5) {
    // A picture: uv - (8, 0) runs 0..1 over it.
    o_colour = texture(u_picture, vec2(v_uv.x - 8.0, v_uv.y)) * v_colour;
    return;
  } else if (v_uv.x < -2.5) {
    // An ellipse: uv - (-4, 0) runs 0..1 across the rectangle; a pixel wide soft edge.
    vec2 l = vec2(v_uv.x + 4.0, v_uv.y) * 2.0 - 1.0;
    float d = length(l);
    coverage = clamp((1.0 - d) / max(fwidth(d), 1e-4), 0.0, 1.0);
  } else if (v_uv.x < 0.0) {
    coverage = 1.0;
  } else {
    coverage = texture(u_font, v_uv).r;
  }
  o_colour = vec4(v_colour.rgb, v_colour.a * coverage);
}
)";

// One vertex of the frame's world geometry.
struct WorldVertex {
  glm::vec3 position;
  glm::vec3 normal;
  float lit;
  std::uint8_t colour[4];
};
static_assert(sizeof(WorldVertex) == 32);

struct UiVertex {
  glm::vec2 position;
  glm::vec2 uv;  // u in -1..0: solid colour; u in -4..-3: an ellipse; u in 8..9: a picture; else the font
  glm::vec4 colour;
  glm::vec4 shape{0.0f};  // w = 1: a rounded rectangle; w = 2 + width: its outline (see kUiFs)
};

// The UI is drawn in runs of vertices that share a picture (0: none).
struct UiRun {
  std::size_t first = 0;
  GLuint picture = 0;
};

// The shadow map: 1024 texels over the 60 m box in front of the camera (about 6 cm a texel).
constexpr int kShadowSize = 1024;
// Meshes whose bounding sphere covers less than this many pixels across are not drawn, and
// casters smaller than this many shadow texels cast nothing.
constexpr float kMinPixels = 1.5f;
// Round meshes smaller than this many pixels (or shadow texels) in radius use their low-detail
// version.
constexpr float kLowDetailPixels = 40.0f;
constexpr float kLowDetailTexels = 16.0f;
constexpr int kMeshCount = 2 * kPrimitiveCount;
constexpr int kDecalLayers = 3;
// Lamps lighting one frame at most: the nearest ones the view reaches.
constexpr int kMaxLamps = 8;
constexpr const char* kLampDefine = "#define MAX_LAMPS 8\n";  // every primitive at high, then at low detail

GLuint compile(GLenum type, const std::string& src, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(const std::string& vs_in, const std::string& fs_in, std::string* error) {
  std::string vs = vs_in, fs = fs_in;
  gles_clip_distance(vs, fs);
  GLuint v = compile(GL_VERTEX_SHADER, kShaderHeader + vs, error);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, kShaderHeader + fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shaders do not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A run of the frame's index buffer drawn with one call.
struct Range {
  size_t first = 0;
  size_t count = 0;
};

// One vertex of a skinned model, in the bind pose.
struct SkinVertex {
  glm::vec3 position;
  glm::vec3 normal;
  std::uint8_t colour[4];
  std::uint8_t joints[4];
  glm::vec4 weights;
  glm::vec2 uv;
};

// Four texels a matrix, a row a character.
constexpr int kBoneTexels = 4 * (assets::kMaxBones + 1);

// The coarser versions of a skinned model (mesh_lod.hpp): the grid cell of each, in model
// units; the first is the whole mesh. The view's versions keep hard edges and colour seams,
// the shadow map's only the outline. A version is drawn where its cell covers at most
// kLodPixels on screen, or kLodTexels in the shadow map (whose edges are soft over a texel or
// two anyway).
constexpr std::array<float, 10> kLodCells = {0.0f,   0.007f, 0.01f,  0.014f, 0.02f,
                                             0.028f, 0.04f,  0.056f, 0.08f,  0.16f};
constexpr float kLodPixels = 0.5f;
constexpr float kLodTexels = 1.5f;
// A model this few pixels in radius (the sphere round its mesh as it stands in its file) is
// drawn in the shadow map's versions, which merge across
// hard edges and colour seams too: what that changes stays within the few pixels it covers.
constexpr float kTinyPixels = 4.0f;
constexpr int kOutlineLod = static_cast<int>(kLodCells.size());  // lod + this: a shadow version
// How far past its caster's outline a shadow reaches, in shadow texels: the filtered lookups
// reach a texel and three quarters.
constexpr float kShadowEdgeTexels = 3.0f;
// Nothing lies lower than this (the ground is at 0): a shadow falls no further.
constexpr float kLowestGround = -2.0f;

// The coarsest version whose cell, `units_per_cell` times its size, stays within `limit`.
int lod_for(float units_per_cell, float limit) {
  int lod = 0;
  for (int l = 1; l < static_cast<int>(kLodCells.size()); ++l)
    if (kLodCells[l] * units_per_cell <= limit) lod = l;
  return lod;
}

std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

struct Renderer::Impl {
  // The primitives at both details, kept on the CPU: on a software rasteriser one draw of
  // vertices transformed here costs far less than one instanced draw per mesh.
  std::array<MeshData, kMeshCount> mesh_data;
  GLuint world_vao = 0, world_vbo = 0, world_ibo = 0;
  GLuint shadow_prog = 0, lit_prog = 0, lit_lamps_prog = 0, sky_prog = 0, ui_prog = 0;
  GLuint shadow_fbo = 0, shadow_tex = 0;
  GLuint sky_vao = 0;
  GLuint ui_vao = 0, ui_vbo = 0;
  size_t ui_capacity = 0;
  GLuint font_tex = 0;
  FontAtlas font;
  std::string pictures_dir;
  std::map<std::string, GLuint> pictures;  // by name; 0: could not be read (asked once)
  std::vector<UiRun> ui_runs;
  RenderStats stats;
  int fb_w = 0, fb_h = 0;
  bool ready = false;

  std::vector<WorldVertex> world_vertices;
  std::vector<std::uint32_t> world_indices;
  std::vector<UiVertex> ui_vertices;

  GLint uniform(GLuint prog, const char* name) const { return glGetUniformLocation(prog, name); }

  // Counts a draw call of `triangles` (times `instances`) into the stats.
  bool in_shadow_pass = false;
  void count_draw(std::size_t triangles, std::size_t instances = 1) {
    const auto n = static_cast<long long>(triangles * instances);
    ++stats.draw_calls;
    stats.triangles += n;
    if (in_shadow_pass) {
      ++stats.shadow_draw_calls;
      stats.shadow_triangles += n;
    }
  }

  void draw_range(const Range& r) {
    if (r.count == 0) return;
    glBindVertexArray(world_vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(r.first * sizeof(std::uint32_t)));
    count_draw(r.count / 3);
  }

  void build_meshes() {
    for (int k = 0; k < kMeshCount; ++k) {
      mesh_data[k] = make_primitive_mesh(static_cast<Primitive>(k % kPrimitiveCount),
                                         k < kPrimitiveCount ? Detail::High : Detail::Low);
    }
    glGenVertexArrays(1, &world_vao);
    glGenBuffers(1, &world_vbo);
    glGenBuffers(1, &world_ibo);
    glBindVertexArray(world_vao);
    glBindBuffer(GL_ARRAY_BUFFER, world_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, world_ibo);
    const auto stride = static_cast<GLsizei>(sizeof(WorldVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(WorldVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(WorldVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(WorldVertex, lit)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(WorldVertex, colour)));
    glBindVertexArray(0);
  }

  void build_shadow_map() {
    glGenTextures(1, &shadow_tex);
    glBindTexture(GL_TEXTURE_2D, shadow_tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void upload_font() {
    glGenTextures(1, &font_tex);
    glBindTexture(GL_TEXTURE_2D, font_tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (font.loaded()) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   font.pixels().data());
    } else {
      const std::uint8_t blank = 0;
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  void build_ui() {
    glGenVertexArrays(1, &ui_vao);
    glGenBuffers(1, &ui_vbo);
    glBindVertexArray(ui_vao);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, shape)));
    glBindVertexArray(0);
    glGenVertexArrays(1, &sky_vao);
  }

  // ---- skinned models ----
  // A model's versions: 0 to kOutlineLod - 1 the view's (kLodCells), from kOutlineLod on the
  // outline-only ones of the shadow map and the tiniest models. Each is made the first time a
  // frame wants it (model_version), into an index buffer of its own over the model's vertices.
  static constexpr int kVersions = 2 * kOutlineLod;
  struct GpuVersion {
    bool made = false;
    GLuint ibo = 0;
    std::vector<std::vector<assets::MeshPart::Section>> parts;  // per part, first index in ibo
  };
  struct GpuModel {
    std::shared_ptr<const assets::Model> model;  // kept alive while its buffers are
    GLuint vao = 0, vbo = 0;
    std::array<GpuVersion, kVersions> versions;
    std::vector<GLuint> textures;
  };
  std::unordered_map<const assets::Model*, GpuModel> gpu_models;
  // The versions made so far, and the time that took (for the stats).
  int versions_made = 0;
  double versions_ms = 0.0;
  GLuint skin_shadow_prog = 0, skin_lit_prog = 0, skin_lit_lamps_prog = 0;
  GLuint bone_tex = 0, row_vbo = 0;
  int bone_rows = 0;
  std::vector<float> bone_data;
  std::vector<float> row_data;
  // One instanced draw: a version of a part of a model for the rows listed from `first` in
  // row_data.
  struct SkinDraw {
    GpuModel* gpu;
    int part, lod;
    std::size_t first, count;
  };
  std::vector<SkinDraw> skin_view, skin_shadow, skin_cut;
  Occluders occluders;

  // The version a lod stands for: the whole mesh is the same for the view and the outline.
  static int version_index(int lod) { return lod == kOutlineLod ? 0 : std::clamp(lod, 0, kVersions - 1); }

  // The version, made now if no frame has wanted it before.
  const GpuVersion& version(GpuModel& g, int lod) {
    GpuVersion& v = g.versions[version_index(lod)];
    if (v.made) return v;
    const auto t0 = std::chrono::steady_clock::now();
    const int l = version_index(lod);
    const ModelVersion mv = model_version(*g.model, kLodCells[l % kOutlineLod], l >= kOutlineLod);
    v.parts = mv.parts;
    v.made = true;
    if (!mv.indices.empty()) {
      glBindVertexArray(0);  // the element buffer binding belongs to the bound vertex array
      glGenBuffers(1, &v.ibo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, v.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mv.indices.size() * sizeof(std::uint32_t)), mv.indices.data(),
                   GL_STATIC_DRAW);
    }
    ++versions_made;
    versions_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return v;
  }

  GpuModel* gpu_model(const std::shared_ptr<const assets::Model>& m) {
    if (!m || !m->has_meshes) return nullptr;
    if (auto it = gpu_models.find(m.get()); it != gpu_models.end()) return &it->second;
    GpuModel g;
    g.model = m;
    std::vector<SkinVertex> verts;
    for (const assets::MeshPart& p : m->parts) {
      for (std::size_t i = 0; i < p.positions.size(); ++i) {
        SkinVertex v{};
        v.position = p.positions[i];
        v.normal = p.normals[i];
        for (int k = 0; k < 4; ++k) {
          v.colour[k] = to_byte(p.colours[i][k]);
          v.joints[k] = p.joints[i][k];
        }
        v.weights = p.weights[i];
        v.uv = p.uvs.empty() ? glm::vec2(0.0f) : p.uvs[i];
        verts.push_back(v);
      }
    }
    for (const assets::Texture& t : m->textures) {
      GLuint tex = 0;
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   t.rgba.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      g.textures.push_back(tex);
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SkinVertex)), verts.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(SkinVertex));
    auto at = [](std::size_t off) { return reinterpret_cast<const void*>(off); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(SkinVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(SkinVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(SkinVertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(SkinVertex, joints)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(SkinVertex, weights)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(SkinVertex, uv)));
    glBindBuffer(GL_ARRAY_BUFFER, row_vbo);
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
    glVertexAttribDivisor(6, 1);
    glBindVertexArray(0);
    return &gpu_models.emplace(m.get(), std::move(g)).first->second;
  }

  void release_models() {
    for (auto& [k, g] : gpu_models) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.vbo);
      for (const GpuVersion& v : g.versions)
        if (v.ibo) glDeleteBuffers(1, &v.ibo);
      if (!g.textures.empty()) glDeleteTextures(static_cast<GLsizei>(g.textures.size()), g.textures.data());
    }
    gpu_models.clear();
  }

  void build_skinning() {
    glGenTextures(1, &bone_tex);
    glBindTexture(GL_TEXTURE_2D, bone_tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    bone_rows = 0;
    glGenBuffers(1, &row_vbo);
  }

  // The walls of the frame, which hide what is behind them from the view, and from the light
  // what casts only where nothing is seen (shadow_hidden).
  void prepare_occluders(const DrawList& list, const glm::mat4& view_proj) {
    occluders.build(list.meshes, list.camera.position, list.camera.cut_above, list.camera.near_clip);
    occluders.cover(view_proj, list.camera.near_clip);
  }

  // Whether the walls hide every place the item's shadow may fall on (a person or a sofa inside
  // a closed house seen from outside): its sphere, grown by the shadow's soft edge, swept along
  // the light.
  bool shadow_hidden(const SkinnedItem& it, float texel, glm::vec3 light_dir) const {
    return occluders.hides_shadow(it.centre, it.radius + kShadowEdgeTexels * texel, light_dir, kLowestGround);
  }
  // The same for a mesh of the world: its bounding sphere's shadow may fall nowhere seen.
  bool mesh_shadow_hidden(glm::vec3 centre, float radius, float texel, glm::vec3 light_dir) const {
    return occluders.hides_shadow(centre, radius + kShadowEdgeTexels * texel, light_dir, kLowestGround);
  }

  // Counts a skinned item the view draws: a person, with the clip it plays, or a prop.
  void count_skinned(const SkinnedItem& it, std::unordered_set<std::string>& clips) {
    if (it.prop) {
      ++stats.skinned_props;
      return;
    }
    ++stats.skinned_characters;
    if (!it.clip.empty()) clips.insert(it.clip);
  }

  // Picks the skinned items the view and the light see, writes their skin matrices into the
  // bone texture (one row each) and groups their parts by model for instanced draws.
  void gather_skinned(const DrawList& list, const glm::mat4& view_proj, const glm::mat4& light_vp,
                      float pixels_per_unit) {
    skin_view.clear();
    skin_shadow.clear();
    skin_cut.clear();
    bone_data.clear();
    row_data.clear();
    const auto seen = frustum_planes(view_proj);
    const auto lit = frustum_planes(light_vp);
    struct Pick {
      GpuModel* gpu;
      const SkinnedItem* item;
      int row;
      bool view, shadow, cut;
      int view_lod, shadow_lod;
    };
    const float texel = 2.0f * std::max(list.light.shadow_extent, 1.0f) / kShadowSize;
    std::vector<Pick> picks;
    std::unordered_set<std::string> clips;
    for (const SkinnedItem& it : list.skinned) {
      if (it.centre.y - it.radius > list.camera.cut_above) continue;
      const bool in_view =
          inside(seen, it.centre, it.radius) &&
          it.radius * pixels_per_unit / std::max(glm::length(it.centre - list.camera.position), 1e-3f) >=
              0.5f * kMinPixels &&
          !occluders.hides(it.centre, it.radius);
      const bool in_light = it.casts_shadow && inside(lit, it.centre, it.radius) &&
                            shadow_may_show(seen, it.centre, it.radius, list.light.sun_direction) &&
                            !shadow_hidden(it, texel, list.light.sun_direction);
      if (!in_view && !in_light) continue;
      GpuModel* g = gpu_model(it.model);
      if (!g || it.bones.size() != it.model->skeleton.bones.size() + 1) continue;
      const int row = static_cast<int>(picks.size());
      // The model's size in the world: the scale of its placement (the last matrix).
      const glm::mat3 place(it.bones.back());
      const float scale = std::sqrt(std::max(
          {glm::dot(place[0], place[0]), glm::dot(place[1], place[1]), glm::dot(place[2], place[2])}));
      const float dist = std::max(glm::length(it.centre - list.camera.position) - it.radius, 1e-3f);
      const bool cut = in_view && it.centre.y + it.radius > list.camera.cut_above;
      int view_lod = lod_for(scale * pixels_per_unit / dist, kLodPixels);
      // How big it looks: the sphere round the model as it stands in its file (the item's own
      // sphere holds it in any pose, and may be twice as big).
      const float size = 0.5f * glm::length(it.model->bounds_max - it.model->bounds_min) * scale;
      if (size * pixels_per_unit / dist <= kTinyPixels) view_lod += kOutlineLod;
      picks.push_back({g, &it, row, in_view, in_light, cut, view_lod, lod_for(scale / texel, kLodTexels)});
      const std::size_t at = bone_data.size();
      bone_data.resize(at + static_cast<std::size_t>(kBoneTexels) * 4, 0.0f);
      std::memcpy(&bone_data[at], glm::value_ptr(it.bones[0]), it.bones.size() * sizeof(glm::mat4));
      if (in_view) count_skinned(it, clips);
    }
    stats.skinned_clips = static_cast<int>(clips.size());
    if (picks.empty()) return;
    // Group: for each model, part and version, the rows that show it.
    auto group = [&](bool Pick::*which, std::vector<SkinDraw>& out) {
      const bool shadow = which == &Pick::shadow;
      std::vector<std::pair<std::tuple<GpuModel*, int, int>, int>> keyed;
      for (const Pick& p : picks) {
        if (!(p.*which)) continue;
        for (int part : p.item->parts)
          if (part >= 0 && static_cast<std::size_t>(part) < p.gpu->model->parts.size())
            keyed.push_back({{p.gpu, part, shadow ? p.shadow_lod + kOutlineLod : p.view_lod}, p.row});
      }
      std::stable_sort(keyed.begin(), keyed.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t i = 0; i < keyed.size();) {
        std::size_t j = i;
        const auto& [gpu, part, lod] = keyed[i].first;
        SkinDraw d{gpu, part, lod, row_data.size(), 0};
        version(*gpu, lod);  // made on first use
        while (j < keyed.size() && keyed[j].first == keyed[i].first)
          row_data.push_back(static_cast<float>(keyed[j++].second));
        d.count = j - i;
        out.push_back(d);
        i = j;
      }
    };
    group(&Pick::view, skin_view);
    group(&Pick::shadow, skin_shadow);
    group(&Pick::cut, skin_cut);
    const int rows = static_cast<int>(picks.size());
    glBindTexture(GL_TEXTURE_2D, bone_tex);
    if (rows > bone_rows) {
      bone_rows = std::max(rows, std::max(8, bone_rows * 2));
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kBoneTexels, bone_rows, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kBoneTexels, rows, GL_RGBA, GL_FLOAT, bone_data.data());
    glBindBuffer(GL_ARRAY_BUFFER, row_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(row_data.size() * sizeof(float)), row_data.data(),
                 GL_STREAM_DRAW);
  }

  void draw_skinned(const std::vector<SkinDraw>& draws, GLuint prog, bool lit_pass) {
    if (draws.empty()) return;
    glUseProgram(prog);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bone_tex);
    glUniform1i(uniform(prog, "u_bones"), 1);
    if (lit_pass) glUniform1i(uniform(prog, "u_base"), 2);
    const GLint textured = lit_pass ? uniform(prog, "u_textured") : -1;
    for (const SkinDraw& d : draws) {
      const GpuVersion& v = d.gpu->versions[version_index(d.lod)];
      if (!v.ibo || static_cast<std::size_t>(d.part) >= v.parts.size()) continue;
      glBindVertexArray(d.gpu->vao);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, v.ibo);
      glBindBuffer(GL_ARRAY_BUFFER, row_vbo);
      glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, 0,
                            reinterpret_cast<const void*>(d.first * sizeof(float)));
      for (const auto& sec : v.parts[d.part]) {
        if (lit_pass) {
          const bool has = sec.texture >= 0 && static_cast<std::size_t>(sec.texture) < d.gpu->textures.size();
          glUniform1f(textured, has ? 1.0f : 0.0f);
          if (has) {
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, d.gpu->textures[sec.texture]);
          }
        }
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(sec.count), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::size_t>(sec.first) * sizeof(std::uint32_t)),
            static_cast<GLsizei>(d.count));
        count_draw(sec.count / 3, d.count);
      }
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
  }

  // ---- the world's picture, smoothed onto the screen ----
  GLuint edge_prog = 0;
  bool smooth_edges = false;
  GLuint scene_fbo = 0, scene_tex = 0, scene_depth = 0;
  int scene_w = 0, scene_h = 0;

  // The picture the world is drawn into, as large as the window; false if it cannot be made
  // (the world then goes straight to the screen, unsmoothed).
  bool scene_target(int w, int h) {
    if (scene_fbo && scene_w == w && scene_h == h) return true;
    release_scene_target();
    glGenTextures(1, &scene_tex);
    glBindTexture(GL_TEXTURE_2D, scene_tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &scene_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &scene_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_tex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      release_scene_target();
      return false;
    }
    scene_w = w;
    scene_h = h;
    return true;
  }

  void release_scene_target() {
    if (scene_fbo) glDeleteFramebuffers(1, &scene_fbo);
    if (scene_tex) glDeleteTextures(1, &scene_tex);
    if (scene_depth) glDeleteRenderbuffers(1, &scene_depth);
    scene_fbo = scene_tex = scene_depth = 0;
    scene_w = scene_h = 0;
  }

  // The world's picture onto the screen, its edges smoothed.
  void smooth_onto_screen(int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_CLIP_DISTANCE0);
    glUseProgram(edge_prog);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_tex);
    glUniform1i(uniform(edge_prog, "u_scene"), 0);
    glUniform2f(uniform(edge_prog, "u_texel"), 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
    glBindVertexArray(sky_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.draw_calls;
  }

  // ---- frame ----

  // Appends mesh `mesh` (primitive and detail) placed by the item's model matrix. A mirroring
  // matrix turns the triangles inside out, so their order is flipped back.
  void append(const MeshItem& m, int mesh) {
    const MeshData& d = mesh_data[mesh];
    const glm::mat3 linear(m.model);
    const glm::mat3 nm = glm::transpose(glm::inverse(linear));
    const glm::vec3 t(m.model[3]);
    const auto base = static_cast<std::uint32_t>(world_vertices.size());
    const std::uint8_t c[4] = {to_byte(m.colour.r), to_byte(m.colour.g), to_byte(m.colour.b),
                               to_byte(m.colour.a)};
    const float lit = m.lit ? 1.0f : 0.0f;
    for (const MeshVertex& v : d.vertices) {
      WorldVertex w{linear * v.position + t, nm * v.normal, lit, {c[0], c[1], c[2], c[3]}};
      world_vertices.push_back(w);
    }
    const bool flip = glm::determinant(linear) < 0.0f;
    for (size_t k = 0; k + 2 < d.indices.size(); k += 3) {
      const std::uint32_t a = base + d.indices[k], b = base + d.indices[k + 1], e = base + d.indices[k + 2];
      if (flip) {
        world_indices.insert(world_indices.end(), {a, e, b});
      } else {
        world_indices.insert(world_indices.end(), {a, b, e});
      }
    }
  }

  // The six planes of a view-projection's clip volume, normals inwards (xyz) and offset (w).
  static std::array<glm::vec4, 6> frustum_planes(const glm::mat4& vp) {
    const glm::mat4 t = glm::transpose(vp);
    std::array<glm::vec4, 6> p{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& q : p) q /= glm::length(glm::vec3(q));
    return p;
  }
  // Every primitive fits in a sphere of radius 1 around its origin, scaled by the largest axis
  // of its model matrix.
  static float bounding_radius(const glm::mat4& model) {
    return std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                               glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                               glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
  }
  // Whether the shadow of a sphere may fall on something in the view: the sphere swept along
  // the light down to the lowest ground reaches into the view's volume.
  static bool shadow_may_show(const std::array<glm::vec4, 6>& view, const glm::vec3& c, float r,
                              glm::vec3 light_dir) {
    if (glm::dot(light_dir, light_dir) < 1e-8f) return true;
    light_dir = glm::normalize(light_dir);
    if (light_dir.y > -0.05f) return true;  // a low sun: its shadows reach too far to bound
    const glm::vec3 end = c + light_dir * (std::max(c.y + r - kLowestGround, 0.0f) / -light_dir.y);
    for (const glm::vec4& q : view)
      if (glm::dot(glm::vec3(q), c) + q.w < -r && glm::dot(glm::vec3(q), end) + q.w < -r) return false;
    return true;
  }
  // Whether a bounding sphere reaches into the volume.
  static bool inside(const std::array<glm::vec4, 6>& planes, const glm::vec3& c, float r) {
    for (const glm::vec4& q : planes)
      if (glm::dot(glm::vec3(q), c) + q.w < -r) return false;
    return true;
  }

  // Fills the frame's world geometry: the opaque meshes the camera sees near to far (so the
  // depth test spares the pixels behind them) with the big planes last, then the blended ones
  // far to near, then the shadow casters inside the light's box. Meshes too small to cover a
  // pixel are left out; small round ones use their low detail.
  void gather(const DrawList& list, const glm::mat4& view_proj, const glm::mat4& light_vp,
              float pixels_per_unit, float shadow_extent, Range& casters, Range& opaque, Range& blended,
              std::array<Range, kDecalLayers>& decals, Range& capped) {
    world_vertices.clear();
    world_indices.clear();
    const auto seen = frustum_planes(view_proj);
    const auto lit = frustum_planes(light_vp);
    const float texel = 2.0f * shadow_extent / kShadowSize;
    const float min_caster_radius = 0.5f * kMinPixels * texel;
    struct Pick {
      float order;
      const MeshItem* item;
      int mesh;
    };
    std::vector<Pick> near_first, far_first, casting, cut_open;
    std::array<std::vector<Pick>, kDecalLayers> layered;
    for (const MeshItem& m : list.meshes) {
      const int k = static_cast<int>(m.kind);
      if (k < 0 || k >= kPrimitiveCount || m.colour.a <= 0.0f) continue;
      const bool opaque_mesh = m.colour.a >= 0.999f;
      const glm::vec3 c(m.model[3]);
      const float r = bounding_radius(m.model);
      if (c.y - r > list.camera.cut_above) continue;  // wholly in the cut-away part
      // A plane wider than the shadow box is a floor or the ground: it would only shadow what
      // lies under it, and filling the whole map with it costs the most of the pass.
      const bool ground = m.kind == Primitive::Plane && r > 2.0f * shadow_extent;
      if (opaque_mesh && m.casts_shadow && !ground && r >= min_caster_radius && inside(lit, c, r) &&
          shadow_may_show(seen, c, r, list.light.sun_direction) &&
          !mesh_shadow_hidden(c, r, texel, list.light.sun_direction))
        casting.push_back({0.0f, &m, r < kLowDetailTexels * texel ? k + kPrimitiveCount : k});
      if (!m.drawn || !inside(seen, c, r) || occluders.hides(c, r)) continue;
      const glm::vec3 d = c - list.camera.position;
      const float dist = std::sqrt(glm::dot(d, d));
      const float radius_px = r * pixels_per_unit / std::max(dist, 1e-3f);
      if (radius_px < 0.5f * kMinPixels) continue;
      const int mesh = radius_px < kLowDetailPixels ? k + kPrimitiveCount : k;
      if (opaque_mesh && m.decal > 0) {
        layered[std::min(m.decal, kDecalLayers) - 1].push_back({dist, &m, mesh});
      } else if (opaque_mesh) {
        // The ground and other big planes go last: they then fill only what is left open.
        near_first.push_back({ground ? 1e30f : dist, &m, mesh});
        // A closed shape the cut-away plane runs through shows its inside there: drawn again
        // from the inside as a flat section, it reads as cut, not hollow.
        if (c.y + r > list.camera.cut_above && m.kind != Primitive::Plane)
          cut_open.push_back({dist, &m, mesh});
      } else {
        far_first.push_back({-dist, &m, mesh});
      }
    }
    auto by_order = [](const Pick& a, const Pick& b) { return a.order < b.order; };
    std::stable_sort(near_first.begin(), near_first.end(), by_order);
    std::stable_sort(far_first.begin(), far_first.end(), by_order);
    auto emit = [&](const std::vector<Pick>& picks, Range& out) {
      out.first = world_indices.size();
      for (const Pick& p : picks) append(*p.item, p.mesh);
      out.count = world_indices.size() - out.first;
    };
    emit(near_first, opaque);
    emit(far_first, blended);
    stats.meshes = static_cast<int>(near_first.size() + far_first.size());
    for (int l = 0; l < kDecalLayers; ++l) {
      emit(layered[l], decals[l]);
      stats.meshes += static_cast<int>(layered[l].size());
    }
    emit(cut_open, capped);
    emit(casting, casters);
    if (world_indices.empty()) return;
    // Fresh storage each frame: writing into buffers the last frame still draws from would wait
    // for that frame to finish.
    glBindVertexArray(world_vao);
    glBindBuffer(GL_ARRAY_BUFFER, world_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(world_vertices.size() * sizeof(WorldVertex)),
                 world_vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(world_indices.size() * sizeof(std::uint32_t)), world_indices.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(0);
  }

  // The lamps that light this frame: the list's (all lit), reaching into the view, the nearest to the camera
  // first, kMaxLamps at most. Fills lamp_at and lamp_colour; returns how many.
  std::array<glm::vec4, kMaxLamps> lamp_at{};
  std::array<glm::vec3, kMaxLamps> lamp_colour{};
  std::size_t pick_lamps(const DrawList& list, const glm::mat4& view_proj) {
    if (list.lamps.empty()) return 0;
    const auto seen = frustum_planes(view_proj);
    std::vector<std::pair<float, const PointLight*>> near;
    for (const PointLight& p : list.lamps) {
      if (p.range <= 0.0f || p.position.y - p.range > list.camera.cut_above) continue;
      if (!inside(seen, p.position, p.range)) continue;
      near.push_back({glm::distance(p.position, list.camera.position), &p});
    }
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::size_t n = std::min<std::size_t>(near.size(), kMaxLamps);
    for (std::size_t i = 0; i < n; ++i) {
      lamp_at[i] = glm::vec4(near[i].second->position, near[i].second->range);
      lamp_colour[i] = near[i].second->colour;
    }
    return n;
  }

  glm::mat4 light_view_proj(const DrawList& list) const {
    const Camera& cam = list.camera;
    const float extent = std::max(list.light.shadow_extent, 1.0f);
    glm::vec3 dir = list.light.sun_direction;
    if (glm::dot(dir, dir) < 1e-8f) dir = {0, -1, 0};
    dir = glm::normalize(dir);
    // Centre the map in front of the camera: where its view meets the ground (y = 0) for a
    // camera looking down from high up, at least half the box and at most the whole box ahead.
    const glm::vec3 look = cam.rotation * glm::vec3(0, 0, cam.plus_z_forward ? 1.0f : -1.0f);
    glm::vec3 forward(look.x, 0.0f, look.z);
    const float flat = glm::length(forward);
    float ahead = extent * 0.5f;
    if (flat > 1e-3f) {
      forward /= flat;
      if (look.y < -1e-3f && cam.position.y > 0.0f) ahead = cam.position.y / -look.y * flat;
      ahead = std::clamp(ahead, extent * 0.5f, extent);
    } else {
      forward = glm::vec3(0.0f);  // straight down: the box under the camera
    }
    const glm::vec3 centre = cam.position + forward * ahead;
    return sun_view_proj(centre, dir, extent, kShadowSize);
  }

  void push_quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 const glm::vec4& c) {
    const UiVertex a{{x0, y0}, {u0, v0}, c}, b{{x1, y0}, {u1, v0}, c};
    const UiVertex d{{x1, y1}, {u1, v1}, c}, e{{x0, y1}, {u0, v1}, c};
    ui_vertices.insert(ui_vertices.end(), {a, b, d, a, d, e});
  }
  void push_triangle(glm::vec2 a, glm::vec2 b, glm::vec2 d, const glm::vec4& c) {
    ui_vertices.insert(ui_vertices.end(),
                       {UiVertex{a, {-1, -1}, c}, UiVertex{b, {-1, -1}, c}, UiVertex{d, {-1, -1}, c}});
  }
  // A rectangle with round corners of radius `radius` (window pixels); with `ring` > 0 only
  // its outline, that many pixels wide inside the edge, following the corners.
  void push_rounded(const Rect& r, float radius, const glm::vec4& c, float ring = 0.0f) {
    if (r.w <= 0.0f || r.h <= 0.0f || c.a <= 0.0f) return;
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    const float kind = ring > 0.0f ? 2.0f + ring : 1.0f;
    const glm::vec4 shape{hw, hh, std::clamp(radius, 0.0f, std::min(hw, hh)), kind};
    const UiVertex a{{r.x, r.y}, {-hw, -hh}, c, shape}, b{{r.x + r.w, r.y}, {hw, -hh}, c, shape};
    const UiVertex d{{r.x + r.w, r.y + r.h}, {hw, hh}, c, shape}, e{{r.x, r.y + r.h}, {-hw, hh}, c, shape};
    ui_vertices.insert(ui_vertices.end(), {a, b, d, a, d, e});
  }
  // A filled shape inside `r` (UiShape), turned by `angle_deg` about its centre (triangles).
  void push_shape(const Rect& r, UiShape shape, const glm::vec4& c, float angle_deg = 0.0f) {
    if (r.w <= 0.0f || r.h <= 0.0f || c.a <= 0.0f) return;
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    if (angle_deg != 0.0f && shape != UiShape::Rect && shape != UiShape::Round) {
      const float a = glm::radians(angle_deg), ca = std::cos(a), sa = std::sin(a);
      auto turn = [&](glm::vec2 p) {
        const glm::vec2 d = p - glm::vec2(cx, cy);
        return glm::vec2(cx + d.x * ca - d.y * sa, cy + d.x * sa + d.y * ca);
      };
      const std::size_t first = ui_vertices.size();
      push_shape(r, shape, c, 0.0f);
      for (std::size_t i = first; i < ui_vertices.size(); ++i)
        ui_vertices[i].position = turn(ui_vertices[i].position);
      return;
    }
    switch (shape) {
      case UiShape::Rect: push_solid(r, c); break;
      case UiShape::Round: push_quad(x0, y0, x1, y1, -4.0f, 0.0f, -3.0f, 1.0f, c); break;
      case UiShape::ArrowLeft: push_triangle({x1, y0}, {x1, y1}, {x0, cy}, c); break;
      case UiShape::ArrowRight: push_triangle({x0, y0}, {x1, cy}, {x0, y1}, c); break;
      case UiShape::ArrowUp: push_triangle({x0, y1}, {cx, y0}, {x1, y1}, c); break;
      case UiShape::ArrowDown: push_triangle({x0, y0}, {x1, y0}, {cx, y1}, c); break;
    }
  }
  void push_solid(const Rect& r, const glm::vec4& c) {
    if (r.w <= 0.0f || r.h <= 0.0f || c.a <= 0.0f) return;
    push_quad(r.x, r.y, r.x + r.w, r.y + r.h, -1, -1, -1, -1, c);
  }

  // The texture of a picture, read from its PNG file the first time it is asked for.
  GLuint picture(const std::string& name) {
    auto it = pictures.find(name);
    if (it != pictures.end()) return it->second;
    GLuint tex = 0;
    const bool plain = !name.empty() && name.find_first_of("/\\") == std::string::npos &&
                       name.find("..") == std::string::npos;
    const std::string path = pictures_dir + "/" + name + ".png";
    int w = 0, h = 0, n = 0;
    stbi_uc* px = plain ? stbi_load(path.c_str(), &w, &h, &n, 4) : nullptr;
    if (px) {
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      stbi_image_free(px);
    } else {
      std::fprintf(stderr, "[error] picture '%s' could not be read from %s\n", name.c_str(), path.c_str());
    }
    pictures[name] = tex;
    return tex;
  }

  void build_ui_vertices(const DrawList& list) {
    ui_vertices.clear();
    ui_runs.assign(1, UiRun{});
    for (const UiItem& item : list.ui) {
      if (const auto* pic = std::get_if<UiPicture>(&item)) {
        const GLuint tex = picture(pic->name);
        if (!tex || pic->rect.w <= 0.0f || pic->rect.h <= 0.0f) continue;
        ui_runs.push_back({ui_vertices.size(), tex});
        const Rect& q = pic->rect;
        push_quad(q.x, q.y, q.x + q.w, q.y + q.h, 8.0f, 0.0f, 9.0f, 1.0f, pic->tint);
        ui_runs.push_back({ui_vertices.size(), 0});
        continue;
      }
      if (const auto* r = std::get_if<UiRect>(&item)) {
        if (r->shape != UiShape::Rect) {
          push_shape(r->rect, r->shape, r->colour, r->angle_deg);
          continue;
        }
        if (r->corner_radius > 0.0f) {
          const float b = std::min({r->border_width, r->rect.w * 0.5f, r->rect.h * 0.5f});
          if (b > 0.0f && r->border_colour.a > 0.0f) {
            // The face reaches halfway under the border, so no seam shows between them, and
            // the border is an outline over it: a clear or see-through face stays so.
            const float h = b * 0.5f;
            push_rounded({r->rect.x + h, r->rect.y + h, r->rect.w - b, r->rect.h - b},
                         std::max(r->corner_radius - h, 0.0f), r->colour);
            push_rounded(r->rect, r->corner_radius, r->border_colour, b);
          } else {
            push_rounded(r->rect, r->corner_radius, r->colour);
          }
          continue;
        }
        push_solid(r->rect, r->colour);
        const float b = std::min({r->border_width, r->rect.w * 0.5f, r->rect.h * 0.5f});
        if (b > 0.0f && r->border_colour.a > 0.0f) {
          const Rect& o = r->rect;
          push_solid({o.x, o.y, o.w, b}, r->border_colour);
          push_solid({o.x, o.y + o.h - b, o.w, b}, r->border_colour);
          push_solid({o.x, o.y + b, b, o.h - 2 * b}, r->border_colour);
          push_solid({o.x + o.w - b, o.y + b, b, o.h - 2 * b}, r->border_colour);
        }
      } else if (const auto* bar = std::get_if<UiBar>(&item)) {
        push_solid(bar->rect, bar->back_colour);
        const float v = std::clamp(bar->value, 0.0f, 1.0f);
        push_solid({bar->rect.x, bar->rect.y, bar->rect.w * v, bar->rect.h}, bar->fill_colour);
      } else if (const auto* t = std::get_if<UiText>(&item)) {
        if (t->text.empty() || !font.loaded()) continue;
        for (const GlyphQuad& q : font.layout(*t).quads) {
          push_quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, q.colour);
        }
      }
    }
    stats.ui_quads = static_cast<int>(ui_vertices.size() / 6);
  }

  void draw(const DrawList& list, int w, int h) {
    stats = RenderStats{};
    fb_w = w;
    fb_h = h;
    if (!ready || w <= 0 || h <= 0) return;

    const Camera& cam = list.camera;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float near_clip = std::max(cam.near_clip, 0.001f);
    const float far_clip = std::max(cam.far_clip, near_clip + 0.01f);
    const glm::mat4 proj =
        glm::perspective(glm::radians(std::clamp(cam.fov_deg, 1.0f, 179.0f)), aspect, near_clip, far_clip);
    glm::mat4 view =
        glm::inverse(glm::translate(glm::mat4(1.0f), cam.position) * glm::mat4_cast(cam.rotation));
    // Looking along +Z with +X kept on the right mirrors the image, and with it the winding.
    if (cam.plus_z_forward) view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * view;
    const glm::mat4 view_proj = proj * view;
    const glm::mat4 light_vp = light_view_proj(list);
    Range casters, opaque, blended, capped;
    std::array<Range, kDecalLayers> decals;
    // Pixels a unit-sized object covers one unit away (vertical).
    const float pixels_per_unit =
        static_cast<float>(h) * 0.5f / std::tan(glm::radians(std::clamp(cam.fov_deg, 1.0f, 179.0f)) * 0.5f);
    prepare_occluders(list, view_proj);
    gather(list, view_proj, light_vp, pixels_per_unit, std::max(list.light.shadow_extent, 1.0f), casters,
           opaque, blended, decals, capped);
    gather_skinned(list, view_proj, light_vp, pixels_per_unit);
    stats.versions_made = versions_made;
    stats.versions_ms = versions_ms;

    // Shadow map.
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    // Both faces cast, so the thin planes and arrows shadow too.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    in_shadow_pass = true;
    // The cut-away part of the world neither draws nor shadows what lies below it.
    const float cut = std::isfinite(cam.cut_above) ? cam.cut_above : 1e30f;
    glEnable(GL_CLIP_DISTANCE0);
    glUseProgram(shadow_prog);
    glUniformMatrix4fv(uniform(shadow_prog, "u_light_vp"), 1, GL_FALSE, glm::value_ptr(light_vp));
    glUniform1f(uniform(shadow_prog, "u_cut"), cut);
    draw_range(casters);
    if (!skin_shadow.empty()) {
      glUseProgram(skin_shadow_prog);
      glUniformMatrix4fv(uniform(skin_shadow_prog, "u_light_vp"), 1, GL_FALSE, glm::value_ptr(light_vp));
      glUniform1f(uniform(skin_shadow_prog, "u_cut"), cut);
      draw_skinned(skin_shadow, skin_shadow_prog, false);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    in_shadow_pass = false;

    const bool smoothed = smooth_edges && edge_prog && scene_target(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, smoothed ? scene_fbo : 0);
    glViewport(0, 0, w, h);
    // Depth only: the sky below fills every pixel the world leaves open.
    glClear(GL_DEPTH_BUFFER_BIT);

    // World.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(cam.plus_z_forward ? GL_CW : GL_CCW);
    glm::vec3 to_sun = -list.light.sun_direction;
    to_sun = glm::dot(to_sun, to_sun) > 1e-8f ? glm::normalize(to_sun) : glm::vec3(0, 1, 0);
    // The fog fades to the horizon's colour, mixed in linear light like the world.
    const glm::vec3 fog_colour = glm::pow(list.light.horizon_colour, glm::vec3(2.2f));
    const std::size_t lamp_count = pick_lamps(list, view_proj);
    auto lit_uniforms = [&](GLuint prog) {
      glUseProgram(prog);
      glUniformMatrix4fv(uniform(prog, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
      glUniformMatrix4fv(uniform(prog, "u_light_vp"), 1, GL_FALSE, glm::value_ptr(light_vp));
      glUniform1f(uniform(prog, "u_cut"), cut);
      glUniform3fv(uniform(prog, "u_sun_dir"), 1, glm::value_ptr(to_sun));
      glUniform3fv(uniform(prog, "u_sun_colour"), 1, glm::value_ptr(list.light.sun_colour));
      glUniform3fv(uniform(prog, "u_ambient"), 1, glm::value_ptr(list.light.ambient));
      glUniform3fv(uniform(prog, "u_fog_colour"), 1, glm::value_ptr(fog_colour));
      glUniform2f(uniform(prog, "u_shadow_texel"), 1.0f / kShadowSize, 1.0f / kShadowSize);
      glUniform1i(uniform(prog, "u_lamp_count"), static_cast<GLint>(lamp_count));
      if (lamp_count > 0) {
        glUniform4fv(uniform(prog, "u_lamp_at"), static_cast<GLsizei>(lamp_count),
                     glm::value_ptr(lamp_at[0]));
        glUniform3fv(uniform(prog, "u_lamp_colour"), static_cast<GLsizei>(lamp_count),
                     glm::value_ptr(lamp_colour[0]));
      }
      glUniform3fv(uniform(prog, "u_camera"), 1, glm::value_ptr(cam.position));
      glUniform1f(uniform(prog, "u_fog_far"), far_clip);
      glUniform1i(uniform(prog, "u_shadow"), 0);
    };
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadow_tex);
    // With lit lamps in view (at night, or a room's by day), the programs that add their light.
    const GLuint world_prog = lamp_count > 0 ? lit_lamps_prog : lit_prog;
    const GLuint skin_prog = lamp_count > 0 ? skin_lit_lamps_prog : skin_lit_prog;
    lit_uniforms(world_prog);
    draw_range(opaque);
    // Decals over what they lie on, each layer pulled a little further towards the camera.
    for (int l = 0; l < kDecalLayers; ++l) {
      if (decals[l].count == 0) continue;
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f * static_cast<float>(l + 1), -4.0f * static_cast<float>(l + 1));
      draw_range(decals[l]);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (!skin_view.empty()) {
      lit_uniforms(skin_prog);
      draw_skinned(skin_view, skin_prog, true);
    }
    // The insides the cut-away plane opens, seen through the cut: only back faces, flat, a
    // little towards the camera so that a wall's inner bottom wins over the floor it stands on.
    if (capped.count > 0 || !skin_cut.empty()) {
      glCullFace(GL_FRONT);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -4.0f);
      if (capped.count > 0) {
        lit_uniforms(lit_prog);
        glUniform1f(uniform(lit_prog, "u_cap"), 1.0f);
        draw_range(capped);
        glUniform1f(uniform(lit_prog, "u_cap"), 0.0f);
      }
      if (!skin_cut.empty()) {
        lit_uniforms(skin_lit_prog);
        glUniform1f(uniform(skin_lit_prog, "u_cap"), 1.0f);
        draw_skinned(skin_cut, skin_lit_prog, true);
        glUniform1f(uniform(skin_lit_prog, "u_cap"), 0.0f);
      }
      glDisable(GL_POLYGON_OFFSET_FILL);
      glCullFace(GL_BACK);
    }

    // Sky, after the opaque world: its triangle lies on the far plane, so the depth test leaves
    // it only the pixels nothing covers.
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CLIP_DISTANCE0);  // the sky's shader writes no clip distance
    glUseProgram(sky_prog);
    const glm::mat4 inv_vp = glm::inverse(view_proj);
    std::array<glm::vec3, 3> rays;
    const glm::vec2 corners[3] = {{-1.0f, -1.0f}, {3.0f, -1.0f}, {-1.0f, 3.0f}};
    for (int i = 0; i < 3; ++i) {
      const glm::vec4 far_point = inv_vp * glm::vec4(corners[i], 1.0f, 1.0f);
      rays[i] = glm::vec3(far_point) / far_point.w - cam.position;
    }
    glUniform3fv(uniform(sky_prog, "u_ray"), 3, glm::value_ptr(rays[0]));
    glUniform3fv(uniform(sky_prog, "u_sky"), 1, glm::value_ptr(list.light.sky_colour));
    glUniform3fv(uniform(sky_prog, "u_horizon"), 1, glm::value_ptr(list.light.horizon_colour));
    glBindVertexArray(sky_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    count_draw(1);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);

    if (blended.count > 0) {
      glEnable(GL_CLIP_DISTANCE0);
      glUseProgram(world_prog);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      draw_range(blended);
      glDepthMask(GL_TRUE);
    }

    if (smoothed) smooth_onto_screen(w, h);

    // UI.
    build_ui_vertices(list);
    glDisable(GL_CLIP_DISTANCE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    if (!ui_vertices.empty()) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glUseProgram(ui_prog);
      glUniform2f(uniform(ui_prog, "u_screen"), static_cast<float>(w), static_cast<float>(h));
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, font_tex);
      glUniform1i(uniform(ui_prog, "u_font"), 0);
      glUniform1i(uniform(ui_prog, "u_picture"), 1);
      glBindVertexArray(ui_vao);
      glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
      if (ui_vertices.size() > ui_capacity) ui_capacity = ui_vertices.size() * 3 / 2 + 64;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_capacity * sizeof(UiVertex)), nullptr,
                   GL_STREAM_DRAW);
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ui_vertices.size() * sizeof(UiVertex)),
                      ui_vertices.data());
      for (std::size_t i = 0; i < ui_runs.size(); ++i) {
        const std::size_t end = i + 1 < ui_runs.size() ? ui_runs[i + 1].first : ui_vertices.size();
        if (end <= ui_runs[i].first) continue;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, ui_runs[i].picture ? ui_runs[i].picture : font_tex);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(ui_runs[i].first),
                     static_cast<GLsizei>(end - ui_runs[i].first));
        count_draw((end - ui_runs[i].first) / 3);
      }
      glActiveTexture(GL_TEXTURE0);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() { shutdown(); }

bool Renderer::init(std::string* error) {
  shutdown();
  Impl& m = *impl_;
  m.shadow_prog = link(std::string(kWorldAttribs) + kShadowVs, kShadowFs, error);
  // Smoothed edges and softer shadows where a GPU draws (see smoothing_wanted).
  m.smooth_edges = smoothing_wanted(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                    std::getenv("FAMILYDAY_SMOOTH"));
  // The lit programs come twice: with the lamps (at night) and without, since a software
  // rasteriser pays for the lamps' loop even when no lamp is lit.
  const std::string lit_fs =
      std::string(m.smooth_edges ? "#define SOFT_SHADOWS 1\n" : "") + kLampDefine + kColourSpace + kLitFs;
  const std::string lamps_fs = std::string("#define LAMPS 1\n") + lit_fs;
  const std::string lit_vs = std::string(kWorldAttribs) + kColourSpace + kLitVs;
  const std::string skin_vs = std::string(kSkinAttribs) + kColourSpace + kSkinLitVs;
  m.lit_prog = m.shadow_prog ? link(lit_vs, lit_fs, error) : 0;
  m.lit_lamps_prog = m.lit_prog ? link(lit_vs, lamps_fs, error) : 0;
  m.sky_prog = m.lit_lamps_prog ? link(kSkyVs, kSkyFs, error) : 0;
  m.ui_prog = m.sky_prog ? link(kUiVs, kUiFs, error) : 0;
  m.edge_prog = m.ui_prog ? link(kEdgeVs, kEdgeFs, error) : 0;
  m.skin_shadow_prog = m.edge_prog ? link(std::string(kSkinAttribs) + kSkinShadowVs, kShadowFs, error) : 0;
  m.skin_lit_prog =
      m.skin_shadow_prog ? link(skin_vs, std::string("#define SKINNED 1\n") + lit_fs, error) : 0;
  m.skin_lit_lamps_prog =
      m.skin_lit_prog ? link(skin_vs, std::string("#define SKINNED 1\n") + lamps_fs, error) : 0;
  if (!m.skin_lit_lamps_prog) {
    shutdown();
    return false;
  }
  m.build_meshes();
  m.build_shadow_map();
  m.build_ui();
  m.build_skinning();
  std::string font_error;
  const bool font_ok = m.font.load(kDefaultRegularFont, kDefaultBoldFont, &font_error);
  m.upload_font();
  m.ready = true;
  if (!font_ok && error) *error = font_error;
  return true;
}

void Renderer::shutdown() {
  Impl& m = *impl_;
  if (!m.shadow_prog && !m.ready) return;
  glDeleteVertexArrays(1, &m.world_vao);
  glDeleteBuffers(1, &m.world_vbo);
  glDeleteBuffers(1, &m.world_ibo);
  m.world_vao = m.world_vbo = m.world_ibo = 0;
  m.release_models();
  glDeleteTextures(1, &m.bone_tex);
  glDeleteBuffers(1, &m.row_vbo);
  m.bone_tex = m.row_vbo = 0;
  m.bone_rows = 0;
  for (GLuint* p : {&m.shadow_prog, &m.lit_prog, &m.lit_lamps_prog, &m.sky_prog, &m.ui_prog, &m.edge_prog,
                    &m.skin_shadow_prog, &m.skin_lit_prog, &m.skin_lit_lamps_prog}) {
    if (*p) glDeleteProgram(*p);
    *p = 0;
  }
  glDeleteBuffers(1, &m.ui_vbo);
  glDeleteVertexArrays(1, &m.ui_vao);
  glDeleteVertexArrays(1, &m.sky_vao);
  m.release_scene_target();
  glDeleteFramebuffers(1, &m.shadow_fbo);
  glDeleteTextures(1, &m.shadow_tex);
  glDeleteTextures(1, &m.font_tex);
  for (auto& [name, tex] : m.pictures)
    if (tex) glDeleteTextures(1, &tex);
  m.pictures.clear();
  m.ui_vbo = m.ui_vao = m.sky_vao = m.shadow_fbo = m.shadow_tex = m.font_tex = 0;
  m.ui_capacity = 0;
  m.ready = false;
}

void Renderer::draw(const DrawList& list, int fb_w, int fb_h) { impl_->draw(list, fb_w, fb_h); }

bool Renderer::smoothing() const { return impl_->smooth_edges; }

glm::mat4 sun_view_proj(const glm::vec3& centre, const glm::vec3& travel, float extent, int map_size) {
  const glm::vec3 dir = glm::normalize(travel);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), dir, up);
  const float texel = 2.0f * extent / static_cast<float>(std::max(map_size, 1));
  glm::vec3 c = glm::vec3(view * glm::vec4(centre, 1.0f));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // The view looks down -Z: the centre lies at depth -c.z; the box reaches three times the
  // extent toward the sun and as far beyond.
  const glm::mat4 proj = glm::ortho(c.x - extent, c.x + extent, c.y - extent, c.y + extent,
                                    -c.z - extent * 3.0f, -c.z + extent * 3.0f);
  return proj * view;
}

bool smoothing_wanted(const char* gl_renderer, const char* setting) {
  const std::string want = setting ? setting : "";
  if (want == "on") return true;
  if (want == "off") return false;
  const std::string r = gl_renderer ? gl_renderer : "";
  for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
    if (r.find(soft) != std::string::npos) return false;
  return true;
}

const FontAtlas& Renderer::font() const { return impl_->font; }

void Renderer::set_pictures_dir(std::string dir) { impl_->pictures_dir = std::move(dir); }
const RenderStats& Renderer::stats() const { return impl_->stats; }

bool Renderer::screenshot(const std::string& path, std::string* error) const {
  const int w = impl_->fb_w, h = impl_->fb_h;
  if (!impl_->ready || w <= 0 || h <= 0) {
    if (error) *error = "nothing drawn yet";
    return false;
  }
  std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom-up; PNG rows top-down. Drop alpha so blended UI does not punch holes.
  std::vector<std::uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = &rgba[static_cast<size_t>(h - 1 - y) * w * 4];
    std::uint8_t* dst = &rgb[static_cast<size_t>(y) * w * 3];
    for (int x = 0; x < w; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  const std::string tmp = path + ".tmp";
  if (!stbi_write_png(tmp.c_str(), w, h, 3, rgb.data(), w * 3)) {
    std::remove(tmp.c_str());
    if (error) *error = "cannot write " + path;
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::remove(tmp.c_str());
    if (error) *error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace fd::render
