// End, star and music conditions over a small battle state.
#include "game/battle/battle_state_mgr.h"

#include <map>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "game/battle/battle_data.h"
#include "game/characters/character_service.h"
#include "core/logger.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// The Id follows from the type, 3 giving 300, which is how the log check in EndConditions
// recognises its bad condition.
FightConditionModel Cond(int type, std::string p1, std::string p2 = "") {
  FightConditionModel c;
  c.Id = type * 100;
  c.Type = type;
  c.Parm1 = std::move(p1);
  c.Parm2 = std::move(p2);
  return c;
}

class BattleStateTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Logger::Enable = true;  // the diagnostics are checked
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}, {"Type", 1}}, {{"Id", 10002}, {"Type", 2}}, {{"Id", 10003}, {"Type", 2}}}}});
    CharacterService::Create();
    CharacterService::gi()->CurTeam = std::array<int, 6>{1, 2, 0, 0, 0, 0};
    data = std::make_unique<BattleData>(FightType::NONE, 0);
    auto npc = [](int id) { return NpcDB::gi()->GetDataById(id); };
    // The null slot is an empty place in the second wave, so the stage has three enemies, not
    // four; the type 111 cases take their ratio of that three. Only 10003 is also put in fighters,
    // as if the first wave were gone.
    data->CfgData.RoundEnemys = std::vector<WaveEnemies>{{npc(10001), npc(10002)}, {nullptr, npc(10003)}};
    data->CfgData.MaxRound = 2;
    fighters = {{1, {1, 500, 1000}}, {2, {2, 800, 1000}}, {10003, {10003, 300, 1000}}};
    camps = {{1, RoleCamp::FRIENDLY}, {2, RoleCamp::FRIENDLY}, {10003, RoleCamp::ENEMY}};
  }
  void TearDown() override {
    Logger::Enable = false;
    GameTest::TearDown();
  }
  // Each call copies round, clock, actions and won into a new view, so a test that changes one of
  // them has to call Mgr() again. The two callbacks capture the fixture and read its maps when
  // they are called.
  BattleStateMgr Mgr() {
    BattleStateView view;
    view.data = data.get();
    view.Round = round;
    view.SettingRound = round;
    view.DeltaTime = clock;
    view.ActionRoundCount = actions;
    view.isWin = won;
    view.CampFighters = [this](RoleCamp camp) {
      std::vector<FighterState> out;
      // The lookup in camps adds a missing id with the zero camp, so a fighter needs its own entry
      // there.
      for (auto& [id, f] : fighters)
        if (camps[id] == camp) out.push_back(f);
      return out;
    };
    view.FindFighter = [this](int id) -> std::optional<FighterState> {
      auto it = fighters.find(id);
      return it == fighters.end() ? std::nullopt : std::optional<FighterState>(it->second);
    };
    return BattleStateMgr(view);
  }
  // Clears first, so the groups hold just what the last call gave. The outer list holds
  // alternatives: in the first test either fail group alone ends the battle.
  void Groups(ConditionGroups& groups, std::vector<std::vector<FightConditionModel>> conds) {
    groups.clear();
    for (auto& g : conds) {
      groups.emplace_back();
      for (auto& c : g) groups.back().push_back(std::make_shared<FightConditionModel>(c));
    }
  }

  std::unique_ptr<BattleData> data;
  std::map<int, FighterState> fighters;
  std::map<int, RoleCamp> camps;
  int round = 2, actions = 10;
  float clock = 30;
  bool won = false;
};

// The pair is (over, won). Losing needs either 90 s on the clock or no own fighter left; winning
// needs the enemies wiped on the last wave.
TEST_F(BattleStateTest, TheClockAndActionLimitsDecideOnlyAfterTheOtherGroups) {
  Groups(data->CfgData.WinConditions, {{Cond(1, "1")}});
  Groups(data->CfgData.FailConditions, {{Cond(2, "90")}, {Cond(1, "0")}});
  EXPECT_EQ(Mgr().CheckBattleOver(), std::make_pair(false, false));
  clock = 90;
  EXPECT_EQ(Mgr().CheckBattleOver(), std::make_pair(true, false)) << "time is up";
  fighters[10003].Hp = 0;
  EXPECT_EQ(Mgr().CheckBattleOver(), std::make_pair(true, true)) << "wiped as the clock ran out: won";
  round = 1;
  EXPECT_EQ(Mgr().CheckBattleOver(), std::make_pair(true, false)) << "a wiped wave that is not the last wins nothing";
  // With the clock back under its limit, only the loss of the own side can end the battle: 0.5
  // health does not count as alive, and an escaped fighter is out even with 800 health.
  clock = 30;
  fighters[1].Hp = 0.5;
  fighters[2].isEscaped = true;
  EXPECT_EQ(Mgr().CheckBattleOver(), std::make_pair(true, false)) << "no own fighter left in battle";
}

TEST_F(BattleStateTest, EndConditions) {
  data->SelfDeadRoleIds = {{2, false}, {50, true}};
  data->EnemyDeadRoleIds = {{10001, false}, {10002, true}};
  struct Case {
    FightConditionModel cond;
    bool holds;
    const char* why;
  };
  // Types 4 and 111 take ratios in ten-thousandths. Of three enemies 5000 asks for 1.5 deaths,
  // rounded down to 1, and 10001 is enough; 6667 asks for 2, and the summoned 10002 does not help.
  const Case cases[] = {
      {Cond(3, "0", "1"), true, "one own death"},
      {Cond(3, "0", "2"), false, "a dead summon does not count"},
      {Cond(3, "1", "2"), false, "enemy side: one non-summoned death"},
      {Cond(4, "1", "5000"), true, "health 500 of 1000 at most half"},
      {Cond(4, "1", "4999"), false, ""},
      {Cond(4, "77", "5000"), false, "nobody has that id"},
      {Cond(5, "2", "1"), true, "a summon counts by NPC type"},
      {Cond(5, "1", "2"), false, ""},
      {Cond(6, "10"), true, "ten actions"},
      {Cond(6, "11"), false, ""},
      {Cond(7, "2|10001"), true, "both dead"},
      {Cond(7, "2|2"), false, "the same id twice never holds"},
      {Cond(7, "2|10003"), false, ""},
      {Cond(8, "0", "2"), true, "at most wave 2"},
      {Cond(8, "0", "1"), false, ""},
      {Cond(8, "1", "2"), true, "from wave 2 on"},
      {Cond(8, "1", "3"), false, ""},
      {Cond(111, "1", "5000"), true, "3 enemies, half: 1 death"},
      {Cond(111, "1", "6667"), false, "2.0001 deaths rounded down is 2"},
      {Cond(111, "0", "5000"), true, "2 roles, half: 1"},
      {Cond(3, "x", "1"), false, "a bad parameter is logged"},
      {Cond(99, "1"), false, "unknown type"},
  };
  auto mgr = Mgr();
  for (const Case& c : cases) EXPECT_EQ(mgr.CheckFightOverCondition(c.cond), c.holds) << c.cond.Type << " " << c.why;
  EXPECT_TRUE(log.Contains("<<OvevrCheck: 7>> Target:[2,10001] Cur:[2,10001] "));
  // A bad parameter and an unmet condition both return false, so only the log tells them apart.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "FightCondition 参数配置错误: 300 x"));
}

TEST_F(BattleStateTest, StarConditions) {
  data->SelfDeadRoleIds = {{2, false}, {50, true}};
  struct Case {
    int round;
    FightConditionModel cond;
    bool holds;
    const char* why;
  };
  won = true;
  // Type 104 asks for at least the ratio, and the wave decides first: in round 1 enemy 10003 of
  // wave 2 passes at 9000 though it stands at 3000, while in round 2 enemy 10001 of wave 1 is gone
  // and counts as 0.
  const Case cases[] = {
      {2, Cond(101, ""), true, "won"},
      {2, Cond(102, "0", "1"), true, "one own loss, summons aside"},
      {2, Cond(102, "0", "0"), false, ""},
      {2, Cond(103, "30"), true, "within 30 s"},
      {2, Cond(103, "29"), false, ""},
      {2, Cond(104, "2", "8000"), true, "own fighter at 80 %"},
      {2, Cond(104, "2", "8001"), false, ""},
      {1, Cond(104, "10003", "9000"), true, "an enemy of a later wave, not come yet"},
      {2, Cond(104, "10003", "3000"), true, "its wave: the health test"},
      {2, Cond(104, "10003", "3001"), false, ""},
      {2, Cond(104, "10001", "5000"), false, "an enemy of an earlier wave"},
      {2, Cond(104, "10001", "0"), true, "... unless the ratio is 0"},
      {2, Cond(104, "55", "0"), false, "in neither camp"},
      {2, Cond(105, "10"), true, ""},
      {2, Cond(105, "9"), false, ""},
      {2, Cond(106, "0", "2"), true, ""},
  };
  for (const Case& c : cases) {
    round = c.round;
    EXPECT_EQ(Mgr().CheckStarCondition(c.cond), c.holds) << c.cond.Type << " " << c.why;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "特定Id单位血量大于等于条件，单位Id配置不存在本关卡：55"));
}

TEST_F(BattleStateTest, TheMusicTurns) {
  data->SelfDeadRoleIds = {{2, false}, {50, true}};
  // The text is a kind and its parameters joined by underscores. Kind 3 sums the own side: 500 +
  // 800 of 2000 is 6500, which holds at 6500 but not at 6499. Short or non-numeric texts give
  // false.
  const std::pair<const char*, bool> cases[] = {
      {"", false},       {"1_1", true},       {"1_2", false},  {"2_1_5000", true}, {"2_1_4999", false},
      {"2_9_5000", false}, {"3_6500", true},  {"3_6499", false}, {"9_1", false},  {"2_1", false},
      {"a_1", false},
  };
  for (auto [text, holds] : cases) {
    data->CfgData.BGMChangeCondition = text;
    EXPECT_EQ(Mgr().CheckBgmChangeCondition(), holds) << text;
  }
  // Music type 3 over health sums that overflow 32 bits once multiplied by the ratio.
  fighters = {{1, {1, 2.0e9, 2.0e9}}, {2, {2, 1.0e9, 2.0e9}}};
  // 3.0e9 of 4.0e9 is exactly 7500, so any precision lost in the product could tip the result.
  data->CfgData.BGMChangeCondition = "3_7500";
  EXPECT_TRUE(Mgr().CheckBgmChangeCondition());
}

}  // namespace
}  // namespace varel::game
