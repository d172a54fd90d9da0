#pragma once
// The workshop's controllers and panels as its item cells drive them (upgrade, star-up, tailoring,
// decompose).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/object/game_object.h"
#include "engine/ui/image.h"
#include "frame/items/equip_item.h"
#include "game/workshop/decompose.h"
#include "game/workshop/level_up.h"
#include "game/workshop/star_up.h"
#include "game/workshop/tailor_recipe.h"

namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {

namespace ui {
class LoopScrollList;
}

class BarSwap;
class SkillLevelUpMaterialControl;
class SkillLevelUpStatsControl;
class SkillLevelUpRedDotControl;

// The star rewards window's entry; the window reads the dates, above the workshop.
class UpgradeStarJibanRewardBase : public engine::Component {
 public:
  virtual void InitJibanReward(const std::shared_ptr<EquipItem>& equipItem) = 0;
};

// The workshop screen's working part: the outfit being worked on, handed to every panel at once, and the
// choice of the one panel shown. A panel counts as shown while its canvas group blocks raycasts (the
// timelines that bring panels in and out leave it so); the skill panel counts as visible while its alpha is
// above 0.01.
class UpgradeController : public SingleMonoBehaviour<UpgradeController> {
 public:
  enum Panel { UpgradePanelTab = 0, StarPanelTab = 1, SkillLevelUpTab = 2, EmptyTab = 3 };
  static constexpr float TRANSDURATION = 1.0f;
  static constexpr const char* BIGICONPATH = "Icons/BigIcon/";

  // The screen; told "HighlightTheSwitchBtn" (int panel) as the panel changes.
  engine::Ref<engine::GameObject> upgradeView;
  engine::Ref<ItemStatsControl> itemStatsControl;
  engine::Ref<StarItemStatsControl> starItemStatsControl;
  engine::Ref<StarUpMaterialControl> starUpMaterialControl;
  engine::Ref<UpgradeStarJibanRewardBase> upgradeStarJibanReward;
  engine::Ref<UpgradeEXPItemControl> upgradeEXPItemControl;
  engine::Ref<SkillLevelUpMaterialControl> skillLevelUpMaterialControl;
  engine::Ref<SkillLevelUpStatsControl> skillLevelUpStatsControl;
  engine::Ref<SkillLevelUpRedDotControl> m_skillLevelUpRedDotControl;
  // The slot tabs; told to list the last listed slot again when the character filter changes.
  engine::Ref<BarSwap> barSwap;
  engine::Ref<engine::GameObject> WatchRewardBtn;
  engine::Ref<engine::GameObject> BeforeAfterBtn;
  engine::Ref<engine::Image> CenterItemImage;
  engine::Ref<engine::CanvasGroup> UpgradePanel, StarUpPanel, SkillUpPanel;
  engine::Ref<engine::TimelinePlayer> ShowUpgradeTimeline, HideUpgradeTimeline, ShowStarTimeline,
      HideStarTimeline, ShowSkillUpTimeline, HideSkillUpTimeline;

  int SelectedRoleID = 1;  // 0: all characters
  std::shared_ptr<EquipItem> m_equipItem;
  engine::Ref<engine::GameObject> EdittingItemBtn;
  std::string lastEquipCenterImagePath;

  // The one way the worked-on outfit changes; none puts every panel in its empty state.
  void InitUpgradeItemStats(const std::shared_ptr<EquipItem>& item);
  void DecideUpgradeOrStarUp(const std::shared_ptr<EquipItem>& item);
  void ShowUpgradePanel();
  void ShowStarUpPanel();
  void ShowSkillLevelUpPanel();
  // Fades between the level-up and the star-up panel.
  void ShowUpgradePanel2();
  void ShowStarUpPanel2();
  void RefreshPanel();
  void refreshStarUpBtn() { RefreshPanel(); }
  void refreshSelectItem() { InitUpgradeItemStats(m_equipItem); }
  bool ShowSkillLevelRedDot() const;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void SwitchTo(int functionId, Panel tab);
  void FadeBetween(engine::CanvasGroup* from, engine::CanvasGroup* to);
  void ShowCenterIcon(const EquipItem& item);
  void HookGuideSignals(bool on);
  void GuideSignal1(engine::TimelinePlayer*);
  void GuideSignal3(engine::TimelinePlayer*);
};

// The skill stage-up panel's cost half: the materials and gold of the next stage against what is owned.
class SkillLevelUpMaterialControl : public engine::Component {
 public:
  engine::Ref<engine::GameObject> StarUpMatPrefab;  // a material cell (`StarUpMaterial`)
  engine::Ref<engine::Transform> content;
  engine::Ref<engine::Text> CoinText;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Button> SkillUpBtn;
  engine::Ref<engine::GameObject> DisabledSkillUpBtn;
  engine::Ref<engine::Text> SkillUpBtnText;
  bool enoughMats = false;
  std::shared_ptr<EquipItem> _equipItem;
  int32_t _goldRequired = 0;
  engine::OrderedMap<int, int> matRequireDic;

  bool EnoughMats() const { return enoughMats; }
  void Init(const std::shared_ptr<EquipItem>& item);
  void SetPanelToOriginState();
  void SetBtnActive(bool on);
  void SetUnSKillUpAble();
  void RefreshBtn() { Init(_equipItem); }
  void getRequiredMats();

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Tip(int text);
  void AddCell(int id, int owned, int required);
};

// The skill stage-up panel's skill half: the skill now and at the next stage, the description with the next
// stage's changes marked, and the switch between the outfit's base art and its last-stage art.
class SkillLevelUpStatsControl : public engine::Component {
 public:
  engine::Ref<engine::GameObject> SkilllevelObject;
  engine::Ref<engine::Image> SkillIcon, SkillUpSuccessIcon;
  engine::Ref<engine::Text> SkillOrgLevelText, SkillTarLevelText;
  engine::Ref<engine::Text> SkillUpSuccessSkillOrgLevelText, SkillUpSuccessSkillTarLevelText;
  engine::Ref<engine::GameObject> arrowImage;
  engine::Ref<engine::Text> SkillDesText;
  engine::Ref<engine::Image> centerImage;
  engine::Ref<engine::GameObject> beforeSkillUp, afterSkillUp;
  std::shared_ptr<EquipItem> m_equipItem;
  bool currentImageMaxRankState = true;

  void Init(const std::shared_ptr<EquipItem>& record);
  void SetPanelToOriginState();
  // The current skill's description with each value the next stage changes followed by its change; empty
  // when the two descriptions don't match in form.
  static std::string getCanSkillUpDes(int skillNow, int skillNext);
  static std::string getMaxRankSkillDes(int skillId);
  void InitSwitchImageBtn();
  void OnSwitchImageBtnClicked();
  void ToNotMaxRankState();
  void ToMaxRankState();
  void ChangeBackToDefaultImage();

 private:
  int MaxStage() const;
  void ShowArt(int stage);
};

// A skill-level preview of the level-up panel's outfit: the level band (level / 10 + 1) now and after.
class UpgradeSkillStats : public engine::Component {
 public:
  engine::Ref<engine::Image> SkillIcon;
  engine::Ref<engine::Text> CurrentText, TargetText;
  engine::Ref<engine::GameObject> sign;
  int skillId = 0;
  int current = 0;

  void Init(const std::shared_ptr<EquipItem>& record);
  void UpdateSkillTargetLevel(int targetLevel);
};

// Owned outfits by character (0: those of every unlocked character) and part; outfits without a row, or
// naming a character or part outside the grid, are left out.
using OutfitGrid = std::array<std::array<std::vector<std::shared_ptr<EquipItem>>, 8>, 9>;
void GroupOwnedOutfits(OutfitGrid& grid);

// The skill stage-up red dots: a part's dot where some outfit of the chosen character can be raised.
class SkillLevelUpRedDotControl : public engine::Component {
 public:
  bool NeedShowItemBtnRedDot = false;
  // By part 1 to 6; entry 0 unused.
  std::vector<engine::Ref<engine::GameObject>> EquipPositionRedDots;
  engine::Ref<engine::GameObject> skillLevelUpTagRedDot;
  OutfitGrid itemEquipInv{};

  void ReCalculateRedDot();
  void InitRoleInventory() { GroupOwnedOutfits(itemEquipInv); }
};

// Slides the outfit bar and the action button bar of the workshop screen in turn.
class UpgradeBarSwap : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> items, upgradeBtn;
  int itemsHidePisition = -900;
  int upgradeHidePisition = -233;
  float itemMovetime = 0.5f;
  float upgradeMovetime = 0.5f;

  void SwapToUpgradeBtn();
  void SwapToItems();
  void OnEnabled() override;
};

// The workshop's outfit list: every owned outfit grouped by character (0: the unlocked ones of all) and slot,
// one group ordered for display into `showingList`, which the recycling list's cells read by index.
class UpgradeSpawnItemBtn : public engine::Component {
 public:
  static constexpr int kRoles = 9, kSlots = 8;
  engine::Ref<ui::LoopScrollList> LoopVerticalScrollRect;
  OutfitGrid itemEquipInv{};
  std::vector<std::shared_ptr<EquipItem>> showingList;

  void SpawnBtn(int ListCode);
  void InitRoleInventory();
  void instantiateBtns(const std::vector<std::shared_ptr<EquipItem>>& itemList, int ListCode, int roleid);
  void refreshEquip(std::shared_ptr<EquipItem> oldeq, std::shared_ptr<EquipItem> neweq);
  static void ClearCurrent(engine::Transform* transform);

  void OnEnabled() override;
  void OnDisabled() override;
};

// The workshop's model preview: one object per character found by its scene path, one shown at a time and
// dressed with the tapped outfit.
class UpgradeLive2DControl : public SingleMonoBehaviour<UpgradeLive2DControl> {
 public:
  std::vector<std::string> RolePathes;
  std::vector<engine::Ref<engine::GameObject>> roleObjList;
  int CurrentActingRoleIndex = -1;
  engine::Ref<engine::GameObject> CurrentRoleObj;
  int CurrentActingRoleID = 0;
  int _equipItemID = 0;

  void LoadLive2DAndChangeCloth(int roleID, const std::shared_ptr<EquipItem>& equipItem);
  void SwitchToRole2(int roleID);
  // A freshly loaded model of the character in its story outfit, in place of whatever this object holds.
  void SwitchToRole(int roleID);
  void UpdateItemWeared();
  void ClearCurrent();

  void OnFirstFrame() override;
};

}  // namespace varel::game
