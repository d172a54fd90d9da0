#pragma once
// Member-wise filling of one registered object from another whose members carry the same names, and deep
// copies, both through the engine's type registry.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/reflect/reflect.h"

namespace varel::game::Utils {

enum class MemberTypes { Field, Property };

// The field pass, then the property pass. Nothing happens when either object is null.
void FillData(const engine::Reflected* data, engine::Reflected* target);
// One pass over the target's members of that kind, public or not: each takes the value of the data object's
// public member of the same name. Values (numbers, texts, enumerations, value structs) are assigned and must
// have the member's type; an absent object or reference leaves the member as it is; a nested object is
// filled in place (made first, of the value's class, when the target holds none); a list or map member is
// emptied and refilled, class elements made anew from the source elements' like-named fields. A mismatch
// throws engine::ReflectError; members filled before it stay filled.
// The registry lists data members and accessors alike, so every registered member takes part in the field
// pass and the property pass finds none.
void FillData(const engine::Reflected* data, MemberTypes type, engine::Reflected* target);
// The same for objects of any registered class, each given as its registered type.
void FillData(const engine::TypeInfo& dataType, const void* data, const engine::TypeInfo& targetType, void* target,
              MemberTypes type);

// A new object of the same class with a deep copy of every member (accessors without a setter left out);
// engine objects referred to are shared, not copied. Null gives null.
std::shared_ptr<engine::Reflected> DeepCopy(const engine::Reflected* data);

namespace detail {
// Writes `source` to an in-memory text and reads it back into `target`; throws engine::ReflectError for a
// class in the graph that is not registered.
void SerializeCopy(const engine::TypeInfo& type, const void* source, void* target);

template <class T>
struct IsContainer : std::false_type {};
template <class X, class A>
struct IsContainer<std::vector<X, A>> : std::true_type {};
template <class K, class V, class C, class A>
struct IsContainer<std::map<K, V, C, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Numbers, booleans, enumerations, texts and plain value structs.
template <class T>
inline constexpr bool kValueLike =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
    (std::is_class_v<T> && std::is_trivially_copyable_v<T> && !std::is_base_of_v<engine::Reflected, T>);
}  // namespace detail

// A deep copy through the registry's serialized form, read back as a T.
template <class T>
  requires(std::is_class_v<T> && std::is_default_constructible_v<T>)
std::shared_ptr<T> DeepCopy(const T& source) {
  auto copy = std::make_shared<T>();
  detail::SerializeCopy(engine::registry::Of<T>(), &source, copy.get());
  return copy;
}

// The default (all-zero) value of a value-like type; empty for any other type.
template <class T>
std::any GetDefaultValue() {
  if constexpr (detail::kValueLike<T> && !detail::IsContainer<T>::value && !detail::IsSharedPtr<T>::value)
    return T{};
  else
    return {};
}

}  // namespace varel::game::Utils
