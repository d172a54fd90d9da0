/*
 * Moves registered fields between live objects and JSON. ReadFields and WriteFields walk a type's
 * fields and hand each one a context; reference values come back through ReadObjectRef, which asks
 * that context for an object in the tree or for an asset. LoadAsset notes each asset's origin in a
 * table guarded by a mutex, and WriteRef looks there later to write the asset by path instead of
 * by link. Errors travel up as ReflectError, gaining a piece of the field path at each level.
 */
#include "engine/reflect/serialize.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/base/json_int.h"
#include "engine/object/object.h"
#include "engine/reflect/register.h"

namespace engine {

namespace {
struct Origins {
  std::mutex mutex;
  std::unordered_map<uint64_t, AssetOrigin> byLink;
  size_t purgeAt = 64;

  static Origins& Get() {
    static Origins o;
    return o;
  }
  // Slot in the high half, generation in the low: slot 3, generation 2 gives 0x0000000300000002.
  // An object that reuses a slot under a new generation therefore never finds its predecessor's
  // origin.
  static uint64_t Key(ObjectLink l) { return (uint64_t(l.slot) << 32) | l.generation; }
};
}  // namespace

void RecordAssetOrigin(const Object* asset, AssetOrigin origin) {
  if (!asset) return;
  auto& o = Origins::Get();
  std::lock_guard lock(o.mutex);
  o.byLink[Origins::Key(asset->link())] = std::move(origin);
  if (o.byLink.size() >= o.purgeAt) {
    // Dead assets' entries go now and then; a destroyed object's link never comes back.
    for (auto it = o.byLink.begin(); it != o.byLink.end();) {
      // Undoes Key: the narrowing cast drops the slot and leaves the generation.
      ObjectLink l{uint32_t(it->first >> 32), uint32_t(it->first)};
      it = Resolve(l) ? std::next(it) : o.byLink.erase(it);
    }
    // 40 survivors put the next sweep at 80 entries, 10 leave it at 64. Doubling keeps a large
    // table of live assets from being swept on every insert.
    o.purgeAt = std::max<size_t>(64, o.byLink.size() * 2);
  }
}

// The result points into the table and outlives the lock. Inserts don't move it, but recording the
// same asset again changes its text, and a sweep after the asset's death frees it.
const AssetOrigin* FindAssetOrigin(const Object* asset) {
  if (!IsAlive(asset)) return nullptr;
  auto& o = Origins::Get();
  std::lock_guard lock(o.mutex);
  auto it = o.byLink.find(Origins::Key(asset->link()));
  return it == o.byLink.end() ? nullptr : &it->second;
}

Object* ReadContext::FindRef(const std::string& path, const std::string&, bool) {
  throw ReflectError(fmt::format("a reference by path ('{}') needs a template or scene around it", path));
}

// A missing asset is described by what was asked for: type Sprite, sub idle and path a.png read
// "asset not found: Sprite 'idle' in 'a.png'".
Object* ReadContext::LoadAsset(const std::string& path, const std::string& type, const std::string& sub) {
  if (!assetLoader) throw ReflectError(fmt::format("no asset loader to load '{}'", path));
  Object* asset = assetLoader(path, type, sub);
  if (!asset) {
    std::string what = type.empty() ? "" : " " + type;
    if (!sub.empty()) what += " '" + sub + "' in";
    throw ReflectError(fmt::format("asset not found:{} '{}'", what, path));
  }
  // Keeps the names as requested, so asking for the same asset by another path replaces the
  // earlier origin.
  RecordAssetOrigin(asset, {path, type, sub});
  return asset;
}

nlohmann::json WriteContext::WriteRef(const Object* obj) {
  if (!obj) return nullptr;
  if (const AssetOrigin* origin = FindAssetOrigin(obj)) {
    nlohmann::json out = {{"asset", origin->path}};
    if (!origin->type.empty()) out["type"] = origin->type;
    if (!origin->sub.empty()) out["sub"] = origin->sub;
    return out;
  }
  // The outer braces become a JSON object because their element is a pair led by a string; the
  // inner two numbers become an array.
  return {{"$object", {obj->link().slot, obj->link().generation}}};
}

namespace {
std::string OptionalText(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_string()) throw ReflectError(fmt::format("'{}' must be a text", key));
  return it->get<std::string>();
}
}  // namespace

// The kinds are tried in the order ref, asset, $object, and the first key present decides which
// others may stand beside it: a value with both ref and asset fails with "unknown key 'asset'".
Object* ReadObjectRef(const nlohmann::json& value, ReadContext& ctx, bool wantTransform) {
  if (value.is_null()) return nullptr;
  if (!value.is_object())
    throw ReflectError(fmt::format("expected a reference ({{\"ref\": path}} or {{\"asset\": path}}) or null, got {}",
                                   value.type_name()));
  auto only = [&](std::initializer_list<const char*> keys) {
    for (auto it = value.begin(); it != value.end(); ++it)
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
        throw ReflectError(fmt::format("unknown key '{}' in a reference", it.key()));
  };
  if (value.contains("ref")) {
    only({"ref", "comp"});
    if (!value["ref"].is_string()) throw ReflectError("'ref' must be a path text");
    return ctx.FindRef(value["ref"].get<std::string>(), OptionalText(value, "comp"), wantTransform);
  }
  if (value.contains("asset")) {
    only({"asset", "type", "sub"});
    if (!value["asset"].is_string()) throw ReflectError("'asset' must be a path text");
    return ctx.LoadAsset(value["asset"].get<std::string>(), OptionalText(value, "type"), OptionalText(value, "sub"));
  }
  if (value.contains("$object")) {
    only({"$object"});
    const auto& l = value["$object"];
    std::optional<uint32_t> slot, generation;
    // Both stay empty when the value is not a pair, so a wrong shape and a number that doesn't fit
    // end in the same error.
    if (l.is_array() && l.size() == 2) slot = JsonToInt<uint32_t>(l[0]), generation = JsonToInt<uint32_t>(l[1]);
    if (!slot || !generation) throw ReflectError("'$object' must be [slot, generation]");
    return Resolve(ObjectLink{*slot, *generation});
  }
  throw ReflectError("a reference needs 'ref' or 'asset'");
}

// Climbs one base at a time, adjusting the pointer at each step, since a base may sit at another
// address than the derived object. Types are compared by address; running past the root means `to`
// is not a base.
void* Upcast(const TypeInfo& from, void* obj, const TypeInfo& to) {
  const TypeInfo* t = &from;
  while (t != &to) {
    if (!t) throw ReflectError(fmt::format("{} is not a {}", from.fullName(), to.fullName()));
    obj = detail::UpcastStep(*t, obj);
    t = t->base();
  }
  return obj;
}

const void* Upcast(const TypeInfo& from, const void* obj, const TypeInfo& to) {
  return Upcast(from, const_cast<void*>(obj), to);
}

// Fields are set as they are met, so an error leaves those before it already changed.
void ReadFields(const TypeInfo& type, void* obj, const nlohmann::json& value, ReadContext& ctx) {
  if (!value.is_object())
    throw ReflectError(fmt::format("expected an object of {} fields, got {}", type.name(), value.type_name()));
  for (auto it = value.begin(); it != value.end(); ++it) {
    const FieldInfo* f = type.FindField(it.key());
    if (!f) {
      if (ctx.strict) throw ReflectError(fmt::format(".{}: unknown field", it.key()));
      continue;
    }
    try {
      // An inherited field's reader expects a pointer to the class that declared it, not to
      // `type`.
      f->read(Upcast(type, obj, f->owner ? *f->owner : type), it.value(), ctx);
    } catch (const std::exception& e) {
      detail::RethrowWithPrefix("." + it.key(), e);
    }
  }
}

void WriteFields(const TypeInfo& type, const void* obj, nlohmann::json& out, WriteContext& ctx) {
  // An existing object keeps its other keys; any other value is replaced.
  if (!out.is_object()) out = nlohmann::json::object();
  type.ForEachField([&](const FieldInfo& f) {
    if (!f.write) return;
    try {
      f.write(Upcast(type, obj, f.owner ? *f.owner : type), out[f.name], ctx);
    } catch (const std::exception& e) {
      detail::RethrowWithPrefix("." + f.name, e);
    }
  });
}

namespace detail {

std::string JoinError(const std::string& prefix, const std::string& message) {
  if (prefix.empty()) return message;
  // A message that starts with a path continues it: ".items" and "[2]: bad" give ".items[2]: bad".
  if (!message.empty() && (message[0] == '.' || message[0] == '[')) return prefix + message;
  return prefix + ": " + message;
}

void RethrowWithPrefix(const std::string& prefix, const std::exception& e) {
  throw ReflectError(JoinError(prefix, e.what()));
}

}  // namespace detail

}  // namespace engine
