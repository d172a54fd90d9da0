#pragma once
// Lets the focused entry's timeline play at once and the others `unFocusFloat` seconds later, the next
// time each is enabled; bound to a carousel's focus-changed event.
#include "engine/object/game_object.h"

namespace varel::game {

class OnFocusChangeDelay : public engine::Component {
 public:
  float unFocusFloat = 0.3f;

  // `id`: the focused entry, the name of a direct child.
  void ChangeDelay(int id);
};

}  // namespace varel::game
