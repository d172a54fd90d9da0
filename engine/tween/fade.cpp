/*
 * Builds alpha tweens from a getter and a setter over the given object; the graphic's setter
 * re-reads the colour on each write, so channel changes made elsewhere meanwhile survive.
 */
#include "engine/tween/fade.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

TweenRef DoFade(Graphic* graphic, float to, float duration) {
  return Tweens::To<float>(
      graphic, [graphic] { return graphic->color().a; },
      [graphic](float a) {
        Color c = graphic->color();
        c.a = a;
        graphic->color(c);
      },
      to, duration);
}

TweenRef DoFade(CanvasGroup* group, float to, float duration) {
  return Tweens::To<float>(
      group, [group] { return group->alpha(); }, [group](float a) { group->alpha(a); }, to, duration);
}

}  // namespace engine
