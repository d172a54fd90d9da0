/*
 * Registers the tables for function unlocks, loading screens, help, rules, item tags and role
 * skill levels with the config manager; a further table would need a line in both lists here.
 */
#include "config/tables/function_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(FunctionOpen)
VAREL_TABLE_INFO(LoadingPresentation)
VAREL_TABLE_INFO(Help)
VAREL_TABLE_INFO(RuleInfo)
VAREL_TABLE_INFO(ItemTag)
VAREL_TABLE_INFO(RoleSkillLevelUp)

namespace varel::game {

void RegisterFunctionTables(ConfigManager& manager) {
  manager.Register<FunctionOpenDB>();
  manager.Register<LoadingPresentationDB>();
  manager.Register<HelpDB>();
  manager.Register<RuleInfoDB>();
  manager.Register<ItemTagDB>();
  manager.Register<RoleSkillLevelUpDB>();
}

}  // namespace varel::game
