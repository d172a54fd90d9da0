#pragma once
// What the outfits read of the layers above them (the characters' attribute grids and skills, the inventory,
// the hand-over state of the screens, the mall's offers, the dress-up challenge, the tutorial): the top and
// the libraries above fill the joins. Empty (a test without the wiring), a grid reads 0, the inventory is
// empty, the wardrobe edits the story set and no tutorial runs.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/join.h"

namespace varel::game {

class EquipItem;
class Resource;
class SupplyItemInfo;

struct OutfitsJoins {
  static OutfitsJoins& Get();

  // The final value and the level base of a character's attribute; 0 when unknown.
  engine::RequiredJoin<int32_t(int roleId, int attrId)> finalAttribute{"OutfitsJoins::finalAttribute"};
  engine::RequiredJoin<int32_t(int roleId, int attrId)> baseAttribute{"OutfitsJoins::baseAttribute"};
  // A try-on's change, added to the final value and to the outfits' share.
  engine::RequiredJoin<void(int roleId, int attrId, int32_t change)> addTryOn{"OutfitsJoins::addTryOn"};
  // The skills a character has without outfits (active ones, then passive ones); the roster fills it.
  engine::RequiredJoin<std::pair<std::vector<int>, std::vector<int>>(int roleId)> NoneClothSkills{
      "OutfitsJoins::NoneClothSkills"};

  // The inventory's outfit records, in its order.
  engine::RequiredJoin<std::vector<std::shared_ptr<EquipItem>>()> ownedOutfits{"OutfitsJoins::ownedOutfits"};
  // The wardrobe edits the battle set (else the story set).
  engine::RequiredJoin<bool()> battleWardrobe{"OutfitsJoins::battleWardrobe"};
  // The character another screen asked the wardrobe to open on, reset to 1 as it is read.
  engine::RequiredJoin<int()> takeClothingChangeRoleID{"OutfitsJoins::takeClothingChangeRoleID"};
  // The character is unlocked (may battle).
  engine::RequiredJoin<bool(int roleId)> roleUnlocked{"OutfitsJoins::roleUnlocked"};
  // An item's count in the material inventory (0 when absent).
  engine::RequiredJoin<int(int itemId)> materialCount{"OutfitsJoins::materialCount"};

  // The wardrobe's saving step's reach above the outfits: the character records, the attributes, the back
  // button's single-click flag, function gates, and where each way out of the wardrobe leads.
  // The character's two sets refilled from its character record.
  engine::RequiredJoin<void(int roleId)> refillFromRecord{"OutfitsJoins::refillFromRecord"};
  engine::RequiredJoin<void(int roleId)> recomputeAttributes{"OutfitsJoins::recomputeAttributes"};
  // True once per showing of the wardrobe: reading it disarms it.
  engine::RequiredJoin<bool()> takeLeaveArmed{"OutfitsJoins::takeLeaveArmed"};
  // An open function; a locked one shows the locked-function popup.
  engine::RequiredJoin<bool(int functionId)> functionOpen{"OutfitsJoins::functionOpen"};
  engine::RequiredJoin<void()> leaveBack{"OutfitsJoins::leaveBack"};
  engine::RequiredJoin<void()> leaveToUpgrade{"OutfitsJoins::leaveToUpgrade"};
  engine::RequiredJoin<void()> leaveToPhoto{"OutfitsJoins::leaveToPhoto"};
  // The hand-over to a workshop screen entered from the craft hall's dial: the craft flag set, and for the
  // upgrade screen no character or outfit preselected.
  engine::RequiredJoin<void(bool toUpgrade)> craftHandOver{"OutfitsJoins::craftHandOver"};

  // What the outfit tip needs of a shop offer, filled by the mall: its goods, its cost and its purchase of
  // one. Empty, an offer shows nothing and the purchase is refused with a log.
  engine::RequiredJoin<std::shared_ptr<Resource>(const SupplyItemInfo&)> shopGoods{"OutfitsJoins::shopGoods"};
  engine::RequiredJoin<std::shared_ptr<Resource>(const SupplyItemInfo&)> shopCost{"OutfitsJoins::shopCost"};
  engine::RequiredJoin<void(std::shared_ptr<SupplyItemInfo>, int)> shopBuyOne{"OutfitsJoins::shopBuyOne"};

  // Rescores the dress-up challenge's outfit after a cell changed a slot; the challenge fills it while it
  // exists, and without a challenge there is nothing to rescore.
  engine::OptionalJoin<void()> miniGameOutfitChanged{"OutfitsJoins::miniGameOutfitChanged"};

  // The joins read with the answers an empty one stands for.
  int32_t Final(int roleId, int attrId) const { return finalAttribute ? finalAttribute(roleId, attrId) : 0; }
  int32_t Base(int roleId, int attrId) const { return baseAttribute ? baseAttribute(roleId, attrId) : 0; }
  void AddTryOn(int roleId, int attrId, int32_t change) const {
    if (addTryOn) addTryOn(roleId, attrId, change);
  }
  std::vector<std::shared_ptr<EquipItem>> OwnedOutfits() const;
  bool BattleWardrobe() const { return battleWardrobe && battleWardrobe(); }
  bool GuideRunning() const;
  // The tutorial's animation-finished signal (core's, which the tutorial listens for).
  void AnimationFinished(int signal) const;
  int TakeClothingChangeRoleID() const { return takeClothingChangeRoleID ? takeClothingChangeRoleID() : 1; }
  bool RoleUnlocked(int roleId) const { return roleUnlocked && roleUnlocked(roleId); }
  int64_t Gold() const;
  int MaterialCount(int itemId) const { return materialCount ? materialCount(itemId) : 0; }
  // The inventory's record of an outfit; none when not owned.
  std::shared_ptr<EquipItem> OwnedOutfit(int id) const;
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireOutfitsJoins();
}  // namespace varel::game
