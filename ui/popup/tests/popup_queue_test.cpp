/*
 * Runs the popup queue against a simulated frame clock and checks which tips are admitted, in what
 * order they come up and when their turn ends. A test calls the static Show functions, steps the
 * driver, then compares needShows, which still holds the queued tip on screen, with raised, the
 * records announced on the message bus. One step is 0.1 s; a queued record is raised late in a
 * step and the view shows it on its next update. Without OpenView queued records stay where they
 * are, so a test can inspect how they were built.
 */
#include "config/item_db.h"
#include "config/role_db.h"
#include "game/characters/character_service.h"
#include "game/guide/player_guide_manager.h"
#include "frame/items/equip_item.h"
#include "frame/items/resource.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

using game::CallBack;

// A text is refused when an equal one already waits, even under another panel type. The exemption
// of ShowInfoRepeate is one-sided: put in first it does not block a plain "a" (2 records), put in
// second it is refused like any other (1 record).
TEST_F(PopupTest, AdmissionDropsRepeatedTextsAndSecondOnlyRecords) {
  struct Case {
    const char* name;
    std::function<void()> add;
    size_t queued;
  };
  const std::vector<Case> cases = {
      {"same text twice", [] { PopupMessageManager::ShowInfo("a"); PopupMessageManager::ShowInfo("a"); }, 1},
      {"repeatable first", [] { PopupMessageManager::ShowInfoRepeate("a"); PopupMessageManager::ShowInfo("a"); }, 2},
      {"repeatable second", [] { PopupMessageManager::ShowInfo("a"); PopupMessageManager::ShowInfoRepeate("a"); }, 1},
      {"text of a queued common tip",
       [] {
         PopupMessageManager::ShowInfo(PanelType::CommonTip, {std::string("a")});
         PopupMessageManager::ShowInfo("a");
       },
       1},
      {"only-one small tips",
       [] {
         // With the flag true the second small tip is refused for its type alone, since "x" and
         // "y" differ; with false both enter.
         PopupMessageManager::ShowInfoContainOnlyPara(PanelType::SmallTip, true, {std::string("x")});
         PopupMessageManager::ShowInfoContainOnlyPara(PanelType::SmallTip, true, {std::string("y")});
       },
       1},
      {"small tips not only-one",
       [] {
         PopupMessageManager::ShowInfoContainOnlyPara(PanelType::SmallTip, false, {std::string("x")});
         PopupMessageManager::ShowInfoContainOnlyPara(PanelType::SmallTip, false, {std::string("y")});
       },
       2},
      {"delayed and immediate share the rule",
       [] { PopupMessageManager::ShowInfoDelay(PanelType::INFO, {std::string("a")}); PopupMessageManager::ShowInfo("a"); },
       1},
  };
  for (const auto& c : cases) {
    // The queue is static, so a record left by one case would be counted in the next or block its
    // texts.
    PopupMessageManager::needShows.clear();
    c.add();
    EXPECT_EQ(PopupMessageManager::needShows.size(), c.queued) << c.name;
  }
}

TEST_F(PopupTest, TipsComeUpOneAtATimeInOrderAfterTheirEnd) {
  OpenView();
  PopupMessageManager::ShowInfo("first");
  PopupMessageManager::ShowInfo("second");
  driver.Step();
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0]->Text(), "first");
  // Set as soon as the record is raised, one step before the panel is visible.
  EXPECT_TRUE(PopupMessageManager::isShowing);
  // Shown by the view on its next update; fades from 1.7 s and ends at 2.7 s.
  driver.Step(26);
  // Step 27: the tip was shown in step 2, is 2.5 s old and still holds the turn.
  EXPECT_EQ(raised.size(), 1u);
  // Step 29 is 2.7 s after the show; the first tip ends and the second is raised within that same
  // step.
  driver.Step(2);
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[1]->Text(), "second");
  // A raised tip stays queued until its own end, so the list holds "second" rather than being
  // empty.
  EXPECT_EQ(Queued(), std::vector<std::string>{"second"});
}

// The end of a tip removes that very record, not the head of the queue. With "front" inserted
// before it, removing index 0 would drop a tip nobody has seen.
TEST_F(PopupTest, AtFirstGoesBeforeTheTipOnScreenWhichStillEndsByIdentity) {
  OpenView();
  PopupMessageManager::ShowInfo("on screen");
  driver.Step();
  PopupMessageManager::ShowInfoDelayAtFirst(PanelType::SmallTip, true, {std::string("front")});
  EXPECT_EQ(Queued(), (std::vector<std::string>{"front", "on screen"}));
  driver.Step(30);
  // The tip on screen left the queue when it ended; the front record came up after it.
  ASSERT_GE(raised.size(), 2u);
  EXPECT_EQ(raised[1]->Text(), "front");
  EXPECT_EQ(Queued(), std::vector<std::string>{"front"});
}

TEST_F(PopupTest, HeldFirstRecordBlocksAndAnAtOnceEndLeavesItQueued) {
  OpenView();
  // True means held: records of this type may be queued but are not raised.
  PopupMessageManager::SetShowInfoSwitch(PanelType::INFO, true);
  PopupMessageManager::ShowInfo("held");
  // This type is not held itself; it waits because the queue does not skip past a held head.
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {std::vector<std::shared_ptr<game::Resource>>{}});
  driver.Step(3);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(PopupMessageManager::showType, PopupMessageManager::needShows[0]);
  // An at-once small tip shown and closed does not touch the held tip.
  PopupMessageManager::ShowSmallTip("sure?", CallBack<>(), CallBack<>());
  driver.Step();
  Click(view->btnComfirm.get());
  driver.Step(5);
  EXPECT_EQ(PopupMessageManager::needShows.size(), 2u);
  PopupMessageManager::SetShowInfoSwitch(PanelType::INFO, false);
  driver.Step();
  // The small tip was the first raise and the released tip is the second.
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[1]->Text(), "held");
}

TEST_F(PopupTest, AnAtOnceTipClosedOverAQueuedTipDoesNotEndItsTurn) {
  OpenView();
  PopupMessageManager::ShowInfo("queued");
  PopupMessageManager::ShowInfo("next");
  driver.Step(2);
  PopupMessageManager::ShowSmallTip("sure?", CallBack<>(), CallBack<>());
  driver.Step();
  Click(view->btnCancle.get());
  driver.Step(5);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"queued", "next"}));
  EXPECT_TRUE(PopupMessageManager::isShowing);
  // Closing the queued tip by hand during its fade ends it once: "next" comes up, nothing after it is lost.
  driver.Step(15);
  // At step 23 the tip is 2.1 s old, inside its fade from 1.7 to 2.7 s. Ending it twice must
  // remove one record; if the second call counted, "next" would be lost without being shown.
  view->EndEffect(view->infoPanel->transform());
  view->EndEffect(view->infoPanel->transform());
  EXPECT_EQ(Queued(), std::vector<std::string>{"next"});
  driver.Step();
  EXPECT_EQ(raised.back()->Text(), "next");
  EXPECT_EQ(Queued(), std::vector<std::string>{"next"});
}

TEST_F(PopupTest, ScreenRulesHoldDeferredTipsUntilTheirScreen) {
  OpenView();
  auto guide = game::PlayerGuideManager::Create(false);
  guide->inGuideProgressing = true;
  // The main screen is up throughout this part, so the running guide is what holds the tip back.
  auto* home = engine::GameObject::Create("MainView", true);
  home->AddComponent<game::View>();
  PopupMessageManager::ShowInfoDelay(PanelType::CommonTip, {std::string("date open")});
  driver.Step(3);
  EXPECT_TRUE(raised.empty());
  guide->inGuideProgressing = false;
  driver.Step();
  ASSERT_EQ(raised.size(), 1u);

  // Fast equip waits during battle.
  PopupMessageManager::needShows.clear();
  // The common tip was raised but has not ended. Its turn is released by hand, otherwise the equip
  // record would wait for that tip and not for the battle screen.
  PopupMessageManager::isShowing = false;
  auto* battle = engine::GameObject::Create("BattleView", true);
  battle->AddComponent<game::View>();
  PopupMessageManager::ShowInfoDelay(PanelType::FastEquip, {std::make_shared<game::EquipItem>()});
  driver.Step(2);
  EXPECT_EQ(raised.size(), 1u);
  // Hiding the battle screen is enough to release the record; the object need not be destroyed.
  battle->SetActive(false);
  driver.Step();
  EXPECT_EQ(raised.size(), 2u);
}

TEST_F(PopupTest, ResetSwitchHoldsOnlyTypesThatHaveAnEntry) {
  PopupMessageManager::ResetSwitch();
  EXPECT_FALSE(PopupMessageManager::GetSwitch(PanelType::INFO));
  // Setting a switch creates its entry, even with the value false. The next ResetSwitch turns such
  // entries to true, while a type never set, like RewardPanel, keeps reading false.
  for (auto t : {PanelType::CommonTip, PanelType::INFO, PanelType::FastEquip, PanelType::GaChaCouponTips})
    PopupMessageManager::SetShowInfoSwitch(t, false);
  PopupMessageManager::ResetSwitch();
  EXPECT_TRUE(PopupMessageManager::GetSwitch(PanelType::FastEquip));
  EXPECT_FALSE(PopupMessageManager::GetSwitch(PanelType::RewardPanel));
}

TEST_F(PopupTest, EntryPointsBuildTheirRecords) {
  game::RoleSkillLevelUpDB::Create();
  // One skill row: character 7 reaches a skill at level 5.
  game::RoleSkillLevelUpDB::gi()->Init(nlohmann::json{{"RoleSkillLevelUp", {{{"Id", 1}, {"RoleId", 7}, {"RoleLevel", 5}}}}});
  struct Case {
    int role, from, to;
    size_t queued;
  };
  // Character 1 gets a record for a real rise from a level above 0, with or without a skill row.
  // Another character also needs a skill in the range (from, to]: 7 going 4->5 reaches the row at
  // 5, 5->6 does not.
  for (const Case& c : std::vector<Case>{{1, 0, 5, 0}, {1, 5, 5, 0}, {1, 6, 5, 0}, {1, 4, 5, 1}, {7, 4, 5, 1}, {7, 5, 6, 0}}) {
    PopupMessageManager::needShows.clear();
    PopupMessageManager::ShowRoleDegree(c.role, c.from, c.to);
    EXPECT_EQ(PopupMessageManager::needShows.size(), c.queued) << c.role << " " << c.from << "->" << c.to;
  }
  PopupMessageManager::needShows.clear();
  PopupMessageManager::ShowGoodFeelReward(2, 3, 3);
  // An equal or lower new level queues nothing; just the rise from 3 to 4 below does.
  PopupMessageManager::ShowGoodFeelReward(2, 3, 0);
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
  PopupMessageManager::ShowGoodFeelReward(2, 3, 4);
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);

  PopupMessageManager::needShows.clear();
  // Id 99 has no row in the fixture's text table, so a plain tip falls back to a text naming the
  // id, while a small tip with the same id is dropped.
  PopupMessageManager::ShowInfo(99);
  EXPECT_EQ(Queued(), std::vector<std::string>{"One Tip:99"});
  PopupMessageManager::ShowSmallTip(99, CallBack<>());
  EXPECT_TRUE(raised.empty());
  PopupMessageManager::ShowSmallTip(7, CallBack<>());
  // Raised without a step: a small tip goes straight to the bus and bypasses the queue.
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0]->param.size(), 4u);

  // Fast equip is queued a frame later.
  PopupMessageManager::needShows.clear();
  manager->ShowFastEquip(std::make_shared<game::EquipItem>());
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
  driver.Step();
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);
}

TEST_F(PopupTest, FirstMeetingsAndCloseFriendsBecomeTips) {
  game::RoleDB::Create();
  game::RoleDB::gi()->Init(nlohmann::json{{"Role", {{{"Id", 4}, {"Name", 7}}}}});
  auto info = std::make_shared<game::CharacterInfo>();
  info->Id(4);
  info->Ralation(game::CharacterRelation::Bosom);
  // Empties the change set so that the first update carries the Bosom relation but not property
  // 19, the entry that lets the tip through.
  info->changedProperties.clear();
  game::Messenger::DispatchEvent("CHARACTERINFO_UPDATED", info);
  EXPECT_TRUE(PopupMessageManager::needShows.empty());  // property 19 unchanged
  info->changedProperties[19] = true;
  game::Messenger::DispatchEvent("CHARACTERINFO_UPDATED", info);
  // Text 26, "<p1>成为知己", with <p1> replaced by the character's name, which is text 7.
  EXPECT_EQ(Queued(), std::vector<std::string>{"七成为知己"});
  PopupMessageManager::needShows.clear();
  info->Ralation(game::CharacterRelation::Date);
  game::Messenger::DispatchEvent("CHARACTERINFO_UPDATED", info);
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
  info->Ralation(game::CharacterRelation::Know);
  // A newly created character takes another path: it queues a FirstMeet record instead of a text.
  game::Messenger::DispatchEvent("CHARACTERINFO_CREATED", info);
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(PopupMessageManager::needShows[0]->type, PanelType::FirstMeet);
}

TEST_F(PopupTest, VitalityBeforeReadsTheLocalFigureOnce) {
  PopupMessageManager::powerBeforServerValue = 30;
  // The first read gives the local figure, 0 - 6 = -6, and uses it up; the second falls back to
  // the server value of 30.
  PopupMessageManager::RefreshVitalityBefore(6.0f);
  EXPECT_EQ(PopupMessageManager::powerBefore(), -6);  // no account data: vitality 0
  EXPECT_EQ(PopupMessageManager::powerBefore(), 30);
}

}  // namespace
}  // namespace varel::testing

namespace varel::testing {
namespace {

// Entries with the same type and id are summed at the place of the first one. Items whose table
// Type is 1 are the exception and stay single.
TEST_F(PopupTest, CombinedRewardsAreNewEntriesAndClothesStayApart) {
  game::ItemDB::Create();
  game::ItemDB::gi()->Init(nlohmann::json{{"Item", {{{"Id", 1}, {"Type", 1}}, {{"Id", 2}, {"Type", 3}}}}});
  using game::Resource;
  using game::ResourceType;
  // Arguments are type, amount and id. Tool 2 gives 1 + 4 = 5 and gold 100 + 50 = 150; the two
  // tools with id 1 stay apart, as do the favour entries, whose ids 3 and 4 differ.
  std::vector<std::shared_ptr<Resource>> list = {
      std::make_shared<Resource>(ResourceType::TOOL, 1, 2), std::make_shared<Resource>(ResourceType::GOLD, 100, 0),
      std::make_shared<Resource>(ResourceType::TOOL, 1, 1), std::make_shared<Resource>(ResourceType::TOOL, 4, 2),
      std::make_shared<Resource>(ResourceType::TOOL, 1, 1), std::make_shared<Resource>(ResourceType::GOODFEELING, 5, 3),
      std::make_shared<Resource>(ResourceType::GOODFEELING, 5, 4), std::make_shared<Resource>(ResourceType::GOLD, 50, 0)};
  auto merged = Resource::CombineReward(list);
  std::vector<std::pair<int, int>> got;
  for (const auto& r : merged) got.emplace_back(r->id, r->Amount);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 5}, {0, 150}, {1, 1}, {1, 1}, {3, 5}, {4, 5}}));
  // Merging adds into copies. Adding into the first matching entry would turn this 1 into 5 in the
  // caller's own list.
  EXPECT_EQ(list[0]->Amount, 1);  // the caller's entries are untouched
  EXPECT_EQ(list[1]->Amount, 100);
  EXPECT_EQ(list.size(), 8u);
}

}  // namespace
}  // namespace varel::testing
