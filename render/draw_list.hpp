#pragma once
// One frame as the renderer sees it: a camera, the light, the meshes of the world and the UI
// items drawn over it. Plain data, filled each frame by whoever knows the scene; the renderer
// keeps nothing of it between frames.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace fd::assets {
struct Model;
}

namespace fd::render {

// The primitive shapes, each generated in code around the origin:
//   Box       1 x 1 x 1 cube
//   Sphere    diameter 1
//   Capsule   radius 0.5, total height 2, along +Y
//   Cylinder  radius 0.5, height 1, along +Y
//   Plane     1 x 1 in the XZ plane, facing +Y
//   Cone      base radius 0.5 at y = -0.5, tip at y = +0.5
//   Arrow     a flat arrow lying in the XZ plane, 1 wide and 1 long, from z = -0.5 pointing to +Z,
//             0.1 thick (the guide paths on the ground)
enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane, Cone, Arrow };
inline constexpr int kPrimitiveCount = 7;

// By default the camera looks along rotation * (0, 0, -1) with rotation * (1, 0, 0) to the right
// of the screen and rotation * (0, 1, 0) up (OpenGL's convention). With plus_z_forward it looks
// along rotation * (0, 0, +1) instead, keeping +X on the right: the convention of a world whose
// +X lies to the right of +Z (the engine's). That view is a mirror image of OpenGL's, which the
// renderer allows for (winding, shadows); the world data stays as it is.
struct Camera {
  glm::vec3 position{0.0f, 1.6f, 5.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fov_deg = 60.0f;  // vertical
  float near_clip = 0.1f;
  float far_clip = 500.0f;
  bool plus_z_forward = false;
  // World height above which nothing is drawn nor casts a shadow: the cut-away of a camera
  // that looks into rooms from above. Infinite draws everything.
  float cut_above = std::numeric_limits<float>::infinity();
};

// Sun and ambient values are linear light; the sky's colours are sRGB as seen on screen.
struct Lighting {
  glm::vec3 sun_direction{-0.4f, -1.0f, -0.3f};  // the way the light travels
  glm::vec3 sun_colour{1.0f, 0.96f, 0.88f};
  glm::vec3 ambient{0.35f, 0.38f, 0.45f};
  glm::vec3 sky_colour{0.52f, 0.72f, 0.93f};      // at the top of the screen
  glm::vec3 horizon_colour{0.82f, 0.89f, 0.96f};  // at the bottom of the screen
  // Half the side of the square the shadow map covers, centred in front of the camera.
  float shadow_extent = 30.0f;
  bool lamps_on = false;  // night: every lamp is lit
};

// A lamp's light: linear colour at the lamp, fading to nothing at `range` metres.
struct PointLight {
  glm::vec3 position{0.0f};
  glm::vec3 colour{1.0f};
  float range = 6.0f;
};

struct MeshItem {
  Primitive kind = Primitive::Box;
  glm::mat4 model{1.0f};
  glm::vec4 colour{1.0f};  // alpha below 1 draws the mesh blended, after the opaque ones
  bool casts_shadow = true;
  bool lit = true;    // false: flat colour (markers, glowing guide paths)
  int decal = 0;      // > 0: a layer drawn over coplanar surfaces (depth offset); opaque only
  bool drawn = true;  // false: only its shadow is drawn (a wall lowered in the view)
};

// A skinned model in its pose: the parts to draw and one world-space skin matrix a bone
// (model * bone * inverse bind), then the model's own placement for the parts bound to no
// bone (Skeleton::static_slot). The renderer skins the vertices on the GPU; the items of one
// model are drawn instanced.
struct SkinnedItem {
  std::shared_ptr<const assets::Model> model;
  std::vector<int> parts;  // into model->parts
  std::vector<glm::mat4> bones;
  glm::vec3 centre{0.0f};  // a sphere holding the model in any pose, for culling
  float radius = 1.0f;
  bool casts_shadow = true;
  std::string clip;   // what it plays, for the stats; empty: none
  bool prop = false;  // a thing (furniture, a building), not a person: counted apart in the stats
};

// UI coordinates are window pixels with the origin at the top-left corner.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// What fills a UI rectangle: the whole of it, the ellipse inside it (a round knob, a coin), or
// a triangle pointing to one of its sides (steering and pedal buttons).
enum class UiShape { Rect, Round, ArrowLeft, ArrowRight, ArrowUp, ArrowDown };

struct UiRect {
  Rect rect;
  glm::vec4 colour{1.0f};
  glm::vec4 border_colour{0.0f, 0.0f, 0.0f, 1.0f};
  float border_width = 0.0f;  // drawn inside the rect; 0 draws none (shapes other than Rect have none)
  UiShape shape = UiShape::Rect;
  // Turn of the shape about the rect's centre, degrees clockwise on screen (the arrows of the
  // way marker and the compass). Rectangles and ellipses ignore it.
  float angle_deg = 0.0f;
  // Corner radius of a Rect, window pixels (rounded buttons); 0: square corners.
  float corner_radius = 0.0f;
};

// A picture from a PNG file of the game's own (a level's thumbnail, the menus' backdrop),
// stretched over `rect` and multiplied by `tint`. `name` is the file's name without ".png" in
// the renderer's picture folder; a picture that cannot be read draws nothing.
struct UiPicture {
  Rect rect;
  std::string name;
  glm::vec4 tint{1.0f};
};

// Text inside a box. The string may hold <size=N>...</size> (font size N for the span),
// <b>...</b> and <color=#rrggbb[aa]>...</color>; sizes are in the same units as font_px and
// are multiplied by `scale` (reference pixels to window pixels). Lines wrap at spaces to fit
// the box width when `wrap` is set; '\n' always breaks.
struct UiText {
  std::string text;
  Rect box;
  float font_px = 24.0f;
  float scale = 1.0f;
  glm::vec4 colour{1.0f};
  HAlign align = HAlign::Center;
  VAlign valign = VAlign::Center;
  bool bold = false;
  bool wrap = true;
  // Shrink the text (down to 40% of its size) until it fits the box: no line wider than the
  // box, no word broken, all lines inside its height.
  bool fit = true;
};

// A horizontal bar filled from the left by `value` (0 to 1, clamped).
struct UiBar {
  Rect rect;
  float value = 0.0f;
  glm::vec4 back_colour{0.1f, 0.1f, 0.1f, 0.8f};
  glm::vec4 fill_colour{0.3f, 0.8f, 0.3f, 1.0f};
};

using UiItem = std::variant<UiRect, UiText, UiBar, UiPicture>;

struct DrawList {
  Camera camera;
  Lighting light;
  std::vector<MeshItem> meshes;
  std::vector<SkinnedItem> skinned;
  std::vector<PointLight> lamps;  // the lit ones: all at night, by day those of an occupied room
  std::vector<UiItem> ui;         // drawn in order, later items on top
};

}  // namespace fd::render
