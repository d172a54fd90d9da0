#include "game/shop/shopping_gift_bag_tip.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {

namespace {

template <class T>
T* TipPart(engine::Transform* under, std::string_view path) {
  engine::Transform* found = under ? under->Find(path) : nullptr;
  if (!found) return nullptr;
  if constexpr (std::is_same_v<T, engine::Transform>) return found;
  else if constexpr (std::is_same_v<T, engine::GameObject>) return found->gameObject();
  else return found->gameObject()->GetComponent<T>();
}

void TipShow(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void TipShow(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
void TipSetText(engine::Text* label, const std::string& value) {
  if (label) label->text(value);
}
void TipRelayout(engine::Transform* t) {
  if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

}  // namespace

engine::ScrollRect* ShoppingGiftBagTip::scrollRect() const { return scrollRect_.get(); }
void ShoppingGiftBagTip::scrollRect(engine::ScrollRect* value) { scrollRect_ = value; }

void ShoppingGiftBagTip::InitTransform() {
  engine::Transform* content = transform()->Find("Content");
  if (!content) engine::console::Error("ShoppingGiftBagTip: the tip has no \"Content\"");
  root = content;
  nameRoot = TipPart<engine::Transform>(content, "NameRoot");
  nameText = TipPart<engine::Text>(content, "NameRoot/Name");
  discount = TipPart<engine::GameObject>(content, "Discount");
  discountText = TipPart<engine::Text>(content, "Discount/Discount");
  scrollRect_ = TipPart<engine::ScrollRect>(content, "Scroll View");
  rewardContent = TipPart<engine::VerticalLayoutGroup>(content, "Scroll View/Viewport/Content");
  rewardItem = TipPart<engine::GameObject>(content, "Scroll View/Viewport/Item");
  if (rewardItem) rewardItem->SetActive(false);
  confirm = TipPart<engine::Button>(content, "Confirm_YellowBtn");
  feeItemRoot = TipPart<engine::Transform>(content, "Confirm_YellowBtn/FeeItemRoot");
  feeItemValue = TipPart<engine::Text>(content, "Confirm_YellowBtn/FeeItemRoot/FeeValue");
  feeIcon = TipPart<engine::Image>(content, "Confirm_YellowBtn/FeeItemRoot/FeeIcon");
  feeMoneyRoot = TipPart<engine::Transform>(content, "Confirm_YellowBtn/FeeMoneyRoot");
  feeMoneyValue = TipPart<engine::Text>(content, "Confirm_YellowBtn/FeeMoneyRoot/FeeValue");
  free = TipPart<engine::GameObject>(content, "Confirm_YellowBtn/Free");
  limitBuy = TipPart<engine::GameObject>(content, "LimitBuy");
  limitNum = TipPart<engine::Text>(content, "LimitBuy/Num");
  limitDes = TipPart<engine::Text>(content, "LimitBuy/Limit");
  refresh = TipPart<engine::GameObject>(content, "Refresh");
  refreshTime = TipPart<ui::CountTimeUI>(content, "Refresh/Time");
  if (confirm && !confirmWired_) {
    confirm->onClick.AddListener(ENGINE_BIND(this, ShoppingGiftBagTip::Buy));
    confirmWired_ = true;
  }
}

void ShoppingGiftBagTip::Data(std::shared_ptr<GiftBagInfo> info, CallBack<> buy, CallBack<> clicked) {
  if (!info) {
    engine::console::Error("ShoppingGiftBagTip: no gift bag to show");
    return;
  }
  giftBagInfo = std::move(info);
  buyAction = std::move(buy);
  click = std::move(clicked);
  dataTemp = GiftBagTipInfo(*giftBagInfo);
  Refresh();
  ShowFree(giftBagInfo->IsFree());
}

void ShoppingGiftBagTip::Data(const GiftBagCollectionInfo& info, CallBack<> buy, CallBack<> clicked) {
  giftBagInfo.reset();
  buyAction = std::move(buy);
  click = std::move(clicked);
  ShowFree(false);
  dataTemp = GiftBagTipInfo(info);
  Refresh();
}

void ShoppingGiftBagTip::ShowFree(bool isFree) {
  TipShow(free.get(), isFree);
  if (!isFree) return;
  // Whatever its discount or cost, a free bag shows nothing but the marker.
  TipShow(discount.get(), false);
  TipShow(feeMoneyRoot.get(), false);
  TipShow(feeItemRoot.get(), false);
  if (feeIcon) feeIcon->gameObject()->SetActive(false);
}

void ShoppingGiftBagTip::Buy() {
  // Copies: either action may refill or close the tip.
  CallBack<> buy = buyAction, then = click;
  if (buy) buy();
  if (then) then();
}

void ShoppingGiftBagTip::Close() { gameObject()->SetActive(false); }

void ShoppingGiftBagTip::Refresh() {
  gameObject()->SetActive(true);
  TipSetText(nameText.get(), dataTemp.name);
  TipRelayout(nameRoot.get());

  TipShow(discount.get(), dataTemp.isDiscount);
  TipSetText(discountText.get(), dataTemp.discountStr);

  TipShow(feeItemRoot.get(), !dataTemp.isMoneyBuyType);
  if (!dataTemp.isMoneyBuyType) {
    TipSetText(feeItemValue.get(), dataTemp.showPrice);
    if (feeIcon) {
      feeIcon->gameObject()->SetActive(true);
      feeIcon->sprite(dataTemp.FeeIcon);
    }
    TipRelayout(feeItemRoot.get());
  }
  TipShow(feeMoneyRoot.get(), dataTemp.isMoneyBuyType);
  if (dataTemp.isMoneyBuyType) {
    TipSetText(feeMoneyValue.get(), dataTemp.showPrice);
    TipRelayout(feeMoneyRoot.get());
  }

  TipShow(limitBuy.get(), dataTemp.isLimitBuy && !dataTemp.isBuyFinish);
  TipSetText(limitNum.get(), dataTemp.limitBuyCount);
  TipSetText(limitDes.get(), dataTemp.limitBuyDes);

  const bool restock = dataTemp.remainFreshTime > 0 && dataTemp.isBuyFinish;
  TipShow(refresh.get(), restock);
  if (restock && refreshTime) refreshTime->StartCountTime(dataTemp.remainFreshTime);

  const int count = static_cast<int>(dataTemp.resources.size());
  if (auto* rect = dynamic_cast<engine::RectTransform*>(root.get())) {
    const float extra = static_cast<float>(std::clamp(count - 2, 0, 1)) * kRewardRowHeight;
    rect->sizeDelta({rect->sizeDelta().x, panelHeight + extra});
  }
  TipRelayout(nameRoot.get());

  if (!rewardContent || !rewardItem) return;
  auto rows = ScrollViewUtil::CreatePrefabInVerticalLayoutGroup<engine::Transform>(scrollRect_.get(), rewardContent.get(),
                                                                                   rewardItem.get(), count);
  for (size_t i = 0; i < rows.size() && i < dataTemp.resources.size(); ++i) {
    const std::shared_ptr<Resource>& reward = dataTemp.resources[i];
    engine::Transform* row = rows[i];
    TipSetText(TipPart<engine::Text>(row, "BigIcon/Left/ItemName"), reward ? reward->Name() : std::string());
    TipSetText(TipPart<engine::Text>(row, "BigIcon/Left/ItemDescription"), reward ? reward->Description() : std::string());
    TipSetText(TipPart<engine::Text>(row, "BigIcon/Left/ItemTip"), reward ? reward->ItemTip() : std::string());
    auto* itemView = TipPart<ui::UIGameItem>(row, "BigIcon/UIItem");
    if (itemView) itemView->gameObject()->SetActive(reward != nullptr);
    if (itemView && reward)
      itemView->WithResource(*reward)->WithAmount(reward->Amount)->WithoutName()->WithBelongingTag()->WithOutRoundMask();
  }
}

engine::ScrollRect* ShoppingGiftBagTip::FillOffer(engine::GameObject* tip, const std::any& offer, CallBack<> buy,
                                                  CallBack<> click) {
  if (!tip) return nullptr;
  auto* bag = std::any_cast<std::shared_ptr<GiftBagInfo>>(&offer);
  const GiftBagCollectionInfo* package = std::any_cast<GiftBagCollectionInfo>(&offer);
  if (auto* held = std::any_cast<std::shared_ptr<GiftBagCollectionInfo>>(&offer)) package = held->get();
  if ((!bag || !*bag) && !package) {
    engine::console::Error("ShoppingGiftBagTip: the offer is neither a gift bag nor a package");
    return nullptr;
  }
  ShoppingGiftBagTip* view = tip->GetComponent<ShoppingGiftBagTip>();
  if (!view) {
    view = tip->AddComponent<ShoppingGiftBagTip>();
    view->InitTransform();
  }
  if (bag && *bag) view->Data(*bag, std::move(buy), std::move(click));
  else view->Data(*package, std::move(buy), std::move(click));
  return view->scrollRect();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ShoppingGiftBagTip, engine::Component) {
  using varel::game::ShoppingGiftBagTip;
  t.Field("panelHeight", &ShoppingGiftBagTip::panelHeight);
  t.Method("Buy", &ShoppingGiftBagTip::Buy);
  t.Method("Close", &ShoppingGiftBagTip::Close);
}
