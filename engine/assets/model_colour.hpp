#pragma once
// What colour a model's part shows: the one seen over most of it from the front, optionally
// in a band of heights (a character's chest, face). For pictures drawn from a model, such as
// a portrait that must wear what the character wears; needs the mesh data
// (LoadOptions::meshes).
#include <glm/glm.hpp>
#include <optional>

#include "engine/assets/model.hpp"

namespace fd::assets {

// The colour (linear, as in the file) seen over the largest share of the part when it is
// looked at from the front (from +Z, where a model faces), between heights y_min and y_max
// (model space, bind pose): a jacket over a shirt is the jacket. Colours within a small step
// of each other count as one. Nothing when none of the part is there (or no mesh data).
std::optional<glm::vec3> front_colour(const MeshPart& part, float y_min, float y_max);

// Linear light to the sRGB a UI colour is given in.
glm::vec3 linear_to_srgb(glm::vec3 linear);

}  // namespace fd::assets
