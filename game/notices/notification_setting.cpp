/*
 * Drives two on/off switches whose state is kept in NotificationService. OnCreated loads both
 * states and places the knobs; each click flips its field, moves the knob and stores the new
 * value.
 */
#include "game/notices/notification_setting.h"

#include <cmath>

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "game/notices/notification_service.h"

namespace varel::game {

void NotificationSetting::OnCreated() {
  auto notices = NotificationService::gi();
  // Without the service both switches show as on, the same default the service uses.
  _Full = notices ? notices->vitality_Full() : true;
  _Collect = notices ? notices->vitality_Collect() : true;
  PlaceKnob(btnFull.get(), _Full);
  PlaceKnob(btnCollect.get(), _Collect);
}

// The knob keeps its height; on is to the right of the middle, off to the left.
void NotificationSetting::PlaceKnob(engine::Button* button, bool on) {
  // A missing button, a missing child or one without a RectTransform all end in null, and nothing
  // moves.
  auto* block = button ? dynamic_cast<engine::RectTransform*>(button->transform()->Find("Block")) : nullptr;
  if (!block) return;
  const auto at = block->anchoredPosition();
  // Taking the distance without its sign makes the call repeatable: from -30, on gives 30, and on
  // again still gives 30.
  const float x = std::fabs(at.x);
  block->anchoredPosition({on ? x : -x, at.y});
}

void NotificationSetting::FullOnClick() {
  _Full = !_Full;
  PlaceKnob(btnFull.get(), _Full);
  // The field and knob have changed by now even if there is no service; the flip is then not
  // stored.
  if (auto notices = NotificationService::gi()) notices->vitality_Full(_Full);
}

void NotificationSetting::CollectOnClick() {
  _Collect = !_Collect;
  PlaceKnob(btnCollect.get(), _Collect);
  if (auto notices = NotificationService::gi()) notices->vitality_Collect(_Collect);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::NotificationSetting, engine::Component) {
  using S = varel::game::NotificationSetting;
  t.Field("btnFull", &S::btnFull);
  t.Field("btnCollect", &S::btnCollect);
  t.Method("FullOnClick", &S::FullOnClick);
  t.Method("CollectOnClick", &S::CollectOnClick);
}
