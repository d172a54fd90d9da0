#pragma once
// Gives a horizontal strip of cards a turning look: the card at the scroll position shows in full, the
// others fade, sink back and turn about the vertical axis with their distance from it. The first and last
// children are spacers that are never the current card.
#include <vector>

#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace engine {
class ScrollRect;
}

class ScrollViewEffect : public engine::Component {
 public:
  engine::Ref<engine::Transform> UIGrid;
  engine::Ref<engine::ScrollRect> scrollRect;
  // Every child seen active, first-seen order; never shortened.
  std::vector<engine::Ref<engine::Transform>> items;
  std::vector<float> pageArray;
  int pageCount = 0;

  void InitPageArray();
  void SetAlpha();
  void OnScroll(engine::Vector2 position);

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
};
