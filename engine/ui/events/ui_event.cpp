#include "engine/ui/events/ui_event.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/object/game_object.h"

namespace engine::detail {

namespace {

// The receiver of a call on a GameObject: its first component that has the method.
Reflected* Receiver(Object* target, const std::string& method, const MethodInfo*& info) {
  info = nullptr;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    for (Component* c : go->components())
      if (const TypeInfo* t = c->GetType())
        if ((info = t->FindMethod(method))) return c;
    return nullptr;
  }
  const TypeInfo* t = target->GetType();
  info = t ? t->FindMethod(method) : nullptr;
  return info ? target : nullptr;
}

}  // namespace

void InvokePersistent(const PersistentEvent& event, const std::any* dynamicArg) {
  // A call may change the list or destroy its owner: walk a copy.
  std::vector<PersistentCall> snapshot = event.calls;
  for (const PersistentCall& call : snapshot) {
    Object* target = call.target.get();
    if (!target) continue;
    const MethodInfo* info = nullptr;
    Reflected* receiver = Receiver(target, call.method, info);
    if (!receiver) {
      console::Warning(fmt::format("event call {} on '{}': no such method", call.method, target->name()));
      continue;
    }
    std::any arg = call.argument;
    if (call.argKind == ArgKind::None) arg = (dynamicArg && info->arg != ArgKind::None) ? *dynamicArg : std::any();
    registry::Invoke(*receiver, call.method, arg);
  }
}

}  // namespace engine::detail
