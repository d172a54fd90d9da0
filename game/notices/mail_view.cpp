/*
 * Shows the mailbox as a list of rows with a detail window over it. The list is rebuilt from the
 * mail service's map, either with all mails or with the favourites. A clicked row hands its mail
 * and itself to the screen, which fills the window, asks the service to mark the mail read and
 * remembers the row for later refreshes. The window's buttons start service operations, whose
 * callbacks may come after the screen has closed and therefore test their handle to it first. A
 * row keeps its mail's id and fetches the current object whenever that mail is reported changed,
 * removing itself if the mail is gone.
 */
#include "game/notices/mail_view.h"

#include <algorithm>

#include "account/sdk_manager.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/text_utils.h"
#include "core/time_service.h"
#include "core/utils/time_text.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/loop/task.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "game/guide/player_guide_manager.h"
#include "game/notices/view_parts.h"
#include "game/workshop/upgrade_bottom_btn_highlight.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/empty_duve_helper.h"
#include "ui/widgets/link_image_text.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {

namespace {

using notices::DestroyChildren;
using notices::Show;
using notices::TwoDigits;
using ui::UIGameItem;

int64_t MailNow() {
  auto time = TimeService::gi();
  return time ? time->GetTime_UnixLong() : 0;
}

// A read mail with an attachment still to take is not done, so it stays in the upper part of the
// list.
bool Done(const MailObject& mail) { return mail.is_read && (!mail.HasItems() || mail.is_hold); }

// Stable, so mails created in the same second keep the order of the map. The pointers must not be
// null; both loaders filter them beforehand.
void NewestFirst(std::vector<std::shared_ptr<MailObject>>& mails) {
  std::stable_sort(mails.begin(), mails.end(), [](const auto& a, const auto& b) { return a->date > b->date; });
}

// Keeps the width and changes the height alone.
void SetHeight(engine::RectTransform* rect, float height) {
  if (rect) rect->sizeDelta(engine::Vector2(rect->sizeDelta().x, height));
}

void QueueRewards(const std::vector<PTGameElement>& elements) {
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(elements)});
}

void DownloadOwnedOutfits() {
  if (auto downloads = ResourceDownloaderManager::gi()) downloads->GetAllCloth({});
}

// Searched by type, because a row holds no reference to its screen. The result may be empty and is
// tested by the caller.
engine::Ref<MailView> OpenScreen() { return engine::FindObjectOfType<MailView>(); }

}  // namespace

// ---- one entry

std::string MailItemPrefabControl::ExpiryText(const MailObject& mail, int64_t now) {
  // A favourite shows a fixed text in place of the time left.
  if (mail.is_collect) return ui::TextById(2440);
  const int64_t remaining = mail.expiretime - now;
  // Only the largest whole unit is shown. With a day of 86400 seconds, 90000 seconds left reads as
  // 1 day, and the remaining hour is dropped.
  if (remaining >= SECDAY) return std::to_string(remaining / SECDAY) + ui::TextById(2244);
  if (remaining >= SECHOUR) return std::to_string(remaining / SECHOUR) + ui::TextById(2371);
  // Has to stand before the minutes, which would otherwise print zero or a negative number for an
  // expired mail.
  if (remaining < 1) return ui::TextById(2082);
  return std::to_string(remaining / 60) + ui::TextById(2461);
}

// A text may hold several versions parted by bars. From "A|B|C" the native client shows "A" and
// the oversea one "B"; a text without a bar is shown whole to both.
std::string MailItemPrefabControl::ShownPart(const std::string& text, bool oversea) {
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return text;
  if (!oversea) return text.substr(0, bar);
  const size_t next = text.find('|', bar + 1);
  // The length is what lies between the two bars: with bars at 1 and 3 it is 3 - 1 - 1 = 1
  // character. Without a second bar the rest of the text is taken.
  return text.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
}

// Fills the row from a mail, and runs again on the same row at each refresh, so it has to undo
// whatever an earlier state left behind.
void MailItemPrefabControl::InitMailPrefab(std::shared_ptr<MailObject> mail) {
  if (!mail) return;
  m_mailObject = mail;
  m_mailid = mail->mailid;
  m_mailAttachmentObjs = mail->items;
  // Full opacity and an empty label are the defaults, written below even when no branch changes
  // them.
  float alpha = 1;
  std::string label;
  engine::GameObject* holder = iconloadTarget ? iconloadTarget->gameObject() : nullptr;
  if (mail->HasItems()) {
    if (mail->is_hold) {
      Show(holder, false);
      if (Icon) Icon->sprite(AlreadyGotMailIcon.get());
      label = ui::TextById(2081);
      alpha = ReadAlpha;
    } else {
      Show(holder, true);
      // Removes the icon of an earlier fill, or a refresh would stack a second one on it.
      DestroyChildren(iconloadTarget.get());
      if (UIGameItemPrefab && iconloadTarget) {
        engine::GameObject* copy = engine::Instantiate(UIGameItemPrefab.get());
        copy->transform()->SetParent(iconloadTarget.get(), false);
        // Lets clicks pass through the icon, so that they reach the row beneath.
        copy->AddComponent<engine::CanvasGroup>()->blocksRaycasts(false);
        auto* item = copy->GetComponent<UIGameItem>();
        // The first attachment stands for the whole mail; HasItems has already ensured that there
        // is one.
        const PTGameElement& first = mail->items->front();
        const int type = static_cast<int>(first.etype());
        ResourceType kind = ResourceType::None;
        if (type == 1) kind = ResourceType::TOOL;
        if (type == 3) kind = ResourceType::GOLD;
        // The three diamond kinds share one icon here, while the detail window tells them apart. A
        // type outside these tests leaves the kind at None, and the copy is then not configured.
        if (type >= 4 && type <= 6) kind = ResourceType::Diamond;
        if (type == 7) kind = ResourceType::SP;
        if (item && kind != ResourceType::None) {
          if (kind == ResourceType::TOOL)
            item->WithItemID(static_cast<int>(first.nid()), kind)->WithoutBelongingTag();
          else
            item->WithResourceType(kind, static_cast<int>(first.nid()));
          item->WithoutAmount()->WithoutName()->WithoutRarity()->WithRoundMask()->WithoutButtonToItemView();
        }
      }
    }
  } else {
    Show(holder, false);
    if (mail->is_read) {
      if (Icon) Icon->sprite(AlreadyGotMailIcon.get());
      label = ui::TextById(2080);
      alpha = ReadAlpha;
    } else if (Icon) {
      Icon->sprite(TextMailIcon.get());
    }
  }
  if (TextUnderIcon) TextUnderIcon->text(label);
  if (canvasG) canvasG->alpha(alpha);
  // Comes after the sprite is chosen, because the size is taken from the sprite in place.
  if (Icon) Icon->SetNativeSize();
  auto sdk = SDKManager::gi();
  // Without an SDK manager the native part of the texts is shown.
  const bool oversea = sdk && sdk->IsOversea();
  TextExtension::SetTextWithEllipsis(MailTitleText.get(), ShownPart(mail->title, oversea));
  TextExtension::SetTextWithEllipsis(MailContentText.get(), ShownPart(mail->content, oversea));
  const DateTime created = Utils::ConvertIntDateTime(static_cast<double>(mail->date));
  // Month before day, both padded: the seventh of March reads "03/07".
  if (DateText) DateText->text(TwoDigits(created.Month()) + "/" + TwoDigits(created.Day()));
  if (ExpireTimeText) ExpireTimeText->text(ExpiryText(*mail, MailNow()));
}

void MailItemPrefabControl::OnEnabled() {
  // Paired with the clearing in OnDisabled, so a hidden or removed row is no longer called.
  Messenger::AddEventListener(Notif::MAIL_SINGLE_UPDATE, this, CallBack<int>(ENGINE_BIND(this, MailItemPrefabControl::RefreshSelf)));
}

void MailItemPrefabControl::OnDisabled() { Messenger::ClearListener(this); }

// The event reaches the enabled rows alike, and each one picks out its own mail by id.
void MailItemPrefabControl::RefreshSelf(int mailId) {
  if (mailId == m_mailid) RefreshThis();
}

void MailItemPrefabControl::RefreshThis() {
  auto mails = MailService::gi();
  // Fetched by id instead of using the stored pointer, since an update from the server puts a new
  // object in the map.
  const std::shared_ptr<MailObject>* current = mails ? mails->My_MailDic.Find(m_mailid) : nullptr;
  if (!current || !*current) {
    // Detached before the destruction, so the list loses the row at once even if the object itself
    // lives a little longer.
    gameObject()->transform()->SetParent(nullptr, false);
    engine::Object::Destroy(gameObject());
    return;
  }
  InitMailPrefab(*current);
}

void MailItemPrefabControl::OnMailClick() {
  // Passes the row along with the mail, so that later answers can refresh it.
  if (auto screen = OpenScreen()) screen->loadMailDetail(m_mailObject, this);
}

// ---- the screen

void MailView::Init() {
  View::Init();
  // The unit texts for days, hours and minutes are read once here; the detail window's time is put
  // together from them.
  dstr = ui::TextById(2244);
  hstr = ui::TextById(2371);
  mstr = ui::TextById(2461);
}

void MailView::InitListener() {
  View::InitListener();
  if (!InitTimeline) return;
  // Kept in a member because the removal needs the same delegate that was added.
  timelineDone_ = engine::Delegate<engine::TimelinePlayer*>(&PlayerGuideManager::AnimationFinishSignal1);
  InitTimeline->stopped.Add(timelineDone_);
}

void MailView::RemoveListener() {
  // The delegate is unset when InitListener found no timeline, and then there is nothing to
  // remove. The base class goes last, the reverse of the set-up.
  if (InitTimeline && timelineDone_) InitTimeline->stopped.Remove(timelineDone_);
  View::RemoveListener();
}

void MailView::OnSetData(std::any data) {
  View::OnSetData(data);
  model = VModel::CopyData<MailViewModel>(this, data);
}

void MailView::OnEnabled() {
  View::OnEnabled();
  // Both panels are closed first, so a screen opened again does not show the detail of an earlier
  // visit.
  if (PopUpMailDetailWindowPanel) PopUpMailDetailWindowPanel->HidePanel();
  if (MaterialGotPanel) MaterialGotPanel->HidePanel();
  loadMailList();
}

// Shared by both tabs. The mails appear in the order given, and the count is passed separately
// because it is shown against the limit that limitKey names, as in "12/100".
void MailView::List(std::vector<std::shared_ptr<MailObject>> mails, const char* limitKey, int count, bool favourites) {
  // Rows are made anew each time, so the old ones go first.
  DestroyChildren(MailObjLoadTarget.get());
  for (const auto& mail : mails) {
    // Without a prefab or a parent no row can be made, but the count, the tab buttons and the
    // empty hint below are still brought up to date.
    if (!MailPrefabObj || !MailObjLoadTarget) break;
    engine::GameObject* copy = engine::Instantiate(MailPrefabObj.get());
    copy->transform()->SetParent(MailObjLoadTarget.get(), false);
    copy->SetActive(true);
    if (auto* entry = copy->GetComponent<MailItemPrefabControl>()) entry->InitMailPrefab(mail);
  }
  if (MailCountText) MailCountText->text(std::to_string(count) + "/" + std::to_string(notices::ConstantValue(limitKey)));
  if (defaultMailBtn) favourites ? defaultMailBtn->SetToNormal() : defaultMailBtn->SetToHightlight();
  if (collectMailBtn) favourites ? collectMailBtn->SetToHightlight() : collectMailBtn->SetToNormal();
  ShowTips(mails.empty());
}

void MailView::ShowTips(bool empty) {
  if (!tips) return;
  tips->gameObject()->SetActive(empty);
  // Once hidden, the hint needs neither text nor animation.
  if (!empty) return;
  tips->SetTextID(2579);
  engine::StartDetached(tips->Play());
}

void MailView::loadMailList() {
  auto service = MailService::gi();
  if (!service) return;
  // Time alone can make a mail expire, so the red dot is worked out again whenever the list is
  // shown.
  service->UpdateValidMail();
  std::vector<std::shared_ptr<MailObject>> pending, done;
  for (const auto& [id, mail] : service->My_MailDic) {
    if (!mail) continue;
    (Done(*mail) ? done : pending).push_back(mail);
  }
  // Each group is sorted by itself and the finished one is appended. Open mails dated 50 and 30
  // and a finished one dated 90 appear as 50, 30, 90.
  NewestFirst(pending);
  NewestFirst(done);
  pending.insert(pending.end(), done.begin(), done.end());
  List(std::move(pending), "MaxMailNum", static_cast<int>(service->My_MailDic.size()), false);
}

void MailView::loadCollectList() {
  auto service = MailService::gi();
  if (!service) return;
  service->UpdateValidMail();
  std::vector<std::shared_ptr<MailObject>> favourites;
  for (const auto& [id, mail] : service->My_MailDic)
    if (mail && mail->is_collect) favourites.push_back(mail);
  NewestFirst(favourites);
  // Counted before the move: arguments are evaluated in no fixed order, so a size read within the
  // call could come from an already emptied vector.
  const int count = static_cast<int>(favourites.size());
  List(std::move(favourites), "MailKeepMaxNum", count, true);
}

void MailView::ClickChangeTipsText() {
  if (!tips || tipsIds.empty()) return;
  tips->SetTextID(tipsIds[static_cast<size_t>(engine::SharedRandom().Range(0, static_cast<int32_t>(tipsIds.size())))]);
  // The layout is recomputed between the change of text and the animation, so that the animation
  // starts with the box fitted to the new tip.
  if (tips->tipsText) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(tips->tipsText->rectTransform());
  engine::StartDetached(tips->Play());
}

std::string MailView::DetailExpiryText(const MailObject& mail, int64_t now) const {
  // Favourites get a fixed text, and so do mails whose expiry is negative or lies before their
  // creation, for which a countdown would mean nothing.
  if (mail.is_collect || mail.expiretime < 0 || mail.expiretime < mail.date) return ui::TextById(100);
  const int64_t remaining = mail.expiretime - now;
  // Each remainder feeds the next smaller unit. With 200000 seconds left, 2 days leave 27200,
  // those hold 7 hours and leave 2000, which make 33 minutes. The hour form below works the same
  // way: 5400 gives 1 hour and 30 minutes.
  if (remaining >= SECDAY)
    return std::to_string(remaining / SECDAY) + dstr + std::to_string(remaining % SECDAY / SECHOUR) + hstr +
           std::to_string(remaining % SECHOUR / 60) + mstr;
  if (remaining >= SECHOUR) return std::to_string(remaining / SECHOUR) + hstr + std::to_string(remaining % SECHOUR / 60) + mstr;
  if (remaining < 1) return ui::TextById(2082);
  return std::to_string(remaining / 60) + mstr;
}

void MailView::loadMailDetail(std::shared_ptr<MailObject> mail, MailItemPrefabControl* entry) {
  if (!mail) return;
  // Set before the read request, whose callback refreshes the row found here.
  CurrEdittingMailItemPrefabControl = entry;
  auto service = MailService::gi();
  Opening<MailView> self = this;
  // A mail already read needs no request. The callback holds the screen through a handle and does
  // nothing once that is empty.
  if (service && !mail->is_read)
    service->ReadSelecteMail(mail->mailid, CallBack<>([self] {
                               if (self && self->CurrEdittingMailItemPrefabControl) self->CurrEdittingMailItemPrefabControl->RefreshThis();
                             }));
  // The window works on a copy, so its flags stay as they were at opening. The attachment list is
  // shared with the original and remains available if the mail leaves the box.
  current_mailObject = std::make_shared<MailObject>(*mail);
  if (PopUpMailTitleText) PopUpMailTitleText->text(mail->title);
  if (PopUpMailContent) {
    PopUpMailContent->text(mail->content);
    // The new text changes the height of the content, so the layout is rebuilt before the position
    // is reset to the top.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(PopUpMailContent->rectTransform());
    PopUpMailContent->rectTransform()->anchoredPosition(engine::Vector2(0, 0));
  }
  Show(PopUpCollectOn.get(), mail->is_collect);
  Show(PopUpCollectOff.get(), !mail->is_collect);
  if (PopUpExpireTimeText) PopUpExpireTimeText->text(DetailExpiryText(*mail, MailNow()));

  // Clears the icons of the mail shown before.
  DestroyChildren(PopUpAssetLoadTarget.get());
  DestroyChildren(PopUpMaterialLoadTarget.get());
  // Turns true with the first attachment of a known kind. A mail whose attachments are all of
  // unknown kinds is therefore laid out like a pure text mail.
  bool icons = false;
  if (mail->items && UIItemPrefab && PopUpMaterialLoadTarget) {
    for (const PTGameElement& element : *mail->items) {
      const int type = static_cast<int>(element.etype());
      ResourceType kind = ResourceType::None;
      // Paid and free diamonds have kinds of their own here, as the window shows the amounts of
      // each.
      switch (type) {
        case 1: kind = ResourceType::TOOL; break;
        case 3: kind = ResourceType::GOLD; break;
        case 4: kind = ResourceType::Diamond; break;
        case 5: kind = ResourceType::PaidDiamond; break;
        case 6: kind = ResourceType::FreeDiamond; break;
        case 7: kind = ResourceType::SP; break;
        default: break;
      }
      if (kind == ResourceType::None) continue;
      engine::GameObject* copy = engine::Instantiate(UIItemPrefab.get());
      copy->transform()->SetParent(PopUpMaterialLoadTarget.get(), false);
      copy->SetActive(true);
      icons = true;
      auto* item = copy->GetComponent<UIGameItem>();
      if (!item) continue;
      const int count = static_cast<int>(element.ncount());
      if (kind == ResourceType::TOOL)
        item->WithItemID(static_cast<int>(element.nid()), kind)->WithAmount(count)->WithoutName()->WithRoundRectMask()->WithBelongingTag();
      else
        item->WithResourceType(kind, static_cast<int>(element.nid()))->WithAmount(count)->WithoutName();
    }
  }
  const MailState state = mail->is_hold ? MailState::Collected : MailState::Uncollected;
  // Attachments already taken are shown at half opacity.
  const float holderAlpha = mail->is_hold ? 0.5f : 1.0f;
  for (engine::Transform* holder : {PopUpAssetLoadTarget.get(), PopUpMaterialLoadTarget.get()}) {
    if (!holder) continue;
    auto* fade = holder->gameObject()->GetComponent<engine::CanvasGroup>();
    // Added on the first opening and found again on later ones, so a holder does not collect
    // several groups.
    if (!fade) fade = holder->gameObject()->AddComponent<engine::CanvasGroup>();
    fade->alpha(holderAlpha);
  }
  showMailDetailGetBtn(state);
  // With icons the text area is short to leave room for them; without, the text gets the larger
  // window.
  if (icons) {
    SetHeight(PopUpWindow.get(), 1175);
    SetHeight(ContentRect.get(), 364);
    SetHeight(ContentScrollRect.get(), 240);
  } else {
    SetHeight(PopUpWindow.get(), 1365);
    SetHeight(ContentRect.get(), 886);
    SetHeight(ContentScrollRect.get(), 785);
    // Overrides the state set above, as a mail without icons shows neither button. It therefore
    // has to follow the first call.
    showMailDetailGetBtn(MailState::WholeText);
  }
  if (PopUpMailDetailWindowPanel) PopUpMailDetailWindowPanel->ShowPanel();
  // Started after the panel is shown, since the guide is told that the window is there.
  StartRoutine(waitAbitAndSendSignal());
}

engine::Routine MailView::waitAbitAndSendSignal() {
  // Gives the panel two frames before the guide is notified.
  co_await engine::WaitFrames(2);
  PlayerGuideManager::AnimationFinishSignal(1);
}

void MailView::showMailDetailGetBtn(MailState state) {
  // The state WholeText matches neither test, which hides both buttons.
  Show(GetThisMailBtn.get(), state == MailState::Uncollected);
  Show(AlreadyGotMailBtn.get(), state == MailState::Collected);
}

void MailView::OnGetThisMailItemBtnClicked() {
  auto service = MailService::gi();
  if (!service || !current_mailObject) return;
  Opening<MailView> self = this;
  // The rewards are those of the mail asked for, whichever mail the screen shows when the answer comes.
  auto items = current_mailObject->items;
  // The reward popup and the outfit download do not depend on the screen and happen even if it was
  // closed during the wait; only the last step needs it.
  service->GetSelectMailItems(current_mailObject->mailid, CallBack<>([self, items] {
                                if (items) QueueRewards(*items);
                                DownloadOwnedOutfits();
                                if (self) self->getItemSuccesscallBack();
                              }));
}

// The service has updated its map before this runs. The refreshed row thus shows the mail as
// taken, or removes itself if the mail was deleted with the taking.
void MailView::getItemSuccesscallBack() {
  if (PopUpMailDetailWindowPanel) PopUpMailDetailWindowPanel->HidePanel();
  if (CurrEdittingMailItemPrefabControl) CurrEdittingMailItemPrefabControl->RefreshThis();
}

void MailView::OnCollectPopupMail() {
  auto service = MailService::gi();
  if (!service || !current_mailObject) return;
  Opening<MailView> self = this;
  // The two marks switch on the server's confirmation, not at the tap. If the answer does not name
  // the mail, the second callback shows a tip and the marks stay as they are.
  service->CollectSelectMail(current_mailObject->mailid,
                             CallBack<>([self] {
                               if (!self) return;
                               Show(self->PopUpCollectOn.get(), true);
                               Show(self->PopUpCollectOff.get(), false);
                               // The row then replaces its remaining time with the favourite text.
                               if (self->CurrEdittingMailItemPrefabControl) self->CurrEdittingMailItemPrefabControl->RefreshThis();
                             }),
                             CallBack<>([] { PopupMessageManager::ShowInfo(2571); }));
}

void MailView::OnUncollectPopupMail() {
  auto service = MailService::gi();
  if (!service || !current_mailObject) return;
  Opening<MailView> self = this;
  // No failure callback is given: a refusal leaves the marks unchanged and shows nothing. On
  // success the refreshed row counts down again.
  service->UnCollectSelectMail(current_mailObject->mailid, CallBack<>([self] {
                                 if (!self) return;
                                 Show(self->PopUpCollectOn.get(), false);
                                 Show(self->PopUpCollectOff.get(), true);
                                 if (self->CurrEdittingMailItemPrefabControl) self->CurrEdittingMailItemPrefabControl->RefreshThis();
                               }));
}

void MailView::OnGetAllMailItemBtnClicked() {
  auto service = MailService::gi();
  if (!service) return;
  Opening<MailView> self = this;
  // When there is no mail or nothing to take, the service shows the tip itself and this callback
  // does not run.
  service->GetAllMailItems(CallBack<std::vector<PTGameElement>>([self](std::vector<PTGameElement> received) {
    if (received.empty())
      PopupMessageManager::ShowInfo(2556);
    else if (auto audio = AudioManager::gi())
      audio->PlayUISound("sound_effect_Result.ogg");
    QueueRewards(received);
    // The rewards are queued before this test, so they appear even if the screen has closed
    // meanwhile.
    if (!self) return;
    if (self->PopUpMailDetailWindowPanel) self->PopUpMailDetailWindowPanel->HidePanel();
    // Taking everything can change or delete many mails without an event for each, so the whole
    // list is rebuilt.
    self->loadMailList();
    DownloadOwnedOutfits();
  }));
}

}  // namespace varel::game

// The empty body registers the type and its base alone, without fields or methods.
ENGINE_REGISTER(varel::game::MailViewModel, varel::game::VModel) {}
// Names are given as strings apart from the C++ identifiers, so renaming a member does not change
// the name it is registered under.
ENGINE_REGISTER(varel::game::MailItemPrefabControl, engine::Component) {
  using C = varel::game::MailItemPrefabControl;
  t.Field("Icon", &C::Icon);
  t.Field("iconloadTarget", &C::iconloadTarget);
  t.Field("MailTitleText", &C::MailTitleText);
  t.Field("MailContentText", &C::MailContentText);
  t.Field("DateText", &C::DateText);
  t.Field("ExpireTimeText", &C::ExpireTimeText);
  t.Field("TextUnderIcon", &C::TextUnderIcon);
  t.Field("TextMailIcon", &C::TextMailIcon);
  t.Field("AlreadyGotMailIcon", &C::AlreadyGotMailIcon);
  t.Field("UIGameItemPrefab", &C::UIGameItemPrefab);
  t.Field("canvasG", &C::canvasG);
  t.Method("OnMailClick", &C::OnMailClick);
}
ENGINE_REGISTER(varel::game::MailView, varel::game::View) {
  using V = varel::game::MailView;
  t.Field("MailObjLoadTarget", &V::MailObjLoadTarget);
  t.Field("MailPrefabObj", &V::MailPrefabObj);
  t.Field("MailCountText", &V::MailCountText);
  t.Field("defaultMailBtn", &V::defaultMailBtn);
  t.Field("collectMailBtn", &V::collectMailBtn);
  t.Field("tips", &V::tips);
  t.Field("InitTimeline", &V::InitTimeline);
  t.Field("PopUpMailDetailWindowPanel", &V::PopUpMailDetailWindowPanel);
  t.Field("MaterialGotPanel", &V::MaterialGotPanel);
  t.Field("PopUpWindow", &V::PopUpWindow);
  t.Field("ContentRect", &V::ContentRect);
  t.Field("ContentScrollRect", &V::ContentScrollRect);
  t.Field("PopUpMailTitleText", &V::PopUpMailTitleText);
  t.Field("PopUpExpireTimeText", &V::PopUpExpireTimeText);
  t.Field("PopUpMailContent", &V::PopUpMailContent);
  t.Field("PopUpCollectOn", &V::PopUpCollectOn);
  t.Field("PopUpCollectOff", &V::PopUpCollectOff);
  t.Field("GetThisMailBtn", &V::GetThisMailBtn);
  t.Field("AlreadyGotMailBtn", &V::AlreadyGotMailBtn);
  t.Field("PopUpAssetLoadTarget", &V::PopUpAssetLoadTarget);
  t.Field("PopUpMaterialLoadTarget", &V::PopUpMaterialLoadTarget);
  t.Field("MaterialGotLoadTarget", &V::MaterialGotLoadTarget);
  t.Field("UIItemPrefab", &V::UIItemPrefab);
  t.Field("model", &V::model, engine::Visibility::Private);
  // These methods are reachable by name, so a search for direct callers in the code does not show
  // every use.
  t.Method("loadMailList", &V::loadMailList);
  t.Method("loadCollectList", &V::loadCollectList);
  t.Method("OnGetAllMailItemBtnClicked", &V::OnGetAllMailItemBtnClicked);
  t.Method("OnGetThisMailItemBtnClicked", &V::OnGetThisMailItemBtnClicked);
  t.Method("OnCollectPopupMail", &V::OnCollectPopupMail);
  t.Method("OnUncollectPopupMail", &V::OnUncollectPopupMail);
  t.Method("ClickChangeTipsText", &V::ClickChangeTipsText);
  // Close belongs to the base class, and the cast selects the form without parameters.
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
ENGINE_REGISTER(varel::game::MailViewController, varel::game::IUIController) {}
