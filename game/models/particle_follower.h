#pragma once
// Keeps an effect on one vertex of a model's drawable: the anchor names the drawable and the vertex, the
// follower moves its object there every frame.
#include "engine/object/game_object.h"
#include "game/models/model_drawable_renderer.h"

namespace varel::game {

class CubismArchorController : public engine::Component {
 public:
  engine::Ref<ModelDrawableRenderer> archorTarget;
  int archorIndex = 0;

  engine::Vector3 ArchorPosition() const {
    return archorTarget ? archorTarget->VertexPosition(archorIndex) : transform()->position();
  }
};

class ParticleFollower : public engine::Component {
 public:
  engine::Ref<CubismArchorController> cubismArchorController;

  // Onto the anchor now, not at the next frame.
  void forceUpdate() { OnFrame(); }

 protected:
  void OnFrame() override {
    if (cubismArchorController && cubismArchorController->archorTarget)
      transform()->position(cubismArchorController->ArchorPosition());
  }
};

}  // namespace varel::game
