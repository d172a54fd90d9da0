#pragma once
// What the outfit screens read of the layers above them (the characters' attribute grids, the inventory, the
// hand-over state of the screens, the tutorial): start-up installs the access. Unset, a grid reads 0, the
// inventory is empty, the wardrobe edits the story set and no tutorial runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace varel::game {

class EquipItem;

struct OutfitAttributeGrids {
  // The final value and the level base of a character's attribute; 0 when unknown.
  std::function<int32_t(int roleId, int attrId)> final;
  std::function<int32_t(int roleId, int attrId)> base;
  // A try-on's change, added to the final value and to the outfits' share.
  std::function<void(int roleId, int attrId, int32_t change)> addTryOn;

  int32_t Final(int roleId, int attrId) const { return final ? final(roleId, attrId) : 0; }
  int32_t Base(int roleId, int attrId) const { return base ? base(roleId, attrId) : 0; }
  void AddTryOn(int roleId, int attrId, int32_t change) const {
    if (addTryOn) addTryOn(roleId, attrId, change);
  }
};
OutfitAttributeGrids& AttributeGrids();

struct OutfitScreenHooks {
  // The inventory's outfit records, in its order.
  std::function<std::vector<std::shared_ptr<EquipItem>>()> ownedOutfits;
  // The wardrobe edits the battle set (else the story set).
  std::function<bool()> battleWardrobe;
  std::function<bool()> guideRunning;
  // The tutorial's animation-finished signal.
  std::function<void(int signal)> animationFinished;
  // The character another screen asked the wardrobe to open on, reset to 1 as it is read.
  std::function<int()> takeClothingChangeRoleID;
  // The character is unlocked (may battle).
  std::function<bool(int roleId)> roleUnlocked;
  // The owned gold and an item's count in the material inventory (0 when absent).
  std::function<int64_t()> gold;
  std::function<int(int itemId)> materialCount;

  std::vector<std::shared_ptr<EquipItem>> OwnedOutfits() const {
    return ownedOutfits ? ownedOutfits() : std::vector<std::shared_ptr<EquipItem>>{};
  }
  bool BattleWardrobe() const { return battleWardrobe && battleWardrobe(); }
  bool GuideRunning() const { return guideRunning && guideRunning(); }
  void AnimationFinished(int signal) const {
    if (animationFinished) animationFinished(signal);
  }
  int TakeClothingChangeRoleID() const { return takeClothingChangeRoleID ? takeClothingChangeRoleID() : 1; }
  bool RoleUnlocked(int roleId) const { return roleUnlocked && roleUnlocked(roleId); }
  int64_t Gold() const { return gold ? gold() : 0; }
  int MaterialCount(int itemId) const { return materialCount ? materialCount(itemId) : 0; }
  // The inventory's record of an outfit; none when not owned.
  std::shared_ptr<EquipItem> OwnedOutfit(int id) const;
};
OutfitScreenHooks& ScreenHooks();

// The wardrobe's saving step's reach above the outfits: the character records, the attributes, the back
// button's single-click flag, function gates, and where each way out of the wardrobe leads.
struct WardrobeSaveHooks {
  // The character's two sets refilled from its character record.
  std::function<void(int roleId)> refillFromRecord;
  std::function<void(int roleId)> recomputeAttributes;
  // True once per showing of the wardrobe: reading it disarms it.
  std::function<bool()> takeLeaveArmed;
  // An open function; a locked one shows the locked-function popup.
  std::function<bool(int functionId)> functionOpen;
  std::function<void()> leaveBack, leaveToUpgrade, leaveToPhoto;
  // The hand-over to a workshop screen entered from the craft hall's dial: the craft flag set, and for the
  // upgrade screen no character or outfit preselected.
  std::function<void(bool toUpgrade)> craftHandOver;
};
WardrobeSaveHooks& SaveHooks();

}  // namespace varel::game
