#pragma once
// One button of a row of position buttons: highlighting it un-highlights its active siblings.
#include "engine/object/game_object.h"

namespace varel::game::ui {

class PositionBtnHighlight : public engine::Component {
 public:
  // Carries the label and its gradient effect.
  engine::Ref<engine::GameObject> mText;
  engine::Ref<engine::GameObject> MarkImage;

  void HighlightThis();
  void unHighlightThis();
};

}  // namespace varel::game::ui
