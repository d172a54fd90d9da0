#pragma once
// Event bindings stored with an object (a button's click list): each call names a target object and one
// of its registered methods by name, with an optional fixed argument. Templates give them as
// [{"ref": "Canvas/Close", "comp": "MainView", "method": "Close", "arg": 3}, ...].
#include <any>
#include <string>
#include <vector>

#include "engine/object/object.h"

namespace engine {

struct PersistentCall {
  Ref<Object> target;  // a GameObject or a component
  std::string method;
  std::any argument;   // int, float, bool, std::string or Ref<Object>, as argKind says; empty for None
  ArgKind argKind = ArgKind::None;
};

class PersistentEvent {
 public:
  std::vector<PersistentCall> calls;

  bool empty() const { return calls.empty(); }
  size_t size() const { return calls.size(); }

  // Calls each binding in order through registry::Invoke. A GameObject target means the first of its
  // components that has the method. Destroyed targets are skipped; one whose method has gone is logged.
  // An exception from a call propagates and the rest are not called.
  void Invoke() const;
};

}  // namespace engine
