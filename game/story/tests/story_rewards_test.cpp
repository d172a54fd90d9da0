// The window's reward tips with their arrows, the failure panel that holds its node, and a date's
// settlement bar over fixed frames of 0.1 s.
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "config/tables/character_tables.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_service.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_records.h"
#include "game/story/tests/story_test_support.h"
#include "config/tables/engagement_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/events/hit_test.h"
#include "game/story/list_one_item_ui.h"
#include "game/story/story_dialog_ui.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Shared ground for the tips, the failure panel, the settlement and the gifts. SetUp loads the
// story and favour rows and makes the engagement service, but opens no window: a test calls Play
// or PlayInWindow first, and only then may it touch the window.
class StoryRewardsTest : public story_testing::StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    Stories(json::array({{{"Id", 101}, {"Type", 2}, {"StoryFile", "1_1"}, {"ClothingIndex", ""}}}));
    json levels = json::array();
    // Levels 1 to 12 cost 100 each and level 100 costs 0. Levels 13 to 99 have no row, a gap the
    // bar cases below rely on.
    for (int level = 1; level <= 12; ++level) levels.push_back({{"Id", level}, {"Level", level}, {"Exp", 100}});
    levels.push_back({{"Id", 100}, {"Level", 100}, {"Exp", 0}});
    FavorabilityExpDB::Create();
    FavorabilityExpDB::gi()->Init(json{{"FavorabilityExp", levels}});
    EngagementService::Create();
  }
  // Without an argument the graph has two nodes: 1 leads to 2, and 2 ends the story.
  void Play(std::vector<story_testing::LineSpec> nodes = {{1, {2}}, {2, {}}}) {
    PlayInWindow(story_testing::LineGraph(nodes));
  }
  // Reports a missing path with its name and returns null, since a fatal assertion cannot be used
  // in a function that returns a value. Callers have to cope with the null.
  engine::Transform* Under(engine::Transform* root, const char* path) {
    engine::Transform* t = root ? root->Find(path) : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t;
  }
  std::string Label(engine::Transform* root, const char* path) {
    engine::Transform* t = Under(root, path);
    auto* text = t ? t->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  // Asks for the object's own switch and not its parents', so a group inside a hidden panel can
  // still count as active.
  bool Active(engine::Transform* root, const char* path) {
    engine::Transform* t = Under(root, path);
    return t && t->gameObject()->activeSelf();
  }
  // Which of the three arrows under `value` are lit, as "210" style digits in child order 0..2.
  std::string Lit(engine::Transform* value) {
    // The digits come out lowest first: "12" means that children 1 and 2 are lit and 0 is dark.
    // The caller must pass an object with at least three children.
    std::string out;
    for (int i = 0; i < 3; ++i)
      if (value->GetChild(i)->gameObject()->activeSelf()) out += std::to_string(i);
    return out;
  }
};

// Zero is treated differently by the two tips. Favour counts it as a gain and shows "+0" in the
// Add group; nation experience shows neither group, though its text is still written as "-0".
TEST_F(StoryRewardsTest, FavourAndNationTipsChooseTheirGroupBySign) {
  Play();
  struct Case {
    int amount;
    bool add, reduce;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{{5, true, false, "+5"}, {0, true, false, "+0"}, {-3, false, true, "-3"}}) {
    Resource favour(ResourceType::GOODFEELING, c.amount, 2);
    // The tip needs to know whose favour changed. The resource further down that leaves RoleID
    // unset is refused with false, as is an empty list.
    favour.RoleID = 2;
    ASSERT_TRUE(window->SetLikingReward(std::vector<Resource>{favour}));
    engine::Transform* tip = window->likingReward.get();
    EXPECT_EQ(Active(tip, "Add"), c.add) << c.amount;
    EXPECT_EQ(Active(tip, "Reduce"), c.reduce) << c.amount;
    EXPECT_EQ(Label(tip, c.add ? "Add/Add" : "Reduce/Add"), c.text);
  }
  Resource noRole(ResourceType::GOODFEELING, 5, 0);
  EXPECT_FALSE(window->SetLikingReward(std::vector<Resource>{noRole}));
  EXPECT_FALSE(window->SetLikingReward(std::vector<Resource>{}));

  struct NationCase {
    int amount;
    bool add, reduce;
    // The zero case lights neither group, so the label's path cannot be worked out from the flags
    // and is given with each case.
    const char* path;
    std::string text;
  };
  StoryActionEvent event;
  for (const NationCase& c : std::vector<NationCase>{
           {7, true, false, "Add/Add", "+7"}, {0, false, false, "Reduce/Add", "-0"}, {-4, false, true, "Reduce/Add", "-4"}}) {
    Resource nation(ResourceType::NationExp, c.amount, 1);
    window->SetNationExp(event, nation, window->reputationReward.get());
    engine::Transform* tip = window->reputationReward.get();
    EXPECT_EQ(Active(tip, "Add"), c.add) << c.amount;
    EXPECT_EQ(Active(tip, "Reduce"), c.reduce) << c.amount;
    EXPECT_EQ(Label(tip, c.path), c.text);
  }
  // With no tip object to fill, the call writes a log line and returns.
  window->SetNationExp(event, Resource(ResourceType::NationExp, 1, 1), nullptr);
  EXPECT_TRUE(log.Contains("no nationExp"));
}

// A routine changes the arrows once every 0.15 s. A gain adds them from child 2 to child 0, a loss
// from child 0 to child 2, and a fourth step darkens them all before the round starts again.
TEST_F(StoryRewardsTest, ArrowsLightUpwardsForAGainAndDownwardsForALossOnePeriodEachTime) {
  Play();
  Resource gain(ResourceType::GOODFEELING, 5, 2);
  gain.RoleID = 2;
  window->SetLikingReward(std::vector<Resource>{gain});
  engine::Transform* arrows = window->likingReward->Find("Add/Value");
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(Lit(arrows), "");
  std::vector<std::string> seen;
  // Eight steps are two whole rounds of four, so the routine is seen to repeat and not merely to
  // run once.
  for (int step = 0; step < 8; ++step) {
    driver.StepDelta(0.15f);
    seen.push_back(Lit(arrows));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "12", "012", "", "2", "12", "012", ""}));

  // Filling the tip again with a loss replaces its routine instead of running two on the same arrows.
  Resource loss(ResourceType::GOODFEELING, -5, 2);
  loss.RoleID = 2;
  window->SetLikingReward(std::vector<Resource>{loss});
  // The arrows are looked up again because a loss uses the Reduce group, which has its own three.
  arrows = window->likingReward->Find("Reduce/Value");
  window->SetLikingReward(std::vector<Resource>{loss});
  seen.clear();
  for (int step = 0; step < 4; ++step) {
    driver.StepDelta(0.15f);
    seen.push_back(Lit(arrows));
  }
  // The round starts from its first arrow after the second filling, and moves one arrow a step.
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "01", "012", ""}));
}

// A node whose event is a failure opens the panel and does not hand over to the next node until
// the confirm button is pressed. The list of announced nodes shows whether the story moved.
TEST_F(StoryRewardsTest, TheFailurePanelHoldsItsNodeUntilConfirmed) {
  auto graph = story_testing::LineGraph({{1, {2}, StoryActionType::Event}, {2, {}}});
  StoryActionEvent failed;
  failed.actionEventType = StoryActionEventType::StoryFailed;
  failed.locationFailedTip->locationStr("You lost her trust.");
  graph->GetStoryActionData(1)->storyActionEvents = {failed};
  PlayInWindow(graph);
  // Ten frames are a full second, enough for the story to run on if the panel did not hold it;
  // node 1 is still the only one announced.
  Frames(10);
  EXPECT_EQ(announced, (std::vector<int>{1}));
  EXPECT_TRUE(window->storyFailedRoot->gameObject()->activeSelf());
  EXPECT_TRUE(window->failedCamera->gameObject()->activeSelf());
  EXPECT_EQ(Label(window->storyFailedRoot.get(), "ImageTip/Des"), "You lost her trust.");

  window->ClickFailedConfirmButton();
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
  EXPECT_FALSE(window->storyFailedRoot->gameObject()->activeSelf());
  // Closing the panel is what moves the story on, so a repeated press must not announce node 2
  // again or skip past it.
  window->ClickFailedConfirmButton();  // a second tap has no panel to close
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
}

// ---- Settlement

struct BarCase {
  const char* name;
  int oldLevel, oldExp, newLevel, newExp;
  std::vector<std::string> levelsShown;  // level texts met while the bar runs, in order, repeats folded
  // The experience text carries colour markup around the level's cost, and the markup is part of
  // the comparison. It stays empty when the level has no row.
  std::string finalExp;
  // How full the bar ends, from 0 to 1: the new experience over the level's cost, so 60 of 100
  // gives 0.6.
  float finalValue;
};

// Takes over the fixture above unchanged and adds the case as a parameter, so each bar case is a
// test of its own with a fresh window.
class StoryAccountTest : public StoryRewardsTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(StoryAccountTest, TheBarRunsLevelByLevelAndStopsAtTheNewExperience) {
  const BarCase& c = GetParam();
  Play();
  // The bar starts from the values kept in the service and runs to those in the reward. Both must
  // be in place before the settlement is entered, as equal values would close it at once.
  EngagementService::gi()->oldFavorabilityLevel = c.oldLevel;
  EngagementService::gi()->oldFavorabilityExp = c.oldExp;
  auto info = std::make_shared<StoryAccountReward>();
  info->favorabilitylevel = c.newLevel;
  info->favorabilityexp = c.newExp;
  window->EnterAccout(info);
  ASSERT_TRUE(window->account->gameObject()->activeSelf());
  std::vector<std::string> levels;
  // Adds the level text only when it differs from the last one noted, so a level that stays for
  // many frames appears once.
  auto note = [&] {
    std::string level = Label(window->account.get(), "LikeValue/LikeDegree");
    if (levels.empty() || levels.back() != level) levels.push_back(level);
  };
  // Noted once before any frame passes, to catch the starting level. In the cases that jump, the
  // end level already stands here, which is why they list a single level.
  note();
  // Sixty frames of 0.1 s give the bar six seconds to finish; a bar still running after that fails
  // the next expectation.
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    note();
  }
  EXPECT_FALSE(window->startSliderAnimation);
  EXPECT_EQ(levels, c.levelsShown);
  EXPECT_EQ(Label(window->account.get(), "LikeValue/LikeValue"), c.finalExp);
  EXPECT_NEAR(window->SliderValue(), c.finalValue, 1e-4);
  // The end of the bar does not leave the story by itself; that waits for the confirm button.
  EXPECT_TRUE(exits.empty());
}

// In TwoLevelsGained the bar runs from 20 in level 3 through level 4 to 40 in level 5, so it ends
// at 40/100 = 0.4. In LevelHundred the old level 99 has no row and level 100 costs 0, so the text
// reads 0 of 0 and the bar is full. The last argument names the tests after their cases, so the
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Bars, StoryAccountTest,
    ::testing::Values(
        BarCase{"SameLevelMoreExperience", 3, 20, 3, 60, {"3"}, "60<color=#eeca89>/100</color>", 0.6f},
        BarCase{"TwoLevelsGained", 3, 20, 5, 40, {"3", "4", "5"}, "40<color=#eeca89>/100</color>", 0.4f},
        // Eight levels jump to the end at once.
        BarCase{"EightLevels", 1, 0, 9, 50, {"9"}, "50<color=#eeca89>/100</color>", 0.5f},
        BarCase{"LevelHundred", 99, 10, 100, 0, {"100"}, "0<color=#eeca89>/0</color>", 1.f},
        // A level lost shows the end at once rather than running the bar backwards for good.
        BarCase{"LevelDropped", 5, 10, 4, 30, {"4"}, "30<color=#eeca89>/100</color>", 0.3f},
        // A full new level: the target is the whole bar, reached although the text floors below it.
        BarCase{"FullLastLevel", 2, 0, 2, 100, {"2"}, "100<color=#eeca89>/100</color>", 1.f},
        // No favour row: the bar stops full instead of dividing by nothing.
        BarCase{"NoRow", 40, 0, 40, 30, {"40"}, "", 1.f},
        // Levels at the int's ends: their difference is taken in 64 bits and shows the end at once.
        BarCase{"LowestToHighest", std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 30,
                {"2147483647"}, "", 1.f},
        BarCase{"HighestToLowest", std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::min(), 30,
                {"-2147483648"}, "", 1.f}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// Level, experience, rewards and gifts are all unchanged, so the settlement is skipped: the window
// never shows it and leaves once, handing over a null value.
TEST_F(StoryRewardsTest, ASettlementThatChangedNothingLeavesTheStoryAtOnce) {
  Play();
  EngagementService::gi()->oldFavorabilityLevel = 3;
  EngagementService::gi()->oldFavorabilityExp = 20;
  auto info = std::make_shared<StoryAccountReward>();
  info->favorabilitylevel = 3;
  info->favorabilityexp = 20;
  window->EnterAccout(info);
  EXPECT_FALSE(window->account->gameObject()->activeSelf());
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0], nullptr);
}

TEST_F(StoryRewardsTest, TheSettlementRowShowsTheRewardsAndTheGiftsReceivedAndConfirmLeaves) {
  Play();
  EngagementService::gi()->oldFavorabilityLevel = 3;
  EngagementService::gi()->oldFavorabilityExp = 20;
  // Level and experience stay the same here, so these gifts alone cause the settlement to be
  // shown. Being of one type, they are added up: 30 + 20 = 50.
  EngagementService::gi()->curStoryRecieveGiftsList = {std::make_shared<Resource>(ResourceType::GOLD, 30, 0),
                                                        std::make_shared<Resource>(ResourceType::GOLD, 20, 0)};
  auto info = std::make_shared<StoryAccountReward>();
  info->favorabilitylevel = 3;
  info->favorabilityexp = 20;
  window->EnterAccout(info);
  ASSERT_TRUE(window->account->gameObject()->activeSelf());
  engine::Transform* row = window->account->Find("Scroll View/Viewport/Content");
  ASSERT_NE(row, nullptr);
  int active = 0;
  ui::UIGameItem* cell = nullptr;
  // The row may hold cells that are switched off, so only active children are counted, and the
  // last active one is kept for the checks below.
  for (int i = 0; i < row->childCount(); ++i)
    if (row->GetChild(i)->gameObject()->activeSelf()) {
      ++active;
      cell = row->GetChild(i)->GetComponent<ui::UIGameItem>();
    }
  EXPECT_EQ(active, 1);  // both gold gifts merged into one cell
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->amount && cell->icon) << "the template's cell has an icon and an amount";
  EXPECT_EQ(cell->amount->text(), "50");
  // Checks the parents too: an amount that is switched on inside a hidden group would have the
  // right text and still not be seen.
  EXPECT_TRUE(cell->amount->gameObject()->activeInHierarchy());
  // The character's picture is the camera it stands before: the other actors', the heroine's own.
  auto* picture = window->account->Find("People/RawImage")->GetComponent<engine::RawImage>();
  // Made sure of first, because two null textures would compare equal and the next check would
  // pass without a picture.
  ASSERT_NE(window->otherActorCamera->targetTexture(), nullptr);
  EXPECT_EQ(picture->renderTexture(), window->otherActorCamera->targetTexture());
  // Choosing role 1 turns the picture to the main actor's camera. The choice is read when the
  // settlement is shown, so ShowAccout is called again after the change.
  EngagementManager::Create(true)->SelectRoleID = 1;
  window->ShowAccout(*info);
  ASSERT_NE(window->mainActorCamer->targetTexture(), nullptr);
  EXPECT_EQ(picture->renderTexture(), window->mainActorCamer->targetTexture());
  window->AccountConfirm();
  EXPECT_EQ(exits.size(), 1u);
}


// ---- Gifts

class StoryGiftTest : public StoryRewardsTest {
 protected:
  // Counts kSendGiftsList events, including those a test dispatches itself, so it is checked
  // before the test hands in a list of its own.
  int listRequests = 0;
  // (item id, count) per gift given.
  static std::vector<std::pair<int, int>> Sent() {
    // Goes through the messages held back by the network client, keeps those with the id of a gift
    // that also parse, and returns them in sending order.
    std::vector<std::pair<int, int>> out;
    for (const auto& env : varel::testing::HeldSends())
      if (c2l_engagement_present req; env.id == LOGIC_MSG_C2L_ENGAGEMENT_PRESENT && req.ParseFromString(env.msg))
        out.push_back({req.item_id(), req.item_cnts()});
    return out;
  }
  // Counts the held messages that end a date. The tests use it to tell that a path reached the
  // settlement, since the reply never comes here.
  static int Settlements() { return varel::testing::HeldCount(LOGIC_MSG_C2L_ENDS_ENGAGEMENT); }
  // Panels announced by the show event, oldest first. The question about giving again arrives
  // here, while the short notices are read from the popup queue by LastInfo.
  std::vector<PanelTipInfoPtr> popups;

  // The tables, the managers and the listeners all stand before Play opens the window, so nothing
  // the window asks for or announces while opening is missed.
  void SetUp() override {
    StoryRewardsTest::SetUp();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", json::array({{{"Id", 3001}, {"Text", "Thanks"}},
                                                   {{"Id", 3002}, {"Text", "Really"}},
                                                   {{"Id", 3003}, {"Text", "Here"}},
                                                   {{"Id", 2047}, {"Text", "nothing to give"}},
                                                   {{"Id", 2048}, {"Text", "pick a gift"}}})}});
    PresentDB::Create();
    // Two rows share the id 9001, and the one for role 3 comes first. The lookup must also match
    // the date's role 2: by id alone, two gifts would give 9 x 2 = 18 favour instead of 5 x 2 =
    // 10.
    PresentDB::gi()->Init(json{{"Present", json::array({{{"Id", 9001}, {"RoleId", 3}, {"FavorNum", 9}, {"FavorLevel", 1},
                                                         {"ClipPath", "x"}, {"ClipPath_Zh", ""}, {"Dialog", "3001"},
                                                         {"Voice", "w"}},
                                                        {{"Id", 9001}, {"RoleId", 2}, {"FavorNum", 5}, {"FavorLevel", 4},
                                                         {"ClipPath", "m1|m2"}, {"ClipPath_Zh", ""},
                                                         {"Dialog", "3001|3002"}, {"Voice", "v1"}}})}});
    ReturnPresentDB::Create();
    // Id 7 is the stage id that Give puts into the reply. The Normal columns and the other ones
    // hold different lines, so the text shown tells which set was used: "Here" is the normal one.
    ReturnPresentDB::gi()->Init(json{{"ReturnPresent", json::array({{{"Id", 7}, {"NormalClipPath", "m3"},
                                                                     {"NormalDialog", "3003"}, {"NormalVoice", "v3"},
                                                                     {"ClipPath", "s"}, {"Dialog", "3002"}, {"Voice", "s"}}})}});
    // The window asks the real dates manager; what reaches the server waits in the client's hold list.
    NetworkManager::Create(true);
    auto dates = EngagementManager::Create(true);
    // The role chosen here decides which present row applies, so it has to match the row for role
    // 2 above.
    dates->SelectRoleID = 2;
    dates->SelectEngagementID = 7;
    Messenger::AddEventListener(GameStoryWindow::kSendGiftsList, this,
                                CallBack<std::shared_ptr<StorySendGiftsList>>([this](auto) { ++listRequests; }));
    Messenger::AddEventListener("POPUPVEIW_SHOW", this,
                                CallBack<PanelTipInfoPtr>([this](PanelTipInfoPtr info) { popups.push_back(info); }));
    // The queue is static and outlives a test. It is emptied here and again in TearDown, so
    // LastInfo cannot read a notice left by another test.
    PopupMessageManager::needShows.clear();
    Play();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    StoryRewardsTest::TearDown();
  }
  // Makes the list the window is handed, from pairs of item id and amount owned. An empty argument
  // gives a present but empty list, not a null one.
  static std::shared_ptr<StorySendGiftsList> Gifts(std::vector<std::pair<int, int>> items) {
    auto list = std::make_shared<StorySendGiftsList>();
    list->giftsList = std::make_shared<std::vector<std::shared_ptr<Resource>>>();
    for (auto [id, amount] : items) list->giftsList->push_back(std::make_shared<Resource>(id, amount));
    return list;
  }
  // The window keeps cells that a shorter list no longer needs, switched off, so only the active
  // ones are returned. The pointers do not own the cells; fetch them again after each new list.
  std::vector<ListOneItemUI*> Cells() {
    std::vector<ListOneItemUI*> out;
    for (auto& cell : window->giftList)
      if (cell && cell->gameObject()->activeSelf()) out.push_back(cell.get());
    return out;
  }
  std::string LastInfo() {
    const auto& queued = PopupMessageManager::needShows;
    const std::string* text = queued.empty() ? nullptr : queued.back()->Get<std::string>(0);
    return text ? *text : "<none>";
  }
  std::string GiftLine() {
    return window->sendGiftDialog && window->sendGiftDialog->dialog ? window->sendGiftDialog->dialog->text() : "<none>";
  }
  // Stands for a tap on the reaction panel, which moves from one spoken line to the next.
  void Tap() {
    engine::BaseEventData data;
    window->ClickEnterAccount(&data);
  }
  // Plays the part of the answer to a gift: what was given, the reply, and what came back. Stage
  // id 7 has a return row and adds its line; 0 has none, so only the present's own lines are
  // spoken.
  void Give(std::shared_ptr<Resource> gift, int stageId, std::vector<std::shared_ptr<Resource>> back = {}) {
    auto reply = std::make_shared<l2c_return_present>();
    reply->set_role_stage_id(stageId);
    Messenger::DispatchEvent(GameStoryWindow::kSendGift, gift, reply, back);
  }
};

// Follows the whole path: the question, the request for the list, the choice, the sending, and the
// way out by cancelling. The refusals come first, so the check for no sent gift covers both of
// them.
TEST_F(StoryGiftTest, TheListAsksForAChoiceThenGivesTheChosenCount) {
  Messenger::DispatchEvent(GameStoryWindow::kEnterSendGift);
  EXPECT_TRUE(window->sendGiftTip->gameObject()->activeSelf());
  window->ConfirmSend();
  EXPECT_EQ(listRequests, 1);

  // An empty list still opens the panel and closes the question; the notice comes only when a gift
  // is to be sent.
  Messenger::DispatchEvent(GameStoryWindow::kSendGiftsList, Gifts({}));
  EXPECT_TRUE(window->sendGiftList->gameObject()->activeSelf());
  EXPECT_FALSE(window->sendGiftTip->gameObject()->activeSelf());
  window->SendSelectedGift();
  EXPECT_EQ(LastInfo(), "nothing to give");

  Messenger::DispatchEvent(GameStoryWindow::kSendGiftsList, Gifts({{9002, 1}, {9001, 3}}));
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->gameObject()->name(), "9001");  // equal quality: lower item id first
  window->SendSelectedGift();
  EXPECT_EQ(LastInfo(), "pick a gift");
  EXPECT_TRUE(Sent().empty());

  // Switching the toggle on is the choice itself: the window takes this cell's data as the current
  // gift, and the cell shows its mark.
  cells[0]->toggle->isOn(true);
  EXPECT_EQ(window->curSelect, cells[0]->Data());
  EXPECT_TRUE(cells[0]->gou->activeSelf());
  // A chosen gift starts at a count of one, so one press makes two, which is within the three
  // owned.
  cells[0]->ClickAddBtn();
  window->SendSelectedGift();
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{9001, 2}}));
  EXPECT_FALSE(window->sendGiftList->gameObject()->activeSelf());

  // The chosen gift ran out: the next list shows with nothing chosen.
  Messenger::DispatchEvent(GameStoryWindow::kSendGiftsList, Gifts({{9002, 1}}));
  cells = Cells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_FALSE(cells[0]->IsSelect());
  // The window must let go of the earlier choice as well. If it kept 9001, the send button could
  // give an item that is no longer in the list.
  EXPECT_EQ(window->curSelect, nullptr);

  // Cancelling the list gives up on gifts altogether and ends the date, which is the first
  // settlement asked for in this test.
  window->CancelSelectedGift();
  EXPECT_EQ(Settlements(), 1);
}

// Typing and the two buttons keep to the same limits, and the field is rewritten to show the count
// in force, not what was typed.
TEST_F(StoryGiftTest, TheCountStaysBetweenOneAndTheAmountOwned) {
  Messenger::DispatchEvent(GameStoryWindow::kSendGiftsList, Gifts({{9001, 3}}));
  ListOneItemUI* cell = Cells().at(0);
  struct Case {
    std::string typed;
    int count;
    std::string shown;
  };
  // With three owned, 5 becomes 3, while 0, -4 and letters become 1. The last number is too large
  // for an int and must still be read as too many, giving 3 and not a wrapped value.
  for (const Case& c : std::vector<Case>{{"2", 2, "2"}, {"5", 3, "3"}, {"0", 1, "1"}, {"-4", 1, "1"}, {"abc", 1, "1"},
                                         {"99999999999", 3, "3"}}) {
    cell->inputField->text(c.typed);
    EXPECT_EQ(cell->curSelectNum(), c.count) << c.typed;
    EXPECT_EQ(cell->inputField->text(), c.shown) << c.typed;
  }
  // The count is 3 from the case before. Emptying the field is a normal step while typing, so it
  // is not taken as zero and not corrected to 1.
  cell->inputField->text("");  // an emptied field keeps the count
  EXPECT_EQ(cell->curSelectNum(), 3);
  // Puts the text back without raising the change event, so the count below is tested against the
  // button alone and not reset by the field.
  cell->inputField->SetTextWithoutNotify("3");
  cell->ClickAddBtn();
  EXPECT_EQ(cell->curSelectNum(), 3);
  auto* add = cell->transform()->Find("SelectNum/Add")->GetComponent<engine::Button>();
  auto* reduce = cell->transform()->Find("SelectNum/Reduce")->GetComponent<engine::Button>();
  EXPECT_FALSE(add->interactable()) << "all owned are chosen";
  EXPECT_TRUE(reduce->interactable());
  // Three presses from 3 go 2, 1 and again 1: the last one finds the lower limit and changes
  // nothing.
  cell->ClickReduceBtn();
  cell->ClickReduceBtn();
  cell->ClickReduceBtn();
  EXPECT_EQ(cell->curSelectNum(), 1);
  EXPECT_EQ(cell->inputField->text(), "1");
  EXPECT_TRUE(add->interactable());
  EXPECT_FALSE(reduce->interactable()) << "no fewer than one";
}

// A reaction is a row of lines, each typed out and passed with a tap. After the last one a popup
// asks whether to give again, and its two callbacks lead back to the list or on to the settlement.
TEST_F(StoryGiftTest, TheReactionSpeaksEachLineThenAsksToGiveAgain) {
  if (!AudioManager::gi()) AudioManager::Create(true);
  AudioManager::gi()->CurLanguage = AudioLanguage::JP;  // voiced, with the non-Chinese motions
  // Two gifts with stage 7, so the present's two lines are followed by the return present's one,
  // three taps in all.
  Give(std::make_shared<Resource>(9001, 2), 7);
  EXPECT_TRUE(window->sendGiftFeel->gameObject()->activeSelf());
  EXPECT_FALSE(window->sendGiftFeel->Find("SendGiftRoleFeelButton")->gameObject()->activeSelf());
  // The favour tip of the gift: FavorNum 5 for each of the 2 given, for the date's character only.
  ASSERT_EQ(window->rewardTrasforms.size(), 1u);
  EXPECT_EQ(window->likingReward->Find("Add/Add")->GetComponent<engine::Text>()->text(), "+10");

  std::vector<std::string> lines, voices;
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(window->FeelNode(), nullptr);
    // Thirty frames are 3 s, far more than the 0.3 s that six characters need, so the line is
    // complete when it is read.
    Frames(30);  // typed out at 0.05 s a character
    lines.push_back(GiftLine());
    voices.push_back(window->FeelNode()->localDialogRecordingPath());
    Tap();
  }
  // The present's two lines, then the return present's normal one; the voices (v1, then the return's v3)
  // run out before the lines, so the last one stays in use.
  EXPECT_EQ(lines, (std::vector<std::string>{"Thanks", "Really", "Here"}));
  EXPECT_EQ(voices, (std::vector<std::string>{"AudioClip/Present/v1", "AudioClip/Present/v3", "AudioClip/Present/v3"}));
  EXPECT_EQ(announced, (std::vector<int>{1}));  // the reaction lines never move the story

  // Nothing was given back: straight to the question of giving again.
  EXPECT_TRUE(window->sendGiftFeel->Find("SendGiftRoleFeelButton")->gameObject()->activeSelf());
  ASSERT_FALSE(popups.empty());
  ASSERT_EQ(popups.back()->type, PanelType::SmallTip);
  EXPECT_EQ(*popups.back()->Get<std::string>(0), "One Tip:2163");
  Tap();  // a tap after the last line asks nothing more
  // The tap before this must not queue a second question, or an answer to one would leave the
  // other standing.
  EXPECT_EQ(popups.size(), 1u);
  (*popups.back()->Get<CallBack<>>(2))();  // give again
  EXPECT_EQ(listRequests, 1);
  (*popups.back()->Get<CallBack<>>(1))();  // no: the settlement
  EXPECT_EQ(Settlements(), 1);
}

// The reaction panel covers the whole screen: a yes to giving again must not leave it over the list, or no
// tap reaches a gift or the list's way out.
TEST_F(StoryGiftTest, GivingAgainTakesAwayTheReactionSoTheListAndItsWaysOutAreReached) {
  Give(std::make_shared<Resource>(9001, 1), 0);
  // Two taps are enough here: stage 0 adds no return line, so the present's two lines are the
  // whole reaction.
  for (int i = 0; i < 2; ++i) {
    Frames(30);
    Tap();
  }
  ASSERT_FALSE(popups.empty());
  ASSERT_EQ(popups.back()->type, PanelType::SmallTip);
  (*popups.back()->Get<CallBack<>>(2))();  // give again
  ASSERT_EQ(listRequests, 1);
  Messenger::DispatchEvent(GameStoryWindow::kSendGiftsList, Gifts({{9001, 2}}));
  Frames(2);
  EXPECT_FALSE(window->sendGiftFeel->gameObject()->activeSelf());
  ASSERT_TRUE(window->sendGiftList->gameObject()->activeInHierarchy());
  ASSERT_EQ(Cells().size(), 1u);
  // Tests the touch itself, since a control can be active and still lie under something that
  // catches the tap. The two buttons and the gift's toggle are the ways on from this list.
  for (engine::Transform* control : {window->sendGiftList->Find("Cancel_blueBtn"),
                                     window->sendGiftList->Find("Confirm_YellowBtn"), Cells()[0]->toggle->transform()}) {
    ASSERT_NE(control, nullptr);
    const engine::TouchCheck touch = engine::CheckTouch(control->gameObject());
    EXPECT_TRUE(touch.reached) << control->gameObject()->name() << ": " << touch.reason;
  }
  // The second gift goes and brings its reaction back.
  Cells()[0]->toggle->isOn(true);
  window->SendSelectedGift();
  // Only the toggle was used, so the count sent is the starting one. The first gift came in
  // through Give as an answer and was never sent, so it is not in this list.
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{9001, 1}}));
  Give(std::make_shared<Resource>(9001, 1), 0);
  EXPECT_TRUE(window->sendGiftFeel->gameObject()->activeSelf());
}

// Three ways to end without a reaction: an item with no present row, no gift at all, and a refusal
// at the first question. Each asks for exactly one settlement, and the unknown item also raises no
// favour tip.
TEST_F(StoryGiftTest, AGiftWithoutARowOrWithoutAGiftGoesToTheSettlement) {
  Give(std::make_shared<Resource>(9005, 1), 0);
  EXPECT_TRUE(log.Contains("找不到礼物ID：9005"));
  EXPECT_EQ(Settlements(), 1);
  EXPECT_TRUE(window->rewardTrasforms.empty());
  Give(nullptr, 0);
  EXPECT_EQ(Settlements(), 2);
  window->CancelSend();
  EXPECT_EQ(Settlements(), 3);
}

// More motions than lines: the lines past the text list show empty and the reaction still runs to its end.
TEST_F(StoryGiftTest, MotionsPastTheTextListShowAnEmptyLine) {
  // The fixture's rows are dropped first, so that 9001 has only the row given here.
  PresentDB::gi()->Reset();
  PresentDB::Create();
  // Three motions stand against one line and one voice. Both motion columns hold the same list, so
  // the result does not depend on the language in use.
  PresentDB::gi()->Init(json{{"Present", json::array({{{"Id", 9001}, {"RoleId", 2}, {"FavorNum", 5}, {"FavorLevel", 4},
                                                       {"ClipPath", "m1|m2|m4"}, {"ClipPath_Zh", "m1|m2|m4"},
                                                       {"Dialog", "3001"}, {"Voice", "v1"}}})}});
  Give(std::make_shared<Resource>(9001, 1), 0);
  std::vector<std::string> lines;
  // The reaction lasts as long as its motions, not its texts, so three taps are needed although
  // only the first line has words.
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(window->FeelNode(), nullptr);
    Frames(30);
    lines.push_back(GiftLine());
    Tap();
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"Thanks", "", ""}));
  EXPECT_TRUE(window->sendGiftFeel->Find("SendGiftRoleFeelButton")->gameObject()->activeSelf());
}

}  // namespace
}  // namespace varel::game
