#pragma once
// Small reads the battle's screens share: texts by id, sprites by path, switching optional objects, UI sounds.
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class Sprite;
}

namespace varel::game::battle_view {

// The text of a text-table id; empty when the row is missing.
std::string ViewText(int id);
engine::Sprite* ViewSprite(const std::string& path);
void ViewSound(const char* name);

inline void SwitchOn(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.get()) g->SetActive(on);
}

}  // namespace varel::game::battle_view
