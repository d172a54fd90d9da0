#pragma once
// Small helpers over the engine's type registry: a component that raises an event whenever it is enabled,
// attributes on registered classes, a field-by-field clone and walks along field paths.
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/utils/weight.h"
#include "engine/object/game_object.h"
#include "engine/reflect/persistent_event.h"
#include "engine/reflect/reflect.h"

namespace varel::game {

// Raises its event each time its object or the component is enabled (the first time included); the
// event's calls come from the template.
class InitEvent : public engine::Component {
 public:
  using InitializeEvent = engine::PersistentEvent;

  const InitializeEvent& InitializeEvents() const { return m_InitializeEvent; }
  void InitializeEvents(InitializeEvent value) { m_InitializeEvent = std::move(value); }

  void OnEnabled() override { m_InitializeEvent.Invoke(); }

 private:
  ENGINE_REFLECT(InitEvent)
  InitializeEvent m_InitializeEvent;
};

// ---- attributes of registered classes

class ClassAttribute {
 public:
  virtual ~ClassAttribute() = default;
};

// Marks a data asset class with the path where its assets are created.
class CreateScriptableObjectAttribute : public ClassAttribute {
 public:
  explicit CreateScriptableObjectAttribute(std::string createPath) : createPath_(std::move(createPath)) {}
  const std::string& createPath() const { return createPath_; }
  void createPath(std::string value) { createPath_ = std::move(value); }

 private:
  std::string createPath_;
};

namespace ClassAttributes {
void Add(std::type_index cls, std::shared_ptr<const ClassAttribute> attribute);
// The class's own attributes, then (with `inherit`) those of its registered bases.
std::vector<std::shared_ptr<const ClassAttribute>> Of(const engine::TypeInfo& type, bool inherit = true);
}  // namespace ClassAttributes

// At namespace scope of a .cpp: VAREL_CLASS_ATTRIBUTE(varel::game::StoryActions,
// varel::game::CreateScriptableObjectAttribute, "Assets/Story")
#define VAREL_CLASS_ATTRIBUTE_CONCAT2(a, b) a##b
#define VAREL_CLASS_ATTRIBUTE_CONCAT(a, b) VAREL_CLASS_ATTRIBUTE_CONCAT2(a, b)
#define VAREL_CLASS_ATTRIBUTE(Class, Attribute, ...)                                                   \
  [[maybe_unused]] static const bool VAREL_CLASS_ATTRIBUTE_CONCAT(varel_class_attribute_, __COUNTER__) = \
      (::varel::game::ClassAttributes::Add(typeid(Class), std::make_shared<const Attribute>(__VA_ARGS__)), true)

namespace detail {
// A registered object seen as its registered class: a Reflected object by its dynamic class, any other
// by its static one. Throws engine::ReflectError for an unregistered class.
struct ObjectView {
  const engine::TypeInfo* type;
  const void* obj;
};
ObjectView ViewOf(const engine::Reflected& obj);
template <class S>
ObjectView ViewOf(const S& obj) {
  if constexpr (std::is_base_of_v<engine::Reflected, S>)
    return ViewOf(static_cast<const engine::Reflected&>(obj));
  else
    return {&engine::registry::Of<S>(), &obj};
}
std::vector<const engine::TypeInfo*> ClassesWith(bool (*matches)(const ClassAttribute&));
}  // namespace detail

class GetClassWithTheAttribute {
 public:
  // Every registered class of the program (not the engine's) carrying an attribute of type T, its bases'
  // attributes included, in registration order.
  template <class T>
  static std::vector<const engine::TypeInfo*> GetAllClass() {
    return detail::ClassesWith([](const ClassAttribute& a) { return dynamic_cast<const T*>(&a) != nullptr; });
  }
};

class ClassClone {
 public:
  // A new T whose fields take the values of the like-named fields of `sourceObj`: a shallow copy, shared
  // objects stay shared.
  template <class T, class S>
  static std::shared_ptr<T> CloneClass(const S& sourceObj) {
    auto source = detail::ViewOf(sourceObj);
    auto target = std::make_shared<T>();
    const engine::TypeInfo& targetType = engine::registry::Of<T>();
    CloneWork(*source.type, targetType, source.obj, target.get());
    return target;
  }

  // Every field of the source, public or not, into the target's public field of that name; a field the
  // target lacks is reported on the console and skipped. Objects are seen as their given types.
  static void CloneWork(const engine::TypeInfo& sourceType, const engine::TypeInfo& targetType, const void* sourceObj,
                        void* targetObj);
};

// A field's declared type as the registry names it ("int32", "string", "vector<Item>", "Item"), with the
// registered class when it is one. An empty name is no type.
struct ReflectType {
  std::string name;
  const engine::TypeInfo* info = nullptr;

  bool IsNull() const { return name.empty(); }
  bool IsList() const;
  static ReflectType Of(const engine::TypeInfo& type) { return {type.name(), &type}; }
  // From the registry's name of a field type; "shared_ptr<X>" and "Ref<X>" stand for the class X.
  static ReflectType FromName(const std::string& typeName);
};

class ClassReflect {
 public:
  // Shared by every call; overwritten by each successful GetAllPropertyName.
  static inline std::vector<std::string> allPropertyName;

  // The type of the public field `typeName` of `type` (a list's element type for a list field); null when
  // none matches. Every public field's name is appended to `strList` when given.
  static ReflectType GetType(const ReflectType& type, const std::string& typeName, std::vector<std::string>* strList);
  // Follows the path of field names from `type` and returns the public field names of the class at its end
  // (in allPropertyName). An unknown name is reported on the console and ends the walk.
  static std::vector<std::string>& GetAllPropertyName(const ReflectType& type,
                                                      const std::vector<std::string>& propertyName);
  // Whether a field of the type is walked into: lists and the program's classes are; numbers, texts,
  // booleans, enumerations, other values and the engine's classes are not.
  static bool IsNeedReflect(const ReflectType& type);
};

}  // namespace varel::game
