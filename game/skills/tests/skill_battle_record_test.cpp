// The benchmark's 5 v 5 battle on the skill system, from seed 1, keeps its combat records: making the battle
// cheaper changes no result. The figures below were taken before that work, and again once the shipped content
// had the card's death effect (a death waits for it, so the fight's timing moved).
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/crypto/crypto.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/tests/headless_battle.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/skill_battle.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

constexpr int kRounds = 45;
constexpr int kFrames = 203;
constexpr size_t kRecords = 45;
constexpr const char* kDigest = "18c12de75ef80ed79c6318b66a1894b8";

class SkillBattleRecordTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    SKillActionManager::Create();
    WireSkillsJoins();
    headless::FiveVersusFiveTables({});
    testing::SkillBattleTables();
  }
};

// MD5 of the records' wire forms, in log order.
std::string Digest(const std::vector<CombatRountInfo>& records) {
  std::string bytes;
  for (const auto& record : records) bytes += record.SerializeAsString();
  return engine::crypto::Md5Hex(bytes);
}

// Twice in one process, as the benchmark runs them: what a cast keeps for the next must not leak into it.
TEST_F(SkillBattleRecordTest, TheSeedOneBattleGivesTheSameRecordsEveryTime) {
  for (int battle = 0; battle < 2; ++battle) {
    SCOPED_TRACE("battle " + std::to_string(battle + 1));
    int frames = 0;
    std::vector<CombatRountInfo> records;
    const int rounds = headless::OneWaveBattle(driver, frames, testing::GiveStartBuffs,
                                               [&] { records = BattleRuntimeMgr::gi()->GetAllCombatInfos(); });
    EXPECT_EQ(rounds, kRounds);
    EXPECT_EQ(frames, kFrames);
    EXPECT_EQ(records.size(), kRecords);
    EXPECT_EQ(Digest(records), kDigest);
  }
}

}  // namespace
}  // namespace varel::game
