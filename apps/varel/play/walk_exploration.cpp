// exploration: the offered task dispatched with a skill card, then claimed once the stand-in has finished it.
#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "game/explore/explore_cards.h"
#include "game/explore/explore_manager.h"
#include "game/explore/explore_view.h"
#include "proto/logic.pb.h"

namespace varel::client::play {

namespace {

constexpr int kOffer = 0;  // the stand-in's offered task, by its index

// The map's cell of the task at `index` with `status` (0 offered, 2 finished), once shown.
Step TapTask(int index, int status) {
  // Only the label treats every non-zero status as finished; the match below compares the exact
  // number, so a status of 1 would be reported as "the finished task" yet look for 1.
  return TapAt(status == 0 ? "the offered task" : "the finished task", [index, status]() -> engine::GameObject* {
    return FindUnder("ExploreView:Tasks", [index, status](engine::GameObject* object) -> engine::GameObject* {
      // Index and status must both match: with (0, 2), the cell of task 0 is passed over while its
      // status is still 0. Cells without a model yet are skipped too.
      auto* task = object->GetComponent<game::ui::ExploreTask>();
      return task && task->model && task->model->index() == index && task->model->status() == status ? object
                                                                                                      : nullptr;
    });
  });
}

}  // namespace

Walk Exploration() {
  Walk walk{"exploration", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/discover"));
  s.push_back(TapTask(kOffer, 0));
  s.push_back(Tap("ExploreProcessView:Cards/Slot0"));
  s.push_back(TapAt("the first skill card", []() -> engine::GameObject* {
    return FindUnder("ExploreCardChooseView:List/Viewport", [](engine::GameObject* object) -> engine::GameObject* {
      auto* card = object->GetComponent<game::ui::ExploreCard>();
      // Entries whose model, Cfg or button is missing are passed over, and the tap goes to the
      // card's button, not to the card object itself.
      return card && card->model && card->model->Cfg && card->btn ? card->btn->gameObject() : nullptr;
    });
  }));
  s.push_back(Tap("ExploreCardChooseView:BtnConfirm"));
  s.push_back(WaitFor("the card on the task", [] {
    auto manager = game::ExploreManager::gi();
    // Exactly one card must be held and the start button shown before the dispatch; a null manager
    // counts as not ready.
    return manager && manager->CurTaskCards.size() == 1 && Shown("ExploreProcessView:BtnStart");
  }));
  s.push_back(Tap("ExploreProcessView:BtnStart"));
  s.push_back(TapTask(kOffer, 2));
  s.push_back(Tap("ExploreProcessView:BtnCollect"));
  // The expected drops read as id:count, here two of item 10001.
  Then(s, RewardsTaken("the task's drops", "10001:2"));
  s.push_back(Tap("ExploreView:BtnBack"));
  return walk;
}

}  // namespace varel::client::play
