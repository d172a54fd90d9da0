// What the layers below ask of the mini-games.
#include "game/minigames/minigames_joins.h"

#include "engine/base/join.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "game/minigames/mini_game_speech_manager.h"
#include "game/outfits/mini_game_outfit.h"
#include "game/outfits/outfits_joins.h"

namespace varel::game {

MinigamesJoins& MinigamesJoins::Get() {
  static MinigamesJoins joins;
  return joins;
}

void WireMinigamesJoins() {
  const engine::joins::WiringStep step("WireMinigamesJoins");
  MiniGameSpeechManager::WireStoryFacts();
  // The challenge's slot cells rescore it; without a challenge there is nothing to rescore.
  OutfitsJoins::Get().miniGameOutfitChanged = [] {
    if (auto dressUp = MiniGameClothChangeManager::gi()) dressUp->CalculateRank();
  };
}

}  // namespace varel::game
