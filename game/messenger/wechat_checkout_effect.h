#pragma once
// A two-sided flow-and-sparks effect for a template to bind: on each side the flow shows, the sparks follow
// after a delay and rise, then both hide. Nothing in the phone plays it by itself.
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace varel::game {

class WechatCheckoutEffect : public engine::Component {
  ENGINE_REFLECT(WechatCheckoutEffect)

 public:
  engine::Ref<engine::GameObject> goLeftFlow, goRightFlow, goLeftSparks, goRightSparks;
  float sparkDelay = 0.3f;
  float sparkMoveYStart = 20;
  float sparkMoveYEnd = 50;
  float sparkMoveDuration = 1;
  float deactiveDelay = 0.4f;

  void PlayEffect();
  void PlayEffect(engine::GameObject* flow, engine::GameObject* sparks);
  // While any direct child of the effect's object is active.
  bool IsRunning() const;

 private:
  engine::Routine Side(engine::Ref<engine::GameObject> flow, engine::Ref<engine::GameObject> sparks);
};

}  // namespace varel::game
