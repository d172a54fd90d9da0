// date: character 2's fixed date chosen from the bond entrance, its story read to its end, a gift from the
// bag given at the gift question (declined once the bag holds none), the reaction heard, and the settlement
// shown at the favour the server keeps. A returning player finds the date tutorial done and the date finished
// with the nodes the first play reached.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/varel/play/walks.h"
#include "config/level_walk.h"
#include "config/tables/character_tables.h"
#include "config/tables/engagement_tables.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/engagement/engagement_cells.h"
#include "game/engagement/engagement_info.h"
#include "game/engagement/engagement_service.h"
#include "game/guide/player_guide_manager.h"
#include "game/guide/player_guide_view.h"
#include "game/items/inventory_service.h"
#include "game/story/game_story_manager.h"
#include "game/story/list_one_item_ui.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::client::play {

namespace {

constexpr int kDate = 20101;  // character 2's fixed date, on story 9001
constexpr int kRole = 2;
constexpr int kGift = 220001;
// The marks of the nodes the date's story reaches with the first choice at each question.
const std::vector<int> kReached = {21, 22};
// The date's Reward group, paid at its first finish: 20 diamonds (resource kind 4).
constexpr const char* kFirstReward = "4:20";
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

// The date's cell on the fixed dates' page.
game::ConstDataItemUI* DateCell() {
  game::ConstDataItemUI* found = nullptr;
  FindUnder("EngagementView:RoleView/ConstData", [&](engine::GameObject* object) -> engine::GameObject* {
    auto* cell = object->GetComponent<game::ConstDataItemUI>();
    if (cell && cell->curData && cell->curData->LocalData && cell->curData->LocalData->Id == kDate && cell->clickBtn)
      found = cell;
    return found ? object : nullptr;
  });
  return found;
}

// The favour a gift of one unit brings the role, by the Present table.
int GiftFavour() {
  auto table = game::PresentDB::gi();
  if (!table) return 0;
  for (const auto& row : table->GetAllData())
    if (row->Id == kGift && row->RoleId == kRole) return row->FavorNum;
  return 0;
}

// The favour level a total reaches by the FavorabilityExp table: the level whose Exp it is still filling, the
// top level once it has filled them all.
int LevelOf(int64_t total) {
  auto table = game::FavorabilityExpDB::gi();
  if (!table) return 1;
  return game::level_walk::LevelReached(
      table->GetAllData(), total, [](const auto& row) { return row.Level; }, [](const auto& row) { return row.Exp; });
}

// What the account held as the walk began.
struct Before {
  bool tutorialDone = false;
  int favour = 0;  // role 2's total
  int gifts = 0;
  bool firstPlay = false;  // the date never finished
};

// The settlement's rewards as "kind:amount" words, favour left out (the popup shows it).
std::string SettlementRewards() {
  engine::GameObject* window = Window();
  engine::Transform* grid = window ? window->transform()->Find("SceneWindow/Acount/Scroll View/Viewport/Content") : nullptr;
  std::string shown;
  for (int i = 0; grid && i < grid->childCount(); ++i) {
    engine::GameObject* cell = grid->GetChild(i)->gameObject();
    auto* item = cell->activeInHierarchy() ? cell->GetComponent<game::ui::UIGameItem>() : nullptr;
    if (!item || item->Type() == game::ResourceType::GOODFEELING) continue;
    if (!shown.empty()) shown += ' ';
    shown += (item->Type() == game::ResourceType::TOOL ? std::to_string(item->ID()) : std::to_string(static_cast<int>(item->Type()))) +
             ":" + (item->amount ? item->amount->text() : std::string());
  }
  return shown;
}

}  // namespace

Walk Date() {
  Walk walk{"date", {}};
  auto& s = walk.steps;
  auto before = std::make_shared<Before>();
  s.push_back(Check("the account's favour, gifts and tutorial before the date", [before]() -> std::optional<std::string> {
    auto manager = game::PlayerGuideManager::gi();
    auto characters = game::CharacterService::gi();
    if (!manager || !characters) return "no tutorial manager or roster";
    before->tutorialDone = manager->IsFinished(kDateTutorial);
    before->favour = characters->GetFavorabilityTotalExp(kRole);
    if (before->favour < 0) return "character 2 is not held";
    before->gifts = game::InventoryService::GetItemNum(kGift);
    return std::nullopt;
  }));
  s.push_back(Tap("MainView:Canvas/Panel/UI/bottomLeftBtns/date"));
  // The first entry on an account that reached past stage 102 before logging in raises the date tutorial,
  // whose hints a player taps away; an account that finished it, or passed the stage only this session, sees
  // none.
  s.push_back(Play("the date entrance, its tutorial tapped through when it comes",
                   [before, guide = GuideTaps(), quiet = std::make_shared<int>(0), played = std::make_shared<bool>(false)](Hand& hand) {
    auto manager = game::PlayerGuideManager::gi();
    if (!manager) return Outcome::Failed("no tutorial manager");
    if (auto* view = game::ViewMgr::GetView<game::PlayerGuideView>(); view && view->Playing()) {
      if (view->currPlayingSection != kDateTutorial)
        return Outcome::Failed("tutorial section " + std::to_string(view->currPlayingSection) + " over the date entrance");
      if (before->tutorialDone) return Outcome::Failed("the date tutorial, finished before, came again");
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
  // A new player's date is open and never entered; a returning player's is finished with the nodes its first
  // play reached, or only entered when that play was left before its end.
  s.push_back(Poll("the fixed date 20101 as the server keeps it", [before] {
    game::ConstDataItemUI* cell = DateCell();
    if (!cell) return Outcome::Pending("the date's cell is not shown");
    const auto& state = *cell->curData->SerData;
    before->firstPlay = !state.isFinish();
    if ((state.state == 0 || state.state == 1) && state.nodeList.empty()) return Outcome::Done();
    if (state.isFinish() && state.nodeList == kReached) return Outcome::Done();
    std::string nodes;
    for (int node : state.nodeList) nodes += " " + std::to_string(node);
    return Outcome::Failed("date 20101 in state " + std::to_string(state.state) + " with nodes" + nodes);
  }));
  s.push_back(TapAt("the fixed date 20101", []() -> engine::GameObject* {
    game::ConstDataItemUI* cell = DateCell();
    return cell ? cell->clickBtn->gameObject() : nullptr;
  }));
  s.push_back(ReadTheStory("the date's story to its gift question",
                           [] { return StoryWindowButton("SceneWindow/SendGift/Choice/Button_1") != nullptr; }, 120));
  // With no gift left in the bag the player says no: a date played before then changes nothing, and no
  // settlement shows; the first play's shows its reward.
  ThenIf(s, [before] { return before->gifts < 1; },
         {TapInWindow("SceneWindow/SendGift/Choice/Button_0"),
          Play("the dates again, past a settlement only of a first play", [](Hand& hand) {
            if (engine::Button* confirm = StoryWindowButton("SceneWindow/Acount/Confirm"))
              return KeepGoing(hand.Tap(confirm->gameObject()));
            return Window() == nullptr && Shown("EngagementView:RoleView") ? Outcome::Done()
                                                                          : Outcome::Pending("the story window is up");
          }, 60)});
  ThenIf(s, [before] { return before->gifts > 0; }, [before] {
    std::vector<Step> g;
    g.push_back(TapInWindow("SceneWindow/SendGift/Choice/Button_1"));
    g.push_back(TapAt("the gift 220001 in the bag's list", []() -> engine::GameObject* {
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
    g.push_back(TapInWindow("SceneWindow/GivePresent/Confirm_YellowBtn"));
    // The reaction panel listens to the pointer: each tap moves its lines on, up to what the gift brought back.
    g.push_back(Play("the reaction heard, up to the items given back", [](Hand& hand) {
      if (Shown("PopupView:Canvas/RwardPanel/Image (3)")) return Outcome::Done();
      engine::GameObject* window = Window();
      engine::Transform* feel = window ? window->transform()->Find("SceneWindow/SendGiftRoleFeel") : nullptr;
      if (feel && feel->gameObject()->activeInHierarchy()) return KeepGoing(hand.Tap(feel->gameObject()));
      return Outcome::Pending("the reaction is not shown");
    }, 60));
    // The favour is the Present table's, known once the tables are loaded.
    g.push_back(Poll("the gift's favour shown as the Present table gives it", [] {
      const std::string favour = "favour:" + std::to_string(GiftFavour());
      const std::string shown = RewardsShown();
      if (shown.empty()) return Outcome::Pending("the reward popup is not shown");
      return shown == favour ? Outcome::Done() : Outcome::Pending("the reward popup shows " + shown + ", not " + favour);
    }));
    g.push_back(Tap("PopupView:Canvas/RwardPanel/Image (3)"));
    g.push_back(WaitFor("the reward popup closed", [] { return !Shown("PopupView:Canvas/RwardPanel"); }));
    g.push_back(Tap("PopupView:Canvas/SmallTips/Holder/BtnLeft"));
    g.push_back(Check("the gift taken from the bag", [before]() -> std::optional<std::string> {
      const int held = game::InventoryService::GetItemNum(kGift);
      if (int64_t{held} == int64_t{before->gifts} - 1) return std::nullopt;
      return "the bag holds " + std::to_string(held) + " of the gift, from " + std::to_string(before->gifts);
    }));
    g.push_back(Poll("the settlement at the favour the gift raised", [before] {
      const int64_t total = int64_t{before->favour} + GiftFavour();
      const std::string level = std::to_string(LevelOf(total));
      const std::string within = std::to_string(game::EngagementService::ExpWithinLevel(game::level_walk::ToInt(total)));
      engine::GameObject* window = Window();
      engine::Transform* degree = window ? window->transform()->Find("SceneWindow/Acount/LikeValue/LikeDegree") : nullptr;
      engine::Transform* value = window ? window->transform()->Find("SceneWindow/Acount/LikeValue/LikeValue") : nullptr;
      auto* levelText = degree && degree->gameObject()->activeInHierarchy() ? degree->GetComponent<engine::Text>() : nullptr;
      auto* valueText = value ? value->GetComponent<engine::Text>() : nullptr;
      if (!levelText || !valueText || !StoryWindowButton("SceneWindow/Acount/Confirm"))
        return Outcome::Pending("the settlement is not shown");
      // The date's reward comes with its first finish only.
      const std::string rewards = before->firstPlay ? kFirstReward : "";
      if (levelText->text() == level && valueText->text().rfind(within, 0) == 0 && SettlementRewards() == rewards)
        return Outcome::Done();
      return Outcome::Pending("the settlement shows level " + levelText->text() + " at " + valueText->text() + " with [" +
                              SettlementRewards() + "], not level " + level + " at " + within + " with [" + rewards + "]");
    }, 60));
    g.push_back(TapInWindow("SceneWindow/Acount/Confirm"));
    return g;
  }());
  s.push_back(Tap("EngagementView:RoleView/Top/ExitCurWindowBtn", 60));
  s.push_back(Tap("JibanEntranceView:JiBan/Back"));
  return walk;
}

}  // namespace varel::client::play
