// The tutorial reads character levels through this: the character service sits beside it.
#include "game/characters/character_service.h"
#include "game/guide/player_guide_manager.h"

namespace varel::game {
namespace {

const bool g_guideHooksInstalled = [] {
  PlayerGuideManager::characterLevel = [](int id) {
    auto characters = CharacterService::gi();
    return characters ? characters->GetLevelById(id) : 0;
  };
  return true;
}();

}  // namespace
}  // namespace varel::game
