// The round log: records by public round and action, their damages and buff effects, and their conversion.
#include "game/battle/battle_runtime_mgr.h"

#include <map>

#include "game/battle/battle_service.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// The two hooks read the fixture's maps at call time, so a test can change the field in the middle
// of an action by writing to `alive`, `order` or `fighters`.
class RoundLogTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    mgr = BattleRuntimeMgr::Create(false);
    mgr->aliveFighters = [this] {
      std::vector<RoundFighter> out;
      // Snapshots come out in `order`, not in map order, which is why the tests can expect 10002
      // at index 2.
      for (int id : order)
        if (alive[id]) out.push_back(fighters[id]);
      return out;
    };
    // Death is ignored here: a fallen fighter is still found by id, and just an id missing from
    // `fighters` gives nullopt.
    mgr->findFighter = [this](int id) -> std::optional<RoundFighter> {
      auto it = fighters.find(id);
      return it == fighters.end() ? std::nullopt : std::optional<RoundFighter>(it->second);
    };
    // The values for fighter 1 come back in the conversion test: 1000 as total_hp, and the buff as
    // source 5, id 700 with 2 rounds remaining.
    fighters[1] = {1, 900, 1000, {{5, 700, 2, 0, {}, {}, {}}}};
    fighters[10001] = {10001, 400, 500, {}};
    fighters[10002] = {10002, 300, 300, {}};
    order = {1, 10001, 10002};
    alive = {{1, true}, {10001, true}, {10002, true}};
  }
  // Both lookups are dereferenced unchecked, so call this just for a round and action that
  // InitRecordRoundRet has opened.
  const BattleRoundRet& Record(int round, int action) { return *mgr->RuntimeDatas.Find(round)->Find(action); }

  engine::Ref<BattleRuntimeMgr> mgr;
  std::map<int, RoundFighter> fighters;
  std::vector<int> order;
  std::map<int, bool> alive;
};

// Follows one record, round 3 action 7, from its opening through buff effect, initial damages and
// final hit to the converted message.
TEST_F(RoundLogTest, AnActionsRecordGathersItsDamagesAndSnapshots) {
  const RoundAction act{7, 1, false};
  mgr->InitRecordRoundRet(3, act, 1001);
  mgr->InitRecordRoundRet(3, act, 2002);
  EXPECT_EQ(Record(3, 7).SkillId, 1001) << "the first call wins";
  EXPECT_FALSE(Record(3, 7).RoleInfos);

  // The order matters: this effect arrives while RoleInfos is still empty, so the later snapshot
  // has to carry it over instead of replacing it.
  mgr->RecordRoundTargetBuffRet(3, 7, 10002, 1, 800, -30);  // not snapshotted yet: a new entry
  // Initial damages on one target add up with the sign turned: 120 + 80 is stored as -200. The
  // flags don't add up, so the second, plain hit clears the crit.
  mgr->RecordRoundTargetInitialRets(3, act, 10001, {120, DamageInfo::Hurt | DamageInfo::Crit});
  mgr->RecordRoundTargetInitialRets(3, act, 10001, {80, DamageInfo::Hurt});
  mgr->RecordRoundTargetInitialRets(3, act, 10002, {0, DamageInfo::Miss});
  // Fighter 10001 falls before the final hit. A snapshot taken now would see two living fighters,
  // while the record must keep its three.
  alive[10001] = false;
  // Final amounts go to a separate field. Damage of 200 becomes -200, and a negative damage of -50
  // becomes a gain of 50.
  mgr->RecordRoundTargetRets(3, act, {{10001, {200, DamageInfo::Hurt}}, {1, {-50, 0}}});

  const auto& r = Record(3, 7);
  // Targets stand in the order they were first hit: 10001, 10002, then 1, which joins with the
  // final hit.
  ASSERT_EQ(r.BeHitInfos.size(), 3u);
  EXPECT_EQ(r.BeHitInfos[0].InitialDeltaHp, -200);
  EXPECT_EQ(r.BeHitInfos[0].FianlDeltaHp, -200);
  EXPECT_FALSE(r.BeHitInfos[0].IsCrit) << "the last damage decides";
  EXPECT_TRUE(r.BeHitInfos[1].IsMiss);
  EXPECT_EQ(r.BeHitInfos[1].InitialDeltaHp, 0);
  EXPECT_EQ(r.BeHitInfos[2].RoleId, 1);
  EXPECT_EQ(r.BeHitInfos[2].InitialDeltaHp, 0) << "first met in the final hit";
  EXPECT_EQ(r.BeHitInfos[2].FianlDeltaHp, 50);
  ASSERT_TRUE(r.RoleInfos);
  ASSERT_EQ(r.RoleInfos->size(), 3u) << "the final hit takes no snapshot";
  EXPECT_TRUE((*r.RoleInfos)[2].EffBuffs) << "the earlier buff effect survives the new snapshot";
  EXPECT_EQ((*r.RoleInfos)[2].EffBuffs->at(0).DeltaHP, -30);

  const auto infos = mgr->GetAllCombatInfos();
  ASSERT_EQ(infos.size(), 1u);
  const auto& info = infos[0];
  EXPECT_EQ(info.nidx(), 3);
  EXPECT_EQ(info.source_id(), 1);
  EXPECT_EQ(info.skill_id(), 1001);
  // init_delt_hp carries the summed initial damages and skill_delt_hp the final hit, so target 0
  // shows -200 and target 2 shows 50.
  ASSERT_EQ(info.target_info_size(), 3);
  EXPECT_EQ(info.target_info(0).init_delt_hp(), -200);
  EXPECT_EQ(info.target_info(2).skill_delt_hp(), 50);
  ASSERT_EQ(info.actor_info_size(), 3);
  EXPECT_EQ(info.actor_info(0).actor_id(), 1);
  EXPECT_EQ(info.actor_info(0).total_hp(), 1000);
  ASSERT_EQ(info.actor_info(0).attr_buff_size(), 1);
  EXPECT_EQ(info.actor_info(0).attr_buff(0).source_id(), 5);
  EXPECT_EQ(info.actor_info(0).attr_buff(0).buff_id(), 700);
  EXPECT_EQ(info.actor_info(0).attr_buff(0).remain_round(), 2);
  EXPECT_EQ(info.actor_info(2).hp_buff(0).buff_delt_hp(), -30);
}

// Neither round nor action numbers sort the log: action 9 stays ahead of 4, and round 5 ahead of
// 2.
TEST_F(RoundLogTest, RecordsKeepTheirOpeningOrderAndUnopenedOnesAreDropped) {
  mgr->InitRecordRoundRet(5, {9, 1, false}, 11);
  mgr->InitRecordRoundRet(5, {4, 10001, true}, 12);  // the wave's automatic skill before the action's own
  mgr->InitRecordRoundRet(2, {1, 10002, false}, 13);
  // The next three calls each miss an opened record in a different way: round 6 was never opened,
  // and actions 99 and 98 are unknown within round 5.
  mgr->RecordRoundTargetInitialRets(6, {9, 1, false}, 10001, {10, 1});
  mgr->RecordRoundTargetRets(5, {99, 1, false}, {{10001, {10, 1}}});
  mgr->RecordRoundTargetBuffRet(5, 98, 1, 1, 800, 5);
  mgr->RecordRoundTargetBuffRet(5, 9, 4242, 1, 800, 5);  // a fighter nobody knows
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没初始化就记录伤害数据"));
  // The buff message names round, action, buff id and health change, here 5, 98, 800 and 5.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没初始化就记录伤害数据 5 98 800 5"));

  const auto infos = mgr->GetAllCombatInfos();
  ASSERT_EQ(infos.size(), 3u);
  EXPECT_EQ(infos[0].skill_id(), 11);
  EXPECT_EQ(infos[1].skill_id(), 12);
  EXPECT_TRUE(infos[1].if_control());
  EXPECT_EQ(infos[2].nidx(), 2) << "public rounds in the order first opened";
  EXPECT_EQ(infos[0].actor_info_size(), 0) << "no snapshot, no actors";
  EXPECT_EQ(infos[0].target_info_size(), 0);
}

// The damage equals the round number, so no two records are alike and a swapped or repeated one
// would show in the byte comparison.
TEST_F(RoundLogTest, TheWholeLogIsWhatTheUploadSends) {
  for (int i = 1; i <= 40; ++i) {
    mgr->InitRecordRoundRet(i, {i, 1, false}, 1001);
    mgr->RecordRoundTargetInitialRets(i, {i, 1, false}, 10001, {i, 1});
  }
  const auto infos = mgr->GetAllCombatInfos();
  BattleService service;
  const auto pages = service.BuildPages(0, 1001, infos);
  int n = 0;
  for (const auto& page : pages)
    for (const auto& record : page.round_info()) EXPECT_EQ(record.SerializeAsString(), infos[n++].SerializeAsString());
  // The loop above compares just what the pages hold; this count catches records that paging left
  // out.
  EXPECT_EQ(n, 40);
}

}  // namespace
}  // namespace varel::game
