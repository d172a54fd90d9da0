#pragma once
// The workshop's level-up panel: four experience items fed to the chosen outfit, the level projection with
// its animated bar, the gold cost and the state of the level-up button, the attribute preview and the
// one-click fill. Experience sums are 64-bit; the room left goes negative by the overflow of the last item,
// which is neither counted nor paid for.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "game/workshop/exp_item_counters.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace varel::game {

class EquipItem;
class Materials;
class UpgradeEXPBar;
class UpgradeEXPItemControl;
class UpgradeMaterials;

class ItemStatsControl : public engine::Component {
 public:
  std::shared_ptr<EquipItem> _equipItem;
  float _EXPNeedRatio = 0;
  int _originLevel = 0;
  int64_t _originEXP = 0;
  int _levelLimit = 0;
  int64_t _EXPToLevelLimit = 0;
  int64_t _EXPToLevelLimitForOneClick = 0;
  int64_t _totalEXPGet = 0;
  int CalFinalLvl = 0;
  int64_t CalFinalEXP = 0;
  int _targetLevel = 0;
  int64_t _targetEXP = 0, _targetLevelEXPMax = 0;
  int64_t _expInProcessing = 0;
  bool InProcessing = false;
  float SPEED = 2;
  std::vector<engine::TweenRef> tweeners;
  float goldCost = 0;
  engine::OrderedMap<int, float> ItemBaseAttr;

  engine::Ref<engine::Text> OriginLevelText, TargetLevelText, LimitLevelText, CostText, GoldText;
  engine::Ref<engine::Text> SuccessOriginLevelText, SuccesstargetLevelText;
  engine::Ref<engine::Text> UpgradeBtnText;
  engine::Ref<UpgradeEXPBar> _EXPBar, _OriginEXPBar;
  engine::Ref<engine::Transform> StatsChangingLayout;
  engine::Ref<engine::GameObject> _upgradeStatsPrefab;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::CanvasGroup> EXPItemBtns;
  engine::Ref<engine::Button> OneClickMatBtn, UpgradeBtn, DisabledUpgradeBtn;
  engine::Ref<engine::GameObject> sign;
  engine::Ref<UpgradeEXPItemControl> m_upgradeEXPItemControl;

  // None empties and hides the panel.
  void InitItemStats(const std::shared_ptr<EquipItem>& record);
  // False when there is no room left.
  bool OnEXPItemAdd(int exp);
  void OnEXPItemRemove(int exp);
  void JumpToFullEXP();
  void ChangeCostText(int64_t exp);
  void SetUpgradeBtnActive(bool active, const std::string& tooltip);
  void SetPanelToOrigin();
  void CalculateFinalLevelAndEXP();
  void takeEXP();
  void InitStats();
  void UpdateAttr();
  void insStat(int id, float origin, float change, const std::string& sign);
  void clearCurrent();
  void GoldUpdateRefreshBtn() { ChangeCostText(_totalEXPGet); }
  void UpdateItemToInventory(std::shared_ptr<EquipItem> oldRecord, std::shared_ptr<EquipItem> newRecord);

  // The experience from level k to k + 1: the outfit's ratio times the level's Exp, floored.
  int64_t Need(int level) const;

  void calculateRealOriginEXP();
  void InitLevel();
  void InitEXPBar();
  void InitItemUpgradeInfo();
  void InitEXPToLevelLimit();
  void InitSuccessPanel();

  void OnFirstFrame() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void StopTweens();
  void BarTo(float fraction, float seconds, std::function<void()> done);
  void SetBar(const engine::Ref<UpgradeEXPBar>& bar, float fraction);
  void ShowGold();
};

// The outfit level-up panel's four experience items; a stock change of one of them redraws the counts left.
class UpgradeEXPItemControl : public ExpItemCounters {
 public:
  static constexpr int UPGRADEITEMONEID = 102001;
  static constexpr int UPGRADEITEMTWOID = 102002;
  static constexpr int UPGRADEITEMTHREEID = 102003;
  static constexpr int UPGRADEITEMFourID = 102004;
  static constexpr int kItemIds[4] = {UPGRADEITEMONEID, UPGRADEITEMTWOID, UPGRADEITEMTHREEID, UPGRADEITEMFourID};

  engine::Ref<ItemStatsControl> _itemStatsControl;

  void updateItemAmount(std::shared_ptr<Materials> oldRecord, std::shared_ptr<Materials> newRecord);
  void UpdateInventory() {}
  // How many of item `index` are selected.
  int Selected(int index) const { return Chosen(index); }

  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  std::array<int, 4> ItemIds() const override {
    return {UPGRADEITEMONEID, UPGRADEITEMTWOID, UPGRADEITEMTHREEID, UPGRADEITEMFourID};
  }
  int Owned(int itemId) const override;
  bool AddExp(int exp) override;
  void RemoveExp(int exp) override;
};

}  // namespace varel::game
