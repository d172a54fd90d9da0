#pragma once
// One owned item count. "ITEM_INFO_UPDATED" carries two of them, held by std::shared_ptr: the entry held
// so far (null for an item new to the inventory) and the entry with the new amount.
namespace varel::game {

class Materials {
 public:
  Materials() = default;
  Materials(int id, int amount) : id(id), amount(amount) {}

  int id = 0;
  int amount = 0;
};

}  // namespace varel::game
