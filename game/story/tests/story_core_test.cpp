// The story's core on the real window template: node rewards, choice locks, choices with their countdown,
// event nodes with their waiting events and tips, the got-item overlay, effect timelines, skip and voice.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/story_db.h"
#include "config/tables/engagement_tables.h"
#include "config/tables/reward_tables.h"
#include "config/text_db.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/anim/timeline.h"
#include "engine/audio/audio_source.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/platform/prefs.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/items/inventory_service.h"
#include "game/models/model_mouth.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_runtime.h"
#include "game/models/models_joins.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_dialog_ui.h"
#include "game/story/story_effects.h"
#include "game/story/story_history_dialog.h"
#include "game/story/story_records.h"
#include "game/story/story_unlock_tip.h"
#include "net/auth_processor.h"
#include "resources/resource_manager.h"
#include "game/story/tests/story_test_support.h"
#include "tools/replace_join.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// A voice the content does not hold.
constexpr const char* kMissingClip = "AudioClip_ZH/Story/1_1/missing";

// Feeds hand-built or fixture graphs to the runner and the real window. A test builds or loads
// `graph`, edits its nodes, calls Start, then moves time on with Frames, where one frame counts as
// 0.1 s. The results are read from the nodes announced, the exits, the log and the queued tips.
// The content is held in code, so a changed expectation can be traced to the lines above it.
class StoryCoreTest : public story_testing::StoryTest {
 protected:
  // Filled by the listener set in SetUp as tips are dispatched. Tips() is separate: it reads the
  // popup queue instead.
  std::vector<std::string> tips;
  // Start hands this same pointer to the runner and the window, so an edit to a node made after
  // Start is still seen by the story being played.
  std::shared_ptr<StoryActions> graph;

  void SetUp() override {
    StoryTest::SetUp();
    // Each reward entry is a node mark and a reward group joined by an underscore: 12_7 gives
    // group 7 to the node marked 12. The bare x is malformed on purpose, to show that the entries
    // after it are still read.
    Stories(json::array({{{"Id", 101}, {"Type", 1}, {"StoryFile", "1_1"}, {"ClothingIndex", ""}, {"Reward", "11_5|x|12_7"}}}));
    TextDB::Create();
    // The rows are looked up by id, and each <pN> is filled by the caller: favour level 5 turns
    // row 2165 into "favour 5". The short texts let a test tell which row was picked.
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 2162}, {"Text", "read it first"}},
                              {{"Id", 2164}, {"Text", "locked"}},
                              {{"Id", 2165}, {"Text", "favour <p1>"}},
                              {{"Id", 27}, {"Text", "wear <p1> <p2>"}},
                              {{"Id", 23}, {"Text", "wear <p1> at <p2> stars <p3>"}},
                              {{"Id", 84}, {"Text", "not enough"}},
                              {{"Id", 2745}, {"Text", "conditions"}}}}});
    // A popup's first parameter may be something other than a string; get_if passes over those
    // instead of throwing.
    Messenger::AddEventListener("POPUPVEIW_SHOW", this, CallBack<PanelTipInfoPtr>([this](PanelTipInfoPtr tip) {
                                  if (!tip->param.empty())
                                    if (auto* text = std::get_if<std::string>(&tip->param.at(0))) tips.push_back(*text);
                                }));
  }
  void TearDown() override {
    // The inventory is reached through the class, not through an object of this fixture, so an
    // outfit set by one test would still be owned in the next without this.
    InventoryService::EquipItemInventory.Clear();
    StoryTest::TearDown();
  }

  // A graph of lines, each node marked ten times its id.
  void Build(const std::vector<story_testing::LineSpec>& nodes) {
    graph = story_testing::LineGraph(nodes);
    // Keeping marks apart from ids shows up code that takes one for the other: the node with id 2
    // has mark 20, and the date panel must report 20.
    for (StoryActionData& node : graph->actionDatas) node.nodeMark = node.actionID * 10;
  }
  // Plays `graph` as story 101 without going through the story's entry. Set up choices, events and
  // voice paths before calling this when the first node needs them, because that node already
  // plays inside this call.
  void Start() {
    runner->StoryID = 101;
    runner->CurStoryActions = graph;
    // This must come before PlayInWindow. A choice whose unlock was never configured reads as
    // locked, so a first node made of choices would otherwise come up with all of them shut.
    for (StoryActionData& node : graph->actionDatas)
      if (node.actionType == StoryActionType::ClickChoice) runner->UpdateChoiceUnlock(node);
    PlayInWindow(graph);
  }
  // Leaves ConfigureUnlock alone. Start configures the choices already on a ClickChoice node; a
  // choice used on its own, or added after Start, has to have the flag set by the test.
  StoryChoice Choice(int next, const std::string& text, std::vector<StoryChoiceUnlock> locks = {}) {
    StoryChoice c;
    c.nextActionID = next;
    c.locationChoiceText->zh = text;
    c.storyChoiceUnlock = std::move(locks);
    return c;
  }
  // The tips queued so far, as the popup queue shows them.
  std::vector<std::string> Tips() {
    // Copies without emptying the queue, so each call returns the earlier tips as well, and an
    // expected list covers the whole test up to that point.
    std::vector<std::string> out;
    for (const PanelTipInfoPtr& tip : PopupMessageManager::needShows)
      if (tip->type == PanelType::INFO && !tip->param.empty())
        if (auto* text = std::get_if<std::string>(&tip->param.at(0))) out.push_back(*text);
    return out;
  }
  engine::GameObject* Button(int i) { return window->choiceBtn.at(i)->gameObject(); }
};

TEST_F(StoryCoreTest, NodeRewardsFollowTheStoryRowAndSkipMalformedEntries) {
  RewardGroupDB::Create();
  RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 7}, {"RewardId", "70|71"}}}}});
  RewardDB::Create();
  RewardDB::gi()->Init(json{{"Reward", {{{"Id", 70}, {"Type", 3}, {"Num", 5}}}}});
  Build({{1, {}}, {12, {}}});
  runner->StoryID = 101;
  runner->CurStoryActions = graph;
  // The test has not set a current node yet; the answer is 11, the mark in the first entry of the
  // story's reward string.
  EXPECT_EQ(runner->GetNodeRewardID(), 11);
  runner->CurStoryActionData = graph->GetStoryActionData(12);  // mark 120
  EXPECT_TRUE(runner->GetNodeRewardValue().empty());
  // Mark 120 matched neither 11 nor 12. With mark 12 the entry 12_7 leads to group 7, whose
  // "70|71" names two rewards: row 70 gives amount 5, and row 71 does not exist.
  runner->CurStoryActionData->nodeMark = 12;
  std::vector<Resource> rewards = runner->GetNodeRewardValue();
  ASSERT_EQ(rewards.size(), 2u);  // the missing reward row still gives an empty entry
  EXPECT_EQ(rewards[0].Amount, 5);
  EXPECT_EQ(rewards[1].Type, ResourceType::None);
  EXPECT_TRUE(log.Contains("剧情奖励格式错误：x"));
  EXPECT_TRUE(log.Contains("找不到奖励：71"));
  // A missing group gives an empty list, unlike a missing row inside a known group, which still
  // takes up a place in the result.
  EXPECT_TRUE(runner->GetReward(99).empty());
  EXPECT_TRUE(log.Contains("找不到奖励组：99"));
}

TEST_F(StoryCoreTest, ChoiceLocksAsATable) {
  InventoryService::EquipItemInventory.Set(2001, std::make_shared<EquipItem>(2001, 1, 2, 1, 0, 1));
  struct Case {
    const char* what;
    StoryChoiceUnlock lock;
    bool open;
    int type;
  };
  // An outfit lock reuses the favour fields: roleID carries the item id and needLikeValue the
  // stars wanted. The unlock type is left at its default, which is the outfit kind.
  auto cloth = [](int item, int stars) {
    StoryChoiceUnlock u;
    u.roleID = item;
    u.needLikeValue = stars;
    return u;
  };
  auto wiki = [](int id) {
    StoryChoiceUnlock u;
    u.storyUnlockType = StoryUnlockType::Wiki;
    u.wikiID = id;
    return u;
  };
  auto favour = [](int level) {
    StoryChoiceUnlock u;
    u.storyUnlockType = StoryUnlockType::LikeValue;
    u.roleID = 2;
    u.needLikeValue = level;
    return u;
  };
  // An id of 0 means that nothing is asked, so such a lock is open. Type 0 is given both by open
  // locks and by a shut outfit lock, so the type alone does not say whether a lock is open. The
  // owned outfit passes at 2 stars and fails at 3, which fixes the comparison as "at least".
  for (const Case& c : {Case{"owned outfit", cloth(2001, 0), true, 0}, Case{"enough stars", cloth(2001, 2), true, 0},
                        Case{"too few stars", cloth(2001, 3), false, 0}, Case{"not owned", cloth(2002, 0), false, 0},
                        Case{"no outfit named", cloth(0, 0), true, 0}, Case{"no wiki named", wiki(0), true, 0},
                        Case{"wiki locked", wiki(4), false, 3}, Case{"favour met", favour(1), true, 0},
                        Case{"favour short", favour(5), false, 2}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.lock.UnLocked(), c.open);
    EXPECT_EQ(static_cast<int>(c.lock.LockType()), c.type);
  }
  // Two locks, the first open and the second shut: one shut lock is enough to shut the choice.
  // JugeUnlocked gives 2, the same number the table has for a favour lock that falls short, and
  // with an empty description the player sees dots in place of the text.
  StoryChoice choice = Choice(2, "go [name|roleID=1]", {wiki(0), favour(5)});
  choice.locationChoiceDes->zh = "";
  choice.ConfigureUnlock = true;
  EXPECT_FALSE(choice.UnLocked());
  EXPECT_TRUE(choice.NeedUnLock());
  EXPECT_EQ(choice.JugeUnlocked(), 2);
  EXPECT_EQ(choice.ChoiceText(), "......");
  choice.LockTip();
  StoryChoice outfit = Choice(2, "x", {cloth(2002, 0)});
  outfit.ConfigureUnlock = true;
  outfit.LockTip();  // no item row: the fallback
  StoryChoice open = Choice(2, "go");
  EXPECT_FALSE(open.UnLocked());  // never configured
  open.ConfigureUnlock = true;
  EXPECT_TRUE(open.UnLocked());
  EXPECT_FALSE(open.NeedUnLock());
  EXPECT_EQ(Tips(), (std::vector<std::string>{"favour 5", "locked"}));
}

TEST_F(StoryCoreTest, ALockedChoiceExplainsItselfAndATimedChoiceTakesTheFirstOpenOne) {
  Build({{1, {2, 3}, StoryActionType::ClickChoice}, {2, {}}, {3, {}}});
  StoryChoiceUnlock locked;
  locked.storyUnlockType = StoryUnlockType::LikeValue;
  locked.roleID = 2;
  locked.needLikeValue = 5;
  StoryActionData* node = graph->GetStoryActionData(1);
  // Set before Start so that the locks get configured there. The first choice needs favour level 5
  // and stays shut, which leaves node 3 as the only way on.
  node->choices = {Choice(2, "first", {locked}), Choice(3, "second")};
  node->selectTime = 2;
  Start();
  EXPECT_TRUE(window->clickChoiceRoot->gameObject()->activeSelf());
  EXPECT_TRUE(Button(0)->activeSelf() && Button(1)->activeSelf());
  EXPECT_FALSE(Button(2)->activeSelf() || Button(3)->activeSelf());
  EXPECT_TRUE(Button(0)->transform()->Find("LockModel")->gameObject()->activeSelf());
  EXPECT_EQ(Button(1)->transform()->Find("Text_com")->GetComponent<engine::Text>()->text(), "second");
  // The tap here lands on a child of the choice button, while other tests pass the button itself;
  // ClickChoice has to find the same choice from either.
  window->ClickChoice(Button(0)->transform()->Find("Button_0")->gameObject());
  EXPECT_EQ(Tips(), std::vector<std::string>{"favour 5"});
  EXPECT_EQ(announced, std::vector<int>{1});
  Frames(12);  // 1.2 s of 2
  EXPECT_EQ(announced, std::vector<int>{1});
  // Brings the total to 2.2 s, past the 2 s limit. The time-out skips the locked first choice and
  // goes to node 3.
  Frames(10);
  EXPECT_EQ(announced, (std::vector<int>{1, 3}));
  EXPECT_FALSE(window->isCounting);
  // Runs well past the limit again, so a countdown that was not stopped would show up as another
  // announced node.
  Frames(10);
  EXPECT_EQ(announced, (std::vector<int>{1, 3}));
}

TEST_F(StoryCoreTest, ADateChoiceLockedByTheDateOpensTheUnlockPanel) {
  Build({{1, {2}, StoryActionType::ClickChoice}, {2, {}}});
  Start();
  StoryActionData* node = graph->GetStoryActionData(1);
  // Added after Start, so nothing has configured this choice. The flag is also cleared below, and
  // the date row attached to the choice is what the unlock panel gets its conditions from.
  node->choices = {Choice(2, "first")};
  auto row = std::make_shared<EngagementChoiceModel>();
  row->Limit = "8_2001|1_3";
  row->ItemCost = "1_501_3";
  node->choices[0].ConfigureUnlock = false;
  node->choices[0].engagementChoiceModel = row;
  window->ClickChoice(Button(0));
  auto* panel = window->storyUnlockTip->GetComponent<StoryUnlockTip>();
  ASSERT_TRUE(panel->gameObject()->activeSelf());
  ASSERT_TRUE(panel->data());
  EXPECT_EQ(panel->data()->nodeID, 20);
  EXPECT_EQ(panel->data()->textTips().size(), 1u);
  EXPECT_EQ(panel->data()->itemTips().size(), 1u);
  EXPECT_FALSE(panel->data()->advanceConditionUnlock());  // the stage condition is never met here
  EXPECT_TRUE(panel->buttonGray->gameObject()->activeSelf());
  EXPECT_FALSE(panel->button->gameObject()->activeSelf());
  // The grey button only explains itself: it queues text 2745 and leaves the story on node 1.
  panel->ClickGrayBtn();
  EXPECT_EQ(Tips(), std::vector<std::string>{"conditions"});
  EXPECT_EQ(announced, std::vector<int>{1});

  // A date with no cost: conditions only, no buttons; a malformed condition is skipped.
  EngagementModel date;
  // Of the three entries x_1 is dropped, which leaves two conditions. The 0 at the end of the
  // first one picks text 27, which has no star count, over text 23; its names come out empty here,
  // so only "wear" and the two spaces remain.
  date.Limit = "3_2001_0|x_1|8_2001";
  panel->OpenView(date);
  EXPECT_EQ(panel->data()->unlockInfos.size(), 2u);
  EXPECT_EQ(panel->data()->unlockInfos[0].des, "wear  ");  // star count below 1: text 27
  EXPECT_FALSE(panel->tip->gameObject()->activeSelf());
  EXPECT_FALSE(panel->button->gameObject()->activeSelf() || panel->buttonGray->gameObject()->activeSelf());
}

TEST_F(StoryCoreTest, AnEventNodeQueuesItsTipsAndAdvancesOnceAfterItsLastWaitingEvent) {
  Build({{1, {2}, StoryActionType::Event}, {2, {3}, StoryActionType::Event}, {3, {}}});
  StoryActionEvent reputation, temp, word, failed, got;
  reputation.actionEventType = StoryActionEventType::AddReputation;
  temp.actionEventType = StoryActionEventType::AddTemp;
  word.actionEventType = StoryActionEventType::WordScreen;
  failed.actionEventType = StoryActionEventType::StoryFailed;
  got.actionEventType = StoryActionEventType::GetResource;
  got.ShowGotAnim = true;  // no picture: ends at once
  // Neither of these events makes the node wait, so node 1 is passed inside Start while both of
  // its tips stay queued in the window.
  graph->GetStoryActionData(1)->storyActionEvents = {reputation, temp};
  graph->GetStoryActionData(2)->storyActionEvents = {word, got, failed};
  Start();
  // Node 1 has nothing waiting: on at once to node 2, which waits for its word screen and failure panel.
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
  EXPECT_EQ(window->rewardTrasforms.size(), 2u);
  // The queued tips are shown one at a time and in order, on their own clock, so the reputation
  // tip is up while the story already stands on node 2.
  Frames(1);
  EXPECT_EQ(window->curShowTransform.get(), window->reputationReward.get());
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));  // the word screen has ended; the failure panel is up
  // Removes the last thing node 2 waits for. The node moves on inside this call, and the frames
  // after it check that no late event moves the story a second time.
  window->ClickFailedConfirmButton();
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  Frames(5);
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  Frames(40);
  EXPECT_EQ(window->curShowTransform.get(), window->tempReward.get());
}

TEST_F(StoryCoreTest, AJumpComesBackAndItsNodeThenMovesOnOnce) {
  Build({{1, {2}, StoryActionType::Event}, {2, {}}});
  StoryActionEvent jump, tip;
  jump.actionEventType = StoryActionEventType::JumpToOtherSystemFromThis;
  jump.windowViewType = WindowViewType::ClothingView;
  tip.actionEventType = StoryActionEventType::AddTemp;
  // The jump comes first and holds the node. The tip beside it does not wait, and must not be what
  // carries the story on while the player is away.
  graph->GetStoryActionData(1)->storyActionEvents = {jump, tip};
  Start();
  EXPECT_EQ(announced, std::vector<int>{1});
  EXPECT_TRUE(graph->GetStoryActionData(1)->storyActionEvents[0].isWaiting);
  // Nothing in the test closes the other screen: the jump returns by itself within these frames,
  // clears its waiting flag and lets the node go on. The next three frames would reveal a second
  // advance.
  Frames(3);
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
  EXPECT_FALSE(graph->GetStoryActionData(1)->storyActionEvents[0].isWaiting);
  Frames(3);
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
}

TEST_F(StoryCoreTest, NoneAndMiniGameNodesPassAndAFadeOutWithoutAModelAdvancesAtOnce) {
  Build({{1, {2}, StoryActionType::None}, {2, {3}, StoryActionType::MiniGame}, {3, {4}, StoryActionType::Dialog, "a"}, {4, {}}});
  graph->GetStoryActionData(3)->actorFade = ActorFadeType::FadeOut;
  Start();
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  // Gives the one-letter line time to type out, so that the single tap below moves on instead of
  // completing the text. No frame runs after that tap, so a fade that waited for a missing model
  // would leave the story on node 3.
  Frames(5);
  window->ClickBackground();
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(StoryCoreTest, GotItemOverlayShowsEachItemOnceAndEndsOnce) {
  Build({{1, {}}});
  Start();
  auto* overlay = window->gotItemAnim->GetComponent<StoryGotItemAnim>();
  ASSERT_NE(overlay, nullptr);
  int over = 0;
  // With nothing to show, the callback runs before StartAnim returns; no frame passes before the
  // check. The event without a picture below ends the same way.
  overlay->StartAnim(std::vector<Resource>{}, CallBack<>([&] { ++over; }));
  EXPECT_EQ(over, 1);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  StoryActionEvent noPicture;
  overlay->StartAnim(noPicture, CallBack<>([&] { ++over; }));
  EXPECT_EQ(over, 2);

  // With an animation, each item gets one run; the overlay calls back once after the third.
  auto* player = overlay->gameObject()->AddComponent<engine::TimelinePlayer>();
  // Each run lasts 0.3 s, and its end signal calls OnAnimOver, which starts the next item or
  // finishes. The first item leaves restShowItems at once, so 2 of 3 remain; after 0.5 s the
  // second is running and 1 remains. The count goes from 2 to 3 for the whole list, not once per
  // item.
  player->asset(engine::TimelineAsset::FromJson(R"({"duration": 0.3, "signals": [{"time": 0.3, "method": "OnAnimOver"}]})"));
  overlay->StartAnim(std::vector<Resource>{Resource(1, 1), Resource(2, 1), Resource(3, 1)}, CallBack<>([&] { ++over; }));
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  EXPECT_EQ(overlay->restShowItems.size(), 2u);
  Frames(5);
  EXPECT_EQ(overlay->restShowItems.size(), 1u);
  Frames(20);
  EXPECT_EQ(over, 3);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
}

TEST_F(StoryCoreTest, EffectTimelineLoopsItsMiddleUntilHiddenAndThenGoesAway) {
  engine::GameObject* effect = engine::GameObject::Create("Effect", true);
  auto* player = effect->AddComponent<engine::TimelinePlayer>();
  // The director has to be the one that starts the timeline, because it decides which stretch is
  // played.
  player->playOnAwake(false);
  player->asset(engine::TimelineAsset::FromJson(R"({"duration": 3})"));
  auto* director = effect->AddComponent<StoryPlayableDirector>();
  director->showTime = 0.5f;
  director->loopTime = 1.0f;
  director->endTime = 2.5f;
  director->showType(StoryPlayableDirector::ShowType::Show);
  // Asking for the same state twice must not subscribe to `stopped` again, or the end of the
  // timeline would be handled twice.
  director->showType(StoryPlayableDirector::ShowType::Show);
  EXPECT_EQ(player->stopped.Count(), 1u);
  // 3 s of play is as long as the whole timeline, yet the time stays near loopTime because the
  // middle stretch keeps repeating.
  Frames(30);
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_LT(player->time(), 1.2);
  director->showType(StoryPlayableDirector::ShowType::Hide);
  // One second is enough to be gone, although playing on from near 1.0 to the end at 3 would take
  // about two.
  Frames(10);
  EXPECT_FALSE(effect->activeSelf());
  engine::Object::Destroy(effect);
}

TEST_F(StoryCoreTest, ARefusedSkipLeavesNoTraceAndAReadSkipLandsOnTheChoice) {
  Build({{1, {2}}, {2, {3}, StoryActionType::Event}, {3, {4, 5}, StoryActionType::ClickChoice}, {4, {}}, {5, {}}});
  graph->GetStoryActionData(3)->choices = {Choice(4, "a"), Choice(5, "b")};
  // The walk meets a clothing change for actor 5, who has no model yet: putting it on would make one.
  StoryActionEvent dress;
  dress.actionEventType = StoryActionEventType::ChangeClothing;
  dress.clothingActorID = 5;
  dress.clothingID = 9;
  graph->GetStoryActionData(2)->storyActionEvents = {dress};
  graph->GetStoryActionData(2)->storyParameterDelta = 0;
  StoryParameter delta;
  delta.delta = 3;
  graph->GetStoryActionData(2)->storyParameters = {delta};
  Start();
  // The skip walks nodes 2 and 3 before it knows whether it is allowed. These copies show that a
  // refused walk leaves the read list, finished nodes, parameters and current node as they were.
  const auto readBefore = runner->actionDataReaded.size();
  const auto finishedBefore = runner->nolyNodeIDList;
  const auto paramsBefore = runner->curStoryParameList.size();
  runner->Skip(runner->CurStoryActionData, 0);
  EXPECT_EQ(Tips(), std::vector<std::string>{"read it first"});
  EXPECT_EQ(announced, std::vector<int>{1});
  EXPECT_EQ(runner->CurStoryActionData->actionID, 1);
  EXPECT_EQ(runner->actionDataReaded.size(), readBefore);
  EXPECT_EQ(runner->nolyNodeIDList, finishedBefore);
  EXPECT_EQ(runner->curStoryParameList.size(), paramsBefore);
  EXPECT_EQ(graph->GetStoryActionData(1)->curNextSelectID, 0);
  EXPECT_EQ(runner->actorDic.count(5), 0u) << "the clothing change was held and dropped";

  // The stored record for story 101 is a JSON list of node ids already read. Nodes 1 and 2 are
  // enough: the choice at node 3 is where the skip lands, so it need not have been read. Node 2 is
  // walked through but not announced.
  engine::Prefs::SetString("77_101", "[1,2]");
  runner->Skip(runner->CurStoryActionData, 0);
  EXPECT_EQ(announced, (std::vector<int>{1, 3}));
  EXPECT_EQ(runner->CurStoryActionData->actionID, 3);
  // One entry with value 3 shows that the delta of node 2 was applied once; had the refused walk
  // kept its share, there would be 6 or a second entry.
  ASSERT_EQ(runner->curStoryParameList.size(), 1u);
  EXPECT_EQ(runner->curStoryParameList[0].value, 3);
  EXPECT_EQ(runner->actorDic.count(5), 1u) << "the clothing change was put on where the skip landed";

  // An unreadable stored record counts as empty.
  engine::Prefs::SetString("77_101", "{not json");
  EXPECT_FALSE(runner->GetLocalNodeIDIsReaded(1));
}

TEST_F(StoryCoreTest, AVoicedLineWhoseClipIsMissingPlaysWithoutVoice) {
  Build({{1, {2}, StoryActionType::Dialog, "ab"}, {2, {}}});
  graph->GetStoryActionData(1)->locationRecordingPath->zh = "AudioClip/Story/none";
  Start();
  Frames(5);
  EXPECT_FALSE(runner->isVoice);
  EXPECT_EQ(window->CurDialog()->state, StoryDialogState::End);
  EXPECT_FALSE(window->CurDialog()->voiceTip->activeSelf());
}

// The history's button and its background are bound to their handlers in the window's template.
TEST_F(StoryCoreTest, TheHistoryOpensAndClosesByItsControls) {
  Build({{1, {2}, StoryActionType::Dialog, "one"}, {2, {}}});
  Start();
  Frames(6);
  ASSERT_NE(window->historyBtn, nullptr);
  // Press goes through the binding held by the template, so this fails if the binding is lost,
  // even when calling the handler directly would still work.
  ASSERT_TRUE(window->historyBtn->Press());
  EXPECT_TRUE(window->historyRoot->gameObject()->activeSelf());
  auto* close = window->histroyBackground ? window->histroyBackground->GetComponent<engine::Button>() : nullptr;
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->Press());
  EXPECT_FALSE(window->historyRoot->gameObject()->activeSelf());
}

TEST_F(StoryCoreTest, HistoryListsTheLinesReadWithoutEventsAndOpensAtTheBottom) {
  Build({{1, {2}, StoryActionType::Dialog, "one"}, {2, {3}, StoryActionType::Event}, {3, {4}, StoryActionType::Dialog, "two"},
         {4, {}}});
  Start();
  Frames(6);
  window->ClickBackground();
  Frames(6);
  window->ClickBtnHistory();
  EXPECT_TRUE(window->historyRoot->gameObject()->activeSelf());
  EXPECT_TRUE(window->DialogHidden());
  std::vector<std::string> lines;
  for (const StoryActionData& node : runner->historyActionData()) lines.push_back(std::to_string(node.actionID));
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "3"}));
  lines.clear();
  float height = 0;
  engine::Transform* content = window->historyDialogRoot->transform();
  for (int i = 0; i < content->childCount(); ++i) {
    engine::Transform* row = content->GetChild(i);
    // Rows may stay under the content while switched off, so only the active ones count as shown.
    if (!row->gameObject()->activeSelf()) continue;
    lines.push_back(row->Find("Dialog")->GetComponent<engine::Text>()->text());
    // Each row takes its own height plus a gap of 25, the last one included: two rows make the
    // content their heights plus 50.
    height += row->gameObject()->rectTransform()->sizeDelta().y + 25;
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_FLOAT_EQ(window->historyDialogRoot->gameObject()->rectTransform()->sizeDelta().y, height);
  // The dialog box is hidden by shifting it sideways by kHiddenX, not by switching it off. Closing
  // takes the shift back, and it must do so only once, or the box would end up off its place.
  const engine::Vector3 shown = window->curShowDialogUI->localPosition();
  window->ExitHistory();
  EXPECT_FALSE(window->historyRoot->gameObject()->activeSelf());
  EXPECT_FALSE(window->DialogHidden());
  EXPECT_FLOAT_EQ(window->curShowDialogUI->localPosition().x, shown.x - GameStoryWindow::kHiddenX);
  window->ExitHistory();  // a second close moves nothing
  EXPECT_FLOAT_EQ(window->curShowDialogUI->localPosition().x, shown.x - GameStoryWindow::kHiddenX);
}

TEST_F(StoryCoreTest, SpeakersArePlacedOnceAndAnActorWithoutAModelPlaysWithoutOne) {
  varel::testing::JoinReplacements replaced;
  Live2DCapture::Create(true);
  replaced.Replace(ModelsJoins::Get().storyActorModelPath, [](int roleID) {
    const Actor* actor = StoryActors::GetActor(roleID);
    return actor ? actor->modelPath : std::string();
  });
  // Actor 2 speaks twice, to show that the model is not placed again, then actor 3, who has no
  // model, then actor 1, who stands under a different root.
  Build({{1, {2}, StoryActionType::Dialog, "a", 2}, {2, {3}, StoryActionType::Dialog, "b", 2},
         {3, {4}, StoryActionType::Dialog, "c", 3}, {4, {}, StoryActionType::Dialog, "d", 1}});
  Start();
  engine::GameObject* role2 = runner->ActorModel(2);
  ASSERT_NE(role2, nullptr);
  EXPECT_EQ(runner->ActorModel(3), nullptr);  // the NPC has no model path
  EXPECT_EQ(window->curTalkingModel.get(), role2->transform());
  EXPECT_EQ(role2->name(), "Role2");
  EXPECT_EQ(role2->transform()->parent(), window->otherActorModelRoots[1].get());
  EXPECT_EQ(role2->transform()->localPosition(), (engine::Vector3{300, -120, 0}));
  EXPECT_EQ(role2->transform()->localScale(), (engine::Vector3{0.9f, 0.9f, 0}));
  EXPECT_EQ(role2->GetComponent<CubismRenderController>()->sortings, 2);
  EXPECT_TRUE(window->adpterBg->gameObject()->activeSelf());
  Frames(3);
  window->ClickBackground();
  EXPECT_EQ(role2->GetComponent<CubismRenderController>()->sortings, 2);  // placed once
  Frames(3);
  window->ClickBackground();
  // A speaker without a model still ends the previous one's turn: no model is talking, and role 2
  // is hidden instead of staying on screen under someone else's line.
  EXPECT_EQ(window->curTalkingModel.get(), nullptr);
  EXPECT_FALSE(role2->activeSelf());
  Frames(3);
  window->ClickBackground();
  engine::GameObject* role1 = runner->ActorModel(1);
  ASSERT_NE(role1, nullptr);
  EXPECT_EQ(role1->transform()->parent(), window->mainActorRoot.get());
  EXPECT_FALSE(window->adpterBg->gameObject()->activeSelf());
  // Fetched before ClearModel, because that empties actorDic and the model could no longer be
  // looked up through the runner afterwards.
  auto* masks = role1->GetComponent<CubismMaskController>();
  runner->ClearModel();
  EXPECT_TRUE(masks->MaskTexture()->released);
  EXPECT_TRUE(runner->actorDic.empty());
}

// The fixture's voiced line: its voice holds the box at the end of the text and drives the speaker's mouth;
// the next line names a clip that is missing, so it types without voice.
TEST_F(StoryCoreTest, AVoicedLineSpeaksAndTheMissingClipLeavesItsLineSilent) {
  varel::testing::JoinReplacements replaced;
  AudioManager::Create(true);
  AudioManager::gi()->CurLanguage = AudioLanguage::ZH;
  AudioManager::gi()->Mute(false);
  Live2DCapture::Create(true);
  replaced.Replace(ModelsJoins::Get().storyActorModelPath, [](int roleID) {
    const Actor* actor = StoryActors::GetActor(roleID);
    return actor ? actor->modelPath : std::string();
  });
  // The callback has to run before this call returns, since the graph is used on the very next
  // line.
  GameStory::gameStory()->GetStoryActions(101, [this](std::shared_ptr<StoryActions> g) { graph = g; });
  ASSERT_TRUE(graph);
  graph->GetStoryActionData(2)->locationRecordingPath->zh = kMissingClip;
  Start();
  Frames(2);
  EXPECT_TRUE(runner->isVoice);
  engine::GameObject* speaker = window->curTalkingModel ? window->curTalkingModel->gameObject() : nullptr;
  ASSERT_NE(speaker, nullptr);
  ASSERT_NE(speaker->GetComponent<CubismAudioMouthInput>(), nullptr);
  EXPECT_TRUE(speaker->GetComponent<CubismAudioMouthInput>()->enabled());
  EXPECT_EQ(speaker->GetComponent<CubismMouthController>()->BlendMode, CubismParameterBlendMode::Override);
  EXPECT_TRUE(window->CurDialog()->voiceTip->activeSelf());
  // The refusal is silent, unlike that of an unread story, which queues "read it first". An empty
  // tip list therefore shows that the voice check comes before the read check.
  window->ClickBtnSkip();  // refused while the voice plays: nothing at all
  EXPECT_TRUE(Tips().empty());
  Frames(30);
  EXPECT_FALSE(runner->isVoice);
  window->ClickBackground();
  ASSERT_EQ(window->CurStoryActionData()->actionID, 2);
  Frames(2);
  EXPECT_FALSE(runner->isVoice);
  EXPECT_TRUE(log.Contains("找不到语音文件："));
  EXPECT_FALSE(window->CurDialog()->voiceTip->activeSelf());
}

// History rows: the player's own lines under the account's name, a replay
// button only where the clip loads, and closing the history stops a replay at once.
TEST_F(StoryCoreTest, TheHistoryNamesThePlayerReplaysWhereTheClipLoadsAndClosingStopsTheReplay) {
  AudioManager::Create(true);
  AudioManager::gi()->CurLanguage = AudioLanguage::ZH;
  AudioManager::gi()->Mute(false);
  AccountDataService::Create();
  AccountDataService::gi()->getAccountData().name = "Mika";
  GameStory::gameStory()->GetStoryActions(101, [this](std::shared_ptr<StoryActions> g) { graph = g; });
  ASSERT_TRUE(graph);
  // The row's name follows the actor id: a line by actor 1 takes the account's name, "Mika", in
  // place of a name from the actor data.
  graph->GetStoryActionData(2)->actorID = 1;  // the heroine: the player
  graph->GetStoryActionData(2)->locationRecordingPath->zh = kMissingClip;
  Start();
  Frames(30);
  window->ClickBackground();
  ASSERT_EQ(window->CurStoryActionData()->actionID, 2);
  Frames(10);
  window->ClickBtnHistory();
  ASSERT_TRUE(window->historyRoot->gameObject()->activeSelf());
  std::vector<StoryHistoryDialog*> rows;
  for (engine::Transform* child : window->historyDialogRoot->transform()->children())
    if (auto* row = child->GetComponent<StoryHistoryDialog>(); row && child->gameObject()->activeSelf()) rows.push_back(row);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->CurData()->actionID, 1);
  EXPECT_EQ(rows[1]->actorName->text(), "Mika");
  EXPECT_TRUE(rows[0]->dialogRecording->gameObject()->activeSelf());
  EXPECT_FALSE(rows[1]->dialogRecording->gameObject()->activeSelf()) << "its clip is missing";
  EXPECT_GT(rows[0]->Rect()->sizeDelta().y, rows[0]->lineSpace);

  rows[0]->dialogRecording->Press();
  Frames(1);
  // A replay sounds on the shared voice source but must leave isVoice false, as that flag stands
  // for the line being spoken and makes the window refuse a skip.
  EXPECT_TRUE(AudioManager::gi()->VoiceSource()->Source->isPlaying());
  EXPECT_FALSE(runner->isVoice) << "a replay is not the line's voice";
  window->ExitHistory();
  EXPECT_FALSE(AudioManager::gi()->VoiceSource()->Source->isPlaying());
}

// The fixture chapter of stage 1 tapped through: lines and a voice-over, the parameter condition, the event
// node, a choice whose locked option explains itself, and a timed choice that runs out.
TEST_F(StoryCoreTest, TheFixtureChapterPlaysToItsEnd) {
  auto index = GameStory::gameStory();
  ASSERT_TRUE(index);
  index->GetStoryActions(101, [this](std::shared_ptr<StoryActions> g) { graph = g; });
  ASSERT_TRUE(graph);
  Start();
  bool tappedLocked = false;
  // The cap of 200 rounds of 5 frames, 100 s of play, turns a chapter that gets stuck into failed
  // checks instead of an endless loop.
  for (int step = 0; step < 200 && exits.empty(); ++step) {
    Frames(5);
    if (!exits.empty()) break;
    const StoryActionData* node = window->CurStoryActionData();
    ASSERT_NE(node, nullptr);
    // Only the choice at node 6 is answered. Any other choice is left alone, which is how the
    // timed one gets to run out.
    if (node->actionType == StoryActionType::ClickChoice && node->actionID == 6) {
      if (!tappedLocked) {
        window->ClickChoice(Button(1));  // "留在家里" waits on a node no play has finished
        tappedLocked = true;
        // Goes round again without choosing: the locked tap must leave the story on node 6, where
        // the next round takes the open option.
        continue;
      }
      window->ClickChoice(Button(0));
    } else if (node->actionType == StoryActionType::Dialog || node->actionType == StoryActionType::VoiceAside) {
      window->ClickBackground();
    }
  }
  EXPECT_TRUE(tappedLocked);
  EXPECT_EQ(Tips(), std::vector<std::string>{"locked"});  // the fallback: the node's stage is unknown here
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0], graph);
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 10, 11}));  // the time-out took the first choice
}

}  // namespace
}  // namespace varel::game
