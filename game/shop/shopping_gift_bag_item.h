#pragma once
// The cell of one store gift bag in the gift-bag page and in the month-card grid: picture, name, price in
// goods or money, discount, limit, sold-out state, restock countdown, the window of a limited-time bag,
// the red dot of a bag not yet seen and the free marker. A tap marks the bag seen and asks the screen to
// offer it.
#include <functional>
#include <memory>

#include "engine/object/game_object.h"

namespace engine {
class CanvasGroup;
class Image;
class LayoutElement;
class Text;
}  // namespace engine

namespace varel::game {

namespace ui {
class CountTimeUI;
}
class GiftBagInfo;

class ShoppingGiftBagItem : public engine::Component {
  ENGINE_REFLECT(ShoppingGiftBagItem)

 public:
  static constexpr const char* kMonthCardTip = "每月1日更新，仅限月卡激活状态下购买";
  const std::shared_ptr<GiftBagInfo>& data() const { return dataTemp; }
  // Stores the bag and refreshes the cell.
  void data(std::shared_ptr<GiftBagInfo> value);

  void Click();
  void ClickMothCardGiftBag();
  // "SHOPPINGMALL_BUYONEGIFTBAG_UPDATE": refreshes when it is this cell's bag.
  void UpdateUI(int id);

  // Parts, found when the cell is created.
  engine::Ref<engine::Image> picture, goodsPriceIcon;
  engine::Ref<engine::Text> nameText, discountText, goodsPrice, goodsDisplayPrice, moneyPrice, moneyDisplayPrice,
      limitNum, limitDes;
  engine::Ref<engine::GameObject> discount, goodsArea, moneyArea, refresh, limitBuy, sell, cannotBuyMask, timerArea,
      redDot, freeCharge, monthCardMask;
  engine::Ref<ui::CountTimeUI> refreshTime, limitedTime;
  engine::Ref<engine::CanvasGroup> canvasGroup, sellGroup, discountGroup;
  engine::Ref<engine::LayoutElement> layoutElement;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void FindParts();
  void Refresh();
  // A limited-time bag before its start neither shows, nor catches taps, nor takes its grid place.
  void Appear(bool on);
  void CountToEnd();

  std::shared_ptr<GiftBagInfo> dataTemp;
  bool found_ = false;
};

}  // namespace varel::game
