#pragma once
// Puts the role the player chose ("RoleAtMain" of the per-account store) on the home screen: its outfit
// effect, its model alone on the model stage at its home placement, dressed in its story set (another screen
// may have dressed the shared model otherwise). Role 1's smile animation comes with the model feature.
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/base/log.h"
#include "frame/local/native_data_manager.h"
#include "game/characters/magic_positions.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_special_effect_manager.h"

namespace varel::game {

class RoleShowAtMain : public engine::Component {
 public:
  // The role shown; 0 before the first showing.
  int roleAtMain = 0;

  void InitRoleAtMain(bool initCloth) {
    (void)initCloth;
    auto store = NativeDataManager::gi();
    int role = store ? store->GetInt(NativeDataManager::RoleAtMain, 0) : 0;
    // A store written before the key existed (0) or holding no role shows the player's own.
    if (role < 1 || role > MagicPositions::CurrentMaxRoleID) {
      engine::console::Warning("RoleShowAtMain: stored role " + std::to_string(role) + " is no role; showing role 1");
      role = 1;
    }
    roleAtMain = role;
    if (auto effects = ClothSpecialEffectManager::gi()) effects->ShowSPEffect(role);
    auto stage = Live2DCapture::gi();
    if (!stage) return;
    stage->OpenTheOnlyLive2D(role, Live2DCapture::BGType::Main, 1);
    if (engine::GameObject* holder = stage->GetRoleHolder(role)) {
      const engine::Vector4& place = MagicPositions::PositionForMainV4[role - 1];
      holder->transform()->localPosition(engine::Vector3(place.x, place.y, place.z));
      holder->transform()->localScale(engine::Vector3(place.w, place.w, place.w));
    }
    ClothChanging::UpdateRoleDress(role, ClothChanging::ClothingMode::AVG, false);
  }
};

}  // namespace varel::game
