#pragma once
// The logic server's side of stage stories: the start requests and the result reports.
#include <functional>

#include "core/singleton.h"
#include "proto/logic_fwd.h"
#include "ui/widgets/claim_gate.h"

namespace varel::game {

class RandomStageClientInfo;

class GameStoryService : public BaseService<GameStoryService> {
 public:
  void InitializeData() {}

  // One stage start of any kind at a time: a start asked for while another is awaited sends nothing.
  // Calls onStart only when the server lets the stage start; a refusal or a failed request is logged.
  void RequesStoryNode(int stageID, std::function<void(const l2c_story_start&)> onStart);
  // A random stage's start, naming its offer; onStart gets every reply that came, whatever its result.
  void RequesStoryNode(RandomStageClientInfo& info, std::function<void(const l2c_story_start&)> onStart);
  void RequesActivityStoryNode(int stageID, std::function<void(const l2c_activity_story_start&)> onStart);
  // callBack(true) once the rewards came (then the reward panel is queued), callBack(false) on a failure.
  void SendStoryNode(const c2l_story_result& storyResult, std::function<void(bool)> callBack);
  void SendActivityStoryNode(const c2l_activity_story_result& storyResult, std::function<void(bool)> callBack);

  ClaimGate starts;
};

}  // namespace varel::game
