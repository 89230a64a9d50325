#pragma once
// A static prop model on an object (assets/props/<model>.glb): a plate of food, a bed, a car
// body. Drawn at the object's place while the object is shown; a model that cannot be read
// is logged once and a box stands in. Loaded when the object is first enabled, so a scene
// naming a prop that is not there says so headless too.
#include <memory>
#include <string>

#include "engine/assets/model.hpp"
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace fd {
namespace assets {
class AssetLibrary;
}

class PropModel : public Component {
 public:
  std::string model;  // prop id
  bool cast_shadows = true;

  // The model (nullptr while missing), loaded again with meshes when a renderer wants them.
  std::shared_ptr<const assets::Model> resolved();

  void on_enable() override;
  static void reflect(ClassBuilder<PropModel>& c);

 private:
  std::shared_ptr<const assets::Model> model_;
  assets::AssetLibrary* library_ = nullptr;
  std::string model_for_;
  bool looked_ = false;
};

}  // namespace fd
