#pragma once
// Special effects shown with outfits.
#include "core/singleton.h"

namespace varel::game {

class ClothSpecialEffectManager : public SingleMonoBehaviour<ClothSpecialEffectManager> {
 public:
  // The character whose outfit effect is shown with the home character; 0 for none. The effect objects
  // come with the outfit feature.
  int shownRoleId = 0;

  void ShowSPEffect(int roleId) { shownRoleId = roleId; }
  void HideSPEffect() { shownRoleId = 0; }
  // The dress-up challenge shows no effect.
  void ShowSPEffectOfClothChangeMiniGame() {}
};

}  // namespace varel::game
