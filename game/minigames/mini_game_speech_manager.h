#pragma once
// The speech game: a story graph played on its own screen, whose scored steps (timed-input sequences and
// chosen options) move a gauge, ended by a report to the server that grades the speech. The outcome of
// each speech is kept for later story conditions.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/join.h"
#include "engine/base/test_seam.h"
#include "engine/base/ordered_map.h"
#include "engine/loop/routine.h"
#include "engine/loop/task.h"
#include "frame/items/equip_item.h"
#include "frame/view/opening.h"
#include "frame/view/vmodel.h"
#include "proto/logic_fwd.h"

class PTGameElement;

namespace engine {
class Texture2D;
}

namespace varel::game {

class BaseView;
class QTEPreset;
class StoryActions;
struct StoryActionData;
struct StoryActionEvent;
struct StoryConditionInfo;
struct SpeechModel;

class MiniGameSpeechViewModel : public VModel {
 public:
  int miniGameID = 0;
  std::shared_ptr<SpeechModel> speechModel;
  std::shared_ptr<StoryActions> storyActions;
  // False (logged) when the row or its script is missing.
  bool Init(int id);
};

// What the speech game asks of its screen. Waiting steps complete when the screen's panel is done.
class SpeechScreen {
 public:
  virtual ~SpeechScreen() = default;
  virtual void SetData(std::shared_ptr<MiniGameSpeechViewModel> model) = 0;
  virtual void InitScore(int successScore, int maxScore, int initScore) = 0;
  virtual void UpdateScore(int score, int highlightType, bool needAnimation) = 0;
  virtual void ShowBuff(int type, int number) = 0;
  virtual void ShowInteraction(int type) = 0;
  virtual void SetTimer(int seconds, std::function<void()> timeUp) = 0;
  virtual engine::Task<> DoIntro(int level) = 0;
  virtual engine::Task<> DoDialog(const StoryActionData& action) = 0;
  // Yields the next action id of the option taken.
  virtual engine::Task<int> DoChoice(const StoryActionData& action, int defaultIndex) = 0;
  // Yields the sequence's result, 1 to 3.
  virtual engine::Task<int> DoQTE(const QTEPreset& preset) = 0;
  virtual engine::Task<> DoResult(int level, std::vector<PTGameElement> rewards) = 0;
  virtual void ChangeBackGround(engine::Texture2D* picture) = 0;
  virtual void Close() = 0;
};

class MiniGameSpeechManager : public SingleMonoBehaviour<MiniGameSpeechManager> {
 public:
  struct SpeechResult {
    int result = 0;  // 0 failed or never played, 1 success, 2 perfect
    int maxCombo = 0;
    bool isHaveBannedTag = false;
    bool isHaveSuggTag = false;
  };

  // Opens the speech screen in place of MiniGameSpeechView through the view manager (tests).
  static inline engine::TestSeam<BaseView*()> openScreen;

  engine::Ref<BaseView> view;
  std::shared_ptr<MiniGameSpeechViewModel> model;
  std::deque<const StoryActionData*> actionqueue;
  // Keyed by node mark for fixed-result steps, by action id for the rest; first-recorded order.
  engine::OrderedMap<int, int> resultRecord;
  std::shared_ptr<std::map<int, SpeechResult>> resultDic;
  std::vector<std::shared_ptr<EquipItem>> clothArray;
  int currentScore = 0;
  int successScore = 0;
  int maxScore = 0;
  int standardScore = 0;
  int initBuff = 0;
  int comboCount = 0;
  int maxCombo = 0;
  std::string lastBGMName;

  // Downloads the speech's story files, then starts it and calls back; a speech that cannot start is
  // logged and the callback still runs, so the story goes on. Once `asker`'s opening (the screen that asked;
  // none: it starts on its own) has ended meanwhile, nothing starts and nothing is called back.
  void StartGameWithResCheck(int GameID, CallBack<> callBack, Opening<engine::Component> asker = {});
  void StartGameWithResCheck(int GameID);
  // False (logged, no screen) when the speech cannot be played.
  bool StartGame(int GameID);
  void RecordResult(int id, SpeechResult result);
  SpeechResult GetResult(int id) const;
  void UpdateScore(int node, int qteResult);
  // The screen's countdown ran out: a failed outcome, nothing sent.
  void HandleTimeUp();
  // The screen's back button: a failed outcome, the play routine stops.
  void Quit();
  void BackToMain(StoryActions* story);

  // A type-9 condition's expected outcome against a recorded step result (their numbers run the other way).
  static bool QTEResultMatches(int expected, int recorded);
  // The score text's two numbers: (maxScore, successScore); nullopt for text of another shape.
  static std::optional<std::pair<int, int>> ParseScore(const std::string& text);
  static int Grade(int score, int successScore, int maxScore);
  // Hands the story's condition tests the dress-up and speech results (the mini-games' wiring).
  static void WireStoryFacts();

  // Queues a straight run of the script from `fromID` (-1: its start) up to the next step that waits on an
  // outcome.
  void LoadActions(int fromID);
  // A choice, a condition or a timed-input sequence: where a straight run of the script ends.
  static bool WaitsOnOutcome(const StoryActionData& action);
  // Takes the branch of the first type-9 test that holds against the recorded step results, else the first.
  void ProcessCondition(const StoryActionData& action);
  void ProcessEvent(const StoryActionEvent& event);
  void InitScore();
  void EndGame();

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  SpeechScreen* Screen() const;
  void LoadBranch(int id);
  engine::Routine PlayGame(int play);
  engine::Routine ProcessChoice(const StoryActionData* action, int play);
  engine::Routine ProcessQTE(const StoryActionData* action, int play);
  engine::Routine ProcessResult(int play);
  bool Playing(int play) const { return play == playSerial && view; }
  // Each start, time-up and quit opens a new serial: a routine of an older one stops at its next step.
  int playSerial = 0;
  engine::RoutineHandle playRoutine;
  bool resultSent = false;
  // The actions queued since the screen last gave an outcome.
  std::set<int> metSinceWait;
};

}  // namespace varel::game
