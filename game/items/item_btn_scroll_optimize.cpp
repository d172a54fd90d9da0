/*
 * Shows and hides the visuals of list rows as the list scrolls. OnEnabled records the viewport's
 * box and matrix, which the box tests rely on, and resetParam puts the list at the top with a
 * fresh window. The first update after a reset only hides the rows beyond the starting ones. After
 * that Optimizing and Optimizing3 move the two ends of a remembered window, differing only in
 * their visibility test, while Optimizing2 keeps no window and decides from the rows' present
 * places.
 */
#include "game/items/item_btn_scroll_optimize.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/rect_util.h"

namespace varel::game {
namespace {

// Rows the first update after a reset leaves as they are.
constexpr int kFirstShownRows = 10;

}  // namespace

// The box and matrix are taken once per enabling, so rows are measured against the viewport as it
// stood then.
void ItemBtnScrollOptimize::OnEnabled() {
  engine::RectTransform* view = ViewRect.get();
  if (!view) return;
  engine::RectTransformUtil::SyncChain(view);
  const engine::Rect r = engine::RectTransformUtil::GetRect(view);
  viewRectBounds = engine::Bounds({r.center().x, r.center().y, 0}, {r.width, r.height, 0});
  toLocal = view->worldToLocalMatrix();
}

int ItemBtnScrollOptimize::RowCount() const {
  const engine::Transform* content = Content.get();
  return content ? content->childCount() : 0;
}

engine::Transform* ItemBtnScrollOptimize::Row(int i) const {
  // This check also covers an unset Content, because RowCount is then 0 and no index passes.
  if (i < 0 || i >= RowCount()) return nullptr;
  return Content->GetChild(i);
}

void ItemBtnScrollOptimize::ShowRow(int i, bool on) {
  engine::Transform* row = Row(i);
  if (!row) return;
  if (row->childCount() == 0) {
    engine::console::Warning("ItemBtnScrollOptimize: row " + std::to_string(i) + " has no visual to cull");
    return;
  }
  row->GetChild(0)->gameObject()->SetActive(on);
}

void ItemBtnScrollOptimize::resetParam() {
  firstActiveIndex = 0;
  const int rows = RowCount();
  // Short lists end at their real last row, longer ones at the page size: 5 rows give 4, 8 rows
  // give 7, 30 rows give 8. An empty list gives -1, which Incremental never uses because it
  // returns on 0 rows.
  lastActiveIndex = rows - 1 <= 7 ? rows - 1 : ItemPerPage - 1;
  lastScrollY = 1;
  if (engine::ScrollRect* scroll = ScrollRect.get()) {
    if (engine::Scrollbar* bar = scroll->verticalScrollbar())
      bar->value(1);
    else
      scroll->verticalNormalizedPosition(1);
  }
  // Makes the next update run firstTimeInit in place of a normal step.
  listLoopFinished = false;
}

void ItemBtnScrollOptimize::firstTimeInit() {
  // With 25 rows this hides 10 to 24; with 10 or fewer it hides none. Rows 0 to 9 aren't switched
  // on here, so they are expected to be shown already.
  for (int i = kFirstShownRows; i < RowCount(); ++i) ShowRow(i, false);
}

engine::Bounds ItemBtnScrollOptimize::GetBounds(engine::RectTransform* rect) {
  if (!rect) return engine::Bounds();
  // m_Corners is a scratch buffer that each call overwrites. All four corners are converted and
  // the extremes kept, so the box still encloses a rectangle that is rotated in viewport space.
  engine::RectTransformUtil::GetWorldCorners(rect, m_Corners);
  engine::Vector3 lo = toLocal.MultiplyPoint3x4(m_Corners[0]);
  engine::Vector3 hi = lo;
  for (int k = 1; k < 4; ++k) {
    const engine::Vector3 p = toLocal.MultiplyPoint3x4(m_Corners[k]);
    lo = engine::Vector3::Min(lo, p);
    hi = engine::Vector3::Max(hi, p);
  }
  return engine::Bounds::MinMax(lo, hi);
}

bool ItemBtnScrollOptimize::RowInViewBox(int i) {
  const engine::Bounds b = GetBounds(dynamic_cast<engine::RectTransform*>(Row(i)));
  // Only the vertical extent counts, and a row that just touches an edge is in view.
  return !(b.min().y > viewRectBounds.max().y || b.max().y < viewRectBounds.min().y);
}

bool ItemBtnScrollOptimize::RowInViewByHeight(int i) const {
  const engine::RectTransform* content = ContentRect.get();
  const float c = content ? content->anchoredPosition().y : 0;
  const float top = ItemHeight * static_cast<float>(i) + TopOffset;
  const float bottom = ItemHeight * static_cast<float>(i + 1) + TopOffset;
  // With the default height and offset and the content at 0, the view ends at 2353.32. Row 8
  // starts at 2141.84 and is in; row 9 starts at 2403.32 and is out, which leaves 9 rows.
  return !(top > c + ItemHeight * ItemPerPage || bottom < c);
}

template <class InView>
void ItemBtnScrollOptimize::Incremental(float y, InView inView) {
  const int rows = RowCount();
  if (rows == 0) return;
  // This first pass ends without storing y, so the next update is still compared with the 1 that
  // resetParam set.
  if (!listLoopFinished) {
    firstTimeInit();
    listLoopFinished = true;
    return;
  }
  // A smaller y means scrolling towards the end. Say the window is 0 to 8 and rows 2 to 11 are now
  // in view: the first loop shows 8 to 11 and stops at 12, the second hides 0 and 1 and stops at
  // 2. Only rows near the edges are tested.
  if (y < lastScrollY) {
    // The window's lower edge moves on first, then its upper edge follows.
    for (int i = std::max(lastActiveIndex, 0); i < rows; ++i) {
      if (inView(i)) {
        ShowRow(i, true);
      } else {
        ShowRow(i, false);
        lastActiveIndex = i;
        break;
      }
    }
    for (int i = std::max(firstActiveIndex, 0); i < rows; ++i) {
      if (!inView(i)) {
        ShowRow(i, false);
      } else {
        ShowRow(i, true);
        firstActiveIndex = i;
        break;
      }
    }
  } else {
    // A list that shrank since the window was taken starts from its last row.
    if (firstActiveIndex >= rows) firstActiveIndex = rows - 1;
    // The mirror case, for scrolling back or an unchanged y. From a window of 5 to 14 with rows 3
    // to 12 in view, this loop shows 5 to 3 and stops at 2; the next hides 14 and 13 and stops at
    // 12.
    for (int i = firstActiveIndex; i >= 0; --i) {
      if (inView(i)) {
        ShowRow(i, true);
      } else {
        ShowRow(i, false);
        firstActiveIndex = i;
        break;
      }
    }
    for (int i = lastActiveIndex; i >= 0 && i < rows; --i) {
      if (!inView(i)) {
        ShowRow(i, false);
      } else {
        ShowRow(i, true);
        lastActiveIndex = i;
        break;
      }
    }
  }
  lastScrollY = y;
}

void ItemBtnScrollOptimize::Optimizing(engine::Vector2 pos) {
  Incremental(pos.y, [this](int i) { return RowInViewBox(i); });
}

void ItemBtnScrollOptimize::Optimizing3(engine::Vector2 pos) {
  Incremental(pos.y, [this](int i) { return RowInViewByHeight(i); });
}

void ItemBtnScrollOptimize::Optimizing2(engine::Vector2 pos) {
  if (!listLoopFinished) {
    firstTimeInit();
    listLoopFinished = true;
    return;
  }
  const int rows = RowCount();
  // Walk from the end the view is nearer to; past the view's far edge everything is hidden unseen.
  bool met = false;
  // Rows outside the view that come before it must not end the walk, hence met. With 40 rows and
  // 30 to 38 in view, row 39 is hidden, 38 to 30 are shown, and from 29 on the rest are hidden
  // without a test.
  if (pos.y < 0.5f) {
    for (int i = rows - 1; i >= 1; --i) {
      const bool in = RowInViewBox(i);
      if (!in && met) {
        for (int j = i; j >= 1; --j) ShowRow(j, false);
        break;
      }
      ShowRow(i, in);
      met = met || in;
    }
  } else {
    for (int i = 0; i < rows; ++i) {
      const bool in = RowInViewBox(i);
      if (!in && met) {
        for (int j = i; j < rows; ++j) ShowRow(j, false);
        break;
      }
      ShowRow(i, in);
      met = met || in;
    }
  }
}

void ItemBtnScrollOptimize::ShowtheVec2(engine::Vector2 v) {
  engine::console::Log("(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")");
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ItemBtnScrollOptimize, engine::Component) {
  using varel::game::ItemBtnScrollOptimize;
  t.Field("ScrollRect", &ItemBtnScrollOptimize::ScrollRect);
  t.Field("ViewRect", &ItemBtnScrollOptimize::ViewRect);
  t.Field("Content", &ItemBtnScrollOptimize::Content);
  t.Field("ContentRect", &ItemBtnScrollOptimize::ContentRect);
  t.Field("ItemHeight", &ItemBtnScrollOptimize::ItemHeight);
  t.Field("TopOffset", &ItemBtnScrollOptimize::TopOffset);
  t.Method("resetParam", &ItemBtnScrollOptimize::resetParam);
}
