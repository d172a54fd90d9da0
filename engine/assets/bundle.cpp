/*
 * Opens a zip that starts at an offset of a file or memory buffer and turns its entries into
 * engine objects on demand. Both load functions build an Impl around an open archive and hand it
 * to Open, which takes the asset names from the manifest. LoadAsset then reads an entry, passes it
 * to the resource loaders and remembers the result by name and type, while Impl also lists the
 * objects made so that Unload can destroy them. Requests made asynchronously wait in BundleQueue
 * until the Input phase handler opens them, so they complete only once InstallBundles has run.
 */
#include "engine/assets/bundle.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/package.h"
#include "engine/assets/resources.h"
#include "engine/base/json_depth.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/platform/files.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/runtime/modules.h"

namespace engine {

namespace {

constexpr const char* kManifest = "manifest.json";

// Gives the extension with its dot, or nothing when the last dot belongs to a folder name:
// "UI/A.prefab" gives ".prefab", "v1.2/readme" gives an empty string.
std::string Extension(std::string_view name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return std::string(name.substr(dot));
}

std::string WithoutExtension(std::string_view name) {
  return std::string(name.substr(0, name.size() - Extension(name).size()));
}

// One asset of a bundle, downloaded into the data folder: held to what a content file may hold, whatever size
// the archive claims for it.
bool ReadEntry(zip_t* zip, const std::string& name, std::string& out) {
  std::string error;
  return package::ReadZipEntry(zip, name, out, error, platform_files::kContentFileCap);
}

}  // namespace

// Sits behind a pointer and is never copied or moved as a value, because for a bundle in memory
// the archive reads straight from the buffer held here.
struct AssetBundle::Impl {
  std::string bytes;  // for bundles read into memory
  zip_t* zip = nullptr;
  // Keyed by type as well as name, since one image entry can be asked for both as a texture and as
  // a sprite.
  std::map<std::pair<std::string, std::type_index>, Ref<Object>> loaded;
  // Holds more than the results handed out: the texture behind a sprite is listed here too.
  std::vector<Ref<Object>> owned;
  ~Impl() {
    // Runs before the members are destroyed, so the archive is closed while its bytes still exist.
    if (zip) zip_discard(zip);
  }
};

AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::Open(std::unique_ptr<Impl> impl, const std::string& label) {
  std::string manifest;
  if (!ReadEntry(impl->zip, kManifest, manifest)) {
    console::Error("AssetBundle: no manifest in " + label);
    return nullptr;
  }
  std::vector<std::string> names;
  try {
    if (!JsonWithinDepth(manifest)) throw std::runtime_error("nested too deep");
    auto json = nlohmann::json::parse(manifest);
    for (const auto& name : json.at("assets")) names.push_back(name.get<std::string>());
  } catch (const std::exception& e) {
    console::Error("AssetBundle: unreadable manifest in " + label + ": " + e.what());
    return nullptr;
  }
  auto* bundle = Object::New<AssetBundle>();
  bundle->impl_ = std::move(impl);
  bundle->names_ = std::move(names);
  // Keeps what follows the last slash; without a slash npos + 1 wraps to 0 and the whole label is
  // the name.
  bundle->name(label.substr(label.find_last_of('/') + 1));
  return bundle;
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& path, uint64_t offset) {
  if (package::IsPackageUrl(path)) {
    std::string bytes, error;
    if (!package::ReadEntry(path, bytes, error)) {
      console::Error("AssetBundle: " + error);
      return nullptr;
    }
    return LoadFromMemory(std::move(bytes), offset);
  }
  auto impl = std::make_unique<Impl>();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(path.c_str(), offset, -1, &error);
  if (source) {
    impl->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    // The archive takes over the source only when opening succeeds; after a failure it must be
    // freed here.
    if (!impl->zip) zip_source_free(source);
  }
  if (!impl->zip) {
    console::Error("AssetBundle: " + path + " is no bundle: " + zip_error_strerror(&error));
    zip_error_fini(&error);
    return nullptr;
  }
  zip_error_fini(&error);
  return Open(std::move(impl), path);
}

AssetBundle* AssetBundle::LoadFromMemory(std::string bytes, uint64_t offset) {
  // Checked first because the subtraction of offset from the size below is unsigned and would wrap
  // to a huge length.
  if (offset > bytes.size()) {
    console::Error("AssetBundle: shorter than its prefix");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  // The bytes move into Impl before the source is made: the source neither copies nor frees them
  // (the 0 argument).
  impl->bytes = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(impl->bytes.data() + offset, impl->bytes.size() - offset, 0, &error);
  if (source) {
    impl->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!impl->zip) zip_source_free(source);
  }
  if (!impl->zip) {
    console::Error(std::string("AssetBundle: no bundle in memory: ") + zip_error_strerror(&error));
    zip_error_fini(&error);
    return nullptr;
  }
  zip_error_fini(&error);
  return Open(std::move(impl), "memory");
}

bool AssetBundle::Contains(std::string_view name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

Object* AssetBundle::LoadAsset(std::string_view name, std::type_index type) {
  if (!impl_ || !impl_->zip || !Contains(name)) return nullptr;
  const auto key = std::make_pair(std::string(name), type);
  if (auto it = impl_->loaded.find(key); it != impl_->loaded.end() && it->second) return it->second.get();
  std::string content;
  if (!ReadEntry(impl_->zip, key.first, content)) {
    console::Error("AssetBundle: cannot read " + key.first + " of " + this->name());
    return nullptr;
  }
  const bool sprite = type == std::type_index(typeid(Sprite));
  resources::LoadedFile file{WithoutExtension(name), this->name() + "/" + key.first, Extension(name),
                             std::make_shared<const std::string>(std::move(content))};
  Object* asset = nullptr;
  try {
    // The resources' sprite kind reads its texture from the resources folder; here the image is the entry.
    resources::LoadResult result = resources::LoadContent(file, sprite ? typeid(Texture2D) : type);
    for (Object* o : result.assets) impl_->owned.emplace_back(o);
    if (!result.assets.empty()) asset = result.assets.front();
    if (sprite && asset) {
      auto* tex = static_cast<Texture2D*>(asset);
      asset = Sprite::Create(tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())));
      asset->name(tex->name());
      impl_->owned.emplace_back(asset);
    }
  } catch (const std::exception& e) {
    console::Error("AssetBundle: cannot load " + key.first + " of " + this->name() + ": " + e.what());
    return nullptr;
  }
  if (asset) impl_->loaded[key] = Ref<Object>(asset);
  return asset;
}

std::vector<Object*> AssetBundle::LoadAllAssets(std::type_index type) {
  std::vector<Object*> out;
  for (const std::string& name : std::vector<std::string>(names_))
    if (Object* o = LoadAsset(name, type)) out.push_back(o);
  return out;
}

// Moving impl_ out first makes a second call do nothing and later LoadAsset calls return null; the
// archive closes when the local goes out of scope.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!impl_) return;
  std::unique_ptr<Impl> impl = std::move(impl_);
  if (unloadAllLoadedObjects)
    for (auto& o : impl->owned)
      if (o) Object::Destroy(o.get());
  Object::Destroy(this);
}

struct BundleQueue {
  struct Pending {
    std::shared_ptr<AssetBundleCreateRequest> request;
    std::string path;
    uint64_t offset;
  };
  static std::vector<Pending>& List() {
    static std::vector<Pending> list;
    return list;
  }
  static void Run() {
    std::vector<Pending> due;
    // The list is emptied before the loop, so a request added by a completion callback waits for
    // the next run.
    due.swap(List());
    for (auto& p : due) {
      // The bundle is stored before Complete, so that whoever waits on the request finds it; a
      // failed open completes too, with null.
      p.request->bundle_ = Ref<AssetBundle>(AssetBundle::LoadFromFile(p.path, p.offset));
      p.request->SetProgress(1.0f);
      p.request->Complete();
    }
  }
};

namespace bundles {
std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path, uint64_t offset) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  BundleQueue::List().push_back({request, path, offset});
  return request;
}
}  // namespace bundles

void modules::InstallBundles() {
  loop::AddPhaseHandler(Phase::Input, [] { BundleQueue::Run(); });
  // Requests still waiting at a reset are dropped without being completed.
  loop::AddResetHandler([] { BundleQueue::List().clear(); });
}

}  // namespace engine
