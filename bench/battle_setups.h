#pragma once
// The battles the battle benchmarks and their callgrind driver run, so that both count the same work: a
// fresh engine with the client's assets, and the tables and casts of the fixed-damage and the skill-system
// battle. Each battle is `headless::OneWaveBattle`, from seed 1.
#include <optional>
#include <string>

#include "app/app_resets.h"
#include "app/start/wiring.h"
#include "core/logger.h"
#include "core/singleton.h"
#include "engine/assets/resources.h"
#include "engine/loop/loop.h"
#include "engine/runtime/runtime.h"
#include "game/battle/battle_joins.h"
#include "game/battle/fixed_damage_skill.h"
#include "game/battle/tests/headless_battle.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/skill_battle.h"
#include "resources/resource_manager.h"
#include "tools/replace_join.h"

namespace bench {

// Torn down at its end, logging off meanwhile.
struct BattleBenchScope {
  BattleBenchScope() {
    varel::game::AddAppResetHandlers();  // battle_profile has no main of the benchmarks'
    engine::ResetEngine();
    varel::game::ResetSingletons();
    engine::InstallEngineHooks();
    varel::game::RegisterAppTypes();
    varel::game::Logger::Enable = false;
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    varel::game::ResourceManager::Create(true);
  }
  ~BattleBenchScope() {
    engine::ResetEngine();
    varel::game::ResetSingletons();
  }
};

using FixedCasts = varel::testing::ReplaceJoin<decltype(varel::game::BattleJoins::skillFactory)>;

// Every cast deals 400 while `casts` holds the replacement; ours have 4,000 health, theirs 2,000.
inline void FixedDamageBattle(std::optional<FixedCasts>& casts) {
  using namespace varel::game;
  headless::FiveVersusFiveTables({.ourHp = 4000, .theirHp = 2000, .theirSpeed = 280});
  FixedDamageSkill::Damage = 400;
  casts.emplace(BattleJoins::Get().skillFactory, &FixedDamageSkill::Make);
}

// The skill system's casts and tables; each battle starts with `testing::GiveStartBuffs`.
inline void SkillSystemBattle() {
  using namespace varel::game;
  SKillActionManager::Create();
  WireSkillsJoins();
  headless::FiveVersusFiveTables({});
  testing::SkillBattleTables();
}

}  // namespace bench
