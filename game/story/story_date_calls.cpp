/*
 * Forwards the story's date requests to functions held in one shared instance, which is created on
 * first use. Each request tests its function at the moment of the call, so a function installed
 * later is picked up by the next request.
 */
#include "game/story/story_date_calls.h"

#include "engine/base/log.h"
#include "game/engagement/engagement_manager.h"

namespace varel::game {

StoryDateCalls& StoryDateCalls::calls() {
  static StoryDateCalls instance;
  return instance;
}

void StoryDateCalls::RequesSendGiftsList() {
  if (calls().requesSendGiftsList)
    calls().requesSendGiftsList();
  else
    engine::console::Log("StoryDateCalls: the date's gift list is not built yet");
}

void StoryDateCalls::SendGift(std::shared_ptr<Resource> gift, int amount) {
  if (calls().sendGift)
    calls().sendGift(std::move(gift), amount);
  else
    engine::console::Log("StoryDateCalls: giving a gift is not built yet");
}

void StoryDateCalls::RequesStoryAccountReward() {
  if (calls().requesStoryAccountReward)
    calls().requesStoryAccountReward();
  else
    engine::console::Log("StoryDateCalls: the date's settlement request is not built yet");
}

// An installed call decides even when it returns 0; with neither a call nor a dates manager the
// result is 0.
int StoryDateCalls::SelectRoleID() {
  if (calls().selectRoleID) return calls().selectRoleID();
  auto dates = EngagementManager::gi();
  return dates ? dates->roleId : 0;
}

}  // namespace varel::game
