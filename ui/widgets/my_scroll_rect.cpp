#include "ui/widgets/my_scroll_rect.h"

#include "engine/reflect/register.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/events/ui_event_traits.h"

namespace varel::game {

void MyScrollRect::OnBeginDrag(engine::PointerEventData& data) {
  if (data.button != engine::InputButton::Left || dragging_) return;
  dragging_ = true;
  onBeginDrag.Invoke();
}

void MyScrollRect::OnEndDrag(engine::PointerEventData& data) {
  if (data.button != engine::InputButton::Left || !dragging_) return;
  dragging_ = false;
  onEndDrag.Invoke();
}

void MyScrollRect::OnDisabled() {
  // The end of the drag never reaches a disabled component: report it now, or listeners stay dragging.
  if (!dragging_) return;
  dragging_ = false;
  onEndDrag.Invoke();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::MyScrollRect, engine::Component) {
  using varel::game::MyScrollRect;
  t.Field("onBeginDrag", &MyScrollRect::onBeginDrag);
  t.Field("onEndDrag", &MyScrollRect::onEndDrag);
}
