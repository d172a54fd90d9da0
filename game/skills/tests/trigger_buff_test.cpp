// The trigger buffs: when each kind fires, the two giving modes and their faulty entries, and the special
// buff of the main unit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/battle/wait_role.h"
#include "game/skills/buffs/trigger_buffs.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/tests/buff_fixture.h"

namespace varel::game {
namespace {

class TriggerBuffTest : public testing::BuffFixture {
 protected:
  static int Count(Role* r, int id) {
    int n = 0;
    for (Buff* b : Buffs(r)) n += b->buffModel->Id == id;
    return n;
  }
};

TEST_F(TriggerBuffTest, GivesByNamedUnitsOrTargetRulesWhenItFires) {
  // Mode 1: unit 2 is named under two buff ids, unit 10001 under one; a short entry is logged.
  auto* named = dynamic_cast<BuffTrigger*>(Give(friends[0], friends[0], testing::Row(1, 27,
      {{"Parm1", "3"}, {"Parm2", "1"}, {"Parm3", "2_900|2_950|10001_900|7"}})));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->triggerType, BuffTrigger::TriggerType::RoundEnd);
  EXPECT_TRUE(manager().OnRoundEnd(friends[1]->GetWaitRole(), nullptr).IsCompleted());
  EXPECT_EQ(Count(friends[1], 900), 0) << "another unit's action does not fire it";
  EXPECT_TRUE(manager().OnRoundEnd(friends[0]->GetWaitRole(), nullptr).IsCompleted());
  EXPECT_EQ(Count(friends[1], 900), 1);
  EXPECT_EQ(Count(friends[1], 950), 1);
  EXPECT_EQ(Count(enemies[0], 900), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Type1, Buff选敌配置错误"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "===========DOAddBuff==========="));
  EXPECT_TRUE(named->didEffect);
  named->Destroy();

  // Mode 2 on the bearer's death; a two-part entry is logged and the rest still given.
  auto* onDeath = dynamic_cast<BuffTrigger*>(Give(friends[0], friends[2], testing::Row(2, 27,
      {{"Parm1", "4"}, {"Parm2", "2"}, {"Parm3", "4_950|" + std::to_string(TargetType::ENEMY_ALL) + "__900"}})));
  ASSERT_NE(onDeath, nullptr);
  EXPECT_TRUE(manager().OnBeforeRoleDead(nullptr, friends[2]).IsCompleted());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Type2, Buff选敌配置错误"));
  for (Role* e : enemies) EXPECT_EQ(Count(e, 900), e == enemies[0] ? 2 : 1) << e->Id;

  // Mode 0 gives nothing but counts as having acted.
  auto* idle = dynamic_cast<BuffTrigger*>(Give(friends[3], friends[3], testing::Row(3, 27, {{"Parm1", "3"}})));
  EXPECT_TRUE(manager().OnRoundEnd(friends[3]->GetWaitRole(), nullptr).IsCompleted());
  EXPECT_TRUE(idle->didEffect);
}

TEST_F(TriggerBuffTest, RoundEndTriggerGivesTheMainUnitItsOwnBuff) {
  auto* trigger = dynamic_cast<RoundEndTrigger*>(Give(friends[1], friends[1], testing::Row(4, 18,
      {{"Parm1", std::to_string(TargetType::FRIEND_ALL) + "__900"}, {"Parm2", "950"}, {"LastType", 1},
       {"CountMoment", 1}})));
  ASSERT_NE(trigger, nullptr);
  ASSERT_EQ(trigger->buffConfigs.size(), 1u);
  EXPECT_EQ(trigger->speTargetBuffID, 950);
  EXPECT_TRUE(manager().OnRoundEnd(friends[1]->GetWaitRole(), nullptr).IsCompleted());
  EXPECT_EQ(Count(friends[0], 950), 1);  // unit id 1
  EXPECT_EQ(Count(friends[0], 900), 0);
  for (size_t i = 1; i < friends.size(); ++i) EXPECT_EQ(Count(friends[i], 900), 1) << i;
}

}  // namespace
}  // namespace varel::game
