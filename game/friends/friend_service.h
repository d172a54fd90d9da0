#pragma once
// Friends: the friend and application lists, search, requests and answers, the own profile with likes,
// like packages and friends' active packages, titles and badges, all kept from the server's replies and
// pushes from one login to the next.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"

class FriendMsgData;
class FriendRelationMsgData;
class PTGameElement;

namespace varel::game {

struct TcpClientEventArgs;

class FriendService : public BaseService<FriendService> {
 public:
  using Relation = std::shared_ptr<FriendRelationMsgData>;
  using Rewards = std::vector<PTGameElement>;

  // Badge reasons, summed into one int (the value "FRIENDREDDOTUPDATE" carries).
  struct FriendRedDotType {
    static constexpr int None = 0, Profile = 1, Friends = 10, Apply = 100;
  };

  bool likePackageReady = false;     // the like package can be collected
  bool friendPackageReady = false;   // an active package of a friend can be collected
  bool unviewedRequests = false;     // friend requests wait and the request list was not viewed

  std::vector<Relation> friends;
  std::vector<Relation> applies;  // largest add_relation_time first
  std::shared_ptr<FriendMsgData> searchResult;
  std::shared_ptr<FriendMsgData> selfData;
  int recvedThumbNum = 0;
  int nextThumbNum = 0;
  int recvedActiveNum = 0;
  std::vector<int> ownTitles;
  int wornPrefix = 0, wornMidfix = 0, wornPostfix = 0;
  std::vector<int> curBadges;  // ascending
  std::vector<int> ownBadges;  // ascending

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

  // Once per login: a fresh state, the four loads back to back, then the push handlers.
  void Init() override;
  void FindFriend(const std::string& accountText);
  void AddFriend(uint32_t accountId);
  void DeleteFriend(uint32_t accountId);
  void ReplyFriend(uint32_t accountId, bool agree);
  // `onDone` gets whether the like was given; false on a refusal or a failed request.
  void LikeFriend(uint32_t accountId, CallBack<bool> onDone = {});
  void CollectSinglePackage(uint32_t accountId, CallBack<Rewards> onRewards = {});
  void CollectAllPackage(CallBack<Rewards> onRewards = {});
  // Empty texts stand for the current values of the own record.
  void ChangePersonalData(const std::string& signature, const std::string& background, CallBack<bool> onDone = {});
  void CollectLikePackage(CallBack<Rewards> onRewards = {});
  void ChangeTitle(int prefix, int midfix, int postfix, CallBack<bool> onDone = {});
  void ChangeBadge(std::vector<int> badges, CallBack<bool> onDone = {});
  void ViewApplies();

  Relation FindFriendEntry(uint32_t accountId) const;
  Relation FindApplyEntry(uint32_t accountId) const;
  static std::string GetTitleFromFriendData(const FriendMsgData& data);
  static void ShowLog(int friendRetType);
  void RecomputeRedDot();

 private:
  void SortApplies();
  void RemoveApply(uint32_t accountId);
  void CollectPackage(int type, uint32_t accountId, CallBack<Rewards> onRewards);
  void HandleFriendUPD(TcpClientEventArgs e);
  void HandleApplyUPD(TcpClientEventArgs e);
  void HandleDeleteUPD(TcpClientEventArgs e);
  void HandleNewFriendUPD(TcpClientEventArgs e);
  void HandleBadgeChange(TcpClientEventArgs e);
  void HandleTitleUnlock(TcpClientEventArgs e);
  void HandleSelfUPD(TcpClientEventArgs e);
  void HandleLikeUPD(TcpClientEventArgs e);
};

}  // namespace varel::game
