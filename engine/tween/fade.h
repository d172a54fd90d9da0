#pragma once
// Alpha tweens of graphics and canvas groups, bound to them as targets like the shortcuts (shortcuts.h).
// Each throws TweenError for a null target.
#include "engine/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;

// The graphic's colour alpha; the colour channels stay as they are.
TweenRef DoFade(Graphic* graphic, float to, float duration);
TweenRef DoFade(CanvasGroup* group, float to, float duration);

}  // namespace engine
