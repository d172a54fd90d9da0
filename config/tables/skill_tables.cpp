/*
 * Builds the description of a skill and finds battle buff rows. The description goes from the
 * skill row to its text row and then fills in the values. The buff lookup scans rows it keeps per
 * type for the life of the table object.
 */
#include "config/tables/skill_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"
#include "config/tables/text_tables.h"
#include "core/utils/cells.h"
#include "engine/base/text.h"

VAREL_TABLE_INFO(Skill)
VAREL_TABLE_INFO(Buff)
VAREL_TABLE_INFO(BattleBuff)
VAREL_TABLE_INFO(CombinedSkill)

namespace varel::game {

std::string SkillDB::GetSkillDesc(int skillID) {
  auto skill = GetDataById(skillID);
  auto texts = TextDB::gi();
  auto text = skill && texts ? texts->GetDataById(skill->Desc) : nullptr;
  if (!text) throw ConfigError("skill " + std::to_string(skillID) + " has no description text");
  // The text "Deals #$0# damage;%50|3" splits at ";" into template and values; the piece "$0"
  // takes "%50" without its "%", giving "Deals 50 damage".
  auto parts = engine::Split(text->Text, ';');
  if (parts.size() == 1) return text->Text;
  if (parts.size() != 2) return {};
  auto values = engine::Split(parts[1], '|');
  std::string out;
  for (const std::string& piece : engine::Split(parts[0], '#')) {
    if (piece.empty() || piece[0] != '$') {
      out += piece;
      continue;
    }
    int n = Utils::ParseInt(piece.substr(1));
    // Values count from 0, so with two of them "$2" throws.
    if (n < 0 || static_cast<size_t>(n) >= values.size())
      throw ConfigError("skill " + std::to_string(skillID) + ": no value " + std::to_string(n) + " in its description");
    const std::string& value = values[static_cast<size_t>(n)];
    out += !value.empty() && value[0] == '%' ? value.substr(1) : value;
  }
  return out;
}

std::shared_ptr<BattleBuffModel> BattleBuffDB::GetModelByTypeAndRound(int type, int round) {
  auto it = sets.find(type);
  // A type without rows is stored too, as an empty set, so asking for it again does not repeat the
  // search.
  if (it == sets.end()) it = sets.emplace(type, GetDatasByProperty("Type", type)).first;
  for (const auto& row : it->second)
    if (row->Round == round) return row;
  return nullptr;
}

void RegisterSkillTables(ConfigManager& manager) {
  manager.Register<SkillDB>();
  manager.Register<BuffDB>();
  manager.Register<BattleBuffDB>();
  manager.Register<CombinedSkillDB>();
}

}  // namespace varel::game
