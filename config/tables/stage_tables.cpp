/*
 * Works out the extra daily entries and cost cuts of a stage row. The row's methods choose a bonus
 * kind and pass it to the helpers in detail, which reach the month card and the bonuses through
 * the hooks of ConfigJoins. Nothing is stored, so a result follows the hooks at the moment of the
 * call.
 */
#include "config/tables/stage_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"
#include "config/tables/stage_cost.h"
#include "engine/base/math.h"

VAREL_TABLE_INFO(StageData)
VAREL_TABLE_INFO(StageReward)
VAREL_TABLE_INFO(StageDropActivity)

namespace varel::game {

int StageDataModel::ExtraDailyLimit() const { return MonthCardExtraDalilyLimit() + StageBuffExtraDalilyLimit(); }

int StageDataModel::MonthCardExtraDalilyLimit() const {
  // The order matters: the card hook is asked only for a limited stage of Diffculty 2, and the
  // constant, which throws when missing, is read only once a card is found.
  if (DailyLimit == 0 || Diffculty != 2 || !detail::HasMonthCard()) return 0;
  int extra = detail::ConstantValue("MonthCardExtraHardStageNum");
  engine::console::Log("困难副本月卡增加" + std::to_string(extra));
  return extra;
}

int StageDataModel::StageBuffExtraDalilyLimit() const {
  return DailyLimit == 0 ? 0 : detail::StageBuffTotal(Diffculty, 5, Chapter, -1);
}

// Differs from the sweep version only in the bonus kind, 4 here and 6 there.
int StageDataModel::StageBuffFirstReduceCost() const {
  return detail::CostReduction(detail::StageBuffTotal(Diffculty, 4, Chapter, -1), Cost);
}

int StageDataModel::StageBuffSweepReduceCost() const {
  return detail::CostReduction(detail::StageBuffTotal(Diffculty, 6, Chapter, -1), Cost);
}

namespace detail {

int StageBuffTotal(int stageKind, int bonusKind, int chapter, int dailyStageType) {
  auto& hook = ConfigJoins::Get().stageBuffTotal;
  // An unset hook counts as no bonus, so a row can be asked before the hooks are filled.
  return hook ? hook(stageKind, bonusKind, chapter, dailyStageType) : 0;
}

bool HasMonthCard() {
  auto& hook = ConfigJoins::Get().monthCard;
  return hook && hook().has;
}

int ConstantValue(const std::string& name) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(name) : nullptr;
  // An unloaded constant table ends in the same error as a missing row.
  if (!row) throw ConfigError("the constant " + name + " is missing");
  return row->Value;
}

// A total of 2500 on a cost of 10 gives 2.5, rounded up to 3 and returned as -3. A total of 20000
// gives 20, which is capped at 10 and returned as -10.
int CostReduction(int total, int cost) {
  // In single precision, as the tables' figures were tuned with; never below -cost.
  const float reduction = std::ceil(static_cast<float>(total) / 10000.0f * static_cast<float>(cost));
  return -engine::mathf::TruncToInt(std::min(reduction, static_cast<float>(std::max(cost, 0))));
}

}  // namespace detail

void RegisterStageTables(ConfigManager& manager) {
  manager.Register<StageDataDB>();
  manager.Register<StageRewardDB>();
  manager.Register<StageDropActivityDB>();
}

}  // namespace varel::game
