// The ".mat" kind: a material written as JSON, so that templates can name one shared material by path and
// every renderer and component that names it changes together.
//   {"shader": "Particles/Additive", "renderQueue": 3000,
//    "floats": {"_Glow": 1}, "colors": {"_TintColor": "#09094180"}, "vectors": {"_Offset": [0, 1, 0, 0]}}
// Only "shader" is required.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/assets/resources_detail.h"
#include "engine/base/color.h"
#include "engine/base/json_depth.h"
#include "engine/base/json_int.h"
#include "engine/render/material.h"

namespace engine::resources::detail {
namespace {

using nlohmann::json;

// A section left out yields one shared empty object, so callers can loop without testing for it.
// Otherwise the result refers into doc, which must outlive it.
const json& MaterialSection(const json& doc, const char* key) {
  static const json empty = json::object();
  if (!doc.contains(key)) return empty;
  const json& section = doc[key];
  if (!section.is_object()) throw ResourceError(fmt::format("\"{}\" is not an object of property names", key));
  return section;
}

float MaterialNumber(const json& value, const std::string& what) {
  if (!value.is_number()) throw ResourceError(fmt::format("{} is not a number", what));
  return value.get<float>();
}

// Takes between least and 4 numbers. Components not given keep the defaults in v, so the colour
// [1, 0.5, 0] becomes (1, 0.5, 0, 1), opaque; vectors ask for all 4 and never use a default.
Vector4 MaterialComponents(const json& value, const std::string& what, size_t least) {
  if (!value.is_array() || value.size() < least || value.size() > 4)
    throw ResourceError(fmt::format("{} is not a list of {} to 4 numbers", what, least));
  float v[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < value.size(); ++i) v[i] = MaterialNumber(value[i], what);
  return {v[0], v[1], v[2], v[3]};
}

// Accepts HTML colour text or a list of 3 or 4 numbers; list values are taken as they are, without
// clamping.
Color MaterialColor(const json& value, const std::string& what) {
  Color c;
  if (value.is_string()) {
    if (!ParseHtmlColor(value.get<std::string>(), c)) throw ResourceError(fmt::format("{} is not a colour", what));
    return c;
  }
  Vector4 v = MaterialComponents(value, what, 3);
  return {v.x, v.y, v.z, v.w};
}

// Works in two stages: parse and check the whole document, then create and fill the material.
// Problems with the content are thrown as ResourceError, and LoadEntry or AssetBundle::LoadAsset,
// whichever ran the loader, logs them with the file's name.
LoadResult LoadMaterial(const LoadedFile& file) {
  const std::string text = file.Read();
  if (!JsonWithinDepth(text)) throw ResourceError(fmt::format("nested deeper than {} levels", kJsonDepthLimit));
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    throw ResourceError(fmt::format("not valid JSON: {}", e.what()));
  }
  if (!doc.is_object()) throw ResourceError("a material is a JSON object");
  // A misspelt key such as "color" fails the load instead of being ignored silently.
  for (const auto& [key, value] : doc.items())
    if (key != "shader" && key != "renderQueue" && key != "floats" && key != "colors" && key != "vectors")
      throw ResourceError(fmt::format("unknown key \"{}\"", key));
  if (!doc.contains("shader") || !doc["shader"].is_string() || doc["shader"].get<std::string>().empty())
    throw ResourceError("a material needs a \"shader\" name");
  const json& floats = MaterialSection(doc, "floats");
  const json& colors = MaterialSection(doc, "colors");
  const json& vectors = MaterialSection(doc, "vectors");
  // Every value is checked before the material exists, so a bad file leaves nothing behind.
  std::vector<std::pair<std::string, float>> f;
  std::vector<std::pair<std::string, Color>> c;
  std::vector<std::pair<std::string, Vector4>> v;
  for (const auto& [name, value] : floats.items()) f.emplace_back(name, MaterialNumber(value, "float " + name));
  for (const auto& [name, value] : colors.items()) c.emplace_back(name, MaterialColor(value, "colour " + name));
  for (const auto& [name, value] : vectors.items()) v.emplace_back(name, MaterialComponents(value, "vector " + name, 4));
  // -1 stands for a missing renderQueue, so a file that writes -1 also leaves the queue
  // Material::Create gave.
  const int queue = JsonMemberIntOrThrow<ResourceError>(doc, "renderQueue", -1);
  Material* material = Material::Create(doc["shader"].get<std::string>());
  if (queue != -1) material->renderQueue(queue);
  for (const auto& [name, value] : f) material->SetFloat(name, value);
  for (const auto& [name, value] : c) material->SetColor(name, value);
  for (const auto& [name, value] : v) material->SetVector(name, value);
  // The path comes without its extension, so "Fx/Glow" names the material "Glow".
  const size_t slash = file.path.rfind('/');
  material->name(slash == std::string::npos ? file.path : file.path.substr(slash + 1));
  // The second list is empty because a material reports no other asset as a dependency.
  return {{material}, {}};
}

}  // namespace

// Called from EnsureInit, which adds the built-in kinds in order.
void RegisterMaterialKind() { RegisterLoader<Material>("Material", {".mat"}, LoadMaterial); }

}  // namespace engine::resources::detail
