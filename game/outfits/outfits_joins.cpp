// How the model stage's portraits are dressed: the battle outfit, without the special part.
#include "game/outfits/outfits_joins.h"

#include "engine/base/join.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"

namespace varel::game {

void WireOutfitsJoins() {
  const engine::joins::WiringStep step("WireOutfitsJoins");
  auto& hooks = Live2DCapture::hooks();
  hooks.dressForPortrait = [](engine::GameObject* model, int roleID) {
    ClothChanging::UpdateRoleDress(model, roleID, ClothChanging::ClothingMode::Battle, true);
  };
  hooks.dressCutInForPortrait = [](engine::GameObject* cutIn, int roleID) {
    ClothChanging::UpdateCutInRoleDress(cutIn, roleID, ClothChanging::ClothingMode::Battle);
  };
  hooks.putOn = [](engine::GameObject* model, const EquipItem* item) {
    ClothChanging::changePart(model, item);
  };
}

}  // namespace varel::game
