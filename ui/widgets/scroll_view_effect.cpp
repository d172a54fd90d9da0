/*
 * Turns the scroll position into the fade, depth and turn of each card. InitPageArray collects the
 * active cards and gives each the normalized position at which it is current; SetAlpha applies the
 * look from those positions, then again on each scroll event. InitPageArray has to run again after
 * cards are added or hidden, as SetAlpha works from the stored list and count.
 */
#include "ui/widgets/scroll_view_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/rect_util.h"
#include "ui/widgets/ui_center_on_child.h"

namespace {

// Outside the reachable 0..1: the spacer cards at both ends.
constexpr float kSpacer = 10;
constexpr float kSinkDepth = 450;
constexpr float kTurnDegrees = 80;

}  // namespace

void ScrollViewEffect::OnCreated() {
  scrollRect = GetComponent<engine::ScrollRect>();
  if (engine::ScrollRect* scroll = scrollRect.get()) {
    // Removing first keeps a single subscription if this runs more than once.
    scroll->onValueChanged.RemoveListener(ENGINE_BIND(this, ScrollViewEffect::OnScroll));
    scroll->onValueChanged.AddListener(ENGINE_BIND(this, ScrollViewEffect::OnScroll));
  }
  UIGrid = transform()->Find("Viewport/Content");
}

void ScrollViewEffect::OnFirstFrame() { InitPageArray(); }

void ScrollViewEffect::InitPageArray() {
  const int active = CollectActivePages(UIGrid.get(), items);
  pageCount = active;
  pageArray.assign(pageCount, kSpacer);
  // Below four children pageCount - 3 would be zero or negative, so child 1 is fixed as the
  // current card instead.
  if (pageCount < 4) {
    if (pageCount >= 2) pageArray[1] = 0;
  } else {
    // With six children, cards 1 to 4 get 0, 1/3, 2/3 and 1.
    for (int i = 1; i < pageCount - 1; ++i)
      pageArray[i] = static_cast<float>(i - 1) / static_cast<float>(pageCount - 3);
  }
  SetAlpha();
}

void ScrollViewEffect::OnScroll(engine::Vector2) { SetAlpha(); }

void ScrollViewEffect::SetAlpha() {
  engine::ScrollRect* scroll = scrollRect.get();
  if (!scroll || pageCount == 0) return;
  const float p = scroll->horizontal ? scroll->horizontalNormalizedPosition() : scroll->verticalNormalizedPosition();
  const int count = std::min(pageCount, static_cast<int>(items.size()));
  for (int i = 0; i < count; ++i) {
    engine::Transform* card = items[i].get();
    if (!card) continue;
    float a;
    if (pageCount < 4) {
      a = i == 1 ? 1.0f : 0.0f;
    } else {
      // The look runs out two card steps away. With six children b is 2/3, so a card one step off
      // gets a = 0.5: half alpha, depth 225 and a turn of 40 degrees.
      const float b = 2.0f / static_cast<float>(pageCount - 3);
      const float d = std::fabs(pageArray[i] - p);
      a = (b - std::min(d, b)) / b;
    }
    if (auto* group = card->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(a);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(card)) engine::RectTransformUtil::SyncChain(rt);
    engine::Vector3 at = card->localPosition();
    card->localPosition({at.x, at.y, (1 - a) * kSinkDepth});
    const float turn = (1 - a) * kTurnDegrees;
    card->rotation(engine::Quaternion::Euler(0, pageArray[i] - p >= 0 ? turn : -turn, 0));
  }
}

ENGINE_REGISTER(ScrollViewEffect, engine::Component) {
  t.Method("InitPageArray", &ScrollViewEffect::InitPageArray);
  t.Method("SetAlpha", &ScrollViewEffect::SetAlpha);
}
