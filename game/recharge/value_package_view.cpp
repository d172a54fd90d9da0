/*
 * Fills the value package screen for one package and runs its purchase. The Show overloads settle
 * on a package id and an absolute end time and hand them to LoadValuePackageByID, which fills
 * prices, texts, picture and reward slots from the table row. OnFrame then measures the clock
 * against that end time and closes the screen once it has passed. OnCreated has to run before a
 * package is loaded, since it finds the slots that SetItems fills. Buying goes from BuyGift
 * through the popup to OnPurchaseBtnClick, whose callbacks close the screen or show the failure
 * tip.
 */
#include "game/recharge/value_package_view.h"

#include "config/resource_enum_db.h"
#include "config/tables/item_tables.h"
#include "config/tables/recharge_tables.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/rewards.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/gift_bag_prices.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/recharge_parts.h"
#include "game/recharge/value_package_service.h"
#include "game/recharge/versions_control.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_game_item.h"

ENGINE_REGISTER(varel::game::ValuePackageViewModel, varel::game::VModel) {}
// The reward slots in `items` are not registered here; OnCreated finds them by child name.
ENGINE_REGISTER(varel::game::ValuePackageView, varel::game::View) {
  using V = varel::game::ValuePackageView;
  t.Field("BigImage", &V::BigImage);
  t.Field("FeihuaText", &V::FeihuaText);
  t.Field("PurchaseSignText", &V::PurchaseSignText);
  t.Field("PurchaseCurPriceText", &V::PurchaseCurPriceText);
  t.Field("PurchaseOrgPriceText", &V::PurchaseOrgPriceText);
  t.Field("CountDownTimeText", &V::CountDownTimeText);
  t.Field("qualitySP", &V::qualitySP);
  t.Field("smallbg", &V::smallbg);
  t.Field("bigbg", &V::bigbg);
  // BuyGift is overloaded, so the cast picks the form without arguments, which buys the package on
  // show.
  t.Method("BuyGift", static_cast<void (V::*)()>(&V::BuyGift));
  t.Method("CloseThisView", &V::CloseThisView);
}
ENGINE_REGISTER(varel::game::ValuePackageViewController, varel::game::IUIController) {}

namespace varel::game {
namespace {

// Whole seconds on the same scale as the service's ExpireTime, so the two can be compared and
// subtracted.
int64_t Now() { return static_cast<int64_t>(Utils::ConvertDateTimeInt(DateTime::Now())); }

void Place(ValuePackageItem& slot, float x, float y) {
  if (slot.itemTransfrom) slot.itemTransfrom->localPosition({x, y, 0});
}

}  // namespace

void ValuePackageView::OnCreated() {
  View::OnCreated();
  DAY = TextById(kDayText);
  PREFIX = TextById(kPrefixText);
  // Holds OnFrame back until the clock reaches the next second. With 0 here the very first frame
  // would measure against an end time of 0 and close a screen that has no package loaded yet.
  lastTime = Now();
  for (int i = 0; i < 4; ++i) {
    // Child names count from 1 and slots from 0: "ValuePackageItem1" fills items[0]. A child that
    // is not found leaves its slot's references empty, which is why later code tests each part
    // before using it.
    engine::Transform* root = transform()->Find("ValuePackageItem" + std::to_string(i + 1));
    if (!root) continue;
    ValuePackageItem& slot = items[i];
    slot.itemTransfrom = root;
    slot.UIGameItemAndBg = root->Find("UIGameItemAndBg");
    slot.BGimage = recharge::PartOf<engine::Image>(root, "UIGameItemAndBg/BG");
    slot.UIItem = recharge::PartOf<ui::UIGameItem>(root, "UIGameItemAndBg/UIItem");
    slot.QualityImage = recharge::PartOf<engine::Image>(root, "Quality");
    slot.AmountText = recharge::PartOf<engine::Text>(root, "Amount");
    slot.NameText = recharge::PartOf<engine::Text>(root, "Name");
  }
}

void ValuePackageView::ShowCurrentValuePackageView() {
  auto service = ValuePackageService::gi();
  // A package whose time is up is not loaded. On a fresh screen _expireTimeStamp then stays 0 and
  // OnFrame closes it at the next second.
  if (service && Now() < service->ExpireTime()) LoadValuePackageByID(service->Active_Package_ID(), service->ExpireTime());
}

void ValuePackageView::ShowCurrentValuePackageView(int remainTime, int packageID) {
  // Turns a remaining time in seconds into an end time: 600 becomes Now() + 600, so the countdown
  // does not depend on frame timing.
  if (remainTime > 0) LoadValuePackageByID(packageID, Now() + remainTime);
}

void ValuePackageView::LoadValuePackageByID(int packageID, int64_t expireTimeStamp) {
  auto table = ValuePackageDB::gi();
  m_valuePackageModel = table ? table->GetDataById(packageID) : nullptr;
  if (!m_valuePackageModel) {
    // Without its row the package shows nothing and the countdown closes the view.
    engine::console::Error("ValuePackageView: no ValuePackage row " + std::to_string(packageID));
    return;
  }
  shownPackage_ = packageID;
  const GiftBagPrices prices = GiftBagPrices::Of(*m_valuePackageModel);
  if (PurchaseSignText) PurchaseSignText->text(prices.symbol);
  // The current price goes without its symbol because PurchaseSignText shows that separately; the
  // original price has a single text and carries both.
  if (PurchaseCurPriceText) PurchaseCurPriceText->text(prices.truePrice);
  if (PurchaseOrgPriceText) PurchaseOrgPriceText->text(prices.symbol + prices.initialPrice);
  if (BigImage) BigImage->sprite(SpriteLoader::LoadValuePackageImage(m_valuePackageModel->Pic));
  if (FeihuaText) FeihuaText->text(TextById(m_valuePackageModel->Desc));
  SetItems(Utils::DecodeRewardGroupID(m_valuePackageModel->Reward));
  // The countdown text is not written here; OnFrame draws it when the second next changes.
  _expireTimeStamp = expireTimeStamp;
}

void ValuePackageView::SetItems(const std::vector<PTGameElement>& rewards) {
  // Passes over all four slots, so slots without a reward are hidden again after a fuller package.
  // Rewards past the fourth are not shown. With two rewards, kSlotOfReward puts them in items[2]
  // and items[3] and hides items[1] and items[0].
  for (int i = 0; i < 4; ++i)
    SetItem(items[kSlotOfReward[i]], i < static_cast<int>(rewards.size()) ? &rewards[i] : nullptr);
  const size_t count = rewards.size();
  engine::Sprite* background = smallbg.get();
  float scale = 1;
  // Only the slots in use are placed: three rewards occupy items[2], items[3] and items[1]. The
  // last branch serves four rewards and also any other count, so a single reward sits in items[2]
  // at its four-reward position.
  if (count == 3) {
    Place(items[1], -342.4f, -123);
    Place(items[2], -170.2f, -292.6f);
    Place(items[3], 56, -360.8f);
    scale = 1.2f;
    background = bigbg.get();
  } else if (count == 2) {
    Place(items[2], -254.2f, -233.3f);
    Place(items[3], -79.8f, -337.8f);
  } else {
    Place(items[0], -392.5f, -9);
    Place(items[1], -294, -192);
    Place(items[2], -132.4f, -315.3f);
    Place(items[3], 55.9f, -361.1f);
  }
  // Only items[2], the slot of the first reward, changes size and background. Both are set for
  // every count, which takes back the 1.2 scale left by an earlier three-reward package.
  if (items[2].UIGameItemAndBg) items[2].UIGameItemAndBg->localScale({scale, scale, scale});
  if (items[2].BGimage) {
    items[2].BGimage->sprite(background);
    // The two backgrounds may differ in size, so the image is resized after the sprite is set, not
    // before.
    items[2].BGimage->SetNativeSize();
  }
}

void ValuePackageView::SetItem(ValuePackageItem& slot, const PTGameElement* element) {
  auto show = [](engine::Component* part, bool on) {
    if (part) part->gameObject()->SetActive(on);
  };
  // Each part is switched as well as the root, so a part that was inactive on its own comes back
  // with the slot.
  show(slot.itemTransfrom.get(), element != nullptr);
  show(slot.UIItem.get(), element != nullptr);
  show(slot.QualityImage.get(), element != nullptr);
  show(slot.AmountText.get(), element != nullptr);
  show(slot.NameText.get(), element != nullptr);
  if (!element) return;
  if (slot.UIItem)
    slot.UIItem->WithResourceType(element->etype(), element->nid())
        ->WithoutAmount()
        ->WithoutName()
        ->WithoutRarity()
        ->WithClothinTipsView()
        ->WithBelongingTag()
        ->WithBelongingTagToRight();
  // Items have their own table row; other element types take quality and name from their resource
  // kind. If neither is found both stay 0, so the slot uses the first quality sprite and text 0.
  int quality = 0, name = 0;
  if (element->etype() == GAME_ELE_T_ITEM) {
    auto itemTable = ItemDB::gi();
    if (auto item = itemTable ? itemTable->GetDataById(element->nid()) : nullptr) {
      quality = item->Quality;
      name = item->Name;
    }
  } else if (auto kind = Resource(static_cast<ResourceType>(element->etype()), 0).EnumLocalData()) {
    quality = kind->Quality;
    name = kind->Name;
  }
  if (slot.QualityImage) {
    // Quality is an index into qualitySP; a value outside the list clears the sprite instead of
    // reading past its end.
    slot.QualityImage->sprite(quality >= 0 && quality < static_cast<int>(qualitySP.size()) ? qualitySP[quality].get() : nullptr);
    slot.QualityImage->SetNativeSize();
  }
  if (slot.NameText) slot.NameText->text(TextById(name));
  if (slot.AmountText) slot.AmountText->text("X" + std::to_string(element->ncount()));
}

std::string ValuePackageView::CountDownText(int64_t remaining, const std::string& prefix, const std::string& day) {
  // Days are rounded down: 172799 seconds still reads as 1 day. Exactly 86400 is not above the
  // limit and falls through to the clock form with 24 hours, while 3661 gives 1 hour, 1 minute and
  // 1 second.
  if (remaining > 86400) return prefix + std::to_string(remaining / 86400) + day;
  if (remaining < 1) return {};
  return prefix + ":" + recharge::TwoDigits(remaining / 3600) + ":" + recharge::TwoDigits(remaining % 3600 / 60) + ":" + recharge::TwoDigits(remaining % 60);
}

void ValuePackageView::OnFrame() {
  const int64_t now = Now();
  // The text can change only with the second, so the other frames stop here.
  if (now == lastTime) return;
  const int64_t remaining = _expireTimeStamp - now;
  lastTime = now;
  const std::string text = CountDownText(remaining, PREFIX, DAY);
  if (text.empty()) {
    Close();
    return;
  }
  if (CountDownTimeText) CountDownTimeText->text(text);
}

void ValuePackageView::BuyGift() { BuyGift(m_valuePackageModel); }

void ValuePackageView::BuyGift(const std::shared_ptr<ValuePackageModel>& row) {
  if (!row) return;
  // The row is kept because OnPurchaseBtnClick buys m_valuePackageModel, not an argument; a row
  // passed in therefore replaces the package this screen was loaded with.
  m_valuePackageModel = row;
  auto registry = GiftBagCollectionManager::gi();
  auto entry = registry ? registry->GetGiftBagCollectionInfo(row->Id) : nullptr;
  // The popup keeps this callback and can outlast the screen, so it holds a reference that is
  // tested before use instead of a bare pointer.
  engine::Ref<ValuePackageView> self(this);
  PopupMessageManager::ShowInfo(PanelType::GiftBag, {std::any(entry), CallBack<>([self] {
                                                       if (self) self->OnPurchaseBtnClick();
                                                     })});
}

// The popup's buy control buys the package it shows.
void ValuePackageView::OnPurchaseBtnClick() {
  auto hub = QiafanService::gi();
  if (!hub || !m_valuePackageModel) return;
  Opening<ValuePackageView> self = this;
  // The package is bought whichever screen is shown: the collection hears of it, the screen closes only
  // from the opening that asked.
  hub->Buy(m_valuePackageModel, CallBack<>([self] {
             if (self) self->BuySuccessCallBack();
             else Messenger::DispatchEvent(Notif::GIFTBAGCOLLECTION_AFTERBUY);
           }),
           CallBack<>([self] {
             if (auto* screen = self.screen()) screen->BuyFailCallBack();
           }));
}

void ValuePackageView::BuySuccessCallBack() {
  Close();
  Messenger::DispatchEvent(Notif::GIFTBAGCOLLECTION_AFTERBUY);
}

// Leaves the screen open, so the purchase can be tried again while the countdown runs.
void ValuePackageView::BuyFailCallBack() { PopupMessageManager::ShowInfo(TextById(kFailedTip)); }

void ValuePackageView::CloseThisView() { Close(); }

}  // namespace varel::game
