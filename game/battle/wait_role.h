#pragma once
// One queued action of a fighter.
namespace varel::game {

class WaitRole {
 public:
  virtual ~WaitRole() = default;
  bool started = false;  // the action has begun running
};

}  // namespace varel::game
