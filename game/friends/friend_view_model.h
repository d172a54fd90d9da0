#pragma once
// The friend feature's records and the one view model that holds them from login to logout. The service
// (friend_service.h) fills and keeps it current; every friend screen reads it at FriendService::model.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/view/vmodel.h"
#include "proto/logic_fwd.h"

class FriendMsgData;
class FriendRelationMsgData;

namespace varel::game {

struct TitleModel;

// A title's three parts' names run together; empty while a part is 0 or names no row.
std::string FriendTitleText(int prefix, int midfix, int postfix);

// One account's profile as the server sent it. `data` is never null: a record shares it with whatever shows
// it (a profile card shows the very record the list holds).
class Friend_BaseData {
 public:
  Friend_BaseData();
  explicit Friend_BaseData(const FriendMsgData& msg);
  virtual ~Friend_BaseData() = default;
  virtual void Update(const FriendMsgData& msg);

  std::shared_ptr<FriendMsgData> data;
};

class Friend_FriendData : public Friend_BaseData {
 public:
  explicit Friend_FriendData(const FriendRelationMsgData& relation);
  int64_t addTime = 0;
  bool todayLiked = false;
  bool RecvActivePackage = false;
};

class Friend_ApplyData : public Friend_BaseData {
 public:
  explicit Friend_ApplyData(const FriendRelationMsgData& relation);
  int64_t applyTime = 0;
};

// The player's own record: no `data` until the personal-data reply has come.
class Friend_SelfData {
 public:
  std::shared_ptr<FriendMsgData> data;
  int32_t collectedActivePkgNum = 0;
  // A like package is offered only while nextLikePkgNum is above it.
  int32_t currentLikePkgNum = 0;
  int32_t nextLikePkgNum = 0;
};

class FriendViewModel : public VModel {
  ENGINE_REFLECT(FriendViewModel)

 public:
  std::vector<std::shared_ptr<Friend_FriendData>> friendList;
  std::vector<std::shared_ptr<Friend_ApplyData>> friendApplyList;  // newest first
  std::shared_ptr<Friend_SelfData> selfData = std::make_shared<Friend_SelfData>();
  std::shared_ptr<FriendMsgData> searchData;
  std::vector<int32_t> ownedTitle;
  int32_t prefix = 0, midfix = 0, endfix = 0;
  std::vector<int32_t> ownedBadges;  // ascending
  std::vector<int32_t> curBadges;    // ascending

  void Init();
  std::shared_ptr<Friend_FriendData> GetDataFromFriendList(uint32_t id) const;
  std::shared_ptr<Friend_ApplyData> GetDataFromApplyList(uint32_t id) const;
  // The owned titles of one part kind (1 prefix, 3 midfix, 2 postfix), in the order they were owned.
  std::vector<std::shared_ptr<TitleModel>> GetOwnedTitleData(int type) const;
  // Empty while any of the three parts is 0.
  std::string GetMyTitle() const;
};

}  // namespace varel::game
