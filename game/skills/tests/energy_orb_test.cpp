// Energy orbs: made by kind or by size and power from the pool of the real template, their life from the
// burst to the pick-up (by the auto toggle or a touch) and the flight that feeds the team, or their end
// when nobody takes them.
#include "game/battle/view/effects/energy_orb.h"

#include <nlohmann/json.hpp>

#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Each test generates orbs at one unit, advances time with Run, and reads the outcome from the
// pool's two lists, the orb's state and the powers collected from the absorb message.
class EnergyOrbTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    ConstantDB::Create();
    // These become the powers of kinds 1, 2 and 3: 50, 10 and 100, as the first test expects.
    ConstantDB::gi()->Init(nlohmann::json{{"Constant",
                                           {{{"Id", "HugeEnergy"}, {"Value", 50}},
                                            {{"Id", "TinyEnergy"}, {"Value", 10}},
                                            {{"Id", "GuideEnergy"}, {"Value", 100}}}}});
    pool = engine::GameObject::Create("BattleView", true)->AddComponent<EnergyOrbPool>();
    // Reads the fixture's flag at each call, so a test can switch the toggle after SetUp.
    pool->autoOn = [this] { return autoOn; };
    pool->InitOrbs();
    Messenger::AddEventListener(Notif::ORB_ABSORB, absorb);
    unit = engine::GameObject::Create("Unit", true)->transform();
    unit->position({2, 3, 0});
  }
  void TearDown() override {
    // The listener captures this fixture, so it is removed before the fixture goes away.
    Messenger::RemoveEventListener(Notif::ORB_ABSORB, absorb);
    GameTest::TearDown();
  }
  void Run(float seconds) {
    // Rounds up to whole steps of 0.05, and float accumulation may add one more, so times are
    // exact only to about a step.
    for (float t = 0; t < seconds; t += 0.05f) driver.StepDelta(0.05f);
  }
  std::vector<std::pair<bool, int>> InUse() const {
    std::vector<std::pair<bool, int>> out;
    for (const auto& orb : pool->orbsInUse) out.emplace_back(orb->isBig, orb->powerValue);
    return out;
  }

  EnergyOrbPool* pool = nullptr;
  engine::Transform* unit = nullptr;
  bool autoOn = false;
  std::vector<int> absorbed;
  CallBack<int> absorb{[this](int power) { absorbed.push_back(power); }};
};

TEST_F(EnergyOrbTest, OrbsByKindAndBySizeAndPower) {
  ASSERT_EQ(pool->orbs.size(), 36u);
  pool->GenerateEnergyOrb(unit, std::vector<int32_t>{1, 2, 3});
  EXPECT_EQ(InUse(), (std::vector<std::pair<bool, int>>{{true, 50}, {false, 10}, {true, 100}}));
  // The unit stands at (2, 3, 0), so effect space is 100 times larger.
  EXPECT_EQ(pool->orbsInUse[0]->transform()->position(), engine::Vector3(200, 300, 0)) << "at the unit, effect space";
  EXPECT_TRUE(pool->orbsInUse[0]->innerBigBall->activeSelf());
  EXPECT_FALSE(pool->orbsInUse[0]->innerSmallBall->activeSelf());
  EXPECT_TRUE(pool->orbsInUse[1]->innerSmallBall->activeSelf());

  // An unknown kind logs an error but still takes an orb, which is why four are in use afterwards.
  pool->GenerateEnergyOrb(unit, std::vector<int32_t>{9});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "未知的能量球类型，数值策划反思一下"));
  EXPECT_EQ(InUse().back(), (std::pair<bool, int>{false, 20})) << "keeps what it had";

  // Each inner list is size flag, then power. {7} lacks a power and yields no orb, so four in use
  // become six, not seven.
  pool->GenerateEnergyOrb(unit, std::vector<std::vector<int32_t>>{{1, 30}, {0, 5}, {7}});
  EXPECT_EQ(InUse().size(), 6u);
  EXPECT_EQ(InUse()[4], (std::pair<bool, int>{true, 30}));
  EXPECT_EQ(InUse()[5], (std::pair<bool, int>{false, 5}));
}

TEST_F(EnergyOrbTest, WithNoFreeOrbTheDropIsSkipped) {
  // Parentheses matter: 40 orbs of kind 2, where braces would mean the two kinds 40 and 2. With 36
  // in the pool, four drops are skipped.
  pool->GenerateEnergyOrb(unit, std::vector<int32_t>(40, 2));
  EXPECT_EQ(pool->orbsInUse.size(), 36u);
  EXPECT_TRUE(pool->orbs.empty());
  EXPECT_EQ(pool->CreateOrb(), nullptr);
}

TEST_F(EnergyOrbTest, AutoPicksUpAfterItsTimeAndTheFlightFeedsTheTeam) {
  autoOn = true;
  pool->GenerateEnergyOrb(unit, std::vector<int32_t>{1});
  // The raw pointer stays usable after orbsInUse empties, because the orb moves back to the pool's
  // free list.
  EnergyOrb* orb = pool->orbsInUse.front().get();
  Run(0.6f);
  EXPECT_EQ(orb->state, EnergyOrb::State::Idle) << "landed";
  // Reaches about 3.0 seconds, still waiting; the next 0.3 brings the pick-up, so the auto delay
  // ends between the two.
  Run(2.4f);
  EXPECT_EQ(orb->state, EnergyOrb::State::Idle);
  Run(0.3f);
  EXPECT_EQ(orb->state, EnergyOrb::State::Follow);
  orb->HoverLogic();
  EXPECT_EQ(orb->state, EnergyOrb::State::Follow) << "a flying orb is not picked twice";
  Run(1.8f);
  EXPECT_EQ(absorbed, (std::vector<int>{50}));
  EXPECT_EQ(orb->state, EnergyOrb::State::Finish);
  Run(1.4f);
  EXPECT_TRUE(pool->orbsInUse.empty());
  EXPECT_EQ(pool->orbs.size(), 36u);
  EXPECT_EQ(orb->state, EnergyOrb::State::Start) << "reset for its next use";
}

TEST_F(EnergyOrbTest, UntakenOrbsVanishAndATouchPicksOneUp) {
  pool->GenerateEnergyOrb(unit, std::vector<int32_t>{2, 2});
  EnergyOrb* left = pool->orbsInUse[0].get();
  EnergyOrb* touched = pool->orbsInUse[1].get();
  Run(0.6f);
  const engine::Vector3 at = touched->transform()->position();
  // Moved 500 away so that a touch at the other orb's position reaches just that one.
  left->transform()->position(at + engine::Vector3{500, 0, 0});
  const float step = 0.02f;
  pool->CheckOrbTouch(2, at, step);
  // One call with 2 and two with 1 leave the orb Idle; the third call with 1 picks it up.
  for (int i = 0; i < 2; ++i) pool->CheckOrbTouch(1, at, step);
  EXPECT_EQ(touched->state, EnergyOrb::State::Idle) << "within the gap";
  pool->CheckOrbTouch(1, at, step);
  EXPECT_EQ(touched->state, EnergyOrb::State::Follow);
  Run(13);
  EXPECT_EQ(left->state, EnergyOrb::State::Finish);
  Run(0.6f);
  EXPECT_EQ(pool->orbs.size(), 36u);
  // Both orbs carry 10, so it is the single entry that shows the vanished one fed nothing.
  EXPECT_EQ(absorbed, (std::vector<int>{10})) << "only the touched orb fed the team";
}

}  // namespace
}  // namespace varel::game
