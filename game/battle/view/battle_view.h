#pragma once
// The battle screen: it sets a battle up, runs its waves with their banners and start lines, owns the speed
// and auto switches and shows the wave counter and the clock; at the end it has a won battle's log verified,
// sends the fight type's result request, opens the result screens and, when they close, leaves for where
// the fight came from. Each part of the layout is optional: a screen without its banner or start effect
// goes straight on, so the battle also runs headless.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/game_object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "game/battle/fight_type.h"
#include "game/battle/view/battle_view_model.h"

class PTGameElement;

namespace engine {
class Animator;
class Button;
class Camera;
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace varel::game {

class ActionOrder;
class BackSpace;
class Role;
class BattleDialogView;
class SkillAnimeHelper;
struct BattleWinViewModel;

// What a fight type's result request brought back, for the result screens.
struct BattleResultReply {
  // An error answer or an unreadable reply: the fail screen.
  bool error = false;
  // (enemy id, its drops); 0 for the stage's own.
  std::vector<std::pair<int, std::vector<std::shared_ptr<const PTGameElement>>>> drops;
  std::vector<std::pair<int, int>> levelUps;  // (character id, new level), those above the current level
};

class BattleView : public View {
 public:
  static constexpr const char* kSpeedKey = "SPEED_2";
  static constexpr const char* kAutoKey = "AutoSkill";
  static constexpr float kSpeedUpScale = 2.6f;
  static constexpr const char* kBannerIdle = "Round2Idle";
  static constexpr const char* kBannerNextWave = "BattleRound";

  // The open battle screen: the last one created or handed to the battle, none once it is destroyed.
  static engine::Ref<BattleView> gi();
  // Makes `view` the open battle screen.
  static engine::Ref<BattleView> Create(BattleView* view);

  // Holds one slot per side and position: "RoleM/Role_{n}" (friendly) and "RoleE/Role_{n}" (enemy).
  engine::Ref<engine::GameObject> battleHolder;
  engine::Ref<varel::game::ActionOrder> actionOrder;
  engine::Ref<BattleDialogView> dialogView;
  engine::Ref<engine::GameObject> battleMenu;  // the pause menu
  engine::Ref<SkillAnimeHelper> cutinHelper;
  engine::Ref<engine::Camera> UICamera;
  engine::Ref<engine::GameObject> topBeatify;  // the top layer's image post-processing
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::Text> txtWave;
  engine::Ref<engine::Text> txtTime;
  engine::Ref<engine::GameObject> goAuto;
  engine::Ref<engine::Toggle> tglAuto;
  engine::Ref<engine::GameObject> btnAutoOn;
  engine::Ref<engine::Toggle> tglSpeedUp;
  engine::Ref<engine::GameObject> btnSpeedUpOn;
  engine::Ref<engine::Button> btnPause;
  engine::Ref<BackSpace> backSpace;  // the back key
  // The wave banner; its events (AnimeComplete, NextRoundAnimeStart, NextRoundAnimeComplete) reach the
  // screen when it sits on the screen's object. Without it, or without its controller, the waves go on at once.
  engine::Ref<engine::Animator> waveStartAnim;
  engine::Ref<engine::GameObject> battleStartAnime;
  engine::Ref<engine::GameObject> mask;
  engine::Ref<engine::GameObject> b_AE;  // the enemy side, hidden until the next wave's banner starts
  engine::Ref<engine::Transform> cutinAnime;
  bool autoStart = false;  // the battle template's view starts the battle at its first frame
  std::shared_ptr<BattleViewModel> model;
  std::string timeText;
  std::string waveText;
  std::optional<bool> verdict;  // won and verified, once BattleOver has reported
  bool initError = false;
  std::vector<int> nextIsStart;  // the action rounds whose next wave was started

  engine::Ref<engine::Transform> effectHolder;  // where the orbs fly; the screen's own node when unset
  engine::Ref<engine::Camera> EffCamera;        // turns a touch into an effect-layer point

  // Set-up and the first wave's introduction (BattleInit, then the banner).
  void StartBattle();
  void BattleInit();
  void AnimeComplete();
  void StartEffectAnimComplete();
  void NextRoundAnimeStart();
  void NextRoundAnimeComplete();
  void AnimeCompleted();
  void WaveStart();
  void NextRound(int curRound);
  // A wave is under way.
  void BattleStarted();
  void SyncPause();

  void SetSpeedUp(bool on);
  void SetAutoSkill(bool on);
  void SwitchAutoSkillFuncForGuide();
  void RoundValueChanged(int wave);
  void TimeValueChanged(float time);
  void SwitchBackKeyBtn(bool open);
  void OnBackKey();
  static engine::Transform* GetRoleHolderByIndex(int index, int camp);

  // The end (BattleIsOverHandler → BattleVerify → BattleOver → result request → ShowBattleEndViews).
  void BattleIsOverHandler();
  void DialogInvokeBattleOver(bool start);
  void BattleVerify(std::function<void(bool)> callback);
  void BattleOver(bool verifyResult);
  void MainStageOver(bool verifyResult);
  void ActivityStageOver(bool verifyResult);
  void DailyOver(bool verifyResult);
  void IndividualOver(bool verifyResult);
  void MultiTowerOver(bool verifyResult);
  void ShowBattleEndViews(std::optional<std::vector<int>> starIds, const BattleResultReply& reply);
  void ShowFailView();
  void CloseBattleResultViewHandler(bool doSweep);
  void CheckStarConditions();

  // One orb per kind at the target: 1 big ("HugeEnergy"), 2 small ("TinyEnergy"), 3 big ("GuideEnergy").
  // Without a pool an orb is absorbed as soon as it is made ("ORB_ABSORB" with its power).
  void GenerateEnergyOrb(Role* target, const std::vector<int>& kinds);
  // One orb per list of at least two numbers: big when the first is 1, worth the second.
  void GenerateEnergyOrb(Role* target, const std::vector<std::vector<int>>& orbs);
  bool MenuShown() const;
  void ShowMenu();
  void HideMenu();

  // The win screen's model last built, for the screens and the tests.
  std::shared_ptr<BattleWinViewModel> lastWinModel;
  bool failShown = false;

 protected:
  void Init() override;
  void InitListener() override;
  void RemoveListener() override;
  void OnFirstFrame() override;
  // The pause takes taps only while its menu can open: a wave under way, or a set-up that failed.
  void OnFrame() override;
  void OnDestroyed() override;
  // `model` follows the screen's data: the model the controller gives it, or each battle's own.
  void DataChanged(const std::any& previous) override;

 private:
  void AddListeners();
  void AttachOrbPool();
  void OnResult(bool verifyResult, std::optional<std::vector<int>> stars, const BattleResultReply& reply);
  bool listening_ = false;
  bool dialogSubscribed_ = false;
  bool closing_ = false;
  bool orbPoolAttached_ = false;
  int shownSeconds_ = -1;  // the whole seconds `timeText` shows
};

// No notifications: the battle flow drives the screen.
class BattleViewController : public UIController<BattleView, BattleViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
