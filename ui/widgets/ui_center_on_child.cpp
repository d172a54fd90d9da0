/*
 * Snaps a scroll view to evenly spaced pages. InitPageArray gives each page a normalized scroll
 * position from 0 to 1; the end of a drag or a page call picks one as the target, and OnFrame
 * eases the view towards it unless a drag is under way. `postEvent` is armed with each new target,
 * so that `isCentered` runs once per arrival.
 */
#include "ui/widgets/ui_center_on_child.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/scroll_rect.h"

namespace {

// In normalized scroll units, where 1 is the whole scroll range.
constexpr float kArrivalDistance = 0.1f;

}  // namespace

// Returns how many children are active now, and adds those not yet listed to `items`. Entries are
// never removed, so after a page is hidden the list can be longer than the count; use the result
// for the number of pages.
int CollectActivePages(engine::Transform* grid, std::vector<engine::Ref<engine::Transform>>& items) {
  int active = 0;
  if (!grid) return active;
  for (engine::Transform* child : grid->children()) {
    if (!child->gameObject()->activeSelf()) continue;
    ++active;
    if (std::find(items.begin(), items.end(), engine::Ref<engine::Transform>(child)) == items.end())
      items.emplace_back(child);
  }
  return active;
}

void UICenterOnChild::OnCreated() { scrollRect = GetComponent<engine::ScrollRect>(); }

void UICenterOnChild::OnFirstFrame() { InitPageArray(); }

void UICenterOnChild::InitPageArray() {
  const int active = CollectActivePages(UIGrid.get(), items);
  // `delta` active children don't count as pages, for instance when several fit in the view at
  // once.
  pageCount = active - delta;
  pageArray.assign(std::max(pageCount, 0), 0.0f);
  // A single page is handled apart, since the division below would be 0 / 0.
  if (pageCount == 1) {
    pageArray[0] = 1;
  } else {
    // Four active children with a delta of 1 make three pages at 0, 0.5 and 1.
    for (int i = 0; i < pageCount; ++i) pageArray[i] = static_cast<float>(i) / static_cast<float>(pageCount - 1);
  }
}

// Horizontal wins when both axes are on, in the same order as in OnFrame; false leaves `position`
// untouched.
bool UICenterOnChild::AxisPosition(float& position) const {
  engine::ScrollRect* scroll = scrollRect.get();
  if (!scroll) return false;
  if (scroll->horizontal) {
    position = scroll->horizontalNormalizedPosition();
    return true;
  }
  if (scroll->vertical) {
    position = scroll->verticalNormalizedPosition();
    return true;
  }
  return false;
}

void UICenterOnChild::OnFrame() {
  engine::ScrollRect* scroll = scrollRect.get();
  if (isDrag || !scroll) return;
  // Capped at 1 because the unclamped lerp would overshoot the target on a long frame.
  const float t = std::min(1.0f, scrollSpeed * engine::Time::deltaTime());
  float position = 0;
  if (scroll->horizontal) {
    position = engine::mathf::LerpUnclamped(scroll->horizontalNormalizedPosition(), targetPagePosition, t);
    scroll->horizontalNormalizedPosition(position);
  } else if (scroll->vertical) {
    position = engine::mathf::LerpUnclamped(scroll->verticalNormalizedPosition(), targetPagePosition, t);
    scroll->verticalNormalizedPosition(position);
  } else {
    return;
  }
  // Reads the position back, so arrival is judged by what the scroll view reports after the write.
  AxisPosition(position);
  if (std::fabs(targetPagePosition - position) <= kArrivalDistance && postEvent && isCentered) {
    // Disarmed first, so that a page change made inside the callback can arm it again.
    postEvent = false;
    isCentered();
  }
}

void UICenterOnChild::OnBeginDrag(engine::PointerEventData&) {
  isDrag = true;
  if (startDrag) startDrag();
}

void UICenterOnChild::OnEndDrag(engine::PointerEventData&) {
  isDrag = false;
  postEvent = true;
  float p = 0;
  if (pageArray.empty() || !AxisPosition(p)) return;
  int nearest = 0;
  // A tie keeps the lower page: at 0.25 between pages at 0 and 0.5, page 0 is chosen.
  for (int i = 1; i < static_cast<int>(pageArray.size()); ++i)
    if (std::fabs(pageArray[i] - p) < std::fabs(pageArray[nearest] - p)) nearest = i;
  currentPage = nearest;
  targetPagePosition = pageArray[nearest];
}

void UICenterOnChild::GoTo(int page) {
  const float target = pageArray.at(page);  // a page that does not exist changes nothing
  postEvent = true;
  currentPage = page;
  targetPagePosition = target;
}

void UICenterOnChild::ToLeft() {
  if (currentPage >= 1) GoTo(currentPage - 1);
}

void UICenterOnChild::ToRight() {
  // Does nothing on the last page, nor when there are no pages.
  if (currentPage < pageCount - 1) GoTo(currentPage + 1);
}

void UICenterOnChild::SetCurrentPageIndex(int index) { GoTo(index); }

ENGINE_REGISTER(UICenterOnChild, engine::Component) {
  t.Field("scrollSpeed", &UICenterOnChild::scrollSpeed);
  t.Field("UIGrid", &UICenterOnChild::UIGrid);
  t.Field("delta", &UICenterOnChild::delta);
  t.Method("InitPageArray", &UICenterOnChild::InitPageArray);
  t.Method("ToLeft", &UICenterOnChild::ToLeft);
  t.Method("ToRight", &UICenterOnChild::ToRight);
  t.Method("SetCurrentPageIndex", &UICenterOnChild::SetCurrentPageIndex);
}
