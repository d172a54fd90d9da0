#pragma once
// Built-in resources: the files under the resources folder (<assets>/Resources unless SetRoot says
// otherwise), loaded by their path relative to it WITHOUT the extension, and by the kind asked for:
//
//   TextAsset  .json .txt .bytes .xml .csv
//   Texture2D  .png .jpg .jpeg (JPEG where the build has libjpeg, VAREL_HAVE_JPEG)
//   Sprite     .png .jpg .jpeg: the whole image as one sprite named after the file; or, when a sidecar
//              "<name>.sprites.json" sits beside "<name>.png", the sprites it lists (Load answers the first):
//              {"pixelsPerUnit": 100, "sprites": [{"name": "a", "rect": [x, y, w, h], "pivot": [0.5, 0.5]}]}
//              with rectangles in pixels from the image's bottom-left corner (pivot and pixelsPerUnit
//              optional). Sprites share the path's cached Texture2D.
//   GameObject .prefab: a template built on the asset side (never active, no hooks run); instantiate it.
//   DataAsset  .asset: {"$type": "<registered class>", "<field>": value, ...}
//   Object     any of the above: the first kind, in that order, whose file exists
// Later modules add kinds with RegisterLoader.
//
// A path that is not there loads null, without a log (callers log); a path that climbs out of the folder
// with ".." throws PathError; a file that is there but cannot be read as the kind asked is logged as an
// error and loads null.
//
// Cache and unloading: every loaded asset stays cached (the same object on the next load) until Unload, or
// UnloadUnusedAssets, which destroys every loaded asset whose use count is 0. Nothing counts uses by
// itself: owners that keep an asset (a resource manager's cache) call Retain, and Release when they let it
// go. An asset that a used asset depends on (a sprite's texture, the assets a template's fields name)
// counts as used. An asset destroyed by other means drops out of the cache.
//
// Main thread only, like the objects it makes.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/object/object.h"
#include "engine/scene/scene.h"

namespace engine {

// A resource operation refused for its caller (unloading a scene object).
class ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A load over frames: it loads at the resources step (just before scene loads) of the first frame that
// runs after the call, or of the calling frame when called earlier in it (progress 0.5), and completes
// one frame later (progress 1, done, completion callbacks run).
class ResourceRequest : public AsyncOperation {
 public:
  ResourceRequest(std::string path, std::type_index type) : path_(std::move(path)), type_(type) {}
  // Null until done, and when nothing was found (or the asset has been destroyed since).
  Object* asset() const { return asset_.get(); }
  template <class T>
  T* Get() const {
    return dynamic_cast<T*>(asset_.get());
  }
  const std::string& path() const { return path_; }
  std::type_index type() const { return type_; }

 private:
  friend struct ResourceQueue;
  std::string path_;
  std::type_index type_;
  Ref<Object> asset_;
};

namespace resources {

// The folder whose files are the resources; empty (the default) means <app assets folder>/Resources.
// Kept across ResetEngine; the loaded assets are not (ResetEngine destroys them and empties the cache).
void SetRoot(std::string folder);
std::string Root();
// Makes the template reader resolve nested templates ("<path>.prefab") and load field assets
// ({"asset", "type", "sub"}, the path relative to this folder, extension optional) through the resources.
// SetRoot, the first use of the resources and every prefab load do it; idempotent.
void InstallTemplateHooks();

// The main asset of that path and kind, or null.
Object* Load(std::string_view path, std::type_index type);
template <class T>
T* Load(std::string_view path) {
  return dynamic_cast<T*>(Load(path, typeid(T)));
}
// Every asset of that kind the path's file holds (a sprite sheet's sprites in sidecar order).
std::vector<Object*> LoadAll(std::string_view path, std::type_index type);
template <class T>
std::vector<T*> LoadAll(std::string_view path) {
  std::vector<T*> out;
  for (Object* o : LoadAll(path, typeid(T)))
    if (T* t = dynamic_cast<T*>(o)) out.push_back(t);
  return out;
}
// The asset of that name among them, or null.
Object* LoadNamed(std::string_view path, std::string_view name, std::type_index type);
template <class T>
T* LoadNamed(std::string_view path, std::string_view name) {
  return dynamic_cast<T*>(LoadNamed(path, name, typeid(T)));
}
// The same by type name ("Sprite", "engine::Texture2D", ...), as templates name assets: the path may carry
// the file's extension, and an empty `name` means the main asset.
Object* LoadByTypeName(std::string_view path, std::string_view typeName, std::string_view name = {});

std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, std::type_index type);
template <class T>
std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
  return LoadAsync(path, typeid(T));
}

// Destroys the asset at once (every handle reads null) and drops it from the cache; null does nothing.
// Throws ResourceError for scene objects and components, which are not assets (templates included:
// let their use count go and call UnloadUnusedAssets).
void Unload(Object* asset);
// Destroys every loaded asset that is not in use; returns how many.
int UnloadUnusedAssets();

// Use counts of loaded assets; an object that resources did not load is ignored. Release stops at 0.
void Retain(Object* asset);
void Release(Object* asset);
int UseCount(const Object* asset);
// Whether the object is a live asset that resources loaded.
bool IsLoaded(const Object* asset);

// For kinds added by later modules.
struct LoadedFile {
  std::string path;       // the resource path, without extension
  std::string file;       // the file on disk
  std::string extension;  // as matched, lower case with the dot: ".png"
  // Set for content that is no file on disk (an entry of an asset bundle); Read answers it.
  std::shared_ptr<const std::string> content;
  // The file's content; throws FileError.
  std::string Read() const;
};
struct LoadResult {
  std::vector<Object*> assets;     // the main asset first; the names tell them apart
  std::vector<Object*> dependsOn;  // other loaded assets these need (kept while these are used)
};
// Throws to report a file that cannot be read as the kind (logged as an error; the load gives null).
using Loader = std::function<LoadResult(const LoadedFile&)>;
// A kind: the asked type, its name for LoadByTypeName, the extensions tried in order. Returns an id.
int RegisterLoader(std::type_index type, std::string typeName, std::vector<std::string> extensions, Loader loader);
template <class T>
int RegisterLoader(std::string typeName, std::vector<std::string> extensions, Loader loader) {
  return RegisterLoader(typeid(T), std::move(typeName), std::move(extensions), std::move(loader));
}
// Removes a kind (its cached assets stay loaded until unloaded).
void UnregisterLoader(int id);
// Reads `file` (its content set) with the first kind for `type` (any kind for Object) that takes its
// extension, outside the cache: the caller owns what comes back. Empty when no kind fits; throws what the
// loader throws.
LoadResult LoadContent(const LoadedFile& file, std::type_index type);

}  // namespace resources
}  // namespace engine
