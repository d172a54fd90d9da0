#include "game/fishing/fishing_view.h"

#include <string>

#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "game/fishing/fishing_game_controller.h"

namespace varel::game {

void FishingView::LoadTargetFishingSpace(int space) {
  fishingSpaceID = space;
  // A round played now reports its outcome against this space.
  if (auto round = FishingGameController::gi()) round->setFishSpace(space);
  engine::console::Warning("FishingView: no fishing game for space " + std::to_string(space));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::FishingView, varel::game::View) {
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
