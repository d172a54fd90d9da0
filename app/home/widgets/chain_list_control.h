#pragma once
// The home screen's pull-down list on a chain: closed at local y near 0, open at y = moveLength.
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

namespace varel::game {

class ChainListControl : public engine::Component {
 public:
  engine::Ref<engine::Button> chainBtn;
  engine::Ref<engine::CanvasGroup> chainRedDot;
  int moveLength = 1210;

  void OnChainClick();
  // A swing that shows the list is there; while a tutorial runs only the closed state is set.
  void ChainAnime();
  void SpecialStatChainStopAnimation();

 private:
  void Close(float firstLeg);
  void MoveTo(float y, float duration, float then, float thenDuration, float redDot);
};

}  // namespace varel::game
