#pragma once
// Lets the back key close the panel it sits on in the overseas edition; while such a panel is up, the
// general back-key handling leaves the key to it (Utils::CloseViewCheck).
#include "engine/object/game_object.h"

namespace varel::game {

class EscAdapter : public engine::Component {
 public:
  // Whether an adapter took this frame's back key press (the general handling then leaves it alone,
  // whichever of the two sees the press first).
  static bool TookKeyThisFrame();

  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override;
};

}  // namespace varel::game
