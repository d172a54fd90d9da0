/*
 * Adds up frame time and moves to the next text when more than `speed` seconds have gathered,
 * wrapping to the first after the last.
 */
#include "ui/widgets/text_animation.h"

#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/ui/text.h"

namespace varel::game {

void TextAnimation::OnFirstFrame() { Show(); }

void TextAnimation::OnFrame() {
  timer += engine::Time::deltaTime();
  if (timer <= speed) return;
  // Keeps the remainder: with speed 0.5 and frames of 0.3 s, the second frame switches at 0.6 and
  // 0.1 carries over.
  timer -= speed;
  ++currentIndex;
  if (currentIndex >= static_cast<int>(textFrames.size())) currentIndex = 0;
  Show();
}

void TextAnimation::Show() {
  // Also covers an empty list.
  if (text && currentIndex >= 0 && currentIndex < static_cast<int>(textFrames.size()))
    text->text(textFrames[static_cast<size_t>(currentIndex)]);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::TextAnimation, engine::Component) {
  using varel::game::TextAnimation;
  t.Field("text", &TextAnimation::text);
  t.Field("textFrames", &TextAnimation::textFrames);
  t.Field("speed", &TextAnimation::speed);
  t.Field("currentIndex", &TextAnimation::currentIndex);
}
