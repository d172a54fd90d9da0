#pragma once
// Timed vitality.
#include "core/singleton.h"

namespace varel::game {

enum class OntimeVitUpdateType { OntimeVitTypeMorningOpen = 0, OntimeVitTypeAfternoonOpen = 1, OntimeVitTypeEnd = 2 };

class DailyVitalityService : public BaseService<DailyVitalityService> {
 public:
  OntimeVitUpdateType curTimePeriod = OntimeVitUpdateType::OntimeVitTypeMorningOpen;
  int canReceiveVitality = 0;

  OntimeVitUpdateType GetCurTimePeriod() const { return curTimePeriod; }
  // Vitality that can be collected now.
  int GetCurCanReceiveVitality() const { return canReceiveVitality; }
};

}  // namespace varel::game
