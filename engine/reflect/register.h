#pragma once
// Registration of classes, their fields and methods; include it only from .cpp files. It does without
// the full JSON header (the traits reach JSON values through the helpers below, compiled once in
// field_traits.cpp), so the many registering files stay quick to build; a file that handles JSON values
// itself includes <nlohmann/json.hpp>.
//
//   ENGINE_REGISTER(varel::game::ui::MainView, engine::Component) {
//     t.Field("title", &MainView::title_, engine::Visibility::Private);
//     t.Property<engine::Color>("tint", &MainView::tint, &MainView::tint);
//     t.Method("Close", &MainView::Close);
//   }
//   ENGINE_REGISTER_ENUM(varel::game::Tab, {{"Home", Tab::Home}, {"Shop", 1}});
//
// Both go at global namespace scope. Nothing runs while the program loads: each leaves an entry that its
// module's walker registers (engine/reflect/type_section.h), the engine's in the engine's start and every
// other library's in the client's wiring. Base is `void` for a root class.
// A class gets a factory (TypeInfo::Create) when it derives from Reflected, is not abstract and has a
// public default constructor; a component's factory makes an unattached component.
#include <any>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/color.h"
#include "engine/base/curve.h"
#include "engine/base/gradient.h"
#include "engine/base/math.h"
#include "engine/base/ordered_map.h"
#include "engine/object/object.h"
#include "engine/reflect/persistent_event.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/serialize.h"
#include "engine/reflect/type_section.h"

namespace engine {

class Transform;

namespace detail {
std::string SimpleName(std::string_view full);
std::string CleanFullName(std::string_view text);
std::string PrettyTypeName(const std::type_info& type);
void* UpcastStep(const TypeInfo& type, void* obj);

// Unwraps a std::any holding a registered class's pointer, Ref or shared_ptr.
using ObjectArgFn = bool (*)(const std::any& a, Reflected*& raw, std::shared_ptr<Reflected>& shared);
void AddObjectArg(std::type_index held, ObjectArgFn fn);

bool AnyToInt64(const std::any& a, int64_t& out);
bool AnyToDouble(const std::any& a, double& out);
bool AnyToBool(const std::any& a, bool& out);
bool AnyToString(const std::any& a, std::string& out);
// Null pointers convert (to null); false when the any holds no object of a registered class.
bool AnyToObject(const std::any& a, Reflected*& raw, std::shared_ptr<Reflected>& shared);
std::string AnyTypeName(const std::any& a);
[[noreturn]] void ThrowArgMismatch(const std::string& where, const std::any& a, const std::string& wanted);

// JSON number helpers shared by the numeric traits.
int64_t ReadSigned(const nlohmann::json& j, int64_t min, int64_t max);
uint64_t ReadUnsigned(const nlohmann::json& j, uint64_t max);
// Numbers, or the texts "NaN", "Infinity", "-Infinity" (JSON has no literal for them).
double ReadFloating(const nlohmann::json& j);
// Floats as the shortest decimal that reads back to the same float ("0.1", not "0.100000001").
nlohmann::json WriteFloat(float v);
nlohmann::json WriteDouble(double v);
int64_t ReadEnum(const nlohmann::json& j, std::type_index type, const std::string& typeName);
nlohmann::json WriteEnum(int64_t v, std::type_index type);
std::string ObjectTypeName(const Object* obj);

// What the traits templates do to JSON values, out of line.
void WriteBoolTo(bool v, nlohmann::json& out);
void WriteSignedTo(int64_t v, nlohmann::json& out);
void WriteUnsignedTo(uint64_t v, nlohmann::json& out);
void WriteFloatTo(float v, nlohmann::json& out);
void WriteDoubleTo(double v, nlohmann::json& out);
void WriteEnumTo(int64_t v, std::type_index type, nlohmann::json& out);
void WriteStringTo(const std::string& v, nlohmann::json& out);
void WriteObjectRefTo(const Object* obj, nlohmann::json& out, WriteContext& ctx);
bool IsNull(const nlohmann::json& j);
void MakeNull(nlohmann::json& out);
void MakeObject(nlohmann::json& out);
void MakeArray(nlohmann::json& out);
// The size of an array; throws ReflectError for anything else.
size_t ArraySize(const nlohmann::json& j);
const nlohmann::json& ArrayItem(const nlohmann::json& j, size_t i);
// A new null item at the end of an array, to be written into.
nlohmann::json& AppendItem(nlohmann::json& array);
// The member `key` of an object, made null when missing.
nlohmann::json& MemberOf(nlohmann::json& object, const std::string& key);
// Each member of an object, in the parser's order; throws ReflectError for anything else.
void ForEachMember(const nlohmann::json& j,
                   const std::function<void(const std::string& key, const nlohmann::json& value)>& fn);
// An insertion-ordered map's [[key, value], ...] or an object; throws ReflectError for anything else.
void ForEachPair(const nlohmann::json& j,
                 const std::function<void(const std::string& key, const nlohmann::json& value)>& fn);
// A new [key, value] pair at the end of an array; returns the value to be written into.
nlohmann::json& AppendPair(nlohmann::json& array, const std::string& key);
// The "$type" tag of a shared object: false when absent; `isText` tells whether it is a text.
bool TypeTag(const nlohmann::json& j, std::string& out, bool& isText);
// Throws ReflectError unless `j` is an object: "expected an object or null, got ...".
void RequireObjectOrNull(const nlohmann::json& j);
// ReadFields over every member of `j` but "$type".
void ReadFieldsUntagged(const TypeInfo& type, void* obj, const nlohmann::json& j, ReadContext& ctx);

template <class M>
struct MemberFn;
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...)> {
  using Class = C;
  using Args = std::tuple<A...>;
  static constexpr size_t arity = sizeof...(A);
};
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...) const> : MemberFn<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...) noexcept> : MemberFn<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...) const noexcept> : MemberFn<R (C::*)(A...)> {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Element = T;
};
}  // namespace detail

// ---- field traits: how a C++ type reads, writes and copies.
//
// Each has Name(), Read(value&, json, ctx), Write(value, json&, ctx), Copy(dst&, src, ctx) and kRemaps
// (whether Copy needs the context, or plain assignment does).

template <class V, class Enable = void>
struct FieldTraits {
  // A registered struct or class held by value: a JSON object read field by field.
  static_assert(std::is_class_v<V>,
                "no field traits for this type (objects are held through Ref<T>, not raw pointers)");
  static constexpr bool kRemaps = true;
  static std::string Name() { return detail::SimpleName(detail::PrettyTypeName(typeid(V))); }
  static void Read(V& out, const nlohmann::json& j, ReadContext& ctx) {
    ReadFields(registry::Of<V>(), &out, j, ctx);
  }
  static void Write(const V& v, nlohmann::json& out, WriteContext& ctx) {
    detail::MakeObject(out);
    WriteFields(registry::Of<V>(), &v, out, ctx);
  }
  static void Copy(V& dst, const V& src, const CopyContext& ctx) {
    dst = src;
    const TypeInfo& type = registry::Of<V>();
    type.ForEachField([&](const FieldInfo& f) {
      if (f.copy) f.copy(Upcast(type, &dst, *f.owner), Upcast(type, &src, *f.owner), ctx);
    });
  }
};

struct PlainCopy {
  static constexpr bool kRemaps = false;
  template <class V>
  static void Copy(V& dst, const V& src, const CopyContext&) {
    dst = src;
  }
};

template <>
struct FieldTraits<bool> : PlainCopy {
  static std::string Name() { return "bool"; }
  static void Read(bool& out, const nlohmann::json& j, ReadContext&);
  static void Write(bool v, nlohmann::json& out, WriteContext&) { detail::WriteBoolTo(v, out); }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> : PlainCopy {
  static std::string Name() { return (std::is_signed_v<V> ? "int" : "uint") + std::to_string(sizeof(V) * 8); }
  static void Read(V& out, const nlohmann::json& j, ReadContext&) {
    if constexpr (std::is_signed_v<V>)
      out = static_cast<V>(detail::ReadSigned(j, std::numeric_limits<V>::min(), std::numeric_limits<V>::max()));
    else
      out = static_cast<V>(detail::ReadUnsigned(j, std::numeric_limits<V>::max()));
  }
  static void Write(V v, nlohmann::json& out, WriteContext&) {
    if constexpr (std::is_signed_v<V>)
      detail::WriteSignedTo(static_cast<int64_t>(v), out);
    else
      detail::WriteUnsignedTo(static_cast<uint64_t>(v), out);
  }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> : PlainCopy {
  static std::string Name() { return sizeof(V) == sizeof(float) ? "float" : "double"; }
  static void Read(V& out, const nlohmann::json& j, ReadContext&) { out = static_cast<V>(detail::ReadFloating(j)); }
  static void Write(V v, nlohmann::json& out, WriteContext&) {
    if constexpr (std::is_same_v<V, float>)
      detail::WriteFloatTo(v, out);
    else
      detail::WriteDoubleTo(static_cast<double>(v), out);
  }
};

// Registered enumerations by value name; numbers are accepted too.
template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_enum_v<V>>> : PlainCopy {
  static std::string Name() { return detail::SimpleName(detail::PrettyTypeName(typeid(V))); }
  static void Read(V& out, const nlohmann::json& j, ReadContext&) {
    out = static_cast<V>(detail::ReadEnum(j, typeid(V), Name()));
  }
  static void Write(V v, nlohmann::json& out, WriteContext&) {
    detail::WriteEnumTo(static_cast<int64_t>(v), typeid(V), out);
  }
};

#define ENGINE_PLAIN_FIELD_TRAITS(T, NAME)                                  \
  template <>                                                               \
  struct FieldTraits<T> : PlainCopy {                                       \
    static std::string Name() { return NAME; }                              \
    static void Read(T& out, const nlohmann::json& j, ReadContext& ctx);    \
    static void Write(const T& v, nlohmann::json& out, WriteContext& ctx);  \
  };
ENGINE_PLAIN_FIELD_TRAITS(std::string, "string")
ENGINE_PLAIN_FIELD_TRAITS(Vector2, "Vector2")
ENGINE_PLAIN_FIELD_TRAITS(Vector3, "Vector3")
ENGINE_PLAIN_FIELD_TRAITS(Vector4, "Vector4")
ENGINE_PLAIN_FIELD_TRAITS(Quaternion, "Quaternion")
ENGINE_PLAIN_FIELD_TRAITS(Color, "Color")
ENGINE_PLAIN_FIELD_TRAITS(Rect, "Rect")
ENGINE_PLAIN_FIELD_TRAITS(AnimationCurve, "AnimationCurve")
ENGINE_PLAIN_FIELD_TRAITS(Gradient, "Gradient")
#undef ENGINE_PLAIN_FIELD_TRAITS

// References to objects: inside the tree being read by path, or assets through the loader.
template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr bool kRemaps = true;
  static std::string Name() { return "Ref<" + detail::SimpleName(detail::PrettyTypeName(typeid(T))) + ">"; }
  static void Read(Ref<T>& out, const nlohmann::json& j, ReadContext& ctx) {
    Object* obj = ReadObjectRef(j, ctx, std::is_base_of_v<Transform, T>);
    if (!obj) {
      out.reset();
      return;
    }
    T* typed = dynamic_cast<T*>(obj);
    if (!typed)
      throw ReflectError("refers to a " + detail::ObjectTypeName(obj) + ", not a " +
                         detail::SimpleName(detail::PrettyTypeName(typeid(T))));
    out = Ref<T>(typed);
  }
  static void Write(const Ref<T>& v, nlohmann::json& out, WriteContext& ctx) {
    detail::WriteObjectRefTo(v.get(), out, ctx);
  }
  static void Copy(Ref<T>& dst, const Ref<T>& src, const CopyContext& ctx) {
    dst = Ref<T>(dynamic_cast<T*>(Resolve(ctx.Remap(src.link()))));
  }
};

template <class X>
struct FieldTraits<std::vector<X>> {
  static constexpr bool kRemaps = FieldTraits<X>::kRemaps;
  static std::string Name() { return "vector<" + FieldTraits<X>::Name() + ">"; }
  static void Read(std::vector<X>& out, const nlohmann::json& j, ReadContext& ctx) {
    const size_t n = detail::ArraySize(j);
    std::vector<X> items;
    items.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      X x{};
      try {
        FieldTraits<X>::Read(x, detail::ArrayItem(j, i), ctx);
      } catch (const std::exception& e) {
        detail::RethrowWithPrefix("[" + std::to_string(i) + "]", e);
      }
      items.push_back(std::move(x));
    }
    out = std::move(items);
  }
  static void Write(const std::vector<X>& v, nlohmann::json& out, WriteContext& ctx) {
    detail::MakeArray(out);
    for (const X& x : v) FieldTraits<X>::Write(x, detail::AppendItem(out), ctx);
  }
  static void Copy(std::vector<X>& dst, const std::vector<X>& src, const CopyContext& ctx) {
    dst = src;
    if constexpr (kRemaps && !std::is_same_v<X, bool>)
      for (size_t i = 0; i < src.size(); ++i) FieldTraits<X>::Copy(dst[i], src[i], ctx);
  }
};

template <class X, class Cmp, class Alloc>
struct FieldTraits<std::map<std::string, X, Cmp, Alloc>> {
  using Map = std::map<std::string, X, Cmp, Alloc>;
  static constexpr bool kRemaps = FieldTraits<X>::kRemaps;
  static std::string Name() { return "map<string," + FieldTraits<X>::Name() + ">"; }
  static void Read(Map& out, const nlohmann::json& j, ReadContext& ctx) {
    Map items;
    detail::ForEachMember(j, [&](const std::string& key, const nlohmann::json& value) {
      X x{};
      try {
        FieldTraits<X>::Read(x, value, ctx);
      } catch (const std::exception& e) {
        detail::RethrowWithPrefix("[\"" + key + "\"]", e);
      }
      items.emplace(key, std::move(x));
    });
    out = std::move(items);
  }
  static void Write(const Map& v, nlohmann::json& out, WriteContext& ctx) {
    detail::MakeObject(out);
    for (const auto& [key, x] : v) FieldTraits<X>::Write(x, detail::MemberOf(out, key), ctx);
  }
  static void Copy(Map& dst, const Map& src, const CopyContext& ctx) {
    dst = src;
    if constexpr (kRemaps)
      for (auto& [key, x] : dst) FieldTraits<X>::Copy(x, src.at(key), ctx);
  }
};

// Insertion-ordered maps: [[key, value], ...] keeps the order through any JSON (a JSON object is read too,
// in the order its parser gives).
template <class X, class H, class E>
struct FieldTraits<OrderedMap<std::string, X, H, E>> {
  using Map = OrderedMap<std::string, X, H, E>;
  static constexpr bool kRemaps = FieldTraits<X>::kRemaps;
  static std::string Name() { return "OrderedMap<string," + FieldTraits<X>::Name() + ">"; }
  static void Read(Map& out, const nlohmann::json& j, ReadContext& ctx) {
    Map items;
    detail::ForEachPair(j, [&](const std::string& key, const nlohmann::json& value) {
      X x{};
      try {
        FieldTraits<X>::Read(x, value, ctx);
      } catch (const std::exception& e) {
        detail::RethrowWithPrefix("[\"" + key + "\"]", e);
      }
      items.Set(key, std::move(x));
    });
    out = std::move(items);
  }
  static void Write(const Map& v, nlohmann::json& out, WriteContext& ctx) {
    detail::MakeArray(out);
    for (const auto& [key, x] : v) FieldTraits<X>::Write(x, detail::AppendPair(out, key), ctx);
  }
  static void Copy(Map& dst, const Map& src, const CopyContext& ctx) {
    dst = src;
    if constexpr (kRemaps)
      for (auto& [key, x] : dst) FieldTraits<X>::Copy(x, *src.Find(key), ctx);
  }
};

// Shared plain objects: a JSON object read field by field into a new instance, or null. For classes
// derived from Reflected, "$type" names a registered derived class to create instead.
template <class T>
struct FieldTraits<std::shared_ptr<T>> {
  static constexpr bool kRemaps = false;  // copies share the instance
  static std::string Name() { return "shared_ptr<" + FieldTraits<T>::Name() + ">"; }
  static void Read(std::shared_ptr<T>& out, const nlohmann::json& j, ReadContext& ctx) {
    if (detail::IsNull(j)) {
      out.reset();
      return;
    }
    detail::RequireObjectOrNull(j);
    const TypeInfo& declared = registry::Of<T>();
    const TypeInfo* type = &declared;
    std::shared_ptr<T> made;
    std::string tag;
    bool isText = false;
    if (detail::TypeTag(j, tag, isText)) {
      if constexpr (std::is_base_of_v<Reflected, T>) {
        if (!isText) throw ReflectError(".$type: expected a type name");
        type = registry::Find(tag);
        if (!type || !type->IsA(declared))
          throw ReflectError(".$type: '" + tag + "' is not a registered " + declared.name());
      } else {
        throw ReflectError(".$type: " + declared.name() + " has no derived classes");
      }
    }
    if constexpr (std::is_base_of_v<Reflected, T>) {
      std::shared_ptr<Reflected> obj(type->Create());
      made = std::dynamic_pointer_cast<T>(obj);
      if (!made) throw ReflectError(type->name() + " is not a " + declared.name());
      detail::ReadFieldsUntagged(*type, type->Cast(made.get()), j, ctx);
    } else if constexpr (std::is_default_constructible_v<T>) {
      made = std::make_shared<T>();
      detail::ReadFieldsUntagged(*type, made.get(), j, ctx);
    } else {
      throw ReflectError(declared.name() + " has no default constructor");
    }
    out = std::move(made);
  }
  static void Write(const std::shared_ptr<T>& v, nlohmann::json& out, WriteContext& ctx) {
    if (!v) {
      detail::MakeNull(out);
      return;
    }
    detail::MakeObject(out);
    const TypeInfo* type = &registry::Of<T>();
    const void* obj = v.get();
    if constexpr (std::is_base_of_v<Reflected, T>) {
      const TypeInfo* dynamicType = v->GetType();
      if (!dynamicType)
        throw ReflectError("the object's class " + detail::PrettyTypeName(typeid(*v)) + " is not registered");
      if (dynamicType != type) {
        detail::WriteStringTo(dynamicType->fullName(), detail::MemberOf(out, "$type"));
        type = dynamicType;
        obj = type->Cast(static_cast<const Reflected*>(v.get()));
      }
    }
    WriteFields(*type, obj, out, ctx);
  }
  static void Copy(std::shared_ptr<T>& dst, const std::shared_ptr<T>& src, const CopyContext&) { dst = src; }
};

template <>
struct FieldTraits<PersistentEvent> {
  static constexpr bool kRemaps = true;
  static std::string Name() { return "PersistentEvent"; }
  static void Read(PersistentEvent& out, const nlohmann::json& j, ReadContext& ctx);
  static void Write(const PersistentEvent& v, nlohmann::json& out, WriteContext& ctx);
  static void Copy(PersistentEvent& dst, const PersistentEvent& src, const CopyContext& ctx);
};

// ---- method arguments: the parameter types a registered method may take.

template <class P, class Enable = void>
struct ArgTraits {
  static_assert(sizeof(P) == 0,
                "registered methods take nothing or one int, float, bool, string, enum, object pointer or Ref");
};
template <class P>
struct ArgTraits<P, std::enable_if_t<(std::is_integral_v<P> && !std::is_same_v<P, bool>) || std::is_enum_v<P>>> {
  static constexpr ArgKind kind = ArgKind::Int;
  static std::string Name() { return FieldTraits<P>::Name(); }
  static P From(const std::any& a, const std::string& where) {
    int64_t v;
    if (!detail::AnyToInt64(a, v)) detail::ThrowArgMismatch(where, a, Name());
    return static_cast<P>(v);
  }
};
template <class P>
struct ArgTraits<P, std::enable_if_t<std::is_floating_point_v<P>>> {
  static constexpr ArgKind kind = ArgKind::Float;
  static std::string Name() { return FieldTraits<P>::Name(); }
  static P From(const std::any& a, const std::string& where) {
    double v;
    if (!detail::AnyToDouble(a, v)) detail::ThrowArgMismatch(where, a, Name());
    return static_cast<P>(v);
  }
};
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static std::string Name() { return "bool"; }
  static bool From(const std::any& a, const std::string& where) {
    bool v;
    if (!detail::AnyToBool(a, v)) detail::ThrowArgMismatch(where, a, Name());
    return v;
  }
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static std::string Name() { return "string"; }
  static std::string From(const std::any& a, const std::string& where) {
    std::string v;
    if (!detail::AnyToString(a, v)) detail::ThrowArgMismatch(where, a, Name());
    return v;
  }
};
template <>
struct ArgTraits<std::string_view> : ArgTraits<std::string> {};

// An object of a registered class, given as a pointer, a Ref or a shared_ptr; a pointer of the wrong class
// is a mismatch, a null one passes.
template <class U>
U* ObjectArgFrom(const std::any& a, const std::string& where, std::shared_ptr<U>* shared = nullptr) {
  Reflected* raw = nullptr;
  std::shared_ptr<Reflected> owner;
  std::string wanted = detail::SimpleName(detail::PrettyTypeName(typeid(U)));
  if (!detail::AnyToObject(a, raw, owner)) detail::ThrowArgMismatch(where, a, wanted);
  if (!raw) return nullptr;
  U* typed = dynamic_cast<U*>(raw);
  if (!typed) detail::ThrowArgMismatch(where, a, wanted);
  if (shared) {
    if (!owner) detail::ThrowArgMismatch(where, a, "shared_ptr<" + wanted + ">");
    *shared = std::shared_ptr<U>(owner, typed);
  }
  return typed;
}
template <class U>
struct ArgTraits<U*, std::enable_if_t<std::is_base_of_v<Reflected, U>>> {
  static constexpr ArgKind kind = ArgKind::Object;
  static std::string Name() { return detail::SimpleName(detail::PrettyTypeName(typeid(U))); }
  static U* From(const std::any& a, const std::string& where) {
    return ObjectArgFrom<std::remove_const_t<U>>(a, where);
  }
};
template <class U>
struct ArgTraits<Ref<U>> {
  static constexpr ArgKind kind = ArgKind::Object;
  static std::string Name() { return detail::SimpleName(detail::PrettyTypeName(typeid(U))); }
  static Ref<U> From(const std::any& a, const std::string& where) { return Ref<U>(ObjectArgFrom<U>(a, where)); }
};
template <class U>
struct ArgTraits<std::shared_ptr<U>, std::enable_if_t<std::is_base_of_v<Reflected, U>>> {
  static constexpr ArgKind kind = ArgKind::Object;
  static std::string Name() { return detail::SimpleName(detail::PrettyTypeName(typeid(U))); }
  static std::shared_ptr<U> From(const std::any& a, const std::string& where) {
    std::shared_ptr<U> out;
    ObjectArgFrom<U>(a, where, &out);
    return out;
  }
};

template <class T>
class TypeBuilder;

struct detail_registry {
  static TypeInfo& Add(std::unique_ptr<TypeInfo> info, void* (*upcast)(void*));
  [[noreturn]] static void Fail(const std::string& what);

  template <class T>
  static void AddObjectArgs() {
    detail::AddObjectArg(typeid(T*), [](const std::any& a, Reflected*& raw, std::shared_ptr<Reflected>&) {
      raw = std::any_cast<T*>(a);
      return true;
    });
    detail::AddObjectArg(typeid(const T*), [](const std::any& a, Reflected*& raw, std::shared_ptr<Reflected>&) {
      raw = const_cast<T*>(std::any_cast<const T*>(a));
      return true;
    });
    detail::AddObjectArg(typeid(std::shared_ptr<T>),
                         [](const std::any& a, Reflected*& raw, std::shared_ptr<Reflected>& shared) {
                           shared = std::any_cast<const std::shared_ptr<T>&>(a);
                           raw = shared.get();
                           return true;
                         });
    if constexpr (std::is_base_of_v<Object, T>)
      detail::AddObjectArg(typeid(Ref<T>), [](const std::any& a, Reflected*& raw, std::shared_ptr<Reflected>&) {
        raw = std::any_cast<const Ref<T>&>(a).get();
        return true;
      });
  }

  template <class T, class Base>
  static void Register(const char* cppName, void (*fill)(TypeBuilder<T>&)) {
    static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>, "Base is not a base class of T");
    auto info = std::make_unique<TypeInfo>();
    info->fullName_ = detail::CleanFullName(cppName);
    info->name_ = detail::SimpleName(info->fullName_);
    info->cppType_ = typeid(T);
    info->baseType_ = typeid(Base);
    if constexpr (std::is_base_of_v<Reflected, T>) {
      info->castFrom_ = [](Reflected* obj) -> void* { return dynamic_cast<T*>(obj); };
      if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->factory_ = []() -> std::unique_ptr<Reflected> { return std::make_unique<T>(); };
      AddObjectArgs<T>();
    } else {
      info->castFrom_ = [](Reflected*) -> void* { return nullptr; };
    }
    void* (*upcast)(void*) = nullptr;
    if constexpr (!std::is_void_v<Base>)
      upcast = [](void* obj) -> void* { return static_cast<Base*>(static_cast<T*>(obj)); };
    TypeBuilder<T> builder(*info);
    fill(builder);
    Add(std::move(info), upcast);
  }
};

// ---- the builder the registration body fills

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  const TypeInfo& info() const { return info_; }

  // A data member (of T or of one of its bases).
  template <class V, class C>
  TypeBuilder& Field(std::string name, V C::*member, Visibility visibility = Visibility::Public) {
    static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
    FieldInfo f = NewField<V>(std::move(name), visibility);
    f.read = [member](void* obj, const nlohmann::json& j, ReadContext& ctx) {
      FieldTraits<V>::Read(static_cast<T*>(obj)->*member, j, ctx);
    };
    f.write = [member](const void* obj, nlohmann::json& out, WriteContext& ctx) {
      FieldTraits<V>::Write(static_cast<const T*>(obj)->*member, out, ctx);
    };
    f.copy = [member](void* dst, const void* src, const CopyContext& ctx) {
      FieldTraits<V>::Copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, ctx);
    };
    f.get = [member](const void* obj) { return std::any(static_cast<const T*>(obj)->*member); };
    std::string where = f.name;
    f.set = [member, where](void* obj, const std::any& value) {
      static_cast<T*>(obj)->*member = AnyAs<V>(value, where);
    };
    return Add(std::move(f));
  }

  // A value reached through accessors: a getter returning V (or const V&) and a setter taking V (or
  // const V&). The overloads let `&T::x, &T::x` pick a same-named getter and setter.
  template <class V>
  TypeBuilder& Property(std::string name, const V& (T::*getter)() const, void (T::*setter)(const V&),
                        Visibility visibility = Visibility::Public) {
    return Accessors<V>(std::move(name), [getter](const T& o) -> V { return (o.*getter)(); },
                        [setter](T& o, const V& v) { (o.*setter)(v); }, visibility);
  }
  template <class V>
  TypeBuilder& Property(std::string name, V (T::*getter)() const, void (T::*setter)(const V&),
                        Visibility visibility = Visibility::Public) {
    return Accessors<V>(std::move(name), [getter](const T& o) -> V { return (o.*getter)(); },
                        [setter](T& o, const V& v) { (o.*setter)(v); }, visibility);
  }
  template <class V>
  TypeBuilder& Property(std::string name, const V& (T::*getter)() const, void (T::*setter)(V),
                        Visibility visibility = Visibility::Public) {
    return Accessors<V>(std::move(name), [getter](const T& o) -> V { return (o.*getter)(); },
                        [setter](T& o, const V& v) { (o.*setter)(v); }, visibility);
  }
  template <class V>
  TypeBuilder& Property(std::string name, V (T::*getter)() const, void (T::*setter)(V),
                        Visibility visibility = Visibility::Public) {
    return Accessors<V>(std::move(name), [getter](const T& o) -> V { return (o.*getter)(); },
                        [setter](T& o, const V& v) { (o.*setter)(v); }, visibility);
  }
  // Any callables: getter(const T&) -> V, setter(T&, const V&).
  template <class V>
  TypeBuilder& Property(std::string name, std::function<V(const T&)> getter,
                        std::function<void(T&, const V&)> setter, Visibility visibility = Visibility::Public) {
    return Accessors<V>(std::move(name), std::move(getter), std::move(setter), visibility);
  }

  // A method with no argument or one (see ArgTraits); its result is ignored.
  template <class M>
  TypeBuilder& Method(std::string name, M method, Visibility visibility = Visibility::Public) {
    using Traits = detail::MemberFn<M>;
    using C = typename Traits::Class;
    static_assert(std::is_base_of_v<C, T>, "the method belongs to another class");
    static_assert(Traits::arity <= 1, "registered methods take at most one argument");
    for (const MethodInfo& m : info_.methods_)
      if (m.name == name) detail_registry::Fail(info_.fullName_ + "." + name + " is registered twice");
    MethodInfo m;
    m.name = std::move(name);
    m.visibility = visibility;
    m.owner = &info_;
    std::string where = info_.name_ + "." + m.name;
    if constexpr (Traits::arity == 0) {
      m.arg = ArgKind::None;
      m.invoke = [method, where](void* obj, const std::any& arg) {
        if (arg.has_value())
          throw ReflectError(where + ": takes no argument, got " + detail::AnyTypeName(arg));
        (static_cast<C*>(static_cast<T*>(obj))->*method)();
      };
    } else {
      using P = std::remove_cv_t<std::remove_reference_t<std::tuple_element_t<0, typename Traits::Args>>>;
      m.arg = ArgTraits<P>::kind;
      m.argTypeName = ArgTraits<P>::Name();
      m.invoke = [method, where](void* obj, const std::any& arg) {
        if constexpr (std::is_same_v<P, std::string_view>) {
          std::string text = ArgTraits<std::string>::From(arg, where);
          (static_cast<C*>(static_cast<T*>(obj))->*method)(std::string_view(text));
        } else {
          (static_cast<C*>(static_cast<T*>(obj))->*method)(ArgTraits<P>::From(arg, where));
        }
      };
    }
    info_.methods_.push_back(std::move(m));
    return *this;
  }

  // No factory even though T could be made: for classes that must not be created by name.
  TypeBuilder& NotCreatable() {
    info_.factory_ = nullptr;
    return *this;
  }

 private:
  template <class V>
  static V AnyAs(const std::any& value, const std::string& where) {
    if (const V* v = std::any_cast<V>(&value)) return *v;
    throw ReflectError(where + ": expects " + FieldTraits<V>::Name() + ", got " + detail::AnyTypeName(value));
  }

  template <class V>
  FieldInfo NewField(std::string name, Visibility visibility) {
    for (const FieldInfo& f : info_.fields_)
      if (f.name == name) detail_registry::Fail(info_.fullName_ + "." + name + " is registered twice");
    FieldInfo f;
    f.name = std::move(name);
    f.visibility = visibility;
    f.typeName = FieldTraits<V>::Name();
    f.cppType = typeid(V);
    f.owner = &info_;
    return f;
  }

  template <class S>
  static bool HasSetter(const S& setter) {
    if constexpr (std::is_constructible_v<bool, const S&>)
      return static_cast<bool>(setter);
    else
      return true;
  }

  template <class V, class G, class S>
  TypeBuilder& Accessors(std::string name, G getter, S setter, Visibility visibility) {
    FieldInfo f = NewField<V>(std::move(name), visibility);
    std::string where = f.name;
    f.get = [getter](const void* obj) { return std::any(getter(*static_cast<const T*>(obj))); };
    f.write = [getter](const void* obj, nlohmann::json& out, WriteContext& ctx) {
      FieldTraits<V>::Write(getter(*static_cast<const T*>(obj)), out, ctx);
    };
    if (HasSetter(setter)) {
      f.read = [getter, setter](void* obj, const nlohmann::json& j, ReadContext& ctx) {
        V v = getter(*static_cast<const T*>(obj));  // onto the current value: partial objects keep the rest
        FieldTraits<V>::Read(v, j, ctx);
        setter(*static_cast<T*>(obj), v);
      };
      f.copy = [getter, setter](void* dst, const void* src, const CopyContext& ctx) {
        V v = getter(*static_cast<const T*>(dst));
        FieldTraits<V>::Copy(v, getter(*static_cast<const T*>(src)), ctx);
        setter(*static_cast<T*>(dst), v);
      };
      f.set = [setter, where](void* obj, const std::any& value) { setter(*static_cast<T*>(obj), AnyAs<V>(value, where)); };
    } else {
      f.read = [where](void*, const nlohmann::json&, ReadContext&) { throw ReflectError(where + " is read-only"); };
      f.set = [where](void*, const std::any&) { throw ReflectError(where + " is read-only"); };
      f.write = nullptr;  // a dump could not read it back
    }
    return Add(std::move(f));
  }

  TypeBuilder& Add(FieldInfo f) {
    info_.fields_.push_back(std::move(f));
    return *this;
  }

  TypeInfo& info_;
};

namespace detail {
// Enum values given as numbers or as the enumerators themselves.
struct EnumEntry {
  template <class E>
  EnumEntry(const char* n, E v) : name(n), value(static_cast<int64_t>(v)) {}
  std::string name;
  int64_t value;
};
inline void RegisterEnumEntries(std::type_index type, const char* name, std::initializer_list<EnumEntry> entries) {
  std::vector<std::pair<std::string, int64_t>> values;
  for (const auto& e : entries) values.emplace_back(e.name, e.value);
  registry::RegisterEnum(type, name, std::move(values));
}
}  // namespace detail

}  // namespace engine

#define ENGINE_REFLECT_CONCAT2(a, b) a##b
#define ENGINE_REFLECT_CONCAT(a, b) ENGINE_REFLECT_CONCAT2(a, b)

// Each registration is an entry of the linker section "engine_types" (engine/reflect/type_section.h), made by
// the compiler with nothing to run at load; the module's walker registers it when the start-up calls it.
#define ENGINE_TYPE_ENTRY(name) \
  __attribute__((used, retain, section("engine_types"))) static constinit const ::engine::TypeEntry name

#define ENGINE_REGISTER(T, Base)                                                                     \
  template <>                                                                                        \
  struct engine::Registrar<T> {                                                                      \
    static void Fill(::engine::TypeBuilder<T>& t);                                                   \
  };                                                                                                 \
  ENGINE_TYPE_ENTRY(ENGINE_REFLECT_CONCAT(engine_type_, __COUNTER__)){                               \
      #T, +[] { ::engine::detail_registry::Register<T, Base>(#T, &::engine::Registrar<T>::Fill); }}; \
  void engine::Registrar<T>::Fill([[maybe_unused]] ::engine::TypeBuilder<T>& t)

#define ENGINE_REGISTER_ENUM(Type, ...)                                           \
  ENGINE_TYPE_ENTRY(ENGINE_REFLECT_CONCAT(engine_enum_, __COUNTER__)){           \
      #Type, +[] { ::engine::detail::RegisterEnumEntries(typeid(Type), #Type, __VA_ARGS__); }}
