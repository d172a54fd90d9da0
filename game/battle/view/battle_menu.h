#pragma once
// The battle's pause menu with the stage's conditions, the battle-start effect's hand-back, and the masks
// that fill the extra height of tall screens. The menu pauses through the battle's nesting pauses, so it
// never restarts a battle another pause holds.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/join.h"
#include "engine/object/game_object.h"

namespace engine {
class Button;
class RectTransform;
class Transform;
}  // namespace engine

namespace varel::game {

class BattleView;

// The texts of condition groups: the win text joins the groups with text 2494 between them (a group's
// descriptions joined by "、"); each fail group gives its own text, empty ones dropped. Descriptions are
// text ids; 0 adds nothing.
struct ConditionTexts {
  std::string win;
  std::vector<std::string> fails;
};
ConditionTexts BuildConditionTexts(const std::vector<std::vector<int>>& winDescs,
                                   const std::vector<std::vector<int>>& failDescs);
// The Desc ids of condition ids, by the fight condition table; unknown ids give 0.
std::vector<std::vector<int>> ConditionDescs(const std::vector<std::vector<int>>& conditionIds);

// Writes the texts into the entries of a condition list: the win text into entry `winEntry`, the fail texts
// into the entries from `firstFailEntry` on; missing entries are copies of the first child.
void FillConditionList(engine::Transform* content, const ConditionTexts& texts, int winEntry, int firstFailEntry);

namespace ui {

class UIBattleMenu : public engine::Component {
  ENGINE_REFLECT(UIBattleMenu)

 public:
  engine::Ref<engine::Transform> content;
  engine::Ref<engine::Button> btnQuit, btnContinue, btnBlack;

  void OnContinue();
  void OnBattleQuit();
  void RefreshTexts();

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace ui

class BattleStartAnime : public engine::Component {
  ENGINE_REFLECT(BattleStartAnime)

 public:
  engine::Ref<BattleView> battleView;
  // The animation's end event.
  void AnimeComplete();
};

class BattleGroundUIMask : public engine::Component {
  ENGINE_REFLECT(BattleGroundUIMask)

 public:
  bool isDo = false;
  engine::Ref<engine::RectTransform> UpMask, DownMask;

  void OnFirstFrame() override;
};

}  // namespace varel::game
