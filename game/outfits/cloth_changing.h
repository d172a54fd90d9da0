#pragma once
// Dressing character models in the outfits they wear.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/item_equip_db.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"
#include "frame/local/native_data_manager.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_special_effect_manager.h"

namespace varel::game {

class ClothChanging {
 public:
  ClothChanging() = delete;

  // Outfit part numbers (the ItemEquip table's Position).
  static constexpr int HAIR = 1;
  static constexpr int FACE = 2;
  static constexpr int SUIT = 3;
  static constexpr int BROACH = 4;
  static constexpr int BACK = 5;
  static constexpr int SPEACIAL = 6;

  // Which outfit set: the battle set or the story set.
  enum class ClothingMode { Battle = 0, AVG = 1 };

  struct DressRequest {
    engine::Ref<engine::GameObject> model;
    int roleId = 0;
    ClothingMode mode = ClothingMode::Battle;
  };
  // The cut-in dressings asked for: the outfit textures they need are not part of this client yet, so the
  // model is left as it is and the request is logged and kept here.
  static inline std::vector<DressRequest> cutInDressRequests;

  static void UpdateCutInRoleDress(engine::GameObject* roleModel, int roleid, ClothingMode clothingMode) {
    if (clothingMode != ClothingMode::Battle && clothingMode != ClothingMode::AVG) return;
    engine::console::Warning("ClothChanging: no outfit textures to dress the cut-in of role " + std::to_string(roleid));
    cutInDressRequests.push_back(DressRequest{engine::Ref<engine::GameObject>(roleModel), roleid, clothingMode});
  }

  // What each character's model wears, by (role, position): the model's part textures come with the
  // outfit screens, so the dressing keeps the pieces it was given.
  static inline std::map<std::pair<int, int>, EquipItem> modelParts;
  static const EquipItem* WornOnModel(int roleId, int part) {
    auto it = modelParts.find({roleId, part});
    return it == modelParts.end() ? nullptr : &it->second;
  }

  // A piece's chosen look, stored per account: true (the full look) when none is stored.
  static std::string LookKey(int clothId) { return "cloth" + std::to_string(clothId) + "Key"; }
  static bool LookChoice(int clothId) {
    auto store = NativeDataManager::gi();
    return store ? store->GetBool(LookKey(clothId), true) : true;
  }

  // Dresses the model with the piece; position 6 puts its special effect on.
  static void changePart(int roleID, const EquipItem& equipItem) {
    auto equips = ItemEquipDB::gi();
    auto row = equips ? equips->GetDataById(equipItem.id) : nullptr;
    if (!row) {
      engine::console::Error("ClothChanging: no outfit row for piece " + std::to_string(equipItem.id));
      return;
    }
    if (row->RoleId != roleID) {
      engine::console::Error("ClothChanging: piece " + std::to_string(equipItem.id) + " belongs to role " +
                             std::to_string(row->RoleId) + ", not " + std::to_string(roleID));
      return;
    }
    modelParts[{roleID, row->Position}] = equipItem;
    if (row->Position == SPEACIAL)
      if (auto effects = ClothSpecialEffectManager::gi()) effects->ShowSPEffect(roleID);
  }

  // Position 1 puts the default hair back and 6 removes the special effect; the others come off the model.
  static void takeOffCloth(int roleID, int part) {
    modelParts.erase({roleID, part});
    if (part == SPEACIAL)
      if (auto effects = ClothSpecialEffectManager::gi()) effects->HideSPEffect();
  }

  // Dresses the model in its outfit set of that mode; the story set wears each piece in its chosen look.
  static void UpdateRoleDress(int roleId, ClothingMode clothingMode, bool dontTakeOnSpecialEffect) {
    auto sets = ClothEquipping::gi();
    if (!sets || !ClothEquipping::InGrid(roleId, 0)) return;
    const auto& grid = clothingMode == ClothingMode::AVG ? sets->AVGRoleEquipping : sets->roleEquipping;
    for (int part = HAIR; part <= SPEACIAL; ++part) {
      const auto& worn = grid[roleId][part];
      if (!worn || (part == SPEACIAL && dontTakeOnSpecialEffect)) {
        takeOffCloth(roleId, part);
        continue;
      }
      changePart(roleId, clothingMode == ClothingMode::AVG ? worn->changeMaxLook(LookChoice(worn->id)) : *worn);
    }
  }

 private:
  static inline const int kReset = engine::loop::AddResetHandler([] {
    cutInDressRequests.clear();
    modelParts.clear();
  });
};

}  // namespace varel::game
