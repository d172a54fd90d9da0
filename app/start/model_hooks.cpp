// What the model stage reads from the features above it: which roles have models, where its background
// stands, and where a story actor's model lives.
#include "game/characters/magic_positions.h"
#include "game/models/live2_d_capture.h"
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
  return true;
}();

}  // namespace
}  // namespace varel::game
