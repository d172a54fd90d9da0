#pragma once
// The experience-item level-up panels: a character's (RoleUpgradeControl) and a memory card's
// (MemoryForceUpgradeControl). Both feed the four experience items through the same projection, hold-to-repeat
// slots and one-click choice; they differ in the experience table, the level limit, the preview and the request.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "game/workshop/exp_item_counters.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "ui/widgets/claim_gate.h"

namespace engine {
class Animator;
class Button;
class CanvasGroup;
class Image;
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace engine

namespace varel::game {

class TextLocalization;
class UpgradeEXPItemControlBase;

class UpgradeControlBase : public engine::Component {
 public:
  engine::Ref<engine::Text> OriginLevelText;
  engine::Ref<UpgradeEXPBar> _EXPBar;
  engine::Ref<UpgradeEXPBar> _OriginEXPBar;
  engine::Ref<engine::Transform> StatsChangingLayout;
  engine::Ref<engine::GameObject> _upgradeStatsPrefab;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Text> SuccessOriginLevelText, SuccesstargetLevelText;
  engine::Ref<engine::Text> TargetLevelText;
  engine::Ref<engine::Button> OneClickMatBtn, UpgradeBtn, DisabledUpgradeBtn;
  engine::Ref<engine::Text> UpgradeBtnText;
  engine::Ref<engine::Text> LimitLevelText;
  engine::Ref<engine::GameObject> sign;
  engine::Ref<engine::CanvasGroup> UpgradeSuccess;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::ParticleSystem> UpgradeParticleSystem1, SuccessParticleSystem;
  engine::Ref<TextLocalization> DisabledUpBtnText;

  int _originLevel = 0, _originEXP = 0;
  int _levelLimit = 0;
  int _targetLevel = 0, _targetEXP = 0, _targetLevelEXPMax = 0;
  int _totalEXPGet = 0;
  int _EXPToLevelLimit = 0;
  int _EXPToLevelLimitForOneClick = 0;
  int _expInProcessing = 0;
  bool InProcessing = false;
  float SPEED = 2;
  engine::OrderedMap<int, float> RoleBaseAttr;
  std::vector<int> AttrToShow{1, 2, 3, 4, 5};
  int CalFinalLvl = 0, CalFinalEXP = 0;
  std::vector<engine::TweenRef> tweeners;
  float _EXPNeedRatio = 1;

  bool OnEXPItemAdd(int exp);
  void OnEXPItemRemove(int exp);
  int CalculateFinalLevelAndEXP();
  void JumpToFullEXP();
  void SetUpgradeBtnActive(bool act, const std::string& Tooltip);
  void StopTweens();
  void TestLevelUpPartical() { PlaySuccess(false); }
  virtual void OnRoleLevelUpBtnClicked() = 0;

  // The experience that takes level L to the next; 0 (no row) ends the projection there.
  virtual int Need(int level) const = 0;
  virtual UpgradeEXPItemControlBase* ItemControl() const = 0;

 protected:
  virtual void UpdateAttr() = 0;
  // Reads the record again and resets the item slots.
  virtual void Reinitialise() = 0;

  // What the levels before `level` need together: one pass over the experience table, whatever the level.
  virtual int64_t ExpBefore(int level) const = 0;
  // Whether Upgrade may send now (marking it sent): not while a level-up sent from the panel waits for its
  // answer or, answered, for the panel's refresh, since until then the choice on show is the one spent.
  // Every initialisation from the record opens it again; so does a new session, for an answer lost with
  // the connection.
  bool SendLevelUp();
  // Steps shared by both panels' initialisation.
  void ResetProjection();
  void InitEXPBar();
  void InitEXPToLevelLimit();
  void InitSuccessPanel();
  void InitButtons();
  void takeEXP();
  void PlaySuccess(bool withSound);
  engine::Routine refreshLevelAndItems();

 private:
  ClaimGate levelUp_;
  float Fraction(int exp, int need) const;
  engine::TweenRef BarTween(float to, float duration);
};

class RoleUpgradeControl : public UpgradeControlBase {
 public:
  engine::Ref<UpgradeEXPItemControlBase> roleUpgradeEXPItemControl;
  int m_roleID = 0;

  void InitRoleLevelUp(int roleID);
  void OnRoleLevelUpBtnClicked() override;
  void LevelUpSuccess();
  void LevelUpFail();
  int Need(int level) const override;
  UpgradeEXPItemControlBase* ItemControl() const override;
  int calculateRealOrgEXP(int roleID) const;

 protected:
  int64_t ExpBefore(int level) const override;
  void UpdateAttr() override;
  void Reinitialise() override;
  void InitStats();
  void InitRoleUpgradeInfo();
  void insStat(int id, float OriginNum, float numChanged, const std::string& sign);
};

class MemoryForceUpgradeControl : public UpgradeControlBase {
 public:
  engine::Ref<UpgradeEXPItemControlBase> memoryForceUpgradeEXPItemControl;
  engine::Ref<engine::Text> BiglevelText;
  engine::Ref<engine::Image> LargeCGImage;
  engine::Ref<engine::Text> Attr1Pre, Attr1After, Attr2Pre, Attr2After, Attr3Pre, Attr3After;
  int m_mfID = 0;

  void InitMFLevelUp(int mfID);
  void OnRoleLevelUpBtnClicked() override;
  void LevelUpSuccess();
  void LevelUpFail(const std::string& msgText);
  int Need(int level) const override;
  UpgradeEXPItemControlBase* ItemControl() const override;

 protected:
  int64_t ExpBefore(int level) const override;
  void UpdateAttr() override;
  void Reinitialise() override;
  void InitMFUpgradeInfo();
};

// The four experience-item slots of the character and memory-card panels.
class UpgradeEXPItemControlBase : public ExpItemCounters {
 public:
  static constexpr int UPGRADEITEMONEID = 104001;
  static constexpr int UPGRADEITEMTWOID = 104002;
  static constexpr int UPGRADEITEMTHREEID = 104003;
  static constexpr int UPGRADEITEMFourID = 104004;
  static constexpr int kItemIds[4] = {UPGRADEITEMONEID, UPGRADEITEMTWOID, UPGRADEITEMTHREEID, UPGRADEITEMFourID};

  // An item the inventory has never listed is listed with 0 first.
  void Init();
  void UpdateInventory();

 protected:
  virtual UpgradeControlBase* Control() const = 0;
  std::array<int, 4> ItemIds() const override {
    return {UPGRADEITEMONEID, UPGRADEITEMTWOID, UPGRADEITEMTHREEID, UPGRADEITEMFourID};
  }
  int Owned(int itemId) const override;
  bool AddExp(int exp) override;
  void RemoveExp(int exp) override;
};

class RoleUpgradeEXPItemControl : public UpgradeEXPItemControlBase {
 public:
  engine::Ref<RoleUpgradeControl> _roleUpgradeControl;

 protected:
  UpgradeControlBase* Control() const override;
};

class MemoryForceUpgradeEXPItemControl : public UpgradeEXPItemControlBase {
 public:
  engine::Ref<MemoryForceUpgradeControl> _memoryForceUpgradeControl;

 protected:
  UpgradeControlBase* Control() const override;
};

}  // namespace varel::game
