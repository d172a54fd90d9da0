// daily-stage: the gold raid's next stage from the daily screen, started, fought, its result sent and the
// day's attempts counted down (from the kind's limit, the month card's extra with it while a card runs, or from
// what a returning player's earlier run left).
#include <memory>
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/stages/daily/daily_mission_view.h"

namespace varel::client::play {

namespace {

constexpr int kStage = 102;  // behind 101, cleared with three stars
// The gold raid's attempts a day (its first row's DailyLimit), and a running month card's extra ones.
constexpr int kLimit = 2, kCardExtra = 1;

int Limit() {
  auto signIn = game::BulletinSignService::gi();
  return kLimit + (signIn && signIn->HasMonthCard ? kCardExtra : 0);
}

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
  s.push_back(WaitFor("attempts left of the day's limit on the daily screen", [left] {
    for (int n = Limit(); n >= 1; --n)
      if (Remaining() == std::to_string(n) + "/" + std::to_string(Limit())) {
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
                      [left] { return Remaining() == std::to_string(*left - 1) + "/" + std::to_string(Limit()); }, 60));
  s.push_back(Tap("DailyMissionView:Top/BtnBack"));
  s.push_back(Tap("ZhixianView:Entries/Exit"));
  return walk;
}

}  // namespace varel::client::play
