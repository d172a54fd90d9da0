// friends: a stand-in player found by her account id on the friend list's search, asked to be a friend, her
// acceptance come back as a new friend in the list, and the day's like given on her card.
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/ui/text.h"
#include "game/friends/friend_list.h"
#include "game/friends/friend_service.h"

namespace varel::client::play {

namespace {

constexpr uint32_t kFriend = 20001;  // the stand-in's own player
constexpr const char* kName = "Mira";
constexpr const char* kList = "FriendView:FriendList/Scroll/Viewport/Content";

// The button `part` of her row in the list, once shown with her name.
Step TapHerRow(std::string what, engine::Ref<engine::GameObject> game::ui::FriendItem::*part) {
  return TapAt(std::move(what), [part]() -> engine::GameObject* {
    return FindUnder(kList, [part](engine::GameObject* object) -> engine::GameObject* {
      auto* row = object->GetComponent<game::ui::FriendItem>();
      if (!row || row->uid != kFriend || !row->nameText || row->nameText->text() != kName) return nullptr;
      engine::GameObject* button = (row->*part).get();
      return button && button->activeInHierarchy() ? button : nullptr;
    });
  });
}

}  // namespace

Walk Friends() {
  Walk walk{"friends", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopLeftBtnList/mask/list/chain/friend"));
  s.push_back(Tap("FriendView:Tabs/Tab1"));
  s.push_back(TypeInto("FriendView:FriendList/FriendTop/SearchInput", std::to_string(kFriend)));
  s.push_back(Tap("FriendView:FriendList/FriendTop/Search"));
  s.push_back(TapHerRow("the add button of the search result Mira", &game::ui::FriendItem::add));
  s.push_back(WaitFor("Mira's acceptance", [] {
    auto service = game::FriendService::gi();
    return service && service->model->GetDataFromFriendList(kFriend) != nullptr;
  }));
  s.push_back(Tap("FriendView:FriendList/ApplyTop/BackToList"));
  s.push_back(TapHerRow("Mira's card in the friend list", &game::ui::FriendItem::goProfile));
  s.push_back(WaitFor("her card with her four likes",
                      [] { return TextAt("FriendView:Profile/Name") == kName && TextAt("FriendView:Profile/LikeCount") == "4"; }));
  s.push_back(Tap("FriendView:Profile/Like"));
  s.push_back(WaitFor("her fifth like on the card", [] { return TextAt("FriendView:Profile/LikeCount") == "5"; }));
  s.push_back(Tap("FriendView:Profile/Back"));
  s.push_back(Tap("FriendView:Back"));
  return walk;
}

}  // namespace varel::client::play
