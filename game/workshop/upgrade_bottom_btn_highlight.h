#pragma once
// A tab button with a highlighted and a normal look.
#include "engine/object/game_object.h"

namespace varel::game {

class UpgradeBottomBtnHighlight : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Highlight;
  engine::Ref<engine::GameObject> Normal;
  bool highlighted = false;

  void SetToHightlight() { Show(true); }
  void SetToNormal() { Show(false); }

 private:
  void Show(bool on) {
    highlighted = on;
    if (Highlight) Highlight->SetActive(on);
    if (Normal) Normal->SetActive(!on);
  }
};

}  // namespace varel::game
