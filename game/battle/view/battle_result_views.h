#pragma once
// The screens that close a battle: the win screen (stars, gold and experience, a character's favourability,
// the level-ups and the drops) and the fail screen (growth tips), both over one team character with its
// closing line, and both offering the ways out: fight again, sweep, or leave. Then the level-up cards that
// come before the win screen when characters levelled up.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "frame/view/vmodel.h"
#include "game/battle/fight_type.h"

class PTGameElement;

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RawImage;
class RectTransform;
class ScrollRect;
class Text;
class TweenAnimation;
}  // namespace engine

namespace varel::game {

namespace ui {
class UIGameItem;
}
struct BattleRT;
struct BattleFailTipsModel;
struct FightTalkModel;
class StageData;
class BattleCutInShowViewModel;

using DropElement = std::shared_ptr<const PTGameElement>;

struct BattleWinViewModel : VModel {
  varel::game::FightType FightType = FightType::NONE;
  int StageId = 0;
  bool ShowStars = false;
  std::optional<std::vector<int>> StarIds;
  std::vector<std::pair<int, std::vector<DropElement>>> NpcDrops;
  std::vector<std::pair<int, int>> LevelUps;
  // Every drop list in order.
  std::vector<DropElement> Drops() const;
};

struct BattleFailViewModel : VModel {};

// Shared by both result screens: the character shown, its closing line and the ways out.
class BattleOverView : public View {
 public:
  engine::Ref<engine::RawImage> roleImg;
  // The layout's slide of the portrait (its end position and timing); the closing line waits for it.
  engine::Ref<engine::TweenAnimation> roleImgTween;
  engine::Ref<engine::GameObject> dialogGo;
  engine::Ref<engine::Text> dialogTxt;
  std::shared_ptr<BattleRT> usingRT;

  void SetRoleImgAndDialog(bool isWin);
  // The team's character with the most favourability (the main character for a team of one).
  static int GetShowRoleId();
  void SetEndDialog(bool isWin);
  void PlayEndExpression(const std::string& expression);
  void PlayEndVoice(const FightTalkModel& endDialog);
  // Attempts left on the battle's stage today.
  static int GetRemainCount();
  // Whether the stage can be fought again now; tells the player why not.
  static bool MeetFightCond();
  void Restart();
  void Jump2Sweep();
  void QuitBattle();

 private:
  engine::TweenRef roleImgSlide_;
  std::optional<engine::Vector2> roleImgFrom_;
};

// One drop: face down (who dropped it) while its enemy is shown, then flipped to the item.
class BattleDropItem : public ViewComponent {
 public:
  std::pair<int, DropElement> model;
  engine::Ref<ui::UIGameItem> uiGameItem;
  engine::Ref<engine::GameObject> headGo;
  engine::Ref<engine::Image> quality;
  engine::Ref<engine::Image> head;

  void SetData(std::any value) override;
  void DoFlipAnim(float delayTime, std::function<void()> onEnd);
};

class BattleFailTipsItem : public ViewComponent {
 public:
  std::shared_ptr<BattleFailTipsModel> model;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> words;

  void SetData(std::any value) override;
};

class BattleWinView : public BattleOverView {
 public:
  std::shared_ptr<BattleWinViewModel> model;
  engine::Ref<engine::Button> btnLevelUp2Drops;
  engine::Ref<engine::GameObject> starsParent;
  std::vector<engine::Ref<engine::GameObject>> stars;
  engine::Ref<engine::GameObject> gotGold;
  engine::Ref<engine::Text> goldNum;
  engine::Ref<engine::GameObject> gotExp;
  engine::Ref<engine::Text> expNum;
  engine::Ref<engine::GameObject> favourateGo;
  engine::Ref<engine::Text> favourateLevel;
  engine::Ref<engine::Image> curFavourateImg;
  engine::Ref<engine::Text> curFavourate;
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<engine::RectTransform> levelUpContent;
  engine::Ref<engine::RectTransform> dropContent;
  engine::Ref<engine::GameObject> switchTips;
  engine::Ref<engine::GameObject> btns;
  engine::Ref<engine::Text> txtRemainCount;
  engine::Ref<engine::Button> btnRestart;
  engine::Ref<engine::GameObject> txtRestart;
  engine::Ref<engine::GameObject> txtSweep;
  engine::Ref<engine::Button> btnConfirmB;
  engine::Ref<engine::Button> btnConfirmY;
  engine::Ref<engine::Button> shareBtn;
  engine::TweenRef favourateTween;
  std::shared_ptr<BattleCutInShowViewModel> battleCutInShowViewModel;  // the share screen's, made with the view

  // What the screen worked out, as shown.
  int gold = 0;
  int exp = 0;
  int favourRole = 0;  // the character whose favourability grew; 0 for none
  int favourGain = 0;
  std::vector<std::pair<int, DropElement>> shownDrops;
  bool onlyLeave = false;

  void Init() override;
  void OnSetData(std::any value) override;
  void SetStars();
  void SetGoldAndExpAndFavourate();
  void StartExpAnim(int startExp, int addExp, int curLevel);
  void ShowLevelUpAndDrops();
  bool IsNotShowDropItem(const PTGameElement& dropItem) const;
  void SetContentSize();
  void LevelUpSwitch2Drops();
  void StartScrollAnim();
  void DoDropsFlipAnim();
  void SetRemainTimes();
  void RefreshMainStageRemainTimes(std::shared_ptr<StageData> stageData);
  void RefreshDailyRemainCount(int dailyType, int remainCount);
  void SetBtns();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  static engine::Routine ShowStar(engine::Ref<BattleWinView> self, size_t index, float delay);
};

class BattleFailView : public BattleOverView {
 public:
  std::shared_ptr<BattleFailViewModel> model;
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<engine::RectTransform> tipsContent;
  engine::Ref<engine::Button> btnConfirm;
  std::vector<int> shownTips;  // the tip rows shown, in order

  void Init() override;
  void OnStart() override;
  void SetBattleFailTips();

 protected:
  void OnEnabled() override;
};

// Layout pieces of a level list that carry no data; a layout may bind a cell's tap to the pre-battle screen.
class BattleLevelItem : public engine::Component {
 public:
  static void GoPreBattleView();
};
class BattleLevelList : public engine::Component {};

struct BattleRoleLevelUpViewModel : VModel {
  std::vector<std::pair<int, int>> LevelUps;  // (character id, new level)
  std::function<void()> OnAllAnimOver;
};

// One card per character that levelled up, one after the other, then the model's completion.
class BattleRoleLevelUpView : public View {
 public:
  std::shared_ptr<BattleRoleLevelUpViewModel> model;
  engine::Ref<engine::RawImage> roleImg;
  engine::Ref<engine::RectTransform> roleImgRect;
  engine::Ref<engine::RectTransform> topTrans;
  engine::Ref<engine::RectTransform> bottomTrans;
  engine::Ref<engine::CanvasGroup> levelCG;
  engine::Ref<engine::Text> outlineLevelTxt;
  engine::Ref<engine::Text> levelTxt;
  engine::Ref<engine::Image> roleName;
  engine::Ref<engine::GameObject> eff;
  std::shared_ptr<BattleRT> usingRT;
  int showIdx = 0;

  void OnSetData(std::any value) override;
  void SetRoleImg(int roleId);
  void SetRoleName(int roleId);
  void SetLevelNums(int level);
  void StartEnterAnim(std::function<void()> onFianlEnd);
  void StartExitAnim(std::function<void()> onFinallyEnd);
  void StartDoAnim();
  void ReturnRT();
  void ResetAnimState();

 protected:
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void ShowEntry(size_t index);
  void LevelReveal(std::function<void()> then);
  static engine::Routine HoldThen(engine::Ref<BattleRoleLevelUpView> self, std::function<void()> then);
  std::vector<engine::TweenRef> tweens_;
};

// The result screens' controllers: no notifications; they hand each screen its model.
class BattleWinViewController : public UIController<BattleWinView, BattleWinViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};
class BattleFailViewController : public UIController<BattleFailView, BattleFailViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};
class BattleRoleLevelUpViewController : public UIController<BattleRoleLevelUpView, BattleRoleLevelUpViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
