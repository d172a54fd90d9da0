#include "config/function_open_db.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::FunctionOpenModel, void) {
  using varel::game::FunctionOpenModel;
  t.Field("Id", &FunctionOpenModel::Id);
  t.Field("Level", &FunctionOpenModel::Level);
  t.Field("StageId", &FunctionOpenModel::StageId);
  t.Field("Name", &FunctionOpenModel::Name);
  t.Field("Pic", &FunctionOpenModel::Pic);
}

namespace varel::game {

std::vector<std::shared_ptr<FunctionOpenModel>> FunctionOpenDB::GetAllData() {
  std::vector<std::shared_ptr<FunctionOpenModel>> rows;
  if (!jData) return rows;
  std::unordered_set<std::string> seen;
  for (const std::string& text : jData->data) {
    const nlohmann::json row = nlohmann::json::parse(text);  // stored by the loader: an object with an Id
    const nlohmann::json& key = row.at("Id");
    std::string id = key.is_string() ? key.get<std::string>() : std::to_string(key.get<int64_t>());
    if (!seen.insert(id).second) continue;
    if (auto row = GetDataById(id)) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace varel::game
