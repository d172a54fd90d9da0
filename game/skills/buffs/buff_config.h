#pragma once
// One buff a skill hands out: when, with what chance, to whom and which row. Read from one entry of a
// skill's buff list: trigger_chance_chanceKind_targetType_targetParam_buffId.
#include <optional>
#include <string>
#include <vector>

namespace varel::game {

struct BuffTriggerType {
  enum : int { HITED = 1, SENDED = 2, CRIT = 3, SKILLED = 4, AUTO = 5 };
};

struct BuffConfig {
  int triggerType = 0;
  float probability = 0;  // percent
  int probabilityType = 0;  // 1: scaled by the caster's hit and the target's resistance
  int targetType = 0;
  std::string targetParam;
  int buffId = 0;

  // Null, logged, for an entry without six fields or with a non-number where one belongs.
  static std::optional<BuffConfig> Parse(const std::string& entry);
  // Every readable entry of a "|" list, in order; empty text gives none.
  static std::vector<BuffConfig> ParseList(const std::string& text);
};

}  // namespace varel::game
