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
  engine::Ref<ClothingTipsView> self(this);
  // Earlier confirm actions go: this purchase is the button's only one.
  confirm_ = CallBack<>([self, confirmCallback] {
    if (confirmCallback) confirmCallback();
    if (self) self->CloseView();
  });
}

void ClothingTipsView::Confirm() {
  if (!confirm_) return;
  CallBack<> run = confirm_;
  run();
}

}  // namespace varel::game
