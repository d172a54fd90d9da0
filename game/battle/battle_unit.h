#pragma once
// A fighter's card in the battle scene. So far it sets its fighter up and holds the automatic-ultimate
// switch; the card's bars, marks and reactions come with the rest of the unit.
#include "engine/object/game_object.h"

namespace varel::game {

class Role;

class BattleUnit : public engine::Component {
 public:
  // The enemy the player chose as focus target; one for all units.
  static inline engine::Ref<Role> AllFireRole;

  engine::Ref<engine::GameObject> clickArea;  // the touch area
  engine::Ref<Role> role;
  bool autoSkillOn = false;  // the unit casts its ultimate by itself

  // Initialises the fighter on the same object; a table fault throws.
  void Init(int id, int camp, int posIndex);
  void SwitchAutoSkill(bool isOpen) { autoSkillOn = isOpen; }
  void SwichClickArea(bool open) {
    if (auto* area = clickArea.get()) area->SetActive(open);
  }
};

}  // namespace varel::game
