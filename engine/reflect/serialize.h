#pragma once
// The contexts that registered fields read and write through, and the field-by-field walk that templates,
// scene files and JSON copies share.
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/reflect.h"

namespace engine {

class Object;

// Loads an asset for a field: (path, type, sub-asset name) -> the asset, or null when there is none.
using AssetLoaderHook =
    std::function<Object*(const std::string& path, const std::string& type, const std::string& sub)>;

// Where a loaded asset came from, so that a dump can name it again.
struct AssetOrigin {
  std::string path, type, sub;
};
void RecordAssetOrigin(const Object* asset, AssetOrigin origin);
// Null for objects that were not loaded as assets (or are gone).
const AssetOrigin* FindAssetOrigin(const Object* asset);

struct ReadContext {
  virtual ~ReadContext() = default;

  // Unknown field names are an error; JSON copies turn this off to match fields by name.
  bool strict = true;
  AssetLoaderHook assetLoader;

  // The object a {"ref": path, "comp": type} value names in the tree being read. Without `comp` it is
  // the GameObject, or its Transform when `wantTransform`. Throws ReflectError when nothing matches.
  virtual Object* FindRef(const std::string& path, const std::string& comp, bool wantTransform);
  // Through `assetLoader`; throws ReflectError without one or when the asset does not exist.
  Object* LoadAsset(const std::string& path, const std::string& type, const std::string& sub);
};

struct WriteContext {
  virtual ~WriteContext() = default;
  // The serialized form of a reference: by default an asset's recorded origin, or the live object's
  // identity ({"$object": [slot, generation]}, meaningful within this run only).
  virtual nlohmann::json WriteRef(const Object* obj);
};

// Reads a reference value: null, {"ref", "comp"}, {"asset", "type", "sub"} or {"$object"}.
Object* ReadObjectRef(const nlohmann::json& value, ReadContext& ctx, bool wantTransform);

// `obj` points at an object of `type` (as `type`, not as a base). Reading with `strict` rejects unknown
// names; fields absent from `value` keep their values. Errors name the field (".field: ...").
void ReadFields(const TypeInfo& type, void* obj, const nlohmann::json& value, ReadContext& ctx);
void WriteFields(const TypeInfo& type, const void* obj, nlohmann::json& out, WriteContext& ctx);
// The same object seen as one of the registered bases of `from` (or `from` itself).
void* Upcast(const TypeInfo& from, void* obj, const TypeInfo& to);
const void* Upcast(const TypeInfo& from, const void* obj, const TypeInfo& to);

namespace detail {
// "Button" + ".onClick: bad" -> "Button.onClick: bad"; "Canvas" + "no such" -> "Canvas: no such".
std::string JoinError(const std::string& prefix, const std::string& message);
[[noreturn]] void RethrowWithPrefix(const std::string& prefix, const std::exception& e);
}  // namespace detail

}  // namespace engine
