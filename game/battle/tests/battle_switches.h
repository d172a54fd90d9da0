#pragma once
// A restless player's touches of the battle screen's switches, one call a battle frame: the menu opened and
// continued (two frames later, or in the same frame), auto and double speed switched, once a frame in turn and
// twice in one frame, the back key. Counts what it did.
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "game/battle/view/battle_menu.h"
#include "game/battle/view/battle_view.h"

namespace varel::game::testing {

struct SwitchToucher {
  int menus = 0;
  int flips = 0;

  void operator()(int frame, BattleView& view) {
    ui::UIBattleMenu* menu = view.battleMenu ? view.battleMenu->GetComponent<ui::UIBattleMenu>() : nullptr;
    engine::Button* carryOn = menu ? menu->btnContinue.get() : nullptr;
    if (frame % 11 == 0 && Press(view.btnPause.get())) {
      ++menus;
      if (frame % 22 == 0) Press(carryOn);
    }
    if (frame % 11 == 2 && view.MenuShown()) Press(carryOn);
    switch (frame % 5) {
      case 0: Flip(view.tglAuto.get()); break;
      case 1: Flip(view.tglSpeedUp.get()); break;
      case 2:
        Flip(view.tglAuto.get());
        Flip(view.tglAuto.get());
        Flip(view.tglSpeedUp.get());
        Flip(view.tglSpeedUp.get());
        break;
      default: break;
    }
    if (frame % 29 == 0) view.OnBackKey();
    if (frame % 29 == 1 && view.MenuShown()) Press(carryOn);
  }

  // A finger's touch: through the control, as a tap reaches it, and only where a tap could.
  void Flip(engine::Toggle* t) {
    if (!t || !t->gameObject()->activeInHierarchy() || !t->interactable()) return;
    t->isOn(!t->isOn());
    ++flips;
  }
  static bool Press(engine::Button* b) { return b && b->gameObject()->activeInHierarchy() && b->Press(); }
};

}  // namespace varel::game::testing
