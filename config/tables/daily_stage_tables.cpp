/*
 * Registers the daily and random stage tables and computes a daily stage's extra attempts and cost
 * reduction from the month card and the stage buffs.
 */
#include "config/tables/daily_stage_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"
#include "config/tables/stage_cost.h"

VAREL_TABLE_INFO(DailyStage)
VAREL_TABLE_INFO(RandomStageData)
VAREL_TABLE_INFO(RandomStage)

namespace varel::game {

namespace {
constexpr int kDailyStageKind = 3;
}

int DailyStageModel::ExtraDailyLimit() const { return MonthCardExtraDalilyLimit() + StageBuffExtraDalilyLimit(); }

int DailyStageModel::MonthCardExtraDalilyLimit() const {
  // A row with DailyLimit 0 gets nothing from the card or the buffs, so its ExtraDailyLimit is 0.
  if (DailyLimit == 0 || !detail::HasMonthCard()) return 0;
  int extra = detail::ConstantValue("MonthCardExtraDailyStageNum");
  engine::console::Log("月卡增加" + std::to_string(Type) + " " + std::to_string(extra));
  return extra;
}

int DailyStageModel::StageBuffExtraDalilyLimit() const {
  return DailyLimit == 0 ? 0 : detail::StageBuffTotal(kDailyStageKind, 5, 0, Type);
}

int DailyStageModel::StageBuffReduceCost() const {
  // This query differs from the attempts query in its second argument, 6 instead of 5; swapping
  // them would mix up attempts and cost.
  return detail::CostReduction(detail::StageBuffTotal(kDailyStageKind, 6, 0, Type), Cost);
}

void RegisterDailyStageTables(ConfigManager& manager) {
  manager.Register<DailyStageDB>();
  manager.Register<RandomStageDataDB>();
  manager.Register<RandomStageDB>();
}

}  // namespace varel::game
