#pragma once
// The purchase tip of a gift bag inside the popup's gift-bag panel: name, discount, the rewards, the price
// on the confirm button, the purchase limit and the restock countdown. It shows the mall's store gift bags
// and the recharge area's time-limited packages alike, through their flat tip record.
#include <any>
#include <memory>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "game/shop/shop_entries.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
class VerticalLayoutGroup;
}  // namespace engine

namespace varel::game {

namespace ui {
class CountTimeUI;
}
struct GiftBagCollectionInfo;

class ShoppingGiftBagTip : public engine::Component {
  ENGINE_REFLECT(ShoppingGiftBagTip)

 public:
  // Extra height of the tip once a third reward row is needed; more rows scroll.
  static constexpr float kRewardRowHeight = 210;

  float panelHeight = 1680;
  CallBack<> buyAction;
  CallBack<> click;
  GiftBagTipInfo dataTemp;
  // The store gift bag shown; null while a package is shown.
  std::shared_ptr<GiftBagInfo> giftBagInfo;

  // Parts, below the child "Content", which is the tip's root.
  engine::Ref<engine::Transform> root, nameRoot;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::GameObject> discount;
  engine::Ref<engine::Text> discountText;
  engine::Ref<engine::VerticalLayoutGroup> rewardContent;
  engine::Ref<engine::GameObject> rewardItem;
  engine::Ref<engine::Button> confirm;
  engine::Ref<engine::Transform> feeItemRoot, feeMoneyRoot;
  engine::Ref<engine::Text> feeItemValue, feeMoneyValue;
  engine::Ref<engine::Image> feeIcon;
  engine::Ref<engine::GameObject> free;
  engine::Ref<engine::GameObject> limitBuy;
  engine::Ref<engine::Text> limitNum, limitDes;
  engine::Ref<engine::GameObject> refresh;
  engine::Ref<ui::CountTimeUI> refreshTime;

  engine::ScrollRect* scrollRect() const;
  void scrollRect(engine::ScrollRect* value);

  // Finds the parts; the confirm button is wired to Buy once, however often this runs.
  void InitTransform();
  // A store gift bag.
  void Data(std::shared_ptr<GiftBagInfo> info, CallBack<> buyAction, CallBack<> click);
  // A time-limited package: never sold out, no cost icon.
  void Data(const GiftBagCollectionInfo& info, CallBack<> buyAction, CallBack<> click);
  // The confirm button: the buy action, then the click action.
  void Buy();
  void Close();

  // The popup panel's filler: the tip on `tip` (added when missing) shows the offer, a
  // std::shared_ptr<GiftBagInfo> or a GiftBagCollectionInfo (held by value or by shared pointer); gives the
  // reward list, or null (logged) for anything else.
  static engine::ScrollRect* FillOffer(engine::GameObject* tip, const std::any& offer, CallBack<> buy,
                                       CallBack<> click);

 private:
  void Refresh();
  void ShowFree(bool isFree);

  engine::Ref<engine::ScrollRect> scrollRect_;
  bool confirmWired_ = false;
};

}  // namespace varel::game
