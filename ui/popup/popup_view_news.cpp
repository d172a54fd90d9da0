// The news tips of the popup view: the messenger banner, the story pictures just unlocked, the gift bag
// offer and the quick-equip offer of a new outfit piece.
#include <charconv>

#include "config/role_db.h"
#include "config/tables/character_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/text_db.h"
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/game_object.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "resources/resource_downloader_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_texts.h"
#include "ui/popup/popup_view.h"
#include "ui/popup/wechat_popup_helper.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_scale_effect.h"

namespace varel::game::ui {

namespace {

constexpr int kMessengerArticle = 1;  // WechatItem::OfficialAccount
constexpr int kMessengerChat = 2;     // WechatItem::Message
// Vertical offsets and seconds of the banner. It drops from 100 to 0 and leaves upwards to 200.
// The stay is counted from the start of the slide in, so the banner rests for about 3.6 of its 4
// seconds.
constexpr float kBannerIn = 100, kBannerOut = 200, kBannerSlide = 0.4f, kBannerStay = 4;
// Text table IDs of the question and of the button's caption, filled in by InitFastEquip.
constexpr int kFastEquipQuestion = 2684, kFastEquipCaption = 2685;

void NewsActive(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
template <class C>
void NewsActive(C* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

// Whether a view of that name exists and is active.
bool NewsViewActive(const char* name) {
  engine::GameObject* go = ViewMgr::GetView(name);
  // A view that is switched on under an inactive parent counts as not active.
  return go && go->activeInHierarchy();
}

// Reads the leading digits and gives 0 when there are none or the number does not fit an int:
// "12x" is 12, while "" and " 12" are 0, as from_chars skips no spaces.
int NewsInt(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Replaces every click handler of the button with `action`.
void NewsWire(engine::Button* button, CallBack<> action) {
  if (!button) return;
  // The share and quick-equip buttons are wired again on each showing. Without the removal one tap
  // would also run the handlers of earlier tips.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(action));
}

}  // namespace

// The record is taken out of the field before it is reported. If the report brings up the next tip
// at once, that tip finds the field free and its own record is not wiped afterwards. A second call
// finds nothing and reports nothing.
void PopupView::EndShown(PanelTipInfoPtr& shown) {
  PanelTipInfoPtr record = std::move(shown);
  shown.reset();
  if (record) PopupMessageManager::OneTipIsFinish(record);
}

// ---- messenger banner

void PopupView::InitUnlockWeChat() {
  unlockWeChatTrans = Find("UnlockWechat");
  unlockWeChatBanner = dynamic_cast<engine::RectTransform*>(Find("UnlockWechat/Panel"));
  unlockWeChatName = FindComp<engine::Text>("UnlockWechat/Panel/Name");
  unlockWeChatAvatar = FindComp<engine::Image>("UnlockWechat/Panel/HeadBg/MaskImg/ImgFull");
  if (auto* t = Find("UnlockWechat/Panel/HeadBg/MaskImg/GroupBG")) unlockWeChatGroupBg = t->gameObject();
  // Cleared so that running the setup again does not list the slots twice.
  unlockWeChatSlots.clear();
  for (int i = 1; i <= 4; ++i)
    unlockWeChatSlots.emplace_back(FindComp<engine::Image>("UnlockWechat/Panel/HeadBg/MaskImg/MaskItem" + std::to_string(i)));
  if (auto* helper = FindComp<WechatPopupHelper>("UnlockWechat/Panel"))
    helper->SetListener(CallBack<bool>(ENGINE_BIND(this, PopupView::DoJump)));
}

void PopupView::ShowUnlockWeChat(const PanelTipInfoPtr& tipInfo) {
  const int listId = tipInfo->Int(0);
  // The article ID is optional: with any count of parameters other than two it is 0.
  const int articleId = tipInfo->param.size() == 2 ? tipInfo->Int(1) : 0;
  auto lists = WeChatListDB::gi();
  auto row = lists ? lists->GetDataById(listId) : nullptr;
  if (!unlockWeChatTrans || !unlockWeChatBanner || !row) {
    engine::console::Error("PopupView: no messenger banner for list " + std::to_string(listId));
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  // The kinds below set their own target, but an unknown kind sets none. Without this reset a tap
  // on such a banner would open the target of the one before.
  jumpAction = {};
  const bool group = row->LabelType == 2;
  if (unlockWeChatGroupBg) unlockWeChatGroupBg->SetActive(group);
  NewsActive(unlockWeChatAvatar.get(), !group);
  // For a group the `Role` column lists character IDs parted by '|': "3|7|9" fills three slots and
  // hides the fourth. Members beyond the slots are not shown.
  std::vector<std::string> members = group ? engine::Split(row->Role, '|') : std::vector<std::string>{};
  for (size_t j = 0; j < unlockWeChatSlots.size(); ++j) {
    engine::Image* slot = unlockWeChatSlots[j].get();
    const bool shown = j < members.size();
    NewsActive(slot, shown);
    if (slot && shown) slot->sprite(SpriteLoader::LoadRoleAvatarSprite(NewsInt(members[j])));
  }
  auto setName = [this](const std::string& text) {
    if (unlockWeChatName) unlockWeChatName->text(text);
  };
  // Builds the action for a later tap. The two IDs are captured by value, as this function has
  // returned by then, and the messenger hook is looked up when the tap comes.
  auto open = [](int itemType, int id) {
    return CallBack<>([itemType, id] {
      if (auto& openMessenger = PopupJoins::Get().openMessenger) openMessenger(itemType, id);
      else engine::console::Warning("PopupView: nothing opens the messenger");
    });
  };
  switch (row->LabelType) {
    case 2:
      setName(TextById(row->Title));
      jumpAction = open(kMessengerChat, listId);
      break;
    // Here `Role` holds a single character ID. If it has no row, the name is empty and the avatar
    // cleared, but the banner still shows and opens its chat.
    case 1: {
      auto roles = RoleDB::gi();
      auto role = roles ? roles->GetDataById(NewsInt(row->Role)) : nullptr;
      setName(role ? TextById(role->ShortName) : std::string());
      if (unlockWeChatAvatar) unlockWeChatAvatar->sprite(role ? SpriteLoader::LoadRoleAvatarSprite(role->Id) : nullptr);
      jumpAction = open(kMessengerChat, listId);
      break;
    }
    case 3:
      setName(TextById(row->Title));
      if (unlockWeChatAvatar) unlockWeChatAvatar->sprite(SpriteLoader::LoadArticleAccountIcon(row->Id));
      // The one kind that opens by article: it passes the ID from the tip, where the others pass
      // the list's.
      jumpAction = open(kMessengerArticle, articleId);
      break;
    default:
      // A kind the messenger does not have: the banner shows its title and opens nothing.
      engine::console::Warning("PopupView: messenger list " + std::to_string(listId) + " of unknown kind " +
                               std::to_string(row->LabelType));
      setName(TextById(row->Title));
      break;
  }
  // DoJump ignores releases while this is empty, and the end of the slide out reports it. It is
  // set after the checks above, which finish the tip on their own.
  unlockWeChatShown_ = tipInfo;
  unlockWeChatTrans->gameObject()->SetActive(true);
  // A banner before this one may still be waiting to leave: its wait would cut this one short.
  engine::StopRoutine(bannerRoutine_);
  bannerRoutine_ = engine::StartRoutine(this, DOAnimation());
}

engine::Routine PopupView::DOAnimation() {
  // Cleared for the new banner, since the one before left it set and DoJump would ignore every
  // release.
  isCancelled = false;
  engine::RectTransform* banner = unlockWeChatBanner.get();
  if (!banner) co_return;
  // A slide still running from the last banner would pull against the new one, so it is killed
  // before the position is set.
  if (tweener) tweener->Kill();
  banner->anchoredPosition({banner->anchoredPosition().x, kBannerIn});
  tweener = engine::DoAnchorPos(banner, {banner->anchoredPosition().x, 0}, kBannerSlide);
  tweener->SetEase(engine::Ease::OutBack);
  if (auto audio = AudioManager::gi()) audio->PlayUISound("WeChat/sound_effect_OPSAT_Get.ogg", false, {}, -1.0f);
  co_await engine::WaitSeconds(kBannerStay);
  // A release during the wait may have sent the banner off already; a second EndAnimation would
  // restart its slide out.
  if (!isCancelled) EndAnimation();
}

// Sends the banner off, either after its stay or on a release. The flag is set first so that
// DoJump and the waiting routine leave it alone. The panel is hidden and the tip reported when the
// slide is complete, so the next tip does not start over a moving banner.
void PopupView::EndAnimation() {
  isCancelled = true;
  engine::RectTransform* banner = unlockWeChatBanner.get();
  if (!banner) return;
  if (tweener) tweener->Kill();
  // The slide can outlast the view, so its callback holds a Ref and tests it.
  engine::Ref<PopupView> self(this);
  tweener = engine::DoAnchorPos(banner, {banner->anchoredPosition().x, kBannerOut}, kBannerSlide);
  tweener->OnComplete([self] {
    if (!self) return;
    NewsActive(self->unlockWeChatTrans.get(), false);
    EndShown(self->unlockWeChatShown_);
  });
}

void PopupView::DoJump(bool isClick) {
  // Once the banner is leaving, further releases on it change nothing.
  if (isCancelled || !unlockWeChatShown_) return;
  if (isClick) {
    // The views are closed before the jump, so that the closing cannot reach what the jump opens.
    // A release that is no click skips both and just sends the banner away.
    ViewMgr::CloseAll(true);
    if (jumpAction) jumpAction();
  }
  EndAnimation();
}

// ---- story pictures

void PopupView::InitCGUnlock() {
  cgUnlockTrans = Find("CGUnlock");
  cgUnlockHolder = Find("CGUnlock/Holder");
  cgPicture = FindComp<engine::Image>("CGUnlock/Holder/CG/CG/Role/Bg");
  cgTitle = FindComp<engine::Text>("CGUnlock/Holder/CG/CG/Title");
  cgCloseBtn = Find("CGUnlock/Holder/CloseBtn");
  cgCard = Find("CGUnlock/Holder/CG/CG");
  cgShareBtn = Find("CGUnlock/Holder/ShareBtn");
  cgFullPicture = FindComp<engine::Image>("CGUnlock/Holder/CG/Bg");
  NewsWire(cgCloseBtn ? cgCloseBtn->gameObject()->GetComponent<engine::Button>() : nullptr,
       ENGINE_BIND(this, PopupView::ClickCloseBigCg));
}

void PopupView::ShowCGUnlock(const PanelTipInfoPtr& tipInfo) {
  const auto* ids = tipInfo->Get<std::vector<int>>(0);
  if (!cgUnlockTrans || !ids || ids->empty()) {
    // Every reported picture was known already, or there is no panel: nothing to show.
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  cgShown_ = tipInfo;
  // The IDs are copied because the pictures are shown one after another, each on a later press of
  // the close button.
  cgIds = *ids;
  cgIndex = 0;
  SetCGUnlock(cgIds.front());
  engine::Ref<PopupView> self(this);
  auto* share = cgShareBtn ? cgShareBtn->gameObject()->GetComponentInChildren<engine::Button>(true) : nullptr;
  // Sharing swaps the card for the full picture and hides the share button before the hook is
  // called, so neither is in view when the picture is shared. SetCGUnlock restores the card for
  // the next picture.
  NewsWire(share, CallBack<>([self] {
         if (!self) return;
         NewsActive(self->cgFullPicture.get(), true);
         NewsActive(self->cgCard.get(), false);
         NewsActive(self->cgShareBtn.get(), false);
         if (auto& share = PopupJoins::Get().sharePicture) share();
         else engine::console::Warning("PopupView: nothing shares the picture");
       }));
}

void PopupView::SetCGUnlock(int id) {
  NewsActive(cgFullPicture.get(), false);
  NewsActive(cgCard.get(), true);
  // Switched off and on again, so that the panel is enabled afresh for each picture even if it was
  // showing.
  NewsActive(cgUnlockTrans.get(), false);
  NewsActive(cgUnlockTrans.get(), true);
  auto pictures = CGListDB::gi();
  auto row = pictures ? pictures->GetDataById(id) : nullptr;  // a missing row is logged by the table
  if (cgTitle) cgTitle->text(row ? TextById(row->Title) : std::string());
  engine::Sprite* sprite = row ? LoadSprite("Atlas/UI/EngageBg/" + row->Image + ".jpg") : nullptr;
  if (cgPicture) cgPicture->sprite(sprite);
  if (cgFullPicture) {
    cgFullPicture->sprite(sprite);
    // Without a sprite there is no native size to take, so the last size is kept.
    if (sprite) cgFullPicture->SetNativeSize();
  }
  // Both buttons stay hidden until the card has grown, so a picture cannot be closed or shared
  // halfway through the effect.
  NewsActive(cgCloseBtn.get(), false);
  NewsActive(cgShareBtn.get(), false);
  engine::Ref<PopupView> self(this);
  CallBack<> controls([self] {
    if (!self) return;
    NewsActive(self->cgCloseBtn.get(), true);
    NewsActive(self->cgShareBtn.get(), true);
  });
  auto* grow = cgCard ? cgCard->gameObject()->GetComponent<UIScaleEffect>() : nullptr;
  if (grow) grow->StartEffect(controls);
  else controls();
}

// Steps to the next picture or ends the tip. With two IDs the first close moves the index to 1 and
// shows the second picture; the next moves it to 2, which is past the end, so the panel hides and
// the tip is reported.
void PopupView::CloseBigCg() {
  ++cgIndex;
  if (cgIndex < static_cast<int>(cgIds.size())) {
    SetCGUnlock(cgIds[cgIndex]);
    return;
  }
  NewsActive(cgUnlockTrans.get(), false);
  EndShown(cgShown_);
}

void PopupView::ClickCloseBigCg() {
  // A share that ends after the tip did (or of another screen's picture) moves nothing on.
  if (!cgUnlockTrans || !cgUnlockTrans->gameObject()->activeSelf() || !cgShown_) return;
  // Hidden before the next step, so that a repeated call stops at the test above unless another
  // picture has been opened.
  cgUnlockTrans->gameObject()->SetActive(false);
  CloseBigCg();
}

// ---- gift bag offer

void PopupView::InitGiftBag() {
  giftBagTrans = Find("GiftBagTips");
  giftBagHolder = Find("GiftBagTips/Holder");
  if (auto* t = Find("GiftBagTips/Holder/GiftBagTips")) giftBagTip = t->gameObject();
  giftBagFeeMoneyRoot = Find("GiftBagTips/Holder/GiftBagTips/Content/Confirm_YellowBtn/FeeMoneyRoot");
  giftBagFeeItemRoot = Find("GiftBagTips/Holder/GiftBagTips/Content/Confirm_YellowBtn/FeeItemRoot");
}

void PopupView::ShowGiftBag(const PanelTipInfoPtr& tipInfo) {
  // The offer travels as a std::any that is handed on unopened; the hook that fills the panel has
  // to know its type. The second parameter is an action for the same hook.
  const auto* offer = tipInfo->Get<std::any>(0);
  auto& fillGiftBag = PopupJoins::Get().fillGiftBag;
  if (!giftBagTrans || !giftBagHolder || !giftBagTip || !offer || !fillGiftBag) {
    engine::console::Error("PopupView: a gift bag offer that nothing can show");
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  // After a purchase the tip closes: the root hides and the offer's turn ends, in the showing that offered
  // it (the popup view hidden meanwhile ended the turn as it went).
  Opening<PopupView> self = this;
  CallBack<> click([self, tipInfo] {
    // The record is compared as well as the view, so a purchase answered late cannot close a newer
    // offer or end its turn.
    if (!self || self->giftBagShown_ != tipInfo) return;
    NewsActive(self->giftBagTrans.get(), false);
    EndShown(self->giftBagShown_);
  });
  engine::ScrollRect* scroll = fillGiftBag(giftBagTip.get(), *offer, tipInfo->Action(1), click);
  // No scroll area means the hook could not fill the panel. The tip ends here, before the record
  // is stored or the panel opened.
  if (!scroll) {
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  giftBagShown_ = tipInfo;
  // Vertical scrolling is locked during the opening effect and freed by its callback, which holds
  // a Ref because the scroll area may be gone by then.
  scroll->vertical = false;
  engine::Ref<engine::ScrollRect> scrollRef(scroll);
  SetEffect(giftBagTrans.get(), giftBagHolder.get(), false, false, CallBack<>([scrollRef] {
              if (scrollRef) scrollRef->vertical = true;
            }));
  // The price areas were just filled, so their layout is rebuilt at once to fit the new content.
  // An absent root turns into null in the cast and is skipped.
  for (auto* root : {giftBagFeeMoneyRoot.get(), giftBagFeeItemRoot.get()})
    if (auto* rect = dynamic_cast<engine::RectTransform*>(root)) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void PopupView::ClickCloseGiftBag() {
  // This empties the record, so the answer to a purchase still under way no longer matches and
  // does nothing.
  EndShown(giftBagShown_);
  NewsActive(giftBagTrans.get(), false);
}

// ---- quick equip

void PopupView::InitFastEquip() {
  fastEquipTrans = Find("FastEquip");
  fastEquipHolder = Find("FastEquip/Holder");
  fastEquipBlack = FindComp<engine::Button>("FastEquip/Black");
  fastEquipText = FindComp<engine::Text>("FastEquip/Holder/Text");
  fastEquipMiddle = FindComp<engine::Button>("FastEquip/Holder/BtnMiddle");
  if (fastEquipMiddle)
    if (auto* t = fastEquipMiddle->transform()->Find("BlueCancelText")) fastEquipCaption = t->gameObject()->GetComponent<engine::Text>();
  if (fastEquipHolder) fastEquipItem = fastEquipHolder->gameObject()->GetComponentInChildren<UIGameItem>(true);
  auto texts = TextDB::gi();
  // Before the texts are loaded the labels keep what the panel came with.
  if (texts && texts->IsLoaded()) {
    if (fastEquipText) fastEquipText->text(TextById(kFastEquipQuestion));
    if (fastEquipCaption) fastEquipCaption->text(TextById(kFastEquipCaption));
  }
}

void PopupView::ShowFastEquip(const PanelTipInfoPtr& tipInfo) {
  const auto* piece = tipInfo->Get<std::shared_ptr<EquipItem>>(0);
  // For offers that are turned down in the normal course of play: it logs the reason and finishes
  // the tip. It captures the tip by reference, which holds because it is called only within this
  // function.
  auto endNow = [&tipInfo](const std::string& why) {
    engine::console::Log(why);
    PopupMessageManager::OneTipIsFinish(tipInfo);
  };
  if (!piece || !*piece || !fastEquipTrans || !fastEquipHolder) {
    engine::console::Error("PopupView: a quick-equip offer without its piece or panel");
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  const int id = (*piece)->id;
  engine::console::Log("打开快速着装界面 装备id" + std::to_string(id));
  auto table = ItemEquipDB::gi();
  auto row = table ? table->GetDataById(id) : nullptr;
  if (!row) {
    engine::console::Error("装备id在表里找不到");
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  // An offer that comes up while one of these views is active is dropped, not put off: its tip is
  // finished and the panel does not open.
  if (NewsViewActive("UpgradeView")) return endNow("正在强化界面, 不弹");
  if (NewsViewActive("DecomposeView")) return endNow("正在分解界面, 不弹");
  if (NewsViewActive("BattleView")) return endNow("正在战斗界面, 不弹");
  if (NewsViewActive("StoryView")) return endNow("正在剧情界面, 不弹");
  const auto& slotFilled = PopupJoins::Get().outfitSlotFilled;
  // Without the hook the slot counts as free and the offer is shown.
  if (slotFilled && slotFilled(row->RoleId, row->Position))
    return endNow("装备id" + std::to_string(id) + "角色" + std::to_string(row->RoleId) + "部位 " +
                  std::to_string(row->Position) + "该部位已穿着装备");
  // Stored after the last refusal, so a refused offer leaves the fields as they were. The button's
  // callbacks compare against this record to tell whether their offer is still the one on screen.
  FastEquipTipInfo = tipInfo;
  FastEquipEquipItem = *piece;
  tmpItemmodel = row;
  if (UIGameItem* cell = fastEquipItem.get())
    cell->WithItemID(id, ResourceType::TOOL)->WithoutAmount()->WithoutName()->WithBelongingTag();
  NewsWire(fastEquipBlack.get(), ENGINE_BIND(this, PopupView::ClickCloseFastEquip));
  engine::Ref<PopupView> self(this);
  // A copy of the shared pointer goes into the button's handler and keeps the piece alive until
  // the request is made.
  std::shared_ptr<EquipItem> equipItem = *piece;
  NewsWire(fastEquipMiddle.get(), CallBack<>([self, equipItem, tipInfo] {
         // One request per offer: further taps while it is answered do nothing.
         if (!self || self->FastEquipTipInfo != tipInfo) return;
         if (self->fastEquipMiddle && !self->fastEquipMiddle->interactable()) return;
         CallBack<> close([self, tipInfo] {
           if (self && self->FastEquipTipInfo == tipInfo) self->ClickCloseFastEquip();
         });
         auto& equip = PopupJoins::Get().equipOutfit;
         if (!equip) {
           engine::console::Error("PopupView: nothing puts the piece on");
           close();
           return;
         }
         // Disabled before the request goes out, so that an answer arriving within the call finds
         // the button already locked.
         if (self->fastEquipMiddle) self->fastEquipMiddle->interactable(false);
         const int pieceId = equipItem->id;
         // The answer closes the offer in the showing that sent it; the next offer enables the button again.
         Opening<PopupView> asked = self.get();
         CallBack<> answered([asked, tipInfo] {
           if (asked && asked->FastEquipTipInfo == tipInfo) asked->ClickCloseFastEquip();
         });
         // The first callback has the piece's outfit resources checked for download and then
         // closes the offer; the second closes it without that check. Either way the offer ends.
         equip(equipItem,
               CallBack<>([answered, pieceId] {
                 if (auto downloads = ResourceDownloaderManager::gi())
                   downloads->ResourceCheck_Cloth({pieceId}, CallBack<bool>());
                 answered();
               }),
               answered);
       }));
  // The request of the last offer leaves the button disabled, so each offer enables it anew.
  if (fastEquipMiddle) fastEquipMiddle->interactable(true);
  SetEffect(fastEquipTrans.get(), fastEquipHolder.get(), false, true);
}

void PopupView::ClickCloseFastEquip() {
  // The record goes first: an answer that arrives while the panel is closing no longer matches and
  // cannot close it a second time.
  FastEquipTipInfo.reset();
  EndEffect(fastEquipTrans.get());
}

}  // namespace varel::game::ui
