// The automatic ultimate: a fighter whose power has stayed full long enough fires by itself; the player's
// fighters wait for the main role's combined skill.
#include "game/battle/enemy_ai.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "config/tables/skill_tables.h"
#include "core/event_listener.h"
#include "core/logger.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class EnemyAITest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SkillDB::Create();
    SkillDB::gi()->Init(nlohmann::json{{"Skill", {{{"Id", 600}, {"SkillType", 4}}}}});
    manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
    BattleManager::Create(manager);
    manager->battleModel = std::make_shared<BattleViewModel>();
    manager->battleModel->battleIsStart = true;
    auto* viewObj = engine::GameObject::Create("View", true);
    view = viewObj->AddComponent<BattleView>();
    order = viewObj->AddComponent<ActionOrder>();
    view->actionOrder = order;
    manager->View = view;
    units = BattleUnitMgr::Create(engine::GameObject::Create("Units", true)).get();
    Logger::Enable = true;
  }
  void TearDown() override {
    Logger::Enable = false;
    GameTest::TearDown();
  }

  // A fighter with its ultimate and full power, shown full on its card.
  BattleUnit* Unit(int id, RoleCamp camp) {
    auto* go = engine::GameObject::Create("Unit" + std::to_string(id), true);
    auto* r = go->AddComponent<Role>();
    r->Id = id;
    // The locks of queued ultimates are kept by unique id for the process: every test's fighters are new.
    static int64_t nextUid = 1;
    r->Uid(nextUid++);
    r->Camp = camp;
    r->attributes[UnitAtt::Hp] = 100;
    r->CurHp(100);
    r->ActiveSkillId = 600;
    r->attributes[UnitAtt::PowerLimit] = 100;
    r->CurPower(100);
    auto* unit = go->AddComponent<BattleUnit>();
    unit->role = r;
    r->BattleUnit = unit;
    auto* bar = engine::GameObject::Create("Mp", true);
    bar->transform()->SetParent(go->transform());
    unit->mp = bar->AddComponent<engine::Image>();
    unit->mp->fillAmount(1);
    unit->enemyAI = go->AddComponent<EnemyAI>();
    units->AddRole(r);
    return unit;
  }
  int Fired(const BattleUnit* unit) const {
    int n = 0;
    for (const auto& a : order->allRoles)
      if (a->role() == unit->role.get() && a->skillType == SkillType::UNIQUE) ++n;
    return n;
  }
  // Frames of 0.1 s of game time.
  void Seconds(float s) { driver.StepDelta(0.1f, static_cast<int>(s * 10 + 0.5f)); }

  BattleManager* manager = nullptr;
  BattleView* view = nullptr;
  ActionOrder* order = nullptr;
  BattleUnitMgr* units = nullptr;
};

// The first try comes 4 s after the power is first seen full (the count starts at -1).
TEST_F(EnemyAITest, TheFirstTryComesFourSecondsAfterFullPower) {
  BattleUnit* friendly = Unit(3, RoleCamp::FRIENDLY);
  friendly->SwitchAutoSkill(true);
  Seconds(3.8f);
  EXPECT_EQ(Fired(friendly), 0);
  Seconds(0.4f);
  EXPECT_EQ(Fired(friendly), 1);
}

// An enemy draws for each try (90 %): it fires at one of its tries, 4 s and then every 3 s.
TEST_F(EnemyAITest, AnEnemyFiresAtOneOfItsTries) {
  BattleUnit* enemy = Unit(10001, RoleCamp::ENEMY);
  Seconds(3.8f);
  EXPECT_EQ(Fired(enemy), 0);
  for (int i = 0; i < 100 && !Fired(enemy); ++i) Seconds(0.1f);
  EXPECT_EQ(Fired(enemy), 1);
}

TEST_F(EnemyAITest, NothingFiresOutsideARunningWaveOrForAFighterOutOfBattle) {
  struct Case {
    const char* name;
    std::function<void(BattleViewModel&, Role&)> apply;
  };
  const Case cases[] = {
      {"wave over", [](BattleViewModel& m, Role&) { m.roundIsOver = true; }},
      {"battle over", [](BattleViewModel& m, Role&) { m.battleIsCompleted = true; }},
      {"escaped", [](BattleViewModel&, Role& r) { r.isEscaped = true; }},
      {"fallen", [](BattleViewModel&, Role& r) { r.CurHp(0); }},
      {"no ultimate", [](BattleViewModel&, Role& r) { r.ActiveSkillId = 0; }},
  };
  int id = 10001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->battleModel = std::make_shared<BattleViewModel>();
    BattleUnit* enemy = Unit(id++, RoleCamp::ENEMY);
    c.apply(*manager->battleModel, *enemy->role);
    Seconds(8);
    EXPECT_EQ(Fired(enemy), 0);
    enemy->gameObject()->SetActive(false);
  }
}

TEST_F(EnemyAITest, WithAutoOnOnlyTheMainRoleFiresWhileAPartnerCouldJoin) {
  BattleUnit* queen = Unit(1, RoleCamp::FRIENDLY);
  BattleUnit* partner = Unit(2, RoleCamp::FRIENDLY);
  queen->SwitchAutoSkill(false);
  partner->SwitchAutoSkill(true);
  EXPECT_TRUE(partner->enemyAI->CanDoCombineSkill());
  Seconds(8);
  EXPECT_EQ(Fired(partner), 0) << "waits for the main role";
  queen->SwitchAutoSkill(true);
  Seconds(4.2f);
  EXPECT_EQ(Fired(queen), 1);

  // Alone at full power, a partner fires by itself.
  queen->role->CurPower(0);
  EXPECT_FALSE(partner->enemyAI->CanDoCombineSkill());
  Seconds(3.2f);
  EXPECT_EQ(Fired(partner), 1);
}

// The card's click: a friendly fighter asks its ultimate, an enemy becomes the focus target.
TEST_F(EnemyAITest, AClickOnTheCardAsksTheUltimateOrPicksTheTarget) {
  BattleUnit* friendly = Unit(3, RoleCamp::FRIENDLY);
  BattleUnit* enemy = Unit(10001, RoleCamp::ENEMY);
  for (BattleUnit* unit : {friendly, enemy}) {
    auto* area = engine::GameObject::Create("ClickArea", true);
    area->transform()->SetParent(unit->transform());
    unit->clickArea = area;
    unit->AddListener();
  }
  enemy->SwitchAutoSkill(false);
  EventListener::Get(friendly->clickArea.get())->onClick.Invoke(nullptr);
  EXPECT_EQ(Fired(friendly), 1);
  EventListener::Get(enemy->clickArea.get())->onClick.Invoke(nullptr);
  EXPECT_EQ(BattleUnit::AllFireRole.get(), enemy->role.get());
  EXPECT_EQ(Fired(enemy), 0);
  BattleUnit::AllFireRole = nullptr;
}

}  // namespace
}  // namespace varel::game
