#pragma once
// Friends.
#include "core/singleton.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"

namespace varel::game {

class FriendService : public BaseService<FriendService> {
 public:
  // Badge reasons, summed into one int (the value "FRIENDREDDOTUPDATE" carries).
  struct FriendRedDotType {
    static constexpr int None = 0, Profile = 1, Friends = 10, Apply = 100;
  };

  bool likePackageReady = false;     // the like package can be collected
  bool friendPackageReady = false;   // an active package of a friend can be collected
  bool unviewedRequests = false;     // friend requests wait and the request list was not viewed

  int GetFriendRedDot() const {
    int value = FriendRedDotType::None;
    auto functions = FunctionService::gi();
    if (functions && functions->IsFunctionOpen(FunctionService::FunctionType::Friends)) {
      if (likePackageReady) value += FriendRedDotType::Profile;
      if (friendPackageReady) value += FriendRedDotType::Friends;
      if (unviewedRequests) value += FriendRedDotType::Apply;
    }
    engine::console::Log("好友红点: " + std::to_string(value));
    return value;
  }
};

}  // namespace varel::game
