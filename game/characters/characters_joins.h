#pragma once
// What the roster and its screens need of the features above them (the multi-character tower, the CG
// gallery, the dates); they fill them at start.
#include "core/callback.h"
#include "engine/base/join.h"
#include "frame/view/opening.h"

namespace varel::game {

class View;

struct CharactersJoins {
  static CharactersJoins& Get();

  // The multi-character tower's answer whether a character is alive there.
  engine::RequiredJoin<bool(int id)> MultiTowerAlive{"CharactersJoins::MultiTowerAlive"};
  // The CG gallery of a role, opened with `onEnter` run once it shows (the story library reads the roster,
  // so the screen cannot name it); nothing opens once `opener`'s opening has ended.
  engine::RequiredJoin<void(int roleID, CallBack<> onEnter, Opening<engine::Component> opener)> ShowCGList{
      "CharactersJoins::ShowCGList"};
  // The dating screen of a role, opened from `origin` (the dates read the roster).
  engine::RequiredJoin<void(View* origin, int roleID)> EnterDates{"CharactersJoins::EnterDates"};
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireCharactersJoins();
}  // namespace varel::game
