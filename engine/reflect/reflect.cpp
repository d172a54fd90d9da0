/*
 * Holds the process-wide table of registered classes and enumerations and answers lookups, casts
 * and calls from it. The start-up walk passes each module's entries to AddTypeEntries; each entry
 * runs a Register or RegisterEnum that fills the table, and lookups find nothing until then. A
 * TypeInfo links to its base by type id, so walks up the chain need the bases registered by the
 * time they run. Invoke joins the parts: dynamic type, method search through the bases, cast to
 * the declaring class, then argument conversion by the AnyTo helpers.
 */
#include "engine/reflect/reflect.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/math.h"
#include "engine/reflect/register.h"

namespace engine {

namespace {

struct EnumData {
  std::string name;
  std::vector<std::pair<std::string, int64_t>> values;
};

// Filled by the modules' walks (engine/reflect/type_section.h); empty until the engine's start runs.
struct Registry {
  // Owns the TypeInfos. The maps below hold raw pointers to them, which stay valid as this vector
  // grows because each object has its own allocation.
  std::vector<std::unique_ptr<TypeInfo>> types;  // registration order
  std::unordered_map<std::type_index, TypeInfo*> byType;
  std::unordered_map<std::string, TypeInfo*> byFullName;
  // A multimap because classes in different namespaces may share a simple name. Classes outside
  // any namespace are found through byFullName instead.
  std::unordered_multimap<std::string, TypeInfo*> bySimpleName;
  // One step from a class to its direct base; a root class has no entry.
  std::unordered_map<const TypeInfo*, void* (*)(void*)> upcasts;
  // Keyed by the exact type a std::any holds: T*, const T*, shared_ptr<T> or Ref<T> of a
  // registered T.
  std::unordered_map<std::type_index, detail::ObjectArgFn> objectArgs;
  std::unordered_map<std::type_index, EnumData> enums;
  std::unordered_set<const TypeEntry*> taken;  // the section entries registered so far

  static Registry& Get() {
    static Registry r;
    return r;
  }
};

[[noreturn]] void RegistrationFailure(const std::string& what) {
  throw ReflectError("type registration failed: " + what);
}

}  // namespace

// ---- TypeInfo

const TypeInfo* TypeInfo::base() const {
  // Resolved on first use, not at registration, so a class may be registered before its base.
  if (baseResolved_) return base_;
  if (baseType_ == std::type_index(typeid(void))) {
    baseResolved_ = true;
    return nullptr;
  }
  const TypeInfo* b = registry::Find(baseType_);
  // Thrown before baseResolved_ is set, so a later call looks the base up again.
  if (!b) throw ReflectError(fmt::format("the base class of {} is not registered", fullName_));
  base_ = b;
  baseResolved_ = true;
  return base_;
}

// Comparing addresses is enough because Add admits one TypeInfo per C++ type. A type counts as
// being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base())
    if (t == &other) return true;
  return false;
}

std::unique_ptr<Reflected> TypeInfo::Create() const {
  if (!factory_) throw ReflectError(fmt::format("{} can't be created by name (abstract or no default constructor)", fullName_));
  return factory_();
}

// The most derived match wins, so a field hides a base's field of the same name. Its functions
// expect the object as f.owner, which may be a base of this type.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const FieldInfo& f : t->fields_)
      if (f.name == name) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const MethodInfo& m : t->methods_)
      if (m.name == name) return &m;
  return nullptr;
}

// The chain is collected from this class upwards and walked backwards: Derived, Middle, Root is
// visited as Root, Middle, Derived. A name declared at two levels is visited twice.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields_) fn(f);
}

// While a constructor or destructor runs, typeid gives the class being built or torn down, not the
// final one.
const TypeInfo* Reflected::GetType() const { return registry::Find(std::type_index(typeid(*this))); }

// ---- registration

TypeInfo& detail_registry::Add(std::unique_ptr<TypeInfo> info, void* (*upcast)(void*)) {
  auto& r = Registry::Get();
  // Both checks come before the first insertion below, so a rejected class leaves no partial set
  // of name and type entries.
  if (r.byType.count(info->cppType_)) RegistrationFailure(info->fullName_ + " is registered twice");
  if (r.byFullName.count(info->fullName_)) RegistrationFailure("two classes are named " + info->fullName_);
  TypeInfo* t = info.get();
  r.byType.emplace(t->cppType_, t);
  r.byFullName.emplace(t->fullName_, t);
  if (t->name_ != t->fullName_) r.bySimpleName.emplace(t->name_, t);
  if (upcast) r.upcasts.emplace(t, upcast);
  r.types.push_back(std::move(info));
  return *t;
}

void detail_registry::Fail(const std::string& what) { RegistrationFailure(what); }

int registry::AddTypeEntries(const TypeEntry* begin, const TypeEntry* end) {
  auto& r = Registry::Get();
  int added = 0;
  for (const TypeEntry* e = begin; e != end; ++e) {
    if (r.taken.count(e)) continue;
    // Marked as taken only after add() returns: if it throws, this entry can be tried again while
    // the earlier ones stay registered.
    e->add();
    r.taken.insert(e);
    ++added;
  }
  return added;
}

namespace detail {

std::string SimpleName(std::string_view full) {
  auto pos = full.rfind("::");
  return std::string(pos == std::string_view::npos ? full : full.substr(pos + 2));
}

// Evens out the spelling of the macro's text, so that "::engine::Image" and "engine::Image" give
// the same key.
std::string CleanFullName(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  if (out.rfind("::", 0) == 0) out.erase(0, 2);
  return out;
}

std::string PrettyTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, so it is copied into a string and then freed;
  // on failure the raw type name is used.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return out;
}

void AddObjectArg(std::type_index held, ObjectArgFn fn) { Registry::Get().objectArgs.emplace(held, fn); }

// Climbs exactly one level. `obj` must already point to the object as `type`, and the result may
// be a different address.
void* UpcastStep(const TypeInfo& type, void* obj) {
  auto& r = Registry::Get();
  auto it = r.upcasts.find(&type);
  if (it == r.upcasts.end())
    throw ReflectError(fmt::format("{} has no registered base to view it as", type.fullName()));
  return it->second(obj);
}

// ---- argument conversion

namespace {
template <class... Ts, class F>
bool VisitNumber(const std::any& a, F&& fn) {
  // std::any_cast needs the exact held type, so each is compared in turn and the fold stops at the
  // first match. An empty any matches none and gives false.
  return ((a.type() == typeid(Ts) ? (fn(std::any_cast<Ts>(a)), true) : false) || ...);
}
template <class F>
bool VisitAnyNumber(const std::any& a, F&& fn) {
  return VisitNumber<int, int64_t, long long, unsigned, uint64_t, unsigned long long, short, unsigned short,
                     int8_t, uint8_t, char, float, double, long double, bool>(a, fn);
}
}  // namespace

// Leaves `out` alone when it returns false. An unsigned value above the int64_t range wraps: the
// largest uint64_t becomes -1, and casting that back to uint64_t restores it.
bool AnyToInt64(const std::any& a, int64_t& out) {
  return VisitAnyNumber(a, [&](auto v) {
    using V = decltype(v);
    if constexpr (std::is_floating_point_v<V>)
      out = mathf::TruncToLong(static_cast<double>(v));
    else
      out = static_cast<int64_t>(v);
  });
}

bool AnyToDouble(const std::any& a, double& out) {
  return VisitAnyNumber(a, [&](auto v) { out = static_cast<double>(v); });
}

// Compares with zero without truncating first, so 0.5 is true.
bool AnyToBool(const std::any& a, bool& out) {
  return VisitAnyNumber(a, [&](auto v) { out = v != 0; });
}

bool AnyToString(const std::any& a, std::string& out) {
  if (a.type() == typeid(std::string)) {
    out = std::any_cast<const std::string&>(a);
  } else if (a.type() == typeid(const char*)) {
    const char* s = std::any_cast<const char*>(a);
    out = s ? s : "";
  } else if (a.type() == typeid(char*)) {
    const char* s = std::any_cast<char*>(a);
    out = s ? s : "";
  } else if (a.type() == typeid(std::string_view)) {
    out = std::string(std::any_cast<std::string_view>(a));
  } else {
    return false;
  }
  return true;
}

// Only a held shared_ptr fills `shared`; ObjectArgFrom relies on this to refuse a bare pointer
// where a method wants shared ownership. An empty any returns false, unlike a held nullptr.
bool AnyToObject(const std::any& a, Reflected*& raw, std::shared_ptr<Reflected>& shared) {
  raw = nullptr;
  shared.reset();
  if (a.type() == typeid(std::nullptr_t)) return true;
  auto& r = Registry::Get();
  auto it = r.objectArgs.find(std::type_index(a.type()));
  if (it == r.objectArgs.end()) return false;
  return it->second(a, raw, shared);
}

std::string AnyTypeName(const std::any& a) {
  if (!a.has_value()) return "nothing";
  if (a.type() == typeid(std::string) || a.type() == typeid(const char*) || a.type() == typeid(char*) ||
      a.type() == typeid(std::string_view))
    return "string";
  return PrettyTypeName(a.type());
}

[[noreturn]] void ThrowArgMismatch(const std::string& where, const std::any& a, const std::string& wanted) {
  if (!a.has_value()) throw ReflectError(fmt::format("{}: needs an argument ({})", where, wanted));
  throw ReflectError(fmt::format("{}: an argument of type {} does not convert to {}", where, AnyTypeName(a), wanted));
}

}  // namespace detail

// ---- lookups

namespace registry {

const TypeInfo* Find(std::string_view name) {
  auto& r = Registry::Get();
  std::string key(name);
  if (auto it = r.byFullName.find(key); it != r.byFullName.end()) return it->second;
  auto [lo, hi] = r.bySimpleName.equal_range(key);
  // A simple name answers only when exactly one class has it. With a::Tab and b::Tab registered,
  // "Tab" gives null, unless a global Tab was already matched by full name above.
  if (lo == hi || std::next(lo) != hi) return nullptr;
  return lo->second;
}

std::vector<const TypeInfo*> FindAll(std::string_view name) {
  auto& r = Registry::Get();
  std::string key(name);
  std::vector<const TypeInfo*> out;
  if (auto it = r.byFullName.find(key); it != r.byFullName.end()) out.push_back(it->second);
  auto [lo, hi] = r.bySimpleName.equal_range(key);
  for (auto it = lo; it != hi; ++it)
    if (std::find(out.begin(), out.end(), it->second) == out.end()) out.push_back(it->second);
  return out;
}

const TypeInfo* Find(std::type_index type) {
  auto& r = Registry::Get();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> All() {
  std::vector<const TypeInfo*> out;
  for (auto& t : Registry::Get().types) out.push_back(t.get());
  return out;
}

// Unique by C++ type only; the stored name loses its namespaces, so two enumerations may share it.
void RegisterEnum(std::type_index type, std::string name, std::vector<std::pair<std::string, int64_t>> values) {
  auto& r = Registry::Get();
  if (r.enums.count(type)) RegistrationFailure("enum " + name + " is registered twice");
  r.enums.emplace(type, EnumData{detail::SimpleName(detail::CleanFullName(name)), std::move(values)});
}

const std::vector<std::pair<std::string, int64_t>>* EnumValues(std::type_index type) {
  auto& r = Registry::Get();
  auto it = r.enums.find(type);
  return it == r.enums.end() ? nullptr : &it->second.values;
}

const std::string* EnumName(std::type_index type) {
  auto& r = Registry::Get();
  auto it = r.enums.find(type);
  return it == r.enums.end() ? nullptr : &it->second.name;
}

size_t EnumCount() { return Registry::Get().enums.size(); }

bool Invoke(Reflected& obj, std::string_view method, const std::any& arg) {
  const TypeInfo* type = obj.GetType();
  if (!type) return false;
  const MethodInfo* m = type->FindMethod(method);
  if (!m) return false;
  // An inherited method's `invoke` casts the void* straight to its declaring class, so the object
  // must be cast to that class, not to its dynamic type.
  const TypeInfo* owner = m->owner ? m->owner : type;
  m->invoke(owner->Cast(&obj), arg);
  return true;
}

}  // namespace registry

}  // namespace engine
