#include "game/shop/shopping_gift_bag_item.h"

#include "core/messenger.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shopping_mall_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"

namespace varel::game {

namespace {

template <class T>
T* CellPart(engine::Transform* under, std::string_view path) {
  engine::Transform* found = under->Find(path);
  if (!found) return nullptr;
  if constexpr (std::is_same_v<T, engine::GameObject>) return found->gameObject();
  else return found->gameObject()->GetComponent<T>();
}

void CellShow(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void CellSetText(engine::Text* label, const std::string& value) {
  if (label) label->text(value);
}

}  // namespace

void ShoppingGiftBagItem::OnCreated() { FindParts(); }

void ShoppingGiftBagItem::FindParts() {
  if (found_) return;
  found_ = true;
  engine::Transform* t = transform();
  picture = CellPart<engine::Image>(t, "Mask/ItemIcon");
  nameText = CellPart<engine::Text>(t, "Name");
  discount = CellPart<engine::GameObject>(t, "Discount");
  discountText = CellPart<engine::Text>(t, "Discount/Text");
  discountGroup = CellPart<engine::CanvasGroup>(t, "Discount");
  goodsArea = CellPart<engine::GameObject>(t, "Item");
  goodsPrice = CellPart<engine::Text>(t, "Item/Item/Price");
  goodsPriceIcon = CellPart<engine::Image>(t, "Item/Item/Image");
  goodsDisplayPrice = CellPart<engine::Text>(t, "Item/Price");
  moneyArea = CellPart<engine::GameObject>(t, "Money");
  moneyPrice = CellPart<engine::Text>(t, "Money/Money/Price");
  moneyDisplayPrice = CellPart<engine::Text>(t, "Money/Price");
  refresh = CellPart<engine::GameObject>(t, "Refresh");
  refreshTime = CellPart<ui::CountTimeUI>(t, "Refresh/Time");
  limitBuy = CellPart<engine::GameObject>(t, "LimitBuy");
  limitNum = CellPart<engine::Text>(t, "LimitBuy/Num");
  limitDes = CellPart<engine::Text>(t, "LimitBuy/Limit");
  sell = CellPart<engine::GameObject>(t, "Sell");
  sellGroup = CellPart<engine::CanvasGroup>(t, "Sell");
  cannotBuyMask = CellPart<engine::GameObject>(t, "CannotBuyMask");
  timerArea = CellPart<engine::GameObject>(t, "Image");
  limitedTime = CellPart<ui::CountTimeUI>(t, "Image/Time");
  redDot = CellPart<engine::GameObject>(t, "New");
  freeCharge = CellPart<engine::GameObject>(t, "FreeCharge");
  monthCardMask = CellPart<engine::GameObject>(t, "MothGiftMask");
  canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
  layoutElement = gameObject()->GetComponent<engine::LayoutElement>();
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.AddListener(ENGINE_BIND(this, ShoppingGiftBagItem::Click));
  if (monthCardMask)
    if (auto* button = monthCardMask->GetComponent<engine::Button>())
      button->onClick.AddListener(ENGINE_BIND(this, ShoppingGiftBagItem::ClickMothCardGiftBag));
}

void ShoppingGiftBagItem::OnEnabled() {
  Messenger::AddEventListener("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", this, ENGINE_BIND(this, ShoppingGiftBagItem::UpdateUI));
}
void ShoppingGiftBagItem::OnDisabled() {
  Messenger::RemoveEventListener("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", ENGINE_BIND(this, ShoppingGiftBagItem::UpdateUI));
}

void ShoppingGiftBagItem::data(std::shared_ptr<GiftBagInfo> value) {
  dataTemp = std::move(value);
  Refresh();
}

void ShoppingGiftBagItem::UpdateUI(int id) {
  if (dataTemp && dataTemp->id == id) Refresh();
}

void ShoppingGiftBagItem::Appear(bool on) {
  const float alpha = on ? 1.f : 0.f;
  for (auto* group : {canvasGroup.get(), sellGroup.get(), discountGroup.get()})
    if (group) group->alpha(alpha);
  if (canvasGroup) canvasGroup->blocksRaycasts(on);
  if (layoutElement) layoutElement->ignoreLayout(!on);
}

void ShoppingGiftBagItem::CountToEnd() {
  if (!limitedTime || !dataTemp) return;
  engine::Ref<ShoppingGiftBagItem> self(this);
  limitedTime->StartCountTime(dataTemp->serverData.endTime(), CallBack<>([self] {
                                if (self) self->gameObject()->SetActive(false);
                              }));
}

void ShoppingGiftBagItem::Refresh() {
  FindParts();
  const GiftBagInfo* bag = dataTemp.get();
  if (!bag) return;
  gameObject()->SetActive(!bag->donotNeedShow());
  if (bag->donotNeedShow()) return;
  for (auto* go : {discount.get(), goodsArea.get(), moneyArea.get(), freeCharge.get()}) CellShow(go, true);
  if (moneyDisplayPrice) moneyDisplayPrice->gameObject()->SetActive(true);

  if (picture) {
    picture->sprite(bag->icon());
    picture->SetNativeSize();
  }
  CellSetText(nameText.get(), bag->name());

  const bool soldOut = bag->isBuyFinish();
  const bool money = bag->isMoneyBuyType();
  CellShow(discount.get(), bag->isDiscount() && !soldOut);
  CellSetText(discountText.get(), bag->discountStr());

  CellShow(goodsArea.get(), !money);
  if (!money) {
    CellSetText(goodsPrice.get(), bag->showPrice());
    CellSetText(goodsDisplayPrice.get(), bag->discountPrice());
    if (goodsPriceIcon) goodsPriceIcon->sprite(bag->FeeIcon());
  }

  const float restock = bag->serverData.remainFreshTime();
  CellShow(refresh.get(), restock > 0 && soldOut);
  if (restock > 0 && soldOut && refreshTime) refreshTime->StartCountTime(restock);

  CellShow(moneyArea.get(), money);
  if (money) {
    CellSetText(moneyPrice.get(), bag->showPrice());
    CellSetText(moneyDisplayPrice.get(), bag->discountPrice());
  }

  CellShow(limitBuy.get(), bag->isLimitBuy() && !soldOut);
  CellSetText(limitNum.get(), bag->limitBuyCount());
  CellSetText(limitDes.get(), bag->limitBuyDes());

  CellShow(sell.get(), soldOut);
  CellShow(cannotBuyMask.get(), soldOut);

  CellShow(timerArea.get(), bag->serverData.isNeedStartTime);
  if (bag->serverData.isNeedStartTime) {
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
  const bool unseen = mall && mall->LiBaoNeedTip(*bag);
  CellShow(redDot.get(), unseen);
  // The red dot takes the badge's corner.
  CellShow(discount.get(), bag->isDiscount() && !soldOut && !unseen);

  CellShow(freeCharge.get(), false);
  if (bag->IsFree()) {
    if (moneyDisplayPrice) moneyDisplayPrice->gameObject()->SetActive(false);
    for (auto* go : {discount.get(), goodsArea.get(), moneyArea.get()}) CellShow(go, false);
    CellShow(freeCharge.get(), true);
  }

  if (monthCardMask) CellShow(monthCardMask.get(), !(hasMonthCard && hasMonthCard()));
}

void ShoppingGiftBagItem::Click() {
  if (!dataTemp) return;
  CellShow(redDot.get(), false);
  ShoppingMallManager::SaveLocalLiBaoTip(dataTemp->id);
  CellShow(discount.get(), dataTemp->isDiscount() && !dataTemp->isBuyFinish());
  Messenger::DispatchEvent(monthCardMask ? "SHOPPINGMALL_CLICKMONTHGIFTBAGITEM" : "SHOPPINGMALL_CLICKGIFTBAGITEM",
                           dataTemp);
}

void ShoppingGiftBagItem::ClickMothCardGiftBag() { PopupMessageManager::ShowInfo(std::string(kMonthCardTip)); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ShoppingGiftBagItem, engine::Component) {
  using varel::game::ShoppingGiftBagItem;
  t.Method("Click", &ShoppingGiftBagItem::Click);
  t.Method("ClickMothCardGiftBag", &ShoppingGiftBagItem::ClickMothCardGiftBag);
}
