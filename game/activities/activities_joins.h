#pragma once
// What public opinion needs of the features above it (chapters, mall, story, stage hub, exploration, the shop
// tip, the character stage); the start-up fills them. The reputation screen logs an empty join and does
// nothing. (The stages' records are FrameJoins::loadStages and stagePassed.)
#include <string>
#include <vector>

#include "engine/base/join.h"
#include "frame/view/opening.h"

namespace engine {
class GameObject;
}

namespace varel::game {

class PublicOpinionInfo;
struct PublicOpinionShoppingInfo;

struct ActivitiesJoins {
  static ActivitiesJoins& Get();

  // The store ids of a store group, in group order.
  engine::RequiredJoin<std::vector<int>(int group)> shopIds{"ActivitiesJoins::shopIds"};
  // The purchase-limit caption of a store.
  engine::RequiredJoin<std::string(int storeId)> buyLimitTypeDes{"ActivitiesJoins::buyLimitTypeDes"};
  // Buys `num` of a reputation shop's goods.
  engine::RequiredJoin<void(const PublicOpinionShoppingInfo&, int num)> opinionBuy{"ActivitiesJoins::opinionBuy"};
  // Shows the shop's purchase tip (its lock text) on the given template part.
  engine::RequiredJoin<void(engine::GameObject* tip, const PublicOpinionShoppingInfo&)> opinionLockTip{
      "ActivitiesJoins::opinionLockTip"};
  // Plays a tour's story with its speech game.
  // Plays only while `asker`'s opening (the opinion screen tapped) lasts through the story's files check.
  engine::RequiredJoin<void(int storyId, Opening<engine::Component> asker)> startSpeechTour{
      "ActivitiesJoins::startSpeechTour"};
  // Opens an activity store, the calling screen named for the way back (the activity maps and the missions'
  // jumps both open one).
  engine::RequiredJoin<void(int storeId, const std::string& returnView)> openActivityShop{
      "ActivitiesJoins::openActivityShop"};
  // Opens the side-stage hub with the main view closed.
  engine::RequiredJoin<void()> openHub{"ActivitiesJoins::openHub"};
  // Draws a nation's prestige on one item of the nation panel.
  engine::RequiredJoin<void(engine::GameObject* item, PublicOpinionInfo& nation)> showPrestige{
      "ActivitiesJoins::showPrestige"};
  // Empties the character stage (no character, empty background, mask 1).
  engine::RequiredJoin<void()> clearCharacterStage{"ActivitiesJoins::clearCharacterStage"};
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireActivitiesJoins();
}  // namespace varel::game
