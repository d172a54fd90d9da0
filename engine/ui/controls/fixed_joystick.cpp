/*
 * Turns a pointer held on a background rectangle into a pair of axes from -1 to 1 and moves a knob
 * to match. A press sets the pressed flag and follows the pointer at once, drags follow it while
 * that flag is set, and the release zeroes the axes and recentres the knob.
 */
#include "engine/ui/controls/fixed_joystick.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/rect_util.h"

namespace engine {

RectTransform* FixedJoystick::Background() const {
  if (RectTransform* set = background.get()) return set;
  return gameObject()->rectTransform();
}

void FixedJoystick::Follow(const PointerEventData& data) {
  RectTransform* area = Background();
  if (!area) return;
  const Rect r = RectTransformUtil::GetRect(area);
  Vector2 local;
  if (!RectTransformUtil::ScreenPointToLocalPoint(area, data.position, local)) return;
  const Vector2 half{r.width * 0.5f, r.height * 0.5f};
  const Vector2 centre{r.x + half.x, r.y + half.y};
  // For a background 200 wide, a pointer 50 right of the centre gives 0.5, and one 150 right gives
  // 1 with the knob stopped at 100. A side of zero size gives 0 instead of dividing by it.
  const float x = half.x > 0 ? (local.x - centre.x) / half.x : 0.f;
  const float y = half.y > 0 ? (local.y - centre.y) / half.y : 0.f;
  input_ = {mathf::Clamp(x, -1.f, 1.f), mathf::Clamp(y, -1.f, 1.f)};
  if (RectTransform* knob = handle.get()) knob->anchoredPosition({input_.x * half.x, input_.y * half.y});
}

void FixedJoystick::OnPointerDown(PointerEventData& data) {
  pressed_ = true;
  Follow(data);
}

void FixedJoystick::OnDrag(PointerEventData& data) {
  if (pressed_) Follow(data);
}

void FixedJoystick::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  input_ = {};
  if (RectTransform* knob = handle.get()) knob->anchoredPosition({0, 0});
}

}  // namespace engine

ENGINE_REGISTER(engine::FixedJoystick, engine::Component) {
  t.Field("background", &engine::FixedJoystick::background);
  t.Field("handle", &engine::FixedJoystick::handle);
}
