/*
 * Registers the layered model's components with the engine's reflection, listing for each one the
 * fields that are reachable by name.
 */
#include "engine/reflect/register.h"
#include "game/models/model_drawable_renderer.h"
#include "game/models/particle_follower.h"

ENGINE_REGISTER(varel::game::ModelDrawableRenderer, engine::Component) {
  t.Field("vertices", &varel::game::ModelDrawableRenderer::vertices);
}

ENGINE_REGISTER(varel::game::CubismArchorController, engine::Component) {
  using C = varel::game::CubismArchorController;
  t.Field("archorTarget", &C::archorTarget);
  t.Field("archorIndex", &C::archorIndex);
}

// Links the follower to the anchor controller that CustomAvatarTaker aims at a face.
ENGINE_REGISTER(varel::game::ParticleFollower, engine::Component) {
  t.Field("cubismArchorController", &varel::game::ParticleFollower::cubismArchorController);
}

#include "game/models/model_runtime.h"

// Registered without fields: its sorting mode and counter are changed only through code.
ENGINE_REGISTER(varel::game::CubismRenderController, engine::Component) {}
ENGINE_REGISTER(varel::game::CubismMaskController, engine::Component) {}
ENGINE_REGISTER(varel::game::CubismHarmonicMotionController, engine::Component) {}
// EyeOpening is the only field registered among these four controllers.
ENGINE_REGISTER(varel::game::CubismEyeBlinkController, engine::Component) {
  t.Field("EyeOpening", &varel::game::CubismEyeBlinkController::EyeOpening);
}
