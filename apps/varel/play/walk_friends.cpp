// friends: a player of the stand-in's own found by her account id on the friend list's search, asked to be a
// friend unless she is one already (then her acceptance comes back as a new friend in the list), and the
// day's like given on her card: her count one up from what the card showed; when today's like was given
// before (a later run the same day), the like is off and the count stays as it was.
#include <memory>
#include <string>

#include "apps/varel/play/walks.h"
#include "config/level_walk.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/friends/friend_list.h"
#include "game/friends/friend_service.h"
#include "proto/logic.pb.h"

namespace varel::client::play {

namespace {

constexpr uint32_t kFriend = 20001;  // the stand-in's own player
constexpr const char* kName = "Mira";
constexpr const char* kList = "FriendView:FriendList/Scroll/Viewport/Content";
constexpr const char* kLikes = "FriendView:Profile/LikeCount";

// The button `part` of her row in the list, once shown with her name.
engine::GameObject* HerRowPart(engine::Ref<engine::GameObject> game::ui::FriendItem::*part) {
  return FindUnder(kList, [part](engine::GameObject* object) -> engine::GameObject* {
    auto* row = object->GetComponent<game::ui::FriendItem>();
    if (!row || row->uid != kFriend || !row->nameText || row->nameText->text() != kName) return nullptr;
    engine::GameObject* button = (row->*part).get();
    return button && button->activeInHierarchy() ? button : nullptr;
  });
}

Step TapHerRow(std::string what, engine::Ref<engine::GameObject> game::ui::FriendItem::*part) {
  return TapAt(std::move(what), [part] { return HerRowPart(part); });
}

// Her entry in the account's friend list as the client holds it; null while she is none.
std::shared_ptr<game::Friend_FriendData> Her() {
  auto service = game::FriendService::gi();
  return service ? service->model->GetDataFromFriendList(kFriend) : nullptr;
}

engine::Button* LikeButton() {
  auto* like = Shown("FriendView:Profile/Like");
  return like ? like->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

Walk Friends() {
  Walk walk{"friends", {}};
  auto& s = walk.steps;
  auto likes = std::make_shared<std::string>();  // her count as her card first showed it
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopLeftBtnList/mask/list/chain/friend"));
  s.push_back(Tap("FriendView:Tabs/Tab1"));
  s.push_back(TypeInto("FriendView:FriendList/FriendTop/SearchInput", std::to_string(kFriend)));
  s.push_back(Tap("FriendView:FriendList/FriendTop/Search"));
  s.push_back(WaitFor("Mira found by her id", [] { return HerRowPart(&game::ui::FriendItem::add) != nullptr; }));
  ThenIf(s, [] { return Her() == nullptr; },
         {TapHerRow("the add button of the search result Mira", &game::ui::FriendItem::add),
          WaitFor("Mira's acceptance", [] { return Her() != nullptr; })});
  s.push_back(Tap("FriendView:FriendList/ApplyTop/BackToList"));
  s.push_back(TapHerRow("Mira's card in the friend list", &game::ui::FriendItem::goProfile));
  s.push_back(WaitFor("her card with her likes", [likes] {
    if (TextAt("FriendView:Profile/Name") != kName || TextAt(kLikes).empty() || !LikeButton()) return false;
    *likes = TextAt(kLikes);
    return true;
  }));
  ThenIf(s, [] { return Her() && !Her()->todayLiked; },
         {Check("the like on her card open",
                [] { return LikeButton()->interactable() ? std::nullopt : std::optional<std::string>("the like is off"); }),
          Tap("FriendView:Profile/Like"),
          WaitFor("one more like on her card", [likes] {
            return TextAt(kLikes) == std::to_string(game::level_walk::Plus(std::stoi(*likes), 1)) && !LikeButton()->interactable();
          })});
  s.push_back(Check("her likes as the server counts them, today's given once", [likes] {
    auto her = Her();
    if (!her || !her->todayLiked) return std::optional<std::string>("today's like not given");
    if (LikeButton()->interactable()) return std::optional<std::string>("the like is still open");
    if (TextAt(kLikes) != std::to_string(her->data->thumb_num()))
      return std::optional<std::string>("the card shows " + TextAt(kLikes) + " likes");
    return std::optional<std::string>();
  }));
  s.push_back(Tap("FriendView:Profile/Back"));
  s.push_back(Tap("FriendView:Back"));
  return walk;
}

}  // namespace varel::client::play
