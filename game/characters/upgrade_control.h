#pragma once
// The experience-item level-up panels: a character's (RoleUpgradeControl) and a memory card's
// (MemoryForceUpgradeControl). Both feed the four experience items through the same projection, hold-to-repeat
// slots and one-click choice; they differ in the experience table, the level limit, the preview and the request.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "game/workshop/upgrade_exp_bar.h"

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

  // Steps shared by both panels' initialisation.
  int ExpBefore(int level) const;
  void ResetProjection();
  void InitEXPBar();
  void InitEXPToLevelLimit();
  void InitSuccessPanel();
  void InitButtons();
  void takeEXP();
  void PlaySuccess(bool withSound);
  engine::Routine refreshLevelAndItems();

 private:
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
  void UpdateAttr() override;
  void Reinitialise() override;
  void InitMFUpgradeInfo();
};

// The four experience-item slots with their counts and press-and-hold repeat.
class UpgradeEXPItemControlBase : public engine::Component {
 public:
  static constexpr int UPGRADEITEMONEID = 104001;
  static constexpr int UPGRADEITEMTWOID = 104002;
  static constexpr int UPGRADEITEMTHREEID = 104003;
  static constexpr int UPGRADEITEMFourID = 104004;
  static constexpr float INTERVAL = 0.1f, INTERVAL222 = 0.05f, INTERVAL333 = 0.025f;
  static constexpr float Threshold = 2.0f, Threshold2 = 5.0f;
  static constexpr int kItemIds[4] = {UPGRADEITEMONEID, UPGRADEITEMTWOID, UPGRADEITEMTHREEID, UPGRADEITEMFourID};

  engine::Ref<engine::Text> EXPItem1Count, EXPItem2Count, EXPItem3Count, EXPItem4Count;
  engine::Ref<engine::Image> EXPItem1Image, EXPItem2Image, EXPItem3Image, EXPItem4Image;
  engine::Ref<engine::Text> EXPItem1NameText, EXPItem2NameText, EXPItem3NameText, EXPItem4NameText;
  engine::Ref<engine::Text> EXPItem1EXPValueText, EXPItem2EXPValueText, EXPItem3EXPValueText, EXPItem4EXPValueText;
  engine::Ref<engine::GameObject> EXPItem1MinusGroup, EXPItem2MinusGroup, EXPItem3MinusGroup, EXPItem4MinusGroup;
  int tmpItem1Count = 0, tmpItem2Count = 0, tmpItem3Count = 0, tmpItem4Count = 0;
  int Item1EXPAmount = 0, Item2EXPAmount = 0, Item3EXPAmount = 0, Item4EXPAmount = 0;
  std::shared_ptr<UpgradeMaterials> MyUpgradeMaterials;

  // Hold state per slot (index 0 = slot 1) and direction.
  struct Hold {
    bool clicking = false;
    float timer = 0;
    float length = 0;
  };
  Hold EXPItemKey[4];
  Hold RemoveEXPItemKey[4];

  void Init();
  int GetEXPItemCount(int itemIndex) const;
  int GetEXPItemEXPAmount(int itemIndex) const;
  void OnEXPItemClick(int slot);
  void OnEXPItemRemove(int slot);
  void OnEXPItemKeyDown(int slot);
  void OnEXPItemKeyUp(int slot);
  void OnRemoveEXPItemKeyDown(int slot);
  void OnRemoveEXPItemKeyUp(int slot);
  void UpdateInventory();
  void ClearUpList();
  // The icons, names and experience values of the four items (when the component starts).
  void FillItems();

#define VAREL_SLOT_OPERATIONS(n)                                \
  void OnEXPItem##n##Click() { OnEXPItemClick(n); }             \
  void OnEXPItem##n##Remove() { OnEXPItemRemove(n); }           \
  void OnEXPItem##n##KeyDown() { OnEXPItemKeyDown(n); }         \
  void OnEXPItem##n##KeyUp() { OnEXPItemKeyUp(n); }             \
  void OnRemoveEXPItem##n##KeyDown() { OnRemoveEXPItemKeyDown(n); } \
  void OnRemoveEXPItem##n##KeyUp() { OnRemoveEXPItemKeyUp(n); }
  VAREL_SLOT_OPERATIONS(1)
  VAREL_SLOT_OPERATIONS(2)
  VAREL_SLOT_OPERATIONS(3)
  VAREL_SLOT_OPERATIONS(4)
#undef VAREL_SLOT_OPERATIONS

  // Slot n's named members, n = 1..4.
  int& TmpCount(int slot);
  int& EXPAmount(int slot);
  engine::Text* CountText(int slot) const;
  engine::GameObject* MinusGroup(int slot) const;
  int Chosen(int slot) const;

 protected:
  virtual UpgradeControlBase* Control() const = 0;
  void OnFirstFrame() override { FillItems(); }
  void OnFrame() override;

 private:
  void ShowCount(int slot);
  void Repeat(Hold& hold, int slot, bool add);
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
