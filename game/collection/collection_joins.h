#pragma once
// What the collection book and the encyclopedia need of the characters and the story player, which sit above
// them; the start-up fills them.
#include "engine/base/join.h"
#include "frame/view/opening.h"
#include "engine/base/math.h"

namespace varel::game {

struct ActivityStageDataModel;

struct CollectionJoins {
  static CollectionJoins& Get();

  engine::RequiredJoin<bool(int role)> roleIsMeet{"CollectionJoins::roleIsMeet"};
  // Where the detail model stands: x, y, z and scale; role 1 at its near or far framing.
  engine::RequiredJoin<engine::Vector4(int role, bool far)> modelPlace{"CollectionJoins::modelPlace"};
  // Replays an activity stage's story.
  // Plays only while `asker`'s opening (the story row tapped) lasts through the story's files check.
  engine::RequiredJoin<void(const ActivityStageDataModel& stage, Opening<engine::Component> asker)> replayStory{
      "CollectionJoins::replayStory"};
};

}  // namespace varel::game
