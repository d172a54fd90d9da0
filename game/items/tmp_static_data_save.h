#pragma once
// Values screens hand to the screens they open within a run: the characters they open on, the routes to
// return by, the cloth records of the workshop screens, a pending jump-back and the tracking of an item
// count the player was asked to collect. Partly reset on the way back to the login screen.
#include <any>
#include <memory>

#include "core/callback.h"
#include "frame/items/equip_item.h"
#include "frame/items/materials.h"

namespace varel::game {

class TmpStaticDataSave {
 public:
  TmpStaticDataSave() = delete;

#define VAREL_HANDED_OVER(T, Name, start) \
 public:                                  \
  static T Name() { return s_##Name; }    \
  static void Name(T value) { s_##Name = std::move(value); } \
                                          \
 private:                                 \
  static inline T s_##Name = start;

  // The character the wardrobe opens on; the one the character screen opens on (0: its own choice).
  VAREL_HANDED_OVER(int, ClothingChangeRoleID, 1)
  VAREL_HANDED_OVER(int, CharacterRoleID, 0)
  VAREL_HANDED_OVER(int, ClothCraftFlag, 0)
  // 1 or more: the character the upgrade screen preselects, with `TargetEquipItem` shown.
  VAREL_HANDED_OVER(int, FromClothingToUpgrade, 0)
  VAREL_HANDED_OVER(std::shared_ptr<EquipItem>, TargetEquipItem, nullptr)
  VAREL_HANDED_OVER(int, ForceCloseTailor, 0)
  VAREL_HANDED_OVER(int, FromAVGToClothChange, 0)
  // The routes back from the wardrobe to the pre-battle screen; kept across a return to login.
  VAREL_HANDED_OVER(int, FromPreBattleToClothChange, 0)
  VAREL_HANDED_OVER(int, FromIndividualTower, 0)
  VAREL_HANDED_OVER(int, FromDailyQuest, 0)
  VAREL_HANDED_OVER(int, FromMainViewRandomStage, 0)
  // One-shot guard against a double tap on the wardrobe's back button (and the fishing start).
  VAREL_HANDED_OVER(bool, ClothingViewBackBtnSingleClickFlag, false)
  // The pre-battle screen's data, to reopen it after the wardrobe (that screen's own model).
  VAREL_HANDED_OVER(std::any, CurrentPrebattleModel, std::any())
#undef VAREL_HANDED_OVER

 public:
  // The wardrobe edits the battle outfits (true) or the story outfits.
  static inline bool isBattleClothingView = false;
  static inline int jumpStageID = -1;
  // The cloth records of the tailor and upgrade screens, kept while a material's source is followed.
  static inline std::shared_ptr<EquipItem> tailorItem;
  static inline std::shared_ptr<EquipItem> upgradeItem;
  static inline int trackItemID = 0;
  static inline int trackRequireCount = 0;

  static CallBack<> JumpCallback() { return jumpCallback; }
  static void JumpCallback(CallBack<> value) { jumpCallback = std::move(value); }
  static bool needJump() { return static_cast<bool>(jumpCallback); }

  static void ResetAllDataOnReturnToLogin();
  // Runs the pending jump-back, then clears it and the item tracking.
  static void GoJump();
  static void RegisterItemTrack(int itemId, int requireCount);
  static void CheckItemTrack(std::shared_ptr<Materials> previous, std::shared_ptr<Materials> now);
  static void RemoveItemTrack();

 private:
  static inline CallBack<> jumpCallback;
};

}  // namespace varel::game
