/*
 * Turns a skill's buff text into BuffConfig values, dropping and logging each bad entry on its own
 * so that the rest of the list survives.
 */
#include "game/skills/buffs/buff_config.h"

#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace varel::game {

std::optional<BuffConfig> BuffConfig::Parse(const std::string& entry) {
  const std::vector<std::string> fields = engine::Split(entry, '_');
  if (fields.size() >= 6) {
    const auto trigger = Utils::TryParseInt(fields[0]);
    const auto chance = Utils::TryParseInt(fields[1]);
    const auto kind = Utils::TryParseInt(fields[2]);
    const auto target = Utils::TryParseInt(fields[3]);
    const auto id = Utils::TryParseInt(fields[5]);
    // The chance is in ten-thousandths: 2500 becomes 25 percent. The target parameter stays text
    // and is not checked, and fields after the sixth are ignored.
    if (trigger && chance && kind && target && id)
      return BuffConfig{*trigger, static_cast<float>(*chance) / 10000 * 100, *kind, *target, fields[4], *id};
  }
  engine::console::Error("Bad skill buff entry \"" + entry + "\"");
  return std::nullopt;
}

std::vector<BuffConfig> BuffConfig::ParseList(const std::string& text) {
  std::vector<BuffConfig> configs;
  if (text.empty()) return configs;
  for (const std::string& entry : engine::Split(text, '|'))
    if (auto config = Parse(entry)) configs.push_back(std::move(*config));
  return configs;
}

}  // namespace varel::game
