#pragma once
// One owned outfit piece, as the inventory and the outfit sets hold it.
namespace varel::game {

class EquipItem {
 public:
  EquipItem() = default;
  EquipItem(int id, int level, int star, int amount, int exp, int sklevel)
      : exp(exp), amount(amount), id(id), level(level), star(star), skilllevel(sklevel) {}

  // A copy that keeps the skill stage when `maxLook`, else shows the base look (stage 1).
  EquipItem changeMaxLook(bool maxLook) const {
    EquipItem copy(*this);
    if (!maxLook) copy.skilllevel = 1;
    return copy;
  }

  int exp = 0;
  int amount = 0;
  int id = 0;
  int level = 0;
  int star = 0;
  int skilllevel = 1;
};

}  // namespace varel::game
