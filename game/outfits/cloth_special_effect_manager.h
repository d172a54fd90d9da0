#pragma once
// The holder of the outfit special effects that screens show over a character, on the top view layer.
#include <string>

#include "core/singleton.h"

namespace varel::game {

class ClothSpecialEffectManager : public SingleMonoBehaviour<ClothSpecialEffectManager> {
 public:
  static inline const std::string SPEFFECT_PATH = "Clothes/SpecialEffect/";

  // Screens call these when a character is shown; the effects come with the model itself.
  void ShowSPEffect(int /*roleID*/) {}
  void ShowSPEffectOfClothChangeMiniGame() {}
  // Destroys every effect under the holder at once.
  void HideSPEffect();
  // Null while there is no top view layer; made there on first use.
  engine::GameObject* getEffectHolder();
};

}  // namespace varel::game
