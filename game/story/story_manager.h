#pragma once
// Stage stories: the way in through the server's start, and the way out with the result and the return to
// the stage map.
#include <memory>
#include <string>

#include "core/singleton.h"
#include "frame/view/opening.h"
#include "proto/logic_fwd.h"

namespace varel::game {

class StageData;
class StoryActions;

class StoryManager : public SingleMonoBehaviour<StoryManager> {
 public:
  // The stage whose story plays, from its entry until the return resets storyID.
  std::shared_ptr<StageData> stageData;
  int storyID = 0;
  int stageID = 0;
  std::string storyFile;

  // Through the stage's records and the server's start into the story; nothing once `asker`'s opening (the
  // node or screen tapped; none: it enters on its own) has ended meanwhile.
  void EnterMainMapStory(int stageID, bool isJumpBattle, Opening<engine::Component> asker = {});
  void EnterActivityMapStory(std::shared_ptr<StageData> data, bool isJumpBattle,
                             Opening<engine::Component> asker = {});
  // The "STORY_EXIT" listener: reports a stage story read to its end, then goes back to the stage map.
  void ExitStory(std::shared_ptr<StoryActions> storyActions);
  std::shared_ptr<c2l_story_result> SetData2MainResult();
  std::shared_ptr<c2l_activity_story_result> SetData2ActivityResult();

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void Exit();
};

}  // namespace varel::game
