/*
 * Turns a list, a map or a single value into item entries inside a grid. Setting data clears the
 * old entries, flattens the value into `array` and creates either an entry per element or, in loop
 * mode, just enough to fill the view and one line more. Recycled entries come back through
 * LoopUpdate, which refills them from `array`, so that array must stay in step with the entries.
 * When the grid finishes centring, OnFinish turns the centred entry into a page number.
 */
#include "ui/widgets/ui_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ugui_tools.h"
#include "engine/base/ordered_map.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/rect_util.h"
#include "ui/widgets/ui_grid.h"
#include "ui/widgets/uisv_drag.h"

namespace varel::game::ui {

using AnyList = std::vector<std::any>;
using AnyMap = engine::OrderedMap<std::string, std::any>;

// An empty list or map counts as no data, while a value of another type counts as data. The
// pointer form of any_cast gives null on a type mismatch instead of throwing.
bool UIScrollView::HasData() const {
  const std::any& value = data();
  if (!value.has_value()) return false;
  if (auto* list = std::any_cast<AnyList>(&value)) return !list->empty();
  if (auto* map = std::any_cast<AnyMap>(&value)) return map->size() != 0;
  return true;
}

void UIScrollView::Init() {
  ViewComponent::Init();
  // Once a scroll rect has been found, later calls stop here, so the grid is not initialised again
  // with each new set of data.
  if (scrollRect) return;
  scrollRect = gameObject()->GetComponent<engine::ScrollRect>();
  if (scrollRect) {
    hScrollBar = scrollRect->horizontalScrollbar();
    vScrollBar = scrollRect->verticalScrollbar();
  }
  if (grid) grid->Init();
}

void UIScrollView::SetData(std::any value) {
  ViewComponent::SetData(value);
  Init();
  // Must come before any entry is created, because it also zeroes pages, which CreateItem counts
  // up.
  Reset();
  // A map gives up its values in its own order and loses its keys; any other type becomes an array
  // of one.
  if (auto* list = std::any_cast<AnyList>(&value)) array = *list;
  else if (auto* map = std::any_cast<AnyMap>(&value)) {
    array.clear();
    for (const auto& [key, element] : *map) array.push_back(element);
  } else {
    array = {value};
  }
  if (loop) {
    LoopItems(array);
  } else {
    std::vector<std::pair<std::any, int>> all;
    for (size_t i = 0; i < array.size(); ++i) all.emplace_back(array[i], static_cast<int>(i) + 1);
    CreateItems(all);
  }
  if (UIGrid* g = grid.get()) {
    g->Reposition();
    if (g->childOnCenter) {
      // Bound before ReCenter, so a finish reported by that centring reaches OnFinish.
      g->onCenterFinished = UIGrid::OnCenterFinished::Bind(this, &UIScrollView::OnFinish);
      g->ReCenter();
    }
  }
  if (hScrollBar) hScrollBar->value(0);
  if (vScrollBar) vScrollBar->value(1);
}

void UIScrollView::Reset() {
  if (UIGrid* g = grid.get()) {
    // The loop takes child 0 until none remain, so it depends on UGUITools::Destroy detaching the
    // child at once.
    engine::Transform* t = g->transform();
    while (t->childCount() > 0) UGUITools::Destroy(t->GetChild(0)->gameObject());
    items->clear();
    g->Reset();
  } else {
    items->clear();
  }
  pages = 0;
  page = 0;
}

void UIScrollView::CreateItems(const std::vector<std::pair<std::any, int>>& list) {
  for (const auto& [element, number] : list) CreateItem(element, number);
}

// The number counts from 1 and the index from 0: number 3 of a prefab named Cell gives Cell_3 with
// index 2. An entry without an ItemRenderer stays in the grid but is neither listed nor counted.
void UIScrollView::CreateItem(const std::any& value, int number) {
  UIGrid* g = grid.get();
  ItemRenderer* prefab = ItemRender.get();
  if (!g || !prefab) return;
  engine::GameObject* entry = g->AddItem(prefab->gameObject());
  entry->name(prefab->gameObject()->name() + "_" + std::to_string(number));
  auto* render = entry->GetComponent<ItemRenderer>();
  if (!render) return;
  render->index = number - 1;
  render->scrollView = this;
  render->scrollRect = scrollRect;
  render->grid = g;
  render->items = items;
  AddUISVDrag(entry->transform());
  // Comes after the links and index are set, so the item can use them while taking its data.
  // Children it creates at this point are not reached by the drag pass above.
  render->SetData(value);
  items->emplace_back(render);
  ++pages;
}

void UIScrollView::AddUISVDrag(engine::Transform* t) {
  for (int i = 0; i < t->childCount(); ++i) AddUISVDrag(t->GetChild(i));
  engine::GameObject* go = t->gameObject();
  if (go->GetComponent<ItemRenderer>() || go->GetComponent<engine::Selectable>()) go->AddComponent<UISVDrag>();
}

int UIScrollView::GetMaxNum() const {
  const UIGrid* g = grid.get();
  engine::RectTransform* rt = gameObject()->rectTransform();
  if (!g || !rt) return 0;
  const engine::Rect r = engine::RectTransformUtil::GetRect(rt);
  const engine::RectOffset& pad = g->padding();
  const bool horizontal = scrollRect && scrollRect->horizontal;
  const float room = horizontal ? r.width - static_cast<float>(pad.horizontal()) : r.height - static_cast<float>(pad.vertical());
  const float step = horizontal ? g->cellSize().x + g->spacing().x : g->cellSize().y + g->spacing().y;
  // Rounds up so that a partly visible entry counts: 980 of room with a step of 110 gives 9. A
  // step of 0 or less gives 0 instead of dividing.
  return step > 0 ? static_cast<int>(std::ceil(room / step)) : 0;
}

void UIScrollView::GotoPage(int target) {
  UIGrid* g = grid.get();
  if (!g) return;
  // Pages count from 1 and the grid's entries from 0: target 9 with 5 pages becomes page 5, entry
  // 4.
  const int p = std::min(std::max(target, 1), pages);
  if (!g->childOnCenter) g->childOnCenter = true;
  g->CenterOn(p - 1);
}

void UIScrollView::OnFinish(engine::GameObject* entry) {
  if (!entry) return;
  auto* render = entry->GetComponent<ItemRenderer>();
  auto it = std::find_if(items->begin(), items->end(), [&](const auto& r) { return r.get() == render; });
  // The page is the entry's place in creation order, plus 1.
  page = 1 + static_cast<int>(it - items->begin());
  SetPage(page);
  if (render) render->OnCenterFinished();
}

void UIScrollView::LoopItems(const std::vector<std::any>& list) {
  UIGrid* g = grid.get();
  if (!g) return;
  const int M = GetMaxNum();
  const bool flexible = g->constraint() == engine::GridLayoutGroup::Constraint::Flexible;
  const int cc = flexible ? 1 : g->constraintCount();
  const int count = itemCount();
  // With M 9 and 3 entries per line, 100 elements exceed the 27 that fit, so 30 are made, one line
  // to spare; 20 elements are all made.
  const int n = M * cc < count ? (M + 1) * cc : count;
  const bool horizontal = scrollRect && scrollRect->horizontal;
  const bool along = horizontal ? g->startAxis() == engine::GridLayoutGroup::Axis::Horizontal
                                : g->startAxis() == engine::GridLayoutGroup::Axis::Vertical;
  const int L = g->GetMaxColumnORrow();
  std::vector<std::pair<std::any, int>> subset;
  auto take = [&](int position) {
    if (position >= count || position >= static_cast<int>(list.size()) || static_cast<int>(subset.size()) >= n) return;
    subset.emplace_back(list[position], position + 1);
  };
  if (flexible) {
    for (int i = 0; i < n; ++i) take(i);
  } else if (along) {
    for (int d = 0; d < cc; ++d)
      for (int i = 0; i <= M; ++i) take(d * L + i);
  } else {
    // Consecutive elements run across the scroll direction, so the first M + 1 lines are simply
    // the first positions in order.
    for (int i = 0; i <= M; ++i)
      for (int j = 0; j < cc; ++j) take(j + i * cc);
  }
  CreateItems(subset);
  // Must follow CreateItems, which has added one page per entry; this replaces that with whole
  // views, so 20 elements at 9 per view give 3.
  pages = M > 0 ? (count + M - 1) / M : 0;
}

// Expects render->index to hold the new position already: Cell_3 with index 11 becomes Cell_12. An
// index outside the data renames the entry but leaves its old content.
void UIScrollView::LoopUpdate(ItemRenderer* render) {
  if (!render) return;
  engine::GameObject* go = render->gameObject();
  const std::string name = go->name();
  go->name(name.substr(0, name.find('_')) + "_" + std::to_string(render->index + 1));
  if (render->index >= 0 && render->index < itemCount()) render->SetData(array[render->index]);
}

void UIScrollView::OnBeginDrag(engine::PointerEventData& /*data*/) {
  if (UIGrid* g = grid.get()) g->OnBeginDrag();
}
void UIScrollView::OnDrag(engine::PointerEventData& /*data*/) {}
void UIScrollView::OnEndDrag(engine::PointerEventData& /*data*/) {
  if (UIGrid* g = grid.get()) g->OnEndDrag();
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::UIScrollView, varel::game::ViewComponent) {
  using varel::game::ui::UIScrollView;
  t.Field("grid", &UIScrollView::grid);
  t.Field("ItemRender", &UIScrollView::ItemRender);
  t.Field("loop", &UIScrollView::loop);
}
