#pragma once
// The cloth details view, as the item cells and popups open it: the cloth whose collection tip it shows.
// It sits below them until the outfit tip view is built.
#include "frame/view/view.h"
#include "config/item_db.h"

namespace varel::game {

class ClothingTipsView : public View {
  ENGINE_REFLECT(ClothingTipsView)

 public:
  // The cloth shown in the small collection panel; 0 before any tip.
  int tipClothId = 0;

  void IsTip(int clothId) { tipClothId = clothId; }
  // A pattern shows the cloth it makes.
  void IsTipWithPaper(const ItemModel& paper) { IsTip(paper.Parm1); }
};

}  // namespace varel::game
