/*
 * Shows a window of consecutive rows in a reused set of cells. RefillCells places the window, adds
 * cells from the template until there are enough, switches surplus ones off and then sends the
 * shown cells their row numbers. ShownCells reads the result back from the active children.
 */
#include "ui/widgets/loop_scroll_list.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"

namespace varel::game::ui {

void LoopScrollList::RefillCells(int startIndex) {
  const int rows = std::max(0, totalCount);
  const int cells = std::max(0, cellsPerPage);
  // With 20 rows and 6 cells a start of 18 becomes 14, so the last page stays full; with fewer
  // rows than cells the window starts at 0.
  firstRow = std::clamp(startIndex, 0, std::max(0, rows - cells));
  const int shown = std::min(cells, rows - firstRow);
  engine::Transform* parent = content ? content.get() : transform();
  // Without a template the call still works if enough cells are already in place.
  if (shown > 0 && !cellTemplate && parent->childCount() < shown) {
    engine::console::Error("LoopScrollList " + gameObject()->name() + ": no cell template");
    return;
  }
  // Each new cell goes under parent, which raises childCount and ends the loop.
  while (parent->childCount() < shown) {
    engine::Instantiate(cellTemplate.get(), parent);
  }
  // Rows are told after every cell is in place, so a cell's handler sees the whole window.
  std::vector<engine::GameObject*> bound;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* cell = parent->GetChild(i)->gameObject();
    cell->SetActive(i < shown);
    if (i < shown) bound.push_back(cell);
  }
  for (int i = 0; i < static_cast<int>(bound.size()); ++i)
    if (!cellMessage.empty() && bound[i]) bound[i]->SendMessage(cellMessage, firstRow + i, true);
}

std::vector<engine::GameObject*> LoopScrollList::ShownCells() const {
  std::vector<engine::GameObject*> out;
  engine::Transform* parent = content ? content.get() : transform();
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* cell = parent->GetChild(i)->gameObject();
    if (cell->activeSelf()) out.push_back(cell);
  }
  return out;
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::LoopScrollList, engine::Component) {
  using T = varel::game::ui::LoopScrollList;
  t.Field("cellTemplate", &T::cellTemplate);
  t.Field("content", &T::content);
  t.Field("cellsPerPage", &T::cellsPerPage);
  t.Field("cellMessage", &T::cellMessage);
  t.Method("RefillCells", &T::RefillCells);
  t.Method("RefreshCells", &T::RefreshCells);
}
