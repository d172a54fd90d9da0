#pragma once
// The records of a story's progress as the server keeps it (unique node ids per stage or date), the
// messages built from them, the read-node and review entries, and a date's settlement and gift list.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "frame/items/resource_type.h"
#include "game/story/graph/game_story.h"
#include "proto/logic_fwd.h"

namespace varel::game {

class Resource;
class ResourceServerData;
class StageData;

// A read node and the kind it was recorded under.
struct StoryActionDataInfo {
  StoryType type = StoryType::CommonStory;
  StoryActionData data;
};

// One entry of the recent-lines review.
struct StoryReview {
  std::string actorName;
  std::string dialog;
};

struct StoryServerData {};

// One story's progress.
class StoryNodeServerData {
 public:
  int storyID = 0;
  int stageID = 0;
  int engagementID = 0;
  bool isFinish = false;
  int finishCount = 0;           // as the server counts them
  std::vector<int> finishNodes;  // finished unique node ids
  std::vector<int> allfinishNodes;  // every node finished in this play, unique or not
  std::shared_ptr<StageData> stageData;

  StoryNodeServerData();
  // A stage story's record, from the stage's player state.
  StoryNodeServerData(std::shared_ptr<StageData> stageData, int storyID);
  // A date story's record.
  StoryNodeServerData(const std::vector<int>& finishNodes, int storyID, int engagementID);
  ~StoryNodeServerData();

  // Reads the stage's state again; nothing without one.
  void Init();
  void UpdateStoryNodeServerData(const l2c_story_upd& message);
  // Records a node read: counts it, adds its unique id (when above 0), drops the ids it voids.
  void UpdateFinishNodes(int nodeID, int markNode, const std::vector<int>& mutuallyNodes);
  // The kept result messages, refreshed from the record on each call.
  std::shared_ptr<::c2l_story_result> GetC2l_story_result();
  std::shared_ptr<::c2l_ends_engagement> GetC2l_ends_engagement();

 private:
  std::shared_ptr<::c2l_story_result> c2l_story_result_;
  std::shared_ptr<::c2l_ends_engagement> c2l_ends_engagement_;
};

// One group of settlement items sharing an element type.
struct StoryAccountTypeReward {
  int type = 0;  // a ResourceType value
  std::vector<std::shared_ptr<ResourceServerData>> items;
};

// The settlement of a finished date.
class StoryAccountReward {
 public:
  int favorabilitylevel = 0;
  int favorabilityexp = 0;  // inside that level
  std::vector<StoryAccountTypeReward> rewards;

  // Takes the level, the experience inside it and the rewards, summing repeats of one type and id.
  void Setrewards(const l2c_ends_engagement& message);
  // Every item as an entity, favour left out.
  std::vector<std::shared_ptr<Resource>> GetRewradList();
  // True when the date changed nothing: favour as at its start, no rewards, no gifts received.
  bool IsNotNeedShowAcount(int roleID) const;
};

// The gifts the player may give during a date.
class StorySendGiftsList {
 public:
  std::vector<StoryAccountTypeReward> gifts;
  std::shared_ptr<std::vector<std::shared_ptr<Resource>>> giftsList;  // null until first built

  // Built once from gifts, then sorted on every call: highest quality first, then lowest item id.
  std::vector<std::shared_ptr<Resource>>& GetList();
};

class StoryActionReward : public engine::Component {};

}  // namespace varel::game
