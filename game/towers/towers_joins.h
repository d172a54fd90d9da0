#pragma once
#include "core/callback.h"
#include "engine/base/join.h"
#include "frame/view/opening.h"

namespace varel::game {

class IndividualTowerManager;

struct TowersJoins {
  // The tower screen's opening, which the towers' wiring fills; the manager's openers go through it, so a
  // test of a screen that opens the towers can stand in for the screen. `askedFrom`: the opening of the
  // screen that asked (none: it opens on its own).
  engine::RequiredJoin<void(IndividualTowerManager& manager, bool enterRoloLevel, CallBack<> onOpen,
                            Opening<engine::Component> askedFrom)>
      openIndividualView{"TowersJoins::openIndividualView"};
  engine::RequiredJoin<void(IndividualTowerManager& manager, CallBack<> onOpen,
                            Opening<engine::Component> askedFrom)>
      openMultiTowerDirectly{"TowersJoins::openMultiTowerDirectly"};

  static TowersJoins& Get();
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireTowersJoins();

}  // namespace varel::game
