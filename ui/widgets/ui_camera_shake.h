#pragma once
// A camera image effect that shifts the rendered image by the shake offset the battle's shake effect
// writes into `Delta` every frame.
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"

namespace engine {
class Material;
}

class UICameraShake : public engine::Component, public engine::ImageEffect {
 public:
  float ShockAmount = 0;
  // Zero while no shake runs.
  engine::Vector3 Delta{0, 0, 0};
  // None turns the effect off.
  engine::Ref<engine::Material> material;

  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
};
