#pragma once
// A scroll list of `totalCount` rows shown through a fixed set of cells copied from one template: only the
// cells of the shown window exist, and each cell's object is told the row it now shows by the message
// `cellMessage` (a method of one of its components taking the row index).
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace varel::game::ui {

class LoopScrollList : public engine::Component {
 public:
  // Copied under `content` as cells are needed; never shown itself.
  engine::Ref<engine::GameObject> cellTemplate;
  engine::Ref<engine::Transform> content;
  // The most cells that exist at once.
  int cellsPerPage = 8;
  std::string cellMessage;
  int totalCount = 0;

  // Shows rows from `startIndex` (kept within the list) and tells each shown cell its row; spare cells hide.
  void RefillCells(int startIndex = 0);
  // Tells the shown cells their rows again.
  void RefreshCells() { RefillCells(firstRow); }
  int FirstRow() const { return firstRow; }
  // The shown cells, in row order.
  std::vector<engine::GameObject*> ShownCells() const;

 private:
  int firstRow = 0;
};

}  // namespace varel::game::ui
