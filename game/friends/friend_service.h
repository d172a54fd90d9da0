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
    static constexpr int None = 0, Profile = 1, Friends = 10, Apply = 100, All = 111;
  };

  enum class SortOrder : int32_t { AddTime = 0, LastLogin = 1, Level = 2, activity = 3 };

  // The player has looked at the application list since the last new application arrived; kept over logins.
  bool applyViewed = false;
  // The friend list's direction on the friend screen; kept over logins, like the order.
  bool IsSortingIncrease = false;
  SortOrder CurrentSortOrder() const { return _currentSortOrder; }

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

  int GetFriendRedDot() const;
  // Whether that friend's active package can be collected now; false for an account that is no friend.
  bool canCollectActivePackage(uint32_t uid) const;
  bool canCollectAllActivePackage() const;
  // False while the own record is not known.
  bool canCollectLikePackage() const;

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
  // The current order again flips the direction; another order starts in its default direction.
  void ChangeSortOrder(SortOrder order);
  static bool GetDefaultOrder(SortOrder) { return false; }
  // Sorts `friends` in place; an order outside the four leaves it as it is.
  void SortFriendList(SortOrder order, bool isIncrease);
  // Negative, 0 or positive by sign (never by subtracting), reversed when decreasing.
  static int CompareInt(int32_t a, int32_t b, bool isIncrease);
  static int CompareLong(int64_t a, int64_t b, bool isIncrease);
  // For two different values: increasing puts false first.
  static int CompareBool(bool a, bool b, bool isIncrease);
  // The time since a last login: a count in its unit (minutes, hours, days, months of 30 days) and the
  // unit's text; "online" for a player online or never seen.
  static std::string BuildTimeText(int64_t onLineTime, bool isOnline);

  // Announces GetFriendRedDot on "FRIENDREDDOTUPDATE".
  void UpdateRedDot();

 private:
  SortOrder _currentSortOrder = SortOrder::AddTime;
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
