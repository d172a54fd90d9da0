/*
 * Reads the touches each frame and zooms or moves the target. With two or more, the change in
 * distance between the first two sets the scale, and the position is clamped again for it; with
 * one, the drag is added to the position and clamped. The pan extent is measured once, on the
 * first frame.
 */
#include "ui/widgets/gesture_scaler.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"
#include "engine/ui/rect_util.h"

namespace varel::game {
namespace {

float ClampAxis(float value, float extent, float scale) {
  // An extent of 1000 at scale 1.5 allows 250 either way, half of the extra 500; scale 1 allows 0.
  const float bound = extent * (scale - 1) / 2;
  if (value > bound) return bound;
  if (value < -bound) return -bound;
  return value;
}

bool Moved(const engine::Touch& touch) { return touch.phase == engine::TouchPhase::Moved; }

}  // namespace

void GestureScaler::OnFirstFrame() {
  engine::RectTransform* target = ScaleTarget.get();
  if (!target) return;
  const engine::Rect rect = engine::RectTransformUtil::GetRect(target);
  scaleWidth = std::min(rect.width, static_cast<float>(engine::device::ScreenWidth()));
  scaleHeight = std::min(rect.height, static_cast<float>(engine::device::ScreenHeight()));
}

engine::Vector2 GestureScaler::Clamp(engine::Vector2 position, float scale) const {
  return {ClampAxis(position.x, scaleWidth, scale), ClampAxis(position.y, scaleHeight, scale)};
}

void GestureScaler::OnFrame() {
  engine::RectTransform* target = ScaleTarget.get();
  const int touches = engine::Input::touchCount();
  if (target && touches >= 2) {
    const engine::Touch first = engine::Input::GetTouch(0);
    const engine::Touch second = engine::Input::GetTouch(1);
    // If neither finger moved, IsZoom is cleared below and the next movement measures afresh.
    if (Moved(first) || Moved(second)) {
      const float dist = engine::Vector2::Distance(first.position, second.position);
      DoubleTouchCurrDis = dist;
      // A pinch's first step only measures.
      if (!IsZoom) {
        // Equal distances make the change below 0, so the scale doesn't jump when the second
        // finger lands.
        DoubleTouchLastDis = dist;
        IsZoom = true;
      }
      // Spreading the fingers by 120 pixels on a screen 2400 high adds 0.1 to the scale.
      const float screenHeight = static_cast<float>(engine::device::ScreenHeight());
      const float scale = std::clamp(
          target->localScale().x + (dist - DoubleTouchLastDis) * 2 / screenHeight, MINSCALE, MAXSCALE);
      target->localScale({scale, scale, scale});
      DoubleTouchLastDis = dist;
      const engine::Vector3& at = target->localPosition();
      // Zooming out narrows the bound, so a position that was allowed before may have to be pulled
      // in.
      const engine::Vector2 held = Clamp({at.x, at.y}, scale);
      target->localPosition({held.x, held.y, 0});
      return;
    }
  }
  if (target && touches == 1) {
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (Moved(touch)) {
      const engine::Vector3& at = target->localPosition();
      const engine::Vector2 held = Clamp({at.x + touch.deltaPosition.x, at.y + touch.deltaPosition.y},
                                         target->localScale().x);
      target->localPosition({held.x, held.y, 0});
    }
  }
  IsZoom = false;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::GestureScaler, engine::Component) {
  t.Field("ScaleTarget", &varel::game::GestureScaler::ScaleTarget);
}
