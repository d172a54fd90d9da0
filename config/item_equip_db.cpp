#include "config/item_equip_db.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::ItemEquipModel, void) {
  using varel::game::ItemEquipModel;
  t.Field("Id", &ItemEquipModel::Id);
}

namespace varel::game {

std::vector<std::shared_ptr<ItemEquipModel>> ItemEquipDB::GetAllData() {
  std::vector<std::shared_ptr<ItemEquipModel>> rows;
  if (!jData) return rows;
  std::unordered_set<std::string> seen;
  for (const std::string& text : jData->data) {
    const nlohmann::json row = nlohmann::json::parse(text);  // stored by the loader: an object with an Id
    const nlohmann::json& key = row.at("Id");
    std::string id = key.is_string() ? key.get<std::string>() : std::to_string(key.get<int64_t>());
    if (!seen.insert(id).second) continue;
    if (auto model = GetDataById(id)) rows.push_back(std::move(model));
  }
  return rows;
}

}  // namespace varel::game
