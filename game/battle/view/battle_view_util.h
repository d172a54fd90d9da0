#pragma once
// Small reads the battle's screens share: texts by id, sprites by path, switching optional objects, UI sounds.
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {
struct CutInDialogModel;
}

namespace varel::game::battle_view {

engine::Sprite* ViewSprite(const std::string& path);
void ViewSound(const char* name);

// A cut-in line into its text slots: slot i shows the text of the i-th id of its content; slots past the
// ids stay as they are. A content that does not read as ids is logged and shows nothing.
void ShowCutInLine(const CutInDialogModel& line, const std::vector<engine::Ref<engine::Text>>& slots);

// A line's face on a live model: the clip "CATs/" + expression on its first animation player, its mouth no
// longer following the sound. No model: nothing; no expression: only the mouth stops; a clip that does not
// load goes unplayed (the loader logs it); a model without a player is logged under `owner`.
void PlayModelExpression(engine::GameObject* model, const std::string& expression, const std::string& owner);

inline void SwitchOn(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.get()) g->SetActive(on);
}

}  // namespace varel::game::battle_view
