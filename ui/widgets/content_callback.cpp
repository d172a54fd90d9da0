/*
 * Compares the element's size with the last one seen, starting from its size when enabled.
 */
#include "ui/widgets/content_callback.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/rect_util.h"

namespace varel::game {

engine::Vector2 ContentCallback::Size() const {
  engine::RectTransform* rect = gameObject()->rectTransform();
  return rect ? engine::RectTransformUtil::GetRect(rect).size() : engine::Vector2{0, 0};
}

// A size changed while disabled is taken over here without a callback.
void ContentCallback::OnEnabled() { size_ = Size(); }

void ContentCallback::OnLateFrame() {
  const engine::Vector2 now = Size();
  if (now == size_) return;
  // Stored first, so size_ is already current when the callback runs.
  size_ = now;
  if (sizeChangeCallBack) sizeChangeCallBack();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ContentCallback, engine::Component) {}
