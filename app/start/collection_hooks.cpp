// The collection book asks the roster which characters the player has met, the tutorial whether it runs
// and where the detail model stands; the encyclopedia replays an activity title's stories in the story
// player. All of them sit above the collection.
#include "app/start/top_wiring.h"
#include "config/tables/activity_tables.h"
#include "engine/base/join.h"
#include "engine/base/log.h"
#include "game/characters/character_service.h"
#include "game/characters/magic_positions.h"
#include "game/collection/collection_joins.h"
#include "game/collection/collection_view.h"
#include "game/collection/encyclopedia_views.h"
#include "game/story/game_story_manager.h"

namespace varel::game {

void top::WireCollection() {
  const engine::joins::WiringStep step("top::WireCollection");
  CollectionJoins::Get().replayStory = [](const ActivityStageDataModel& stage, Opening<engine::Component> asker) {
    if (auto story = GameStoryManager::gi()) story->EnterStoryFromWiki(stage, asker);
  };
  CollectionJoins::Get().roleIsMeet = [](int role) {
    auto characters = CharacterService::gi();
    return characters && characters->RoleIsMeet(role);
  };
  CollectionJoins::Get().modelPlace = [](int role, bool far) {
    if (role == 1) return far ? MagicPositions::Role1PositionForClothingFar : MagicPositions::Role1PositionForClothingNear;
    if (role >= 1 && role <= static_cast<int>(MagicPositions::PositionForMainV4.size()))
      return MagicPositions::PositionForMainV4[role - 1];
    engine::console::Warning("CollectionView: no model place for role " + std::to_string(role));
    return engine::Vector4{};
  };
}

}  // namespace varel::game
