/*
 * Gathers the table info of the five nation and speech tables in one source and registers their DB
 * classes with the config manager in one call.
 */
#include "config/tables/nation_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(Country)
VAREL_TABLE_INFO(CountryExp)
VAREL_TABLE_INFO(Speech)
VAREL_TABLE_INFO(SpeechStep)
VAREL_TABLE_INFO(SpeechComboRatio)

namespace varel::game {

void RegisterNationTables(ConfigManager& manager) {
  manager.Register<CountryDB>();
  manager.Register<CountryExpDB>();
  manager.Register<SpeechDB>();
  manager.Register<SpeechStepDB>();
  manager.Register<SpeechComboRatioDB>();
}

}  // namespace varel::game
