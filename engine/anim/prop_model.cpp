#include "engine/anim/prop_model.hpp"

#include "engine/assets/asset_library.hpp"
#include "engine/core/engine.hpp"

namespace fd {

std::shared_ptr<const assets::Model> PropModel::resolved() {
  if (!library_) library_ = &assets::asset_library(engine());
  const bool want_meshes = model_ && !model_->has_meshes && library_->meshes;
  if (!looked_ || model != model_for_ || want_meshes) {
    looked_ = true;
    model_for_ = model;
    // No model named yet (--validate reports one left so): nothing to read.
    model_ = model.empty() ? nullptr : library_->get(assets::Kind::Prop, model, &engine());
  }
  return model_;
}

void PropModel::on_enable() { resolved(); }

void PropModel::reflect(ClassBuilder<PropModel>& c) {
  c.field("model", &PropModel::model).field("cast_shadows", &PropModel::cast_shadows, Optional);
}

}  // namespace fd

FD_REGISTER_COMPONENT_AS(fd::PropModel, "PropModel")
