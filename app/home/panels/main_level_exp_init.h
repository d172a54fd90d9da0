#pragma once
// The home screen's level and experience panel: the player character's level, the experience earned
// inside it against what the level needs, and the bar that shows their ratio.
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace engine {
class Text;
}

namespace varel::game {

class MainEXPBar : public engine::Component {
 public:
  // The object whose image is filled.
  engine::Ref<engine::GameObject> bar;

  // 0 to 1.
  void SetEXPPercentage(float ExpPercentage);
};

class MainLevelEXPInit : public engine::Component {
 public:
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> EXPText;
  engine::Ref<MainEXPBar> mainEXPBar;

  // Run at every showing of the home view.
  void InitLevelEXP();
  // "LEVEL_UPDATE": for the player character, the figures again (without the size fixes).
  void refreshLevelEXP(int roleid, int exp);
  // The experience earned inside `level` out of the total `exp`.
  int getCurrentLevelEXP(int level, int exp);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void ShowLevelEXP();
};

}  // namespace varel::game
