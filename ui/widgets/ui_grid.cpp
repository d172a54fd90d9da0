/*
 * Turns scroll movement into paging. Init ties the grid to the scroll rect on its parent, whose
 * value changes then run UpdateToCenter: recycle lines (loop mode), decide on centring, report the
 * page. OnEndDrag arms the centring, centerOn works out the target position and DoTween carries
 * the grid there; DragReset disarms everything again, both when a new drag begins and when the
 * tween arrives. GetTargerIndex and GetTargetPos are the two directions of one mapping, from grid
 * position to entry index and back. The loop code relies on the index stored in each entry, not on
 * its place in the list.
 */
#include "ui/widgets/ui_grid.h"

#include <algorithm>
#include <string>

#include "core/ugui_tools.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/rect_util.h"
#include "ui/widgets/ui_scroll_view.h"

namespace varel::game::ui {
namespace {

// A missing rect counts as size zero, so callers need no null check of their own.
engine::Vector2 SizeOf(engine::RectTransform* rt) {
  if (!rt) return {0, 0};
  const engine::Rect r = engine::RectTransformUtil::GetRect(rt);
  return {r.width, r.height};
}

// True when the name ends in "_" followed by exactly `number` ("_12" is not entry 1).
bool HasNumberSuffix(const std::string& name, int number) {
  // The underscore belongs to the compared text: for number 2, "item_2" matches and "item_12" does
  // not.
  const std::string suffix = "_" + std::to_string(number);
  return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

float UIGrid::Abs3(float v) { return static_cast<float>(std::nearbyint(std::fabs(static_cast<double>(v)) * 1000.0) / 1000.0); }

bool UIGrid::Horizontal() const { return scrollRect && scrollRect->horizontal; }
bool UIGrid::Vertical() const { return scrollRect && scrollRect->vertical; }
bool UIGrid::Loop() const { return scrollView && scrollView->loop; }
// True when consecutive indexes run in the scroll direction, so the next line along the scroll
// starts at index + 1; otherwise it starts one full line of indexes further on.
bool UIGrid::AlongLayout() const { return Horizontal() ? startAxis() == Axis::Horizontal : startAxis() == Axis::Vertical; }
// True when a line holds neighbouring indexes, as with three columns filled row by row: 0 1 2,
// then 3 4 5.
bool UIGrid::ConsecutiveLines() const {
  return (constraint() == Constraint::FixedColumnCount && startAxis() == Axis::Horizontal) ||
         (constraint() == Constraint::FixedRowCount && startAxis() == Axis::Vertical);
}
engine::Vector2 UIGrid::GridPos() const { return gridRect ? gridRect->anchoredPosition() : engine::Vector2{0, 0}; }

bool UIGrid::isScrolling() const { return scrollRect && scrollRect->velocity() != engine::Vector2::zero(); }
int UIGrid::itemCount() const { return scrollView ? scrollView->itemCount() : 0; }

void UIGrid::Init() {
  // A set scrollRect marks the work as done; running on would add the listener a second time and
  // handle each scroll change twice.
  if (scrollRect) return;
  engine::Transform* parent = transform()->parent();
  if (!parent) return;
  scrollRect = parent->gameObject()->GetComponent<engine::ScrollRect>();
  scrollView = parent->gameObject()->GetComponent<UIScrollView>();
  maskRect = parent->gameObject()->rectTransform();
  if (scrollRect) scrollRect->onValueChanged.AddListener(CallBack<engine::Vector2>::Bind(this, &UIGrid::UpdateToCenter));
  gridRect = gameObject()->rectTransform();
  if (gridRect) gridRect->anchoredPosition({0, 0});
}

// Number of lines needed for all data entries, rounded up: 10 entries at 3 per line give (10 + 2)
// / 3 = 4. Flexible grids have one entry per line, so the count itself.
int UIGrid::GetMaxColumnORrow() const {
  const int n = itemCount();
  if (constraint() == Constraint::Flexible) return n;
  return (n + constraintCount() - 1) / constraintCount();
}

void UIGrid::Reposition() {
  // Falls back to the object's own rect, so sizing also works before Init has filled gridRect.
  engine::RectTransform* rt = gridRect ? gridRect.get() : gameObject()->rectTransform();
  if (!rt) return;
  const int n = itemCount();
  const engine::Vector2 cell = cellSize(), gap = spacing();
  const engine::RectOffset& pad = padding();
  // Gaps lie between cells, hence one fewer than cells: 4 cells of 100 with gap 10 and padding 20
  // give 400 + 30 + 20 = 450.
  auto extent = [](int count, float size, float space, int padSum) {
    return static_cast<float>(count) * size + static_cast<float>(count - 1) * space + static_cast<float>(padSum);
  };
  // A flexible grid is a single strip along the start axis: that side grows with the entry count,
  // the other holds one cell plus padding.
  if (constraint() == Constraint::Flexible) {
    float w, h;
    if (startAxis() == Axis::Horizontal) {
      w = extent(n, cell.x, gap.x, pad.horizontal());
      h = cell.y + static_cast<float>(pad.vertical());
    } else {
      w = cell.x + static_cast<float>(pad.horizontal());
      h = extent(n, cell.y, gap.y, pad.vertical());
    }
    engine::RectTransformUtil::SetSizeWithCurrentAnchors(rt, engine::RectAxis::Horizontal, w);
    engine::RectTransformUtil::SetSizeWithCurrentAnchors(rt, engine::RectAxis::Vertical, h);
    return;
  }
  // The constraint fixes one side; the other is the entry count divided by it, rounded up, so a
  // part-filled last line still gets its full room.
  const int c = constraintCount();
  int columns, rows;
  if (constraint() == Constraint::FixedColumnCount) {
    columns = c;
    rows = (n + c - 1) / c;
  } else {
    rows = c;
    columns = (n + c - 1) / c;
  }
  rt->sizeDelta({extent(columns, cell.x, gap.x, pad.horizontal()), extent(rows, cell.y, gap.y, pad.vertical())});
}

engine::GameObject* UIGrid::AddItem(engine::GameObject* prefab) {
  engine::GameObject* made = UGUITools::AddChild(gameObject(), prefab);
  // The entry is kept in creation order; CenterOn(int) and centerOn outside loop mode take the
  // place in this list as the data index.
  items.emplace_back(made->GetComponent<ItemRenderer>());
  return made;
}

void UIGrid::DragReset() {
  // Comparisons with NaN are false, so the "slower than before" test in CenterHandler cannot
  // succeed until one speed has been recorded after this reset.
  prevVelocity = std::numeric_limits<float>::quiet_NaN();
  _beginToCenter = false;
  _beginEnable = false;
  // Undoes what DoTween switched off; without it the content would stop dead after the next drag.
  if (scrollRect) scrollRect->inertia = true;
  TweenKill();
  toIndex = -1;
}

void UIGrid::TweenKill() {
  if (!tweener) return;
  // The member is emptied before the tween is stopped, and the local reference holds the tween
  // meanwhile: this also runs from inside the tween's own update callback, through DragReset.
  engine::TweenRef t = std::move(tweener);
  tweener.reset();
  t->Pause();
  t->Kill(false);
}

void UIGrid::OnBeginDrag() {
  if (childOnCenter) DragReset();
}

void UIGrid::OnEndDrag() {
  if (!childOnCenter) return;
  // Arms CenterHandler, which ignores scroll movement until a drag has ended.
  _beginEnable = true;
  // The edge rules in GetTargerIndex judge this release position, not the position the grid has
  // moved to since.
  endDragPos = GridPos();
  const float speed = scrollRect ? scrollRect->velocity().magnitude() : 0.0f;
  // Released almost at rest: centring starts here instead of waiting for further scroll events.
  // isEndDrag keeps CenterHandler from starting its own tween while centerOn is at work.
  if (speed < 1) {
    isEndDrag = true;
    centerOn(nullptr, true, 0);
    isEndDrag = false;
  }
}

void UIGrid::UpdateToCenter(engine::Vector2 /*position*/) {
  if (!scrollView || !scrollView->HasData()) return;
  // Recycling comes first, so that centring and the page report see the entries' current indexes.
  if (Loop()) LoopHandler();
  CenterHandler();
  SetPage();
}

void UIGrid::CenterHandler() {
  if (!NeedToCenter()) return;
  const engine::Vector2 velocity = scrollRect->velocity();
  const float s = velocity.magnitude();
  // One decision per drag: centerOn sets _beginToCenter, and DragReset clears it.
  if (_beginEnable && !_beginToCenter) {
    // A fast release moves on by one page. With nextThreshold 1.5 the limit is 30 / 1.5 = 20; a
    // higher threshold makes the flick easier. Content moving right or down goes back towards the
    // start, hence deviation -1.
    if (everyPage && s >= 30 / nextThreshold) {
      const bool back = Horizontal() ? velocity.x > 0 : velocity.y < 0;
      CenterEveryPage(back ? -1 : 1);
    } else if (s < prevVelocity && s <= nextThreshold * 100) {
      // The movement is fading and at most nextThreshold * 100 (150 for 1.5): settle on the entry
      // nearest the middle.
      centerOn(nullptr, true, 0);
    }
  }
  // Serves the case where the edge rules cleared isTweener and centerOn stored toPos without
  // starting a tween: once the speed is down to 1, the grid is taken there in half a second.
  if (!isEndDrag && _beginEnable && !isTweener && s <= 1) DoTween(centerItem.get(), 0.5f);
  prevVelocity = s;
}

void UIGrid::SetPage() {
  // Pages count from 1, entry indexes from 0.
  if (scrollView) scrollView->SetPage(GetTargerIndex(0) + 1);
}

// Content that fits in the visible area along the scroll axis has nothing to centre. A true result
// also guarantees a scrollRect, which CenterHandler uses unchecked.
bool UIGrid::NeedToCenter() const {
  if (!scrollRect) return false;
  const engine::Vector2 visible = SizeOf(maskRect.get()), size = SizeOf(gridRect.get());
  if (Horizontal() && size.x <= visible.x) return false;
  if (Vertical() && size.y <= visible.y) return false;
  return true;
}

// Besides returning an index, this clears isTweener when the release was beyond either end;
// centerOn reads that flag afterwards. In those cases the deviation is ignored.
int UIGrid::GetTargerIndex(int deviation) {
  const engine::Vector2 visible = SizeOf(maskRect.get()), size = SizeOf(gridRect.get());
  const float w = visible.x, h = visible.y, gw = size.x, gh = size.y;
  const engine::Vector2 e = endDragPos, p = GridPos();
  const int count = itemCount();
  // Scrolled past the far end: with a view of 300, content of 900 and a release at x = -650, 650 +
  // 300 = 950 exceeds 900. Content smaller than the view counts as past with an offset other than
  // zero.
  const bool pastX = w <= gw ? Abs3(e.x) + w > gw : e.x != 0;
  const bool pastY = h <= gh ? Abs3(e.y) + h > gh : e.y != 0;
  bool edgeRules = true;
  // In loop mode the entries cover just part of the data, so an edge counts as real when the first
  // line shows index 0 or the last line begins with the final index.
  if (Loop()) {
    std::vector<ItemRenderer*> first = GetFirstItem(), last = GetLastItem();
    if (!first.empty() && first[0]->index == 0 && (e.x > 0 || e.y < 0)) {
      isTweener = false;
      return 0;
    }
    if (last.empty() || last[0]->index != count - 1) edgeRules = false;
  } else if (e.x > 0 || e.y < 0) {
    isTweener = false;
    return 0;
  }
  if (edgeRules && ((Horizontal() && pastX) || (Vertical() && pastY))) {
    isTweener = false;
    return std::max(0, count - 1);
  }
  // Without data the clamp below would get an upper bound of -1, under its lower one.
  if (count <= 0) return 0;
  const engine::Vector2 cell = cellSize(), gap = spacing();
  // The cell under the middle of the view: at x = -250, view 300 and cell plus gap 110, (250 +
  // 150) / 110 is 3.6, so 3.
  const int k = Horizontal() ? static_cast<int>(std::floor((std::fabs(p.x) + w / 2) / (cell.x + gap.x)))
                             : static_cast<int>(std::floor((std::fabs(p.y) + h / 2) / (cell.y + gap.y)));
  return std::clamp(k + deviation, 0, count - 1);
}

engine::Vector2 UIGrid::GetTargetPos(int i) const {
  const engine::Vector2 visible = SizeOf(maskRect.get()), size = SizeOf(gridRect.get());
  const float w = visible.x, h = visible.y, gw = size.x, gh = size.y;
  const engine::Vector2 cell = cellSize(), gap = spacing(), p = GridPos();
  const float fi = static_cast<float>(i);
  float x, y;
  if (Horizontal()) {
    // Puts the middle of entry i on the middle of the view: cell 100, gap 10, no padding, view 300
    // and i = 4 give -(50 + 440 - 150) = -340.
    x = -(cell.x / 2 + (gap.x + cell.x) * fi + static_cast<float>(padding().left) - w / 2);
    y = p.y;
  } else {
    x = p.x;
    y = cell.y / 2 + (gap.y + cell.y) * fi + static_cast<float>(padding().top) - h / 2;
  }
  // The first entries cannot reach the middle without a gap before the content, so the grid rests
  // at its start.
  if (x > 0 || y < 0) return {0, 0};
  // The same at the far end: content 1090 and view 300 stop at -790, even when centring the last
  // entry would ask for -890.
  if (Horizontal() && Abs3(x) + w > gw) x = -(gw - w);
  else if (Vertical() && Abs3(y) + h > gh) y = gh - h;
  return {x, y};
}

void UIGrid::DoTween(engine::GameObject* target, float duration) {
  engine::RectTransform* rt = gridRect.get();
  if (!rt) return;
  // With inertia on, the scroll rect would go on moving the grid against the tween. DragReset
  // turns it on again.
  if (scrollRect) scrollRect->inertia = false;
  isTweener = true;
  // Zero stands for the template's duration.
  if (duration == 0) duration = toCenterDuration;
  // The callback holds references rather than raw pointers and tests them, because grid or entry
  // may be gone by a later update.
  engine::Ref<engine::GameObject> kept(target);
  engine::Ref<UIGrid> self(this);
  tweener = engine::DoAnchorPos(rt, toPos, duration);
  tweener->SetEase(engine::Ease::OutQuart).SetUpdate(true).OnUpdate([self, kept] {
    UIGrid* grid = self.get();
    if (!grid || !grid->gridRect) return;
    // Arrival is judged by distance, not by the tween's end, since the easing spends its last part
    // on hardly visible movement.
    if (engine::Vector2::Distance(grid->gridRect->anchoredPosition(), grid->toPos) > 0.05f) return;
    // Read before DragReset, which sets toIndex back to -1. Names count from 1, so index 4 looks
    // for a name ending in "_5".
    const int number = grid->toIndex + 1;
    grid->DragReset();
    // Closes the remaining distance of up to 0.05, after the tween has been killed and can no
    // longer write the position.
    grid->gridRect->anchoredPosition(grid->toPos);
    if (!grid->onCenterFinished) return;
    engine::GameObject* entry = kept.get();
    // Recycled entries change their index, so the one to report is looked up on arrival; with no
    // matching name the entry given at the start is reported.
    if (grid->Loop()) {
      engine::Transform* t = grid->transform();
      for (int c = 0; c < t->childCount(); ++c) {
        engine::GameObject* child = t->GetChild(c)->gameObject();
        if (HasNumberSuffix(child->name(), number)) {
          entry = child;
          grid->centerItem = child;
          break;
        }
      }
    }
    grid->onCenterFinished(entry);
  });
}

void UIGrid::centerOn(engine::GameObject* target, bool fingersDrag, int deviation) {
  if (!NeedToCenter()) return;
  // Forgets the last drag, whose release position could otherwise trigger the edge rules for a
  // centring asked for by code.
  if (!fingersDrag) endDragPos = {0, 0};
  _beginToCenter = true;
  // Must precede GetTargerIndex, which may clear the flag again; the test at the end then leaves
  // out the tween.
  isTweener = true;
  int a = 0;
  // Loop mode works by data index: from the drag, or as CenterOn(int) stored it in toIndex
  // beforehand.
  if (Loop()) {
    if (fingersDrag) toIndex = GetTargerIndex(deviation);
    a = toIndex;
  } else if (!target) {
    a = GetTargerIndex(deviation);
    if (a >= 0 && a < transform()->childCount()) target = transform()->GetChild(a)->gameObject();
  } else {
    // The entry's place in the list gives its index; an object that is not in the list leads to
    // entry 0.
    auto* render = target->GetComponent<ItemRenderer>();
    auto it = std::find_if(items.begin(), items.end(), [&](const auto& r) { return r.get() == render; });
    a = it == items.end() ? 0 : std::clamp(static_cast<int>(it - items.begin()), 0, std::max(0, itemCount() - 1));
  }
  centerItem = target;
  toPos = GetTargetPos(a);
  if (isTweener) DoTween(target, 0);
}

void UIGrid::CenterOn(engine::GameObject* target) { centerOn(target, false, 0); }

void UIGrid::CenterOn(int index) {
  if (!Loop() && items.empty()) return;
  // Out-of-range requests go to the nearest entry: 12 of 10 becomes 9, -1 becomes 0. The inner max
  // keeps the bounds valid for an empty grid.
  const int a = std::clamp(index, 0, std::max(0, itemCount() - 1));
  toIndex = a;
  engine::GameObject* target = nullptr;
  if (!Loop() && a < static_cast<int>(items.size()) && items[a]) target = items[a]->gameObject();
  centerOn(target, false, 0);
}

void UIGrid::ReCenter() {
  if (items.empty() || !items[0]) return;
  CenterOn(items[0]->gameObject());
}

void UIGrid::Reset() {
  // Forgets the entries without destroying their objects.
  items.clear();
  if (gridRect) gridRect->anchoredPosition({0, 0});
}

// Loop mode.

bool UIGrid::HasItem(int index) const {
  return std::any_of(items.begin(), items.end(), [&](const auto& r) { return r && r->index == index; });
}

// Index that names the first (min) or last line now held by entries: the lowest index in that
// line. Gives -1 when no child has an ItemRenderer.
int UIGrid::GetStandardIndex(bool min) {
  int i0 = -1;
  engine::Transform* t = transform();
  for (int c = 0; c < t->childCount(); ++c)
    if (auto* r = t->GetChild(c)->gameObject()->GetComponent<ItemRenderer>())
      if (i0 < 0 || r->index < i0) i0 = r->index;
  if (min || i0 < 0) return i0;
  // For the last line, start from an index at or beyond the expected end and step back until an
  // entry has it. With 3 per line, lowest index 6 and M = 4, the search runs 18, 15, 12 and so on.
  const int M = scrollView ? scrollView->GetMaxNum() : 0;
  int b, step = 1;
  if (AlongLayout()) {
    // Index L - 1 ends the first run along the scroll; going beyond it would land in the next row
    // or column.
    b = std::min(GetMaxColumnORrow() - 1, i0 + M);
  } else if (constraint() == Constraint::Flexible) {
    b = i0 + M;
  } else {
    step = constraintCount();
    b = i0 + step * M;
  }
  while (b > i0 && !HasItem(b)) b -= step;
  return b < i0 ? i0 : b;
}

// Entries of the line named by s, in list order. With 10 entries in 2 rows filled row by row, a
// row has 5, so the column at 3 is {3, 8}. A part-filled line gives fewer entries.
std::vector<ItemRenderer*> UIGrid::LineAt(int s) {
  std::vector<int> wanted;
  const int cc = LineCount();
  if (constraint() == Constraint::Flexible) wanted = {s};
  else if (ConsecutiveLines())
    for (int k = 0; k < cc; ++k) wanted.push_back(s + k);
  else
    for (int k = 0; k < cc; ++k) wanted.push_back(s + k * GetMaxColumnORrow());
  std::vector<ItemRenderer*> result;
  for (const auto& ref : items)
    if (ItemRenderer* r = ref.get())
      if (std::find(wanted.begin(), wanted.end(), r->index) != wanted.end()) result.push_back(r);
  return result;
}

std::vector<ItemRenderer*> UIGrid::GetFirstItem() { return LineAt(GetStandardIndex(true)); }
std::vector<ItemRenderer*> UIGrid::GetLastItem() { return LineAt(GetStandardIndex(false)); }

void UIGrid::LoopHandler() {
  engine::RectTransform* rt = gridRect.get();
  engine::RectTransform* view = maskRect.get();
  if (!rt || !view || !scrollView) return;
  const engine::Vector3 local3 = rt->localPosition();
  const engine::Vector2 local{local3.x, local3.y};
  // Zero serves as "no earlier position": the first call then compares the position with itself.
  if (prevGridPos == engine::Vector2{0, 0}) prevGridPos = local;
  // True when moving towards the end of the data, which shifts the content left or up. No movement
  // gives false.
  direction = Horizontal() ? local.x < prevGridPos.x : local.y > prevGridPos.y;
  prevGridPos = local;

  const bool along = AlongLayout();
  const int count = itemCount(), L = GetMaxColumnORrow(), cc = LineCount();
  const engine::Vector2 cell = cellSize(), gap = spacing();
  const engine::Vector2 o = view->anchoredPosition(), osize = SizeOf(view);
  // Each pass moves one line; more passes than lines would mean the geometry never settles.
  for (int pass = 0, passes = count + 2; pass < passes; ++pass) {
    // R is the trailing line, to be moved beyond A, the line at the leading end.
    std::vector<ItemRenderer*> R = GetReplaceItem();
    std::vector<ItemRenderer*> A;
    if (direction) {
      A = GetLastItem();
      // The last line along the scroll is already in place, so nothing can follow it.
      if (along && std::any_of(A.begin(), A.end(), [&](ItemRenderer* a) { return a->index == L - 1; })) return;
    } else {
      A = GetFirstItem();
    }
    bool repeat = true;
    if (R.empty()) return;
    for (size_t k = 0; k < R.size(); ++k) {
      ItemRenderer* e = R[k];
      if (k >= A.size()) return;
      ItemRenderer* t = A[k];
      engine::RectTransform* ert = e->gameObject()->rectTransform();
      engine::RectTransform* trt = t->gameObject()->rectTransform();
      if (!ert || !trt) return;
      const engine::Vector2 v = UGUITools::Source2TargetVector(ert, rt);
      const engine::Vector2 tp = trt->anchoredPosition();
      engine::Vector2 next;
      int nextIndex;
      if (direction) {
        // No data follows. With 10 entries in lines of 3, 6 may be followed by 9, but 7 would need
        // 10.
        if (along ? t->index == count - 1 : t->index + cc >= count) return;
        if (Horizontal()) {
          // Moves the entry once it is half a cell outside: with o.x = 0 and cell.x = 100, at v.x
          // = -50 or less.
          if (!(v.x <= o.x - cell.x / 2)) return;
          next = {tp.x + cell.x + gap.x, tp.y};
        } else {
          if (!(v.y >= o.y + cell.y / 2)) return;
          next = {tp.x, tp.y - cell.y - gap.y};
        }
        nextIndex = along ? t->index + 1 : t->index + cc;
      } else {
        if (along) {
          if (t->index == 0) return;
        } else if (t->index - cc < 0) {
          // This place in the line has no predecessor; the others are still checked, but no
          // further pass follows.
          repeat = false;
          continue;
        }
        if (Horizontal()) {
          // Mirror case: half a cell beyond the far edge of the view.
          if (!(v.x >= o.x + osize.x + cell.x / 2)) {
            repeat = false;
            continue;
          }
          next = {tp.x - gap.x - cell.x, tp.y};
        } else {
          if (!(v.y <= o.y - osize.y - cell.y / 2)) {
            repeat = false;
            continue;
          }
          next = {tp.x, tp.y + cell.y + gap.y};
        }
        nextIndex = along ? t->index - 1 : t->index - cc;
      }
      ert->anchoredPosition(next);
      // The new index must be set before LoopUpdate, which gets nothing but the entry; the next
      // pass also finds its lines by it.
      e->index = nextIndex;
      scrollView->LoopUpdate(e);
    }
    // Another pass runs when the whole line moved, since a fast scroll can leave several lines
    // outside at once.
    if (!repeat) return;
  }
}

}  // namespace varel::game::ui

// The template supplies these three settings; the references to scroll rect, view and mask come
// from Init.
ENGINE_REGISTER(varel::game::ui::UIGrid, engine::GridLayoutGroup) {
  using varel::game::ui::UIGrid;
  t.Field("childOnCenter", &UIGrid::childOnCenter);
  t.Field("nextThreshold", &UIGrid::nextThreshold);
  t.Field("toCenterDuration", &UIGrid::toCenterDuration);
}
