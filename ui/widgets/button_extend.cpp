/*
 * Hands each press and release to the base trigger first, then swaps the sprite on controlImage;
 * without an image only the base handling runs.
 */
#include "ui/widgets/button_extend.h"

#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

namespace varel::game::ui {

void ButtonExtend::OnPointerDown(engine::PointerEventData& data) {
  EventTrigger::OnPointerDown(data);
  if (controlImage) controlImage->sprite(transformSprite.get());
}

void ButtonExtend::OnPointerUp(engine::PointerEventData& data) {
  EventTrigger::OnPointerUp(data);
  // Release puts back normalSprite, not whatever was shown before the press, so that field must
  // hold the resting picture.
  if (controlImage) controlImage->sprite(normalSprite.get());
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::ButtonExtend, engine::EventTrigger) {
  using varel::game::ui::ButtonExtend;
  t.Field("controlImage", &ButtonExtend::controlImage);
  t.Field("normalSprite", &ButtonExtend::normalSprite);
  t.Field("transformSprite", &ButtonExtend::transformSprite);
}
