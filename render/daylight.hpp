#pragma once
// The light of each time of day: where the sun stands and its colour, the ambient light, the
// sky's gradient and whether the lamps are lit. The sun and ambient values are linear light
// (the renderer lights in linear space and writes sRGB); the sky's colours are the sRGB colours
// seen on screen.
#include "engine/scene/visual.hpp"
#include "render/draw_list.hpp"

namespace fd::render {

Lighting daylight(DayTime t);

// The light a Light component gives when no time of day is shown (a scene without levels).
Lighting light_of(const fd::Light& l, const glm::vec3& travel);

}  // namespace fd::render
