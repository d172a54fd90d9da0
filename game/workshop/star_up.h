#pragma once
// The workshop's star-up panel: the star half (current and next star, the attribute changes the next star
// brings, the level check) and the cost half (materials and gold of one step), their material cells, the
// part tabs' look, and the action button's star-up request. The star half fills first and the cost half
// second, so the greyed button's message is the cost half's when it has one.
#include <any>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "engine/base/ordered_map.h"
#include "engine/object/game_object.h"
#include "frame/items/materials.h"
#include "frame/view/opening.h"

namespace engine {
class Animator;
class Button;
class CanvasGroup;
class Image;
class ParticleSystem;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

class EquipItem;
class MatsNotEnough;
class PanelController;
class UpgradeController;

class SkillLevelUpStatsControl;
class ItemStatsControl;
class UpgradeEXPItemControl;

// A workshop cost text: entries type_id_count joined by "|"; type 1 an item (each id once, the first
// count kept), type 3 with id 0 gold; shorter entries and other types are ignored, unreadable numbers are 0.
void ParseWorkshopCost(const std::string& cost, engine::OrderedMap<int, int>& items, int32_t& gold);

// What is owned of one required item: an outfit's copies (one always stays, so it needs one more than the
// count) or a material's count.
struct OwnedMaterial {
  int owned = 0;
  bool outfit = false;
  bool shortOf = false;
};
OwnedMaterial CheckMaterial(int id, int required);

class StarItemStatsControl : public engine::Component {
 public:
  engine::Ref<engine::GameObject> OriginStar0;
  std::vector<engine::Ref<engine::GameObject>> OriginStar, TargetStar;
  engine::Ref<engine::Transform> StatsChangingLayout;
  engine::Ref<engine::GameObject> _starStatsPrefab;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Button> StarUpBtn;
  engine::Ref<engine::GameObject> DisabledStarUpBtn;
  engine::Ref<engine::Text> StarUpBtnText;
  engine::Ref<engine::GameObject> sign;
  engine::Ref<engine::GameObject> SuccessOriginStar0;
  std::vector<engine::Ref<engine::GameObject>> SuccessOriginStar, SuccessTargetStar;

  std::shared_ptr<EquipItem> _equipItem;
  engine::OrderedMap<int, float> ItemExtraAttr;

  void InitStarItemStats(const std::shared_ptr<EquipItem>& item);
  void SetPanelToOriginState();
  void InitOriginStar(int star);
  void InitTargetStar(int star);
  void CheckLevelEnoughForStarUp();
  void InitSuccessPanelOriginStar(int star);
  void InitStats();
  void insStat(int id, float value, float change, const std::string& sign);
  void clearCurrent();

 private:
  void Grey(int messageText);
};

class StarUpMaterialControl : public engine::Component {
 public:
  engine::Ref<engine::GameObject> StarUpMatPrefab;
  engine::Ref<engine::Text> CoinText;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Button> StarUpBtn;
  engine::Ref<engine::GameObject> DisabledStarUpBtn;
  // The view the panel lives in, handed to every cell.
  engine::Ref<engine::GameObject> fromView;
  engine::Ref<engine::GameObject> OneClickSweepBtn;

  std::shared_ptr<EquipItem> _equipItem;
  int32_t _goldRequired = 0;
  engine::OrderedMap<int, int> matRequireDic;

  void Init(const std::shared_ptr<EquipItem>& item);
  void getRequiredMats();
  void consumeStrProcess(const std::string& consume);
  void InitGold();
  void InitMats();
  void InsMats(int id, int owned, int required);
  void SetUnStarUpAble();
  void SetPanelToOriginState();
  void clearCurrent();
  void updateBtn(std::shared_ptr<Materials> oldRecord, std::shared_ptr<Materials> newRecord);

  // The one-click sweep of the stages that drop the step's missing materials, one sweep at a time.
  engine::OrderedMap<int, int64_t> localMatCount;
  int32_t localVitality = 0;
  int32_t vitaCost = 0;
  std::set<int> FinishItemID;
  // Each sweep's results, as the result view takes them.
  std::vector<std::any> oneclickResData;
  int sweepsMade = 0;
  // The control's opening when the run began: the result view opens over it only, else its rewards are tipped.
  Opening<engine::Component> runOpening;

  void OneClickComfirm();
  void OneClickGetAllRequiredMats();
  void SweepStep();
  void showSweepResult();

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void SweepDone(std::vector<std::vector<std::pair<int, int64_t>>> drops, std::any results);
  // A sweep answered once the opening that ran it ended: no further sweep; what was swept is shown.
  void SweepLeft(std::vector<std::vector<std::pair<int, int64_t>>> drops, std::any results);
  void SweepFailed();
  void EndRun(int tipWithoutResults);
  // A material's source stages in the table's order.
  static std::vector<int> SourceStages(int itemId);
  static bool IsOutfit(int itemId);
};

// One material of a cost: its icon, owned / required and name, and where a tap leads.
class StarUpMaterial : public engine::Component {
 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> count;
  engine::Ref<engine::Text> ItemName;
  int _matID = 0;
  int32_t _numRequired = 0;
  CallBack<> returnCallback;

  void Init(int id, int owned, int required, engine::GameObject* fromView);
  void OnShowDetailClick();
  void refreshNumHave(std::shared_ptr<Materials> oldRecord, std::shared_ptr<Materials> newRecord);
  void loadIcon();

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void ShowCount(int owned);
};

// A part tab's look: its image shows `highlightSP` when tapped, every sibling tab its `normalSP`.
class StarBottomBarBtnSpriteControl : public engine::Component {
 public:
  engine::Ref<engine::Image> _image;
  engine::Ref<engine::Sprite> normalSP, highlightSP;

  void OnClickSPChange();
  void SPBackToNormal();
};

// The workshop panels' action button: its level-up, star-up and skill stage-up requests.
class UpgradeBtn : public engine::Component {
 public:
  engine::Ref<UpgradeController> _upgradeController;
  engine::Ref<UpgradeEXPItemControl> _upgradeEXPItemControl;
  engine::Ref<ItemStatsControl> _itemStatsControl;
  engine::Ref<engine::CanvasGroup> UpgradeSuccess;
  engine::Ref<engine::ParticleSystem> UpgradeParticleSystem1;
  engine::Ref<StarItemStatsControl> _starItemStatsControl;
  engine::Ref<SkillLevelUpStatsControl> skillLevelUpStatsControl;
  engine::Ref<PanelController> StarUpSuccess, SkillUpSuccess;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::ParticleSystem> StarParticleSystem1, SuccessParticleSystem;

  // The request carries the selection as it was; the counters start a new one at once.
  void OnUpgradeBtnClicked();
  void ClothUpgradeSuccess();
  void ClothUpgradeSuccessFail();
  void OnStarUpBtnClicked();
  void ClothStarUpSuccess();
  void ClothStarUpFail();
  void OnSkillUpBtnClicked();
  void ClothSkillUpSuccess();
  void ClothSkillUpFail();

 private:
  // The overlay shown, held 1.5 s and faded over 0.75 s, then the workshop refilled from the inventory.
  void PlaySuccess(const engine::Ref<PanelController>& overlay, int guideSignal);
  // Particles, sound and the animator's cue; the group held 1.5 s and faded over `fadeOut`, then `finish`.
  void Celebrate(engine::ParticleSystem* first, engine::CanvasGroup* group, float fadeOut, std::function<void()> finish);
};

}  // namespace varel::game
