// What the models read from the features above them: which roles have models, where the stage's background
// stands, where a story actor's model lives and how its mouth moves; the model copies beside the stage are
// dressed by the outfits, and the home talker reads the favour, the player's progress and the story's name
// replacement.
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "game/characters/magic_positions.h"
#include "game/models/models_joins.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/story/graph/story_types.h"

namespace varel::game {

void top::WireModels() {
  const engine::joins::WiringStep step("top::WireModels");
  auto& joins = ModelsJoins::Get();
  joins.haveRoles = MagicPositions::CurrentHaveRoles;
  joins.bgForMain = MagicPositions::Live2DBGPositionForMain;
  joins.bgForClothingMale = MagicPositions::Live2DBGPositionForClothingMale;
  joins.bgForClothingFemale = MagicPositions::Live2DBGPositionForClothingFemale;
  joins.storyActorModelPath = [](int roleID) {
    const Actor* actor = StoryActors::GetActor(roleID);
    return actor ? actor->modelPath : std::string();
  };
  joins.actorMouth = [](int roleID) -> std::optional<ActorMouth> {
    const Actor* actor = StoryActors::GetActor(roleID);
    if (!actor) return std::nullopt;
    return ActorMouth{actor->gain(), actor->smoothing, actor->mouthOpenPara};
  };
  joins.updateRoleDress = [](engine::GameObject* model, int roleID, bool battle) {
    ClothChanging::UpdateRoleDress(model, roleID,
                                   battle ? ClothChanging::ClothingMode::Battle : ClothChanging::ClothingMode::AVG,
                                   false);
  };
  joins.haveBattleOutfits = [] { return ClothEquipping::gi() != nullptr; };
  joins.replaceName = [](const std::string& text) { return StoryDialog::ReplaceName(text); };
}

}  // namespace varel::game
