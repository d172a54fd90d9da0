/*
 * Fills and opens the purchase tip for one offer. FillOffer unpacks the offer, finds or adds the
 * tip component, and passes a gift bag or a package to the matching Data overload. Data keeps the
 * two actions and flattens the offer into dataTemp, from which Refresh draws the whole tip, so the
 * drawing code is the same for both kinds. InitTransform must have found the parts before Data
 * runs. A tap on the confirm button reaches Buy, which runs the kept actions.
 */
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
#include "game/shop/shop_parts.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {


engine::ScrollRect* ShoppingGiftBagTip::scrollRect() const { return scrollRect_.get(); }
void ShoppingGiftBagTip::scrollRect(engine::ScrollRect* value) { scrollRect_ = value; }

// Parts are looked up by path below "Content", so renaming or moving a child in the prefab breaks
// its lookup here. The users of these parts test the references or pass them to helpers as plain
// pointers.
void ShoppingGiftBagTip::InitTransform() {
  engine::Transform* content = transform()->Find("Content");
  if (!content) engine::console::Error("ShoppingGiftBagTip: the tip has no \"Content\"");
  root = content;
  nameRoot = shop::Part<engine::Transform>(content, "NameRoot");
  nameText = shop::Part<engine::Text>(content, "NameRoot/Name");
  discount = shop::Part<engine::GameObject>(content, "Discount");
  discountText = shop::Part<engine::Text>(content, "Discount/Discount");
  scrollRect_ = shop::Part<engine::ScrollRect>(content, "Scroll View");
  rewardContent = shop::Part<engine::VerticalLayoutGroup>(content, "Scroll View/Viewport/Content");
  rewardItem = shop::Part<engine::GameObject>(content, "Scroll View/Viewport/Item");
  // This is the template that Refresh copies for the reward rows; left active, it would show as an
  // extra row beside the real ones.
  if (rewardItem) rewardItem->SetActive(false);
  confirm = shop::Part<engine::Button>(content, "Confirm_YellowBtn");
  feeItemRoot = shop::Part<engine::Transform>(content, "Confirm_YellowBtn/FeeItemRoot");
  feeItemValue = shop::Part<engine::Text>(content, "Confirm_YellowBtn/FeeItemRoot/FeeValue");
  feeIcon = shop::Part<engine::Image>(content, "Confirm_YellowBtn/FeeItemRoot/FeeIcon");
  feeMoneyRoot = shop::Part<engine::Transform>(content, "Confirm_YellowBtn/FeeMoneyRoot");
  feeMoneyValue = shop::Part<engine::Text>(content, "Confirm_YellowBtn/FeeMoneyRoot/FeeValue");
  free = shop::Part<engine::GameObject>(content, "Confirm_YellowBtn/Free");
  limitBuy = shop::Part<engine::GameObject>(content, "LimitBuy");
  limitNum = shop::Part<engine::Text>(content, "LimitBuy/Num");
  limitDes = shop::Part<engine::Text>(content, "LimitBuy/Limit");
  refresh = shop::Part<engine::GameObject>(content, "Refresh");
  refreshTime = shop::Part<ui::CountTimeUI>(content, "Refresh/Time");
  // Without the flag, a second run would add the listener again and one tap could run Buy twice.
  if (confirm && !confirmWired_) {
    confirm->onClick.AddListener(ENGINE_BIND(this, ShoppingGiftBagTip::Buy));
    confirmWired_ = true;
  }
}

// A null bag is refused before anything is stored, so the tip keeps its previous offer and
// actions.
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
  // Has to follow Refresh, which switches the discount and price parts on from the record; called
  // earlier, the hiding done for a free bag would be undone.
  ShowFree(giftBagInfo->IsFree());
}

void ShoppingGiftBagTip::Data(const GiftBagCollectionInfo& info, CallBack<> buy, CallBack<> clicked) {
  giftBagInfo.reset();
  buyAction = std::move(buy);
  click = std::move(clicked);
  // With false this only hides the marker left by an earlier free bag, so it may run before
  // Refresh here.
  ShowFree(false);
  dataTemp = GiftBagTipInfo(info);
  Refresh();
}

void ShoppingGiftBagTip::ShowFree(bool isFree) {
  shop::Show(free.get(), isFree);
  if (!isFree) return;
  // Whatever its discount or cost, a free bag shows nothing but the marker.
  shop::Show(discount.get(), false);
  shop::Show(feeMoneyRoot.get(), false);
  shop::Show(feeItemRoot.get(), false);
  // The icon has its own active flag besides that of its root; Refresh turns it on again for the
  // next offer priced in goods.
  if (feeIcon) feeIcon->gameObject()->SetActive(false);
}

void ShoppingGiftBagTip::Buy() {
  // Copies: either action may refill or close the tip.
  CallBack<> buy = buyAction, then = click;
  // Either action may be empty and is then skipped; the second runs whatever the first did.
  if (buy) buy();
  if (then) then();
}

void ShoppingGiftBagTip::Close() { gameObject()->SetActive(false); }

// Draws everything from dataTemp and also activates the tip, so Data both fills and opens it.
// Close only deactivates the object and leaves the record and actions in place.
void ShoppingGiftBagTip::Refresh() {
  gameObject()->SetActive(true);
  shop::SetText(nameText.get(), dataTemp.name);
  shop::Relayout(nameRoot.get());

  shop::Show(discount.get(), dataTemp.isDiscount);
  shop::SetText(discountText.get(), dataTemp.discountStr);

  // The goods and the money price exclude each other: isMoneyBuyType picks the root that shows,
  // and only that one gets its text and a new layout.
  shop::Show(feeItemRoot.get(), !dataTemp.isMoneyBuyType);
  if (!dataTemp.isMoneyBuyType) {
    shop::SetText(feeItemValue.get(), dataTemp.showPrice);
    if (feeIcon) {
      feeIcon->gameObject()->SetActive(true);
      feeIcon->sprite(dataTemp.FeeIcon);
    }
    shop::Relayout(feeItemRoot.get());
  }
  shop::Show(feeMoneyRoot.get(), dataTemp.isMoneyBuyType);
  if (dataTemp.isMoneyBuyType) {
    shop::SetText(feeMoneyValue.get(), dataTemp.showPrice);
    shop::Relayout(feeMoneyRoot.get());
  }

  // The limit and the restock countdown never show together, as one needs the offer not bought out
  // and the other needs it bought out. A bought-out offer with no time remaining shows neither.
  shop::Show(limitBuy.get(), dataTemp.isLimitBuy && !dataTemp.isBuyFinish);
  shop::SetText(limitNum.get(), dataTemp.limitBuyCount);
  shop::SetText(limitDes.get(), dataTemp.limitBuyDes);

  const bool restock = dataTemp.remainFreshTime > 0 && dataTemp.isBuyFinish;
  shop::Show(refresh.get(), restock);
  if (restock && refreshTime) refreshTime->StartCountTime(dataTemp.remainFreshTime);

  const int count = static_cast<int>(dataTemp.resources.size());
  if (auto* rect = dynamic_cast<engine::RectTransform*>(root.get())) {
    // The clamp allows one extra row at most: with the default height of 1680, two rewards give
    // 1680, three give 1680 + 210 = 1890, and six still give 1890. The sum starts from
    // panelHeight, not from the current size, so repeated refreshes do not make the tip grow.
    const float extra = static_cast<float>(std::clamp(count - 2, 0, 1)) * kRewardRowHeight;
    rect->sizeDelta({rect->sizeDelta().x, panelHeight + extra});
  }
  shop::Relayout(nameRoot.get());

  if (!rewardContent || !rewardItem) return;
  auto rows = ScrollViewUtil::CreatePrefabInVerticalLayoutGroup<engine::Transform>(scrollRect_.get(), rewardContent.get(),
                                                                                   rewardItem.get(), count);
  // Both sizes bound the loop, so neither a surplus row nor a surplus reward is indexed past the
  // end. A null reward keeps its row but gets blank texts and a hidden item view.
  for (size_t i = 0; i < rows.size() && i < dataTemp.resources.size(); ++i) {
    const std::shared_ptr<Resource>& reward = dataTemp.resources[i];
    engine::Transform* row = rows[i];
    shop::SetText(shop::Part<engine::Text>(row, "BigIcon/Left/ItemName"), reward ? reward->Name() : std::string());
    shop::SetText(shop::Part<engine::Text>(row, "BigIcon/Left/ItemDescription"), reward ? reward->Description() : std::string());
    shop::SetText(shop::Part<engine::Text>(row, "BigIcon/Left/ItemTip"), reward ? reward->ItemTip() : std::string());
    auto* itemView = shop::Part<ui::UIGameItem>(row, "BigIcon/UIItem");
    if (itemView) itemView->gameObject()->SetActive(reward != nullptr);
    if (itemView && reward)
      itemView->WithResource(*reward)->WithAmount(reward->Amount)->WithoutName()->WithBelongingTag()->WithOutRoundMask();
  }
}

engine::ScrollRect* ShoppingGiftBagTip::FillOffer(engine::GameObject* tip, const std::any& offer, CallBack<> buy,
                                                  CallBack<> click) {
  if (!tip) return nullptr;
  // The pointer form of any_cast gives null on another type instead of throwing, which lets the
  // accepted types be tried in turn. The pointers refer into the offer itself and are valid only
  // while it lives.
  auto* bag = std::any_cast<std::shared_ptr<GiftBagInfo>>(&offer);
  const GiftBagCollectionInfo* package = std::any_cast<GiftBagCollectionInfo>(&offer);
  if (auto* held = std::any_cast<std::shared_ptr<GiftBagCollectionInfo>>(&offer)) package = held->get();
  // An offer of the right type that holds a null shared pointer also ends here, before a component
  // is added to the tip.
  if ((!bag || !*bag) && !package) {
    engine::console::Error("ShoppingGiftBagTip: the offer is neither a gift bag nor a package");
    return nullptr;
  }
  ShoppingGiftBagTip* view = tip->GetComponent<ShoppingGiftBagTip>();
  // Only a component added here gets InitTransform, and it must come before Data, which draws into
  // the parts.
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
