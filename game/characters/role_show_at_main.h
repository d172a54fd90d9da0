#pragma once
// Puts the character the player chose ("RoleAtMain" of the per-account store) on the home screen. The
// character models and the stage they stand on come with the character-model feature; until then this
// shows the character's outfit effect and keeps which character it showed.
#include "app/local/native_data_manager.h"
#include "engine/object/game_object.h"
#include "game/outfits/cloth_special_effect_manager.h"

namespace varel::game {

class RoleShowAtMain : public engine::Component {
 public:
  // The character last shown; 0 before the first showing.
  int shownRoleId = 0;

  void InitRoleAtMain(bool initCloth) {
    (void)initCloth;
    auto store = NativeDataManager::gi();
    int role = store ? store->GetInt(NativeDataManager::RoleAtMain, 0) : 0;
    if (auto effects = ClothSpecialEffectManager::gi()) effects->ShowSPEffect(role);
    shownRoleId = role;
  }
};

}  // namespace varel::game
