#pragma once
// What the recharge screens ask of the features above them (the mall, the models and outfits, the missions'
// progress bar); the mall and the top fill them. Empty, nothing is shown.
#include <cstdint>

#include "engine/base/join.h"

namespace engine {
class GameObject;
}

namespace varel::game {

struct OutfitPreview;

struct RechargeJoins {
  static RechargeJoins& Get();

  // The mall's red dot for the fund page.
  engine::RequiredJoin<void(bool)> fundStoreRedDot{"RechargeJoins::fundStoreRedDot"};
  // Dresses the shared character model and shows it in `rawImage` (the top owns the models and the outfits).
  engine::RequiredJoin<void(const OutfitPreview&, engine::GameObject* rawImage)> showOutfitPreview{
      "RechargeJoins::showOutfitPreview"};
  // Puts the home screen's character back in its own outfit once a preview screen closed.
  engine::RequiredJoin<void()> restoreHomeOutfit{"RechargeJoins::restoreHomeOutfit"};
  // The total credits' progress bar fill (the bar belongs to the missions feature).
  engine::RequiredJoin<void(engine::GameObject* bar, int64_t current, int64_t total, bool animated)>
      creditsProgress{"RechargeJoins::creditsProgress"};
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireRechargeJoins();
}  // namespace varel::game
