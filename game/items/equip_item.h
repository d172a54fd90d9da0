#pragma once
// One owned outfit piece, as the inventory and the outfit sets hold it.
namespace varel::game {

class EquipItem {
 public:
  EquipItem() = default;
  EquipItem(int id, int level, int star, int amount, int exp, int sklevel)
      : exp(exp), amount(amount), id(id), level(level), star(star), skilllevel(sklevel) {}

  int exp = 0;
  int amount = 0;
  int id = 0;
  int level = 0;
  int star = 0;
  int skilllevel = 0;
};

}  // namespace varel::game
