// date: character 2's fixed date chosen from the bond entrance, its story read to its end, a gift from the
// bag given at the gift question, the reaction heard, and the settlement the stand-in answers shown.
#include <memory>
#include <string>

#include "apps/varel/play/walks.h"
#include "config/tables/engagement_tables.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/view_mgr.h"
#include "game/engagement/engagement_cells.h"
#include "game/engagement/engagement_info.h"
#include "game/guide/player_guide_manager.h"
#include "game/guide/player_guide_view.h"
#include "game/story/game_story_manager.h"
#include "game/story/list_one_item_ui.h"

namespace varel::client::play {

namespace {

constexpr int kDate = 20101;  // character 2's fixed date, on story 9001
constexpr int kGift = 220001;
constexpr int kDateTutorial = 8;
// Frames the entrance is watched for its tutorial (a section starts the frame after the screen's opening).
constexpr int kQuietFrames = 30;

// The story window's part at `path`, tapped once shown.
Step TapInWindow(const char* path) {
  return TapAt(path, [path]() -> engine::GameObject* {
    engine::Button* button = StoryWindowButton(path);
    return button ? button->gameObject() : nullptr;
  });
}

engine::GameObject* Window() {
  auto runner = game::GameStoryManager::gi();
  engine::GameObject* window = runner ? runner->storyWindow.get() : nullptr;
  return window && window->activeInHierarchy() ? window : nullptr;
}

}  // namespace

Walk Date() {
  Walk walk{"date", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/bottomLeftBtns/date"));
  // The first entry on an account that reached past stage 102 before logging in raises the date tutorial,
  // whose hints a player taps away; an account that finished it, or passed the stage only this session, sees
  // none.
  s.push_back(Play("the date entrance, its tutorial tapped through when it comes",
                   [guide = GuideTaps(), quiet = std::make_shared<int>(0), played = std::make_shared<bool>(false)](Hand& hand) {
    auto manager = game::PlayerGuideManager::gi();
    if (!manager) return Outcome::Failed("no tutorial manager");
    if (auto* view = game::ViewMgr::GetView<game::PlayerGuideView>(); view && view->Playing()) {
      if (view->currPlayingSection != kDateTutorial)
        return Outcome::Failed("tutorial section " + std::to_string(view->currPlayingSection) + " over the date entrance");
      *played = true;
    }
    if (auto playing = guide(hand)) {
      *quiet = 0;
      return *playing;
    }
    if (!Shown("JibanEntranceView:") || manager->isInGuideProgressing()) {
      *quiet = 0;
      return Outcome::Pending("the date entrance is not the player's");
    }
    if (*played && !manager->IsFinished(kDateTutorial)) return Outcome::Failed("the date tutorial ended unfinished");
    return ++*quiet >= kQuietFrames ? Outcome::Done() : Outcome::Pending("watching the entrance for a tutorial");
  }));
  s.push_back(Tap("JibanEntranceView:JiBan/Choose/Btns/Role2/Btn"));
  s.push_back(Tap("EngagementView:RoleView/Button/Button/ConstButton"));
  s.push_back(TapAt("the fixed date 20101", []() -> engine::GameObject* {
    return FindUnder("EngagementView:RoleView/ConstData", [](engine::GameObject* object) -> engine::GameObject* {
      auto* cell = object->GetComponent<game::ConstDataItemUI>();
      return cell && cell->curData && cell->curData->LocalData && cell->curData->LocalData->Id == kDate && cell->clickBtn
                 ? cell->clickBtn->gameObject()
                 : nullptr;
    });
  }));
  s.push_back(ReadTheStory("the date's story to its gift question",
                           [] { return StoryWindowButton("SceneWindow/SendGift/Choice/Button_1") != nullptr; }, 120));
  s.push_back(TapInWindow("SceneWindow/SendGift/Choice/Button_1"));
  s.push_back(TapAt("the gift 220001 in the bag's list", []() -> engine::GameObject* {
    engine::GameObject* window = Window();
    engine::Transform* list = window ? window->transform()->Find("SceneWindow/GivePresent/Scroll View/Viewport/Content") : nullptr;
    if (!list || !list->gameObject()->activeInHierarchy()) return nullptr;
    engine::GameObject* found = nullptr;
    list->gameObject()->VisitSubtree(false, [&](engine::GameObject* object) {
      auto* cell = object->GetComponent<game::ListOneItemUI>();
      if (cell && cell->Data() && cell->Data()->id == kGift && cell->toggle && cell->toggle->gameObject()->activeInHierarchy())
        found = cell->toggle->gameObject();
      return found == nullptr;
    });
    return found;
  }));
  s.push_back(TapInWindow("SceneWindow/GivePresent/Confirm_YellowBtn"));
  // The reaction panel listens to the pointer: each tap moves its lines on, up to what the gift brought back.
  s.push_back(Play("the reaction heard, up to the items given back", [](Hand& hand) {
    if (Shown("PopupView:Canvas/RwardPanel/Image (3)")) return Outcome::Done();
    engine::GameObject* window = Window();
    engine::Transform* feel = window ? window->transform()->Find("SceneWindow/SendGiftRoleFeel") : nullptr;
    if (feel && feel->gameObject()->activeInHierarchy()) return KeepGoing(hand.Tap(feel->gameObject()));
    return Outcome::Pending("the reaction is not shown");
  }, 60));
  Then(s, RewardsTaken("the stand-in's 20 favour given back for the gift", "favour:20"));
  s.push_back(Tap("PopupView:Canvas/SmallTips/Holder/BtnLeft"));
  s.push_back(WaitFor("the settlement at the stand-in's favour level 2", [] {
    engine::GameObject* window = Window();
    engine::Transform* level = window ? window->transform()->Find("SceneWindow/Acount/LikeValue/LikeDegree") : nullptr;
    auto* text = level && level->gameObject()->activeInHierarchy() ? level->GetComponent<engine::Text>() : nullptr;
    return text && text->text() == "2" && StoryWindowButton("SceneWindow/Acount/Confirm");
  }, 60));
  s.push_back(TapInWindow("SceneWindow/Acount/Confirm"));
  s.push_back(Tap("EngagementView:RoleView/Top/ExitCurWindowBtn", 60));
  s.push_back(Tap("JibanEntranceView:JiBan/Back"));
  return walk;
}

}  // namespace varel::client::play
