// The stage map manager's chapter questions, role choice and the story-stage entry test.
#include "game/stages/stage_map_manager.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "account/account_data_service.h"
#include "config/activity_stage_data_db.h"
#include "config/config_joins.h"
#include "config/tables/activity_tables.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/time_service.h"
#include "engine/base/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/canvas.h"
#include "frame/frame_joins.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stages_joins.h"
#include "game/stages/tests/stage_test_support.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "tests/support/view_holders.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// The view name under which the tests look for the main map on screen.
constexpr const char* kMainMap = "StageMapView";

// Gives the manager a small world of chapters, character parts and stages. Record sets how far the
// player has come, and the tests then ask the manager questions or let it open real screens. Calls
// that would leave the map are replaced through the joins.
class StageMapManagerTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StageDataDB::Create();
    // In FrontId, "|" separates alternatives and "&" joins conditions. A leading 1 means a stage
    // that has to be passed. Row 201 mixes in a condition of another kind, and 251 has an id that
    // is no number.
    StageDataDB::gi()->Init(json{{"StageData",
        {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}, {"Type", 1}, {"Cost", 10}, {"LevelLimit", 5}},
         {{"Id", 102}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 2}, {"Type", 0}, {"Cost", 6}},
         {{"Id", 103}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 3}},
         {{"Id", 151}, {"Chapter", 1}, {"Diffculty", 2}, {"Sorting", 1}},
         {{"Id", 201}, {"Chapter", 2}, {"Diffculty", 1}, {"Sorting", 1}, {"FrontId", "1_101&1_102&2_9|1_103"}},
         {{"Id", 251}, {"Chapter", 2}, {"Diffculty", 2}, {"Sorting", 1}, {"FrontId", "1_x&1_151"}},
         {{"Id", 301}, {"Chapter", 3}, {"Diffculty", 1}, {"Sorting", 1}, {"StageRoleId", 2}},
         {{"Id", 302}, {"Chapter", 3}, {"Diffculty", 1}, {"Sorting", 2}, {"StageRoleId", 3}}}}});
    ChapterInfoDB::Create();
    // Chapters 1, 2 and 4 are plain, and 3 is the character chapter. It has no last stage of its
    // own, since each of its parts names one in the next table.
    ChapterInfoDB::gi()->Init(json{{"ChapterInfo",
        {{{"Id", 1}, {"LastStageId", "103"}, {"LastStageIdHard", "151"}, {"MapType", 0}},
         {{"Id", 2}, {"LastStageId", "201"}, {"LastStageIdHard", "251"}, {"MapType", 0}},
         {{"Id", 3}, {"BelongTo", 1}, {"MapType", 1}},
         {{"Id", 4}, {"LastStageId", "bad"}, {"MapType", 0}}}}});
    SubChapterInfoDB::Create();
    SubChapterInfoDB::gi()->Init(json{{"SubChapterInfo",
        {{{"Id", 1}, {"ChapterId", 3}, {"Role", 2}, {"LastStageId", "301"}, {"LastStageIdHard", "391"}},
         {{"Id", 2}, {"ChapterId", 3}, {"Role", 3}, {"LastStageId", "302"}, {"LastStageIdHard", "392"}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 203}, {"Text", "需要等级<p1>"}}, {{"Id", 91}, {"Text", "体力不足"}},
                                      {{"Id", 2669}, {"Text", "<p1>开放"}}}}});
    ChapterService::Create();
    AccountDataService::Create();
    ActivityStageMapService::Create();
    maps = StageMapManager::Create(true);
    // The waiting tips are static and would carry over from one test to the next, so they are
    // cleared both here and in TearDown.
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    GameTest::TearDown();
  }
  // Files a main record as if the server had sent it, and returns it so that a test can change it
  // later. The chapter is not taken from the stage's row: stages outside chapter 1 need it given,
  // or they land in the wrong chapter's cache.
  std::shared_ptr<StageData> Record(int id, StageState state, int chapter = 1) {
    auto record = std::make_shared<StageData>(StageMapType::Main, id);
    record->State = state;
    ChapterService::gi()->ChapterDataDict[chapter][id] = record;
    return record;
  }
  static std::string Tip() { return TakeLastTip(); }
  // The map screens' templates and the layers they open on.
  static void UseViews() {
    UseGameResources();
    varel::testing::MakeViewHolders();
  }
  engine::Ref<StageMapManager> maps;
};

TEST_F(StageMapManagerTest, AStoryStageNeedsTheLevelThenVitalityUnlessPassed) {
  varel::testing::JoinReplacements replaced;
  int level = 4;
  // The level is captured by reference, so a later assignment to it changes the answer without a
  // new replacement.
  replaced.Replace(FrameJoins::Get().characterLevel, [&](int) -> std::optional<int> { return level; });
  auto& vitality = AccountDataService::gi()->getAccountData().vitality;
  auto story = Record(101, StageState::Open);
  // Plenty of vitality, so that the refusal can only come from the level: 4 against the 5 that
  // stage 101 asks for.
  vitality = 100;
  EXPECT_FALSE(maps->CanEnter(story));
  EXPECT_EQ(Tip(), "需要等级5");
  level = 5;
  // The level now suffices and vitality is one short of the cost of 10, so the second check is the
  // one that refuses.
  vitality = 9;
  EXPECT_FALSE(maps->CanEnter(story));
  EXPECT_EQ(Tip(), "体力不足");
  // The vitality is still 9. Only the state changed, and that alone lifts the cost for a story
  // stage.
  story->State = StageState::Finish;
  EXPECT_TRUE(maps->CanEnter(story)) << "a passed stage needs no vitality";

  // A won stage pays the sweep reduction, a never-won one the first-clear one (kinds 6 and 4).
  replaced.Replace(ConfigJoins::Get().stageBuffTotal,
                   [](int, int kind, int, int) { return kind == 4 ? 5000 : 2500; });
  // The reduction counts in ten-thousandths. Stage 102 costs 6 and was never won, so 5000 takes
  // off half and leaves 3, just what the account has.
  auto fight = Record(102, StageState::Open);
  vitality = 3;
  EXPECT_TRUE(maps->CanEnter(fight)) << "6 - 3";
  // The state stays Open while the price changes, so it is the win in the fight record that picks
  // the sweep reduction.
  fight->HasFightResult = true;
  fight->FightResult.IsWon = true;
  // 2500 of 10000 is a quarter of 6, which is 1.5 and counts as 2. The price is then 4, so a
  // vitality of 3 is not enough.
  EXPECT_FALSE(maps->CanEnter(fight)) << "6 - 2";
  vitality = 4;
  EXPECT_TRUE(maps->CanEnter(fight));
  EXPECT_FALSE(maps->CanEnter(nullptr));
  EXPECT_FALSE(maps->CanEnter(std::make_shared<StageData>(StageMapType::Main, 999))) << "no row";
}

TEST_F(StageMapManagerTest, ChapterQuestions) {
  Record(101, StageState::Finish);
  // 151 is recorded but not passed, which must count the same as a stage with no record when the
  // manager lists what is still needed.
  Record(151, StageState::Open);
  engine::LogCapture log;
  // The first alternative only, stage conditions only, unpassed in order; a bad id is skipped.
  EXPECT_EQ(maps->UnlockChapterNeedStages(StageMapType::Main, 2, false), (std::vector<int>{102}));
  // The hard row of chapter 2 reads "1_x&1_151". The first id is logged and passed over, and the
  // list goes on with 151 instead of giving up.
  EXPECT_EQ(maps->UnlockChapterNeedStages(StageMapType::Main, 2, true), (std::vector<int>{151}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"x\" is not a stage id"));
  // Chapter 1's first stage names no front and chapter 9 has no stages. Both give an empty list,
  // so an empty answer does not prove that the chapter exists.
  EXPECT_TRUE(maps->UnlockChapterNeedStages(StageMapType::Main, 1, false).empty());
  EXPECT_TRUE(maps->UnlockChapterNeedStages(StageMapType::Main, 9, false).empty());

  struct Case { int stage; bool last; };
  // 103 closes chapter 1 on normal and 151 on hard. 301 and 302 each close one character's part,
  // so a character chapter has several last stages. An id without a row is never last.
  for (const auto& c : std::vector<Case>{{103, true}, {102, false}, {151, true}, {301, true}, {302, true}, {999, false}})
    EXPECT_EQ(maps->IsChapterLastStage(StageMapType::Main, c.stage), c.last) << c.stage;

  // The first chapter follows nothing, and a character chapter has no path to begin. A map type
  // outside the enum is answered with false as well.
  EXPECT_FALSE(maps->ChapterShowStart(StageMapType::Main, 1));
  EXPECT_TRUE(maps->ChapterShowStart(StageMapType::Main, 2));
  EXPECT_FALSE(maps->ChapterShowStart(StageMapType::Main, 3)) << "a role chapter";
  EXPECT_FALSE(maps->ChapterShowStart(static_cast<StageMapType>(7), 2));

  // The search goes down from the chapter before the given one. Chapter 5 has no row and still
  // finds 4, while chapter 1 has nothing below it and gets -1.
  EXPECT_EQ(maps->GetLastNormalChapterId(StageMapType::Main, 3), 2);
  EXPECT_EQ(maps->GetLastNormalChapterId(StageMapType::Main, 5), 4);
  EXPECT_EQ(maps->GetLastNormalChapterId(StageMapType::Main, 1), -1);
  EXPECT_TRUE(maps->StageIsPassed(101));
  EXPECT_FALSE(maps->StageIsPassed(151));

  maps->SetCurData(StageMapType::Main, 2, true, 0);
  // The answer comes from the chapter after the one last set, so 2 looks at 3, the character
  // chapter.
  EXPECT_TRUE(maps->NextChapterIsRoleMap());
  maps->SetCurData(StageMapType::Main, 4, true, 0);
  EXPECT_FALSE(maps->NextChapterIsRoleMap()) << "no next chapter";
  // Logging out must put the manager back to chapter 1 on normal. Otherwise the next account would
  // start from chapter 4 on hard.
  Messenger::DispatchEvent("LOG_OUT");
  EXPECT_EQ(maps->CurChapterID, 1);
  EXPECT_FALSE(maps->CurIsHard);
}

TEST_F(StageMapManagerTest, ARoleChapterOpensOnTheStoredRoleUntilItsPartIsPassed) {
  const auto key = StageMapManager::RoleKey(StageMapType::Main, 0, 3);
  // The key is built from the map type, the activity id (0 for the main map) and the chapter.
  // Stored choices depend on this text, so a change to it loses them.
  EXPECT_EQ(key, "Main_0_3_Role");
  EXPECT_EQ(maps->GetLasNoEndRoleId(StageMapType::Main, 3, false, 0), -1) << "nothing stored";
  engine::Prefs::SetInt(key, 2);
  EXPECT_EQ(maps->GetLasNoEndRoleId(StageMapType::Main, 3, false, 0), 2);
  EXPECT_EQ(maps->GetLasNoEndRoleId(StageMapType::Main, 3, false, 3), 3) << "an explicit role wins";
  EXPECT_FALSE(maps->IsSubChapterAndPassed(StageMapType::Main, 3, false));
  // 301 is the last stage of character 2's normal part, so the stored choice no longer counts and
  // the player has to choose again.
  Record(301, StageState::Finish, 3);
  EXPECT_EQ(maps->GetLasNoEndRoleId(StageMapType::Main, 3, false, 0), -1);
  EXPECT_EQ(maps->GetLasNoEndRoleId(StageMapType::Main, 3, true, 0), 2) << "the hard part is not passed";
  // Character 3's part is still open. The chapter counts as passed only when the last stage of
  // both parts is.
  EXPECT_FALSE(maps->IsSubChapterAndPassed(StageMapType::Main, 3, false));
  Record(302, StageState::Finish, 3);
  EXPECT_TRUE(maps->IsSubChapterAndPassed(StageMapType::Main, 3, false));
  // A chapter without parts is not an ended character chapter, so the answer is false and not true
  // for an empty list.
  EXPECT_FALSE(maps->IsSubChapterAndPassed(StageMapType::Main, 2, false)) << "no parts";
  engine::Prefs::SetInt(key, 9);
  EXPECT_EQ(maps->GetLasNoEndRoleId(StageMapType::Main, 3, false, 0), -1) << "no part of that role";
  // The stored value can outlive the test. Writing -1 leaves the same answer as nothing stored.
  engine::Prefs::SetInt(key, -1);
}

// Chapters 1 to 4 count as loaded, so opening a map goes straight to its view.
void ChaptersLoaded() {
  auto chapters = ChapterService::gi();
  chapters->initedChapterDict = {1, 2, 3, 4, 5};
  chapters->GetChapterData(1, 1);
}

TEST_F(StageMapManagerTest, OpeningAChapterRaisesTheMaximaAndReannouncesTheLatestChaptersPasses) {
  UseViews();
  ChaptersLoaded();
  Record(101, StageState::Finish);
  Record(102, StageState::Open);
  Record(151, StageState::Finish);
  std::vector<std::pair<int, bool>> passes;
  // Notes which stages are announced as passed, and with which flag. Here they must come with
  // false, since they were passed before the map opened.
  Messenger::AddEventListener(Notif::PASSED_STAGE_NODE,
                              CallBack<std::shared_ptr<StageData>, bool>([&](std::shared_ptr<StageData> s, bool now) {
                                passes.emplace_back(s->StageID, now);
                              }));
  auto chapters = ChapterService::gi();
  maps->OpenStageMapWithLoading(StageMapType::Main, 1, true, 0, false);
  // Stage 102 is open and stays out. The hard map was opened, but the normal stage is announced as
  // well, and before the hard one.
  EXPECT_EQ(passes, (std::vector<std::pair<int, bool>>{{101, false}, {151, false}})) << "both difficulties";
  EXPECT_EQ(chapters->MaxHardChapter(), 1);
  passes.clear();
  maps->OpenStageMapWithLoading(StageMapType::Main, 2, true, 0, false);
  EXPECT_EQ(chapters->MaxHardChapter(), 2);
  EXPECT_EQ(chapters->MaxNormalChapter(), 1) << "a hard map raises only the hard maximum";
  // The normal maximum was still 1, so the same chapter on normal raises it now. Each difficulty
  // keeps its own.
  maps->OpenStageMapWithLoading(StageMapType::Main, 2, false, 0, false);
  EXPECT_EQ(chapters->MaxNormalChapter(), 2);
  // Going back to chapter 1 must not lower the maximum. It is also no longer the latest chapter,
  // so its passed stage 101 is not announced again.
  maps->OpenStageMapWithLoading(StageMapType::Main, 1, false, 0, false);
  EXPECT_EQ(chapters->MaxNormalChapter(), 2);
  EXPECT_TRUE(passes.empty()) << "only the latest chapter re-announces";

  // A role chapter whose parts are all passed lands on the last chapter without roles before it.
  Record(301, StageState::Finish, 3);
  Record(302, StageState::Finish, 3);
  ASSERT_NE(ShownMap(kMainMap), nullptr);
  EXPECT_EQ(ShownMap(kMainMap)->ChapterIndex, 1);
  // The manager turns the request for 3 into the last plain chapter before it, which is 2. The
  // role is 0 there and the character screen stays closed.
  maps->OpenStageMapWithLoading(StageMapType::Main, 3, false, 0, false);
  auto shown = ShownMap(kMainMap);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->ChapterIndex, 2);
  EXPECT_EQ(shown->RoleId, 0);
  EXPECT_FALSE(Showing("StageRoleMapView"));
}

TEST_F(StageMapManagerTest, ANodeIsEnteredAfterItsBattleFilesAsAStoryOrThroughThePreBattleScreen) {
  varel::testing::JoinReplacements replaced;
  replaced.Replace(FrameJoins::Get().characterLevel, [](int) -> std::optional<int> { return 10; });
  // Level 10 and vitality 50 pass the entry test for both stages, so any refusal below comes from
  // the files or the opening time.
  AccountDataService::gi()->getAccountData().vitality = 50;
  std::vector<std::string> entered;
  // Keeps the asker handed to the story, so that the test can check which screen it stands for.
  Opening<engine::Component> storyAsker;
  auto& hooks = StagesJoins::Get();
  replaced.Replace(hooks.enterMainMapStory,
                   [&](int id, Opening<engine::Component> asker) {
                     entered.push_back("story " + std::to_string(id));
                     storyAsker = asker;
                   });
  replaced.Replace(hooks.openPreBattle, [&](std::shared_ptr<StageData> s) {
    entered.push_back("fight " + std::to_string(s->StageID));
  });
  auto story = Record(101, StageState::Open);
  auto fight = Record(102, StageState::Open);
  // With a key the battle files have to be checked first, and that check cannot run without the
  // downloader.
  replaced.Replace(hooks.battleResourceKey, [](const StageData& s) { return int64_t{s.StageID}; });
  maps->EnterNode(story);
  EXPECT_TRUE(entered.empty()) << "the resource check refuses before the downloader is set up";
  // Without this join no key exists and there is nothing to check, so the stages below are entered
  // within the call. 101 has Type 1 and goes to its story, 102 has Type 0 and goes to the screen
  // before the battle.
  replaced.Replace(hooks.battleResourceKey, nullptr);
  maps->EnterNode(story);
  maps->EnterNode(fight);
  EXPECT_EQ(entered, (std::vector<std::string>{"story 101", "fight 102"}));
  // The node tapped is the story's asker, so that a story whose records come after the map was left plays not.
  auto* node = engine::GameObject::Create("Node")->AddComponent<engine::Canvas>();
  maps->EnterNode(story, node);
  EXPECT_EQ(storyAsker.screen(), node);
  EXPECT_TRUE(storyAsker.ShownOrNone());

  // An activity stage waits for its opening time, even a fight.
  ActivityStageDataDB::Create();
  ActivityStageDataDB::gi()->Init(json{{"ActivityStageData",
      {{{"Id", 9001}, {"ActivityId", 1}, {"Chapter", 1}, {"Diffculty", 1}, {"Type", 0}, {"OpenTime", 2000000000}}}}});
  // The opening time is compared with the service's clock, so the service has to exist before the
  // node is entered.
  TimeService::Create();
  entered.clear();
  maps->EnterNode(std::make_shared<StageData>(StageMapType::Activity, 9001));
  EXPECT_TRUE(entered.empty());
  // Only the fixed part of the tip is looked for, since the text in front of it is filled in from
  // the opening time.
  EXPECT_NE(Tip().find("开放"), std::string::npos);
}

// While a node's battle files are checked its screen is on its way: a second tap checks nothing, and the
// check's end, passed or failed, lets the opening go.
TEST_F(StageMapManagerTest, ANodeHoldsTheOpeningWhileItsBattleFilesAreChecked) {
  varel::testing::JoinReplacements replaced;
  std::vector<int> opened;
  auto& hooks = StagesJoins::Get();
  // Counts the openings, so a second one caused by the second tap would show up as a second entry.
  replaced.Replace(hooks.openPreBattle, [&](std::shared_ptr<StageData> s) { opened.push_back(s->StageID); });
  replaced.Replace(hooks.battleResourceKey, [](const StageData& s) { return int64_t{s.StageID}; });
  auto fight = Record(102, StageState::Open);
  auto downloader = ResourceDownloaderManager::Create(true);
  engine::LogCapture log;
  maps->EnterNode(fight);  // refused at once: the downloader has not read its tables
  EXPECT_FALSE(ViewMgr::OpeningUnderWay()) << "a refused check lets the opening go";

  // From here on the downloader accepts a check, which then runs over several frames. The opening
  // is held for that long.
  downloader->Init();
  maps->EnterNode(fight);
  EXPECT_TRUE(ViewMgr::OpeningUnderWay());
  maps->EnterNode(fight);
  EXPECT_EQ(downloader->downloadQueue.size(), 1u) << "the second tap checks nothing";
  // The check only ends while frames pass. It fails here, and even so the hold must be let go, or
  // no node could be entered any more.
  driver.Step(3);  // no resource manager: the check fails
  EXPECT_FALSE(ViewMgr::OpeningUnderWay());
  EXPECT_TRUE(opened.empty());

  UseGameResources();
  // The path is static and shared, so the old value is kept and put back at the end. The checks in
  // between do not stop the test. An ASSERT added here could return early and leave the test's
  // folder set for the tests that follow.
  const std::string persistent = std::exchange(ResourceManager::PERSISTENT_HEADER, DataPath() + "/");
  ResourceManager::gi()->localResLoadedInfo = std::make_shared<ResList>();  // nothing to fetch
  maps->EnterNode(fight);
  maps->EnterNode(fight);
  // Waits for the opening for at most 20 frames, so a check that never ends fails the test and
  // does not hang it.
  for (int frame = 0; frame < 20 && opened.empty(); ++frame) driver.Step();
  // A few more frames give a wrongly queued second opening the time to appear before the list is
  // compared.
  driver.Step(3);
  EXPECT_EQ(opened, std::vector<int>{102}) << "a passed check opens the screen once";
  EXPECT_FALSE(ViewMgr::OpeningUnderWay());
  ResourceManager::PERSISTENT_HEADER = persistent;
}

TEST_F(StageMapManagerTest, TheNextChapterOpensAtOnceWithoutAMainMapToPlayTheIntroductionOn) {
  UseViews();
  ChaptersLoaded();
  // Sets only the manager's record of where the player is. No map is on screen, so there is none
  // to play the introduction on, and the next one has to open directly.
  maps->SetCurData(StageMapType::Main, 1, false, 0);
  maps->EnterNextChapter();
  auto shown = ShownMap(kMainMap);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->ChapterIndex, 2);
  // The manager took over chapter 2 from the opening. A second call to EnterNextChapter would go
  // on from there and not from 1.
  EXPECT_EQ(maps->CurChapterID, 2) << "the map records what it shows";
}

TEST_F(StageMapManagerTest, WithoutACurrentActivityItsMapOpensNothing) {
  UseViews();
  engine::LogCapture log;
  maps->EnterActivityStage(true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no current activity"));
  EXPECT_EQ(ShownMap("ActivityMapView"), nullptr);
  // Asking for the activity map directly must not slip past the missing activity: the stored
  // maximum stays at 1.
  maps->OpenStageMap(StageMapType::Activity, 1, false, 0);
  EXPECT_EQ(ActivityStageMapService::gi()->MaxNormalChapter(), 1) << "no maximum stored without an activity";
  const auto key = StageMapManager::RoleKey(StageMapType::Activity, 0, 3);
  // A character is put under the key that activity id 0 would give. The answer has to be -1 in
  // spite of it, which shows that the key was not used.
  engine::Prefs::SetInt(key, 2);
  EXPECT_EQ(maps->GetLasNoEndRoleId(StageMapType::Activity, 3, false, 0), -1) << "activity 0's key is not read";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no stored character"));
  // Removes the planted entry, since stored values can be seen by later tests.
  engine::Prefs::DeleteKey(key);
}

TEST_F(StageMapManagerTest, TheWayBackToALeftActivityMapIsTheMainMap) {
  UseViews();
  ChaptersLoaded();
  // As if the player had last been on an activity map whose activity has ended since: the type is
  // still Activity, but no current activity exists.
  maps->SetCurData(StageMapType::Activity, 2, true, 0);
  engine::LogCapture log;
  maps->EnterLastStageMap(false);
  // The manager must turn to the main map before it tries the activity one, because that attempt
  // would log this error and show nothing.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "no current activity"));
  auto shown = ShownMap(kMainMap);
  ASSERT_NE(shown, nullptr) << "the main map, not no screen at all";
  EXPECT_EQ(shown->MapType, StageMapType::Main);
  // The recorded type changes too, so the next way back starts from the main map.
  EXPECT_EQ(maps->CurMapType, StageMapType::Main);
}

TEST_F(StageMapManagerTest, TheSpeechGameNeedsItsVitality) {
  varel::testing::JoinReplacements replaced;
  std::vector<int> played;
  Opening<engine::Component> asker;
  replaced.Replace(StagesJoins::Get().enterSpeechGame, [&](int id, Opening<engine::Component> node) {
    played.push_back(id);
    asker = node;
  });
  // 5 against a price of 10. The call ends with the tip and never reaches the replaced join.
  AccountDataService::gi()->getAccountData().vitality = 5;
  maps->EnterSpeechGame(77, 10);
  EXPECT_EQ(Tip(), "体力不足");
  // Exactly the price is enough, so the comparison must let equality through.
  AccountDataService::gi()->getAccountData().vitality = 10;
  auto* node = engine::GameObject::Create("Node")->AddComponent<engine::Canvas>();
  maps->EnterSpeechGame(77, 10, node);
  // A single entry shows both that the second call went through and that the refused one left no
  // trace.
  EXPECT_EQ(played, std::vector<int>{77});
  EXPECT_EQ(asker.screen(), node) << "the node tapped asks for the speech story";
}

}  // namespace
}  // namespace varel::game
