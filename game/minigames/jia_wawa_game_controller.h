#pragma once
// One claw machine game: the belt of six slots carrying the server's dolls (an idle parade of prizes
// between games), the claw dropped by the catch button, and the report of the catchable dolls caught.
// The machine's motion is told by the screen's timelines; each stop moves the game on, but only in the
// state that started it.
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "core/singleton.h"
#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "game/minigames/jia_wawa_service.h"
#include "proto/logic_fwd.h"

class PTGameElement;

namespace engine {
class Image;
class Text;
class TimelinePlayer;
class ParticleSystem;
}  // namespace engine

namespace varel::game::ui {
class JiaWawaView;
}

namespace varel::game {

class ClawMove;

struct DollBall {
  int doll_id = 0;
  int index = 0;
  float timeToNext = 0;
  std::shared_ptr<PTGameElement> pTGameElement;
};

// A belt slot, or the doll shown in the claw.
class GameDollPrefab : public engine::Component {
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> CountText;
  int ballID = 0;
  int ballOrder = 0;

  void SetDollPrefeb(const PTGameElement& element);
  void SetIDAndOrder(int id, int order) {
    ballID = id;
    ballOrder = order;
  }
  int GetBallID() const { return ballID; }
  int getBallOrder() const { return ballOrder; }
};

class JiaWawaGameController : public engine::Component {
 public:
  static constexpr int kSlots = 6;

  // The screen the controller sits in: its machine is played and its store entrance comes back at a game's end.
  engine::Ref<ui::JiaWawaView> m_JiaWawaView;
  engine::Ref<ClawMove> m_clawMove;
  engine::Ref<engine::Transform> DollPrefabList;
  engine::Ref<GameDollPrefab> DollPrefabAtClaw;
  engine::Ref<engine::Text> ItemGotText, TicketCountText, CountDownText;
  engine::Ref<engine::Transform> ZhuaLeft, ZhuaRight;
  engine::Ref<engine::ParticleSystem> GameStartParticle;
  engine::Ref<engine::GameObject> ToubiKouPanel, GameControllerPanel;
  engine::Ref<engine::TimelinePlayer> ToubiTimeline, GameStartTimeLine, GameEndTimeLine, ClawDownTimeline,
      CatchEmptyClawUpTimeline, CatchSuccessClawUpTimeline, CatchFailClawUpTimeline, ItemGotTimeline;
  float dengshanshuoDelayTime = 0, yingbitouruDelayTime = 0, zhuaquchenggongDelayTime = 0;

  float TotalGameTime = 60;
  engine::Vector3 StartPoint{-650, 0, 0};
  engine::Vector3 EndPoint{650, 0, 0};
  float MoveTimeCost = 4;
  float noneGameBetween = 3;
  float CanCatchDist = 100;
  std::vector<int> canCatchID;
  JiaWawaService::Dolls canCatchDoll, cannotCatchDoll;

  std::deque<DollBall> NoneGameShowingDollList;
  std::vector<DollBall> InGameDollList;
  std::map<int, DollBall> GameDollDic;
  std::vector<int> CatchedIDList;
  std::deque<int> WaitingDollChildIndex;
  int currentBallorder = 0;
  bool inGame = false;
  bool biaomianInGame = false;
  float inGameCountDown = 0;
  bool CatchButtonLock = false;

  bool InGame() const { return inGame || biaomianInGame; }
  // One game at a time: a ticket or a start awaited, the server's game open, or this game not yet back to
  // the idle parade (its end timeline still playing). The coin slot and the ticket's purchase do nothing then.
  bool GameUnderWay() const;

  void GameInit();
  // Asks the server for a game; false, sending nothing, while one is under way.
  bool GameStart();
  void OnCatchButtonClick();
  // Acts only while a game runs: the report goes out once.
  void GameEnd();

  void RandomDollAndStartAnime(int remainTime, JiaWawaService::Dolls succList, JiaWawaService::Dolls showList);
  void randomADollList(const JiaWawaService::Dolls& succList, const JiaWawaService::Dolls& showList);
  // Each element goes in at a random place short of the end: the first one always ends last.
  static std::vector<DollBall> RandomSort(std::vector<DollBall> list);
  static void PopUpPtgameelementsGet(std::vector<PTGameElement> awards);

  void AfterToubiTimeline();
  void AfterGameStartTimeline();
  void AfterGameEndTimeline();
  void AfterClawDownTimeline();
  void AfterSuccessClawUpTimeline();
  void AfterClawUpTimeline();

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  enum class Phase { Idle, Starting, Playing, Ending };
  Phase phase = Phase::Idle;
  bool clawDown = false;  // the claw is on its way down or back up
  bool startAsked = false;  // a start sent from this machine as opened: its answer starts the game here
  bool countDownBgPlayed = false;
  // The game's catches so far to the server, once: the game is over from here on.
  void ReportGame();
  int countDownBGMId = -1, clawmovesoundID1 = -1, clawmovesoundID2 = -1;
  bool looping = false;
  engine::RoutineHandle motor;
  std::vector<engine::RoutineHandle> beltRoutines;
  std::vector<engine::TweenRef> tweenlist;

  GameDollPrefab* Slot(int index) const;
  void SetSlotAlpha(int index, float alpha) const;
  void StopBelt();
  void FreeAllSlots();
  void StartNoneGameDollMoving();
  void RealGameStart();
  void CheckCatch();
  void ClawUp();
  void StopDelayedSoundsOfClaw();
  void Launch(int slot, const PTGameElement& element);
  void delaySound(float seconds, const char* sound);
  engine::Routine NoneGameStep();
  engine::Routine InGameDollMoving();
  void Subscribe(bool on);
  void OnTimelineStopped(engine::TimelinePlayer* which);
};

}  // namespace varel::game
