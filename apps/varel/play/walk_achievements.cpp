// achievements: the achievement screen's first tab, the finished achievement claimed from its cell, its
// coins shown and the cell turned to the claimed look. A returning player who claimed it on an earlier run
// finds it in the claimed look, with nothing to claim.
#include <memory>
#include <vector>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/missions/achievement_service.h"
#include "game/missions/achievement_view.h"

namespace varel::client::play {

namespace {

constexpr int kFinished = 1;  // the stand-in's achievement whose count has reached its target
using Status = game::ui::AchievementStatus;

game::ui::AchievementItemRender* Cell(int id) {
  engine::GameObject* found =
      FindUnder("AchievementView:List/Viewport/Content", [id](engine::GameObject* object) -> engine::GameObject* {
        auto* cell = object->GetComponent<game::ui::AchievementItemRender>();
        return cell && cell->model && cell->model->status && cell->model->status->id == id ? object : nullptr;
      });
  return found ? found->GetComponent<game::ui::AchievementItemRender>() : nullptr;
}

// The cell's claim mark as shown: its sprite, or null when hidden.
engine::Sprite* Mark(game::ui::AchievementItemRender& cell) {
  engine::Image* mark = cell.collectStatus.get();
  return mark && mark->gameObject()->activeInHierarchy() ? mark->sprite() : nullptr;
}

}  // namespace

Walk Achievements() {
  Walk walk{"achievements", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopLeftBtnList/mask/list/chain/achievement"));
  // On an account that has not seen the screen, its tutorial plays first.
  auto claimedBefore = std::make_shared<bool>(false);
  s.push_back(Play("the finished achievement ready to claim, or claimed on an earlier run",
                   [guide = GuideTaps(), claimedBefore](Hand& hand) {
                     if (auto playing = guide(hand)) return *playing;
                     auto* cell = Cell(kFinished);
                     if (!cell) return Outcome::Pending("its cell is not shown");
                     *claimedBefore = cell->model->status->status == Status::kClaimed;
                     if (!*claimedBefore && cell->model->status->status != Status::kClaimable)
                       return Outcome::Pending();
                     return *claimedBefore || (Mark(*cell) == cell->unCollected.get() && cell->blinkEF &&
                                               cell->blinkEF->activeInHierarchy())
                                ? Outcome::Done()
                                : Outcome::Pending();
                   }));
  ThenIf(
      s, [claimedBefore] { return !*claimedBefore; },
      [] {
        std::vector<Step> claim;
        claim.push_back(TapAt("the achievement's claim", []() -> engine::GameObject* {
          auto* cell = Cell(kFinished);
          return cell ? cell->RewardClicker.get() : nullptr;
        }));
        Then(claim, RewardsTaken("the achievement's coins", "gold:500"));
        return claim;
      }());
  s.push_back(WaitFor("the achievement in the claimed look", [] {
    auto* cell = Cell(kFinished);
    return cell && cell->model->status->status == Status::kClaimed && Mark(*cell) == cell->collected.get() &&
           !cell->blinkEF->activeInHierarchy();
  }));
  s.push_back(Tap("AchievementView:Back"));
  return walk;
}

}  // namespace varel::client::play
