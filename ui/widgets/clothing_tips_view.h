#pragma once
// The cloth details view, as the item cells and popups open it: the cloth whose collection tip it shows,
// and the gacha mall's purchase of an outfit piece through its confirm button. It sits below them until
// the outfit tip view is built.
#include "config/item_db.h"
#include "core/callback.h"
#include "frame/items/resource.h"
#include "frame/view/view.h"

namespace varel::game {

class ClothingTipsView : public View {
  ENGINE_REFLECT(ClothingTipsView)

 public:
  // The cloth shown in the small collection panel; 0 before any tip.
  int tipClothId = 0;
  // The piece offered and, for a gacha-mall purchase, its price.
  Resource resData;
  Resource gachafee;
  int num = 0;
  bool forShop = false, forGachaShop = false, forJiawawaStore = false;

  void IsTip(int clothId) { tipClothId = clothId; }
  // A pattern shows the cloth it makes.
  void IsTipWithPaper(const ItemModel& paper) { IsTip(paper.Parm1); }
  // The gacha mall's purchase of `equipId` for `num` of `gachafee`: the confirm button runs
  // `confirmCallback` (when given) and closes the view.
  void InitGachaBuy(int equipId, Resource gachafee, int num, CallBack<> confirmCallback);
  // The claw machine store's purchase of cloth `itemId` for `cost` medals: the confirm button runs
  // `confirmAction` and closes the view.
  void InitJiawawaStoreBuy(int itemId, int cost, CallBack<> confirmAction);
  // The confirm button.
  void Confirm();
  void CloseView() { Close(); }

 private:
  CallBack<> confirm_;
};

}  // namespace varel::game
