#pragma once
// Dressing character models in the outfits they wear: atlas textures painted onto the model's drawable
// groups under "Drawables", special-effect outfits under "Effect" and the model stage's shared particle
// holders, part effects under "PartEffect/{part}".
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/item_equip_db.h"
#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"
#include "frame/local/native_data_manager.h"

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

  static inline const std::string LIVE2DPATH = "Clothes/ClothesTexture/";
  static inline const std::string CUTINPATH = "Clothes/CutInTexture/";
  static inline const std::string PARTEFFECTPATH = "Clothes/PartEffect/";
  // Packed atlas columns hold group index * ATLASBIT + atlas number.
  static constexpr int ATLASBIT = 1000000;
  // A special outfit with this SpAtlasName is drawn as textures, not as effect objects.
  static constexpr int SPTEXTURE = 888;

  // Which outfit set: the battle set or the story set.
  enum class ClothingMode { Battle = 0, AVG = 1 };

  // A piece's chosen look, stored per account: true (the full look) when none is stored.
  static std::string LookKey(int clothId) { return "cloth" + std::to_string(clothId) + "Key"; }
  static bool LookChoice(int clothId) {
    auto store = NativeDataManager::gi();
    return store ? store->GetBool(LookKey(clothId), true) : true;
  }

  // The drawing core. `tar` is the model's "Drawables" object; null does nothing.
  static void dressUp(engine::GameObject* tar, const ItemEquipModel& itemModel, bool maxSkillLevel,
                      const std::string& TexturePath, bool needPartEffect);
  static void emptyFuc(engine::GameObject* tar, const ItemEquipModel& itemModel, bool maxSkillLevel,
                       const std::string& TexturePath, bool needPartEffect);
  // Blanks and hides every shown drawable of one group.
  static void takeoff(engine::GameObject* tar);
  // `tar` is the model's "Effect" object.
  static void takeOnSpEffect(engine::GameObject* tar, const ItemEquipModel& itemModel);
  // `tar` is the model's root.
  static void takeOffSpEffect(engine::GameObject* tar);
  // The numbers of a "|"-joined list; pieces that are not numbers are logged and left out.
  static std::vector<int> getHidenPart(const std::string& hidenString);

  // The character id a model object's name carries (its digits); 0 when it has none.
  static int RoleIdOfModel(const engine::GameObject* model);

  // By character id, on the model stage's model of that character.
  static void changePart(int roleID, const EquipItem* equipItem);
  static void changePart(int roleID, const EquipItem& equipItem) { changePart(roleID, &equipItem); }
  static void takeOffCloth(int roleID, int part);
  static void UpdateRoleDress(int roleID, ClothingMode clothingMode, bool dontTakeOnSpecialEffect);
  static void RoleDefaultDress(int roleID, ClothingMode clothingMode, const std::vector<int>* clothListWanted = nullptr);

  // On a given model object.
  static void changePart(engine::GameObject* role, const EquipItem* equipItem);
  static void changePart(engine::GameObject* role, const EquipItem& equipItem) { changePart(role, &equipItem); }
  static void takeOffCloth(engine::GameObject* role, int part);
  static void UpdateRoleDress(engine::GameObject* roleModel, int roleid, ClothingMode clothingMode,
                              bool dontTakeOnSpecialEffect);
  static void defaultDress(engine::GameObject* rolemodel, int roleID, ClothingMode clothingMode);

  // Skill cut-in models, painted from the cut-in texture folder without part effects.
  static void UpdateCutInRoleDress(engine::GameObject* roleModel, int roleid, ClothingMode clothingMode);
  static void changeCutInPart(engine::GameObject* role, const EquipItem* equipItem);
  static void takeOffCutInCloth(engine::GameObject* role, int part);

  // The dress-up challenge's current outfits.
  static void UpdateRoleDressToMiniGame(engine::GameObject* roleModel);

  // Null when the character has no default hair.
  static std::shared_ptr<EquipItem> GetDefaultHair(int roleID);
};

}  // namespace varel::game
