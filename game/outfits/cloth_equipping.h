#pragma once
// What each character wears: two outfit sets of six parts per character. Cells are indexed [role id 0..8,
// part 1..6]; a filled cell shares the record of the inventory (or a placeholder for an outfit not owned).
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "config/item_equip_db.h"
#include "core/singleton.h"
#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"
#include "game/outfits/outfits_joins.h"

namespace varel::game {

class ClothEquipping : public SingleClass<ClothEquipping> {
 public:
  static constexpr int kRoles = 9;
  static constexpr int kParts = 7;
  using Grid = std::array<std::array<std::shared_ptr<EquipItem>, kParts>, kRoles>;

  // The battle set and the story set.
  Grid roleEquipping{};
  Grid AVGRoleEquipping{};
  int currentEditingRoleID = 0;
  std::array<engine::Ref<engine::GameObject>, kParts> PrevItemBtn{};

  int EquippingTop() const { return equippingTop; }
  void EquippingTop(int value) { equippingTop = value; }

  static bool InGrid(int roleId, int part) { return roleId >= 0 && roleId < kRoles && part >= 0 && part < kParts; }

  void ClearUpEquipItem() {
    roleEquipping = Grid{};
    AVGRoleEquipping = Grid{};
  }

  // The skill of each battle-set outfit, parts 1 to 6, at its current stage; none for 0.
  std::vector<int> getRoleClothesSkills(int roleID) {
    std::vector<int> skills;
    if (roleID < 0 || roleID >= kRoles) return skills;
    auto equips = ItemEquipDB::gi();
    if (!equips) return skills;
    for (int part = 1; part < kParts; ++part) {
      const auto& item = roleEquipping[roleID][part];
      if (!item) continue;
      if (int skill = equips->GetSkillID(*item); skill != 0) skills.push_back(skill);
    }
    return skills;
  }

  // The outfit skills, then the character's own active and passive skills; duplicates kept.
  std::vector<int> getRoleAllSkills(int roleID) {
    std::vector<int> skills = getRoleClothesSkills(roleID);
    if (auto& noneClothSkills = OutfitsJoins::Get().NoneClothSkills) {
      auto [active, passive] = noneClothSkills(roleID);
      skills.insert(skills.end(), active.begin(), active.end());
      skills.insert(skills.end(), passive.begin(), passive.end());
    }
    return skills;
  }

 private:
  int equippingTop = 0;
};

// One character's outfit change as sent to the server: outfit ids by part number 1..6 (index 0 unused).
class SingleRoleEquipChangeEvent {
 public:
  SingleRoleEquipChangeEvent()
      : BattleEquipids(std::make_shared<std::array<int, 7>>()), AVGEquipids(std::make_shared<std::array<int, 7>>()) {}
  SingleRoleEquipChangeEvent(int roleid, std::shared_ptr<std::array<int, 7>> battle,
                             std::shared_ptr<std::array<int, 7>> avg)
      : roleid(roleid), BattleEquipids(std::move(battle)), AVGEquipids(std::move(avg)) {}

  int roleid = 0;
  std::shared_ptr<std::array<int, 7>> BattleEquipids;
  std::shared_ptr<std::array<int, 7>> AVGEquipids;
};

class EquipChangeEvent {
 public:
  explicit EquipChangeEvent(std::vector<SingleRoleEquipChangeEvent> dressinfo) : dressinfo(std::move(dressinfo)) {}
  std::vector<SingleRoleEquipChangeEvent> dressinfo;
};

class Equipments {
 public:
  Equipments() = default;
  Equipments(int roleid, std::vector<int> equipids) : roleid(roleid), equipids(std::move(equipids)) {}
  int roleid = 0;
  std::vector<int> equipids;
};

}  // namespace varel::game
