#pragma once
// What the items ask of the features above them (the roster, the outfits, the resource purchase service);
// the top and the shop fill them at start.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "engine/base/join.h"
#include "proto/logic_fwd.h"

namespace varel::game {

class EquipItem;

struct ItemsJoins {
  static ItemsJoins& Get();

  // Uses that many of an item through the server.
  engine::RequiredJoin<void(int itemId, int count)> UseItem{"ItemsJoins::UseItem"};
  // Opens packages through the server.
  engine::RequiredJoin<void(int packageId, int count, const PTGameElement* element,
                            CallBack<std::vector<PTGameElement>> onSuccess, CallBack<> onError)>
      UsePackageItem{"ItemsJoins::UsePackageItem"};
  // The roster's characters, each with whether it may battle (only those get a filter button).
  engine::RequiredJoin<std::vector<std::pair<int, bool>>()> RoleButtonStates{"ItemsJoins::RoleButtonStates"};

  // Facts of the characters and their worn outfits; unset, no character can battle and nothing is worn.
  // (Whether a slot is worn is the popups' join, PopupJoins::Get().outfitSlotFilled.)
  engine::RequiredJoin<bool(int roleId)> roleCanBattle{"ItemsJoins::roleCanBattle"};
  // Every worn record (battle and story outfits) replaced by what `current` gives for its id; a null answer
  // keeps the slot's record.
  engine::RequiredJoin<void(const std::function<std::shared_ptr<EquipItem>(int id)>& current)> repointWorn{
      "ItemsJoins::repointWorn"};
  // The quick-equip prompt for a newly obtained cloth.
  engine::RequiredJoin<void(std::shared_ptr<EquipItem>)> showFastEquip{"ItemsJoins::showFastEquip"};
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireItemsJoins();
}  // namespace varel::game
