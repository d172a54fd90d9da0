/*
 * Reads a JSON list of method calls into bound targets and arguments, runs them by name, and
 * writes or copies the list. Reading resolves target, method and argument at once, so a bad
 * binding fails at load and not when the event fires. The method's registered argument kind is
 * stored with the call and later tells the writer how to unpack the std::any. For a GameObject the
 * receiving component is not stored but looked up by method name at each invocation.
 */
#include "engine/reflect/persistent_event.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"

namespace engine {

using nlohmann::json;

namespace {

// The component of a GameObject target that receives the call: the first that has the method.
Component* Receiver(const GameObject* go, const std::string& method) {
  // Component order decides when several have the method. Components whose class is not registered
  // are passed over.
  for (Component* c : go->components())
    if (const TypeInfo* t = c->GetType(); t && t->FindMethod(method)) return c;
  return nullptr;
}

// `target` must not be null. A GameObject is searched through Receiver, the same choice Invoke
// makes; null means that nothing there has the method.
const MethodInfo* FindTargetMethod(Object* target, const std::string& method) {
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    Component* c = Receiver(go, method);
    return c ? c->GetType()->FindMethod(method) : nullptr;
  }
  const TypeInfo* t = target->GetType();
  return t ? t->FindMethod(method) : nullptr;
}

const char* KindName(ArgKind k) {
  switch (k) {
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
    default: return "none";
  }
}

std::any ReadArgument(const MethodInfo& m, const json& j, ReadContext& ctx) {
  switch (m.arg) {
    case ArgKind::Int: {
      int64_t v = detail::ReadSigned(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
      // The stored type depends on the size: 5 is kept as an int, 3000000000 as an int64_t.
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
      return v;
    }
    case ArgKind::Float: return static_cast<float>(detail::ReadFloating(j));
    case ArgKind::Bool: {
      bool b;
      FieldTraits<bool>::Read(b, j, ctx);
      return b;
    }
    case ArgKind::String: {
      std::string s;
      FieldTraits<std::string>::Read(s, j, ctx);
      return s;
    }
    case ArgKind::Object: {
      Object* obj = ReadObjectRef(j, ctx, false);
      if (obj) {
        const TypeInfo* want = registry::Find(m.argTypeName);
        const TypeInfo* have = obj->GetType();
        // The class is checked only when the wanted type is registered; otherwise the object is
        // accepted as it is. A null object skips the check and gives an empty reference.
        if (want && (!have || !have->IsA(*want)))
          throw ReflectError(fmt::format("the argument is a {}, not a {}", detail::ObjectTypeName(obj), m.argTypeName));
      }
      return Ref<Object>(obj);
    }
    default: return {};
  }
}

// Unpacks by the stored argKind. Each local starts at zero, false, empty or null, and that is what
// gets written if the helper does not set it.
json WriteArgument(const PersistentCall& call, WriteContext& ctx) {
  const std::any& a = call.argument;
  switch (call.argKind) {
    case ArgKind::Int: {
      int64_t v = 0;
      detail::AnyToInt64(a, v);
      return v;
    }
    case ArgKind::Float: {
      double v = 0;
      detail::AnyToDouble(a, v);
      return detail::WriteFloat(static_cast<float>(v));
    }
    case ArgKind::Bool: {
      bool v = false;
      detail::AnyToBool(a, v);
      return v;
    }
    case ArgKind::String: {
      std::string v;
      detail::AnyToString(a, v);
      return v;
    }
    case ArgKind::Object: {
      Reflected* raw = nullptr;
      std::shared_ptr<Reflected> shared;
      detail::AnyToObject(a, raw, shared);
      // Only an Object can be written as a reference; another Reflected, or null, becomes JSON
      // null.
      auto* obj = dynamic_cast<Object*>(raw);
      return obj ? ctx.WriteRef(obj) : json(nullptr);
    }
    default: return nullptr;
  }
}

}  // namespace

void PersistentEvent::Invoke() const {
  // A call may change this list (or destroy its owner): walk a copy.
  std::vector<PersistentCall> snapshot = calls;
  for (const PersistentCall& call : snapshot) {
    // The target is looked up anew for each call because an earlier call in the list may have
    // destroyed it. Calls without a live target are skipped without a warning.
    Object* target = call.target.get();
    if (!target) continue;
    Reflected* receiver = target;
    if (auto* go = dynamic_cast<GameObject*>(target)) receiver = Receiver(go, call.method);
    // The null test comes first, since Receiver returns null when no component has the method;
    // both failures end in the same warning and the remaining calls still run.
    if (!receiver || !registry::Invoke(*receiver, call.method, call.argument))
      console::Warning(fmt::format("event call {} on '{}': no such method", call.method, target->name()));
  }
}

void FieldTraits<PersistentEvent>::Read(PersistentEvent& out, const json& j, ReadContext& ctx) {
  if (j.is_null()) {
    out.calls.clear();
    return;
  }
  if (!j.is_array()) throw ReflectError(fmt::format("expected a list of calls, got {}", j.type_name()));
  // Calls are collected here and moved into `out` at the end, so one bad call leaves the old list
  // whole.
  std::vector<PersistentCall> calls;
  for (const json& item : j) {
    if (!item.is_object()) throw ReflectError("each call is an object {\"ref\", \"comp\", \"method\", \"arg\"}");
    // An item holds the reference and the call side by side. The reference keys are copied out for
    // ReadObjectRef, "method" and "arg" are handled below, and any other key throws.
    json ref = json::object();
    for (auto it = item.begin(); it != item.end(); ++it) {
      const std::string& k = it.key();
      if (k == "method" || k == "arg") continue;
      if (k != "ref" && k != "comp" && k != "$object")
        throw ReflectError(fmt::format("unknown key '{}' in a call", k));
      ref[k] = it.value();
    }
    auto mit = item.find("method");
    if (mit == item.end() || !mit->is_string()) throw ReflectError("a call needs a 'method' name");
    PersistentCall call;
    call.method = mit->get<std::string>();
    Object* target = ReadObjectRef(ref, ctx, false);
    if (!target) throw ReflectError(fmt::format("the call to '{}' has no target", call.method));
    const MethodInfo* m = FindTargetMethod(target, call.method);
    if (!m) {
      if (dynamic_cast<GameObject*>(target))
        throw ReflectError(fmt::format("unknown method '{}' (no component of '{}' has it)", call.method, target->name()));
      throw ReflectError(fmt::format("unknown method '{}' on {}", call.method, detail::ObjectTypeName(target)));
    }
    call.target = Ref<Object>(target);
    call.argKind = m->arg;
    auto ait = item.find("arg");
    // "arg": null counts as no argument: a method without a parameter accepts it, one with a
    // parameter refuses it.
    bool hasArg = ait != item.end() && !ait->is_null();
    if (m->arg == ArgKind::None && hasArg)
      throw ReflectError(fmt::format("method '{}' takes no argument", call.method));
    if (m->arg != ArgKind::None) {
      if (!hasArg)
        throw ReflectError(fmt::format("method '{}' needs an argument ({})", call.method, m->argTypeName));
      try {
        call.argument = ReadArgument(*m, *ait, ctx);
      } catch (const std::exception& e) {
        throw ReflectError(fmt::format("argument of '{}' ({}): {}", call.method, KindName(m->arg), e.what()));
      }
    }
    calls.push_back(std::move(call));
  }
  out.calls = std::move(calls);
}

void FieldTraits<PersistentEvent>::Write(const PersistentEvent& v, json& out, WriteContext& ctx) {
  out = json::array();
  for (const PersistentCall& call : v.calls) {
    Object* target = call.target.get();
    if (!target) continue;  // a dead binding can't be read back
    json item = ctx.WriteRef(target);
    // The method and argument are added as keys to the reference itself, so a reference that is
    // not an object cannot carry a call and is left out.
    if (!item.is_object()) continue;
    item["method"] = call.method;
    if (call.argKind != ArgKind::None) item["arg"] = WriteArgument(call, ctx);
    out.push_back(std::move(item));
  }
}

void FieldTraits<PersistentEvent>::Copy(PersistentEvent& dst, const PersistentEvent& src, const CopyContext& ctx) {
  dst.calls = src.calls;
  for (PersistentCall& call : dst.calls) {
    // The plain copy above still points at the source's targets. Passing each link through
    // ctx.Remap lets the copied event call the counterpart that the context gives.
    call.target = Ref<Object>(Resolve(ctx.Remap(call.target.link())));
    // The pointer form of any_cast returns null for other types, so numbers and texts stay as
    // copied. The new Ref is complete before the assignment replaces the value that `ref` points
    // into.
    if (const auto* ref = std::any_cast<Ref<Object>>(&call.argument))
      call.argument = Ref<Object>(Resolve(ctx.Remap(ref->link())));
  }
}

}  // namespace engine
