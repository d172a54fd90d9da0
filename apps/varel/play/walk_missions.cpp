// missions: the daily page of the mission screen, one task claimed from its cell, the box today's activeness
// had reached opened, then the rest with the claim-all, which raises the activeness to the last box and opens
// it too. A returning player who claimed them earlier today finds both tasks claimed and both boxes open at
// activeness 100.
#include <memory>
#include <string>
#include <vector>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/missions/mission_item_renderer.h"
#include "game/missions/mission_service.h"
#include "game/missions/mission_view.h"

namespace varel::client::play {

namespace {

// The stand-in's daily tasks, both ready to claim; the claims take today's activeness from 40 to 100.
constexpr int kFirstTask = 1, kSecondTask = 3;
constexpr int kClaimed = 3;   // a task's status once its reward is taken
constexpr int kReachedBox = 1, kLastBox = 2;  // by index: the boxes at 40 and at 100

game::ui::MissionItemRenderer* Cell(int task) {
  engine::GameObject* found = FindUnder("MissionView:Pages", [task](engine::GameObject* object) -> engine::GameObject* {
    auto* cell = object->GetComponent<game::ui::MissionItemRenderer>();
    return cell && cell->missionModel && cell->missionModel->Id == task && cell->missionModel->missionType == 1
               ? object
               : nullptr;
  });
  return found ? found->GetComponent<game::ui::MissionItemRenderer>() : nullptr;
}

bool Claimed(int task) {
  auto* cell = Cell(task);
  return cell && cell->missionModel->status == kClaimed && !cell->ShowsClaimable();
}

// The daily page's activeness bar.
game::ui::MissionTips* DailyBar() {
  engine::GameObject* found = FindUnder("MissionView:Pages", [](engine::GameObject* object) -> engine::GameObject* {
    auto* bar = object->GetComponent<game::ui::MissionTips>();
    return bar && bar->id == 0 ? object : nullptr;
  });
  return found ? found->GetComponent<game::ui::MissionTips>() : nullptr;
}

// Which of the box's marks shows: 0 claimed, 1 claimable, 2 not reached; -1 when none or the box is not there.
int BoxMark(int index) {
  auto* bar = DailyBar();
  if (!bar || index >= static_cast<int>(bar->rewards.size()) || !bar->rewards[index]) return -1;
  engine::Transform* box = bar->rewards[index]->transform();
  for (int i = 0; i < 3 && i < box->childCount(); ++i)
    if (box->GetChild(i)->gameObject()->activeSelf()) return i;
  return -1;
}

std::string Activeness() {
  auto* bar = DailyBar();
  return bar && bar->numberText ? bar->numberText->text() : std::string();
}

engine::GameObject* DailyPart(const std::string& path) {
  auto* bar = DailyBar();
  engine::Transform* page = bar ? bar->transform()->parent() : nullptr;
  engine::Transform* part = page ? page->Find(path) : nullptr;
  return part && part->gameObject()->activeInHierarchy() ? part->gameObject() : nullptr;
}

}  // namespace

Walk Missions() {
  Walk walk{"missions", {}};
  auto& s = walk.steps;
  static const std::string kEntrance = "MainView:Canvas/Panel/UI/TopLeftBtnList/mask/list/chain/mission";
  s.push_back(Tap(kEntrance));
  // The screen's first showing raises its tutorial, which ends by going home.
  s.push_back(TutorialTappedThrough(5));
  s.push_back(Play("the mission screen, opened again if its tutorial went home",
                   [frames = std::make_shared<int>(0)](Hand& hand) {
    if (Shown("MissionView:Pages")) return Outcome::Done();
    if (!NotAtHome() && (*frames)++ % 30 == 1)
      if (engine::GameObject* entrance = Shown(kEntrance)) return KeepGoing(hand.Tap(entrance));
    return Outcome::Pending("the mission screen is not shown");
  }));
  auto claimedBefore = std::make_shared<bool>(false);
  s.push_back(Poll(
      "both daily tasks ready to claim at today's activeness 40, or claimed earlier today", [claimedBefore] {
        auto* first = Cell(kFirstTask);
        auto* second = Cell(kSecondTask);
        if (!first || !second) return Outcome::Pending("the daily tasks are not listed");
        *claimedBefore = Claimed(kFirstTask) && Claimed(kSecondTask);
        if (*claimedBefore || (first->ShowsClaimable() && second->ShowsClaimable() && Activeness() == "40"))
          return Outcome::Done();
        return Outcome::Pending("the tasks are neither ready nor claimed, activeness " + Activeness());
      }));
  std::vector<Step> claims;
  claims.push_back(TapAt("the first task's claim", []() -> engine::GameObject* {
    auto* cell = Cell(kFirstTask);
    return cell && cell->rayCast ? cell->rayCast->gameObject() : nullptr;
  }));
  Then(claims, RewardsTaken("the first task's item", "10001:1"));
  claims.push_back(WaitFor("the first task claimed, activeness 60, the box at 40 to open", [] {
    return Claimed(kFirstTask) && Activeness() == "60" && BoxMark(kReachedBox) == 1 && BoxMark(kLastBox) == 2;
  }));
  claims.push_back(TapAt("the box at 40",
                         [] { return DailyPart("ActiveValue/Boxes/Box" + std::to_string(kReachedBox)); }));
  Then(claims, RewardsTaken("the box's coins", "gold:500"));
  claims.push_back(WaitFor("the box at 40 opened", [] { return BoxMark(kReachedBox) == 0; }));
  claims.push_back(TapAt("the daily claim-all", [] { return DailyPart("Button"); }));
  Then(claims, RewardsTaken("the second task's coins and the last box's diamonds", "gold:500 diamond:50"));
  ThenIf(
      s, [claimedBefore] { return !*claimedBefore; }, std::move(claims));
  s.push_back(WaitFor("the second task claimed, activeness 100, the last box opened", [] {
    return Claimed(kSecondTask) && Activeness() == "100" && BoxMark(kReachedBox) == 0 && BoxMark(kLastBox) == 0;
  }));
  s.push_back(Tap("MissionView:Back"));
  return walk;
}

}  // namespace varel::client::play
