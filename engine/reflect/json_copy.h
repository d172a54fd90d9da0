#pragma once
// Registered objects as JSON and back, field by field: a copy between two classes that share field names
// (a view model filled from a data object). References inside travel as live identities, so a copy is
// meaningful within the run only.
#include <memory>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/reflect.h"

namespace engine {

// Every registered field of the object's class chain; throws ReflectError when its class is not registered.
nlohmann::json ToJson(const Reflected& obj);

namespace detail {
// `obj` points at an object of `type`; names without a field are skipped.
void ReadJsonInto(const TypeInfo& type, void* obj, const nlohmann::json& value);
}  // namespace detail

// A new T with the fields that `value` names; the others keep T's defaults. A field given with a value of
// the wrong shape throws ReflectError.
template <class T>
std::shared_ptr<T> FromJson(const nlohmann::json& value) {
  static_assert(std::is_default_constructible_v<T>, "FromJson makes the object with its default constructor");
  auto obj = std::make_shared<T>();
  detail::ReadJsonInto(registry::Of<T>(), obj.get(), value);
  return obj;
}

// Writes `src` and reads it back as a T, matching fields by name.
template <class T>
std::shared_ptr<T> CopyData(const Reflected& src) {
  return FromJson<T>(ToJson(src));
}

}  // namespace engine
