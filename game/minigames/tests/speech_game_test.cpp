// The speech game's flow on a script with every step kind, against a screen that records what it is told.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/constant_db.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/nation_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/loop/time.h"
#include "engine/ui/image.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/base_view.h"
#include "game/minigames/mini_game_speech_manager.h"
#include "game/minigames/mini_game_speech_view.h"
#include "game/minigames/speech_panels.h"
#include "game/minigames/speech_qte.h"
#include "game/outfits/mini_game_outfit.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_message_manager.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Plays the speech game against a screen that logs its calls as short strings, on scripts and
// tables the fixture writes under its own resource root. The recorder finishes the intro, dialogs
// and choices at once but leaves the sequence and the result waiting until a test completes them,
// so a play halts at those two points. A test starts a speech, steps the driver to let the play go
// on, then compares the logged calls, the reports held for the server and the stored result. Two
// tests put the shipped screen template in the recorder's place, and one drives that template
// without the manager.
class RecordingSpeechScreen : public BaseView, public SpeechScreen {
 public:
  std::vector<std::string> calls;
  std::vector<int> defaults;
  // The next action's id, not the index of an answer: 9 sends the script to action 9. An id the
  // script lacks is a valid setting too, used to test a branch that leads nowhere.
  int choose = 0;
  // Taken one per choice before `choose`.
  std::deque<int> chooseNext;
  // Stays open until a test sets a result, which holds the play inside its first sequence. The
  // number set is the sequence's result: 1 scores as a success, 2 as normal, 3 as a failure.
  engine::TaskCompletionSource<int> qte;
  engine::TaskCompletionSource<> result;
  // No clock runs in the recorder. A test calls this itself to make the time run out at an exact
  // point, even after the report has gone out.
  std::function<void()> timeUp;

  void SetData(std::shared_ptr<MiniGameSpeechViewModel> m) override { calls.push_back("data " + std::to_string(m->miniGameID)); }
  void InitScore(int s, int m, int i) override { Note("init", {s, m, i}); }
  void UpdateScore(int s, int h, bool a) override { Note("score", {s, h, a}); }
  void ShowBuff(int t, int n) override { Note("buff", {t, n}); }
  void ShowInteraction(int t) override { Note("interaction", {t}); }
  void SetTimer(int s, std::function<void()> up) override {
    Note("timer", {s});
    timeUp = std::move(up);
  }
  engine::Task<> DoIntro(int level) override {
    Note("intro", {level});
    return Done();
  }
  engine::Task<> DoDialog(const StoryActionData& a) override {
    Note("dialog", {a.actionID});
    return Done();
  }
  // Logs the default index it is handed but does not follow it; the answer comes from the queue
  // first, then from choose. The task is completed before it is returned, so a choice never holds
  // up the play.
  engine::Task<int> DoChoice(const StoryActionData& a, int d) override {
    Note("choice", {a.actionID, d});
    engine::TaskCompletionSource<int> s;
    int taken = choose;
    if (!chooseNext.empty()) {
      taken = chooseNext.front();
      chooseNext.pop_front();
    }
    s.SetResult(taken);
    return s.task();
  }
  // Logs the number of nodes in the preset, which shows that the right file was read: p1 has two
  // nodes and gives "qte 2".
  engine::Task<int> DoQTE(const QTEPreset& p) override {
    Note("qte", {static_cast<int>(p.nodes->size())});
    return qte.task();
  }
  engine::Task<> DoResult(int level, std::vector<PTGameElement> rewards) override {
    Note("result", {level, static_cast<int>(rewards.size())});
    return result.task();
  }
  void ChangeBackGround(engine::Texture2D*) override { calls.push_back("background"); }
  void Close() override { calls.push_back("close"); }

 private:
  // Joins the name and its numbers with single spaces, flags as 0 or 1, so UpdateScore(72, 1,
  // true) is logged as "score 72 1 1". The expected lists in the tests depend on this exact
  // spelling.
  void Note(const std::string& what, std::vector<int> args) {
    std::string line = what;
    for (int a : args) line += " " + std::to_string(a);
    calls.push_back(line);
  }
  static engine::Task<> Done() {
    engine::TaskCompletionSource<> s;
    s.SetResult();
    return s.task();
  }
};

// Builds one script step. The mark ties the step to the SpeechStep row with the same NodeId; a
// step left at 0 has no row here and scores nothing.
json Action(int id, int type, std::vector<int> next, int mark = 0) {
  return {{"actionID", id}, {"actionType", type}, {"nextIDs", next}, {"nodeMark", mark}};
}

class SpeechGameTest : public varel::testing::GameTest {
 protected:
  // Files and tables are in place before the opener is set, so a test can start a speech at once.
  // The speech rows differ in one respect each, and the tests pick a row by the case it stands
  // for.
  void SetUp() override {
    GameTest::SetUp();
    root = DataPath() + "/Res";
    std::filesystem::create_directories(root + "/StoryData/SpeechGameData/QTEPreset");
    engine::resources::SetRoot(root);
    ResourceManager::Create(true);
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    MiniGameOutfit::worn = {};
    // The first argument is the id that comes back in the report's cloth_ids, so these two pieces
    // must appear there as 31 and 32.
    MiniGameOutfit::worn[2] = std::make_shared<EquipItem>(31, 1, 0, 1, 0, 1);
    MiniGameOutfit::worn[5] = std::make_shared<EquipItem>(32, 1, 0, 1, 0, 1);
    // 1 opening event, 2 line, 3 sequence (mark 10), 4 condition on it, 5/6 its branches, 7 choice of 8 (a
    // fixed success) and 9 (a fixed failure), 11 a sequence with a missing preset, 12 an empty one.
    auto qte = Action(3, 4, {4}, 10);
    // Event type 21 is what makes this step a sequence, and the parameter's name picks the preset
    // file: "p1" leads to QTEPreset/p1.json. Step 1 has the same action type but another event,
    // and only changes the background.
    qte["storyActionEvents"] = json::array({{{"actionEventType", 21}}});
    qte["storyParameters"] = json::array({{{"name", "p1"}}});
    auto condition = Action(4, 5, {5, 6});
    // Tests and next ids pair up by position: the first leads to 5, the second to 6. Both look at
    // step 3's result. The scale of speechQTEResult runs the other way from the played result, so
    // a success, 1, matches the second test's 3 and goes to 6.
    condition["conditions"] = json::array({{{"type", 9}, {"speechQTENodeId", 3}, {"speechQTEResult", 1}},
                                           {{"type", 9}, {"speechQTENodeId", 3}, {"speechQTEResult", 3}}});
    auto opening = Action(1, 4, {2});
    opening["storyActionEvents"] = json::array({{{"actionEventType", 10}, {"bgPath", "Bg/hall"}}});
    auto missing = Action(11, 4, {12}, 11);
    missing["storyActionEvents"] = json::array({{{"actionEventType", 21}}});
    missing["storyParameters"] = json::array({{{"name", "none"}}});
    auto empty = Action(12, 4, {}, 12);
    empty["storyActionEvents"] = json::array({{{"actionEventType", 21}}});
    empty["storyParameters"] = json::array({{{"name", "empty"}}});
    // Steps 8 and 9 have no next id, so either answer to the choice ends the script and brings on
    // the report.
    Write("StoryData/SpeechGameData/Speech1.asset",
          json{{"$type", "StoryActions"},
               {"actionDatas", {opening, Action(2, 1, {3}), qte, condition, Action(5, 1, {7}), Action(6, 1, {7}),
                                Action(7, 2, {8, 9}), Action(8, 1, {}, 20), Action(9, 1, {}, 21)}}});
    Write("StoryData/SpeechGameData/Speech2.asset",
          json{{"$type", "StoryActions"}, {"actionDatas", {Action(1, 1, {11}), missing, empty}}});
    // Two lines leading back to each other: nothing to wait for in between.
    Write("StoryData/SpeechGameData/Loop.asset",
          json{{"$type", "StoryActions"}, {"actionDatas", {Action(1, 1, {2}), Action(2, 1, {1})}}});
    // A line and a condition leading back to it; a choice met again after it was answered.
    Write("StoryData/SpeechGameData/ConditionLoop.asset",
          json{{"$type", "StoryActions"}, {"actionDatas", {Action(1, 1, {2}), Action(2, 5, {1})}}});
    // Step 4 is a condition without tests and leads straight to its only next id. Answer 2
    // therefore comes round to the choice again, while answer 3 ends the script.
    Write("StoryData/SpeechGameData/ChoiceAgain.asset",
          json{{"$type", "StoryActions"},
               {"actionDatas", {Action(1, 2, {2, 3}), Action(2, 1, {4}), Action(4, 5, {1}), Action(3, 1, {})}}});
    Write("StoryData/SpeechGameData/QTEPreset/p1.json", json{{"nodes", {{{"id", 0}}, {{"id", 1}}}}, {"winScore", 1}});
    Write("StoryData/SpeechGameData/QTEPreset/empty.json", json{{"nodes", json::array()}, {"winScore", 0}});
    SpeechDB::Create();
    // InitRatio sets the starting score as a share of the standard score: 0.5 of 120 gives 60, and
    // a row without it starts at 0. A row without Countdown hands the timer 0. Rows 3, 4 and 6
    // cannot start: a Score that does not parse, a script that does not exist, and a LoadFile with
    // no Story row.
    SpeechDB::gi()->Init(json{{"Speech",
                               {{{"Id", 1}, {"Type", 1}, {"InitRatio", 0.5}, {"Score", "a_700|b_400"},
                                 {"StoryFile", "StoryData/SpeechGameData/Speech1"}, {"LoadFile", 5}, {"Countdown", 90}},
                                {{"Id", 2}, {"InitRatio", 0.5}, {"Score", "a_700|b_400"},
                                 {"StoryFile", "StoryData/SpeechGameData/Speech2"}, {"LoadFile", 5}},
                                {{"Id", 3}, {"Score", "700"}, {"StoryFile", "StoryData/SpeechGameData/Speech1"},
                                 {"LoadFile", 5}},
                                {{"Id", 4}, {"Score", "a_1|b_1"}, {"StoryFile", "Nowhere"}, {"LoadFile", 5}},
                                {{"Id", 6}, {"Score", "a_1|b_1"}, {"StoryFile", "StoryData/SpeechGameData/Speech1"},
                                 {"LoadFile", 77}},
                                {{"Id", 7}, {"Score", "a_700|b_400"}, {"StoryFile", "StoryData/SpeechGameData/Loop"},
                                 {"LoadFile", 5}},
                                {{"Id", 8}, {"Score", "a_700|b_400"},
                                 {"StoryFile", "StoryData/SpeechGameData/ConditionLoop"}, {"LoadFile", 5}},
                                {{"Id", 9}, {"Score", "a_700|b_400"},
                                 {"StoryFile", "StoryData/SpeechGameData/ChoiceAgain"}, {"LoadFile", 5}}}}});
    SpeechStepDB::Create();
    // NodeId is a step's mark. Type 0 takes the result that was played, Type 1 the fixed Result of
    // its row. Mark 21 has two rows, with results 3 and 1; the play that takes option 9 scores it
    // as a failure, so the first row decides.
    SpeechStepDB::gi()->Init(json{{"SpeechStep",
                                   {{{"Id", 1}, {"NodeId", 10}, {"Type", 0}},
                                    {{"Id", 2}, {"NodeId", 20}, {"Type", 1}, {"Result", 1}},
                                    {{"Id", 3}, {"NodeId", 21}, {"Type", 1}, {"Result", 3}},
                                    {{"Id", 4}, {"NodeId", 21}, {"Type", 1}, {"Result", 1}}}}});
    SpeechComboRatioDB::Create();
    // There is no row for a combo of 3 or more, so that a test can see the highest row below it
    // being used.
    SpeechComboRatioDB::gi()->Init(
        json{{"SpeechComboRatio", {{{"Id", 1}, {"Combo", 1}, {"Ratio", 1}}, {{"Id", 2}, {"Combo", 2}, {"Ratio", 1.5}}}}});
    StoryDB::Create();
    StoryDB::gi()->Init(json{{"Story", {{{"Id", 5}, {"Type", 5}, {"StoryFile", "Speech1"}}}}});
    ConstantDB::Create();
    // The base must come from Value: 100 × (1 + 0.2) gives the 120 the first test expects, while
    // the 7 in ValueFloat would not. The three ratios are shares of that standard score: +12 for a
    // success, +6 for a normal result, -24 for a failure.
    ConstantDB::gi()->Init(json{{"Constant",
                                 {{{"Id", "SpeechBaseValue"}, {"Value", 100}, {"ValueFloat", 7}},
                                  {{"Id", "SpeechBaseValueSlope"}, {"ValueFloat", 0.5}},
                                  {{"Id", "SpeechBaseValueIntercept"}, {"ValueFloat", 0.2}},
                                  {{"Id", "SpeechSuccessRatio"}, {"ValueFloat", 0.1}},
                                  {{"Id", "SpeechNormalRatio"}, {"ValueFloat", 0.05}},
                                  {{"Id", "SpeechFailedRatio"}, {"ValueFloat", -0.2}}}}});
    speech = MiniGameSpeechManager::Create(true);
    // Each opening makes a new recorder and points the fixture at it. The queued answers are
    // copied in before the screen is returned, because the play may ask its first choice straight
    // away. Being a copy, the fixture's queue is still full for the next opening.
    openScreen_.emplace(MiniGameSpeechManager::openScreen, [this]() -> BaseView* {
      screen = engine::GameObject::Create("MiniGameSpeechView", true)->AddComponent<RecordingSpeechScreen>();
      screen->chooseNext = choices;
      return screen.get();
    });
  }
  // The screen the manager opens, set for the fixture's life.
  std::optional<engine::ScopedSeam<decltype(MiniGameSpeechManager::openScreen)>> openScreen_;
  // The opener captures this fixture, so it is dropped first, before the base class takes down
  // what it relies on.
  void TearDown() override {
    openScreen_.reset();
    GameTest::TearDown();
  }
  // Makes no folders: the target's directory must exist already, or the stream fails to open and
  // nothing is written, without an error. SetUp creates the deepest one it needs up front.
  void Write(const std::string& path, const json& content) { std::ofstream(root + "/" + path) << content.dump(); }
  // The resource root points at the test's own folder, so the shipped prefabs are copied there
  // before loading. The check for an existing copy matters because copy_file throws when its
  // target is present. Gives null if the prefab does not load, so callers assert on the result.
  ui::MiniGameSpeechView* OpenTemplate() {
    for (const char* path : {"Prefabs/UI/MVCUI/MiniGameSpeechView.prefab", "Prefabs/UI/Common/UIGameItem.prefab"}) {
      const std::string to = root + "/" + path;
      std::filesystem::create_directories(std::filesystem::path(to).parent_path());
      if (!std::filesystem::exists(to))
        std::filesystem::copy_file(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/" + path, to);
    }
    auto* source = ResourceManager::gi()->LoadResources<engine::GameObject>("Prefabs/UI/MVCUI/MiniGameSpeechView.prefab");
    return source ? engine::Instantiate(source)->GetComponent<ui::MiniGameSpeechView>() : nullptr;
  }
  // Hands over the calls logged so far and empties the log, so each comparison covers just what
  // happened since the last one. A screen must have been opened.
  std::vector<std::string> Calls() {
    auto calls = screen->calls;
    screen->calls.clear();
    return calls;
  }
  // Delivers the server's answer to the report, with one award, then steps twice so that the
  // waiting play can pick it up and reach the result. It is of use only after a report has been
  // sent.
  void Reply(int score) {
    l2c_speech_result reply;
    reply.set_score(score);
    reply.set_all_best_tag(true);
    reply.add_awards()->set_nid(3);
    net->Receive(LOGIC_MSG_L2C_SPEECH_RESULT, reply.SerializeAsString());
    driver.Step(2);
  }

  std::string root;
  engine::Ref<NetworkManager> net;
  engine::Ref<MiniGameSpeechManager> speech;
  // The screen opened last by the fixture's opener. A restart replaces it, so a test that still
  // needs the earlier one keeps its own reference first.
  engine::Ref<RecordingSpeechScreen> screen;
  // The options the next screen opened takes, one per choice (a play may reach its first choice at once).
  std::deque<int> choices;
};

using Lines = std::vector<std::string>;

TEST_F(SpeechGameTest, ASpeechWalksItsScriptScoresItsStepsAndReportsTheOptionsTaken) {
  bool went = false;
  // Called back before any driver step: in this fixture nothing holds up the check of the files.
  // The test that sets up the downloader sees the call come later.
  speech->StartGameWithResCheck(1, CallBack<>([&] { went = true; }));
  EXPECT_TRUE(went);
  ASSERT_TRUE(screen);
  EXPECT_EQ(speech->standardScore, 120) << "base 100, rank 0: factor 0.2, bonus 20";
  EXPECT_EQ(speech->maxScore, 700);
  EXPECT_EQ(speech->successScore, 400);
  driver.Step(3);
  // The play stops at "qte 2", since the recorder leaves the sequence open. The start of 60 is
  // half of 120, and the background of the opening event is set before the intro plays.
  EXPECT_EQ(Calls(), (Lines{"data 1", "init 400 700 60", "background", "intro 1", "timer 90", "buff 1 20",
                            "dialog 2", "qte 2"}));
  screen->choose = 9;
  screen->qte.SetResult(1);
  driver.Step(10);
  // The sequence's success (combo 1, ratio 1: +12), then the condition's "perfect" branch (6), the choice
  // with its failing option (9) by default, taken: -24.
  EXPECT_EQ(Calls(), (Lines{"score 72 1 1", "buff 2 1", "dialog 6", "choice 7 1", "interaction 3", "score 48 0 0",
                            "buff 0 0", "dialog 9"}));
  c2l_speech_result sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_SPEECH_RESULT)));
  EXPECT_EQ(sent.speech_id(), 1);
  // One number per scored step, in the order met: the sequence reports its result, 1, and the
  // fixed choice reports its mark, 21, rather than a result.
  EXPECT_EQ(std::vector<int>(sent.options().begin(), sent.options().end()), (std::vector<int>{1, 21}));
  EXPECT_EQ(std::vector<int>(sent.cloth_ids().begin(), sent.cloth_ids().end()), (std::vector<int>{31, 32}));
  Reply(400);  // at the success score: grade 0
  EXPECT_EQ(Calls(), (Lines{"result 0 1"}));
  screen->timeUp();  // after the report: the grade stands
  screen->result.SetResult();
  driver.Step(2);
  EXPECT_EQ(Calls(), (Lines{"close"}));
  auto result = speech->GetResult(1);
  EXPECT_EQ(result.result, 0);
  EXPECT_EQ(result.maxCombo, 1);
  EXPECT_TRUE(result.isHaveSuggTag);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SPEECH_RESULT), 1);
}

TEST_F(SpeechGameTest, TimeUpRecordsAFailureSendsNothingAndStopsThePlay) {
  // Stores a good result first, so that the 0 read at the end proves the time-out wrote over it.
  // Without this, a speech never played would read 0 just as well.
  speech->RecordResult(1, {2, 3, false, false});
  speech->StartGameWithResCheck(1, {});
  driver.Step(3);
  Calls();
  screen->timeUp();
  EXPECT_EQ(Calls(), (Lines{"close"}));
  // The play is still waiting on the sequence when the time runs out. Completing it now wakes that
  // play, which must notice it has ended and neither score, show nor report anything.
  screen->qte.SetResult(1);
  driver.Step(5);
  EXPECT_TRUE(Calls().empty()) << "no later step";
  EXPECT_EQ(speech->GetResult(1).result, 0);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SPEECH_RESULT), 0);
  EXPECT_EQ(speech->GetResult(8).maxCombo, 0) << "never played: the empty value";
}

TEST_F(SpeechGameTest, SequencesWithAMissingOrEmptyPresetArePassedOverUnscored) {
  speech->StartGameWithResCheck(2, {});
  driver.Step(4);
  // The last call is the line: step 11 names a preset that does not exist and step 12 one with no
  // nodes, so no "qte" is logged and no score changes. The script still reaches its end and
  // reports, with an empty list of options.
  EXPECT_EQ(Calls(), (Lines{"data 2", "init 400 700 60", "intro 1", "timer 0", "buff 1 20", "dialog 1"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "passed over unscored"));
  c2l_speech_result sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_SPEECH_RESULT)));
  EXPECT_EQ(sent.options_size(), 0);
  net->ReceiveError(LOGIC_MSG_C2L_SPEECH_RESULT);
  driver.Step(2);
  EXPECT_EQ(Calls(), (Lines{"close"})) << "a refused report ends the game without a result";
  EXPECT_EQ(speech->GetResult(2).result, 0);
}

TEST_F(SpeechGameTest, ASpeechThatCannotStartOpensNothingAndTheStoryGoesOn) {
  for (int id : {3, 4, 6, 99}) {  // a bad Score, no script, no story row, no speech row
    bool went = false;
    // The callback must run even when nothing opens, or the story that asked for the speech would
    // wait on it for good.
    speech->StartGameWithResCheck(id, CallBack<>([&] { went = true; }));
    EXPECT_TRUE(went) << id;
    EXPECT_FALSE(speech->view) << id;
    EXPECT_FALSE(screen) << id;
  }
}

// The screen that asked for a speech.
class AskingScreen : public engine::Component {};

// A speech whose files are being checked starts only while the screen that asked is shown: one left (or left
// and shown again) before the check ends gets no speech screen over wherever the player went, and nothing is
// called back.
TEST_F(SpeechGameTest, ASpeechStartsOnlyWhileTheScreenThatAskedIsShownOnceItsFilesAreChecked) {
  ResourceDownloaderManager::Create(true)->Init();  // the check answers over the frames to come
  enum class Left { No, Closed, ClosedAndShownAgain };
  // The case that starts comes last: it leaves a screen behind, and the two cases before it expect
  // that there is none.
  for (Left left : {Left::Closed, Left::ClosedAndShownAgain, Left::No}) {
    SCOPED_TRACE(static_cast<int>(left));
    auto* asking = engine::GameObject::Create("AskingScreen", true);
    bool went = false;
    speech->StartGameWithResCheck(1, CallBack<>([&] { went = true; }), asking->AddComponent<AskingScreen>());
    EXPECT_FALSE(went) << "the check is still out";
    if (left != Left::No) asking->SetActive(false);
    // Being shown again at the time of the answer is not enough; having been hidden once during
    // the check already calls the speech off.
    if (left == Left::ClosedAndShownAgain) asking->SetActive(true);
    // Ends on either outcome, a start or the logged refusal, and gives up after 30 steps so that a
    // check that never answers fails the test rather than hanging it.
    for (int i = 0; i < 30 && !went && !log.Contains("speech 1 not opened"); ++i) driver.Step();
    const bool starts = left == Left::No;
    EXPECT_EQ(went, starts);
    EXPECT_EQ(static_cast<bool>(screen), starts) << "no speech screen for a left asker";
    EXPECT_EQ(log.Contains("MiniGameSpeechManager: speech 1 not opened: the screen that asked for it was left"),
              !starts);
    engine::Object::DestroyImmediate(asking);
    // The loop above stops on the refusal's message, so one left from this round would end the
    // next round before its check had answered.
    log.Clear();
  }
}

TEST_F(SpeechGameTest, StepsScoreByResultWithCombosAndFixedResults) {
  ASSERT_TRUE(speech->StartGame(1));
  // 125 gives shares with fractions and so shows the rounding: 12.5 becomes 12 while 18.75 becomes
  // 19, which neither cutting off nor rounding halves up would give.
  speech->standardScore = 125;
  speech->currentScore = 0;
  Calls();
  struct Step {
    int node, result, score, combo;
  };
  // Score and combo are the totals after each step, so the order matters: 12, then +19 and +19 to
  // 50, +6 to 56, -25 twice to 6, and the last failure stops at 0 instead of -19. A normal result
  // or a failure ends the combo.
  const Step steps[] = {
      {3, 1, 12, 1},   // 0.1 × 125 = 12.5 rounds to 12
      {3, 1, 31, 2},   // ratio 1.5: 18.75 → 19
      {3, 1, 50, 3},   // combo 3 has no row: the highest below (1.5)
      {3, 2, 56, 0},   // 6.25 → 6
      {3, 3, 31, 0},   // -25
      {3, 3, 6, 0},
      {3, 3, 0, 0},    // never below 0
      {3, -1, 125, 0}, // no fixed result: share 1
      {8, 7, 137, 1},  // a fixed success (mark 20)
      {2, 1, 137, 1},  // no mark: nothing
  };
  for (const Step& s : steps) {
    // The result passed in counts only for steps without a fixed one: step 8 is given 7, yet
    // scores as the success its row states, 125 + 12 = 137.
    speech->UpdateScore(s.node, s.result);
    EXPECT_EQ(speech->currentScore, s.score) << s.node << "/" << s.result;
    EXPECT_EQ(speech->comboCount, s.combo) << s.node << "/" << s.result;
  }
  EXPECT_EQ(speech->maxCombo, 3);
  std::vector<std::pair<int, int>> record(speech->resultRecord.begin(), speech->resultRecord.end());
  // Step 3 keeps a single entry under its action id, holding the last result given, -1. Step 8 is
  // filed under its mark, with the mark as its value too, and the unmarked step 2 leaves no entry.
  EXPECT_EQ(record, (std::vector<std::pair<int, int>>{{3, -1}, {20, 20}})) << "first position, newest value";
}

TEST_F(SpeechGameTest, ANewStartEndsTheEarlierPlay) {
  ASSERT_TRUE(speech->StartGame(1));
  driver.Step(3);
  // Keeps hold of the first screen, because the restart makes the fixture point at the second.
  engine::Ref<RecordingSpeechScreen> first = screen;
  ASSERT_TRUE(speech->StartGame(1));
  ASSERT_NE(first.get(), screen.get());
  // Drops what the restart itself told the first screen, so that the list stays empty unless the
  // old play wakes up and goes on.
  first->calls.clear();
  first->qte.SetResult(1);  // the first play's sequence ends after the restart
  driver.Step(10);
  EXPECT_TRUE(first->calls.empty()) << "no later step, no second close";
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SPEECH_RESULT), 0);
  // The new play runs on its own: one report.
  screen->choose = 8;
  screen->qte.SetResult(1);
  driver.Step(10);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SPEECH_RESULT), 1);
  EXPECT_TRUE(first->calls.empty());
}

TEST_F(SpeechGameTest, ABranchToAnUnknownIdOrToTheStartLoadsNothing) {
  int reports = 0;
  // 99 is an id the script does not have; -1 is what the real screen answers when the chosen card
  // has no next id.
  for (int next : {99, -1}) {
    ASSERT_TRUE(speech->StartGame(1));
    driver.Step(3);
    Calls();
    screen->choose = next;
    screen->qte.SetResult(1);
    driver.Step(10);
    const Lines calls = Calls();
    ASSERT_FALSE(calls.empty()) << next;
    EXPECT_EQ(calls.back(), "choice 7 1") << next << ": the script neither goes on nor starts over";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到这个id：" + std::to_string(next))) << next;
    // The speech still ends with a report after the failed branch. The count grows over the rounds
    // because held reports are not cleared, while the sequence's 1 is the one option sent: no
    // option step was reached to add its mark.
    EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SPEECH_RESULT), ++reports) << next;
    c2l_speech_result sent;
    ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_SPEECH_RESULT))) << next;
    EXPECT_EQ(std::vector<int>(sent.options().begin(), sent.options().end()), (std::vector<int>{1})) << next;
  }
}

TEST_F(SpeechGameTest, AConditionWhoseMatchHasNoBranchLoadsNothing) {
  ASSERT_TRUE(speech->StartGame(1));
  speech->resultRecord[3] = 1;  // a success: matches the second test below
  StoryActionData condition;
  condition.actionID = 40;
  condition.actionType = StoryActionType::Condition;
  condition.conditions.resize(2);
  for (auto& c : condition.conditions) {
    c.type = ConditionType::SpeechQTE;
    c.speechQTENodeId = 3;
  }
  condition.conditions[0].speechQTEResult = StoryConditionInfo::SpeechQTEResult::fail;
  condition.conditions[1].speechQTEResult = StoryConditionInfo::SpeechQTEResult::prerfect;
  condition.nextIDs = {5};
  // Starting the speech has already queued steps; they are removed so that what is found
  // afterwards was loaded by the condition alone.
  speech->actionqueue.clear();
  speech->ProcessCondition(condition);
  EXPECT_TRUE(speech->actionqueue.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no branch 1"));
  // The same match, at index 1, now has an id to go to. Step 6 is queued, then the choice 7, where
  // loading stops because what follows depends on the answer.
  condition.nextIDs = {5, 6};
  speech->ProcessCondition(condition);
  ASSERT_EQ(speech->actionqueue.size(), 2u) << "the line, up to the choice it leads to";
  EXPECT_EQ(speech->actionqueue.front()->actionID, 6);
}

TEST_F(SpeechGameTest, AScriptThatLoopsBackStopsLoading) {
  ASSERT_TRUE(speech->StartGame(7));
  driver.Step(5);
  // Each line plays once: loading stops when it meets step 1 again, and what was queued up to
  // there is still played and reported.
  EXPECT_EQ(Calls(), (Lines{"data 7", "init 400 700 0", "intro 1", "timer 0", "buff 1 20", "dialog 1", "dialog 2"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "loops back to 1"));
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SPEECH_RESULT), 1);
}

TEST_F(SpeechGameTest, ALoopBackCountsFromTheLastAnsweredStep) {
  // Through a condition the line is met again with nothing answered in between: loading stops.
  ASSERT_TRUE(speech->StartGame(8));
  driver.Step(5);
  EXPECT_EQ(Calls(), (Lines{"data 8", "init 400 700 0", "intro 1", "timer 0", "buff 1 20", "dialog 1"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "loops back to 1"));
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SPEECH_RESULT), 1);
  // A choice answered may be reached again through the same condition.
  choices = {2, 3};
  ASSERT_TRUE(speech->StartGame(9));
  driver.Step(5);
  EXPECT_EQ(Calls(), (Lines{"data 9", "init 400 700 0", "intro 1", "timer 0", "buff 1 20", "choice 1 0",
                            "dialog 2", "choice 1 0", "dialog 3"}));
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SPEECH_RESULT), 2);
}

TEST_F(SpeechGameTest, TheScreenTemplatePlaysASpeechThroughToItsResult) {
  engine::Ref<ui::MiniGameSpeechView> view;
  // Stands in front of the fixture's opener until the end of this test, so the manager gets the
  // real template and the recorder is never made.
  engine::ScopedSeam opened(MiniGameSpeechManager::openScreen, [this, &view]() -> BaseView* {
    view = OpenTemplate();
    return view.get();
  });
  ASSERT_TRUE(speech->StartGame(2));
  ASSERT_TRUE(view);
  driver.StepDelta(0.5f, 30);  // the intro's waits and slides
  EXPECT_FALSE(view->introPanel->gameObject()->activeSelf());
  EXPECT_TRUE(view->backgroundImg->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(view->backgroundImg->rectTransform()->anchoredPosition().y, 0) << "brought forward by the intro";
  EXPECT_FALSE(view->mainPanel->audienceControl->isTimerStart) << "a speech without a countdown is not timed out";
  // The empty line and the two sequences without a preset ask for nothing: the report is out.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SPEECH_RESULT), 1);
  Reply(700);
  EXPECT_TRUE(view->resultPanel->gameObject()->activeSelf());
  EXPECT_FALSE(view->live2DRaw->gameObject()->activeSelf());
  EXPECT_TRUE(view->resultPanel->winFlag->activeSelf());
  EXPECT_EQ(view->resultPanel->RewardContentLocation->childCount(), 1u) << "the award's icon";
  view->resultPanel->Finish();
  driver.Step(2);
  // The grade comes from the server's 700, which reaches the top score. The score on this side
  // never left its start of 60, as no step was scored.
  EXPECT_EQ(speech->GetResult(2).result, 2);
  EXPECT_FALSE(speech->view);
}

TEST_F(SpeechGameTest, AChoiceLeftAloneTakesItsDefaultWhenItsTimeRunsOut) {
  // The fixture has already filled this table, so it is reset before being created anew with the
  // choice's time.
  ConstantDB::gi()->Reset();
  ConstantDB::Create();
  // The time is taken from Value: the choice ends within 3.75 s of steps, which the 9 in
  // ValueFloat would not allow.
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "SpeechChoiceLastTime"}, {"Value", 2}, {"ValueFloat", 9}}}}});
  engine::Ref<ui::MiniGameSpeechView> view = OpenTemplate();
  ASSERT_TRUE(view);
  StoryActionData action;
  action.choices.resize(2);
  action.nextIDs = {8, 9};
  auto task = view->DoChoice(action, 1);
  EXPECT_FALSE(view->choicePanel->choiceRoot[2]->gameObject()->activeSelf()) << "two answers: the third card hidden";
  view->choicePanel->MakeChoice(0);  // still turning in: ignored
  // 2.25 s have passed, more than the 2 s allowed, yet the choice is open: its time starts only
  // once the cards have turned in.
  driver.StepDelta(0.25f, 9);
  EXPECT_FALSE(task.IsCompleted());
  driver.StepDelta(0.25f, 6);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result(), 9) << "at the choice's time, the default option, wherever its card stood";

  // The answer's index, not its card, picks the next id; one past the next ids leads nowhere.
  action.choices.resize(3);
  auto again = view->DoChoice(action, 0);
  driver.StepDelta(0.25f, 4);
  // The cards are dealt in a drawn order, so the test looks up which card shows answer 2. With
  // three answers but two next ids, that answer has no id and gives -1.
  const int card = view->choicePanel->FindOriginal(2);
  view->choicePanel->MakeChoice(card);
  view->choicePanel->MakeChoice(card == 0 ? 1 : 0);  // a second tap after the answer: ignored
  driver.StepDelta(0.25f, 6);
  ASSERT_TRUE(again.IsCompleted());
  EXPECT_EQ(again.Result(), -1);
}

TEST_F(SpeechGameTest, TheBackButtonPausesItsCancelResumesAndItsConfirmEndsWithAFailure) {
  engine::Ref<ui::MiniGameSpeechView> view;
  engine::ScopedSeam opened(MiniGameSpeechManager::openScreen, [this, &view]() -> BaseView* {
    view = OpenTemplate();
    return view.get();
  });
  std::vector<PanelTipInfoPtr> tips;
  // Catches the tip as it is asked for, in place of a shown popup. Its two callbacks are then
  // called by their position in the tip's arguments: 1 for cancel, 2 for confirm.
  Messenger::AddEventListener("POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([&](PanelTipInfoPtr tip) {
                                if (tip->type == PanelType::SmallTip) tips.push_back(tip);
                              }));
  // A stored grade of 2 lets the test tell the two buttons apart: it must outlive the cancel and
  // turn to 0 on the confirm.
  speech->RecordResult(1, {2, 4, false, true});
  ASSERT_TRUE(speech->StartGame(1));
  driver.StepDelta(0.5f, 30);  // past the intro, waiting on the first sequence
  ASSERT_TRUE(view->qtePanel->gameObject()->activeSelf());
  view->HandleBackBtn();
  ASSERT_EQ(tips.size(), 1u) << "shown though the text table has no row for it";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  (*tips[0]->Get<CallBack<>>(1))();  // cancel
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(speech->GetResult(1).result, 2) << "nothing recorded by a cancel";
  EXPECT_TRUE(speech->view);

  view->HandleBackBtn();
  ASSERT_EQ(tips.size(), 2u);
  (*tips[1]->Get<CallBack<>>(2))();  // confirm
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(speech->GetResult(1).result, 0) << "a failed outcome";
  // The sequence's player may finish after the quit. The view is checked first, as it can be gone
  // by now; a late success must not bring the ended play back to send a report.
  if (view && view->qtePanel->player->finishCallback) view->qtePanel->player->finishCallback(1);  // ends after the quit
  driver.Step(5);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SPEECH_RESULT), 0);
}

TEST_F(SpeechGameTest, LeavingASpeechStoryGoesBackToTheMainStage) {
  SceneTransition::Create(true);
  GameStoryManager::Create();
  auto story = GameStoryManager::gi();
  std::vector<std::string> scenes;
  Messenger::AddEventListener(Notif::SWITCH_SCENE, CallBack<std::string, std::string>(
                                                       [&](std::string, std::string to) { scenes.push_back(to); }));
  ASSERT_TRUE(speech->StartGame(1));
  story->CurStoryModel = std::make_shared<StoryModel>();
  story->CurStoryModel->Type = 1;  // a story without a speech: not the speech's to leave
  // The event carries no script here, so whether the speech reacts rests on the current story's
  // Type alone: 1 is ignored, 5 is a speech story.
  Messenger::DispatchEvent<std::shared_ptr<StoryActions>>(GameStoryManager::kExit, nullptr);
  EXPECT_TRUE(scenes.empty());
  EXPECT_TRUE(speech->model);
  story->CurStoryModel->Type = 5;
  Messenger::DispatchEvent<std::shared_ptr<StoryActions>>(GameStoryManager::kExit, nullptr);
  EXPECT_EQ(scenes, (std::vector<std::string>{"MainStage"}));
  EXPECT_FALSE(speech->model) << "cleared as the scene change is asked for";
}

TEST(SpeechGameRules, ScoresGradesAndConditionOutcomes) {
  EXPECT_EQ(MiniGameSpeechManager::ParseScore("a_700|b_400"), (std::pair{700, 400}));
  EXPECT_FALSE(MiniGameSpeechManager::ParseScore("700|400"));
  EXPECT_FALSE(MiniGameSpeechManager::ParseScore("a_7"));
  EXPECT_FALSE(MiniGameSpeechManager::ParseScore("a_x|b_1"));
  // The two limits differ at their edge: the success score itself is still grade 0 and only 401
  // makes 1, whereas exactly 700 is enough for 2.
  const std::tuple<int, int> grades[] = {{399, 0}, {400, 0}, {401, 1}, {699, 1}, {700, 2}, {900, 2}};
  for (auto [score, grade] : grades) EXPECT_EQ(MiniGameSpeechManager::Grade(score, 400, 700), grade) << score;
  // The two scales run in opposite directions, so matching values add up to 4: 1 with 3, 2 with 2,
  // 3 with 1. Equal values therefore match only in the middle.
  EXPECT_TRUE(MiniGameSpeechManager::QTEResultMatches(1, 3));
  EXPECT_TRUE(MiniGameSpeechManager::QTEResultMatches(2, 2));
  EXPECT_TRUE(MiniGameSpeechManager::QTEResultMatches(3, 1));
  EXPECT_FALSE(MiniGameSpeechManager::QTEResultMatches(1, 1));
  EXPECT_FALSE(MiniGameSpeechManager::QTEResultMatches(3, 3));
}

}  // namespace
}  // namespace varel::game
