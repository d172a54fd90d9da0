#pragma once
// What the stage rows' computed members share (the main and the daily stage tables).
#include <algorithm>
#include <cmath>
#include <string>

#include "config/config_joins.h"
#include "config/tables/text_tables.h"
#include "engine/base/log.h"

namespace varel::game::detail {

int StageBuffTotal(int stageKind, int bonusKind, int chapter, int dailyStageType);
bool HasMonthCard();
// The Value of a constant; ConfigError without its row.
int ConstantValue(const std::string& name);
// Minus the ceiling of total / 10000 × cost, at most the whole cost.
int CostReduction(int total, int cost);

}  // namespace varel::game::detail
