/*
 * Sets the hidden starting state at once and then starts the scale and fade tweens, which run side
 * by side from there.
 */
#include "ui/widgets/pop_in.h"

#include "engine/object/transform.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/image.h"

namespace varel::game::ui {

void PlayPopIn(engine::Transform* content, engine::Image* mask, float maskAlpha, float seconds) {
  if (content) {
    content->localScale({0, 0, 0});
    engine::DoScale(content, 1.0f, seconds);
  }
  if (mask) {
    // Only alpha is changed; the mask keeps its tint.
    engine::Color c = mask->color();
    c.a = 0;
    mask->color(c);
    engine::DoFade(mask, maskAlpha, seconds);
  }
}

}  // namespace varel::game::ui
