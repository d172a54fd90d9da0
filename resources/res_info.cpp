#include "resources/res_info.h"

#include <limits>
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

namespace {

// A numeric member of an entry as T (a fraction dropped, as before); `fallback` when absent. A number out of
// T's range is refused: converting it would be undefined.
template <class T>
T NumberMember(const nlohmann::ordered_json& entry, const std::string& name, const char* key, T fallback) {
  auto it = entry.find(key);
  if (it == entry.end()) return fallback;
  constexpr auto lo = std::numeric_limits<T>::min();
  constexpr auto hi = std::numeric_limits<T>::max();
  if (it->is_number_unsigned()) {
    if (it->get<uint64_t>() <= static_cast<uint64_t>(hi)) return static_cast<T>(it->get<uint64_t>());
  } else if (it->is_number_integer()) {
    const int64_t v = it->get<int64_t>();
    if (v >= static_cast<int64_t>(lo) && v <= static_cast<int64_t>(hi)) return static_cast<T>(v);
  } else if (it->is_number_float()) {
    // -lo is a power of two, exact as a double; hi may not be.
    const double v = it->get<double>();
    if (v > static_cast<double>(lo) - 1 && v < -static_cast<double>(lo)) return static_cast<T>(v);
  } else {
    throw std::runtime_error("entry " + name + ": \"" + key + "\" is not a number");
  }
  throw std::runtime_error("entry " + name + ": \"" + key + "\" is out of range");
}

}  // namespace

ResList ResList::Parse(const std::string& json) {
  if (!engine::JsonWithinDepth(json))
    throw std::runtime_error("nested deeper than " + std::to_string(engine::kJsonDepthLimit) + " levels");
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json);
  if (!parsed.is_object()) throw std::runtime_error("not a JSON object");
  ResList list;
  for (const auto& [name, value] : parsed.items()) {
    if (!value.is_object()) throw std::runtime_error("entry " + name + " is not an object");
    ResInfo info;
    info.ver = NumberMember(value, name, "ver", -1);
    info.packageVer = value.value("packageVer", std::string());
    info.resType = NumberMember(value, name, "resType", 0);
    info.md5 = value.value("md5", std::string());
    info.len = NumberMember(value, name, "len", int64_t{0});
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
