#pragma once
// Asset bundles: a file of kPrefixBytes bytes that are never read, then a zip holding "manifest.json"
// ({"assets": ["Prefabs/UI/A.prefab", ...]}, names relative to the asset tree with their extension) and
// one entry per asset under that name, in the forms the resources load (templates, images, text, ...).
// Opened at an offset from a file or from an entry of the app package ("jar:file://...!/entry").
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/object/object.h"
#include "engine/scene/scene.h"

namespace engine {

class AssetBundle : public Object {
 public:
  // The bytes in front of the zip of every bundle file.
  static constexpr uint64_t kPrefixBytes = 13;

  // The bundle at `offset` of the file (or package entry), or null with an error logged when it is missing
  // or no bundle.
  static AssetBundle* LoadFromFile(const std::string& path, uint64_t offset);
  static AssetBundle* LoadFromMemory(std::string bytes, uint64_t offset);

  ~AssetBundle() override;

  // The manifest's names, in its order.
  const std::vector<std::string>& GetAllAssetNames() const { return names_; }
  bool Contains(std::string_view name) const;
  // The asset of that name as `type` (made once, then the same object), or null. Objects loaded from the
  // bundle belong to it until Unload; a sprite is the whole image.
  Object* LoadAsset(std::string_view name, std::type_index type);
  template <class T>
  T* LoadAsset(std::string_view name) {
    return dynamic_cast<T*>(LoadAsset(name, typeid(T)));
  }
  // Every asset that loads as `type`, in manifest order.
  std::vector<Object*> LoadAllAssets(std::type_index type);
  // Closes the bundle and destroys it (at the end of the frame); the loaded objects are destroyed too
  // with `unloadAllLoadedObjects`, else they live on by themselves.
  void Unload(bool unloadAllLoadedObjects);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> names_;
  static AssetBundle* Open(std::unique_ptr<Impl> impl, const std::string& label);
};

// A bundle opened over frames: complete in the Input phase of the next frame.
class AssetBundleCreateRequest : public AsyncOperation {
 public:
  // Null until done, and when the file was no bundle.
  AssetBundle* assetBundle() const { return bundle_.get(); }

 private:
  friend struct BundleQueue;
  Ref<AssetBundle> bundle_;
};

namespace bundles {
std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path, uint64_t offset);
}  // namespace bundles

}  // namespace engine
