#pragma once
// The registry of the program's classes by name: factories, bases, fields and methods.
// Light header: registration itself lives in reflect/register.h, included only by .cpp files.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/handle.h"

namespace engine {

class TypeInfo;

// Root of every class whose run-time type the registry can tell.
class Reflected {
 public:
  virtual ~Reflected() = default;
  // The registered type of the object's dynamic class; null if that exact class is not registered (a
  // run-time type id can't be walked to a base, so each class that needs it registers itself).
  const TypeInfo* GetType() const;
};

enum class Visibility : uint8_t { Public, Protected, Private };

class ReflectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Maps references inside a copied subtree to their copies; outside references map to themselves.
struct CopyContext {
  virtual ~CopyContext() = default;
  virtual ObjectLink Remap(ObjectLink link) const = 0;
};

// Opaque to the registry: the template loader and dumper define them.
struct ReadContext;
struct WriteContext;

struct FieldInfo {
  std::string name;
  Visibility visibility = Visibility::Public;
  std::string typeName;
  std::type_index cppType = typeid(void);
  const TypeInfo* owner = nullptr;  // the declaring class
  // Serialized form (templates, scene files, data assets, JSON copies).
  std::function<void(void* obj, const nlohmann::json& value, ReadContext& ctx)> read;
  std::function<void(const void* obj, nlohmann::json& out, WriteContext& ctx)> write;
  // Field-wise copy for instantiation; references go through the context.
  std::function<void(void* dst, const void* src, const CopyContext& ctx)> copy;
  // Typed access by value; `set` throws ReflectError when the value has another type.
  std::function<std::any(const void* obj)> get;
  std::function<void(void* obj, const std::any& value)> set;
};

enum class ArgKind : uint8_t { None, Int, Float, Bool, String, Object };

struct MethodInfo {
  std::string name;
  Visibility visibility = Visibility::Public;
  ArgKind arg = ArgKind::None;
  std::string argTypeName;
  const TypeInfo* owner = nullptr;  // the declaring class; `invoke` takes the object cast to it
  // Converts `arg` to the parameter type (numbers between each other, texts, objects); throws ReflectError.
  std::function<void(void* obj, const std::any& arg)> invoke;
};

class TypeInfo {
 public:
  const std::string& name() const { return name_; }          // simple name: "Image"
  const std::string& fullName() const { return fullName_; }  // with namespaces: "engine::Image"
  std::type_index cppType() const { return cppType_; }
  const TypeInfo* base() const;
  bool IsA(const TypeInfo& other) const;
  bool IsAbstract() const { return !factory_; }

  // Creates a default instance with the argument-less constructor; throws ReflectError for abstract types.
  std::unique_ptr<Reflected> Create() const;

  const std::vector<FieldInfo>& ownFields() const { return fields_; }
  const std::vector<MethodInfo>& ownMethods() const { return methods_; }
  // Searches this class, then its bases.
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  // Fields of the whole chain, the root class's first.
  void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
  // A void* to the object as this type (the registered classes are single-inheritance from the root).
  void* Cast(Reflected* obj) const { return castFrom_(obj); }
  const void* Cast(const Reflected* obj) const { return castFrom_(const_cast<Reflected*>(obj)); }

 private:
  template <class T>
  friend class TypeBuilder;
  friend struct detail_registry;
  std::string name_, fullName_;
  std::type_index cppType_ = typeid(void);
  std::type_index baseType_ = typeid(void);
  mutable const TypeInfo* base_ = nullptr;
  mutable bool baseResolved_ = false;
  std::function<std::unique_ptr<Reflected>()> factory_;
  std::function<void*(Reflected*)> castFrom_;
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
};

namespace registry {
// By simple name ("MainView") or full name ("varel::game::ui::MainView").
const TypeInfo* Find(std::string_view name);
const TypeInfo* Find(std::type_index type);
template <class T>
const TypeInfo& Of() {
  if (auto* t = Find(std::type_index(typeid(T)))) return *t;
  throw ReflectError(std::string("type not registered: ") + typeid(T).name());
}
std::vector<const TypeInfo*> All();
// Every type answering to the name (several when a simple name is shared, and Find then answers null).
std::vector<const TypeInfo*> FindAll(std::string_view name);

// Enumerations read and written by name.
void RegisterEnum(std::type_index type, std::string name, std::vector<std::pair<std::string, int64_t>> values);
const std::vector<std::pair<std::string, int64_t>>* EnumValues(std::type_index type);
// The registered enumeration's simple name; null when not registered.
const std::string* EnumName(std::type_index type);
size_t EnumCount();

// Calls the named method (searched through the bases) on the object; false when it has none (or its class
// is not registered). Visibility is not checked.
bool Invoke(Reflected& obj, std::string_view method, const std::any& arg = {});
}  // namespace registry

// Specialised for each registered class by ENGINE_REGISTER (reflect/register.h).
template <class T>
struct Registrar;

}  // namespace engine

// Inside a class whose non-public members are registered.
#define ENGINE_REFLECT(T) friend struct ::engine::Registrar<T>;
