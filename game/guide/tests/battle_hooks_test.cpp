// Battle tutorials: the predicates the battle asks, the pause and the unit or continuation given back;
// the fishing freezes; the animation-finished signals.
#include <utility>

#include "core/timer_manager.h"
#include "game/guide/guide_joins.h"
#include "game/guide/tests/guide_fixture.h"

namespace varel::game {
namespace {

class BattleGuideTest : public GuideTest {
 protected:
  void SetUp() override {
    GuideTest::SetUp();
    joins.Replace(GuideJoins::Get().runningBattle, [this] { return battle; });
    // The battle screen's pause as the guide sees it: the speed goes to 0 and comes back as it was.
    joins.Replace(GuideJoins::Get().holdBattle, [this](bool hold) {
      if (hold)
        saved = std::exchange(speed, 0.f);
      else
        speed = saved;
      speeds.push_back(speed);
    });
    Messenger::AddEventListener(Notif::MOVE_COMPLETED,
                                CallBack<std::shared_ptr<WaitRole>>([this](std::shared_ptr<WaitRole> w) {
                                  returned.push_back(w);
                                }));
  }
  // The guide only passes the unit along; a token stands for it.
  std::shared_ptr<WaitRole> Unit() {
    auto token = std::make_shared<int>(0);
    return std::shared_ptr<WaitRole>(token, reinterpret_cast<WaitRole*>(token.get()));
  }
  void ArmBattleSections() {
    Groups(json::array({Group(26, 3, 5, 5, "GUIDE_BATTLE_START"), Group(27, 3, 5, 5, "GUIDE_ATTACK"),
                        Group(30, 3, 5, 15, "GUIDE_COMBINED_SKILL"), Group(31, 3, 5, 7, "GUIDE_AT_SYSTEM"),
                        Group(40, 3, 4, 0, "ViewA")}));
    guide->OnGuideInit({});
  }

  std::optional<RunningBattle> battle = RunningBattle{true, 5, false};
  float speed = 1.3f, saved = 0;
  std::vector<float> speeds;
  std::vector<std::shared_ptr<WaitRole>> returned;
};

TEST_F(BattleGuideTest, APredicateIsFalseOnlyWhileItsSectionsEventIsArmed) {
  ArmBattleSections();
  EXPECT_EQ(guide->BattleATSystemGuideStageID, 7);  // read from the row
  struct Case {
    const char* name;
    std::optional<RunningBattle> battle;
    bool off;
    bool start, attack, combined, at, powerBall;
  };
  const std::vector<Case> cases = {
      {"stage 5 main story", RunningBattle{true, 5, false}, false, false, false, true, true, true},
      {"another stage", RunningBattle{true, 6, false}, false, true, true, true, true, true},
      {"stage 15", RunningBattle{true, 15, false}, false, true, true, false, true, true},
      {"not a main story stage", RunningBattle{false, 5, false}, false, true, true, true, true,
       true},
      {"battle over", RunningBattle{true, 5, true}, false, true, true, true, true, true},
      {"no battle", std::nullopt, false, true, true, true, true, true},
      {"switched off", RunningBattle{true, 5, false}, true, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    battle = c.battle;
    guide->turnOffPlayerGuide = c.off;
    EXPECT_EQ(static_cast<bool>(guide->isBattleStartGuideFinished), c.start);
    EXPECT_EQ(static_cast<bool>(guide->isBattleAttackGuideFinished), c.attack);
    EXPECT_EQ(static_cast<bool>(guide->isBattleCombineSkllGuideFinished), c.combined);
    EXPECT_EQ(static_cast<bool>(guide->isBattleATSystemGuideFinished), c.at);
    // Section 28 has no row: nothing is armed, so the battle is never told to wait for it.
    EXPECT_EQ(static_cast<bool>(guide->isBattlePowerBallGuideFinished), c.powerBall);
  }
  // In progress but left unarmed (no row of its trigger type): never false either.
  guide->turnOffPlayerGuide = false;
  battle = RunningBattle{true, 5, false};
  guide->BattlePlayerGuideUnStartedList.erase("GUIDE_ATTACK");
  EXPECT_TRUE(guide->isBattleAttackGuideFinished);
}

TEST_F(BattleGuideTest, ABattleSectionPausesOnceAndGivesTheUnitBackOnceAtItsEnd) {
  OverlayAvailable();
  ArmBattleSections();
  speed = 2.6f;  // sped up
  auto unit = Unit();
  ASSERT_FALSE(guide->isBattleStartGuideFinished);
  Messenger::DispatchEvent(Notif::GUIDE_BATTLE_START, unit);
  EXPECT_EQ(speeds, std::vector<float>{0});
  EXPECT_TRUE(returned.empty());
  EXPECT_EQ(guide->BattlePlayerGuideUnStartedList.count("GUIDE_BATTLE_START"), 0u);
  EXPECT_TRUE(guide->isBattleStartGuideFinished);  // taken: the battle asks no more
  driver.Step();
  ASSERT_EQ(guide->ProgressingGuideID(), 26);

  // The attack event while section 26 runs: the continuation runs at once and the event stays armed.
  int attacks = 0;
  Messenger::DispatchEvent(Notif::GUIDE_ATTACK, CallBack<>([&] { ++attacks; }));
  EXPECT_EQ(attacks, 1);
  EXPECT_EQ(guide->BattlePlayerGuideUnStartedList.count("GUIDE_ATTACK"), 1u);
  EXPECT_EQ(speeds, std::vector<float>{0});

  guide->EndGuide();
  EXPECT_EQ(speeds, (std::vector<float>{0, 2.6f}));
  ASSERT_EQ(returned.size(), 1u);
  EXPECT_EQ(returned[0], unit);
  guide->EndGuide();  // nothing goes back twice
  EXPECT_EQ(returned.size(), 1u);

  // Section 27 now: its continuation comes back when it ends.
  Messenger::DispatchEvent(Notif::GUIDE_ATTACK, CallBack<>([&] { ++attacks; }));
  driver.Step();
  ASSERT_EQ(guide->ProgressingGuideID(), 27);
  EXPECT_EQ(attacks, 1);
  guide->EndGuide();
  EXPECT_EQ(attacks, 2);
  EXPECT_EQ(speed, 2.6f);
}

TEST_F(BattleGuideTest, ARefusedOrEndedBattleSectionLeavesNoBattleWaiting) {
  ArmBattleSections();
  // No overlay: the start is refused, and the battle resumes with its unit at once.
  auto unit = Unit();
  Messenger::DispatchEvent(Notif::GUIDE_BATTLE_START, unit);
  driver.Step();
  EXPECT_FALSE(guide->isInGuideProgressing());
  EXPECT_EQ(returned, std::vector<std::shared_ptr<WaitRole>>{unit});
  EXPECT_EQ(speed, 1.3f);

  // The battle ends during the section: the pause goes with it, and nothing is sent into the ended battle.
  OverlayAvailable();
  int attacks = 0;
  Messenger::DispatchEvent(Notif::GUIDE_ATTACK, CallBack<>([&] { ++attacks; }));
  driver.Step();
  ASSERT_EQ(guide->ProgressingGuideID(), 27);
  EXPECT_EQ(speed, 0);
  battle->over = true;
  Messenger::DispatchEvent(Notif::BATTLE_ISOVER);
  EXPECT_EQ(speed, 1.3f);
  guide->EndGuide();
  EXPECT_EQ(attacks, 0);
  EXPECT_EQ(speeds.size(), 4u);

  // A battle event after a reset emptied the lists still gets its continuation back.
  guide->ResetPlayerGuide();
  Messenger::DispatchEvent(Notif::GUIDE_ATTACK, CallBack<>([&] { ++attacks; }));
  EXPECT_EQ(attacks, 0);  // the handler went with the section's start
  ArmBattleSections();
  guide->ResetPlayerGuide();
  battle->over = false;
  Messenger::DispatchEvent(Notif::GUIDE_ATTACK, CallBack<>([&] { ++attacks; }));
  EXPECT_EQ(attacks, 1);
}

TEST_F(BattleGuideTest, TheCombinedSkillSectionShowsItsFirstStepAtOnce) {
  OverlayAvailable();
  ArmBattleSections();
  PlayerGuideDB::Create();
  PlayerGuideDB::gi()->Init(json{{"PlayerGuide", json::array({{{"Id", 30001}, {"NeedToWait", 2}}})}});
  battle->stageId = 15;
  Messenger::DispatchEvent(Notif::GUIDE_COMBINED_SKILL);
  EXPECT_EQ(PlayerGuideDB::gi()->GetDataById(30001)->NeedToWait, 0);
  EXPECT_EQ(speed, 0);
  driver.Step();
  EXPECT_EQ(guide->ProgressingGuideID(), 30);
  guide->EndGuide();
  EXPECT_EQ(speed, 1.3f);
}

TEST_F(BattleGuideTest, FishingHooksFreezeOnceAndTheSectionsEndUnfreezes) {
  OverlayAvailable();
  TimerManager::Create(true);
  Groups(json::array({Group(12, 14, 4, 0, "FishingView")}));
  guide->OnGuideInit({});
  std::vector<int> signals;
  Messenger::AddEventListener(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, CallBack<int>([&](int n) { signals.push_back(n); }));
  Messenger::DispatchEvent(Notif::SHOW_VIEW, std::string("FishingView"));
  driver.Step();
  ASSERT_EQ(guide->ProgressingGuideID(), 12);
  Messenger::DispatchEvent(Notif::FISH_PLAYER_GUIDE_FISH_TIRED);
  EXPECT_EQ(TimerManager::gi()->TimeScale(), 0);
  EXPECT_EQ(signals, std::vector<int>{4});
  TimerManager::gi()->TimeScale(1);
  Messenger::DispatchEvent(Notif::FISH_PLAYER_GUIDE_FISH_TIRED);  // once per run
  EXPECT_EQ(TimerManager::gi()->TimeScale(), 1);
  EXPECT_EQ(signals, std::vector<int>{4});
  // The escape bar freezes one second later.
  Messenger::DispatchEvent(Notif::FISH_PLAYER_GUIDE_FISH_START_RUNNING);
  EXPECT_EQ(TimerManager::gi()->TimeScale(), 1);
  for (int i = 0; i < 12; ++i) driver.Step();
  EXPECT_EQ(TimerManager::gi()->TimeScale(), 0);
  EXPECT_EQ(signals, (std::vector<int>{4, 2}));
  // Stopped while frozen: the game runs again.
  guide->EndGuide();
  EXPECT_EQ(TimerManager::gi()->TimeScale(), 1);
}

TEST_F(BattleGuideTest, AOneFrameLaterSignalArrivesInTheNextFrame) {
  std::vector<int> signals;
  Messenger::AddEventListener(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, CallBack<int>([&](int n) { signals.push_back(n); }));
  guide->OneFrameAnimationFinshSignal(4);
  PlayerGuideManager::AnimationFinishSignal3(nullptr);
  EXPECT_EQ(signals, std::vector<int>{3});
  driver.Step();
  EXPECT_EQ(signals, (std::vector<int>{3, 4}));
}

}  // namespace
}  // namespace varel::game
