// cave-stage: chapter 1's cave from its pre-battle screen, won with three stars, then swept once; a returning
// player whose win used the day's last attempt finds the sweep closed instead.
#include <fmt/format.h>

#include <memory>

#include "apps/varel/play/walks.h"
#include "config/level_walk.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/stages/sweep_view.h"

namespace varel::client::play {

namespace {

constexpr int kCave = 103;

// Looked up afresh at each call, so a poll never holds a model from an earlier showing of the
// screen. Null while the screen is not shown, which the polls below treat as pending.
std::shared_ptr<game::UIPreBattleModel> PreBattle() {
  engine::GameObject* shown = Shown("UIPreBattle:");
  auto* screen = shown ? shown->GetComponent<game::UIPreBattle>() : nullptr;
  return screen ? screen->Model() : nullptr;
}

// The step, or nothing once `skip` is set.
Step Unless(std::shared_ptr<bool> skip, Step step) {
  // The step's own poll is moved into the capture before the wrapper replaces it. `skip` is read
  // at each poll, not when the walk is built, because a later-running step sets it; once true, the
  // inner poll is not called, so no tap starts.
  step.poll = [skip, poll = std::move(step.poll)] { return *skip ? Outcome::Done() : poll(); };
  return step;
}

}  // namespace

Walk CaveStage() {
  // Shared with the lambdas because the steps run after this function has returned.
  auto attempts = std::make_shared<int>(0);
  auto usedUp = std::make_shared<bool>(false);
  Walk walk{"cave-stage", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/Battle"));
  s.push_back(WaitForShown("StageMapView:"));
  s.push_back(TapStageNode(kCave));
  s.push_back(Poll("the cave's pre-battle screen", [] {
    auto model = PreBattle();
    if (!model) return Outcome::Pending();
    // No attempts left cannot change by waiting, so the step fails here instead of running to its
    // time limit.
    if (model->RestCount <= 0) return Outcome::Failed(fmt::format("{} attempts left", model->RestCount));
    return Outcome::Done();
  }));
  s.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
  Then(s, WinTheBattle(3));
  s.push_back(WaitForShown("StageMapView:", 60));
  s.push_back(Check("the cave passed on the map", []() -> std::optional<std::string> {
    if (!StagePassed(kCave)) return "not passed";
    return std::nullopt;
  }));
  // The sweep, from the same pre-battle screen.
  s.push_back(TapStageNode(kCave));
  // Settles which way the rest of the walk goes. With `RestCount` 0 of `MaxCount` 3, `usedUp`
  // becomes true and the four wrapped steps below finish at once; with 2 of 3, it stays false and
  // 2 is kept as the count before the sweep.
  s.push_back(Poll("the sweep on the pre-battle screen", [attempts, usedUp] {
    auto model = PreBattle();
    if (!model) return Outcome::Pending();
    *usedUp = model->RestCount == 0 && model->MaxCount > 0;
    if (*usedUp) return Shown("UIPreBattle:UIBottom/BtnSingleSweep") ? Outcome::Failed("a sweep offered without attempts")
                                                                       : Outcome::Done();
    if (!Shown("UIPreBattle:UIBottom/BtnSingleSweep")) return Outcome::Pending();
    *attempts = model->RestCount;
    return Outcome::Done();
  }));
  s.push_back(Unless(usedUp, Tap("UIPreBattle:UIBottom/BtnSingleSweep")));
  // One run: no lines, only the totals, with the gold the stand-in's sweep gave.
  s.push_back(Unless(usedUp, Poll("the sweep's rewards", [] {
    engine::GameObject* shown = Shown("SweepView:");
    auto* sweep = shown ? shown->GetComponent<game::ui::SweepView>() : nullptr;
    engine::GameObject* totals = sweep ? sweep->allResultPanel.get() : nullptr;
    engine::Transform* gold = totals && totals->activeInHierarchy() ? totals->transform()->Find("Gold") : nullptr;
    auto* text = gold ? gold->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text && text->text() == "100" ? Outcome::Done() : Outcome::Pending();
  })));
  // Read from the pre-battle screen while the sweep's result is still open, so that screen has to
  // stay shown beneath it. From 2 attempts kept earlier, this waits for 1.
  s.push_back(Unless(usedUp, Poll("the attempts counted down", [attempts] {
    auto model = PreBattle();
    if (model && model->RestCount == game::level_walk::Plus(*attempts, -1)) return Outcome::Done();
    return Outcome::Pending();
  })));
  s.push_back(Unless(usedUp, Tap("SweepView:content/closeBtn")));
  // Not wrapped in `Unless`: both ways end on the pre-battle screen and leave by the same two
  // taps.
  s.push_back(Tap("UIPreBattle:Top/BtnReturn"));
  s.push_back(Tap("StageMapView:Top/BtnBack"));
  return walk;
}

}  // namespace varel::client::play
