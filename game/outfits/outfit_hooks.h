#pragma once
// What the outfit screens read of the layers above them (the characters' attribute grids, the inventory, the
// hand-over state of the screens, the tutorial): the top fills the joins. Empty (a test without the wiring),
// a grid reads 0, the inventory is empty, the wardrobe edits the story set and no tutorial runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "account/account_joins.h"
#include "engine/base/join.h"
#include "frame/frame_joins.h"

namespace varel::game {

class EquipItem;

struct OutfitAttributeGrids {
  // The final value and the level base of a character's attribute; 0 when unknown.
  engine::RequiredJoin<int32_t(int roleId, int attrId)> final{"OutfitAttributeGrids::final"};
  engine::RequiredJoin<int32_t(int roleId, int attrId)> base{"OutfitAttributeGrids::base"};
  // A try-on's change, added to the final value and to the outfits' share.
  engine::RequiredJoin<void(int roleId, int attrId, int32_t change)> addTryOn{
      "OutfitAttributeGrids::addTryOn"};

  int32_t Final(int roleId, int attrId) const { return final ? final(roleId, attrId) : 0; }
  int32_t Base(int roleId, int attrId) const { return base ? base(roleId, attrId) : 0; }
  void AddTryOn(int roleId, int attrId, int32_t change) const {
    if (addTryOn) addTryOn(roleId, attrId, change);
  }
};
OutfitAttributeGrids& AttributeGrids();

struct OutfitScreenHooks {
  // The inventory's outfit records, in its order.
  engine::RequiredJoin<std::vector<std::shared_ptr<EquipItem>>()> ownedOutfits{
      "OutfitScreenHooks::ownedOutfits"};
  // The wardrobe edits the battle set (else the story set).
  engine::RequiredJoin<bool()> battleWardrobe{"OutfitScreenHooks::battleWardrobe"};
  // The character another screen asked the wardrobe to open on, reset to 1 as it is read.
  engine::RequiredJoin<int()> takeClothingChangeRoleID{"OutfitScreenHooks::takeClothingChangeRoleID"};
  // The character is unlocked (may battle).
  engine::RequiredJoin<bool(int roleId)> roleUnlocked{"OutfitScreenHooks::roleUnlocked"};
  // An item's count in the material inventory (0 when absent).
  engine::RequiredJoin<int(int itemId)> materialCount{"OutfitScreenHooks::materialCount"};

  std::vector<std::shared_ptr<EquipItem>> OwnedOutfits() const {
    return ownedOutfits ? ownedOutfits() : std::vector<std::shared_ptr<EquipItem>>{};
  }
  bool BattleWardrobe() const { return battleWardrobe && battleWardrobe(); }
  bool GuideRunning() const { return AccountJoins::Get().GuideRunning(); }
  // The tutorial's animation-finished signal (core's, which the tutorial listens for).
  void AnimationFinished(int signal) const;
  int TakeClothingChangeRoleID() const { return takeClothingChangeRoleID ? takeClothingChangeRoleID() : 1; }
  bool RoleUnlocked(int roleId) const { return roleUnlocked && roleUnlocked(roleId); }
  int64_t Gold() const { return FrameJoins::Get().Gold(); }
  int MaterialCount(int itemId) const { return materialCount ? materialCount(itemId) : 0; }
  // The inventory's record of an outfit; none when not owned.
  std::shared_ptr<EquipItem> OwnedOutfit(int id) const;
};
OutfitScreenHooks& ScreenHooks();

// The wardrobe's saving step's reach above the outfits: the character records, the attributes, the back
// button's single-click flag, function gates, and where each way out of the wardrobe leads.
struct WardrobeSaveHooks {
  // The character's two sets refilled from its character record.
  engine::RequiredJoin<void(int roleId)> refillFromRecord{"WardrobeSaveHooks::refillFromRecord"};
  engine::RequiredJoin<void(int roleId)> recomputeAttributes{"WardrobeSaveHooks::recomputeAttributes"};
  // True once per showing of the wardrobe: reading it disarms it.
  engine::RequiredJoin<bool()> takeLeaveArmed{"WardrobeSaveHooks::takeLeaveArmed"};
  // An open function; a locked one shows the locked-function popup.
  engine::RequiredJoin<bool(int functionId)> functionOpen{"WardrobeSaveHooks::functionOpen"};
  engine::RequiredJoin<void()> leaveBack{"WardrobeSaveHooks::leaveBack"};
  engine::RequiredJoin<void()> leaveToUpgrade{"WardrobeSaveHooks::leaveToUpgrade"};
  engine::RequiredJoin<void()> leaveToPhoto{"WardrobeSaveHooks::leaveToPhoto"};
  // The hand-over to a workshop screen entered from the craft hall's dial: the craft flag set, and for the
  // upgrade screen no character or outfit preselected.
  engine::RequiredJoin<void(bool toUpgrade)> craftHandOver{"WardrobeSaveHooks::craftHandOver"};
};
WardrobeSaveHooks& SaveHooks();

}  // namespace varel::game
