#pragma once
// What the workshop's requests carry: the outfit and, for a level-up, the experience items spent; for a
// decomposition, the outfits and how many copies of each.
#include <utility>
#include <vector>

#include "frame/items/materials.h"

namespace varel::game {

class UpgradeItem {
 public:
  UpgradeItem() = default;
  UpgradeItem(int equipid, std::vector<Materials> materials) : equipid(equipid), materials(std::move(materials)) {}
  int equipid = 0;
  std::vector<Materials> materials;
};

class StarUpItem {
 public:
  StarUpItem() = default;
  explicit StarUpItem(int equipid) : equipid(equipid) {}
  int equipid = 0;
};

class SkillUpItem {
 public:
  SkillUpItem() = default;
  explicit SkillUpItem(int equipid) : equipid(equipid) {}
  int equipid = 0;
};

class DecomposeItem {
 public:
  DecomposeItem() = default;
  DecomposeItem(int id, int amount) : id(id), amount(amount) {}
  int id = 0;
  int amount = 0;
};

class DecomposeList {
 public:
  DecomposeList() = default;
  explicit DecomposeList(std::vector<DecomposeItem> equipments) : equipments(std::move(equipments)) {}
  std::vector<DecomposeItem> equipments;
};

}  // namespace varel::game
