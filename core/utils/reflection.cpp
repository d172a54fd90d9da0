#include "core/utils/reflection.h"

#include <mutex>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/reflect/serialize.h"

ENGINE_REGISTER(varel::game::InitEvent, engine::Component) {
  t.Field("m_InitializeEvent", &varel::game::InitEvent::m_InitializeEvent, engine::Visibility::Private);
}

namespace varel::game {

namespace {
struct AttributeTable {
  std::mutex mutex;
  std::unordered_map<std::type_index, std::vector<std::shared_ptr<const ClassAttribute>>> byClass;
};
AttributeTable& Attributes() {
  static AttributeTable table;  // filled from static initialisers, so made on first use
  return table;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "vector<X>" -> "X".
std::string Inner(const std::string& name, size_t prefixLength) {
  if (name.size() < prefixLength + 1) return {};
  return name.substr(prefixLength, name.size() - prefixLength - 1);
}

ReflectType FieldType(const engine::FieldInfo& f) {
  if (const engine::TypeInfo* t = engine::registry::Find(f.cppType)) return {f.typeName, t};
  return ReflectType::FromName(f.typeName);
}
}  // namespace

void ClassAttributes::Add(std::type_index cls, std::shared_ptr<const ClassAttribute> attribute) {
  auto& table = Attributes();
  std::lock_guard lock(table.mutex);
  table.byClass[cls].push_back(std::move(attribute));
}

std::vector<std::shared_ptr<const ClassAttribute>> ClassAttributes::Of(const engine::TypeInfo& type, bool inherit) {
  auto& table = Attributes();
  std::lock_guard lock(table.mutex);
  std::vector<std::shared_ptr<const ClassAttribute>> out;
  for (const engine::TypeInfo* t = &type; t; t = inherit ? t->base() : nullptr) {
    auto it = table.byClass.find(t->cppType());
    if (it != table.byClass.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  }
  return out;
}

namespace detail {

ObjectView ViewOf(const engine::Reflected& obj) {
  const engine::TypeInfo* type = obj.GetType();
  if (!type)
    throw engine::ReflectError("the object's class is not registered: " +
                               engine::detail::PrettyTypeName(typeid(obj)));
  return {type, type->Cast(&obj)};
}

std::vector<const engine::TypeInfo*> ClassesWith(bool (*matches)(const ClassAttribute&)) {
  std::vector<const engine::TypeInfo*> out;
  for (const engine::TypeInfo* type : engine::registry::All()) {
    if (StartsWith(type->fullName(), "engine::")) continue;
    for (const auto& attribute : ClassAttributes::Of(*type, true))
      if (matches(*attribute)) {
        out.push_back(type);
        break;
      }
  }
  return out;
}

}  // namespace detail

void ClassClone::CloneWork(const engine::TypeInfo& sourceType, const engine::TypeInfo& targetType,
                           const void* sourceObj, void* targetObj) {
  sourceType.ForEachField([&](const engine::FieldInfo& f) {
    const engine::FieldInfo* to = targetType.FindField(f.name);
    if (!to || to->visibility != engine::Visibility::Public) {
      engine::console::Log(f.name + " 没找到");
      return;
    }
    std::any value = f.get(engine::Upcast(sourceType, sourceObj, *f.owner));
    to->set(engine::Upcast(targetType, targetObj, *to->owner), value);
  });
}

// ---- ClassReflect

bool ReflectType::IsList() const { return StartsWith(name, "vector<"); }

ReflectType ReflectType::FromName(const std::string& typeName) {
  std::string className = typeName;
  if (StartsWith(typeName, "shared_ptr<")) className = Inner(typeName, 11);
  else if (StartsWith(typeName, "Ref<")) className = Inner(typeName, 4);
  return {typeName, engine::registry::Find(className)};
}

ReflectType ClassReflect::GetType(const ReflectType& type, const std::string& typeName,
                                  std::vector<std::string>* strList) {
  ReflectType found;
  if (!type.info) return found;
  type.info->ForEachField([&](const engine::FieldInfo& f) {
    if (f.visibility != engine::Visibility::Public) return;
    if (strList) strList->push_back(f.name);
    if (f.name != typeName) return;
    found = FieldType(f);
    if (found.IsList()) found = ReflectType::FromName(Inner(found.name, 7));
  });
  return found;
}

std::vector<std::string>& ClassReflect::GetAllPropertyName(const ReflectType& type,
                                                           const std::vector<std::string>& propertyName) {
  ReflectType current = type;
  for (const std::string& name : propertyName) {
    current = GetType(current, name, &allPropertyName);
    if (current.IsNull()) {
      engine::console::Log("未知的数据类型：" + name);
      return allPropertyName;
    }
  }
  allPropertyName.clear();
  GetType(current, "", &allPropertyName);
  return allPropertyName;
}

bool ClassReflect::IsNeedReflect(const ReflectType& type) {
  if (type.IsList()) return true;
  if (!type.info) return false;  // numbers, texts, booleans, enumerations and unregistered values
  return !StartsWith(type.info->fullName(), "engine::");
}

}  // namespace varel::game
