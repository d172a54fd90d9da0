// The kinds that go through the template reader: ".prefab" templates and ".asset" data assets; and the
// template reader's hooks, so that templates find nested templates and field assets among the resources.
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/assets/files.h"
#include "engine/assets/resources.h"
#include "engine/assets/resources_detail.h"
#include "engine/base/json_depth.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/reflect/serialize.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/templates/template.h"

// Turns JSON files into object templates and data assets, and lets templates name other resources
// by path. A loader parses the file, opens a list for the assets its fields name, then runs the
// template builder or the field reader. Field assets come through LoadFieldAsset, which notes them
// in the innermost open list, and that list becomes the result's dependsOn. The stack of lists is
// static state shared by nested loads, so this code relies on the main-thread rule.
ENGINE_REGISTER(engine::Texture2D, engine::Object) { t.NotCreatable(); }
ENGINE_REGISTER(engine::Sprite, engine::Object) { t.NotCreatable(); }
ENGINE_REGISTER(engine::TextAsset, engine::Object) { t.NotCreatable(); }
ENGINE_REGISTER(engine::DataAsset, engine::Object) { t.NotCreatable(); }

namespace engine::resources::detail {
namespace {

using nlohmann::json;

// The assets that fields name while a prefab or data asset is read: they are what it depends on.
std::vector<std::vector<Object*>*>& Collectors() {
  // A stack, because loading one asset can load another. If a prefab names a data asset that names
  // a texture, the texture goes on the data asset's list and the data asset on the prefab's.
  static std::vector<std::vector<Object*>*> stack;
  return stack;
}

// Opens a list for one scope. The destructor pops it even when the reader throws, so no pointer to
// a dead local vector stays on the stack. A copy would pop twice, hence the deleted copy
// operations.
struct Collecting {
  explicit Collecting(std::vector<Object*>& into) { Collectors().push_back(&into); }
  ~Collecting() { Collectors().pop_back(); }
  Collecting(const Collecting&) = delete;
  Collecting& operator=(const Collecting&) = delete;
};

Object* LoadFieldAsset(const std::string& path, const std::string& type, const std::string& sub) {
  // The load comes first: a nested loader has closed its own list by the time it returns, so
  // back() is again the list of the asset that named this one. A null result is not noted, and
  // with no open list the asset is returned without being noted.
  Object* asset = LoadByTypeName(path, type, sub);
  if (asset && !Collectors().empty()) Collectors().back()->push_back(asset);
  return asset;
}

std::string StemOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

json ParseJson(const LoadedFile& file) {
  std::string text = file.Read();
  // The depth is checked on the raw text, so a document that is too deep is refused before a tree
  // is built from it.
  if (!JsonWithinDepth(text)) throw ResourceError(fmt::format("nested deeper than {} levels", kJsonDepthLimit));
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    throw ResourceError(fmt::format("not valid JSON: {}", e.what()));
  }
}

// A nested template's document: "<path>.prefab" under the resources folder (the path may carry the
// extension), or null when there is none.
json ResolveTemplate(const std::string& resourcePath) {
  std::string root = Root();
  if (root.empty()) return json();
  std::string path = resourcePath;
  // ".prefab" is 7 characters: "ui/panel.prefab" becomes "ui/panel", and a path without the
  // extension stays as it is. Both then name the same file.
  if (path.size() > 7 && path.compare(path.size() - 7, 7, ".prefab") == 0) path.resize(path.size() - 7);
  std::string file = files::Confine(root, path + ".prefab");
  // A missing file answers a null document, while one that is present but unreadable or malformed
  // throws.
  if (!platform_files::Present(file)) return json();
  std::string why;
  const std::optional<std::string> read = platform_files::ReadAll(file, &why);
  if (!read) throw ResourceError(fmt::format("{}.prefab: cannot read it: {}", path, why));
  const std::string& text = *read;
  if (!JsonWithinDepth(text))
    throw ResourceError(fmt::format("{}.prefab: nested deeper than {} levels", path, kJsonDepthLimit));
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    throw ResourceError(fmt::format("{}.prefab: not valid JSON: {}", path, e.what()));
  }
}

LoadResult LoadPrefab(const LoadedFile& file) {
  json doc = ParseJson(file);
  std::vector<Object*> uses;
  GameObject* root = nullptr;
  {
    InstallHooks();  // nested templates come from this folder, whoever set the resolver last
    Collecting collect(uses);
    root = templates::Build(doc, file.path + file.extension, nullptr, LoadFieldAsset);
  }
  return {{root}, uses};
}

LoadResult LoadDataAsset(const LoadedFile& file) {
  json doc = ParseJson(file);
  // The order matters: operator[] on a non-const json object inserts a missing key, so contains()
  // has to pass first.
  if (!doc.is_object() || !doc.contains("$type") || !doc["$type"].is_string())
    throw ResourceError("a data asset is a JSON object with \"$type\"");
  std::string typeName = doc["$type"].get<std::string>();
  const TypeInfo* type = registry::Find(typeName);
  if (!type) throw ResourceError(fmt::format("unknown type \"{}\"", typeName));
  const TypeInfo* objectType = registry::Find(std::type_index(typeid(Object)));
  // The data is held as a Reflected inside a DataAsset, so engine Object classes are refused, as
  // are abstract ones, which cannot be instantiated.
  if ((objectType && type->IsA(*objectType)) || type->IsAbstract())
    throw ResourceError(fmt::format("\"{}\" is not a plain class that a data asset can hold", typeName));
  std::shared_ptr<Reflected> data = type->Create();
  // Removed so that ReadFields sees only the entries meant as fields.
  doc.erase("$type");
  std::vector<Object*> uses;
  {
    Collecting collect(uses);
    ReadContext ctx;
    ctx.assetLoader = LoadFieldAsset;
    ReadFields(*type, type->Cast(data.get()), doc, ctx);
  }
  // Made only after the fields are read: if reading throws, the shared_ptr frees the data and no
  // half-filled asset exists.
  auto* asset = Object::New<DataAsset>(std::move(data));
  asset->name(StemOf(file.path));
  return {{asset}, uses};
}

}  // namespace

void InstallHooks() {
  templates::SetResolver(ResolveTemplate);
  templates::SetDefaultAssetLoader(LoadFieldAsset);
}

void RegisterTemplateKinds() {
  RegisterLoader<GameObject>("GameObject", {".prefab"}, LoadPrefab);
  RegisterLoader<DataAsset>("DataAsset", {".asset"}, LoadDataAsset);
}

void NoteOrigin(const Object* asset, const std::string& path, const std::string& type, const std::string& sub) {
  RecordAssetOrigin(asset, AssetOrigin{path, type, sub});
}

}  // namespace engine::resources::detail
