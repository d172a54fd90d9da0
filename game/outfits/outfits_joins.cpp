// How the model stage's portraits are dressed: the battle outfit, without the special part.
#include "game/models/models_joins.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfits_joins.h"

#include "account/account_joins.h"
#include "core/guide_signal.h"
#include "engine/base/join.h"
#include "frame/items/equip_item.h"
#include "frame/frame_joins.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_view.h"

namespace varel::game {

// Built on the first call, so code that runs during static initialisation can already reach it.
OutfitsJoins& OutfitsJoins::Get() {
  static OutfitsJoins joins;
  return joins;
}

std::vector<std::shared_ptr<EquipItem>> OutfitsJoins::OwnedOutfits() const {
  return ownedOutfits ? ownedOutfits() : std::vector<std::shared_ptr<EquipItem>>{};
}

bool OutfitsJoins::GuideRunning() const { return AccountJoins::Get().GuideRunning(); }

void OutfitsJoins::AnimationFinished(int signal) const { GuideAnimationFinished(signal); }

int64_t OutfitsJoins::Gold() const { return FrameJoins::Get().Gold(); }

// The first record with the id wins. The list is a temporary, but the returned pointer shares
// ownership, so the record outlives it.
std::shared_ptr<EquipItem> OutfitsJoins::OwnedOutfit(int id) const {
  for (const auto& record : OwnedOutfits())
    if (record && record->id == id) return record;
  return nullptr;
}

// The joins filled here hold captureless lambdas that look up their services when called, so
// wiring can run before those services exist.
void WireOutfitsJoins() {
  const engine::joins::WiringStep step("WireOutfitsJoins");
  auto& hooks = ModelsJoins::Get();
  hooks.dressForPortrait = [](engine::GameObject* model, int roleID) {
    ClothChanging::UpdateRoleDress(model, roleID, ClothChanging::ClothingMode::Battle, true);
  };
  hooks.dressCutInForPortrait = [](engine::GameObject* cutIn, int roleID) {
    ClothChanging::UpdateCutInRoleDress(cutIn, roleID, ClothChanging::ClothingMode::Battle);
  };
  hooks.putOn = [](engine::GameObject* model, const EquipItem* item) {
    ClothChanging::changePart(model, item);
  };
  // Whether a character's battle outfit slot is worn: the popups' quick-equip offer and the inventory's prompt.
  PopupJoins::Get().outfitSlotFilled = [](int roleId, int position) {
    // InGrid has to come before the indexing, which it keeps inside the grid. Without the outfit
    // sets, or for a character or position outside the grid, the slot counts as not worn, so
    // callers need no check of their own.
    auto equipping = ClothEquipping::gi();
    return equipping && ClothEquipping::InGrid(roleId, position) && equipping->roleEquipping[roleId][position];
  };
}

}  // namespace varel::game
