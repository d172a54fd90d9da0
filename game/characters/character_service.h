#pragma once
// The player's character roster.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/singleton.h"
#include "engine/base/log.h"

namespace varel::game {

// One character record of the roster; the last update's changed fields are kept by field number.
class CharacterInfo {
 public:
  static constexpr int kLevelField = 2;

  int Id = 0;
  int Level = 1;
  int64_t LevelExp = 0;   // total experience
  int64_t FavorExp = 0;   // favourability
  int Relation = 0;       // 3 (Bosom): may fight
  std::set<int> updatedFields;

  // True when the last update changed the property with that field number (2 = level).
  bool CheckIsUpdated(int propIndex) const { return updatedFields.count(propIndex) != 0; }
};

class CharacterService : public BaseService<CharacterService> {
 public:
  static constexpr int kPlayerCharacterId = 1;

  std::map<int, std::shared_ptr<CharacterInfo>> roster;

  int GetLevelById(int characterId) const {
    auto it = roster.find(characterId);
    if (it == roster.end() || !it->second) {
      engine::console::Log("因为不包含此角色" + std::to_string(characterId) + "等级数据，所以等级返回1，请检查");
      return 1;
    }
    return it->second->Level;
  }

  int64_t GetExpById(int characterId) const {
    auto it = roster.find(characterId);
    return it == roster.end() || !it->second ? 0 : it->second->LevelExp;
  }

  static constexpr int kRelationBosom = 3;
  bool RoleCanBattle(int roleID) const {
    auto it = roster.find(roleID);
    return it != roster.end() && it->second && it->second->Relation == kRelationBosom;
  }
};

}  // namespace varel::game
