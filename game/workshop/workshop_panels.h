#pragma once
// The workshop's controllers and panels as its item cells drive them (upgrade, star-up, tailoring,
// decompose). The panels' own drawing and requests come with the workshop screens; until then each keeps
// what it was last asked to show.
#include <memory>
#include <vector>

#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"

namespace varel::game {

class UpgradeController : public SingleMonoBehaviour<UpgradeController> {
 public:
  int SelectedRoleID = 0;  // 0: all characters
  std::shared_ptr<EquipItem> m_equipItem;
  engine::Ref<engine::GameObject> EdittingItemBtn;
  bool skillLevelRedDot = false;
  std::shared_ptr<EquipItem> shownInPanels;

  bool ShowSkillLevelRedDot() const { return skillLevelRedDot; }
  void InitUpgradeItemStats(const std::shared_ptr<EquipItem>& record) { shownInPanels = record; }
};

// Owns the upgrade and star-up list: the records in list order.
class UpgradeSpawnItemBtn : public engine::Component {
 public:
  std::vector<std::shared_ptr<EquipItem>> showingList;
};

class ItemStatsControl : public engine::Component {
 public:
  std::shared_ptr<EquipItem> shown;
  void InitItemStats(const std::shared_ptr<EquipItem>& record) { shown = record; }
};

class StarItemStatsControl : public engine::Component {
 public:
  std::shared_ptr<EquipItem> shown;
  void InitStarItemStats(const std::shared_ptr<EquipItem>& record) { shown = record; }
};

class StarUpMaterialControl : public engine::Component {
 public:
  std::shared_ptr<EquipItem> shown;
  void Init(const std::shared_ptr<EquipItem>& record) { shown = record; }
};

// The preview model of the upgrade screens.
class UpgradeLive2DControl : public SingleMonoBehaviour<UpgradeLive2DControl> {
 public:
  int roleId = 0;
  std::shared_ptr<EquipItem> wearing;
  void LoadLive2DAndChangeCloth(int roleID, const std::shared_ptr<EquipItem>& record) {
    roleId = roleID;
    wearing = record;
  }
};

class TailorRecipeControl : public engine::Component {
 public:
  // The piece whose recipe is shown.
  std::shared_ptr<EquipItem> _equipItem;
  void Init(const std::shared_ptr<EquipItem>& record) { _equipItem = record; }
};

class DecomposeController : public SingleMonoBehaviour<DecomposeController> {
 public:
  // Piece id -> copies chosen for decomposing.
  engine::OrderedMap<int, int> ItemSelectedToDecompose;
  int totalSelected = 0;

  void UpdateTotalSelected() {
    totalSelected = 0;
    for (const auto& [id, count] : ItemSelectedToDecompose) totalSelected += count;
  }
};

// The decompose count pop-up; its confirm hands the chosen count back to the cell it was opened for.
class DecomposePopUpWindowControl : public engine::Component {
 public:
  std::shared_ptr<EquipItem> record;
  int currentSelected = 0;
  engine::Ref<engine::GameObject> itemBtn;

  template <class Btn>
  void ShowPanelAndInit(const std::shared_ptr<EquipItem>& piece, int currentSelectedNum, Btn* btn) {
    record = piece;
    currentSelected = currentSelectedNum;
    itemBtn = btn ? btn->gameObject() : nullptr;
    gameObject()->SetActive(true);
  }
  // Copies above the pieces that are kept (all but one) are refused.
  void OnConfirmBtnClicked(int chosen) {
    if (!record) return;
    if (chosen < 0 || chosen > record->amount - 1) {
      engine::console::Error("DecomposePopUpWindowControl: " + std::to_string(chosen) + " copies of piece " +
                             std::to_string(record->id) + " can't be chosen");
      return;
    }
    if (itemBtn) itemBtn->SendMessage("SetDecomposeNum", chosen, true);
    if (auto controller = DecomposeController::gi()) {
      controller->ItemSelectedToDecompose[record->id] = chosen;
      controller->UpdateTotalSelected();
    }
  }
};

}  // namespace varel::game
