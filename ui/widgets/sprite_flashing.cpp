/*
 * Adds up frame time and swaps the image's sprite when the sum reaches swapTime, starting again
 * from OrgSprite at each enable.
 */
#include "ui/widgets/sprite_flashing.h"

#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

namespace varel::game {

void SpriteFlashing::OnEnabled() {
  Timer = 0;
  currentState = true;
  thisImg = GetComponent<engine::Image>();
  if (engine::Image* image = thisImg.get()) image->sprite(OrgSprite.get());
}

void SpriteFlashing::OnFrame() {
  Timer += engine::Time::deltaTime();
  // At 0.25 s and frames of 0.1 s, the third frame swaps and leaves about 0.05 s.
  if (Timer < swapTime) return;
  // One swap per frame however long it was; the rest carries over.
  Timer -= swapTime;
  engine::Image* image = thisImg.get();
  if (!image) return;
  // The flag still describes the sprite on show, so true puts PressedSprite up; it flips
  // afterwards.
  image->sprite(currentState ? PressedSprite.get() : OrgSprite.get());
  currentState = !currentState;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SpriteFlashing, engine::Component) {
  using varel::game::SpriteFlashing;
  t.Field("OrgSprite", &SpriteFlashing::OrgSprite);
  t.Field("PressedSprite", &SpriteFlashing::PressedSprite);
  t.Field("swapTime", &SpriteFlashing::swapTime);
}
