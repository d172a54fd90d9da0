#pragma once
// What the story window's gift step and settlement ask of the current date. The date screens install the
// calls when they are built; until then each one logs and does nothing, and the role is the one the dates
// manager keeps.
#include <functional>
#include <memory>

namespace varel::game {

class Resource;

struct StoryDateCalls {
  std::function<void()> requesSendGiftsList;
  std::function<void(std::shared_ptr<Resource>, int)> sendGift;
  std::function<void()> requesStoryAccountReward;
  std::function<int()> selectRoleID;

  static StoryDateCalls& calls();
  static void RequesSendGiftsList();
  static void SendGift(std::shared_ptr<Resource> gift, int amount);
  static void RequesStoryAccountReward();
  static int SelectRoleID();
};

}  // namespace varel::game
