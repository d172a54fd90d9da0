// daily-stage: the gold raid's next stage from the daily screen, started, fought, its result sent and the
// day's attempts counted down (from three, or from what a returning player's earlier run left).
#include <memory>
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/stages/daily/daily_mission_view.h"

namespace varel::client::play {

namespace {

constexpr int kStage = 102;  // behind 101, cleared with three stars

// The remaining attempts the daily screen shows: "2/3".
std::string Remaining() {
  engine::GameObject* num = Shown("DailyMissionView:Top/Remain/Num");
  auto* text = num ? num->GetComponent<engine::Text>() : nullptr;
  return text ? text->text() : std::string();
}

}  // namespace

Walk DailyStage() {
  Walk walk{"daily-stage", {}};
  auto& s = walk.steps;
  auto left = std::make_shared<int>(0);
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/branch"));
  s.push_back(Tap("ZhixianView:Entries/Gold"));
  s.push_back(WaitFor("attempts left of three on the daily screen", [left] {
    for (int n = 3; n >= 1; --n)
      if (Remaining() == std::to_string(n) + "/3") {
        *left = n;
        return true;
      }
    return false;
  }));
  s.push_back(TapAt("the gold raid's card of stage 102", [] {
    return FindUnder("DailyMissionView:Scroll/Viewport/Content", [](engine::GameObject* object) -> engine::GameObject* {
      auto* card = object->GetComponent<game::ui::DailyMissionItem>();
      return card && card->model && card->model->Result.ID == kStage && card->Btn ? card->Btn->gameObject() : nullptr;
    });
  }));
  s.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
  Then(s, WinTheBattle());
  s.push_back(WaitFor("an attempt fewer on the daily screen",
                      [left] { return Remaining() == std::to_string(*left - 1) + "/3"; }, 60));
  s.push_back(Tap("DailyMissionView:Top/BtnBack"));
  s.push_back(Tap("ZhixianView:Entries/Exit"));
  return walk;
}

}  // namespace varel::client::play
