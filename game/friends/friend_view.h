#pragma once
// The friend screen: three tabs (the own profile card, the friend list, the applications), the search in
// the list area, and the red dots of the tabs. It reads FriendService::model and redraws on the service's
// events; the card, its popups and its background live in friend_profile.h and friend_background.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "game/friends/friend_view_model.h"

namespace varel::game {
class AchievementTap;
}

namespace varel::game::ui {

class FriendProfile;
class FriendList;
class FriendPopup;
class FriendBGHelper;

class FriendView : public View {
  ENGINE_REFLECT(FriendView)

 public:
  enum class FriendSubView : int { None = -1, PROFILE = 0, FRIENDLIST = 1, APPLYLIST = 2 };

  engine::Ref<FriendProfile> profile;
  engine::Ref<FriendList> friendList;
  FriendSubView currentView = FriendSubView::None;
  engine::Ref<FriendPopup> popup;
  engine::Ref<FriendBGHelper> bgHelper;
  std::vector<engine::Ref<AchievementTap>> taps;

  // The open friend screen, or null.
  static FriendView* Open();

  void SetTap(int tap);
  // 0: the player's own card.
  void GoProfile(uint32_t uid);
  // Calls back once the card background of that player is here (a CG is checked for download first).
  void ProfileResCheck(uint32_t uid, CallBack<> callback);
  void HandleRedDot(int value);
  void Close() override;

  void Init() override;
  void OnEnabled() override;
  void DestroyHandler() override;

 private:
  std::shared_ptr<FriendViewModel> model;
};

class FriendViewController : public UIController<FriendView, FriendViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
