#include "resources/res_info.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "engine/base/json_depth.h"

namespace varel::game {

const ResInfo* ResList::Find(const std::string& name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void ResList::Set(std::string name, ResInfo info) {
  auto [it, added] = index_.emplace(name, entries_.size());
  if (added)
    entries_.emplace_back(std::move(name), std::move(info));
  else
    entries_[it->second].second = std::move(info);
}

namespace {

constexpr const char* kMembers[] = {"ver", "packageVer", "resType", "md5", "len"};
using Members = std::array<std::optional<simdjson::dom::element>, std::size(kMembers)>;

// A numeric member of an entry as T (a fraction dropped, as before); `fallback` when absent. A number out of
// T's range is refused: converting it would be undefined.
template <class T>
T NumberMember(const Members& members, size_t at, const std::string& name, T fallback) {
  if (!members[at]) return fallback;
  const simdjson::dom::element& member = *members[at];
  constexpr auto lo = std::numeric_limits<T>::min();
  constexpr auto hi = std::numeric_limits<T>::max();
  switch (member.type()) {
    case simdjson::dom::element_type::UINT64:
      if (uint64_t v = member.get_uint64().value_unsafe(); v <= static_cast<uint64_t>(hi)) return static_cast<T>(v);
      break;
    case simdjson::dom::element_type::INT64:
      if (int64_t v = member.get_int64().value_unsafe(); v >= static_cast<int64_t>(lo) && v <= static_cast<int64_t>(hi))
        return static_cast<T>(v);
      break;
    case simdjson::dom::element_type::DOUBLE:
      // -lo is a power of two, exact as a double; hi may not be.
      if (double v = member.get_double().value_unsafe(); v > static_cast<double>(lo) - 1 && v < -static_cast<double>(lo))
        return static_cast<T>(v);
      break;
    default:
      throw std::runtime_error("entry " + name + ": \"" + kMembers[at] + "\" is not a number");
  }
  throw std::runtime_error("entry " + name + ": \"" + kMembers[at] + "\" is out of range");
}

std::string TextMember(const Members& members, size_t at, const std::string& name) {
  if (!members[at]) return {};
  std::string_view text;
  if (members[at]->get(text)) throw std::runtime_error("entry " + name + ": \"" + kMembers[at] + "\" is not a text");
  return std::string(text);
}

// A JSON string as the JSON library writes it; plain ASCII, which every resource name is, without it.
std::string Quoted(const std::string& text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
  });
  return plain ? '"' + text + '"' : nlohmann::json(text).dump();
}

}  // namespace

ResList ResList::Parse(const std::string& json) {
  if (!engine::JsonWithinDepth(json))
    throw std::runtime_error("nested deeper than " + std::to_string(engine::kJsonDepthLimit) + " levels");
  // The whole text is checked and indexed first, then the entries are taken in file order straight into the
  // list: no ordered document is built (each insertion into one searches every key before it).
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (const auto error = parser.parse(json).get(root)) throw std::runtime_error(simdjson::error_message(error));
  simdjson::dom::object object;
  if (root.get(object)) throw std::runtime_error("not a JSON object");
  ResList list;
  list.entries_.reserve(object.size());
  list.index_.reserve(object.size());
  for (const auto field : object) {
    std::string name(field.key);
    simdjson::dom::object entry;
    if (field.value.get(entry)) throw std::runtime_error("entry " + name + " is not an object");
    // A member given twice counts by its last value.
    Members members;
    for (const auto member : entry)
      for (size_t i = 0; i < members.size(); ++i)
        if (member.key == kMembers[i]) members[i] = member.value;
    ResInfo info;
    info.ver = NumberMember(members, 0, name, -1);
    info.packageVer = TextMember(members, 1, name);
    info.resType = NumberMember(members, 2, name, 0);
    info.md5 = TextMember(members, 3, name);
    info.len = NumberMember(members, 4, name, int64_t{0});
    list.Set(std::move(name), std::move(info));
  }
  return list;
}

std::string ResList::Dump() const {
  // Written as the JSON library indents by two, entry by entry, without building a document.
  if (entries_.empty()) return "{}";
  std::string out = "{";
  for (const auto& [name, info] : entries_) {
    out += out.size() == 1 ? "\n  " : ",\n  ";
    out += Quoted(name);
    out += ": {\n    \"ver\": " + std::to_string(info.ver);
    out += ",\n    \"packageVer\": " + Quoted(info.packageVer);
    out += ",\n    \"resType\": " + std::to_string(info.resType);
    out += ",\n    \"md5\": " + Quoted(info.md5);
    out += ",\n    \"len\": " + std::to_string(info.len) + "\n  }";
  }
  out += "\n}";
  return out;
}

}  // namespace varel::game
