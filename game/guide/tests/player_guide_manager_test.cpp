// Tutorial progress: merge with the local copy, arming by trigger type, repairs, firing and the start rules.
#include "account/account_joins.h"
#include "game/guide/guide_joins.h"
#include "game/guide/tests/guide_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Each case stores a local map, or none, passes the server's pairs to OnGuideInit, and compares
// the merged progress, the steps sent and the stored copy. With 6007 stored for section 6, a
// server value of 6005 keeps 6007 and sends it, while 6009 replaces it and sends nothing. Section
// 12, which the server does not mention, is kept but not sent.
TEST_F(GuideTest, MergeKeepsTheHigherValueAndTellsTheServerOnlyALocalLead) {
  struct Case {
    const char* name;
    // No value means that nothing is stored at all, which is a different start from a stored empty
    // object.
    std::optional<json> local;
    std::vector<std::pair<int, int>> server;
    std::map<int, int> expectLocal;
    std::vector<std::pair<int, int>> expectSent;
  };
  // Whole numbers written as floats are accepted, so 8002.0 becomes 8002, while 1.5, true and
  // 1e300 are dropped without harming the other entries.
  const std::vector<Case> cases = {
      {"local lead is sent", json{{"6", 6007}}, {{6, 6005}}, {{6, 6007}}, {{6, 6007}}},
      {"server lead is taken", json{{"6", 6007}}, {{6, 6009}}, {{6, 6009}}, {}},
      {"local-only stays local", json{{"12", 12003}}, {}, {{12, 12003}}, {}},
      {"nothing stored: a copy", std::nullopt, {{6, 6002}, {13, 13004}}, {{6, 6002}, {13, 13004}}, {}},
      {"bad entries skipped", json{{"x", 5}, {"7", "a"}, {"8", 8002}}, {}, {{8, 8002}}, {}},
      // Numbers that are no int (2^31 read as INT_MIN before, 2^63 as well) are skipped like texts.
      {"numbers past the int skipped",
       json::parse(R"({"6": 2147483648, "7": 9223372036854775808, "9": 1e300, "10": 1.5, "11": true, "8": 8002.0})"),
       {},
       {{8, 8002}},
       {}},
  };
  // With an empty table no section can be armed, so the cases exercise the merge alone.
  Groups(json::array());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list of sent steps grows over all cases, so each one looks only at what was added after
    // this count.
    const size_t before = SentSteps().size();
    NativeDataManager::gi()->RemoveAll();
    if (c.local) StoreLocal(*c.local);
    // The merge starts afresh on each call: section 6 from an earlier case must not show up in the
    // "local-only" result, which holds 12 alone.
    guide->OnGuideInit(c.server);
    EXPECT_EQ(guide->NativePlayerGuideProgress, c.expectLocal);
    const auto sent = SentSteps();
    const std::vector<std::pair<int, int>> added(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end());
    EXPECT_EQ(added, c.expectSent);
    for (auto [section, value] : c.expectSent) EXPECT_EQ(guide->SavedPlayerGuideProgress[section], value);
    json stored = StoredLocal();
    // Only the expected sections are looked up, so the test makes no claim on whether skipped
    // entries remain in the stored text.
    for (auto [section, value] : c.expectLocal) EXPECT_EQ(stored[std::to_string(section)], value);
  }
}

TEST_F(GuideTest, TheLoginRequestMergesTheReplyAndReportsEvenOnAnError) {
  Groups(json::array({Group(7, 15, 7, 0, "m7")}));
  StoreLocal(json{{"7", 7003}});
  guide->InitializeData();
  ASSERT_EQ(net->sentPackets.size(), 1u);
  EXPECT_EQ(net->sentPackets[0].proto, LOGIC_MSG_C2L_GUIDE_INIT);
  net->ReceiveError(LOGIC_MSG_C2L_GUIDE_INIT);
  driver.Step();
  // An error reads as no server progress: the local copy leads, nothing lowers it, nothing is sent.
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(guide->Initialized);
  EXPECT_EQ(guide->NativePlayerGuideProgress, (std::map<int, int>{{7, 7003}}));
  EXPECT_TRUE(SentSteps().empty());
  // Section 7 is triggered by the message "m7", but with 7003 already recorded it waits for the
  // main scene instead of for that message.
  EXPECT_EQ(guide->MainSceneWaitList, std::vector<int>{7});

  guide->ResetPlayerGuide();
  guide->InitializeData();
  // The reply names section 7 twice and it ends as one entry with 7010, which also beats the local
  // 7003.
  Reply({{7, 7001}, {7, 7010}});
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(guide->SavedPlayerGuideProgress, (std::map<int, int>{{7, 7010}}));
}

// In these rows the third argument is the trigger type, and the fourth or fifth is the number or
// text it waits for. Each type fills a list of its own, keyed by that number or text, so the
// comparisons below show both where a section landed and that no other section joined it.
TEST_F(GuideTest, ArmingFollowsTheTriggerTypeAndTheProgress) {
  levels[1] = 5;
  Groups(json::array({Group(1, 0, 1, 3), Group(2, 4, 1, 9), Group(3, 4, 1, 5), Group(4, 4, 2, 101),
                      Group(5, 4, 3, 0, "avg"), Group(7, 4, 4, 0, "ViewA"), Group(8, 4, 5, 0, "B1"),
                      Group(9, 4, 6, 202), Group(11, 4, 7, 0, "msg"), Group(15, 4, 8, 303, "MainView_JiBan"),
                      Group(16, 4, 9, 0, "stage msg"), Group(17, 4, 42, 0), Group(19, 15, 2, 404),
                      Group(20, 15, 4, 0, "ViewC"), Group(21, 15, 9, 0, "lost"), Group(22, 15, 1, 1),
                      Group(23, 15, 7, 0, "m23")}));
  // Stored progress changes the arming. Sections 19 and 23, begun earlier, go to the main scene
  // list and not back to stage 404 or "m23"; section 20 still waits for its view "ViewC".
  StoreLocal(json{{"19", 19002}, {"20", 20000}, {"21", 21003}, {"22", 22003666}, {"23", 23004}});
  guide->OnGuideInit({});
  EXPECT_TRUE(guide->IsFinished(1));
  EXPECT_TRUE(guide->IsFinished(22));  // a give-up record counts as finished
  EXPECT_FALSE(guide->IsFinished(2));
  EXPECT_EQ(guide->AccountLevelTriggerredPlayerGuideUnStartedList, (std::map<int, int>{{9, 2}}));
  // Reached level, then the resumed stage-pass and message sections, in table order.
  EXPECT_EQ(guide->MainSceneWaitList, (std::vector<int>{3, 19, 23}));
  EXPECT_TRUE(guide->isWaitingForMainScene);
  EXPECT_EQ(guide->StageLevelTriggerredPlayerGuideUnStartedList, (std::map<int, int>{{101, 4}}));
  EXPECT_EQ(guide->AVGNodePlayerGuideUnStartedList, (std::map<std::string, int>{{"avg", 5}}));
  EXPECT_EQ(guide->FirstEntryScenePlayerGuideUnStartedList,
            (std::map<std::string, int>{{"ViewA", 7}, {"ViewC", 20}}));
  EXPECT_EQ(guide->BattlePlayerGuideUnStartedList, (std::map<std::string, int>{{"B1", 8}}));
  EXPECT_EQ(guide->SpecificPreBattleUnStartedList, (std::map<int, int>{{202, 9}}));
  EXPECT_EQ(guide->MessageTriggeredGuideUnstartedList, (std::map<std::string, int>{{"msg", 11}}));
  // The value joins section and view name with an underscore. The view name has an underscore too,
  // so only the first one separates: "15_MainView_JiBan" is section 15 and view "MainView_JiBan".
  EXPECT_EQ(guide->StageLevelTriggeredFirstEntryUnstartedList,
            (std::map<int, std::string>{{303, "15_MainView_JiBan"}}));
  EXPECT_EQ(guide->MessageTriggeredStartAtStageGuideUnstartedList, (std::map<std::string, int>{{"stage msg", 16}}));
  // Type 42 matches no list, yet section 17 still gets its entry among the finished flags.
  EXPECT_EQ(guide->PlayerGuideFinished.count(17), 1u);
  EXPECT_FALSE(guide->IsFinished(21));  // type 9 is not armed again

  // Passing stage 303 moves the section into the view list; stage 101 queues section 4 for the stage map.
  auto pass = [](int id) {
    auto stage = std::make_shared<StageData>();
    stage->StageID = id;
    Messenger::DispatchEvent<std::shared_ptr<StageData>, bool>(Notif::PASSED_STAGE_NODE, stage, true);
  };
  pass(303);
  EXPECT_EQ(guide->FirstEntryScenePlayerGuideUnStartedList.at("MainView_JiBan"), 15);
  EXPECT_FALSE(guide->IsWaitingForStageFinish(999));
  EXPECT_TRUE(guide->IsWaitingForStageFinish(101));
  pass(101);
  EXPECT_EQ(guide->StageSceneWaitList, std::vector<int>{4});
  // The answer for 999 was false above. Now that section 4 is queued for the stage map, it is true
  // even for a stage that no section names.
  EXPECT_TRUE(guide->IsWaitingForStageFinish(999));
  // A level-up past the armed level queues nothing; exactly the level does.
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 1, 10);
  // The first value says which level rose. Section 2 waits for 9 under key 1, so a 9 under key 2
  // must not release it.
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 2, 9);
  EXPECT_EQ(guide->AccountLevelTriggerredPlayerGuideUnStartedList.size(), 1u);
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 1, 9);
  EXPECT_EQ(guide->MainSceneWaitList, (std::vector<int>{3, 19, 23, 2}));
}

// The login asks the guide, through the join the guide fills, whether to enter through the stage map.
TEST_F(GuideTest, TheLoginEntersThroughTheStageMapWhileTheGuideAsksForIt) {
  // The join is emptied first, so the assertion below proves that WireGuideJoins filled it and not
  // some earlier wiring.
  const varel::testing::ReplaceJoin unwired(AccountJoins::Get().goToStageMapDirect, nullptr);
  WireGuideJoins();
  auto& direct = AccountJoins::Get().goToStageMapDirect;
  ASSERT_TRUE(direct);
  EXPECT_FALSE(direct());
  // The join reads the flag at each call, so the change shows without wiring again.
  guide->EnterGameGoToStageMapDirect = true;
  EXPECT_TRUE(direct());
}

// Each case sets up one section with stored progress, an inventory and levels, then runs
// OnGuideInit and checks which of three ways it went: finished, left unarmed, or armed with a
// repaired step.
TEST_F(GuideTest, RepairsChooseTheResumeStepFromOutfitsMaterialsAndLevels) {
  EquipSyntheticDB::Create();
  // As the cases for section 6 show, this cost means two of material 500 and 100 gold: with 100
  // gold the section resumes at 6001, with 99 it stays unarmed.
  EquipSyntheticDB::gi()->Init(json{{"EquipSynthetic", json::array({{{"Id", 11}, {"Cost", "1_500_2|3_0_100"}}})}});
  struct Case {
    const char* name;
    int section, local;
    std::optional<EquipItem> cloth;
    std::map<int, int> materials;
    int64_t gold;
    std::map<int, int> levels;
    const char* expect;  // "finished", "unarmed" or the repaired local value
  };
  // For section 10 the cloth's second value decides what is needed. At 9 a level-up is due, and
  // three of 102003 suffice where two do not; at 10 the star-up materials count and 10005 stays. A
  // third value of 1 means already starred, so finished. Section 14 compares levels: 5 and 5 leave
  // it unarmed, 5 and 3 resume it at 14001.
  const std::vector<Case> cases = {
      {"6 owned, far", 6, 6019, EquipItem(11, 1, 0, 1, 0, 1), {}, 0, {}, "finished"},
      {"6 owned, early", 6, 6005, EquipItem(11, 1, 0, 1, 0, 1), {}, 0, {}, "6010"},
      {"6 affordable", 6, 6005, std::nullopt, {{500, 2}}, 100, {}, "6001"},
      {"6 short of gold", 6, 6005, std::nullopt, {{500, 2}}, 99, {}, "unarmed"},
      {"10 no cloth", 10, 10002, std::nullopt, {}, 0, {}, "unarmed"},
      {"10 starred", 10, 10002, EquipItem(11, 1, 1, 1, 0, 1), {}, 0, {}, "finished"},
      {"10 level-up affordable", 10, 10002, EquipItem(11, 9, 0, 1, 0, 1), {{102003, 3}}, 5600, {}, "10001"},
      {"10 level-up short", 10, 10002, EquipItem(11, 9, 0, 1, 0, 1), {{102003, 2}}, 5600, {}, "unarmed"},
      {"10 star-up materials", 10, 10005, EquipItem(11, 10, 0, 1, 0, 1), {{103003, 1}, {103004, 1}}, 0, {},
       "10005"},
      {"14 second not below", 14, 14002, std::nullopt, {{104003, 1}}, 0, {{1, 5}, {2, 5}}, "unarmed"},
      {"14 material", 14, 14002, std::nullopt, {{104003, 1}}, 0, {{1, 5}, {2, 3}}, "14001"},
      {"18 level short", 18, 18002, EquipItem(11, 9, 0, 1, 0, 1), {}, 0, {}, "unarmed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Groups(json::array({Group(c.section, 25, 4, 0, "V")}));
    // The inventories are static and outlive a case, so cloth or materials left from the previous
    // one would change the outcome.
    InventoryService::EquipItemInventory.Clear();
    InventoryService::MaterialInventory.Clear();
    if (c.cloth) InventoryService::EquipItemInventory.Set(11, std::make_shared<EquipItem>(*c.cloth));
    for (auto [id, count] : c.materials) InventoryService::MaterialInventory.Set(id, count);
    InventoryService::Gold(c.gold);
    // Cases without levels of their own get 3 under key 1 and 1 under key 2.
    levels = c.levels.empty() ? std::map<int, int>{{1, 3}, {2, 1}} : c.levels;
    NativeDataManager::gi()->RemoveAll();
    StoreLocal(json{{std::to_string(c.section), c.local}});
    guide->OnGuideInit({});
    const std::string expect = c.expect;
    if (expect == "finished") {
      EXPECT_TRUE(guide->IsFinished(c.section));
    } else if (expect == "unarmed") {
      // Unarmed is more than unfinished: the section has no entry among the finished flags and no
      // trigger. IsFinished alone would not tell this from a section waiting to run.
      EXPECT_EQ(guide->PlayerGuideFinished.count(c.section), 0u);
      EXPECT_TRUE(guide->FirstEntryScenePlayerGuideUnStartedList.empty());
    } else {
      EXPECT_FALSE(guide->IsFinished(c.section));
      EXPECT_EQ(guide->NativePlayerGuideProgress[c.section], std::stoi(expect));
      EXPECT_EQ(guide->FirstEntryScenePlayerGuideUnStartedList.at("V"), c.section);
    }
    PlayerGuideGroupDB::gi()->Reset();
  }
}

// Sections 3 and 4 are both ready for the main scene, so one has to wait for the other. Sections
// 11 and 16 share the text "msg" under different trigger types and are kept in separate lists.
TEST_F(GuideTest, OneSectionRunsAtATimeAndABusyTriggerStaysArmed) {
  OverlayAvailable();
  Groups(json::array({Group(3, 4, 1, 1), Group(4, 4, 1, 1), Group(7, 4, 4, 0, "ViewA"), Group(11, 4, 7, 0, "msg"),
                      Group(16, 4, 9, 0, "msg")}));
  guide->OnGuideInit({});
  ASSERT_EQ(guide->MainSceneWaitList, (std::vector<int>{3, 4}));
  Messenger::DispatchEvent(Notif::SHOW_MAIN_VIEW);
  // Blocking from the trigger on, started one frame later.
  EXPECT_TRUE(guide->isInGuideProgressing());
  EXPECT_EQ(guide->ProgressingGuideID(), 0);
  driver.Step();
  EXPECT_EQ(guide->ProgressingGuideID(), 3);
  EXPECT_EQ(guide->MainSceneWaitList, std::vector<int>{4});

  // Three kinds of trigger arrive while section 3 runs. None may be used up, or its section would
  // lose its chance to start later.
  Messenger::DispatchEvent(Notif::SHOW_MAIN_VIEW);
  Messenger::DispatchEvent(Notif::SHOW_VIEW, std::string("ViewA"));
  Messenger::DispatchEvent(Notif::MESSAGE_TRIGGER_GUIDE, std::string("msg"));
  driver.Step();
  EXPECT_EQ(guide->ProgressingGuideID(), 3);
  EXPECT_EQ(guide->MainSceneWaitList, std::vector<int>{4});
  EXPECT_EQ(guide->FirstEntryScenePlayerGuideUnStartedList.count("ViewA"), 1u);
  EXPECT_EQ(guide->MessageTriggeredGuideUnstartedList.count("msg"), 1u);
  EXPECT_EQ(guide->MessageTriggeredStartAtStageGuideUnstartedList.count("msg"), 1u);

  guide->EndGuide();
  EXPECT_TRUE(guide->IsFinished(3));
  EXPECT_FALSE(guide->isInGuideProgressing());
  // Ending a section does not start the next one; section 4 needs a new showing of the main view
  // and again one frame.
  Messenger::DispatchEvent(Notif::SHOW_MAIN_VIEW);
  driver.Step();
  EXPECT_EQ(guide->ProgressingGuideID(), 4);
  // Section 4 was the last one queued, so the flag drops once it has been taken.
  EXPECT_FALSE(guide->isWaitingForMainScene);
}

// Blocking begins at the trigger but the start comes a frame later, so a start refused in between
// has to undo the block. Three refusals are tried: a section finished meanwhile, one without a
// row, and guides switched off.
TEST_F(GuideTest, ARefusedStartLeavesNoBlockingState) {
  OverlayAvailable();
  Groups(json::array({Group(7, 4, 4, 0, "ViewA"), Group(8, 4, 4, 0, "ViewB")}));
  guide->OnGuideInit({});
  // Finished between the trigger and the start: the blocking overlay goes too.
  Messenger::DispatchEvent(Notif::SHOW_VIEW, std::string("ViewA"));
  auto* overlay = ViewMgr::vMidHolder->Find("PlayerGuideView");
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  // Set by hand to stand for a section that gets finished within that one frame.
  guide->PlayerGuideFinished[7] = true;
  driver.Step();
  EXPECT_FALSE(guide->isInGuideProgressing());
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  // No row.
  guide->StartGuideIE(55);
  driver.Step();
  EXPECT_FALSE(guide->isInGuideProgressing());
  EXPECT_EQ(guide->ProgressingGuideID(), 0);
  // Switched off: every start refused, and the question answers false.
  guide->TurnOffPlayerGuide();
  Messenger::DispatchEvent(Notif::SHOW_VIEW, std::string("ViewB"));
  driver.Step();
  EXPECT_FALSE(guide->isInGuideProgressing());
  EXPECT_EQ(guide->ProgressingGuideID(), 0);
}

// Unlike its neighbours this test does not call OverlayAvailable. The failed start must not count
// as completion either, so the section stays unfinished.
TEST_F(GuideTest, WithoutTheOverlayASectionDoesNotStartAndDoesNotBlock) {
  Groups(json::array({Group(7, 4, 4, 0, "ViewA")}));
  guide->OnGuideInit({});
  Messenger::DispatchEvent(Notif::SHOW_VIEW, std::string("ViewA"));
  driver.Step();
  EXPECT_FALSE(guide->isInGuideProgressing());
  EXPECT_FALSE(guide->IsFinished(7));
}

// The table is empty, so recording a step does not depend on a row for its section. Section 97
// serves as the counterpart: it reaches the server and the local copy, while 99 leaves no trace in
// either or in the saved progress.
TEST_F(GuideTest, StepsAreRecordedAndSection99Never) {
  Groups(json::array());
  guide->OnGuideInit({});
  guide->SaveGuideProcess(99, 99001);
  guide->BrotherTalkFinished();
  EXPECT_EQ(SentSteps(), (std::vector<std::pair<int, int>>{{97, 97001}}));
  EXPECT_EQ(StoredLocal(), (json{{"97", 97001}}));
  EXPECT_EQ(guide->SavedPlayerGuideProgress.count(99), 0u);
}

// Section 13 chooses the reminder: while it is unfinished the stage map starts 99, and once it is
// finished 98.
TEST_F(GuideTest, TheStageMapRemindsWithSections99And98) {
  OverlayAvailable();
  Groups(json::array({Group(12, 0, 4, 0, "F"), Group(13, 4, 3, 0, "s13"), Group(30, 4, 5, 0, "b"),
                      Group(98, 2, 0, 0), Group(99, 2, 0, 0)}));
  guide->OnGuideInit({});
  Messenger::DispatchEvent(Notif::STAGE_MAP_VIEW_SHOWED);
  driver.Step();
  EXPECT_EQ(guide->ProgressingGuideID(), 99);
  guide->EndGuide();
  Messenger::DispatchEvent(Notif::STAGE_MAP_VIEW_SHOWED);
  driver.Step();
  EXPECT_EQ(guide->ProgressingGuideID(), 99);  // section 99 starts again each time
  guide->EndGuide();
  guide->PlayerGuideFinished[13] = true;
  Messenger::DispatchEvent(Notif::STAGE_MAP_VIEW_SHOWED);
  driver.Step();
  EXPECT_EQ(guide->ProgressingGuideID(), 98);
  // A reminder never cuts into a running section.
  guide->EndGuide();
  // Section 13 has to be unfinished again, because a finished section is refused at its start.
  guide->PlayerGuideFinished[13] = false;
  guide->StartGuideIE(13);
  driver.Step();
  ASSERT_EQ(guide->ProgressingGuideID(), 13);
  Messenger::DispatchEvent(Notif::STAGE_MAP_VIEW_SHOWED);
  driver.Step();
  EXPECT_EQ(guide->ProgressingGuideID(), 13);
  // The refused reminder is logged with a text saying that a tutorial is already in progress.
  EXPECT_TRUE(log.Contains("已有教程正在进行。"));
}

TEST_F(GuideTest, ResetClearsTheSessionAndKeepsTheLocalCopy) {
  guide->ResetPlayerGuide();  // before any login: nothing
  // A reset before login must not write an empty progress record either.
  EXPECT_FALSE(NativeDataManager::gi()->HasKey(PlayerGuideManager::kProgressKey));
  OverlayAvailable();
  Groups(json::array({Group(7, 4, 4, 0, "ViewA"), Group(8, 4, 2, 5)}));
  // Nothing is stored locally here, so the 7002 found at the end is the copy made from the
  // server's value.
  guide->OnGuideInit({{7, 7002}});
  Messenger::DispatchEvent(Notif::SHOW_VIEW, std::string("ViewA"));
  driver.Step();
  ASSERT_EQ(guide->ProgressingGuideID(), 7);
  guide->ResetPlayerGuide();
  EXPECT_FALSE(guide->isInGuideProgressing());
  EXPECT_FALSE(guide->Initialized);
  EXPECT_TRUE(guide->StageLevelTriggerredPlayerGuideUnStartedList.empty());
  EXPECT_TRUE(guide->PlayerGuideFinished.empty());
  // Section 7 was running at the reset and its stored step is still 7002: the reset neither
  // finishes it nor lowers it, so a later login can resume from there.
  EXPECT_EQ(StoredLocal(), (json{{"7", 7002}}));
}

}  // namespace
}  // namespace varel::game
