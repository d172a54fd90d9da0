// Effects as state: the pool's registration, preload, hand-out and release by key, the effect's moments
// and placement, the delay behaviour, and the fallbacks for names that can't be loaded.
#include "game/battle/battle_joins.h"
#include "game/battle/view/pool_manager.h"

#include <vector>

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/render/sprite_renderer.h"
#include "game/battle/view/effects/effect.h"
#include "game/battle/view/effects/effect_behaviours.h"
#include "game/battle/view/effects/effect_helper.h"
#include "game/skills/tests/battle_fixture.h"
#include "resources/resource_manager.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

class EffectPoolTest : public testing::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/skills/tests/data/Resources");
    pools = PoolManager::Create(false);
    helper = EffectHelper::Create(false);
    joins.Replace(BattleJoins::Get().effectInBattle, [] { return true; });
  }
  void TearDown() override {
    Messenger::RemoveEventListener(Notif::BATTLE_TIME_SWITCH, clock);
    BattleFixture::TearDown();
  }
  EffectPool& pool() { return pools->EffectPool; }
  engine::GameObject* Template(const std::string& path) {
    return ResourceManager::LoadByResources<engine::GameObject>("Prefabs/Effects/" + path);
  }
  Effect* Show(const std::string& name, engine::Transform* target = nullptr) {
    std::vector<Role*> hits{enemies[0]};
    return helper->CreateEffect(friends[0], &hits, name, target ? target : enemies[0]->transform(), true);
  }

  engine::Ref<PoolManager> pools;
  engine::Ref<EffectHelper> helper;
  std::vector<bool> switches;
  CallBack<bool> clock{[this](bool on) { switches.push_back(on); }};
};

TEST_F(EffectPoolTest, RegistrationKeepsTheLargerCountAndPreloadsOnce) {
  engine::GameObject* hit = Template("Hit01");
  ASSERT_NE(hit, nullptr);
  for (auto [first, second] : {std::pair{2, 5}, std::pair{5, 2}}) {
    pool().Clear();
    pool().Add2Pool(hit, first);
    pool().Add2Pool(hit, second);
    pool().Init(nullptr);
    EXPECT_TRUE(pool().IsInited);
    EXPECT_EQ(pool().ReadyCopies("Hit01"), 5u);
    for (const auto& copy : pool().waitPool["Hit01"]) {
      EXPECT_FALSE(copy->gameObject()->activeSelf());
      EXPECT_EQ(copy->transform()->parent(), helper->transform());
    }
  }
  // A template that may not be preloaded gets no ready copies.
  pool().Clear();
  pool().Add2Pool(Template("Plain01"), 3);
  pool().Init(nullptr);
  EXPECT_EQ(pool().ReadyCopies("Plain01"), 0u);
}

TEST_F(EffectPoolTest, HandOutByLastSegmentReusesWaitingCopiesAndMakesMoreWhenShort) {
  pool().Add2Pool(Template("Hit01"), 1);
  pool().Init(nullptr);
  Effect* first = Show("Hit01");
  Effect* second = Show("Fx/Hit01");  // same key, another folder
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "----- 动态生成特效：Hit01 -----"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "使用未预加载的特效"));
  EXPECT_EQ(pool().ActiveCount("Hit01"), 2u);
  first->ReturnBack();
  second->ReturnBack();
  first->ReturnBack();  // a second release changes nothing
  EXPECT_EQ(pool().ReadyCopies("Hit01"), 2u);
  EXPECT_EQ(pool().ActiveCount("Hit01"), 0u);
  EXPECT_FALSE(first->gameObject()->activeSelf());

  // Two paths with one last segment share the first template stored.
  Effect* shield = Show("Buff/Shield01");
  Effect* other = Show("Other/Shield01");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "使用未预加载的特效：Shield01"));
  EXPECT_TRUE(shield->loop);
  EXPECT_TRUE(other->loop);

  // After Clear the old copies are gone and the next hand-out makes a new one.
  engine::Ref<Effect> old(first);
  pool().Clear();
  driver.Step();
  EXPECT_FALSE(old);
  Effect* fresh = Show("Hit01");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(pool().ActiveCount("Hit01"), 1u);
}

TEST_F(EffectPoolTest, UnsafeOrMissingNamesFallBackToTheErrorEffectOrABuiltInOne) {
  for (const char* name : {"../outside/evil", "/abs/Hit01", "a//b", "Nope01"}) {
    Effect* effect = Show(name);
    ASSERT_NE(effect, nullptr) << name;
    EXPECT_FLOAT_EQ(effect->time, 0.5f) << name;  // the ErrorEffect template
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("特效加载失败: ") + name)) << name;
  }
  // Without ErrorEffect a built-in template with the default timing stands in, so callbacks still come.
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/skills/tests/data/none");
  Effect* effect = Show("Missing02");
  ASSERT_NE(effect, nullptr);
  int calls = 0;
  effect->callBack = [&](Effect&) { ++calls; };
  driver.Step(16);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(effect->gameObject()->activeSelf());
  // A template without the pooled component gets one.
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/skills/tests/data/Resources");
  EXPECT_NE(Show("Plain01"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "错误PoolObj，缺乏组件Effect"));
}

TEST_F(EffectPoolTest, MomentsFireByAgeBeforeTheSelfRelease) {
  struct Case {
    const char* name;
    float callBackAt, roundOverAt;
  };
  // Hit01: defaults (both at time 1.5); Cast01: callBackTime 0.4, roundOverTime 2 > time gives 1.5.
  for (const Case& c : {Case{"Hit01", 1.5f, 1.5f}, Case{"Cast01", 0.4f, 1.5f}}) {
    Effect* effect = Show(c.name);
    float calledAt = -1, overAt = -1;
    bool activeAtOver = false;
    effect->callBack = [&](Effect& e) { calledAt = e.curDuration; };
    effect->onAnimOver = [&] {
      overAt = effect->curDuration;
      activeAtOver = effect->gameObject()->activeSelf();
    };
    driver.Step(20);
    EXPECT_NEAR(calledAt, c.callBackAt, 0.01f) << c.name;
    EXPECT_NEAR(overAt, c.roundOverAt, 0.01f) << c.name;
    EXPECT_TRUE(activeAtOver) << c.name;
    EXPECT_FALSE(effect->gameObject()->activeSelf()) << c.name;
    EXPECT_FALSE(effect->role) << c.name;  // cleared on release
  }
  // Released by its owner before its moments, an effect never calls back.
  Effect* early = Show("Cast01");
  bool called = false;
  early->callBack = [&](Effect&) { called = true; };
  driver.Step();
  early->ReturnBack();
  driver.Step(20);
  EXPECT_FALSE(called);
}

TEST_F(EffectPoolTest, NotAddupTimePausesTheBattleClockUntilItsAge) {
  Messenger::AddEventListener(Notif::BATTLE_TIME_SWITCH, clock);
  Show("Cast01");  // notAddupTime 0.5
  driver.Step();
  EXPECT_EQ(switches, std::vector<bool>{false});
  driver.Step(4);  // ages 0.1 .. 0.4
  EXPECT_EQ(switches.size(), 1u);
  driver.Step(2);  // 0.5 and 0.6: resumed, again every frame
  EXPECT_EQ(switches, (std::vector<bool>{false, true, true}));
}

TEST_F(EffectPoolTest, PlacementOrdersAndLoopParts) {
  varel::testing::JoinReplacements replaced;
  engine::Transform* point = enemies[0]->transform();
  point->position({1.5f, -2, 7});
  Effect* hit = Show("Hit01", point);  // randomDeltaPos
  const engine::Vector3 at = hit->transform()->position();
  EXPECT_EQ(at.z, 0);
  const float dx = at.x - 150, dy = at.y + 200;
  EXPECT_TRUE(dx >= -6 && dx <= 5 && dx == static_cast<int>(dx)) << dx;
  EXPECT_TRUE(dy >= -6 && dy <= 5 && dy == static_cast<int>(dy)) << dy;
  // Renderer orders: 7 becomes the template's 3, -2 stays; a UI order adds to both.
  auto* own = hit->GetComponent<engine::SpriteRenderer>();
  auto* spark = hit->transform()->Find("Spark")->gameObject()->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(own->sortingOrder(), 3);
  EXPECT_EQ(spark->sortingOrder(), -2);
  hit->Set2TargetUIOrder(10);
  EXPECT_EQ(own->sortingOrder(), 13);
  EXPECT_EQ(spark->sortingOrder(), 8);

  // A sender effect stands at the caster; outside a battle nothing is placed.
  friends[0]->transform()->position({2, 3, 0});
  EXPECT_EQ(Show("Cast01")->transform()->position(), engine::Vector3(200, 300, 0));
  replaced.Replace(BattleJoins::Get().effectInBattle, [] { return false; });
  EXPECT_EQ(Show("Cast01")->transform()->localPosition(), engine::Vector3{});

  // A looping effect follows its anchor unscattered and switches its parts; the crossing keeps the loop
  // part a while.
  replaced.Replace(BattleJoins::Get().effectInBattle, [] { return true; });
  Effect* shield = Show("Buff/Shield01", point);
  EXPECT_EQ(shield->transform()->position(), engine::Vector3(150, -200, 0));
  ASSERT_TRUE(shield->startAndLoopGo && shield->endLoopGo);
  EXPECT_TRUE(shield->startAndLoopGo->activeSelf());
  EXPECT_FALSE(shield->endLoopGo->activeSelf());
  point->position({1, 1, 0});
  driver.Step(30);
  EXPECT_EQ(shield->transform()->position(), engine::Vector3(100, 100, 0));
  EXPECT_TRUE(shield->gameObject()->activeSelf());  // never releases itself
  shield->SwitchLoopShowState(true);
  EXPECT_TRUE(shield->endLoopGo->activeSelf());
  EXPECT_TRUE(shield->startAndLoopGo->activeSelf());
  driver.Step(4);
  EXPECT_FALSE(shield->startAndLoopGo->activeSelf());
}

TEST_F(EffectPoolTest, DelayBehaviourShowsObjectsAndCallsOnceAtItsDelay) {
  Effect* hit = Show("Hit01");
  ASSERT_TRUE(hit->effectDelay);
  EffectDelay& delay = *hit->effectDelay;
  int calls = 0;
  delay.callBack = [&] { ++calls; };
  engine::GameObject* spark = hit->transform()->Find("Spark")->gameObject();
  EXPECT_FALSE(spark->activeSelf());
  driver.Step(3);  // elapsed 0, 0.1, 0.2
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(spark->activeSelf());
  driver.Step(2);  // 0.3: the object (0.25) and the callback (0.3)
  EXPECT_TRUE(spark->activeSelf());
  EXPECT_EQ(calls, 1);
  driver.Step(5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(delay.allDelayShowDone);
  // Per-position delays: the last entry stands for the positions past the list.
  EXPECT_FLOAT_EQ(delay.DelayTimeAt(0), 0.2f);
  EXPECT_FLOAT_EQ(delay.DelayTimeAt(4), 0.5f);
}

TEST_F(EffectPoolTest, SegmentTimerCallsBackInTheOrderItFires) {
  Effect* effect = Show("Segment01");
  auto* segments = effect->GetComponent<SegmentAttack>();
  ASSERT_NE(segments, nullptr);
  std::vector<std::pair<int, float>> calls;
  float age = 0;
  segments->targets = {enemies[0], enemies[1]};
  segments->callBack = [&](engine::GameObject*, int32_t index, const std::vector<engine::Ref<Role>>& targets) {
    EXPECT_EQ(targets.size(), 2u);
    calls.emplace_back(index, age);
  };
  segments->StartDelayCall();
  for (int i = 0; i < 8; ++i) {
    driver.Step();
    age += 0.1f;
  }
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].first, 0);
  EXPECT_EQ(calls[2].first, 2);
  EXPECT_LT(calls[0].second, calls[1].second);
  EXPECT_LT(calls[1].second, calls[2].second);
}

}  // namespace
}  // namespace varel::game
