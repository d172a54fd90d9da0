/*
 * Finds the renderer once, then sets shader, fade and position anew every frame, so a new
 * spriteFade shows without any further call. Without a renderer the position is still followed.
 */
#include "ui/widgets/card_mask_render_controller.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"

namespace varel::game {

void CardMaskRenderController::OnFirstFrame() { rend = GetComponent<engine::SpriteRenderer>(); }

void CardMaskRenderController::OnFrame() {
  if (engine::SpriteRenderer* renderer = rend.get()) {
    engine::Material* material = renderer->material();
    material->shader(engine::Shader::Find(kShader));
    material->SetFloat("_SpriteFade", spriteFade);
  }
  // Copying the world position cancels any local offset from the parent; an element without a
  // parent stays where it is.
  if (engine::Transform* parent = transform()->parent()) transform()->position(parent->position());
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::CardMaskRenderController, engine::Component) {
  t.Field("spriteFade", &varel::game::CardMaskRenderController::spriteFade);
}
