#pragma once
// Story actors' outfits: the authored clothing entries per character ("StoryData/RoleClothData.asset")
// that story actions dress actors in, what those actions last put on each character, and the dressings
// in the characters' own story sets.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "frame/items/equip_item.h"

namespace varel::game {

// An authoring label of the part an entry stands for; the entry's place in its list is what counts.
enum class RoleClothPartType { Hair = 1, Face = 2, Clothing = 3, Brooch = 4, Accessory = 5, Special = 6 };

struct RoleClothData {
  RoleClothPartType type = RoleClothPartType::Hair;
  std::string name;
  int id = 0;  // 0 or below: nothing
  int star = 0;
  int namAndIDInt = 0;
  bool unDress = false;
  std::shared_ptr<EquipItem> equipItem;

  // The record for the entry: the cached one while its id and star match the entry's.
  std::shared_ptr<EquipItem> GetEquipItem();
};

struct RoleOneClothing {
  int id = 0;
  std::string clothName;
  std::vector<RoleClothData> cloth;  // by part, the first for part 1
};

struct RoleAllClothing {
  int roleID = 0;
  std::vector<RoleOneClothing> myCloths;

  RoleOneClothing* Get(int id);
  void ChangeClothing(int roleID, engine::GameObject* actor, int clothingID);
};

class RoleClothingData : public engine::Reflected {
 public:
  static constexpr const char* resPath = "StoryData/RoleClothData.asset";

  std::vector<RoleAllClothing> roleCloth;

  static inline std::shared_ptr<RoleClothingData> tempCurRoleClothingData;
  // What story actions last put on each character, by character and part.
  static inline std::map<int, std::map<int, std::shared_ptr<EquipItem>>> baseEquips;

  // Loaded on first use and kept for the run; null (tried again next time) while the asset is missing.
  static std::shared_ptr<RoleClothingData> CurRoleClothingData();
  RoleAllClothing* Get(int roleID);

  static void ChangeClothing(engine::GameObject* actor, int roleID, int clothingID);
  static void UpdateBaseEquips(int part, int roleID, std::shared_ptr<EquipItem> item);
  static void ChangeToNeedClothing(const std::vector<std::shared_ptr<EquipItem>>& equips, int roleID,
                                   engine::GameObject* model);
  // The character's story set, never with a special outfit.
  static void ChangeToEquipingClothing(int roleID, engine::GameObject* model);
  static void ChangeToBaseClothingPart(int roleID, engine::GameObject* model, int index);
  static void ChangeToBaseClothing(int roleID, engine::GameObject* model);
  // The battle set's piece of that part, put on and returned; null (the part cleared) for an empty cell.
  static std::shared_ptr<EquipItem> ChangeToEqupingClothingPart(int roleID, engine::GameObject* model, int index);
  // `equips` holds the pieces of parts 1 to 6 in order; a shorter list is refused, logged.
  static void ChangeMiniGameClothing(const std::vector<std::shared_ptr<EquipItem>>& equips, int roleID,
                                     engine::GameObject* model);
  static void ClearBaseEquips() { baseEquips.clear(); }
};

}  // namespace varel::game
