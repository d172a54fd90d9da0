#include "resources/res_info.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/json_depth.h"

namespace varel::game {

const ResInfo* ResList::Find(const std::string& name) const {
  for (const auto& [key, info] : entries_)
    if (key == name) return &info;
  return nullptr;
}

void ResList::Set(const std::string& name, const ResInfo& info) {
  for (auto& [key, value] : entries_)
    if (key == name) {
      value = info;
      return;
    }
  entries_.emplace_back(name, info);
}

ResList ResList::Parse(const std::string& json) {
  if (!engine::JsonWithinDepth(json))
    throw std::runtime_error("nested deeper than " + std::to_string(engine::kJsonDepthLimit) + " levels");
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json);
  if (!parsed.is_object()) throw std::runtime_error("not a JSON object");
  ResList list;
  for (const auto& [name, value] : parsed.items()) {
    if (!value.is_object()) throw std::runtime_error("entry " + name + " is not an object");
    ResInfo info;
    info.ver = value.value("ver", -1);
    info.packageVer = value.value("packageVer", std::string());
    info.resType = value.value("resType", 0);
    info.md5 = value.value("md5", std::string());
    info.len = value.value("len", int64_t{0});
    list.Set(name, info);
  }
  return list;
}

std::string ResList::Dump() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [name, info] : entries_)
    out[name] = {{"ver", info.ver}, {"packageVer", info.packageVer}, {"resType", info.resType}, {"md5", info.md5},
                 {"len", info.len}};
  return out.dump(2);
}

}  // namespace varel::game
