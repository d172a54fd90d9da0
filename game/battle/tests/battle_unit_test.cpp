// A fighter's card: its bars, the full-power signal, buff icons, the relation icon, death and escape.
#include "game/battle/battle_joins.h"
#include "game/battle/battle_unit.h"

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform_decl.h"
#include "engine/ui/image.h"
#include "game/battle/battle_manager.h"
#include "game/battle/buff_handler.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/battle/view/effects/effect.h"
#include "game/battle/view/effects/effect_helper.h"
#include "game/battle/view/pool_manager.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/guide/player_guide_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Attributes are id_value pairs joined by bars. The default skill 601 is the ultimate that lets a
// fighter hold power; an empty skill list, as for 10004, leaves its power at 0.
json Npc(int id, const std::string& attributes, const std::string& skills = "601") {
  return {{"Id", id}, {"Type", 1}, {"Attribute", attributes}, {"NormalAttackId", 500}, {"SkillId", skills}};
}

json Orbs(json npc, const std::string& kinds) {
  npc["Energy"] = kinds;
  return npc;
}

class BattleUnitTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SkillDB::Create();
    SkillDB::gi()->Init(json{{"Skill", {{{"Id", 500}, {"SkillType", 1}}, {{"Id", 601}, {"SkillType", 4}}}}});
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc",
                            {Npc(10001, "1_1000|29_100"), Npc(10002, "1_1000|29_200|31_2000"),
                             Npc(10003, "1_1000|29_200|31_-15000"), Npc(10004, "1_1000|29_100", ""),
                             Orbs(Npc(10005, "1_1000|29_100"), "1|2|9"), Npc(10006, "1_1000|29_100")}}});
    // Each signal is kept as role id and full flag, with 0 standing for a null role, so the tests
    // can check how often it came as well as with what.
    Messenger::AddEventListener(Notif::POWER_FULL_HIT, CallBack<Role*, bool>([this](Role* r, bool full) {
                                  fullHits.emplace_back(r ? r->Id : 0, full);
                                }));
    // ROLE_DIE is also sent for an escape, so deaths holds escaped fighters too.
    Messenger::AddEventListener(Notif::ROLE_DIE, CallBack<Role*>([this](Role* r) { deaths.push_back(r->Id); }));
  }
  void TearDown() override {
    Logger::Enable = false;
    // AllFireRole is static and would carry one test's focus into the next.
    BattleUnit::AllFireRole = nullptr;
    GameTest::TearDown();
  }
  engine::Image* Child(engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform());
    return go->AddComponent<engine::Image>();
  }
  // Camp 1 is the friendly side and 0 the enemy. Bars and icon slots are attached before Init,
  // which starts the bar animations. The 1.2 s step runs those out, also moving cards made
  // earlier, and the signals sent meanwhile are dropped, so a test sees only what it causes itself
  // afterwards.
  BattleUnit* Card(int id, int camp = 1, int icons = 0) {
    auto* go = engine::GameObject::Create("Unit", true);
    go->AddComponent<Role>();
    auto* unit = go->AddComponent<BattleUnit>();
    unit->hp = Child(go, "Hp");
    unit->mp = Child(go, "Mp");
    for (int i = 0; i < icons; ++i) unit->buffIcons.emplace_back(Child(go, "Buff" + std::to_string(i)));
    unit->Init(id, camp, 1);
    driver.StepSeconds(1.2f);  // the opening bar animations
    fullHits.clear();
    return unit;
  }
  std::vector<std::pair<int, bool>> fullHits;
  std::vector<int> deaths;
};

TEST_F(BattleUnitTest, PowerGainsTakeTheirBonusOnlyWhenTheyAreGains) {
  struct Case {
    int npc, delta;
    bool pureAdd;
    int expected;
  } cases[] = {
      {10002, 100, false, 120}, {10003, 100, false, 0}, {10002, 100, true, 100}, {10002, -50, false, 0},
      {10004, 100, false, 0},  // no ultimate: never changes
  };
  // 10002 has a bonus of 2000 in ten-thousandths, so 100 becomes 120, and pureAdd leaves it at
  // 100. For 10003 the bonus of -15000 would turn 100 into -50, and the power stays at 0.
  for (const auto& c : cases) {
    BattleUnit* unit = Card(c.npc);
    unit->role->CurPower(c.delta < 0 ? 50 : 0);
    unit->UpdatePower(c.delta, c.pureAdd);
    EXPECT_EQ(unit->role->CurPower(), c.delta < 0 ? 0 : c.expected) << c.npc << " " << c.delta;
  }
  // The loop's loss ends at 0 with or without a bonus, since 50 - 60 would be held at 0 too. From
  // 80 the two differ: 30 as it is, 20 with 20 % on top.
  BattleUnit* unit = Card(10002);
  unit->role->CurPower(80);
  unit->UpdatePower(-50, false);
  EXPECT_EQ(unit->role->CurPower(), 30) << "a loss is applied as it is";
  driver.StepSeconds(1.2f);
  // A loss signals too, once the bar has settled, with full as false.
  EXPECT_EQ(fullHits, (std::vector<std::pair<int, bool>>{{10002, false}}));
}

TEST_F(BattleUnitTest, AFullBarSignalsOnceItArrivesAndOnlyWhenTheFighterCanAct) {
  BattleUnit* unit = Card(10001);
  unit->UpdatePower(100, false);
  EXPECT_EQ(unit->role->CurPower(), 100);
  EXPECT_FALSE(unit->PowerIsFull()) << "the bar is still filling";
  EXPECT_TRUE(fullHits.empty());
  driver.StepSeconds(1.2f);
  EXPECT_TRUE(unit->PowerIsFull());
  EXPECT_EQ(fullHits, (std::vector<std::pair<int, bool>>{{10001, true}}));

  fullHits.clear();
  unit->role->ControlInfo = ControlInfo::Stun;
  // The direct check signals at once and the power update signals again when its bar is done, so
  // two entries are expected, both false because of the stun.
  unit->CheckPowerFullHit();
  unit->UpdatePower(1, false);
  driver.StepSeconds(1.2f);
  EXPECT_EQ(fullHits, (std::vector<std::pair<int, bool>>{{10001, false}, {10001, false}}));
}

TEST_F(BattleUnitTest, AFullBarStartsTheFirstPendingPowerGuideBeforeItsSignal) {
  auto guide = PlayerGuideManager::Create(false);
  std::vector<std::string> sent;
  for (const std::string name : {Notif::GUIDE_COMBINED_SKILL, Notif::GUIDE_AT_SYSTEM, Notif::GUIDE_POWER_FULL})
    Messenger::AddEventListener(name, CallBack<>([&sent, name] { sent.push_back(name); }));
  Messenger::AddEventListener(Notif::POWER_FULL_HIT, CallBack<Role*, bool>([&sent](Role*, bool full) {
                                if (full) sent.push_back("full");
                              }));
  // The guides have a fixed priority: combined skill, then AT system, then full power. Each fill
  // starts only the first unfinished one, and with all three finished just the signal is left.
  struct Case {
    bool combinedDone, atDone, powerFullDone;
    std::vector<std::string> expected;
  } cases[] = {
      {false, false, false, {Notif::GUIDE_COMBINED_SKILL, "full"}},
      {true, false, false, {Notif::GUIDE_AT_SYSTEM, "full"}},
      {true, true, false, {Notif::GUIDE_POWER_FULL, "full"}},
      {true, true, true, {"full"}},
  };
  for (const auto& c : cases) {
    guide->isBattleCombineSkllGuideFinished = c.combinedDone;
    guide->isBattleATSystemGuideFinished = c.atDone;
    guide->isBattlePowerFullGuideFinished = c.powerFullDone;
    // A new card starts with an empty bar. Clearing after it drops anything its opening may have
    // sent.
    BattleUnit* unit = Card(10001);
    sent.clear();
    unit->UpdatePower(100, false);
    driver.StepSeconds(1.2f);
    EXPECT_EQ(sent, c.expected) << c.combinedDone << c.atDone << c.powerFullDone;
  }
}

TEST_F(BattleUnitTest, HpBars) {
  BattleUnit* unit = Card(10001);
  unit->UpdateHP(-500, 1.0f);
  ASSERT_TRUE(unit->hpTween);
  // Health is 500 when the second hit comes. The running animation jumps to its end, 0.5, and the
  // new one goes from there to 0.25; had the first kept running, the fill would still be near 1
  // after one step.
  unit->UpdateHP(-250, 1.0f);
  driver.Step();
  EXPECT_GT(unit->hp->fillAmount(), 0.25f);
  EXPECT_LE(unit->hp->fillAmount(), 0.5f) << "the first animation was completed at once";
  driver.StepSeconds(1.2f);
  EXPECT_FLOAT_EQ(unit->hp->fillAmount(), 0.25f);
  EXPECT_FALSE(unit->hpTween);

  unit->role->isIntervening = true;
  unit->UpdateHP(-5000, 0.1f);
  EXPECT_EQ(unit->role->CurHp(), 1) << "an intervening fighter keeps 1";
}

TEST_F(BattleUnitTest, ADeathWaitsForTheHpBarAndClearsTheCard) {
  BattleUnit* unit = Card(10001, 0);
  BattleUnit::AllFireRole = unit->role;
  // The Ref becomes null when its component is destroyed, which lets the test see the buff go
  // without touching a dead pointer.
  engine::Ref<BuffHandler> buff(unit->gameObject()->AddComponent<BuffHandler>());
  unit->UpdateHP(-1000, 1.0f);
  // isDied is set in the call itself, but ROLE_DIE waits until the 1 s bar animation is over. The
  // death also drops the focus from the fighter and sends a false full-power signal.
  unit->StartRoleDie(true);
  EXPECT_TRUE(unit->role->isDied);
  EXPECT_TRUE(deaths.empty()) << "the bar is still moving";
  driver.StepSeconds(1.2f);
  EXPECT_EQ(deaths, std::vector<int>{10001});
  EXPECT_EQ(fullHits, (std::vector<std::pair<int, bool>>{{10001, false}}));
  EXPECT_FALSE(BattleUnit::AllFireRole);
  EXPECT_FALSE(buff) << "its buffs went with it";
}

// The death effect plays at the fallen fighter; a card whose effect was cleared plays none.
TEST_F(BattleUnitTest, ADeathPlaysTheCardsDeathEffect) {
  auto pools = PoolManager::Create(true);
  EffectHelper::Create(true);
  auto* boom = engine::GameObject::Create("Boom", true);
  boom->AddComponent<Effect>();
  boom->SetActive(false);
  pools->EffectPool.Add2Pool(boom, 1);
  pools->EffectPool.Init(pools->transform());
  BattleUnit* unit = Card(10001, 0);
  unit->dieEffName = "Boom";
  BattleUnit* quiet = Card(10002, 0);
  quiet->dieEffName.clear();
  unit->StartRoleDie(false);
  quiet->StartRoleDie(false);
  int shown = 0;
  // The template and copies still resting in the pool are skipped, so shown counts played effects
  // only.
  for (Effect* e : engine::FindObjectsOfType<Effect>()) {
    if (e->gameObject() == boom || !e->gameObject()->activeInHierarchy()) continue;
    ++shown;
    EXPECT_EQ(e->role.get(), unit->role.get());
    EXPECT_TRUE(e->playSounds);
  }
  EXPECT_EQ(shown, 1);
}

TEST_F(BattleUnitTest, AnEscapeHappensOnce) {
  BattleUnit* unit = Card(10001, 0);
  // An escape is reported through ROLE_DIE, so deaths must hold the id once after two calls.
  unit->StartRoleEscape();
  unit->StartRoleEscape();
  EXPECT_TRUE(unit->role->isEscaped);
  EXPECT_EQ(deaths, std::vector<int>{10001});
  BattleUnit* dead = Card(10002, 0);
  dead->StartRoleDie(false);
  deaths.clear();
  dead->StartRoleEscape();
  EXPECT_TRUE(deaths.empty()) << "a fighter already dying does not escape";
}

TEST_F(BattleUnitTest, BuffIconsShowTheHeaviestFirst) {
  BattleUnit* unit = Card(10001, 1, 3);
  // Rounds left are lastNum - round, so rows[2] has 4 and rows[4] has 5; with equal weight and
  // both harmful, rows[2] goes first. rows[1] has weight 3 too but is beneficial and follows them.
  struct Row {
    int weight, beneficial, lastNum, round;
  } rows[] = {{1, 0, 5, 0}, {3, 1, 5, 0}, {3, 0, 5, 1}, {2, 0, 5, 0}, {3, 0, 5, 0}};
  std::vector<BuffHandler*> buffs;
  for (const auto& r : rows) {
    auto* buff = unit->gameObject()->AddComponent<BuffHandler>();
    buff->buffModel = std::make_shared<BuffModel>();
    buff->buffModel->BuffIcon = "b";
    buff->buffModel->SortWeight = r.weight;
    buff->buffModel->IsBeneficial = r.beneficial;
    buff->buffModel->LastNum = r.lastNum;
    buff->round = r.round;
    buffs.push_back(buff);
  }
  unit->UpdateBuffIcons();
  std::vector<BuffHandler*> shown;
  for (auto& b : unit->showingBuffs) shown.push_back(b.get());
  // weight 3 first: harmful before beneficial, fewer rounds left first; then 2, then 1
  EXPECT_EQ(shown, (std::vector<BuffHandler*>{buffs[2], buffs[4], buffs[1], buffs[3], buffs[0]}));
  for (auto& icon : unit->buffIcons) EXPECT_TRUE(icon->gameObject()->activeSelf());

  unit->SetBuffIconBlink(buffs[0]);  // beyond the slots: nothing
  unit->SetBuffIconBlink(buffs[2]);
  driver.StepSeconds(0.4f);
  EXPECT_LT(unit->buffIcons[0]->color().a, 1.0f);
  EXPECT_FLOAT_EQ(unit->buffIcons[1]->color().a, 1.0f);

  // buffs[2] held slot 0, so its end moves the rest up by one and slot 0 goes to buffs[4], which
  // is not blinking. The pointer is not used again after this.
  buffs[2]->Destroy();
  EXPECT_FLOAT_EQ(unit->buffIcons[0]->color().a, 1.0f) << "a refresh stops the blink";
  EXPECT_EQ(unit->showingBuffs.size(), 4u) << "an ending buff refreshes its card";
}

// A fallen enemy drops its orbs (absorbed at once by the headless view) and, where drops follow the kills,
// is listed among the monsters killed; a death without orbs drops none.
TEST_F(BattleUnitTest, AFallenEnemyDropsItsOrbsAndIsCountedForDrops) {
  varel::testing::JoinReplacements replaced;
  // The view's own orbs, not the skills' pool that the client wires.
  replaced.Replace(BattleJoins::Get().attachOrbPool, nullptr);
  Logger::Enable = true;
  ConstantDB::Create();
  // The two orbs are worth 40 + 10 = 50. The friendly card has the 20 % bonus and would reach 60
  // if orbs took it.
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "HugeEnergy"}, {"Value", 40}}, {{"Id", "TinyEnergy"}, {"Value", 10}}}}});
  auto* manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
  BattleManager::Create(manager);
  manager->battleModel = std::make_shared<BattleViewModel>();
  manager->battleModel->isRelatedDrop = true;
  BattleView::Create(engine::GameObject::Create("View", true)->AddComponent<BattleView>());
  BattleUnit* friendly = Card(10002, 1);
  BattleUnit* enemy = Card(10005, 0);
  // The 0 s duration leaves next to no bar animation to wait for, so a 0.1 s step covers the
  // death.
  enemy->UpdateHP(-1000, 0);
  enemy->StartRoleDie(true);
  driver.StepSeconds(0.1f);  // once the HP bar is there
  EXPECT_EQ(friendly->role->CurPower(), 50) << "a big and a small orb; kind 9 is no orb";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GenerateEnergyOrb: unknown orb kind 9"));
  BattleUnit* other = Card(10006, 0);
  other->UpdateHP(-1000, 0);
  other->StartRoleDie(false);
  driver.StepSeconds(0.1f);
  EXPECT_EQ(friendly->role->CurPower(), 50);
  EXPECT_EQ(manager->battleModel->diesMonster, (std::vector<int>{10005, 10006}));
}

TEST_F(BattleUnitTest, AnOrbGivesItsPowerToEveryFriendlyCardWithAnUltimate) {
  BattleUnit* friendWithBonus = Card(10002, 1);
  BattleUnit* friendWithout = Card(10004, 1);
  BattleUnit* enemy = Card(10001, 0);
  // 10002 would get 36 with its bonus, 10004 has no ultimate, and 10001 stands on the enemy side.
  Messenger::DispatchEvent(Notif::ORB_ABSORB, 30);
  EXPECT_EQ(friendWithBonus->role->CurPower(), 30) << "no bonus on an orb";
  EXPECT_EQ(friendWithout->role->CurPower(), 0);
  EXPECT_EQ(enemy->role->CurPower(), 0);
}

TEST_F(BattleUnitTest, TheRelationIconShowsTheBestStageOfTheTeamForTheMainRole) {
  FavorabilityExpDB::Create();
  FavorabilityExpDB::gi()->Init(json{{"FavorabilityExp", {{{"Id", 1}, {"Level", 1}, {"Stage", 0}},
                                                          {{"Id", 2}, {"Level", 2}, {"Stage", 2}}}}});
  RoleDB::Create();
  RoleDB::gi()->Init(json{{"Role", {{{"Id", 1}, {"Type", 1}}, {{"Id", 3}, {"Type", 1}}}}});
  RoleAttributeDB::Create();
  CharacterService::Create();
  auto chars = CharacterService::gi();
  chars->CurTeam = std::array<int, 6>{1, 3, 0, 0, 0, 0};
  chars->characterDatas[3] = std::make_shared<CharacterInfo>();
  // Favourite 2 finds the row of stage 2, Favourite 1 the row of stage 0.
  chars->characterDatas[3]->Favourite(2);

  // This card is put together by hand and Init is not run: the role gets the Id 1 of a team
  // member, which is not in the NPC table.
  auto* go = engine::GameObject::Create("Unit", true);
  auto* role = go->AddComponent<Role>();
  role->Id = 1;
  auto* unit = go->AddComponent<BattleUnit>();
  unit->role = role;
  unit->relationIcon = Child(go, "Relation");
  unit->relationIcon->gameObject()->SetActive(false);
  unit->SetRelationIcon();
  EXPECT_TRUE(unit->relationIcon->gameObject()->activeSelf()) << "member 3's stage 2";

  unit->relationIcon->gameObject()->SetActive(false);
  role->Id = 3;
  chars->characterDatas[3]->Favourite(1);
  unit->SetRelationIcon();
  EXPECT_FALSE(unit->relationIcon->gameObject()->activeSelf()) << "stage 0 stays hidden";
}

TEST_F(BattleUnitTest, TheFocusTarget) {
  auto mgr = BattleUnitMgr::Create(engine::GameObject::Create("Units", true));
  auto withMark = [&](BattleUnit* unit) {
    auto* mark = engine::GameObject::Create("Mark", true);
    unit->atkMark = mark->AddComponent<engine::RectTransform>();
    mark->SetActive(false);
    mgr->AddRole(unit->role.get());
    return unit;
  };
  BattleUnit* a = withMark(Card(10001, 0));
  BattleUnit* b = withMark(Card(10002, 0));
  // SetAllFire works as a toggle: on another card it moves focus and mark, on the same card it
  // clears both.
  a->SetAllFire();
  EXPECT_EQ(BattleUnit::AllFireRole.get(), a->role.get());
  EXPECT_TRUE(a->atkMark->gameObject()->activeSelf());
  b->SetAllFire();
  EXPECT_EQ(BattleUnit::AllFireRole.get(), b->role.get());
  EXPECT_FALSE(a->atkMark->gameObject()->activeSelf()) << "the mark moved";
  b->SetAllFire();
  EXPECT_FALSE(BattleUnit::AllFireRole) << "a second click drops it";
  EXPECT_FALSE(b->atkMark->gameObject()->activeSelf());

  a->gameObject()->AddComponent<FreezeBuff>();
  a->SetAllFire();
  EXPECT_FALSE(BattleUnit::AllFireRole) << "frozen";
  // Here a is frozen but not concealed, so it still counts as being in the open and b is refused.
  b->gameObject()->AddComponent<ConcealBuff>();
  b->SetAllFire();
  EXPECT_FALSE(BattleUnit::AllFireRole) << "concealed while another is in the open";
  a->gameObject()->AddComponent<ConcealBuff>();
  b->SetAllFire();
  EXPECT_EQ(BattleUnit::AllFireRole.get(), b->role.get()) << "everyone is concealed";
  // The focus is on b already, so an accepted click would have cleared it; the unchanged focus
  // shows that the click was ignored.
  b->role->CurHp(0);
  b->SetAllFire();
  EXPECT_EQ(BattleUnit::AllFireRole.get(), b->role.get()) << "a dead card takes no clicks";
}

TEST_F(BattleUnitTest, AnEscapeFreesTheCombinedSkillsLocks) {
  NpcDB::gi()->Init(json{{"Npc", {Npc(10001, "1_1000|29_100"), Npc(10002, "1_1000|29_100")}}});
  BattleUnit* partner = Card(10002, 1);
  BattleUnit* lead = Card(10001, 1);
  // Changed only after Card, since Init looks up 10001 in the NPC table and 1 has no row there.
  lead->role->Id = 1;  // the main role
  auto order = std::make_shared<WaitRole>();
  order->role(lead->role.get());
  order->skillType = SkillType::ORDER;
  auto part = std::make_shared<WaitRole>();
  part->role(partner->role.get());
  part->skillType = SkillType::COMBINED;
  // The two entries name each other as members, and that link is how one fighter's leaving reaches
  // the other's lock.
  part->members = {order};
  order->members = {part};
  WaitRole::AddLock(order);
  WaitRole::AddLock(part);
  std::vector<std::shared_ptr<WaitRole>> queue{part, order};
  // bound keeps a pointer to this local queue, so it has to be reset before the test returns.
  WaitRole::bound.queue = &queue;

  // The release goes one way: the escape frees the lead's lock, while the partner's own lock stays
  // until the lead removes it.
  partner->StartRoleEscape();
  EXPECT_FALSE(WaitRole::HasLock(lead->role.get())) << "the partner frees the main role's action";
  EXPECT_TRUE(WaitRole::HasLock(partner->role.get()));
  lead->RemoveLocks();
  EXPECT_FALSE(WaitRole::HasLock(partner->role.get())) << "the main role frees its members";
  WaitRole::bound = {};
  // The locks are static and would still be there for the next test.
  WaitRole::locks.clear();
}

TEST_F(BattleUnitTest, AShockShakesTheBodyAndPutsItBack) {
  BattleUnit* unit = Card(10001);
  auto* body = engine::GameObject::Create("Body", true);
  unit->bottomTrans = body->transform();
  // The body starts at (5, 5) and ends at (0, 0): a shock puts it back to the origin, not to where
  // it was.
  body->transform()->localPosition({5, 5, 0});
  unit->StartShock(0.35f, 40);
  driver.StepDelta(0.05f, 2);
  const auto moved = body->transform()->localPosition();
  EXPECT_GT(std::abs(moved.x) + std::abs(moved.y), 0.0f);
  EXPECT_LE(std::abs(moved.x), 40.0f);
  driver.StepSeconds(0.5f);
  EXPECT_EQ(body->transform()->localPosition(), engine::Vector3(0, 0, 0));
}

}  // namespace
}  // namespace varel::game
