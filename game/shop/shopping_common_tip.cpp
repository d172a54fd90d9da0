/*
 * Shows one goods entry in a tip and buys a single piece of it on confirm. Data takes a mall entry
 * and PulblicShopData a reputation shop entry; both reduce it to the same resource, cost, model
 * and remaining count, and Refresh draws from those. The held data pointer marks a mall entry: Buy
 * and the limit caption depend on it. unlockTip chooses between the buy row and the lock text.
 */
#include "game/shop/shopping_common_tip.h"

#include "config/item_db.h"
#include "config/tables/store_tables.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shop_parts.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shopping_supply_item.h"
#include "ui/popup/buy_tip_info.h"
#include "game/outfits/clothing_tips_view.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_scale_effect.h"

namespace varel::game {

void ShoppingCommonTip::OnCreated() { FindParts(); }

// Runs once per tip, guarded by found_. Both OnCreated and Refresh call it, so an entry may be set
// before the tip was created; without the guard the buttons would get their listeners twice and
// one tap would buy twice.
void ShoppingCommonTip::FindParts() {
  if (found_) return;
  found_ = true;
  engine::Transform* t = transform();
  holder = shop::Part<engine::Transform>(t, "Holder");
  scaleEffect = shop::Part<::UIScaleEffect>(t, "Holder");
  itemHolder = shop::Part<engine::Transform>(t, "Holder/bg/QualitySP/Image/IconSP");
  background = shop::Part<engine::Image>(t, "Holder/bg/QualitySP");
  rarityFrames.clear();
  for (const char* frame : {"Holder/bg/QualitySP/A", "Holder/bg/QualitySP/R", "Holder/bg/QualitySP/SR",
                            "Holder/bg/QualitySP/SSR"})
    rarityFrames.emplace_back(shop::Part<engine::GameObject>(t, frame));
  itemClick = shop::Part<engine::GameObject>(t, "Holder/bg/QualitySP/ItemClick");
  nameText = shop::Part<engine::Text>(t, "Holder/bg/ItemName");
  description = shop::Part<engine::Text>(t, "Holder/bg/Scroll View/Viewport/Content/ItemDescription");
  descriptionParent = shop::Part<engine::Transform>(t, "Holder/bg/Scroll View/Viewport/Content");
  scrollView = shop::Part<engine::ScrollRect>(t, "Holder/bg/Scroll View");
  count = shop::Part<engine::Text>(t, "Holder/bg/Count");
  itemTip = shop::Part<engine::Text>(t, "Holder/bg/ItemTip");
  confirmBtn = shop::Part<engine::GameObject>(t, "Holder/bg/ConfirmBtn");
  feeIcon = shop::Part<engine::Image>(t, "Holder/bg/ConfirmBtn/Icon");
  fee = shop::Part<engine::Text>(t, "Holder/bg/ConfirmBtn/Fee");
  limitNum = shop::Part<engine::Text>(t, "Holder/bg/LimitBuy/Num");
  limitDes = shop::Part<engine::Text>(t, "Holder/bg/LimitBuy/Limit");
  publicUnlockTip = shop::Part<engine::GameObject>(t, "Holder/bg/publicUnlockTip");
  unlockText = shop::Part<engine::Text>(t, "Holder/bg/publicUnlockTip");
  // Places the description at a fixed position and size in code, overriding what the layout says.
  if (auto* rect = description ? dynamic_cast<engine::RectTransform*>(description->transform()) : nullptr) {
    rect->anchoredPosition({96.4f, 12.f});
    rect->sizeDelta({597.f, 240.f});
  }
  if (confirmBtn)
    if (auto* button = confirmBtn->GetComponent<engine::Button>())
      button->onClick.AddListener(ENGINE_BIND(this, ShoppingCommonTip::Buy));
  if (itemClick)
    if (auto* button = itemClick->GetComponent<engine::Button>())
      button->onClick.AddListener(ENGINE_BIND(this, ShoppingCommonTip::OpenClothingTip));
}

// A null entry clears the derived fields as well, so nothing of the previous goods can be bought.
void ShoppingCommonTip::Data(std::shared_ptr<SupplyItemInfo> value) {
  data = std::move(value);
  ResData = data ? data->ResData() : nullptr;
  CostData = data ? data->CostData() : nullptr;
  goodsModel = data ? data->Model() : nullptr;
  restCount = data ? data->restcount : 0;
  Refresh();
}

// A temporary goods entry is built just to look up resource, cost and model by id. The shared
// pointers taken from it outlive it. Clearing data makes Buy refuse.
void ShoppingCommonTip::PulblicShopData(const PublicOpinionShoppingInfo& value) {
  // The entry is no mall goods entry: no mall limit caption and nothing the confirm could buy.
  SupplyItemInfo goods(value.id, value.restcount);
  data.reset();
  ResData = goods.ResData();
  CostData = goods.CostData();
  goodsModel = goods.Model();
  restCount = value.restcount;
  // An unlocked entry must clear the text, since an empty unlockTip is what brings the buy row
  // back.
  unlockTip = value.unLock ? std::string() : value.unLockTip;
  Refresh();
}

void ShoppingCommonTip::Refresh() {
  FindParts();
  if (CostData) {
    if (feeIcon) feeIcon->sprite(CostData->IconSprite());
    shop::SetText(fee.get(), std::to_string(CostData->Amount));
  }
  if (ResData) {
    shop::SetText(count.get(), ShopAmountText(ResData->Amount));
    // A single piece shows no amount.
    if (count) count->gameObject()->SetActive(ResData->Amount > 1);
    // The item view's own amount, name, outfit tip and button are switched off, because this tip
    // shows the details and handles the tap itself through itemClick.
    if (itemHolder && goodsModel)
      if (auto* itemView = itemHolder->gameObject()->GetComponentInChildren<ui::UIGameItem>(true))
        itemView->WithResourceType(ResData->Type, goodsModel->GoodsId)
            ->WithoutAmount()
            ->WithoutName()
            ->WithoutClothinTipsView()
            ->WithoutButtonToItemView();
    shop::SetText(nameText.get(), ResData->Name());
    shop::SetText(description.get(), ResData->Description());
    shop::SetText(itemTip.get(), ResData->ItemTip());
  }
  for (auto& frame : rarityFrames) shop::Show(frame.get(), false);
  shop::Show(itemClick.get(), ResData && ResData->IsNeedOpenClothView());
  // Remaining over total: 1 left of 3 reads "1/3". Without a model the total reads 0.
  shop::SetText(limitNum.get(),
                std::to_string(restCount) + "/" + std::to_string(goodsModel ? goodsModel->PurchaseTimes : 0));
  shop::SetText(limitDes.get(), data ? data->limitBuyDes() : std::string());

  // The limit texts and the confirm button show exactly when the lock text does not.
  const bool open = unlockTip.empty();
  if (limitNum) limitNum->gameObject()->SetActive(open);
  if (limitDes) limitDes->gameObject()->SetActive(open);
  shop::Show(confirmBtn.get(), open);
  if (publicUnlockTip) {
    publicUnlockTip->SetActive(!open);
    if (!open) shop::SetText(unlockText.get(), unlockTip);
  }

  if (scaleEffect) {
    // The callback may run after the tip is gone, so it holds a Ref and tests it instead of
    // capturing this.
    engine::Ref<ShoppingCommonTip> self(this);
    scaleEffect->StartEffect(CallBack<>([self] {
      if (!self) return;
      if (self->scrollView) self->scrollView->verticalNormalizedPosition(1.f);
      // The text is laid out before its parent, so that the scroll content is sized from the
      // description's new height.
      if (self->description) shop::Relayout(self->description->transform());
      shop::Relayout(self->descriptionParent.get());
    }));
  }
}

void ShoppingCommonTip::Buy() {
  // Empty after a reputation shop entry or before any entry was set; the tap is logged and no
  // purchase is sent.
  if (!data) {
    engine::console::Warning("ShoppingCommonTip: no goods entry to buy");
    return;
  }
  // The tip closes with the goods' update, which may come before the answer: the mall screen is the asker.
  if (auto mall = ShoppingMallManager::gi()) mall->BuyOneSupplyItem(data, 1, GetComponentInParent<View>());
}

void ShoppingCommonTip::OpenClothingTip() {
  // Without a resource or its table row there is no outfit to open, so the tap does nothing.
  auto row = ResData ? ResData->ToolLocalData() : nullptr;
  if (!row) return;
  if (auto* tips = ViewMgr::ShowView<ClothingTipsView>()) tips->IsTipWithPaper(*row);
}

// Hides the tip without destroying it; the found parts and listeners stay for the next entry.
void ShoppingCommonTip::Close() { gameObject()->SetActive(false); }

}  // namespace varel::game

// These names let the handlers be called from outside the class. Buy and OpenClothingTip are also
// attached in code by FindParts, whereas Close is not.
ENGINE_REGISTER(varel::game::ShoppingCommonTip, engine::Component) {
  using varel::game::ShoppingCommonTip;
  t.Method("Buy", &ShoppingCommonTip::Buy);
  t.Method("OpenClothingTip", &ShoppingCommonTip::OpenClothingTip);
  t.Method("Close", &ShoppingCommonTip::Close);
}
