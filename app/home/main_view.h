#pragma once
// The home screen of scene "MainStage": the chosen character, the status bar, the banner carousel and
// the entrances to every feature, gated by function and marked by badges. Each showing redoes the whole
// set-up, then introduces the functions opened since the last one.
#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class ParticleSystem;
class Sprite;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {
class ActivityInfo;
class ChainListControl;
class MainLevelEXPInit;
class MainPanelInit;
class MainPlayerStatsInit;
class RoleShowAtMain;
class TargetMove;
}  // namespace varel::game

namespace varel::game::ui {

class MainViewModel : public VModel {};

class MainView : public View {
  ENGINE_REFLECT(MainView)

 public:
  // ---- template fields
  engine::Ref<RoleShowAtMain> roleShowAtMain;
  engine::Ref<MainPanelInit> mainPanelInit;
  engine::Ref<MainLevelEXPInit> mainLevelEXPInit;
  engine::Ref<MainPlayerStatsInit> mainPlayerStatsInit;
  engine::Ref<TargetMove> targetMove;
  engine::Ref<ChainListControl> m_chainListControl;
  engine::Ref<engine::GameObject> ChainRedDot;
  engine::Ref<engine::GameObject> DailyVitalityEntrance, DailyVitalityHave, DailyVitalityNotHave;
  engine::Ref<engine::GameObject> ValuePackageEntrance;
  engine::Ref<engine::GameObject> ShopEntrance, GachaEntrance;
  engine::Ref<engine::GameObject> goWechatBtn, goZhiXian, goJiBan;
  engine::Ref<engine::CanvasGroup> UICanvasGroup;
  engine::Ref<engine::GameObject> ShowUIBtn;
  engine::Ref<engine::TimelinePlayer> InitTimeline;
  std::vector<engine::Ref<engine::Button>> btns;
  // The new-function introduction.
  engine::Ref<engine::Image> FunctionOpenImage;
  engine::Ref<engine::CanvasGroup> FunctionOpenBlackBG;
  engine::Ref<engine::ParticleSystem> FunctionOpenParticle;
  engine::Ref<engine::Sprite> mailSP, achievementSP, missionSP, collectionSP, wikiSP, friendSP, shopSP, gachaSP;
  float timer1 = 0.6f, timer2 = 1, timer3 = 0.25f;
  float voiceCallPopupDelay = 1;

  // ---- found by path when the view is made
  engine::Ref<engine::GameObject> wikiRedDot, expoloreRedDot, achievementRedDot, missionRedDot, collectionRedDot;
  engine::Ref<engine::GameObject> firstRecharge, totalCredit, wechatRedDot, friendRedDot, mailRedDot;
  engine::Ref<engine::GameObject> randomStageRedDot, dataRedDot, GachaPoolScroll;
  engine::Ref<engine::GameObject> ExtraEntrance, mailEntrance, achievementEntrance, missionEntrance,
      collectionEntrance, wikiEntrance, friendEntrance, backpackEntrance;
  engine::Ref<engine::GameObject> liBaoRedDot;

  // ---- state
  // Set while the login screen hands over to the home view: the per-frame work waits.
  bool loginLock = false;
  bool bgmPlayed = false;
  bool hasPopedUpVoiceCall = false;
  float internalTimer = 0;
  // Functions still to be introduced in this run, first first.
  std::vector<int> animeList;

  std::shared_ptr<MainViewModel> Model() const { return model; }

  // ---- called from outside
  void SetInteractable(bool active);
  void HideMainUI();
  void ShowMainUI();

  // ---- entrances
  void EnterLevelMap();
  void EnterCharacter();
  void EnterClothing();
  void EnterZhiyigongfang();
  void EnterWeChat();
  void EnterShoppingMall();
  void EnterBranch();
  void OnGatchaBtnClick();
  void OnGachaPoolClick(int poolId);
  void EnterIndividualTower();
  void OnEncyclopediaBtnClick();
  void OnFriendBtnClick();
  void EnterFriend();
  void EnterMail();
  void EnterAchievement();
  void OnAchievementBtnClick();
  void OnDiscoverBtnClick();
  void EnterMission();
  void OnBackpackBtnClick();
  void EnterDate();
  void EnterTotalCredit();
  void EnterFirstRecharge();
  void EnterValuePackage();
  void EnterDailyVitalityView();
  void EnterSetting();
  void OnSettingBtnClick();
  void OnAnnoucementBtnClick();
  void OnCollectionBtnClick();
  void OnExtraBtnClick();
  void SetToMainPage() {}
  void EnterStory() {}

  // ---- badges and entrances (event handlers)
  void RefreshWikiRedDot(int entryId);
  void HideView(bool isHide);
  void SwitchWikiRedDot(bool open);
  void RefreshAchievementRedDot(bool isOpen);
  void RefreshMissionRedDot(bool ignored);
  void RefreshCollectionRedDot();
  void RefreshDailyVitalityEntrance();
  void RefreshWechatRedDot();
  void RefreshValuePackageEntrance();
  void RefreshFirstRecharge();
  void RefreshTotalCredit();
  void RefreshRandomStageRedDot();
  void RefreshDataRedDot();
  void RefreshFriendRedDot(int redDotType);
  void waitSignInData(int idx);
  void RefreshGachaBanner(int poolId);
  void updateMailRedDot();
  void RefreshLiBaoTip();
  void RefreshBanner(std::shared_ptr<ActivityInfo> info);
  void RefreshChainRedDot();

  // ---- banner carousel
  void RefreshGachaPool();

  // For an entrance whose screen opens after an answer: closes the home screen once it has, only in the
  // opening that asked.
  CallBack<> CloseOnceOpened();

  // ---- new-function introduction
  void checkNewFunctionOpen();
  void StartFunctionOpenAnimeList();
  void FunctionOpenStep();
  void FunctionOpenAnime(engine::Sprite* sp2, engine::GameObject* targetTrans, float scale, int particleColorType,
                         CallBack<> EndAction);

  // The chain list's drop for this many open chain entries.
  static int ChainMoveLength(int activeEntries) { return 124 + 155 * activeEntries; }

  // ---- engine and framework hooks
  void Init() override;
  void InitListener() override;
  void RemoveListener() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void CreateCompleted() override;
  void OnFrame() override;
  void OnSetData(std::any value) override;

 private:
  struct Listener {
    std::string eventType;
    engine::DelegateBase handler;
  };
  // Listeners 1 to 21 of a showing, and 22.
  std::vector<Listener> ShowingListeners();
  Listener ActivityListener();
  void MainViewInit();
  void ResetFunctionOpenOverlay();
  void SetEntrancesByFunctions();
  void SetMissionRedDot();
  void OnTimelineStopped(engine::TimelinePlayer* timeline);
  void CheckClick();
  bool Leaving() const;
  void Leave();
  void StayHome();
  // Closes at once, then opens the gacha screen on that pool (0: its own first page).
  void OpenGacha(int poolId);
  engine::Routine WaitSignIn();

  std::shared_ptr<MainViewModel> model;
  bool timelineHooked = false;
  static constexpr float kLeaveHold = 5.0f;
  float leavingSince_ = -1;  // unscaled time of the entrance that waits for its screen; -1: none
  bool sweepUnder_ = false;  // shown again: what is still under it next frame is closed
};

class MainViewController : public UIController<MainView, MainViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
