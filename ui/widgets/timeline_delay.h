#pragma once
// Plays the timeline on its object `DelayTime` seconds after being enabled, or after
// InitDelayTimeAndPlay when `NeedInit` is set.
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"

namespace engine {
class TimelinePlayer;
}

namespace varel::game {

class TimelineDelay : public engine::Component {
 public:
  bool NeedInit = false;
  float DelayTime = 0;
  engine::Ref<engine::TimelinePlayer> player;

  // Starts a wait beside any running one, so two calls play the timeline twice.
  void InitDelayTimeAndPlay(float delayTime);

 protected:
  void OnCreated() override;
  void OnEnabled() override;

 private:
  engine::Routine WaitAndPlay(float seconds);
  engine::RoutineHandle waiting_;
};

}  // namespace varel::game
