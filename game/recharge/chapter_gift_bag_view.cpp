/*
 * Displays the chapter package that ChapterGiftBagManager currently points to and sells it. The
 * view keeps no package of its own: Refresh, BuyGift and Buy each fetch the current one again and
 * do nothing when there is none. OnCreated collects the parts of the template once, and each
 * enabling fills them anew. A purchase runs from BuyGift through the confirmation popup to Buy,
 * which hands it to ChapterGiftBagService and waits for one of two callbacks.
 */
#include "game/recharge/chapter_gift_bag_view.h"

#include "config/texts.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "game/recharge/chapter_gift_bag_service.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/recharge_parts.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_game_item.h"

ENGINE_REGISTER(varel::game::ui::ChapterGiftBagViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::ChapterGiftBagView, varel::game::View) {
  using V = varel::game::ui::ChapterGiftBagView;
  // The names in quotes are independent of the C++ members, so renaming a member leaves the
  // registered name as it was.
  t.Field("qualitySprite", &V::qualitySprite);
  t.Method("BuyGift", &V::BuyGift);
  t.Method("CloseThis", &V::CloseThis);
}
ENGINE_REGISTER(varel::game::ui::ChapterGiftBagViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

using recharge::PartOf;

// Null when the manager is absent or has no current package; callers test for it before touching
// the screen.
std::shared_ptr<ChapterGiftBagInfo> Current() {
  auto manager = ChapterGiftBagManager::gi();
  return manager ? manager->CurChapterGiftBagInfo() : nullptr;
}

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->text(text);
}
void ShowPart(engine::Component* part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}

}  // namespace

// Looks the parts up by path below "UI", so renaming or moving a node in the template needs the
// same change here. Without "UI" the references stay empty, and Refresh and RefreshItem skip empty
// parts.
void ChapterGiftBagView::OnCreated() {
  View::OnCreated();
  engine::Transform* ui = transform()->Find("UI");
  if (!ui) {
    engine::console::Error("ChapterGiftBagView: no UI");
    return;
  }
  chapter = PartOf<engine::Text>(ui, "Chapter");
  countTime = PartOf<CountTimeUI>(ui, "CountTime/CountTime");
  countTimeText = PartOf<engine::Text>(ui, "CountTime");
  scrollRect = PartOf<engine::ScrollRect>(ui, "Scroll View");
  horizontalLayoutGroup = PartOf<engine::HorizontalLayoutGroup>(ui, "Scroll View/Viewport/Content");
  // The slot template sits beside Content, not in it, so it is not itself one of the layout
  // group's children.
  itemPrefab = ui->Find("Scroll View/Viewport/Item");
  showPrice = PartOf<engine::Text>(ui, "Buy/Buy");
  discountPrice = PartOf<engine::Text>(ui, "DiscountValue");
  discountTxt = PartOf<engine::Text>(ui, "Discount/Discount");
  noMoneyRoot = ui->Find("NoMoneyFee");
  noMoneyDiscountIcon = PartOf<engine::Image>(ui, "NoMoneyFee/Discount/Icon");
  noMoneyCostIcon = PartOf<engine::Image>(ui, "NoMoneyFee/Cost/Icon");
  noMoneyDiscountValue = PartOf<engine::Text>(ui, "NoMoneyFee/Discount/Value");
  noMoneyCostValue = PartOf<engine::Text>(ui, "NoMoneyFee/Cost/Buy");
}

// Closing merely deactivates the object, so the labels still show the last package when it is
// enabled again; the refresh replaces them.
void ChapterGiftBagView::OnEnabled() {
  View::OnEnabled();
  Refresh();
}

void ChapterGiftBagView::Refresh() {
  auto info = Current();
  if (!info) return;
  SetText(chapter.get(), info->chapterTxt());
  // The countdown is handed the seconds left at this moment, so it is correct only if started anew
  // on each refresh.
  if (countTime) countTime->StartCountTime(info->serverData.remainTime());
  SetText(showPrice.get(), info->showPrice());
  SetText(discountPrice.get(), info->discountPrice());
  SetText(discountTxt.get(), info->discountTxt());
  SetText(countTimeText.get(), TextById(kCountTimeText) + ":");
  // The two price layouts exclude each other: a money package shows the plain labels, any other
  // shows the NoMoneyFee branch. Both sides are switched each time, because the previous package
  // may have used the other layout.
  const bool money = info->isMoneyFee();
  if (noMoneyRoot) noMoneyRoot->gameObject()->SetActive(!money);
  ShowPart(showPrice.get(), money);
  ShowPart(discountPrice.get(), money);
  if (!money) {
    // One icon serves both the discount and the cost, since both amounts are in the same currency
    // or item.
    engine::Sprite* icon = info->FeeIcon();
    if (noMoneyDiscountIcon) noMoneyDiscountIcon->sprite(icon);
    if (noMoneyCostIcon) noMoneyCostIcon->sprite(icon);
    SetText(noMoneyDiscountValue.get(), info->discountPrice());
    SetText(noMoneyCostValue.get(), info->showPrice());
  }
  RefreshItem(*info);
}

void ChapterGiftBagView::RefreshItem(ChapterGiftBagInfo& info) {
  if (!scrollRect || !horizontalLayoutGroup || !itemPrefab) return;
  const auto& rewards = info.resources();
  auto slots = ScrollViewUtil::CreatePrefabInHorizontalLayoutGroup<engine::Transform>(
      scrollRect.get(), horizontalLayoutGroup.get(), itemPrefab->gameObject(), static_cast<int>(rewards.size()));
  // Bounded by both lists, so a slot count that differs from the reward count never reads past
  // either one.
  for (size_t i = 0; i < slots.size() && i < rewards.size(); ++i) {
    engine::Transform* slot = slots[i];
    const Resource& reward = *rewards[i];
    if (auto* count = PartOf<engine::Text>(slot, "Count")) count->text(std::to_string(reward.Amount));
    if (auto* quality = PartOf<engine::Image>(slot, "Qulity")) {
      // Qualities count from 1 and the pictures from 0: with five pictures, quality 3 takes entry
      // 2, while 0 and 6 fall outside and give no picture.
      const int q = reward.Quality();
      // A quality with no picture in the template shows none rather than another's.
      quality->sprite(q >= 1 && q <= static_cast<int>(qualitySprite.size()) ? qualitySprite[q - 1].get() : nullptr);
      quality->SetNativeSize();
    }
    if (auto* item = PartOf<UIGameItem>(slot, "UIItem"))
      item->WithResource(reward)->WithoutName()->WithoutAmount()->WithoutIconBg()->WithBelongingTag();
  }
}

void ChapterGiftBagView::BuyGift() {
  auto info = Current();
  if (!info) return;
  auto registry = GiftBagCollectionManager::gi();
  auto entry = registry ? registry->GetGiftBagCollectionInfo(info->id) : nullptr;
  // The popup can stay open longer than this view exists; the reference is tested before Buy runs
  // on confirmation.
  engine::Ref<ChapterGiftBagView> self(this);
  PopupMessageManager::ShowInfo(PanelType::GiftBag, {std::any(entry), CallBack<>([self] {
                                                       if (self) self->Buy();
                                                     })});
}

void ChapterGiftBagView::Buy() {
  auto info = Current();
  if (!info) return;
  // Tested here and not only when the screen opens, because the time can run out while the popup
  // waits for an answer.
  if (info->isBeyondTime()) {
    PopupMessageManager::ShowInfo(TextById(kEndedTip));
    CloseThis();
    return;
  }
  auto service = ChapterGiftBagService::gi();
  if (!service) return;
  // Tied to this opening of the screen, so a late answer does not close a screen the player has
  // opened again since. The captured info also keeps the package alive for BuyCallBack if the
  // manager has dropped it by then.
  Opening<ChapterGiftBagView> self = this;
  service->C2S_BuyChapterGiftBag(CallBack<>([self, info] {
                                   if (self) {
                                     self->CloseThis();
                                     self->BuyCallBack(*info);
                                   }
                                   // Sent outside the test above, so listeners hear of the
                                   // purchase even when the screen is already gone. A failed
                                   // purchase only shows a tip and leaves the screen open.
                                   Messenger::DispatchEvent(Notif::GIFTBAGCOLLECTION_AFTERBUY);
                                 }),
                                 CallBack<>([] { PopupMessageManager::ShowInfo(TextById(kFailedTip)); }));
}

void ChapterGiftBagView::CloseThis() { gameObject()->SetActive(false); }

}  // namespace varel::game::ui
