/*
 * Switches the friend screen between the profile card and one list object that serves both the
 * friends and the applications. List taps refill the list at once in SetTap; the card goes through
 * GoProfile and ProfileResCheck and appears when their callback runs, which may be after a
 * resource check. currentView records what is shown and turns a repeated tap on a list tab into a
 * no-op. Red dots come as one decimal number, from the event subscribed to in Init or read
 * directly in OnEnabled.
 */
#include "game/friends/friend_view.h"

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/reflect/register.h"
#include "frame/view/opening.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/friends/friend_background.h"
#include "game/friends/friend_list.h"
#include "game/friends/friend_profile.h"
#include "game/friends/friend_service.h"
#include "game/missions/tab_button.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "ui/widgets/view_parts.h"

ENGINE_REGISTER(varel::game::ui::FriendView, varel::game::View) {
  using V = varel::game::ui::FriendView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("profile", &V::profile);
  t.Field("friendList", &V::friendList);
  t.Field("popup", &V::popup);
  t.Field("bgHelper", &V::bgHelper);
  t.Field("taps", &V::taps);
  t.Method("SetTap", &V::SetTap);
  t.Method("Close", &V::Close);
}
ENGINE_REGISTER(varel::game::ui::FriendViewController, varel::game::IUIController) {}

namespace varel::game::ui {

FriendView* FriendView::Open() {
  auto* view = ViewMgr::GetView<FriendView>();
  // A view that exists but is inactive in the hierarchy counts as not open.
  return view && view->gameObject()->activeInHierarchy() ? view : nullptr;
}

void FriendView::Init() {
  View::Init();
  // None matches no tab, so the first list tap after this is not taken for a repeat.
  currentView = FriendSubView::None;
  Messenger::AddEventListener(Notif::FRIENDREDDOTUPDATE, this, CallBack<int>(ENGINE_BIND(this, FriendView::HandleRedDot)));
}

void FriendView::DestroyHandler() {
  Messenger::RemoveEventListener(Notif::FRIENDREDDOTUPDATE, CallBack<int>(ENGINE_BIND(this, FriendView::HandleRedDot)));
  View::DestroyHandler();
}

void FriendView::OnEnabled() {
  View::OnEnabled();
  Messenger::DispatchEvent(Notif::SHOW_VIEW, std::string(ViewMap::FriendView));
  SetTap(1);
  if (friendList) friendList->InitView();
  auto service = FriendService::gi();
  HandleRedDot(service ? service->GetFriendRedDot() : FriendService::FriendRedDotType::None);
}

// The tab number is the index in taps and also the FriendSubView value. Unknown numbers and
// repeated list taps return before the highlight loop at the end.
void FriendView::SetTap(int tap) {
  auto service = FriendService::gi();
  // Uses friendList untested, so both callers check it first. The type is set before Refresh so
  // that the redraw uses the new status.
  const auto showList = [this](FriendList::FriendListStatus status) {
    parts::Show(friendList.get(), true);
    parts::Show(profile.get(), false);
    friendList->SetType(status);
    friendList->Refresh(true);
    friendList->SetScrollPos();
  };
  switch (tap) {
    case 2:
      if (currentView == FriendSubView::APPLYLIST || !friendList) return;
      currentView = FriendSubView::APPLYLIST;
      showList(FriendList::FriendListStatus::APPLYLIST);
      // Looking at the applications clears their part of the service's red dot; the tab's own dot
      // is hidden here without waiting for an event.
      if (service) service->applyViewed = true;
      if (taps.size() > 2 && taps[2]) parts::Show(taps[2]->redDot.get(), false);
      break;
    case 1:
      if (currentView == FriendSubView::FRIENDLIST || !friendList) return;
      currentView = FriendSubView::FRIENDLIST;
      showList(FriendList::FriendListStatus::FRIENDLIST);
      break;
    case 0:
      // currentView is left to GoProfile's callback, so tapping this tab again reloads the card.
      GoProfile(0);
      break;
    default:
      return;
  }
  for (size_t i = 0; i < taps.size(); ++i)
    if (taps[i]) taps[i]->SetActive(static_cast<int>(i) == tap);
}

void FriendView::ProfileResCheck(uint32_t uid, CallBack<> callback) {
  auto service = FriendService::gi();
  std::shared_ptr<FriendMsgData> data;
  if (service && uid != 0) {
    if (auto entry = service->model->GetDataFromFriendList(uid)) data = entry->data;
  } else if (service) {
    // The own record's data is null until the server has answered; an empty background setting is
    // parsed then.
    data = service->model->selfData->data;
  }
  const FriendBGHelper::Setting setting = FriendBGHelper::Parse(data ? data->background() : std::string());
  auto downloader = ResourceDownloaderManager::gi();
  if (setting.pieces >= 3 && setting.typeText != "0" && setting.idValid && downloader) {
    // The result is ignored: the callback runs whether the check reports true or false.
    downloader->ResourceCheck_CG({setting.id}, CallBack<bool>([callback](bool) {
                                   if (callback) callback();
                                 }));
    return;
  }
  if (callback) callback();  // a background image, or a setting that names no CG
}

void FriendView::GoProfile(uint32_t uid) {
  auto service = FriendService::gi();
  // A friend removed meanwhile has no card: the list stays.
  if (uid != 0 && (!service || !service->model->GetDataFromFriendList(uid))) return;
  // The callback may run after the screen has gone, so it tests self before touching anything.
  Opening<FriendView> self = this;
  ProfileResCheck(uid, CallBack<>([self, uid] {
                    if (!self) return;
                    self->currentView = FriendSubView::PROFILE;
                    parts::Show(self->friendList.get(), false);
                    parts::Show(self->profile.get(), true);
                    if (self->profile) {
                      self->profile->SetID(uid);
                      self->profile->Refresh();
                    }
                  }));
}

// Each tab reads one decimal digit, tab 0 the lowest. For 101, tab 0 gets 101 % 10 = 1, tab 1 gets
// 10 % 10 = 0 and tab 2 gets 1, so the outer two show dots.
void FriendView::HandleRedDot(int value) {
  for (size_t i = 0; i < taps.size() && i < 3; ++i) {
    int digit = value;
    for (size_t k = 0; k < i; ++k) digit /= 10;
    if (taps[i]) parts::Show(taps[i]->redDot.get(), digit % 10 == 1);
  }
}

void FriendView::Close() {
  View::Close();
  ViewMgr::ShowView(ViewMap::MainView);
}

}  // namespace varel::game::ui
