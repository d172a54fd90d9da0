#pragma once
// The one fishing screen. Every way into fishing opens it and then names the space to show
// (`LoadTargetFishingSpace`). It holds the preparation panel (space, level, the three tools, the start
// button, the activity and random-stage blocks), the game panel where the round controller plays, the
// result list, the catch panel, the fish manual, the tool page and the activity panels. The screen never
// changes the tools itself: a choice goes to the fishing service, and the slots follow its update events.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/tween/tween.h"
#include "frame/items/materials.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "game/fishing/fishing_game_controller.h"
#include "proto/logic_fwd.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class TimelinePlayer;
class Transform;
class VerticalLayoutGroup;
}  // namespace engine

namespace varel::game {

class FishActivityPanel;
class FishGotPanel;
class FishGuancePanel;
class FishManualSpawnFishBtn;
class PanelController;
class PanelControlWithActive;
class UpgradeEXPBar;
struct FishingSpaceModel;
namespace ui {
class CountTimeUI;
}

class FishingViewModel : public VModel {};

class FishingView : public View {
  ENGINE_REFLECT(FishingView)

 public:
  enum class FishToolType { Rod = 0, Bait = 1, ToolMan = 2 };
  static constexpr float StartFishingImageScale = 0.3f;
  static constexpr float TransTime = 0.5f;
  static constexpr int kGuideSpace = 99999;

  // ---- parts (found by name when the screen is made)
  engine::Ref<engine::Image> FishingBG, FishLevelBg, FishingFloat;
  engine::Ref<engine::Transform> bowenObj, BGImage, FloatAndRipple;
  engine::Ref<FishingGameController> fishingGameController;
  engine::Ref<engine::TimelinePlayer> InitTimeline, FishResultTimeline;
  engine::Ref<PanelController> FishingPreparePanel, FishingGamePanel, FishingResultPanel;
  engine::Ref<PanelControlWithActive> FishingpediaPanel;
  engine::Ref<engine::Text> FishLevelText, FishEXPADDEDText, FishingSpaceNameCHNText, FishingSpaceNameENGText,
      FatigueCostText;
  engine::Ref<engine::CanvasGroup> FishEXPADDEDGroup;
  engine::Ref<UpgradeEXPBar> FishingLevelEXPBar;
  engine::Ref<engine::RectTransform> SwimFishLoadTarget;
  engine::Ref<engine::GameObject> rippleParticle, sprayParticle, _FocusNoticeParticle, _WarningNoticeParticle,
      shanggouParticle1, BtnTipsGlow;
  // Tools.
  engine::Ref<engine::Image> RodSelectedItem, BaitSelectedItem, AccessorySelectedItem;
  engine::Ref<engine::Text> BaitCountText, ToolManFavorLevelText, ToolSelectPageTitleText;
  engine::Ref<engine::GameObject> ToolManFavorLevel, RodSelectBtnHighlight, BaitSelectBtnHighlight,
      AccessorySelectBtnHighlight, ToolSelectPage, ToolSelectBlock, ToolSelectBtnPrefab;
  engine::Ref<engine::Transform> ToolSelectPageLoadTarget;
  // Rounds, results, random stages.
  engine::Ref<engine::GameObject> FishResultListObjPrefab, randomStageFishRoot, randomStageFishPrefab;
  engine::Ref<engine::Transform> FishResultLoadTarget;
  engine::Ref<engine::ScrollRect> randomStageScrollRect, FishActivityInfoScrollRect;
  engine::Ref<engine::VerticalLayoutGroup> randomStageVerticalLayoutGroup, FishActivityInfoLayoutGroup;
  engine::Ref<FishGotPanel> fishGotPanel;
  // Manual.
  engine::Ref<engine::Transform> FisingSpaceTagBtnLoadTarget;
  engine::Ref<engine::GameObject> FisingSpaceTagBtnPrefab;
  engine::Ref<FishManualSpawnFishBtn> _fishManualSpawnFishBtn;
  engine::Ref<engine::Image> FishBallBigFishIcon, Crown;
  engine::Ref<engine::Text> FishNameText, FishIntroText, MaxSizeText, MaxLengthText, MinSizeText, MinLengthText,
      HistoryGotNumText;
  // Activity.
  engine::Ref<engine::GameObject> FishActivityInfoRoot, FishActivityReachedImage, FishActivityInfoPrefab, GuanceBtn;
  engine::Ref<engine::Text> FishActivityInfoTitleText;
  engine::Ref<ui::CountTimeUI> FishActivityInfoRemainTimeText;
  engine::Ref<engine::CanvasGroup> FishActivityInfoCanvaGroup;
  engine::Ref<FishActivityPanel> m_fishActivityPanel;
  engine::Ref<FishGuancePanel> _fishGuancePanel;

  // ---- state
  int m_fishingSpaceID = 0;
  std::shared_ptr<FishingSpaceModel> fishingSpaceModel;
  bool isActFishingSpace = false;
  std::vector<int> SpaceFishList;
  std::vector<FishViewSingleResult> FishList;
  float UIRootWidth = 1080, UIRootHeight = 1920;
  std::optional<int64_t> lastEXP;  // the experience last shown; none before the first refresh
  engine::TweenRef tweener;
  bool hasStartFirstGame = false;
  std::vector<int> RodList, BaitList, AccessoryList, legallist, LegalBaitsList;
  int CurrentSelectRod = 0, CurrentSelectBait = 0, CurrentSelectAccessory = 0;
  std::vector<engine::Ref<ui::CountTimeUI>> CountTimeUIList;
  bool ThisPoolGuanceActiviting = false;
  std::vector<int> actTextList;
  int64_t GuanceActExpireTimeStamp = 0;
  // The random stage's seconds left as the last start reply gave them.
  int randomStageRemainSecs = 0;
  int lastSwimFish = 0;  // the fish of the running swim pass

  void Init() override;
  void InitListener() override;
  void RemoveListener() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnSetData(std::any value) override;

  // The space, level and decoration.
  void LoadTargetFishingSpace(int fishingSpaceID);
  void InitFishView();
  void RefreshFishingLevel();
  void RefreshFishingEXP();
  void StartFishSwim();
  void ShowFishingTipsView();
  // Tools.
  void UpdateOwningFishingTools();
  void SortBaitList();
  void InitSelectRodBtn(int rodid);
  void InitSelectBaitBtn(int baitid);
  void InitSelectAccessoryBtn(int accessoryid);
  void CheckBaitLegality();
  void OnSelectRodBtnClick();
  void OnSelectBaitClick();
  // Hides the tool page and its blocker, the tools unchanged.
  void CloseToolSelectPage();
  void OnSelectAccessoryClick();
  void RefreshToolSelectPage(FishToolType type);
  void RodSelected(int id);
  void BaitSelected(int id);
  void AccessorySelected(int id);
  void RodSelectUpdate(int id);
  void BaitSelectUpdate(int id);
  void AccessorySelectUpdate(int id);
  void refreshBaitCount(std::shared_ptr<Materials> oldmat, std::shared_ptr<Materials> newmat);
  void updateFavorLevelText(int id, int level);
  // The unlimited bait of the highest item quality (smallest id among equals) among `candidates`; 0 for none.
  static int ReplacementBait(const std::vector<int>& candidates);
  // A round, its catch and the results.
  void OnStartFishGameClick();
  void ScaleAndMoveBg();
  void ResetBg();
  void OnFishGamePanelBackBtnClick();
  void SingleFishGameEnd(FishViewSingleResult result);
  void SingleGameFail();
  void OnQuitFishViewBtnClick();
  void showResultPanel();
  void OnResultPanelComfirmBtnClick();
  void CloseAndGoBack();
  void RandomStageResult();
  void SetRandomStageFishProcess();
  // The manual.
  void OnManualBtnClick();
  void ShowFishingpediaPanel();
  void HideFishingpediaPanel();
  void InitFishingManual();
  void RefreshFishingSpaceTagBtn();
  void ManualLoadTargetFishPage(int fishingSpaceID);
  void ShowFishInfo(int fishID);
  // The activity and the rare-fish observation.
  void SetFishActivity();
  void createGotoStoreBtn();
  void goToStore();
  void ShowFishActivityPanel();
  void startTimeCount();
  void taskUpd(int taskid, int64_t taskvalue);
  void roundudp(int oldroundNum, int newroundNum);
  void FishActivityEnd(int actid, bool result, std::vector<PTGameElement> reward);
  bool CheckGuanceAvailable();
  void ShowFishGuancePanel();

 private:
  std::shared_ptr<FishingViewModel> model;
  engine::Delegate<engine::TimelinePlayer*> timelineDone;  // the tutorial's signal 1 at the opening's end
  bool RoundReached() const;
  void StartWithFish(int fishId);
  void BindButtons();
};

class FishingViewController : public UIController<FishingView, FishingViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
