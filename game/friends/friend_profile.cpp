/*
 * Shows a player's profile card and runs the popups that edit it. SetID picks the own record or a
 * friend's and Refresh draws it; the card's buttons call FriendService directly or open a panel in
 * FriendPopup. That layer holds one pair of callbacks, actionYes and actionNo, which btnOnClick
 * runs before hiding the panels. The title panel gathers its choice from a scrolling wheel and
 * sends it on leaving, while the badge panel sends its choice on confirming. Service answers may
 * come late, so callbacks test their reference to the card or panel before using it.
 */
#include "game/friends/friend_profile.h"

#include <algorithm>
#include <cmath>

#include "account/account_data_service.h"
#include "account/sdk_manager.h"
#include "config/tables/fishing_tables.h"
#include "config/tables/friend_tables.h"
#include "config/tables/mission_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/object/transform_decl.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/fishing/fishing_manager.h"
#include "game/friends/friend_background.h"
#include "game/friends/friend_parts.h"
#include "game/friends/friend_list.h"
#include "game/friends/friend_service.h"
#include "game/friends/friend_view.h"
#include "game/missions/achievement_service.h"
#include "game/missions/tab_button.h"
#include "game/settings/avatar_set_view.h"
#include "game/story/cg_list_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/view_parts.h"

ENGINE_REGISTER(varel::game::ui::FriendProfile, engine::Component) {
  using P = varel::game::ui::FriendProfile;
  t.Field("playerName", &P::playerName);
  t.Field("level", &P::level);
  t.Field("title", &P::title);
  t.Field("like", &P::like);
  t.Field("uid", &P::uid);
  t.Field("fishLevel", &P::fishLevel);
  t.Field("achieveLevel", &P::achieveLevel);
  t.Field("achivIcon", &P::achivIcon);
  t.Field("fishIcon", &P::fishIcon);
  t.Field("Badges", &P::Badges);
  t.Field("signature", &P::signature);
  t.Field("changeTitleBtn", &P::changeTitleBtn);
  t.Field("changeHeadBtn", &P::changeHeadBtn);
  t.Field("likeBtn", &P::likeBtn);
  t.Field("deleteBtn", &P::deleteBtn);
  t.Field("changeSignBtn", &P::changeSignBtn);
  t.Field("changeBGBtn", &P::changeBGBtn);
  t.Field("head", &P::head);
  t.Field("like_1", &P::like_1);
  t.Field("like_2", &P::like_2);
  t.Field("like_3", &P::like_3);
  t.Field("like_4", &P::like_4);
  t.Method("BackBtnClick", &P::BackBtnClick);
  t.Method("Delete", &P::Delete);
  t.Method("ChangeBG", &P::ChangeBG);
  t.Method("LikeOnClick", &P::LikeOnClick);
  t.Method("ChangeSign", &P::ChangeSign);
  t.Method("OnChangeSignEnd", &P::OnChangeSignEnd);
  t.Method("ChangeHead", &P::ChangeHead);
  t.Method("ChangeTitle", &P::ChangeTitle);
  t.Method("CopyUID", &P::CopyUID);
  t.Method("ChangeBadge", &P::ChangeBadge);
}
ENGINE_REGISTER(varel::game::ui::TitleScrollHelper, engine::Component) {
  using H = varel::game::ui::TitleScrollHelper;
  t.Field("scroll", &H::scroll);
  t.Field("maxFontSize", &H::maxFontSize);
}
ENGINE_REGISTER(varel::game::ui::FriendChangeTitle, engine::Component) {
  using C = varel::game::ui::FriendChangeTitle;
  t.Field("prefix", &C::prefix);
  t.Field("midfix", &C::midfix);
  t.Field("endfix", &C::endfix);
  t.Field("raycast", &C::raycast);
  t.Field("helper", &C::helper);
  t.Field("scrollTrans", &C::scrollTrans);
  t.Method("TryChange", &C::TryChange);
  t.Method("CloseBtm", &C::CloseBtm);
}
ENGINE_REGISTER(varel::game::ui::FriendPopupChangeBadge, engine::Component) {
  using B = varel::game::ui::FriendPopupChangeBadge;
  t.Field("scroll", &B::scroll);
  t.Field("taps", &B::taps);
  t.Field("SharedBG", &B::SharedBG);
  t.Field("bgText", &B::bgText);
  t.Field("selectText", &B::selectText);
}
ENGINE_REGISTER(varel::game::ui::FriendPopup, engine::Component) {
  using P = varel::game::ui::FriendPopup;
  t.Field("changeTitle", &P::changeTitle);
  t.Field("deleteConfirm", &P::deleteConfirm);
  t.Field("bg_raycast", &P::bg_raycast);
  t.Field("ChangeBgManager", &P::ChangeBgManager);
  t.Field("ChangeBadgeManager", &P::ChangeBadgeManager);
  t.Field("badgeDetail", &P::badgeDetail);
  t.Method("btnOnClick", &P::btnOnClick);
  t.Method("CloseBadgeDetail", &P::CloseBadgeDetail);
}

namespace varel::game::ui {

using namespace friend_parts;

namespace {

// Material for the icons of badges not owned, in the badge list and in the badge detail.
constexpr const char* kGreyIcon = "Materials/ShaderGray_m";

// Null when the table is not there or has no such badge; callers have to test it.
std::shared_ptr<BadgeModel> BadgeRow(int id) {
  auto badges = BadgeDB::gi();
  return badges ? badges->GetDataById(id) : nullptr;
}

engine::Sprite* Picture(const std::string& path) {
  auto resources = ResourceManager::gi();
  return resources ? resources->LoadResources<engine::Sprite>(path) : nullptr;
}

engine::Sprite* BadgePicture(int id) {
  auto row = BadgeRow(id);
  return row ? Picture(row->Display + ".png") : nullptr;
}

// A null sprite is passed on too, so a picture that failed to load does not leave the previous one
// in place.
void Fill(engine::Image* image, engine::Sprite* sprite) {
  if (image) image->sprite(sprite);
}

}  // namespace

// ---- the card

FriendView* FriendProfile::View() const { return FriendView::Open(); }

engine::Material* FriendProfile::GrayMat() {
  return ResourceManager::LoadByResources<engine::Material>("Materials/DefaultGray");
}

// An id of 0 means the own card. This only chooses the record and animates the badges; Refresh has
// to follow to draw it. An id not among the friends leaves data null, and Refresh then changes
// nothing.
void FriendProfile::SetID(uint32_t id) {
  auto model = Model();
  if (!model) return;
  // The badge places punch when the card changes between own and a friend's; a new card counts as a friend's.
  const bool punch = id != 0 ? isSelf : !isSelf;
  // isSelf changes only from here on, because punch above compares the new card with the old one:
  // from one friend to another gives false, from a friend to the own card gives true.
  if (id != 0) {
    auto entry = model->GetDataFromFriendList(id);
    data = entry ? entry->data : nullptr;
    isSelf = false;
  } else {
    data = model->selfData->data;
    isSelf = true;
  }
  if (!punch) return;
  for (size_t i = 0; i < Badges.size(); ++i) {
    if (!Badges[i]) continue;
    auto tween = engine::DoPunchScale(Badges[i]->transform(), engine::Vector3(0.1f, 0.1f, 0.1f), 0.3f, 0, 0);
    // The places punch one after another: the first at once, the second after 0.2 seconds, the
    // fourth after 0.6.
    tween->SetDelay(0.2f * static_cast<float>(i));
  }
}

void FriendProfile::Refresh() {
  if (!data) return;  // a friend removed meanwhile, or the own record not yet known
  SetText(like.get(), std::to_string(data->thumb_num()));
  SetText(uid.get(), std::to_string(data->account_id()));
  if (signature) {
    signature->text(data->signature());
    // The own signature is edited in this field, so its markup stays visible as typed; on a
    // friend's card it is rendered.
    if (auto* shown = signature->textComponent()) shown->supportRichText(!isSelf);
  }
  if (isSelf) SetSelf();
  else SetFriend();
  parts::Show(deleteBtn.get(), !isSelf);
  // The edit buttons belong to the own card only, as the delete button above belongs to a
  // friend's.
  for (auto* button : {changeTitleBtn.get(), changeHeadBtn.get(), changeSignBtn.get(), changeBGBtn.get()})
    parts::Show(button, isSelf);
  if (head) head->SetData(data->profile(), data->profile_circle(), data->account_id(), isSelf);
  // A record without a background falls back to the default one, so the picture of the card shown
  // before does not remain.
  if (auto* view = View(); view && view->bgHelper)
    view->bgHelper->SetBG(data->background().empty() ? std::string(defaultBG) : data->background());
}

// A null material takes the grey off again, so the callers pass one or the other each time.
void FriendProfile::SetLikeButton(bool reacts, engine::Material* material) {
  if (!likeBtn) return;
  likeBtn->interactable(reacts);
  if (auto* image = likeBtn->image()) image->material(material);
}

void FriendProfile::SetSelf() {
  auto service = FriendService::gi();
  auto model = Model();
  if (!service || !model) return;
  // On the own card the like button collects the package earned by likes, so it reacts only while
  // there is one.
  const bool can = service->canCollectLikePackage();
  if (likeBtn) {
    SetLikeButton(can, nullptr);
    // like_3 and like_4 are the normal and pressed pictures while a package waits, like_1 and
    // like_2 the pair without one.
    if (auto* image = likeBtn->image()) image->sprite(can ? like_3.get() : like_1.get());
    auto state = likeBtn->spriteState();
    state.pressedSprite = can ? like_4 : like_2;
    likeBtn->spriteState(state);
    if (auto* rt = likeBtn->gameObject()->rectTransform()) {
      // Each Refresh of the own card comes through here; without this, an endless bob from an
      // earlier pass would run on beside the new one or after the package is gone.
      engine::Tweens::Kill(rt);
      // Bobs while the package waits; the next filling of the card settles it.
      if (can) engine::DoAnchorPos(rt, {rt->anchoredPosition().x, 0}, 0.5f)->SetLoops(-1, engine::LoopType::Yoyo);
    }
  }
  // From here on the own card reads the game's live services instead of data. If a service is
  // absent, the player level shows as 1 and the fishing and achievement levels as 0.
  SetText(title.get(), model->GetMyTitle());
  auto account = AccountDataService::gi();
  SetText(playerName.get(), account ? account->getAccountData().name : std::string());
  auto characters = CharacterService::gi();
  SetText(level.get(), "Lv " + std::to_string(characters ? characters->GetLevelById(1) : 1));
  auto fishing = FishingManager::gi();
  const int fish = fishing ? fishing->fishingLevel : 0;
  auto achievements = AchievementService::gi();
  const int achieved = achievements ? achievements->currentLevel : 0;
  SetText(fishLevel.get(), "Lv " + std::to_string(fish));
  SetText(achieveLevel.get(), "Lv " + std::to_string(achieved));
  SetLevelIcons(fish, achieved);
  SetSelfBadge();
}

void FriendProfile::SetFriend() {
  auto model = Model();
  if (!model || !data) return;
  // Whether the friend was liked today is kept in the friend list entry, not in the record, so the
  // entry is looked up again. Someone without an entry counts as not yet liked.
  auto entry = model->GetDataFromFriendList(data->account_id());
  const bool liked = entry && entry->todayLiked;
  if (likeBtn) {
    // One like a day: once given, the button stops reacting and turns grey.
    SetLikeButton(!liked, liked ? GrayMat() : nullptr);
    if (auto* image = likeBtn->image()) image->sprite(like_1.get());
    auto state = likeBtn->spriteState();
    state.pressedSprite = like_2;
    likeBtn->spriteState(state);
    // The button is shared with the own card, whose endless bob would otherwise go on here.
    if (auto* rt = likeBtn->gameObject()->rectTransform()) engine::Tweens::Kill(rt);
  }
  SetText(title.get(), FriendService::GetTitleFromFriendData(*data));
  SetText(playerName.get(), data->name());
  SetText(level.get(), "Lv " + std::to_string(data->level()));
  SetText(fishLevel.get(), "Lv " + std::to_string(data->fish_level()));
  SetText(achieveLevel.get(), "Lv " + std::to_string(data->achievement_level()));
  SetLevelIcons(data->fish_level(), data->achievement_level());
  SetFriendBadge();
}

// Finds the row whose level matches and builds the picture's path from it. A level without a row
// leaves the icon unchanged.
void FriendProfile::SetLevelIcons(int fish, int achievement) {
  if (auto table = FishingLevelDB::gi())
    for (const auto& row : table->GetAllData())
      if (row && row->Level == fish) Fill(fishIcon.get(), Picture(std::string(iconPath) + "Fish/" + row->Display + ".png"));
  if (auto table = AchievementLevelDB::gi())
    for (const auto& row : table->GetAllData())
      if (row && row->Level == achievement)
        Fill(achivIcon.get(), Picture(std::string(iconPath) + "Achievement/" + std::to_string(row->Icon) + ".png"));
}

// Badges fill the places from the front and the rest are hidden: with two badges, places 0 and 1
// show and 2 and 3 do not. Ids past the fourth are ignored.
void FriendProfile::ShowBadges(const std::vector<int>& shown) {
  for (size_t i = 0; i < Badges.size() && i < 4; ++i) {
    if (!Badges[i]) continue;
    const bool on = i < shown.size();
    if (on) Badges[i]->sprite(BadgePicture(shown[i]));
    parts::Show(Badges[i].get(), on);
  }
}

// The own badges come from the model, so a redraw after ChangeBadge does not depend on data.
void FriendProfile::SetSelfBadge() {
  if (auto model = Model()) ShowBadges(model->curBadges);
}

void FriendProfile::SetFriendBadge() {
  if (data) ShowBadges(std::vector<int>(data->show_badge().begin(), data->show_badge().end()));
}

void FriendProfile::LikeOnClick() {
  auto service = FriendService::gi();
  if (!service || !data) return;
  Opening<FriendProfile> self = this;
  // The same button has two jobs: on the own card it collects the like package, on a friend's it
  // gives a like.
  if (isSelf) {
    service->CollectLikePackage(CallBack<FriendService::Rewards, bool>([self](FriendService::Rewards rewards, bool ok) {
      if (ok) FriendService::ShowRewards(rewards);
      auto service = FriendService::gi();
      if (!self || !service) return;
      // Asked anew whether or not the collecting worked, so after a failure the button stays
      // pressable as long as the package is still there.
      const bool still = service->canCollectLikePackage();
      self->SetLikeButton(still, still ? nullptr : GrayMat());
    }));
    return;
  }
  // The id is read before the request is made, and the answer is used only if it succeeded and the
  // card is still the one opened.
  const uint32_t target = data->account_id();
  service->LikeFriend(target, CallBack<bool>([self](bool ok) {
                        if (!self || !ok) return;
                        self->SetLikeButton(false, GrayMat());
                        // The count is read back from the record, not increased here.
                        if (self->data) SetText(self->like.get(), std::to_string(self->data->thumb_num()));
                      }));
}

// The field takes input only between this and OnChangeSignEnd; outside of that it merely displays
// the text.
void FriendProfile::ChangeSign() {
  if (!signature) return;
  signature->interactable(true);
  signature->ActivateInputField();
}

// Locks the field again and sends the text, even if it was not changed.
void FriendProfile::OnChangeSignEnd() {
  if (!signature) return;
  signature->interactable(false);
  if (auto service = FriendService::gi()) service->ChangePersonalData(signature->text(), "");
}

void FriendProfile::Delete() {
  auto* view = View();
  if (!view || !view->popup || !data) return;
  // The callback carries the id and not the card, because the card may show someone else once the
  // player confirms.
  const uint32_t target = data->account_id();
  view->popup->ShowDeletConfirm(CallBack<>([target] {
                                  if (auto service = FriendService::gi()) service->DeleteFriend(target);
                                  // Leaves the deleted friend's card without waiting for the
                                  // service. The screen is looked up again, since it may have
                                  // closed while the question was open.
                                  if (auto* screen = FriendView::Open()) screen->SetTap(1);
                                }),
                                {}, target);
}

void FriendProfile::BackBtnClick() {
  auto* view = View();
  if (!view) return;
  // The own card closes the whole screen; a friend's goes back to tap 1, where Delete leads too.
  if (isSelf) view->Close();
  else view->SetTap(1);
}

// The choice made in that view does not return through a callback but through the two avatar
// notices subscribed in OnEnabled.
void FriendProfile::ChangeHead() {
  if (auto* avatars = ViewMgr::ShowView<AvatarSetView>()) avatars->InitView();
}

// Shows the picked avatar on the card at once. A friend's card ignores the notice, which concerns
// the own avatar alone.
void FriendProfile::OnAvatarSelected(int id) {
  if (isSelf && head && data) head->ChangeSelfHead(id, data->account_id());
}

void FriendProfile::OnFrameSelected(int id) {
  if (isSelf && head) head->ChangeSelfFrame(id);
}

void FriendProfile::ChangeTitle() {
  auto* view = View();
  if (!view || !view->popup) return;
  Opening<FriendProfile> self = this;
  // The callback is handed on to the service along with the new title, and the card reads the
  // title back from the model then.
  view->popup->ShowChangeTitle(CallBack<>([self] {
    if (auto model = Model(); self && model) SetText(self->title.get(), model->GetMyTitle());
  }));
}

void FriendProfile::CopyUID() {
  if (auto service = FriendService::gi(); service && data) service->CopyUID(std::to_string(data->account_id()));
}

void FriendProfile::ChangeBadge() {
  auto* view = View();
  if (!view || !view->popup || !data) return;
  engine::Ref<FriendProfile> self(this);
  // Fixed when the panel opens, so the callback redraws the badges of the kind of card it was
  // opened from.
  const bool own = isSelf;
  // The last argument tells LoadData whose badges to list: -1 for the own, otherwise the friend's
  // account id.
  view->popup->ShowChangeBadge(CallBack<>([self, own] {
                                 if (!self) return;
                                 if (own) self->SetSelfBadge();
                                 else self->SetFriendBadge();
                               }),
                               {}, isSelf ? -1 : static_cast<int>(data->account_id()));
}

void FriendProfile::ChangeBG() {
  auto* view = View();
  if (!view || !view->popup) return;
  // The background helper belongs to the screen, so the callback holds on to the screen and not to
  // this card.
  engine::Ref<FriendView> screen(view);
  view->popup->ShowChangeBG(CallBack<>([screen] {
                              if (screen && screen->bgHelper) screen->bgHelper->Open();
                            }),
                            {});
}

// Subscribed only while the card is enabled; OnDisabled takes off the same two pairs of notice and
// method.
void FriendProfile::OnEnabled() {
  Messenger::AddEventListener(Notif::SETTING_AVATAR_SELECT, this,
                              CallBack<int>(ENGINE_BIND(this, FriendProfile::OnAvatarSelected)));
  Messenger::AddEventListener(Notif::SETTING_AVATAR_FRAME_SELECT, this,
                              CallBack<int>(ENGINE_BIND(this, FriendProfile::OnFrameSelected)));
}

void FriendProfile::OnDisabled() {
  Messenger::RemoveEventListener(Notif::SETTING_AVATAR_SELECT,
                                 CallBack<int>(ENGINE_BIND(this, FriendProfile::OnAvatarSelected)));
  Messenger::RemoveEventListener(Notif::SETTING_AVATAR_FRAME_SELECT,
                                 CallBack<int>(ENGINE_BIND(this, FriendProfile::OnFrameSelected)));
}

// ---- the title wheel

void TitleScrollHelper::SetData(const std::vector<std::shared_ptr<TitleModel>>& data, CallBack<int> callback,
                                int initIndex, int fontSize) {
  std::vector<int> texts;
  // A missing row becomes text id 0 instead of being skipped, so the wheel's indices still match
  // the caller's list.
  for (const auto& row : data) texts.push_back(row ? row->Name : 0);
  SetData(texts, std::move(callback), initIndex, fontSize);
}

void TitleScrollHelper::SetData(const std::vector<int>& data, CallBack<int> callback, int initIndex, int fontSize) {
  maxFontSize = fontSize;
  selectCallback = std::move(callback);
  const int n = static_cast<int>(data.size());
  // Holds the last valid index, not the number of entries: 5 entries give 4, and an empty list
  // gives -1, which makes OnFixedStep do nothing.
  dataCount = n - 1;
  engine::RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content) return;
  // Used for reused and new entries alike. An entry whose text id is kPictureText also shows its
  // "non" picture. The lambda refers to data, so it must not outlive this call.
  const auto fill = [&data](engine::Transform* child, int i) {
    if (auto* text = child->gameObject()->GetComponentInChildren<engine::Text>(true)) text->text(TextById(data[i]));
    parts::Show(parts::ObjectAt(child, "non"), data[i] == kPictureText);
  };
  for (int i = 0; i < content->childCount(); ++i) {
    engine::Transform* child = content->GetChild(i);
    // Entries from an earlier, longer list are kept but hidden, ready for reuse.
    parts::Show(child->gameObject(), i < n);
    if (i < n) fill(child, i);
  }
  // New entries are copies of the first one, so the content needs at least one child to grow from;
  // with none the loop does not run.
  while (content->childCount() > 0 && content->childCount() < n) {
    engine::GameObject* copy = engine::Instantiate(content->GetChild(0)->gameObject(), content, false);
    copy->SetActive(true);
    // The copy is the last child now, so its index is the child count less one.
    fill(copy->transform(), content->childCount() - 1);
  }
  // Any glide left from the former list would carry the wheel away from the position set below.
  scroll->StopMovement();
  content->sizeDelta({0, static_cast<float>(n) * kPitch + 630});
  // Turns the index into a scroll position with 1 at the top: index 2 of 5 gives 1 - 2/4 = 0.5. A
  // single entry would divide by zero and simply stands at 1.
  scroll->verticalNormalizedPosition(n > 1 ? 1.0f - static_cast<float>(initIndex) / static_cast<float>(n - 1) : 1.0f);
  // OnFixedStep paints only when the index changes. If the new list starts at the index already
  // held, its entry gets the selected look here.
  if (scrollIndex >= 0 && scrollIndex < content->childCount())
    if (auto* text = content->GetChild(scrollIndex)->gameObject()->GetComponentInChildren<engine::Text>(true)) {
      text->color(color_OnSelect);
      text->fontSize(72);
    }
}

// Gives one entry its selected or plain look, text and picture together; an index without an entry
// is ignored.
void TitleScrollHelper::Paint(int index, const engine::Color& color, int fontSize, float pictureSize) {
  engine::RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content || index < 0 || index >= content->childCount()) return;
  engine::Transform* entry = content->GetChild(index);
  if (auto* text = entry->gameObject()->GetComponentInChildren<engine::Text>(true)) {
    text->color(color);
    text->fontSize(fontSize);
  }
  if (auto* picture = parts::ChildAt(entry, "non"))
    if (auto* rt = picture->gameObject()->rectTransform()) rt->sizeDelta({pictureSize, pictureSize});
}

void TitleScrollHelper::OnFixedStep() {
  engine::RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content || dataCount < 0) return;
  // Halves go to the even neighbour.
  const int idx = std::clamp(static_cast<int>(std::nearbyint(content->anchoredPosition().y / kPitch)), 0, dataCount);
  // The index is the offset in pitches, rounded: 2.4 gives 2, 2.5 gives 2 and 3.5 gives 4. Pulling
  // past either end is clamped to the first or last entry.
  if (idx == scrollIndex) return;
  // The old entry must be reset before scrollIndex moves on, as its index is known only until
  // then.
  Paint(scrollIndex, color_offSelect, 55, 50);
  scrollIndex = idx;
  Paint(scrollIndex, color_OnSelect, maxFontSize, 100);
  // Reported for each change of index, also while the wheel is still moving, so the receiver
  // follows the scroll and does not wait for rest.
  if (selectCallback) selectCallback(idx);
  // Once let go and slow, the wheel is set exactly on the entry: index 3 comes to rest at 3 *
  // kPitch.
  if (!draging && std::abs(scroll->velocity().y) < 30) {
    scroll->StopMovement();
    content->anchoredPosition({0, static_cast<float>(idx) * kPitch});
  }
}

// Keeps OnFixedStep from pulling the wheel to an entry while the finger still holds it.
void TitleScrollHelper::OnBeginDrag(engine::PointerEventData&) { draging = true; }
void TitleScrollHelper::OnEndDrag(engine::PointerEventData&) { draging = false; }

// ---- the title panel

std::string FriendChangeTitle::GetTextById(int id) {
  // An id without a row, or a missing table, gives an empty text, so a title part that is not set
  // shows nothing.
  auto titles = TitleDB::gi();
  auto row = titles ? titles->GetDataById(id) : nullptr;
  return row ? TextById(row->Name) : std::string();
}

engine::GameObject* FriendChangeTitle::PartOf(int type) const {
  // Types do not follow the order on screen: 1 is the front part, 3 the middle and 2 the end.
  // SaverOf and the loop in TryChange use the same numbers and must change along with this.
  return type == 1 ? prefix.get() : type == 3 ? midfix.get() : type == 2 ? endfix.get() : nullptr;
}

// Points into this panel, so the caller can read and write the chosen id; null for a type other
// than 1, 2 or 3.
int* FriendChangeTitle::SaverOf(int type) {
  return type == 1 ? &preSaver : type == 3 ? &midSaver : type == 2 ? &endSaver : nullptr;
}

void FriendChangeTitle::OnShow() {
  auto model = Model();
  if (!model) return;
  const int ids[3] = {model->prefix, model->midfix, model->endfix};
  engine::GameObject* places[3] = {prefix.get(), midfix.get(), endfix.get()};
  for (int i = 0; i < 3; ++i) {
    if (!places[i]) continue;
    if (auto* text = parts::At<engine::Text>(places[i]->transform(), "content")) text->text(GetTextById(ids[i]));
    if (auto* group = places[i]->GetComponent<engine::CanvasGroup>()) group->alpha(1);
  }
  // The choice starts as the title now worn. All three ids are sent when the panel is left, so a
  // part the player does not touch keeps its value.
  preSaver = ids[0];
  midSaver = ids[1];
  endSaver = ids[2];
}

void FriendChangeTitle::TryChange(int type) {
  auto model = Model();
  if (!model) return;
  // Type and list are set before the wheel is filled, because OnSelect uses both to tell what an
  // index means.
  currentType = type;
  currentList = model->GetOwnedTitleData(type);
  // Slides in only when closed; changing to another part while it is open just refills the wheel.
  if (scrollTrans && !scrollTrans->gameObject()->activeSelf()) {
    scrollTrans->gameObject()->SetActive(true);
    parts::Show(raycast.get(), true);
    scrollTrans->anchoredPosition({0, -100});
    engine::DoAnchorPos(scrollTrans.get(), {0, 0}, 0.3f);
  }
  int* saver = SaverOf(type);
  if (!saver) return;
  int initIndex = -1;
  // Looks for the id now chosen for this part, so the wheel opens on it and not at the top.
  for (size_t i = 0; i < currentList.size(); ++i)
    if (currentList[i] && currentList[i]->Id == *saver) initIndex = static_cast<int>(i);
  if (helper) helper->SetData(currentList, CallBack<int>(ENGINE_BIND(this, FriendChangeTitle::OnSelect)), initIndex, 72);
  // The part being edited stays bright and the other two are dimmed; CloseBtm brings them back.
  for (int kind : {1, 3, 2})
    if (auto* place = PartOf(kind))
      if (auto* group = place->GetComponent<engine::CanvasGroup>()) group->alpha(kind == type ? 1.0f : 0.5f);
}

// Runs while the wheel moves and changes only the preview and the kept id; nothing is sent from
// here.
void FriendChangeTitle::OnSelect(int index) {
  if (index < 0 || index >= static_cast<int>(currentList.size()) || !currentList[index]) return;
  const auto& entry = currentList[index];
  if (auto* place = PartOf(currentType))
    if (auto* text = parts::At<engine::Text>(place->transform(), "content")) text->text(TextById(entry->Name));
  if (int* saver = SaverOf(currentType)) *saver = entry->Id;
}

void FriendChangeTitle::CloseBtm() {
  if (scrollTrans) {
    // Put back to its lower position so that the next TryChange can slide it in again. The chosen
    // ids are kept.
    scrollTrans->anchoredPosition({0, -100});
    scrollTrans->gameObject()->SetActive(false);
  }
  parts::Show(raycast.get(), false);
  for (auto* place : {prefix.get(), midfix.get(), endfix.get()})
    if (auto* group = place ? place->GetComponent<engine::CanvasGroup>() : nullptr) group->alpha(1);
}

// ---- the badge panel

engine::GameObject* FriendPopupChangeBadge::Cell(int index) const {
  // Null for an index without a cell, so callers can test the result instead of the range.
  engine::Transform* content = scroll ? scroll->content() : nullptr;
  return content && index >= 0 && index < content->childCount() ? content->GetChild(index)->gameObject() : nullptr;
}

void FriendPopupChangeBadge::LoadData(int id) {
  if (!itemPref)
    if (auto resources = ResourceManager::gi()) itemPref = resources->LoadResources<engine::GameObject>(kItemPrefab);
  // Emptied first, because the panel is reused for the own card and for friends and the lists
  // would otherwise mix.
  ownedList.clear();
  unownedList.clear();
  showingList.clear();
  isSelf = id == -1;
  auto model = Model();
  if (model && isSelf) {
    // These are copies: picking badges changes showingList here, and the service hears of it only
    // through ConfirmSelect.
    ownedList = model->ownedBadges;
    showingList = model->curBadges;
  } else if (model) {
    // A card of someone not among the friends (a search result) lists nothing as owned.
    if (auto entry = model->GetDataFromFriendList(static_cast<uint32_t>(id))) {
      ownedList.assign(entry->data->own_badge().begin(), entry->data->own_badge().end());
      showingList.assign(entry->data->show_badge().begin(), entry->data->show_badge().end());
    }
  }
  auto sdk = SDKManager::gi();
  const std::string channel = std::to_string(sdk ? sdk->SDKParams.CchId : 0);
  if (auto badges = BadgeDB::gi())
    for (const auto& row : badges->GetAllData()) {
      // What is owned is left out, so a badge appears under one tab only.
      if (!row || std::find(ownedList.begin(), ownedList.end(), row->Id) != ownedList.end()) continue;
      if (!row->CchId.empty()) {
        bool here = false;
        // CchId is a list split by bars and compared piece by piece: with "1|12|3", channel 12
        // matches the second piece, while channel 2 matches none although the text contains a 2.
        // After the last piece start passes the end and the loop stops.
        for (size_t start = 0; start <= row->CchId.size();) {
          size_t bar = row->CchId.find('|', start);
          if (bar == std::string::npos) bar = row->CchId.size();
          here = here || row->CchId.substr(start, bar - start) == channel;
          start = bar + 1;
        }
        if (!here) continue;
      }
      unownedList.push_back(row->Id);
    }
  engine::Ref<FriendPopupChangeBadge> self(this);
  // The first tab leads to type 0 and the second to type 2. Type 1, the choosing, has no tab and
  // is reached through the button below.
  for (int i = 0; i < 2 && i < static_cast<int>(taps.size()); ++i) {
    if (!taps[i]) continue;
    if (auto* button = taps[i]->GetComponent<engine::Button>())
      button->onClick.AddListener([self, i] {
        if (self) self->SetType(i == 0 ? 0 : 2);
      });
    if (taps[i]->text) taps[i]->text->text(TextById(i == 0 ? 2380 : 2381));
  }
  if (auto* button = parts::At<engine::Button>(SharedBG ? SharedBG->transform() : nullptr, "Button"))
    button->onClick.AddListener([self] {
      if (self) self->ConfirmSelect();
    });
}

// Shows a cell as picked or not: the mark, and full or faint name and icon.
void FriendPopupChangeBadge::Paint(engine::GameObject* cell, bool chosen) {
  if (!cell) return;
  engine::Transform* at = cell->transform();
  parts::Show(parts::ObjectAt(at, "mark"), chosen);
  if (auto* name = parts::At<engine::Text>(at, "name")) {
    auto color = name->color();
    color.a = chosen ? 1.0f : 0.2f;
    name->color(color);
  }
  if (auto* icon = parts::At<engine::Image>(at, "Icon")) icon->color(chosen ? engine::Color::white() : engine::Color(1, 1, 1, 0.2f));
}

void FriendPopupChangeBadge::UpdateCounter() {
  if (selectText) selectText->text(std::to_string(showingList.size()) + "/4");
}

// Draws the panel in one of three modes: 0 looks through the owned badges, 1 chooses which to
// show, 2 lists those not owned. Needs the lists from LoadData.
void FriendPopupChangeBadge::SetType(int type) {
  currentType = type;
  parts::Show(SharedBG.get(), true);
  engine::Transform* frame = SharedBG ? SharedBG->transform() : nullptr;
  // A friend's badges can only be looked at, so the button that leads to choosing is there for the
  // own panel alone.
  parts::Show(parts::ObjectAt(frame, "Button"), type != 2 && isSelf);
  if (auto* caption = parts::At<engine::Text>(frame, "Button/Text")) caption->text(TextById(type == 0 ? 2378 : 2379));
  if (bgText) bgText->text(TextById(2376));
  parts::Show(selectText.get(), type == 1);
  UpdateCounter();
  const std::vector<int>& listed = type == 2 ? unownedList : ownedList;
  engine::Transform* content = scroll ? scroll->content() : nullptr;
  // Cells are only added, never destroyed; the surplus is hidden at the end.
  while (content && itemPref && content->childCount() < static_cast<int>(listed.size()))
    engine::Instantiate(itemPref.get(), content, false);
  auto* grey = ResourceManager::LoadByResources<engine::Material>(kGreyIcon);
  engine::Ref<FriendPopupChangeBadge> self(this);
  for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
    engine::GameObject* cell = Cell(i);
    if (!cell) break;
    const int b = listed[i];
    const bool chosen = std::find(showingList.begin(), showingList.end(), b) != showingList.end();
    auto row = BadgeRow(b);
    engine::Transform* at = cell->transform();
    if (auto* icon = parts::At<engine::Image>(at, "Icon")) {
      icon->sprite(BadgePicture(b));
      icon->material(type == 2 ? grey : nullptr);
    }
    if (auto* name = parts::At<engine::Text>(at, "name")) name->text(row ? TextById(row->Name) : std::string());
    if (type == 1) {
      Paint(cell, chosen);
    } else {
      // Outside of choosing, brightness means owned or not, and the mark is hidden again because
      // Paint switches it on for bright cells.
      Paint(cell, type == 0);
      parts::Show(parts::ObjectAt(at, "mark"), false);
    }
    if (auto* bg = parts::At<engine::Image>(at, "BG")) bg->color(engine::Color(0.41f, 0.455f, 0.64f, type == 1 ? 0.05f : 0.2f));
    if (auto* button = cell->GetComponent<engine::Button>()) {
      // The cell may have served another badge or mode before, and its old click would fire along
      // with the new one.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([self, b, type] {
        if (!self) return;
        if (type == 1) self->OnClick(b);
        else self->ShowDetail(b, type == 0);
      });
    }
    cell->SetActive(true);
  }
  for (int i = static_cast<int>(listed.size()); content && i < content->childCount(); ++i) parts::Show(Cell(i), false);
  // While choosing, the owned badges are listed: their tab looks selected.
  for (int i = 0; i < static_cast<int>(taps.size()); ++i)
    if (taps[i]) taps[i]->SetActive(i == (type == 2 ? 1 : 0));
}

// Adds the badge to the shown ones or takes it out if it is already there; only the own panel in
// choosing mode allows this.
void FriendPopupChangeBadge::OnClick(int itemId) {
  if (currentType != 1 || !isSelf) return;
  auto held = std::find(showingList.begin(), showingList.end(), itemId);
  // The limit stops only additions: with four picked, a fifth is refused, but clicking one of the
  // four still removes it.
  if (showingList.size() >= kMaxShown && held == showingList.end()) {
    PopupMessageManager::ShowInfo(2377);
    engine::console::Log("超过选择上限:" + std::to_string(itemId));
    return;
  }
  auto at = std::find(ownedList.begin(), ownedList.end(), itemId);
  if (at == ownedList.end()) {
    engine::console::Error("index越界！:" + std::to_string(itemId));
    return;
  }
  Sound("sound_effect_ClickShort.ogg");
  // While choosing, cells follow the order of ownedList, so a badge's index there is also the
  // index of its cell.
  engine::GameObject* cell = Cell(static_cast<int>(at - ownedList.begin()));
  if (held != showingList.end()) {
    showingList.erase(held);
    Paint(cell, false);
  } else {
    showingList.push_back(itemId);
    Paint(cell, true);
  }
  UpdateCounter();
}

void FriendPopupChangeBadge::ShowDetail(int id, bool isOwned) {
  Sound("sound_effect_ClickShort.ogg");
  if (auto* view = FriendView::Open(); view && view->popup) view->popup->ShowBadgeDetail(id, isOwned);
}

void FriendPopupChangeBadge::ConfirmSelect() {
  // The same button is pressed twice: first to go from looking to choosing, then to send the
  // choice.
  if (currentType == 0) return SetType(1);
  if (currentType != 1) return;
  auto service = FriendService::gi();
  if (!service) return;
  Opening<FriendPopupChangeBadge> self = this;
  service->ChangeBadge(&showingList, CallBack<>([self] {
                         if (!self) return;
                         // The popup closes only when the service has answered; this also runs the
                         // stored yes, which redraws the badges on the card.
                         if (auto* view = FriendView::Open(); view && view->popup) view->popup->btnOnClick(true);
                       }));
}

// LoadData adds these listeners at each opening; left in place, they would fire once more for each
// time the panel had been opened.
void FriendPopupChangeBadge::OnDisabled() {
  if (SharedBG && SharedBG->activeSelf()) SharedBG->SetActive(false);
  if (auto* button = parts::At<engine::Button>(SharedBG ? SharedBG->transform() : nullptr, "Button"))
    button->onClick.RemoveAllListeners();
  for (auto& tap : taps)
    if (auto* button = tap ? tap->GetComponent<engine::Button>() : nullptr) button->onClick.RemoveAllListeners();
}

// ---- the popup layer

void FriendPopup::ShowDeletConfirm(CallBack<> yes, CallBack<> no, uint32_t uid) {
  auto model = Model();
  auto entry = model ? model->GetDataFromFriendList(uid) : nullptr;
  // The layer has one pair of callbacks, so opening a panel replaces those of the panel before.
  actionYes = std::move(yes);
  actionNo = std::move(no);
  if (deleteConfirm && entry) {
    const FriendMsgData& record = *entry->data;
    engine::Transform* at = deleteConfirm->transform();
    if (auto* t = parts::At<engine::Text>(at, "name")) t->text(record.name());
    if (auto* t = parts::At<engine::Text>(at, "level")) t->text(std::to_string(record.level()));
    if (auto* t = parts::At<engine::Text>(at, "title")) t->text(FriendService::GetTitleFromFriendData(record));
    if (auto* t = parts::At<engine::Text>(at, "signature")) t->text(record.signature());
    if (auto* t = parts::At<engine::Text>(at, "LastLogin"))
      t->text(FriendService::BuildTimeText(record.last_online_time(), record.is_online()));
    if (auto* h = parts::At<FriendHead>(at, "head")) h->SetData(record.profile(), record.profile_circle(), uid, false);
    parts::Show(parts::ObjectAt(at, "ActiveIcon"), record.today_active());
  }
  parts::Show(bg_raycast.get(), true);
  parts::Show(deleteConfirm.get(), true);
}

void FriendPopup::ShowChangeTitle(CallBack<> finishcallback) {
  engine::Ref<FriendChangeTitle> panel = changeTitle;
  // The wheel's choice goes out when the panel is left.
  actionNo = CallBack<>([panel, finishcallback] {
    auto service = FriendService::gi();
    // The ids are read when the panel is left, not when it opens, so the wheel's last choice
    // counts.
    if (panel && service) service->ChangeTitle(panel->preSaver, panel->midSaver, panel->endSaver, finishcallback);
  });
  // Cleared so that a yes left over from an earlier panel cannot run.
  actionYes = {};
  parts::Show(changeTitle.get(), true);
  if (changeTitle) changeTitle->OnShow();
  parts::Show(bg_raycast.get(), true);
}

void FriendPopup::ShowChangeBG(CallBack<> yes, CallBack<> no) {
  actionYes = std::move(yes);
  actionNo = std::move(no);
  // Raised before the picture list is requested, so the card beneath cannot be pressed while the
  // answer is awaited.
  parts::Show(bg_raycast.get(), true);
  auto cgs = CGListService::gi();
  if (!cgs) return;
  Opening<FriendPopup> self = this;
  engine::Ref<FriendPopupChangeBG> panel = ChangeBgManager;
  cgs->InitCgList(CallBack<>([self, panel] {
    // If this opening has ended meanwhile, the panel is not filled, but the blocker raised above
    // may still be up and has to be taken down.
    if (!self) {
      if (auto* popup = self.screen()) popup->LowerIdleBlocker();
      return;
    }
    if (!panel) return;
    panel->Init();
    panel->LoadData();
    panel->ResCheck({});
  }));
}

void FriendPopup::LowerIdleBlocker() {
  // Another panel still open needs the blocker, so it is lowered only when it is the last child
  // active.
  for (engine::Transform* child : transform()->children())
    if (child->gameObject() != bg_raycast.get() && child->gameObject()->activeSelf()) return;
  parts::Show(bg_raycast.get(), false);
}

void FriendPopup::ShowChangeBadge(CallBack<> yes, CallBack<> no, int id) {
  actionYes = std::move(yes);
  actionNo = std::move(no);
  if (!ChangeBadgeManager) return;
  // The lists must be loaded before SetType draws them; the panel opens on the owned badges.
  ChangeBadgeManager->LoadData(id);
  ChangeBadgeManager->gameObject()->SetActive(true);
  ChangeBadgeManager->SetType(0);
  parts::Show(bg_raycast.get(), true);
}

// Opens on top of the badge panel and leaves the stored callbacks alone, as that panel still needs
// them after the detail is closed.
void FriendPopup::ShowBadgeDetail(int id, bool isowned) {
  auto row = BadgeRow(id);
  if (!badgeDetail || !row) return;
  badgeDetail->SetActive(true);
  engine::Transform* at = badgeDetail->transform();
  if (auto* name = parts::At<engine::Text>(at, "name")) {
    name->text(TextById(row->Name));
    name->color(isowned ? engine::Color(0.98f, 0.98f, 0.98f, 1) : engine::Color(0.73f, 0.73f, 0.99f, 1));
  }
  if (auto* icon = parts::At<engine::Image>(at, "icon")) {
    icon->sprite(BadgePicture(id));
    icon->material(isowned ? nullptr : ResourceManager::LoadByResources<engine::Material>(kGreyIcon));
    icon->color(isowned ? engine::Color::white() : engine::Color(1, 1, 1, 0.2f));
  }
  if (auto* t = parts::At<engine::Text>(at, "detailTitle")) t->text(TextById(isowned ? 2383 : 2382));
  // An owned badge shows its description, one not owned the condition for getting it.
  if (auto* t = parts::At<engine::Text>(at, "detailText")) t->text(TextById(isowned ? row->Desc : row->ConditionDesc));
}

void FriendPopup::CloseBadgeDetail() { parts::Show(badgeDetail.get(), false); }

void FriendPopup::btnOnClick(bool isYes) {
  // Copied before the call, since the action may open another panel and replace the stored
  // callbacks while it runs.
  CallBack<> action = isYes ? actionYes : actionNo;
  if (action) action();
  // Hiding comes after the action, so the action can still read the panel's state; whatever it
  // switches on directly in this layer is hidden again too.
  for (engine::Transform* child : transform()->children()) child->gameObject()->SetActive(false);
  // Switched off by themselves as well, because hiding the parent leaves them marked active and
  // they would reappear with it.
  parts::Show(parts::ObjectAt(transform(), "sharedBG/ChangeBG"), false);
  parts::Show(parts::ObjectAt(transform(), "sharedBG/ChangeBadge"), false);
}

}  // namespace varel::game::ui
