// Dates against the stand-in logic server, which keeps them in the account: the login's role-by-role load, a
// scene date played to its settlement, a fixed date with gifts of 2 and 3 units, an item unlock its finish
// allowed answered by a push, and a fate claim.
#include <nlohmann/json.hpp>

#include "config/tables/chapter_tables.h"
#include "config/tables/engagement_tables.h"
#include "core/messenger.h"
#include "frame/items/resource.h"
#include "game/engagement/engagement_fate_info.h"
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_service.h"
#include "config/tables/item_tables.h"
#include "config/tables/text_tables.h"
#include "config/text_db.h"
#include "engine/ui/controls/button.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/engagement/engagement_cells.h"
#include "game/engagement/engagement_view.h"
#include "game/engagement/jiban_entrance_view.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/inventory_service.h"
#include "game/engagement/tests/engagement_screen_support.h"
#include "game/notices/tests/screen_support.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
#include "tests/support/standin_session.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Stage = EngagementFateInfo::RewardState;

class EngagementStandInTest : public varel::testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    EngagementDB::Create();
    // Date 20202 costs 2 of item 108301 and names 20101 in its MainStageId, so it can be bought
    // only once 20101 is finished.
    EngagementDB::gi()->Init(json{{"Engagement",
                                   {{{"Id", 20101}, {"RoleId", 2}, {"Type", 1}, {"Kind", 1}, {"StoryId", 9001}},
                                    {{"Id", 20201}, {"RoleId", 2}, {"Type", 2}, {"Tag", 1}, {"StoryId", 9002}},
                                    {{"Id", 20202}, {"RoleId", 2}, {"Type", 2}, {"Tag", 1}, {"ItemCost", "1_108301_2"}, {"MainStageId", "5_20101"}},
                                    {{"Id", 30201}, {"RoleId", 3}, {"Type", 2}, {"Tag", 1}}}}});
    StoryDB::Create();
    StoryDB::gi()->Init(json{{"Story", {{{"Id", 9001}, {"Type", 2}, {"StoryFile", "date_const"}},
                                        {{"Id", 9002}, {"Type", 2}, {"StoryFile", "date_scene"}}}}});
    DestinyDB::Create();
    // The one fate needs both the fixed date 20101 and the scene date 20201.
    DestinyDB::gi()->Init(json{{"Destiny", {{{"Id", 1}, {"RoleID", 2}, {"Engagement", "a_20101|a_20201"}}}}});
    EngagementService::Create();
    service = EngagementService::gi();
    manager = EngagementManager::Create(true);
    joins.Replace(EngagementJoins::Get().playStory, [this](int story, Opening<engine::Component>) { played.push_back(story); });
    // The nodes of each date's own story (the sample date_scene and date_const): the server keeps no others.
    joins.Replace(EngagementJoins::Get().readNodes, [this] {
      // The nodes follow the selected date, so a test must set SelectEngagementID before it plays;
      // otherwise the end would report the other story's nodes.
      if (manager && manager->SelectEngagementID == 20101) return std::vector<PlayedNode>{{21, {}}, {22, {}}};
      return std::vector<PlayedNode>{{9, {}}, {12, {{40, -1}}}};
    });
    joins.Replace(EngagementJoins::Get().settlement, [this](const l2c_ends_engagement* reply, int level,
                                                            int exp) {
      // The sign tells the two cases apart: a reply's values stay as they are, and the fallback
      // favour is negated, so level 4 with 20 exp is stored as -4 and -20.
      settlements.push_back(reply ? std::pair{reply->favor_level(), reply->favor_exp()} : std::pair{-level, -exp});
      return std::shared_ptr<StoryAccountReward>();
    });
    Messenger::AddEventListener("ENGAGEMENT_UPDATE", CallBack<>([this] { ++updates; }));
    // Roles 2 and 3 held, role 2 at 95 favour (level 1 of the sample FavorabilityExp rows), six of its gift
    // 220001 (10 favour each) and the price of date 20202; `dates` is the account's record of its dates.
    ASSERT_TRUE(AddAccount("ada", R"({"characters": [{"id": 2, "favourite": 1, "favouriteExp": 95}, {"id": 3}],
                                       "items": [{"id": 220001, "count": 6}, {"id": 108301, "count": 2}],
                                       "engagement": {"dates": )" + Dates() + "}}"));
    // Login stops at this flag instead of starting the account's services.
    joins.Replace(NetJoins::Get().startAccountServices, [this](const void*, CallBack<>) { loggedIn = true; });
    ASSERT_TRUE(LogIn("ada", [&] { return loggedIn; }));
  }
  void TearDown() override { StandInTest::TearDown(); }
  // Gives the live entry, so a later call sees what the server has pushed since. The date must be
  // in the table, as a missing entry is not checked for.
  const EngagementSerData& State(int date) { return *manager->GetInfo(date)->SerData; }
  // The account's dates before the test: none, a new player's.
  virtual std::string Dates() const { return "{}"; }

  std::shared_ptr<EngagementService> service;
  engine::Ref<EngagementManager> manager;
  bool loggedIn = false;
  int updates = 0;
  std::vector<int> played;
  std::vector<std::pair<int, int>> settlements;  // level and exp; negated when none came
};

TEST_F(EngagementStandInTest, ALoginLoadsEveryRoleThenDatesUnlockPlaySettleAndAFateIsClaimed) {
  service->InitializeData();
  // The load counts as done at the eighth update, and no state may be read before it. On failure
  // the message shows how many came.
  ASSERT_TRUE(Pump([&] { return updates == 8; })) << updates;
  for (int date : {20101, 20201, 30201}) EXPECT_EQ(State(date).state, 0) << date << ": a new player's, open";
  EXPECT_FALSE(State(20202).unlocked()) << "its front date is not finished";
  auto fate = manager->GetEnagementFateInfo(2, 1);
  ASSERT_TRUE(fate);
  EXPECT_EQ(fate->rewardStage(), Stage::CannotGet);

  manager->SelectRoleID = 2;
  manager->SelectEngagementID = 20201;
  manager->EnterStory(9002, 20201);
  ASSERT_TRUE(Pump([&] { return !played.empty(); }));
  manager->ExitStory(true, "date_scene");
  ASSERT_TRUE(Pump([&] { return !settlements.empty(); }));
  // The pair is positive, so it comes from the server's reply and not from the fallback.
  EXPECT_EQ(settlements.back(), std::make_pair(1, 95)) << "no gift: the favour as it stood";
  EXPECT_TRUE(State(20201).isFinish()) << "the server's push came before the settlement";
  // These are the nodes that the readNodes join gives for a date other than 20101, back from the
  // server's record.
  EXPECT_EQ(State(20201).nodeList, (std::vector<int>{9, 12}));

  int giftSteps = 0, giftAnswers = 0;
  Messenger::AddEventListener("ENGAGEMENT_ENTERSENDGIFT", CallBack<>([&] { ++giftSteps; }));
  Messenger::AddEventListener("ENGAGEMENT_SENDGIFT",
                              CallBack<std::shared_ptr<Resource>, std::shared_ptr<l2c_return_present>,
                                       std::vector<std::shared_ptr<Resource>>>([&](auto, auto, auto) { ++giftAnswers; }));
  manager->SelectEngagementID = 20101;
  manager->EnterStory(9001, 20101);
  ASSERT_TRUE(Pump([&] { return played.size() == 2; }));
  // A fixed date stops at the gift step here; its settlement comes only when
  // RequesStoryAccountReward is called below.
  manager->ExitStory(true, "date_const");
  EXPECT_EQ(giftSteps, 1);
  auto owned = std::make_shared<Resource>(220001, 6);  // role 2's present, 10 favour a unit
  // The gifts take 2 and then 3 of the 6 units held, and the second waits for the first one's
  // answer.
  manager->SendGift(owned, 2);
  ASSERT_TRUE(Pump([&] { return giftAnswers == 1; }));
  manager->SendGift(owned, 3);
  ASSERT_TRUE(Pump([&] { return giftAnswers == 2; }));
  manager->RequesStoryAccountReward();
  ASSERT_TRUE(Pump([&] { return settlements.size() == 2; }));
  // 95 + 5 * 10 = 145, which passes into level 2. The exp runs on across the level and does not
  // restart.
  EXPECT_EQ(settlements.back(), std::make_pair(2, 145)) << "five gift units of 10 favour reached the server";

  std::vector<int> unlocked;
  Messenger::AddEventListener("ENGAGEMENT_UPDATEUNLOCK", CallBack<int>([&](int id) { unlocked.push_back(id); }));
  // Date 20101 is finished by now and the account holds exactly the 2 units asked for, so the
  // unlock that was closed after login is granted.
  service->AskUnlockFromItem(20202);
  ASSERT_TRUE(Pump([&] { return !unlocked.empty(); }));
  EXPECT_EQ(unlocked, (std::vector<int>{20202}));
  EXPECT_TRUE(State(20202).unlocked());

  // The same fate object now reports its reward as ready, since both its dates were finished
  // above; it need not be fetched again.
  EXPECT_EQ(fate->rewardStage(), Stage::CanGet);
  bool claimed = false;
  service->AskGetDateFateReward(fate, CallBack<>([&] { claimed = true; }));
  ASSERT_TRUE(Pump([&] { return claimed; }));
  EXPECT_EQ(fate->rewardStage(), Stage::HaveGot);
}

TEST_F(EngagementStandInTest, AScriptedErrorForADatesEndStillSettlesOnTheStartingFavour) {
  service->InitializeData();
  ASSERT_TRUE(Pump([&] { return updates == 8; }));
  // Put in place before the date ends, so that the request made by ExitStory meets the error.
  standIn->logic.fixtures.Override(R"({"request": 58809, "error": true})");
  manager->SelectRoleID = 2;
  manager->SelectEngagementID = 20201;
  manager->EnterStory(9002, 20201);
  ASSERT_TRUE(Pump([&] { return !played.empty(); }));
  // Differs from the account's level 1 and 95 exp, so -4 and -20 can only come from the stored
  // starting favour.
  service->oldFavorabilityLevel = 4;
  service->oldFavorabilityExp = 20;
  manager->ExitStory(true, "date_scene");
  ASSERT_TRUE(Pump([&] { return !settlements.empty(); }));
  EXPECT_EQ(settlements.back(), std::make_pair(-4, -20));
  // The error took the place of the server's handling of the end, so the date stays unfinished
  // although the window got its settlement.
  EXPECT_FALSE(State(20201).isFinish());
}

// The screen's road, during the tutorial: the bond entrance opens role 2's dates; a locked scene date is bought open through its
// tip (the server's push redraws the screen and the slot plays its unlock effect); an open one is played to
// its settlement and the way back shows the screen again.
// An account whose fixed date of role 2 is finished: 20202 may be bought.
class EngagementStandInReturningTest : public EngagementStandInTest {
 protected:
  // The base SetUp calls this after the object is fully built, so the virtual call reaches this
  // override and the account is stored with 20101 finished.
  std::string Dates() const override { return R"({"20101": {"id": 20101, "state": "ENGA_FINISHED"}})"; }
};

TEST_F(EngagementStandInReturningTest, TheBondEntranceOpensTheDatesWhereADateIsBoughtOpenAndPlayed) {
  varel::testing::JoinReplacements replaced;
  // Comes before the role is added, because it creates the character service that holds the
  // roster.
  MakeDatingScreens();
  auto role = std::make_shared<CharacterInfo>();
  role->Id(2);
  role->Ralation(CharacterRelation::Date);
  // Login started no account services, so the roster and the inventory below are filled by hand.
  // The server keeps its own record of both.
  CharacterService::gi()->characterDatas.Set(2, role);
  ItemDB::Create();
  ItemDB::gi()->Init(json{{"Item", {{{"Id", 108301}, {"Type", 1}}}}});
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", {{{"Id", 2037}, {"Text", "unlock?"}}}}});
  InventoryService::MaterialInventory.Set(108301, 2);
  // During the tutorial the screen opens without the picture check, which needs the content host.
  PlayerGuideManager::Create(true)->inGuideProgressing = true;
  // Runs the way back at once, as if the story had closed without delay.
  replaced.Replace(EngagementJoins::Get().leaveStory, [](std::function<void()> back) { back(); });
  service->InitializeData();
  ASSERT_TRUE(Pump([&] { return updates == 8; }));

  auto* entrance = ViewMgr::ShowView<JibanEntranceView>();
  ASSERT_NE(entrance, nullptr);
  entrance->GetComponentInChildren<JiBan>(true)->EnterEngagementView(2);
  ui::EngagementView* view = nullptr;
  // The view may exist before it is shown, so the wait asks for both. The pointer is set inside
  // the condition and is valid only once the wait succeeds.
  ASSERT_TRUE(Pump([&] { return (view = ViewMgr::GetView<ui::EngagementView>()) && view->isActiveAndEnabled(); }));
  ASSERT_TRUE(view->sceneData->gameObject()->activeSelf()) << "a first visit opens the scene dates";
  // Both scene dates of role 2 carry tag 1, so they share one chapter.
  ASSERT_EQ(view->list.size(), 1u);
  // Looks the slot up by its date each time, because the redraw after a server push may put the
  // date into another slot. Slots without data are skipped.
  auto slotOf = [&](int date) -> SceneDateItemUI* {
    for (auto& slot : view->list[0]->sceneDataChapters)
      if (slot->curData && slot->curData->LocalData->Id == date) return slot.get();
    return nullptr;
  };
  ASSERT_TRUE(slotOf(20202));
  // A locked date opens the unlock tip instead of starting its story.
  slotOf(20202)->Click();
  ASSERT_TRUE(view->unLockTip->gameObject()->activeSelf());
  PanelTipInfoPtr asked;
  // Listening must begin before the button is pressed, as the confirmation is announced during the
  // press.
  Messenger::AddEventListener("POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([&](PanelTipInfoPtr tip) { asked = tip; }));
  view->unLockTip->Find("Holder/Button")->GetComponent<engine::Button>()->onClick.Invoke();
  ASSERT_TRUE(asked) << "the confirmation shows at once";
  ASSERT_EQ(asked->Text(), "unlock?");
  ASSERT_GE(asked->param.size(), 3u);
  // The third parameter is the action behind the confirm button, and calling it stands for the
  // player's yes. The size is checked first, so the index is valid.
  std::get<CallBack<>>(asked->param[2])();
  EXPECT_FALSE(view->unLockTip->gameObject()->activeSelf());
  ASSERT_TRUE(Pump([&] { return State(20202).unlocked(); }));
  // One more step after the push lets the screen redraw before the slot is looked up again.
  driver.Step();
  SceneDateItemUI* bought = slotOf(20202);
  ASSERT_TRUE(bought);
  EXPECT_FALSE(bought->backGround->gameObject()->activeSelf()) << "locked look until its chapter comes to rest";
  // Tells the view that its chapter has come to rest. The second that follows gives the unlock
  // effect time to start and the open look time to appear.
  view->IsCentered();
  driver.StepSeconds(1);
  EXPECT_TRUE(bought->effect->gameObject()->activeSelf());
  EXPECT_TRUE(bought->backGround->gameObject()->activeSelf());

  slotOf(20201)->Click();
  ASSERT_TRUE(Pump([&] { return !played.empty(); }));
  EXPECT_EQ(played.back(), 9002);
  manager->ExitStory(true, "date_scene");
  ASSERT_TRUE(Pump([&] { return !settlements.empty(); }));
  // Hidden by hand, as it would be behind a story, so that the wait below proves the way back
  // shows it again.
  view->gameObject()->SetActive(false);
  manager->ExitStory(false, "date_scene");
  ASSERT_TRUE(Pump([&] { return view->isActiveAndEnabled(); })) << "the way back shows the dates again";
  replaced.Replace(EngagementJoins::Get().leaveStory, nullptr);
  // The inventory is static and outlives the test, so it is emptied to keep the 2 units out of
  // later ones.
  InventoryService::MaterialInventory = {};
}

}  // namespace
}  // namespace varel::game
