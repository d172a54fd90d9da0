#include "config/loading_presentation_db.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/reflect/register.h"

namespace varel::game {

std::vector<std::shared_ptr<LoadingPresentationModel>> LoadingPresentationDB::GetAllData() {
  std::vector<std::shared_ptr<LoadingPresentationModel>> rows;
  if (!jData) return rows;
  std::unordered_set<std::string> seen;
  for (const std::string& text : jData->data) {
    const nlohmann::json row = nlohmann::json::parse(text);
    const nlohmann::json& key = row.at("Id");
    std::string id = key.is_string() ? key.get<std::string>() : std::to_string(key.get<int64_t>());
    if (!seen.insert(id).second) continue;
    if (auto made = GetDataById(id)) rows.push_back(std::move(made));
  }
  return rows;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::LoadingPresentationModel, void) {
  using varel::game::LoadingPresentationModel;
  t.Field("Id", &LoadingPresentationModel::Id);
  t.Field("Type", &LoadingPresentationModel::Type);
  t.Field("Title", &LoadingPresentationModel::Title);
  t.Field("Desc", &LoadingPresentationModel::Desc);
  t.Field("Pic", &LoadingPresentationModel::Pic);
  t.Field("Limit", &LoadingPresentationModel::Limit);
}
