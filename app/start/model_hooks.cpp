// What the models read from the features above them: which roles have models, where the stage's background
// stands, where a story actor's model lives and how its mouth moves; the model copies beside the stage are
// dressed by the outfits, and the home talker reads the favour, the player's progress and the story's name
// replacement.
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "game/characters/magic_positions.h"
#include "game/models/live2_d_capture.h"
#include "game/models/live2_d_manager.h"
#include "game/models/model_mouth.h"
#include "game/models/tip_talker.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/story/graph/story_types.h"

namespace varel::game {

void top::WireModels() {
  const engine::joins::WiringStep step("top::WireModels");
  auto& hooks = Live2DCapture::hooks();
  hooks.haveRoles = MagicPositions::CurrentHaveRoles;
  hooks.bgForMain = MagicPositions::Live2DBGPositionForMain;
  hooks.bgForClothingMale = MagicPositions::Live2DBGPositionForClothingMale;
  hooks.bgForClothingFemale = MagicPositions::Live2DBGPositionForClothingFemale;
  hooks.storyActorModelPath = [](int roleID) {
    const Actor* actor = StoryActors::GetActor(roleID);
    return actor ? actor->modelPath : std::string();
  };
  LipSync::actorMouth = [](int roleID) -> std::optional<LipSync::ActorMouth> {
    const Actor* actor = StoryActors::GetActor(roleID);
    if (!actor) return std::nullopt;
    return LipSync::ActorMouth{actor->gain(), actor->smoothing, actor->mouthOpenPara};
  };
  auto& copies = Live2DManager::hooks();
  copies.updateRoleDress = [](engine::GameObject* model, int roleID, bool battle) {
    ClothChanging::UpdateRoleDress(model, roleID,
                                   battle ? ClothChanging::ClothingMode::Battle : ClothChanging::ClothingMode::AVG,
                                   false);
  };
  copies.haveBattleOutfits = [] { return ClothEquipping::gi() != nullptr; };
  auto& talker = TipTalker::hooks();
  talker.replaceName = [](const std::string& text) { return StoryDialog::ReplaceName(text); };
}

}  // namespace varel::game
