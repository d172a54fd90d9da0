#pragma once
// Puts the character the player chose ("RoleAtMain" of the per-account store) on the home screen. The
// character models and the stage they stand on come with the character-model feature; until then this
// shows the character's outfit effect, puts it alone on the model stage and keeps which character it showed.
#include "engine/object/game_object.h"
#include "frame/local/native_data_manager.h"
#include "game/models/live2_d_capture.h"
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
    if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(role, Live2DCapture::BGType::Main, 1);
    shownRoleId = role;
  }
};

}  // namespace varel::game
