/*
 * Draws one gift bag in a mall cell and reports taps on it as events. Setting data, or an update
 * event with the bag's id, leads to Refresh, which redraws the whole cell from dataTemp. Refresh
 * sets the parts in order and later steps override earlier ones: the red dot takes the badge away,
 * and a free bag hides the price areas. A bag with a start time stays invisible until a countdown
 * ends, then counts to its end and hides itself.
 */
#include "game/shop/shopping_gift_bag_item.h"

#include "config/tables/stage_cost.h"
#include "core/messenger.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shop_parts.h"
#include "game/shop/shopping_mall_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"

namespace varel::game {


void ShoppingGiftBagItem::OnCreated() { FindParts(); }

// Runs once, guarded by found_, because OnCreated and Refresh both call it and a second run would
// add the click listeners again. Parts that a layout leaves out stay null.
void ShoppingGiftBagItem::FindParts() {
  if (found_) return;
  found_ = true;
  engine::Transform* t = transform();
  picture = shop::Part<engine::Image>(t, "Mask/ItemIcon");
  nameText = shop::Part<engine::Text>(t, "Name");
  discount = shop::Part<engine::GameObject>(t, "Discount");
  discountText = shop::Part<engine::Text>(t, "Discount/Text");
  discountGroup = shop::Part<engine::CanvasGroup>(t, "Discount");
  goodsArea = shop::Part<engine::GameObject>(t, "Item");
  goodsPrice = shop::Part<engine::Text>(t, "Item/Item/Price");
  goodsPriceIcon = shop::Part<engine::Image>(t, "Item/Item/Image");
  goodsDisplayPrice = shop::Part<engine::Text>(t, "Item/Price");
  moneyArea = shop::Part<engine::GameObject>(t, "Money");
  moneyPrice = shop::Part<engine::Text>(t, "Money/Money/Price");
  moneyDisplayPrice = shop::Part<engine::Text>(t, "Money/Price");
  refresh = shop::Part<engine::GameObject>(t, "Refresh");
  refreshTime = shop::Part<ui::CountTimeUI>(t, "Refresh/Time");
  limitBuy = shop::Part<engine::GameObject>(t, "LimitBuy");
  limitNum = shop::Part<engine::Text>(t, "LimitBuy/Num");
  limitDes = shop::Part<engine::Text>(t, "LimitBuy/Limit");
  sell = shop::Part<engine::GameObject>(t, "Sell");
  sellGroup = shop::Part<engine::CanvasGroup>(t, "Sell");
  cannotBuyMask = shop::Part<engine::GameObject>(t, "CannotBuyMask");
  timerArea = shop::Part<engine::GameObject>(t, "Image");
  limitedTime = shop::Part<ui::CountTimeUI>(t, "Image/Time");
  redDot = shop::Part<engine::GameObject>(t, "New");
  freeCharge = shop::Part<engine::GameObject>(t, "FreeCharge");
  monthCardMask = shop::Part<engine::GameObject>(t, "MothGiftMask");
  canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
  layoutElement = gameObject()->GetComponent<engine::LayoutElement>();
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.AddListener(ENGINE_BIND(this, ShoppingGiftBagItem::Click));
  // Layouts without this mask leave it null, and Click uses that to choose its event, so the part
  // also tells the two kinds of cell apart.
  if (monthCardMask)
    if (auto* button = monthCardMask->GetComponent<engine::Button>())
      button->onClick.AddListener(ENGINE_BIND(this, ShoppingGiftBagItem::ClickMothCardGiftBag));
}

// A disabled cell hears no updates; setting data again is what brings it up to date.
void ShoppingGiftBagItem::OnEnabled() {
  Messenger::AddEventListener("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", this, ENGINE_BIND(this, ShoppingGiftBagItem::UpdateUI));
}
void ShoppingGiftBagItem::OnDisabled() {
  Messenger::RemoveEventListener("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", ENGINE_BIND(this, ShoppingGiftBagItem::UpdateUI));
}

// A null value leaves the cell drawn as it was, because Refresh returns before it touches a part.
void ShoppingGiftBagItem::data(std::shared_ptr<GiftBagInfo> value) {
  dataTemp = std::move(value);
  Refresh();
}

// The event goes to every listening cell, so each one compares the id with its own bag.
void ShoppingGiftBagItem::UpdateUI(int id) {
  if (dataTemp && dataTemp->id == id) Refresh();
}

// Hides by alpha and not by SetActive, so the object stays active while the countdown to the start
// runs. Raycasts are blocked off with it so that an invisible cell takes no tap, and ignoreLayout
// closes its gap in the row.
void ShoppingGiftBagItem::Appear(bool on) {
  const float alpha = on ? 1.f : 0.f;
  for (auto* group : {canvasGroup.get(), sellGroup.get(), discountGroup.get()})
    if (group) group->alpha(alpha);
  if (canvasGroup) canvasGroup->blocksRaycasts(on);
  if (layoutElement) layoutElement->ignoreLayout(!on);
}

void ShoppingGiftBagItem::CountToEnd() {
  if (!limitedTime || !dataTemp) return;
  // The countdown may outlast the cell, so the callback tests a Ref before it hides the object.
  engine::Ref<ShoppingGiftBagItem> self(this);
  limitedTime->StartCountTime(dataTemp->serverData.endTime(), CallBack<>([self] {
                                if (self) self->gameObject()->SetActive(false);
                              }));
}

void ShoppingGiftBagItem::Refresh() {
  FindParts();
  const GiftBagInfo* bag = dataTemp.get();
  if (!bag) return;
  // Set both ways, so a cell hidden for one bag comes back when it is given another.
  gameObject()->SetActive(!bag->donotNeedShow());
  if (bag->donotNeedShow()) return;
  // The cell is reused between bags, so the parts that a free bag switches off are turned on again
  // before the rules below decide.
  for (auto* go : {discount.get(), goodsArea.get(), moneyArea.get(), freeCharge.get()}) shop::Show(go, true);
  if (moneyDisplayPrice) moneyDisplayPrice->gameObject()->SetActive(true);

  if (picture) {
    picture->sprite(bag->icon());
    picture->SetNativeSize();
  }
  shop::SetText(nameText.get(), bag->name());

  const bool soldOut = bag->isBuyFinish();
  const bool money = bag->isMoneyBuyType();
  shop::Show(discount.get(), bag->isDiscount() && !soldOut);
  shop::SetText(discountText.get(), bag->discountStr());

  // One of the two price areas shows: this one for bags paid with resources, the money area for
  // the rest.
  shop::Show(goodsArea.get(), !money);
  if (!money) {
    shop::SetText(goodsPrice.get(), bag->showPrice());
    shop::SetText(goodsDisplayPrice.get(), bag->discountPrice());
    if (goodsPriceIcon) goodsPriceIcon->sprite(bag->FeeIcon());
  }

  // The restock countdown matters just when the bag is sold out and a refresh is still ahead;
  // otherwise it stays hidden.
  const float restock = bag->serverData.remainFreshTime();
  shop::Show(refresh.get(), restock > 0 && soldOut);
  if (restock > 0 && soldOut && refreshTime) refreshTime->StartCountTime(restock);

  shop::Show(moneyArea.get(), money);
  if (money) {
    shop::SetText(moneyPrice.get(), bag->showPrice());
    shop::SetText(moneyDisplayPrice.get(), bag->discountPrice());
  }

  shop::Show(limitBuy.get(), bag->isLimitBuy() && !soldOut);
  shop::SetText(limitNum.get(), bag->limitBuyCount());
  shop::SetText(limitDes.get(), bag->limitBuyDes());

  shop::Show(sell.get(), soldOut);
  shop::Show(cannotBuyMask.get(), soldOut);
  // A tap on the mask reaches the cell: a bag sold out offers no purchase the server would refuse.
  if (auto* button = gameObject()->GetComponent<engine::Button>()) button->interactable(!soldOut);

  shop::Show(timerArea.get(), bag->serverData.isNeedStartTime);
  if (bag->serverData.isNeedStartTime) {
    // Before its start the bag is made invisible and the start countdown runs. When that ends, the
    // cell appears and the same timer is started again for the end. A bag already started goes
    // straight to the second countdown.
    if (bag->serverData.startTime() > 0) {
      Appear(false);
      engine::Ref<ShoppingGiftBagItem> self(this);
      if (limitedTime)
        limitedTime->StartCountTime(bag->serverData.startTime(), CallBack<>([self] {
                                      if (!self) return;
                                      self->Appear(true);
                                      self->CountToEnd();
                                    }));
    } else if (bag->serverData.endTime() > 0) {
      Appear(true);
      CountToEnd();
    }
  }

  auto mall = ShoppingMallManager::gi();
  // Without a mall the bag counts as seen, so no red dot shows and the discount badge keeps its
  // place.
  const bool unseen = mall && mall->LiBaoNeedTip(*bag);
  shop::Show(redDot.get(), unseen);
  // The red dot takes the badge's corner.
  shop::Show(discount.get(), bag->isDiscount() && !soldOut && !unseen);

  // Must come after the price and badge steps: for a free bag it hides what they have just shown
  // and puts the free mark in their place.
  shop::Show(freeCharge.get(), false);
  if (bag->IsFree()) {
    if (moneyDisplayPrice) moneyDisplayPrice->gameObject()->SetActive(false);
    for (auto* go : {discount.get(), goodsArea.get(), moneyArea.get()}) shop::Show(go, false);
    shop::Show(freeCharge.get(), true);
  }

  // Covers the cell until the player holds a month card. Its own button answers the tap with a
  // message, so the purchase is not reached.
  if (monthCardMask) shop::Show(monthCardMask.get(), !detail::HasMonthCard());
}

void ShoppingGiftBagItem::Click() {
  // Repeats the sold-out test although the button is disabled then, because Click is also
  // registered below and can be called without the button.
  if (!dataTemp || dataTemp->isBuyFinish()) return;
  // The dot goes at once, without waiting for a refresh, and the bag's id is stored so that the
  // tap is remembered.
  shop::Show(redDot.get(), false);
  ShoppingMallManager::SaveLocalLiBaoTip(dataTemp->id);
  // With the dot gone its corner is free, so the discount badge can come back.
  shop::Show(discount.get(), dataTemp->isDiscount() && !dataTemp->isBuyFinish());
  // The event carries the shared bag itself, so a listener can keep it even if this cell is given
  // another one.
  Messenger::DispatchEvent(monthCardMask ? "SHOPPINGMALL_CLICKMONTHGIFTBAGITEM" : "SHOPPINGMALL_CLICKGIFTBAGITEM",
                           dataTemp);
}

void ShoppingGiftBagItem::ClickMothCardGiftBag() { PopupMessageManager::ShowInfo(std::string(kMonthCardTip)); }

}  // namespace varel::game

// Both names must stay as they are for callers that reach the handlers by name.
ENGINE_REGISTER(varel::game::ShoppingGiftBagItem, engine::Component) {
  using varel::game::ShoppingGiftBagItem;
  t.Method("Click", &ShoppingGiftBagItem::Click);
  t.Method("ClickMothCardGiftBag", &ShoppingGiftBagItem::ClickMothCardGiftBag);
}
