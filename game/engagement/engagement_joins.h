#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/join.h"
#include "frame/view/opening.h"

class l2c_ends_engagement;

namespace engine {
class Sprite;
class Transform;
}  // namespace engine

namespace varel::game {

class EngagementManager;
class Resource;
class ResourceServerData;
class StoryAccountReward;
class StorySendGiftsList;
struct EngagementModel;

// One played node of a date's run as the story player recorded it, its exclusions already resolved to
// the dates that hold them (-1 where none was found).
struct PlayedNode {
  int mark = 0;
  struct Excluded {
    int mark = 0;
    int dateId = -1;
  };
  std::vector<Excluded> excluded;
};

// What the dates need from above them (the chapters, the story player); the start-up fills them.
struct EngagementJoins {
  // (Whether the main stage is passed: FrameJoins::loadStages, then stagePassed.)
  // The lock text of a fixed date from its first unlock group's parts.
  engine::RequiredJoin<std::string(const std::vector<std::string>&)> unlockTip{"EngagementJoins::unlockTip"};
  // The story player: the node marks a date reached before, playing its story, the nodes read in this
  // play (their exclusions resolved to dates), and leaving it for the dating screen (`back` once there).
  engine::RequiredJoin<void(const std::vector<int>&)> reachedNodes{"EngagementJoins::reachedNodes"};
  // The story plays only while `asker`'s opening (the dating screen tapped) lasts through its files' check.
  engine::RequiredJoin<void(int storyID, Opening<engine::Component> asker)> playStory{"EngagementJoins::playStory"};
  engine::RequiredJoin<std::vector<PlayedNode>()> readNodes{"EngagementJoins::readNodes"};
  engine::RequiredJoin<void(std::function<void()> back)> leaveStory{"EngagementJoins::leaveStory"};
  // The running story takes a choice node the server has just unlocked, so its choice opens at once.
  engine::RequiredJoin<void(int nodeMark)> choiceUnlocked{"EngagementJoins::choiceUnlocked"};
  // "STORY_EXIT" heard by the manager: whether the story came with its actions, and its file name.
  engine::RequiredJoin<void(EngagementManager*)> listenStoryExit{"EngagementJoins::listenStoryExit"};
  // The story window's gift list from owned gift items, dropping an entry from it, and the settlement it
  // shows (from the end report, or with `reply` null the level and exp given and no rewards).
  engine::RequiredJoin<std::shared_ptr<StorySendGiftsList>(std::vector<std::shared_ptr<ResourceServerData>>)>
      giftsList{"EngagementJoins::giftsList"};
  engine::RequiredJoin<void(StorySendGiftsList&, const std::shared_ptr<Resource>&)> dropGift{
      "EngagementJoins::dropGift"};
  engine::RequiredJoin<std::shared_ptr<StoryAccountReward>(const l2c_ends_engagement* reply, int level,
                                                           int exp)>
      settlement{"EngagementJoins::settlement"};
  // The dating screen's pieces that belong to the story player: the choice-unlock panel on `holder` opened
  // on a fixed date, a chapter card's picture loop on `holder` (null sprites: emptied), a character's
  // short name.
  engine::RequiredJoin<void(engine::Transform* holder, const EngagementModel& date)> openConstUnlockTip{
      "EngagementJoins::openConstUnlockTip"};
  engine::RequiredJoin<void(engine::Transform* holder, const std::vector<engine::Sprite*>* sprites)>
      loopPictures{"EngagementJoins::loopPictures"};
  engine::RequiredJoin<std::string(int roleID)> actorName{"EngagementJoins::actorName"};
  // The home screen, shown with its bond entrance: the way out of a dating screen that has nothing behind it.
  engine::RequiredJoin<void()> homeWithDates{"EngagementJoins::homeWithDates"};

  static EngagementJoins& Get();
};

}  // namespace varel::game
