/*
 * Loads files under one root folder as shared engine objects and frees the unused ones. A request
 * passes through First or Collect, which pick loaders by type; LoadEntry answers from the cache or
 * finds the file, runs the loader and stores the result twice, by path and loader in the cache and
 * by instance id in the records. Retain and Release count uses in those records, and
 * UnloadUnusedAssets destroys the recorded assets that no used one leads to. Asynchronous requests
 * go through two lists that Tick drains. All of it shares the State behind S(), and EnsureInit
 * registers the built-in loaders.
 */
#include "engine/assets/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/base/json_depth.h"
#include "engine/assets/files.h"
#include "engine/assets/resources_detail.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/platform/app.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/runtime/modules.h"

namespace engine {

struct ResourceQueue {
  static void Finish(ResourceRequest& request, Object* asset) {
    request.asset_ = asset;
    request.SetProgress(1.0f);
    request.Complete();
  }
};

namespace resources {
namespace {

namespace fs = std::filesystem;
using Key = std::pair<std::string, int>;  // resource path without extension, loader id

struct LoaderEntry {
  int id;
  std::type_index type;
  std::string typeName;
  std::vector<std::string> extensions;
  Loader load;
};

struct CacheEntry {
  std::vector<Ref<Object>> assets;
  std::vector<Ref<Object>> dependsOn;
};

// Kept per object rather than per file, because each sprite of a sheet is counted on its own.
// dependsOn is what the sweep in UnloadUnusedAssets follows.
struct Record {
  Ref<Object> asset;
  int uses = 0;
  std::vector<Ref<Object>> dependsOn;
};

struct Pending {
  std::shared_ptr<ResourceRequest> request;
  Ref<Object> asset;
};

struct State {
  std::string root;
  std::vector<LoaderEntry> loaders;
  int nextLoaderId = 1;
  std::map<Key, CacheEntry> cache;
  std::map<int32_t, Record> records;  // by instance id
  // Keys whose loader is running now; meeting one again means a file includes itself.
  std::set<Key> loading;
  std::vector<std::shared_ptr<ResourceRequest>> queued;
  std::vector<Pending> loaded;
  // Set once Tick is registered; Reset leaves it, so the handler is not added twice.
  bool ticking = false;
};

State& S() {
  static State state;
  return state;
}

void EnsureInit();

std::string SimpleName(std::string_view name) {
  size_t cut = name.rfind("::");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 2));
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string FileStem(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The path relative to the root, normalised; nullopt when there is no root. Throws PathError.
std::optional<std::string> Relative(std::string_view path) {
  std::string root = Root();
  if (root.empty()) return std::nullopt;
  std::string full = files::Confine(root, path);
  // A path that names the root itself gives an empty string, which FindFile turns into no file.
  if (full.size() <= root.size()) return std::string();
  return full.substr(root.size() + 1);
}

struct Found {
  std::string path;  // without extension
  std::string extension;
};

// Tries the path with each extension first. With mayCarryExtension, "Data/a.json" is looked for as
// "Data/a.json.json" and so on, and only then taken as the file itself, split into "Data/a" and
// ".json". The extension is matched in lower case but returned as written, since the caller builds
// the file name from it.
std::optional<Found> FindFile(const std::string& rel, const LoaderEntry& loader, bool mayCarryExtension) {
  if (rel.empty()) return std::nullopt;
  std::string base = Root() + "/" + rel;
  for (const std::string& ext : loader.extensions)
    if (IsFile(base + ext)) return Found{rel, ext};
  if (mayCarryExtension) {
    size_t dot = rel.rfind('.');
    size_t slash = rel.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
      std::string ext = LowerAscii(rel.substr(dot));
      bool known = std::find(loader.extensions.begin(), loader.extensions.end(), ext) != loader.extensions.end();
      if (known && IsFile(base)) return Found{rel.substr(0, dot), rel.substr(dot)};
    }
  }
  return std::nullopt;
}

// One dead asset or dependency spoils the whole entry, so the file is loaded again instead of
// handing out a partial result.
bool Valid(const CacheEntry& entry) {
  if (entry.assets.empty()) return false;
  for (const auto& a : entry.assets)
    if (!a) return false;
  for (const auto& d : entry.dependsOn)
    if (!d) return false;
  return true;
}

// Returns the cached result of a file under one loader, running the loader when needed; null when
// there is no file or the load failed, which is logged here. The pointer goes into the cache and
// holds until that entry is erased.
const CacheEntry* LoadEntry(const std::string& rel, const LoaderEntry& loader, bool mayCarryExtension) {
  State& s = S();
  // A cached path answers without touching the disk.
  if (auto it = s.cache.find(Key{rel, loader.id}); it != s.cache.end() && Valid(it->second)) return &it->second;
  std::optional<Found> found = FindFile(rel, loader, mayCarryExtension);
  if (!found) return nullptr;
  Key key{found->path, loader.id};
  if (auto it = s.cache.find(key); it != s.cache.end()) {
    if (Valid(it->second)) return &it->second;
    s.cache.erase(it);
  }
  LoadedFile file{found->path, Root() + "/" + found->path + found->extension, LowerAscii(found->extension), nullptr};
  std::string label = found->path + found->extension;
  if (s.loading.count(key)) {
    // Reported through the outer load, which fails with it.
    throw ResourceError(fmt::format("{} includes itself", label));
  }
  s.loading.insert(key);
  LoadResult result;
  try {
    result = loader.load(file);
  } catch (const std::exception& e) {
    // Without this, every later try would be reported as including itself.
    s.loading.erase(key);
    console::Error(fmt::format("Resources: cannot load {} as {}: {}", label, loader.typeName, e.what()));
    return nullptr;
  }
  s.loading.erase(key);
  CacheEntry entry;
  for (Object* dep : result.dependsOn)
    if (IsAlive(dep)) entry.dependsOn.emplace_back(dep);
  bool several = result.assets.size() > 1;
  for (Object* asset : result.assets) {
    if (!IsAlive(asset)) continue;
    entry.assets.emplace_back(asset);
    // An object that already has a record keeps its use count; only the asset and dependencies are
    // written again.
    Record& record = s.records[asset->GetInstanceID()];
    record.asset = asset;
    record.dependsOn = entry.dependsOn;
    detail::NoteOrigin(asset, found->path, loader.typeName, several ? asset->name() : std::string());
  }
  if (entry.assets.empty()) return nullptr;
  return &(s.cache[key] = std::move(entry));
}

// Gathers what all matching loaders make of the path, without duplicates and in registration
// order. A path that leaves the root throws PathError.
template <class Match>
std::vector<Object*> Collect(std::string_view path, Match&& matches, bool mayCarryExtension) {
  EnsureInit();
  std::optional<std::string> rel = Relative(path);
  std::vector<Object*> out;
  if (!rel) return out;
  // A snapshot: loaders may register or remove kinds while they run.
  const std::vector<LoaderEntry> loaders = S().loaders;
  for (const LoaderEntry& loader : loaders) {
    if (!matches(loader)) continue;
    if (const CacheEntry* entry = LoadEntry(*rel, loader, mayCarryExtension))
      for (const auto& a : entry->assets)
        if (Object* o = a.get(); o && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
  }
  return out;
}

// Asking for Object takes any loader; any other type must equal the loader's type, and derived
// types do not match.
auto ByType(std::type_index type) {
  return [type](const LoaderEntry& l) { return type == std::type_index(typeid(Object)) || l.type == type; };
}

// Stops at the first loader that delivers. Text is registered before images, so asking for Object
// at a path with both a .txt and a .png gives the text.
Object* First(std::string_view path, std::type_index type) {
  EnsureInit();
  std::optional<std::string> rel = Relative(path);
  if (!rel) return nullptr;
  const std::vector<LoaderEntry> loaders = S().loaders;
  for (const LoaderEntry& loader : loaders) {
    if (!ByType(type)(loader)) continue;
    if (const CacheEntry* entry = LoadEntry(*rel, loader, false)) return entry->assets.front().get();
  }
  return nullptr;
}

Object* Named(const std::vector<Object*>& assets, std::string_view name) {
  for (Object* o : assets)
    if (o->name() == name) return o;
  return nullptr;
}

// Carries a request through two runs: the first loads the asset and sets progress to 0.5, the next
// completes it. Finishing comes before loading, so what is loaded now waits in s.loaded for the
// next run.
void Tick() {
  State& s = S();
  // Callbacks may start new loads: those wait for the next frame.
  std::vector<Pending> loaded = std::move(s.loaded);
  s.loaded.clear();
  std::vector<std::shared_ptr<ResourceRequest>> queued = std::move(s.queued);
  s.queued.clear();
  for (Pending& p : loaded) ResourceQueue::Finish(*p.request, p.asset.get());
  for (auto& request : queued) {
    // A failure is logged and leaves this null, so one bad request neither stops the others nor
    // stays unfinished.
    Object* asset = nullptr;
    try {
      asset = Load(request->path(), request->type());
    } catch (const std::exception& e) {
      console::Error(fmt::format("Resources: cannot load {}: {}", request->path(), e.what()));
    }
    request->SetProgress(0.5f);
    s.loaded.push_back({request, Ref<Object>(asset)});
  }
}

// Forgets loaded content and drops waiting requests without completing them; the root, the loaders
// and the tick handler stay.
void Reset() {
  State& s = S();
  s.cache.clear();
  s.records.clear();
  s.loading.clear();
  s.queued.clear();
  s.loaded.clear();
}

// Built-in kinds.

LoadResult LoadText(const LoadedFile& file) {
  auto* asset = Object::New<TextAsset>(file.Read());
  asset->name(FileStem(file.path));
  return {{asset}, {}};
}

LoadResult LoadTexture(const LoadedFile& file) {
  std::string bytes = file.Read();
  auto* tex = Object::New<Texture2D>(1, 1);
  if (!tex->LoadImage(bytes)) {
    Object::DestroyImmediate(tex);
    throw ResourceError("not an image that can be decoded");
  }
  tex->name(FileStem(file.path));
  return {{tex}, {}};
}

float Number(const nlohmann::json& v, const char* what) {
  if (!v.is_number()) throw ResourceError(fmt::format("{} must be a number", what));
  return v.get<float>();
}

// Makes one sprite per sidecar item, or a single sprite of the whole image. The texture comes
// through Load, so sprites share it with direct texture requests, and it is returned as a
// dependency so that a used sprite keeps it loaded.
LoadResult LoadSprites(const LoadedFile& file) {
  auto* tex = Load<Texture2D>(file.path);
  if (!tex) throw ResourceError("its texture cannot be loaded");
  std::string sidecar = Root() + "/" + file.path + ".sprites.json";
  // Only no sidecar at all means one sprite: one that cannot be read fails the load with its reason.
  if (!platform_files::Present(sidecar)) {
    Sprite* sprite = Sprite::Create(tex, Rect(0, 0, tex->width(), tex->height()));
    sprite->name(FileStem(file.path));
    return {{sprite}, {tex}};
  }
  // Sprites made so far, destroyed if a later item fails; the texture stays in the cache.
  std::vector<Object*> made;
  try {
    const std::string text = files::ReadAllText(sidecar);
    if (!JsonWithinDepth(text)) throw ResourceError(fmt::format("the sidecar nests deeper than {} levels", kJsonDepthLimit));
    nlohmann::json doc = nlohmann::json::parse(text);
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array() || doc["sprites"].empty())
      throw ResourceError("the sidecar needs a non-empty \"sprites\" list");
    float ppu = doc.contains("pixelsPerUnit") ? Number(doc["pixelsPerUnit"], "pixelsPerUnit") : 100.0f;
    std::set<std::string> names;
    for (const auto& item : doc["sprites"]) {
      if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
          item["name"].get<std::string>().empty())
        throw ResourceError("each sprite needs a name");
      std::string name = item["name"].get<std::string>();
      // Sprites are looked up by name, where a second one with the same name could not be reached.
      if (!names.insert(name).second) throw ResourceError(fmt::format("sprite \"{}\" is listed twice", name));
      const auto& r = item.value("rect", nlohmann::json());
      if (!r.is_array() || r.size() != 4) throw ResourceError(fmt::format("sprite \"{}\" needs rect [x, y, w, h]", name));
      Vector2 pivot{0.5f, 0.5f};
      if (item.contains("pivot")) {
        const auto& p = item["pivot"];
        if (!p.is_array() || p.size() != 2) throw ResourceError(fmt::format("sprite \"{}\": pivot is [x, y]", name));
        pivot = {Number(p[0], "pivot"), Number(p[1], "pivot")};
      }
      Sprite* sprite = Sprite::Create(
          tex, Rect(Number(r[0], "rect"), Number(r[1], "rect"), Number(r[2], "rect"), Number(r[3], "rect")), pivot,
          ppu);
      sprite->name(name);
      made.push_back(sprite);
    }
  } catch (const nlohmann::json::exception& e) {
    for (Object* o : made) Object::DestroyImmediate(o);
    throw ResourceError(fmt::format("{}.sprites.json: {}", FileStem(file.path), e.what()));
  } catch (...) {
    for (Object* o : made) Object::DestroyImmediate(o);
    throw;
  }
  return {made, {tex}};
}

void EnsureInit() {
  static bool done = false;
  if (done) return;
  // Set before registering, because RegisterLoader calls this function again and would otherwise
  // recurse without end.
  done = true;
  loop::AddResetHandler(Reset);
  RegisterLoader<TextAsset>("TextAsset", {".json", ".txt", ".bytes", ".xml", ".csv"}, LoadText);
  RegisterLoader<Texture2D>("Texture2D", {".png", ".jpg", ".jpeg"}, LoadTexture);
  RegisterLoader<Sprite>("Sprite", {".png", ".jpg", ".jpeg"}, LoadSprites);
  detail::RegisterTemplateKinds();
  detail::RegisterMaterialKind();
}

}  // namespace

std::string LoadedFile::Read() const {
  if (content) return *content;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FileError(fmt::format("cannot open {}", file));
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileError(fmt::format("cannot read {}", file));
  return data;
}

void SetRoot(std::string folder) {
  // Stored absolute and without a trailing slash, because Relative cuts the root and one slash off
  // the full path by length. An empty folder returns to the default.
  if (!folder.empty()) {
    std::error_code ec;
    fs::path abs = fs::absolute(folder, ec);
    folder = (ec ? fs::path(folder) : abs).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  }
  S().root = std::move(folder);
  InstallTemplateHooks();
}

void InstallTemplateHooks() {
  EnsureInit();
  detail::InstallHooks();
}

// The folder given to SetRoot, else "Resources" under the app's assets folder; empty when neither
// is known, and loads then find nothing.
std::string Root() {
  if (!S().root.empty()) return S().root;
  std::string assets = app::AssetsPath();
  if (assets.empty()) return {};
  return (fs::path(assets) / "Resources").lexically_normal().string();
}

Object* Load(std::string_view path, std::type_index type) { return First(path, type); }

std::vector<Object*> LoadAll(std::string_view path, std::type_index type) {
  return Collect(path, ByType(type), false);
}

Object* LoadNamed(std::string_view path, std::string_view name, std::type_index type) {
  return Named(LoadAll(path, type), name);
}

// Compares names without their namespaces and accepts a path with its extension, unlike Load. An
// empty name takes the first match.
Object* LoadByTypeName(std::string_view path, std::string_view typeName, std::string_view name) {
  EnsureInit();
  std::string wanted = SimpleName(typeName);
  // Without a type name the file's own kind decides (by its extension).
  bool any = wanted.empty() || wanted == "Object";
  auto match = [&](const LoaderEntry& l) { return any || SimpleName(l.typeName) == wanted; };
  std::vector<Object*> assets = Collect(path, match, true);
  if (assets.empty()) return nullptr;
  return name.empty() ? assets.front() : Named(assets, name);
}

std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, std::type_index type) {
  EnsureInit();
  State& s = S();
  if (!s.ticking) {
    s.ticking = true;
    loop::AddPhaseHandler(Phase::SceneLoads, Tick, -100);
  }
  Relative(path);  // a path that leaves the folder is refused now, not a frame later
  auto request = std::make_shared<ResourceRequest>(std::string(path), type);
  s.queued.push_back(request);
  return request;
}

// Removes the record and each cache entry that holds the asset before destroying it, so the next
// Load reads the file again. Other assets of the same entry stay alive and recorded. A dead asset
// is ignored.
void Unload(Object* asset) {
  if (!IsAlive(asset)) return;
  if (dynamic_cast<GameObject*>(asset) || dynamic_cast<Component*>(asset))
    throw ResourceError(fmt::format("Unload takes assets, not scene objects or components: \"{}\"", asset->name()));
  State& s = S();
  s.records.erase(asset->GetInstanceID());
  for (auto it = s.cache.begin(); it != s.cache.end();) {
    bool holds = std::any_of(it->second.assets.begin(), it->second.assets.end(),
                             [&](const Ref<Object>& r) { return r.get() == asset; });
    it = holds ? s.cache.erase(it) : std::next(it);
  }
  Object::DestroyImmediate(asset);
}

// Marks and sweeps: starts at records with uses above 0, follows dependsOn, and destroys each
// recorded asset not reached. A texture with no uses of its own survives while a sprite made from
// it has one. Returns the number destroyed.
int UnloadUnusedAssets() {
  State& s = S();
  for (auto it = s.records.begin(); it != s.records.end();) it = it->second.asset ? std::next(it) : s.records.erase(it);
  std::set<int32_t> used;
  std::vector<Object*> stack;
  for (auto& [id, record] : s.records)
    if (record.uses > 0) stack.push_back(record.asset.get());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // An object already marked is skipped, so shared or circular dependencies end.
    if (!o || !used.insert(o->GetInstanceID()).second) continue;
    if (auto it = s.records.find(o->GetInstanceID()); it != s.records.end())
      for (const auto& dep : it->second.dependsOn) stack.push_back(dep.get());
  }
  std::vector<Object*> doomed;
  for (auto& [id, record] : s.records)
    if (!used.count(id)) doomed.push_back(record.asset.get());
  for (Object* o : doomed) {
    s.records.erase(o->GetInstanceID());
    Object::DestroyImmediate(o);
  }
  for (auto it = s.cache.begin(); it != s.cache.end();) it = Valid(it->second) ? std::next(it) : s.cache.erase(it);
  return static_cast<int>(doomed.size());
}

namespace {
Record* RecordOf(const Object* asset) {
  if (!IsAlive(asset)) return nullptr;
  auto& records = S().records;
  auto it = records.find(asset->GetInstanceID());
  if (it == records.end() || it->second.asset.get() != asset) return nullptr;
  return &it->second;
}
}  // namespace

void Retain(Object* asset) {
  if (Record* r = RecordOf(asset)) ++r->uses;
}

// Never goes below 0, and reaching 0 frees nothing until UnloadUnusedAssets runs.
void Release(Object* asset) {
  if (Record* r = RecordOf(asset); r && r->uses > 0) --r->uses;
}

int UseCount(const Object* asset) {
  Record* r = RecordOf(asset);
  return r ? r->uses : 0;
}

bool IsLoaded(const Object* asset) { return RecordOf(asset) != nullptr; }

// Built-in kinds come first, as EnsureInit runs before the new one is added. Ids are never reused,
// so cache entries of a removed loader cannot be taken for those of a later one.
int RegisterLoader(std::type_index type, std::string typeName, std::vector<std::string> extensions, Loader loader) {
  EnsureInit();
  for (auto& ext : extensions) ext = LowerAscii(ext);
  State& s = S();
  int id = s.nextLoaderId++;
  s.loaders.push_back({id, type, std::move(typeName), std::move(extensions), std::move(loader)});
  return id;
}

// Runs the first fitting loader on the given content and caches or records nothing itself, so the
// caller keeps the objects and handles exceptions. When no loader takes this type and extension,
// the result is empty.
LoadResult LoadContent(const LoadedFile& file, std::type_index type) {
  EnsureInit();
  const std::string extension = LowerAscii(file.extension);
  for (const LoaderEntry& l : S().loaders) {
    if (type != std::type_index(typeid(Object)) && l.type != type) continue;
    if (std::find(l.extensions.begin(), l.extensions.end(), extension) == l.extensions.end()) continue;
    LoadedFile copy = file;
    copy.extension = extension;
    return l.load(copy);
  }
  return {};
}

// Assets the loader made stay loaded and recorded.
void UnregisterLoader(int id) {
  auto& loaders = S().loaders;
  loaders.erase(std::remove_if(loaders.begin(), loaders.end(), [id](const LoaderEntry& l) { return l.id == id; }),
                loaders.end());
}

}  // namespace resources

namespace modules {
void InstallResources() { resources::EnsureInit(); }
int ResourceKindCount() { return static_cast<int>(resources::S().loaders.size()); }
}  // namespace modules

}  // namespace engine
