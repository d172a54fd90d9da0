#pragma once
// The screen before every battle: the stage's texts, stars, enemies, conditions, drops, cost, attempts and
// waves, the battle team, a warning for a weak team, and the buttons to edit the team, sweep and start.
// Each refresh of the team section writes the six-position lineup the battle places
// (CharacterService::CurTeam). The screen keeps the model it is given: sweeps and purchases change it
// and ask the screen to read it again. Once a Start has sent its request, every control of the screen is
// held (takes no tap) until that start is refused; an accepted one takes the screen away with its scene.
#include <any>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "game/battle/view/pre_battle_model.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class TimelinePlayer;
class Toggle;
class Transform;
}  // namespace engine

namespace varel::game {

class CharacterInfo;
class PreBattleActorItem;
class PreBattleMultiTowerActor;

// The weak-team check of the screen, apart so that it can be read without a screen.
struct PreBattleWarning {
  int enemyLevel = 0;
  int64_t totalLevel = 0;
  int averageLevel = 0;
  bool dangerous = false;
  bool veryDangerous = false;
};

class UIPreBattle : public View {
  ENGINE_REFLECT(UIPreBattle)

 public:
  enum class TimelineState { Opening = 0, Closing = 1, Finished = 2 };

  static constexpr const char* kTipsFlag = "UIPrebattleTips";

  std::shared_ptr<UIPreBattleModel> Model() const { return model; }
  TimelineState timelineState = TimelineState::Closing;

  void SetData(std::any value) override;
  void UpdateActorSlots();
  void SetWarnningNBan();
  void SetRemainCount();
  void SetSweepInfoAndJumpBtn();
  void SetClothingSkill(int clothId);
  void OpenImmediate();
  void DoOnceSweep();
  void CloseTimeline();
  void GoToClothingView();

  // The check of SetWarnningNBan on the given lineup.
  static PreBattleWarning ComputeWarning(const UIPreBattleModel& model, const std::array<int, 6>& team);
  // The lineup of a model: its assistants kept in place, the other roles placed by their preferences.
  static std::array<int, 6> ComputeLineup(const UIPreBattleModel& model);

  void OnCreated() override;
  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  void FindParts();
  void WireButtons();
  void ResetParts();
  void ShowStarConds(bool on);
  void SetEnemyCards();
  void SetWinConditions();
  void SetDrops();
  void SetBanTipsPanel();
  void RewindTimeline();
  void OnLive2DSpritesUpdated(int roleId);
  void OnCharacterInfoUpdated(std::shared_ptr<CharacterInfo> info);
  void OnVitalityChanged();
  void OnSelectedClothingSkill(int itemId);
  void OnRefreshMultiTowerRoles();
  void PressStart();
  // Whether the start the Start tap sent is still on its way: a request sent since the tap awaits its
  // answer, or a battle or a scene is being entered. Takes in the requests sent since the last look.
  bool StartUnderWay();
  void HoldControls(bool hold);

  std::shared_ptr<UIPreBattleModel> model;
  // On the screen's root: off while a start is under way, so that no control opens a screen or changes the
  // team in the scene change that an accepted start brings.
  engine::Ref<engine::CanvasGroup> controls;
  bool starting = false;
  // The op ids of the requests sent since the Start tap, oldest first.
  std::vector<std::string> startRequests;

  engine::Ref<engine::TimelinePlayer> timeline;
  engine::Ref<engine::GameObject> liuDong;
  engine::Ref<engine::CanvasGroup> top;
  engine::Ref<engine::Button> btnReturn, btnTips;
  engine::Ref<engine::GameObject> tipsGlow;
  engine::Ref<engine::Text> topTitle, txtInfo;
  engine::Ref<engine::Image> imgEnemy;
  engine::Ref<engine::Transform> starRow, starConds;
  std::vector<engine::Ref<engine::GameObject>> stars;  // the lit marks, in star order
  std::map<int, engine::Ref<engine::GameObject>> starCondMap;  // condition id (child position + 1)
  engine::Ref<engine::GameObject> banTipsBg;
  std::vector<engine::Ref<engine::GameObject>> hardIcons;
  engine::Ref<engine::Transform> conditionList;
  engine::Ref<engine::Text> enemyDesc;
  std::array<engine::Ref<engine::Button>, 3> enemyCards;
  engine::Ref<engine::Text> dropTitle;
  engine::Ref<engine::Transform> dropList;
  engine::Ref<engine::GameObject> normalTeam, individualTeam, multiTowerTeam;
  std::vector<engine::Ref<PreBattleActorItem>> normalSlots;
  std::vector<engine::Ref<engine::Transform>> individualSlots;
  std::vector<engine::Ref<PreBattleMultiTowerActor>> multiTowerSlots;
  engine::Ref<engine::Button> btnChangeMember, btnChangeClothing, btnMultiChangeMember, btnMultiChangeClothing;
  engine::Ref<engine::Toggle> tglNoBattle;
  engine::Ref<engine::Button> btnStart, btnSingleSweep, btnMultiSweep;
  engine::Ref<engine::GameObject> grayBtnSingleSweep, grayBtnMultiSweep;
  engine::Ref<engine::Text> multiSweepText, grayMultiSweepText;
  engine::Ref<engine::Text> restTimes, restWaves;
  engine::Ref<engine::GameObject> energyInfo;
  engine::Ref<engine::Text> energyValue;
  engine::Ref<engine::Button> clothing;
  engine::Ref<engine::GameObject> clothingAdd;
  engine::Ref<engine::Image> clothingIcon;
  engine::Ref<engine::Text> clothingName;
  engine::Ref<engine::GameObject> warnning, warnningNormal, warnningVery;
  engine::Ref<engine::Button> warnningTipsBtn;
  engine::Ref<engine::GameObject> warnningTipsPanel, levelTips, clothingTips;
  engine::Ref<engine::Text> levelTipsText;
  engine::Ref<engine::Transform> clothesParent;
};

class UIPreBattleController : public UIController<UIPreBattle, UIPreBattleModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
