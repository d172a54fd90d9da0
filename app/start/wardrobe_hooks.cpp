// The wardrobe's reach into the pre-battle screen: the stage of the pre-battle data it stored, for the way
// back to a daily stage.
#include <any>
#include <memory>

#include "game/battle_view/pre_battle_model.h"
#include "game/wardrobe/wardrobe_leaves.h"

namespace varel::game {
namespace {

const bool g_wardrobeHooksInstalled = [] {
  WardrobeLeaves::prebattleStageId = [](const std::any& stored) {
    const auto* model = std::any_cast<std::shared_ptr<UIPreBattleModel>>(&stored);
    return model && *model ? (*model)->StageID : 0;
  };
  return true;
}();

}  // namespace
}  // namespace varel::game
