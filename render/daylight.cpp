#include "render/daylight.hpp"

#include <cmath>

namespace fd::render {
namespace {

// The way the light travels from a sun `elevation` degrees over the horizon, standing toward
// `azimuth` degrees (0: +Z, 90: +X).
glm::vec3 from_sun(float elevation, float azimuth) {
  const float e = glm::radians(elevation), a = glm::radians(azimuth);
  return -glm::vec3(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
}

}  // namespace

Lighting daylight(DayTime t) {
  Lighting l;
  // The on-foot and driving views mostly look along +Z: the sun stands behind the player's
  // shoulder (toward -Z), so the faces turned to the camera are the lit ones.
  switch (t) {
    case DayTime::morning:
      // Low and warm, from the right.
      l.sun_direction = from_sun(40.0f, 125.0f);
      l.sun_colour = glm::vec3(1.0f, 0.80f, 0.58f) * 1.1f;
      l.ambient = {0.40f, 0.37f, 0.36f};
      l.sky_colour = {0.47f, 0.66f, 0.90f};
      l.horizon_colour = {0.98f, 0.84f, 0.68f};
      break;
    case DayTime::day:
      l.sun_direction = from_sun(55.0f, 150.0f);
      l.sun_colour = glm::vec3(1.0f, 0.97f, 0.92f) * 0.85f;
      l.ambient = {0.40f, 0.41f, 0.46f};
      l.sky_colour = {0.40f, 0.63f, 0.92f};
      l.horizon_colour = {0.80f, 0.88f, 0.96f};
      break;
    case DayTime::evening:
      // Low and orange, from the left.
      l.sun_direction = from_sun(28.0f, 205.0f);
      l.sun_colour = glm::vec3(1.0f, 0.50f, 0.22f) * 1.45f;
      l.ambient = {0.30f, 0.23f, 0.27f};
      l.sky_colour = {0.30f, 0.36f, 0.62f};
      l.horizon_colour = {0.98f, 0.62f, 0.40f};
      break;
    case DayTime::night:
      // A pale blue moon, a dark blue sky; the lamps do the rest.
      l.sun_direction = from_sun(50.0f, 160.0f);
      l.sun_colour = glm::vec3(0.34f, 0.44f, 0.75f) * 0.32f;
      l.ambient = {0.030f, 0.038f, 0.070f};
      l.sky_colour = {0.015f, 0.025f, 0.085f};
      l.horizon_colour = {0.07f, 0.09f, 0.18f};
      l.lamps_on = true;
      break;
  }
  return l;
}

Lighting light_of(const fd::Light& light, const glm::vec3& travel) {
  Lighting l;
  l.sun_direction = travel;
  l.sun_colour = glm::vec3(light.color) * light.intensity;
  l.ambient = glm::vec3(light.ambient);
  l.sky_colour = glm::vec3(light.sky);
  l.horizon_colour = glm::mix(glm::vec3(light.sky), glm::vec3(1.0f), 0.55f);
  return l;
}

}  // namespace fd::render
