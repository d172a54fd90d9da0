#include "frame/frame_joins.h"
#include "game/characters/characters_joins.h"

#include <utility>
#include <vector>

#include "engine/base/join.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfits_joins.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

CharactersJoins& CharactersJoins::Get() {
  static CharactersJoins joins;
  return joins;
}

void WireCharactersJoins() {
  const engine::joins::WiringStep step("WireCharactersJoins");
  // Every layer below asks the roster for a character's level (the player's most of all).
  static_assert(FrameJoins::kPlayerCharacterId == CharacterService::kPlayerCharacterId);
  FrameJoins::Get().characterLevel = [](int roleId) -> std::optional<int> {
    auto characters = CharacterService::gi();
    if (!characters) return std::nullopt;
    return characters->GetLevelById(roleId);
  };
  // The popup queue's first-meet facts of a record.
  PopupJoins::Get().characterFacts = [](const CharacterInfo& info) {
    return CharacterFacts{info.Id(), static_cast<int>(info.Ralation()),
                                               info.CheckIsUpdated(CharacterInfo::PROP_NAME_RELATION)};
  };
  // The outfit sets' skills that come with the character rather than an outfit.
  OutfitsJoins::Get().NoneClothSkills = [](int roleId) {
    std::pair<std::vector<int>, std::vector<int>> skills;
    auto service = CharacterService::gi();
    if (!service) return skills;
    skills.first = *service->GetCharacterNoneClothActiveSkill(roleId);
    skills.second = *service->GetCharacterNoneClothPassiveSkill(roleId);
    return skills;
  };
}

}  // namespace varel::game
