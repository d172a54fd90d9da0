#pragma once
// Runs the owning screen's callback each time the element's rectangle changes size.
#include "engine/base/delegate.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace varel::game {

class ContentCallback : public engine::Component {
 public:
  engine::Delegate<> sizeChangeCallBack;

 protected:
  void OnEnabled() override;
  // After the frame's updates; a size the layout sets is seen on the next frame.
  void OnLateFrame() override;

 private:
  engine::Vector2 Size() const;
  engine::Vector2 size_{0, 0};
};

}  // namespace varel::game
