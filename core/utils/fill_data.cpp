/*
 * Moves member values between registered objects by walking the engine's type registry. FillData
 * pairs the target's members with the source's by name and hands each pair to FillMember, which
 * assigns the value, sends it through JSON or, for a nested object, calls back into FillData.
 * DeepCopy skips the matching and sends each member through JSON into a new object of the same
 * class, and SerializeCopy does so for a whole object at once by way of text. Nothing is kept
 * between calls.
 */
#include "core/utils/fill_data.h"

#include <nlohmann/json.hpp>

#include "core/utils/reflection.h"
#include "engine/reflect/register.h"
#include "engine/reflect/serialize.h"

namespace varel::game::Utils {

namespace {

using engine::FieldInfo;
using engine::ReflectError;
using engine::TypeInfo;
using nlohmann::json;

enum class Shape { Value, Reference, Object, List, Map };

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Only the outermost template in the registered name counts, so a vector of shared_ptr is a List;
// HoldsObjects then looks for shared_ptr anywhere in the name.
Shape ShapeOf(const FieldInfo& f) {
  const std::string& n = f.typeName;
  if (StartsWith(n, "vector<")) return Shape::List;
  if (StartsWith(n, "map<") || StartsWith(n, "OrderedMap<")) return Shape::Map;
  if (StartsWith(n, "shared_ptr<")) return Shape::Object;
  if (StartsWith(n, "Ref<")) return Shape::Reference;
  return Shape::Value;
}

// Whether a list's or map's elements are objects, which are made anew rather than taken as they are.
bool HoldsObjects(const FieldInfo& f) { return f.typeName.find("shared_ptr<") != std::string::npos; }

// The target makes its own element classes, so the source's class names are dropped.
void DropTypeNames(json& j) {
  if (j.is_object()) {
    j.erase("$type");
    for (auto& [key, value] : j.items()) DropTypeNames(value);
  } else if (j.is_array()) {
    for (auto& value : j) DropTypeNames(value);
  }
}

json Written(const FieldInfo& f, const void* obj) {
  if (!f.write) throw ReflectError(f.name + " can't be read as data");
  json j;
  engine::WriteContext ctx;
  f.write(obj, j, ctx);
  return j;
}

void ReadLoose(const FieldInfo& f, void* obj, const json& j) {
  engine::ReadContext ctx;
  ctx.strict = false;
  f.read(obj, j, ctx);
}

struct Held {
  engine::Reflected* raw = nullptr;
  std::shared_ptr<engine::Reflected> keep;
  bool isObject = false;  // an object of a registered Reflected class (or a null one)
};
Held Unwrap(const std::any& value) {
  Held h;
  h.isObject = engine::detail::AnyToObject(value, h.raw, h.keep);
  return h;
}

void FillBoth(const TypeInfo& dType, const void* d, const TypeInfo& tType, void* t) {
  FillData(dType, d, tType, t, MemberTypes::Field);
  FillData(dType, d, tType, t, MemberTypes::Property);
}

// The source member's shape picks the route. Errors are thrown bare here and get their class and
// member name in FillData.
void FillMember(const FieldInfo& src, const void* dObj, const FieldInfo& m, void* tObj) {
  Shape shape = ShapeOf(src);
  switch (shape) {
    case Shape::List:
    case Shape::Map: {
      if (ShapeOf(m) != shape) throw ReflectError(std::string("the member is not a ") +
                                                  (shape == Shape::List ? "list" : "map"));
      // The direct copy needs identical type names, so a list of ints does not fill a list of
      // floats.
      if (!HoldsObjects(src) || !HoldsObjects(m)) {
        if (src.typeName != m.typeName) throw ReflectError("elements of " + src.typeName + " do not fit " + m.typeName);
        m.set(tObj, src.get(dObj));  // the same elements, in order
        return;
      }
      json j = Written(src, dObj);
      DropTypeNames(j);
      ReadLoose(m, tObj, j);
      return;
    }
    case Shape::Object: {
      Held v = Unwrap(src.get(dObj));
      if (!v.isObject) {  // a plain registered class: made anew from its fields
        json j = Written(src, dObj);
        if (j.is_null()) return;
        DropTypeNames(j);
        ReadLoose(m, tObj, j);
        return;
      }
      if (!v.raw) return;
      auto value = game::detail::ViewOf(*v.raw);
      Held t = Unwrap(m.get(tObj));
      if (!t.isObject) throw ReflectError("the member does not hold objects of class " + value.type->name());
      if (!t.raw) {
        engine::ReadContext ctx;
        // The JSON holds nothing but a class name, so this read only creates the object and
        // FillBoth below fills it. The member is then fetched again because t still holds the null
        // from before.
        m.read(tObj, json::object({{"$type", value.type->fullName()}}), ctx);  // a new object of the value's class
        t = Unwrap(m.get(tObj));
      }
      auto target = game::detail::ViewOf(*t.raw);
      FillBoth(*value.type, value.obj, *target.type, const_cast<void*>(target.obj));
      return;
    }
    case Shape::Reference: {
      std::any v = src.get(dObj);
      Held h = Unwrap(v);
      if (h.isObject && !h.raw) return;
      m.set(tObj, v);
      return;
    }
    case Shape::Value:
      m.set(tObj, src.get(dObj));
      return;
  }
}

}  // namespace

void FillData(const TypeInfo& dataType, const void* data, const TypeInfo& targetType, void* target,
              MemberTypes type) {
  if (!data || !target) return;
  if (type == MemberTypes::Property) return;  // see the header: every registered member is a field here
  // Driven by the target, so source members without a counterpart are passed over silently.
  targetType.ForEachField([&](const FieldInfo& m) {
    const FieldInfo* src = dataType.FindField(m.name);
    if (!src || src->visibility != engine::Visibility::Public) return;
    try {
      // A member may be declared in a base class, so each object pointer is moved to the part that
      // owns the member before its accessors use it.
      FillMember(*src, engine::Upcast(dataType, data, *src->owner), m, engine::Upcast(targetType, target, *m.owner));
    } catch (const std::exception& e) {
      // Nested fills pass through here once per level, each adding its own class and member.
      engine::detail::RethrowWithPrefix(targetType.name() + "." + m.name, e);
    }
  });
}

void FillData(const engine::Reflected* data, MemberTypes type, engine::Reflected* target) {
  if (!data || !target) return;
  auto d = game::detail::ViewOf(*data);
  auto t = game::detail::ViewOf(*target);
  FillData(*d.type, d.obj, *t.type, const_cast<void*>(t.obj), type);
}

void FillData(const engine::Reflected* data, engine::Reflected* target) {
  FillData(data, MemberTypes::Field, target);
  FillData(data, MemberTypes::Property, target);
}

std::shared_ptr<engine::Reflected> DeepCopy(const engine::Reflected* data) {
  if (!data) return nullptr;
  auto source = game::detail::ViewOf(*data);
  const TypeInfo& type = *source.type;
  std::shared_ptr<engine::Reflected> copy(type.Create());
  void* target = type.Cast(copy.get());
  type.ForEachField([&](const FieldInfo& f) {
    // Without this test Written would throw for such a member and the whole copy would fail.
    if (!f.write) return;  // an accessor without a setter
    json j = Written(f, engine::Upcast(type, source.obj, *f.owner));
    // The $type names stay in, unlike in FillMember, as source and copy have the same class and
    // nested objects can keep theirs.
    ReadLoose(f, engine::Upcast(type, target, *f.owner), j);
  });
  return copy;
}

namespace detail {
void SerializeCopy(const TypeInfo& type, const void* source, void* target) {
  json out = json::object();
  engine::WriteContext wctx;
  engine::WriteFields(type, source, out, wctx);
  // dump throws on text that is not valid UTF-8, so string members must hold valid UTF-8.
  std::string bytes = out.dump();
  engine::ReadContext rctx;
  engine::ReadFields(type, target, json::parse(bytes), rctx);
}
}  // namespace detail

}  // namespace varel::game::Utils
