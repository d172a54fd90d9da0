#pragma once
// What the workshop reaches above it: the workshop's edited outfit button, the hand-over state of a material's
// way back, and the chapters service for the star-up's one-click sweep. The top fills them.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "engine/base/join.h"
#include "frame/view/opening.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace varel::game {

class EquipItem;

struct WorkshopJoins {
  static WorkshopJoins& Get();

  // Redraws the workshop's edited outfit button with `current` when it shows the outfit `changedId`; false
  // when it shows another or is no outfit button (the buttons are above the workshop).
  engine::RequiredJoin<bool(engine::GameObject* button, int changedId, const std::shared_ptr<EquipItem>& current)>
      refreshEditedButton{"WorkshopJoins::refreshEditedButton"};
  // The way back from a material's source to the screen the cell lives in, by that screen's type name;
  // none for other screens (the hand-over state is above the workshop).
  engine::RequiredJoin<CallBack<>(const std::string& viewType)> returnActionFor{"WorkshopJoins::returnActionFor"};
  // The one-click sweep's chapters service; empty, nothing can be swept. (The stages' records load through
  // FrameJoins::loadStages.)
  engine::RequiredJoin<bool(int stageId)> canSweep{"WorkshopJoins::canSweep"};
  // One sweep of the stage. `done` gets each result's (item id, amount) drops and the results themselves,
  // kept for the result view; `failed` when the sweep was refused or its reply unreadable.
  engine::RequiredJoin<void(
      int stageId,
      std::function<void(std::vector<std::vector<std::pair<int, int64_t>>> drops, std::any results)> done,
      std::function<void()> failed)>
      sweep{"WorkshopJoins::sweep"};
  // The result view over every sweep's results, shown over `asker`'s opening only; once it has ended the
  // rewards are told in a tip.
  engine::RequiredJoin<void(const std::vector<std::any>& results, Opening<engine::Component> asker)> showResults{
      "WorkshopJoins::showResults"};
};

}  // namespace varel::game
