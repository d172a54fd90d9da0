// story-stage: chapter 1's story stage 104 from the stage map: its story played (a choice, the wardrobe it opens,
// then the battle it leads into), the battle won, the story played on to its end and the stage passed on the map.
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "game/battle/view/battle_view.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"

namespace varel::client::play {

namespace {

constexpr int kStage = 104;

// A part of the story window, when the window is up and the part is shown.
engine::Button* WindowButton(const char* path) {
  auto runner = game::GameStoryManager::gi();
  engine::GameObject* window = runner ? runner->storyWindow.get() : nullptr;
  if (!window || !window->activeInHierarchy()) return nullptr;
  engine::Transform* part = window->transform()->Find(path);
  if (!part || !part->gameObject()->activeInHierarchy()) return nullptr;
  return part->gameObject()->GetComponent<engine::Button>();
}

bool InBattle() {
  auto view = game::BattleView::gi();
  return view && view->gameObject()->activeInHierarchy();
}

// One frame of a player reading the story: the first choice when one is offered, the way back from a screen
// the story opened, else a tap on the scene to go on. Done once `until` holds.
Step ReadTheStory(std::string what, std::function<bool()> until, double seconds) {
  return Poll(std::move(what), [until = std::move(until), guide = GuideTaps()] {
    if (until()) return Outcome::Done();
    if (guide()) return Outcome::Pending();
    if (engine::GameObject* back = Shown("ClothingView:BackBtn")) {
      if (auto* button = back->GetComponent<engine::Button>()) button->Press();
      return Outcome::Pending();
    }
    // The choices listen to the pointer.
    if (engine::Button* choice = WindowButton("SceneWindow/ClickChoice/Choice/ChoiceBtn_0")) {
      PointerTap(choice->gameObject());
      return Outcome::Pending();
    }
    if (engine::Button* scene = WindowButton("SceneWindow/ClickBackground")) scene->Press();
    return Outcome::Pending();
  }, seconds);
}

}  // namespace

Walk StoryStage() {
  Walk walk{"story-stage", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/Battle"));
  s.push_back(WaitForShown("StageMapView:"));
  s.push_back(Check("the stage not passed yet", []() -> std::optional<std::string> {
    if (StagePassed(kStage)) return "already passed";
    return std::nullopt;
  }));
  s.push_back(TapStageNode(kStage));
  s.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
  s.push_back(ReadTheStory("the story up to its battle", InBattle, 120));
  Then(s, WinTheBattle());
  s.push_back(WaitFor("the story going on after the battle",
                      [] { return WindowButton("SceneWindow/ClickBackground") != nullptr; }, 60));
  s.push_back(ReadTheStory("the story after the battle, to the stage map",
                           [] { return Shown("StageMapView:") != nullptr; }, 120));
  s.push_back(WaitFor("the stage passed on the map", [] { return StagePassed(kStage); }));
  s.push_back(Tap("StageMapView:Top/BtnBack"));
  return walk;
}

}  // namespace varel::client::play
