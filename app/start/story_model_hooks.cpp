// The model copies beside the stage are dressed by the outfits, and the home talker reads the favour, the
// player's progress and the story's name replacement: all of them sit above the models.
#include "account/account_data_service.h"
#include "game/characters/character_service.h"
#include "game/models/live2_d_manager.h"
#include "game/models/tip_talker.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/story/graph/story_types.h"

namespace varel::game {
namespace {

const bool g_modelCopiesInstalled = [] {
  auto& hooks = Live2DManager::hooks();
  hooks.updateRoleDress = [](engine::GameObject* model, int roleID, bool battle) {
    ClothChanging::UpdateRoleDress(model, roleID,
                                   battle ? ClothChanging::ClothingMode::Battle : ClothChanging::ClothingMode::AVG,
                                   false);
  };
  hooks.haveBattleOutfits = [] { return ClothEquipping::gi() != nullptr; };
  auto& talker = TipTalker::hooks();
  talker.favorLevel = [](int roleID) {
    auto characters = CharacterService::gi();
    return characters ? characters->GetFavorabilityLevelByCharacterId(roleID) : 1;
  };
  talker.maxNormal = [] {
    auto account = AccountDataService::gi();
    return account ? account->getAccountData().maxNormal : 0;
  };
  talker.replaceName = [](const std::string& text) { return StoryDialog::ReplaceName(text); };
  return true;
}();

}  // namespace
}  // namespace varel::game
