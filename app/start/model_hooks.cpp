// What the model stage reads from the features above it: which roles have models, where its background
// stands, where a story actor's model lives and how its mouth moves.
#include "game/characters/magic_positions.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_mouth.h"
#include "game/story/graph/story_types.h"

namespace varel::game {
namespace {

const bool g_modelHooksInstalled = [] {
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
  return true;
}();

}  // namespace
}  // namespace varel::game
