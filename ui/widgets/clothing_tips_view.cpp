/*
 * Sets the view up for one of two purchases and keeps the confirm button's action. Each setup
 * fills in the offered piece and the price, leaves exactly one shop flag set and replaces the
 * stored action, which Confirm then runs.
 */
#include "ui/widgets/clothing_tips_view.h"

#include <utility>

namespace varel::game {

void ClothingTipsView::InitGachaBuy(int equipId, Resource fee, int price, CallBack<> confirmCallback) {
  resData = Resource(equipId, 1);
  gachafee = std::move(fee);
  num = price;
  forGachaShop = true;
  forShop = forJiawawaStore = false;
  tipClothId = equipId;
  // Tested again after the callback, which may itself have destroyed the view.
  engine::Ref<ClothingTipsView> self(this);
  // Earlier confirm actions go: this purchase is the button's only one.
  confirm_ = CallBack<>([self, confirmCallback] {
    if (confirmCallback) confirmCallback();
    if (self) self->CloseView();
  });
}

void ClothingTipsView::InitJiawawaStoreBuy(int itemId, int cost, CallBack<> confirmAction) {
  resData = Resource(itemId, 1);
  num = cost;
  forJiawawaStore = true;
  forShop = forGachaShop = false;
  tipClothId = itemId;
  engine::Ref<ClothingTipsView> self(this);
  confirm_ = CallBack<>([self, confirmAction] {
    if (confirmAction) confirmAction();
    if (self) self->CloseView();
  });
}

void ClothingTipsView::Confirm() {
  if (!confirm_) return;
  // The local copy lets the action replace confirm_ while it runs.
  CallBack<> run = confirm_;
  run();
}

}  // namespace varel::game
