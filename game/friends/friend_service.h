#pragma once
// Friends: the friend and application lists, search, requests and answers, the own profile with likes,
// like packages and friends' active packages, titles and badges, all kept in one view model from the
// server's replies and pushes, made anew at every login.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/object/object.h"
#include "game/friends/friend_view_model.h"
#include "ui/widgets/claim_gate.h"

namespace engine {
class Sprite;
}

namespace varel::game {

struct TcpClientEventArgs;

class FriendService : public BaseService<FriendService> {
 public:
  using Rewards = std::vector<PTGameElement>;

  // A friend request, an answer to one, a deletion, a like, a package's collection, a profile, title or
  // badge change: once until its answer.
  ClaimGate requests;

  // Badge reasons, summed into one int (the value "FRIENDREDDOTUPDATE" carries).
  struct FriendRedDotType {
    static constexpr int None = 0, Profile = 1, Friends = 10, Apply = 100, All = 111;
  };

  enum class SortOrder : int32_t { AddTime = 0, LastLogin = 1, Level = 2, activity = 3 };

  static constexpr int kFunctionId = 1300;

  // The state of this login; each Init makes a new one.
  std::shared_ptr<FriendViewModel> model = VModel::New<FriendViewModel>();
  // Other players' uploaded avatars fetched this login.
  std::map<uint32_t, engine::Ref<engine::Sprite>> headDic;
  // The player has looked at the application list since the last new application arrived; kept over logins.
  bool applyViewed = false;

  SortOrder CurrentSortOrder() const { return _currentSortOrder; }
  bool IsSortingIncrease() const { return _isSortingIncrease; }
  void IsSortingIncrease(bool value) { _isSortingIncrease = value; }

  // Once per login: a fresh model, the four loads back to back, the push handlers, the avatar listeners.
  void Init() override;

  int GetFriendRedDot() const;
  // Announces GetFriendRedDot on "FRIENDREDDOTUPDATE".
  void UpdateRedDot();
  // Whether that friend's active package can be collected now; false for an account that is no friend.
  bool canCollectActivePackage(uint32_t uid) const;
  bool canCollectAllActivePackage() const;
  // False while the own record is not known.
  bool canCollectLikePackage() const;

  // The current order again flips the direction; another order starts in its default direction.
  void ChangeSortOrder(SortOrder order);
  static bool GetDefaultOrder(SortOrder) { return false; }
  // Sorts the friend list in place; an order outside the four leaves it as it is.
  void SortFriendList(SortOrder order, bool isIncrease);
  // Negative, 0 or positive by sign (never by subtracting), reversed when decreasing.
  static int CompareInt(int32_t a, int32_t b, bool isIncrease);
  static int CompareLong(int64_t a, int64_t b, bool isIncrease);
  // For two different values: increasing puts false first.
  static int CompareBool(bool a, bool b, bool isIncrease);
  // The time since a last login: a count in its unit (minutes, hours, days, months of 30 days) and the
  // unit's text; "online" for a player online or never seen.
  static std::string BuildTimeText(int64_t onLineTime, bool isOnline);
  // The three title parts' names run together; empty while a part is 0 or has no row.
  static std::string GetTitleFromFriendData(const FriendMsgData& data);
  // Another player's uploaded avatar: the cached one, or fetched (always when `needUpdate`). A fetched picture
  // marks that account's record as cached (avatar id 0).
  void GetHeadSprite(uint32_t uid, CallBack<engine::Sprite*> callback = {}, bool needUpdate = false);
  void CopyUID(const std::string& uid);
  void ChangeHead(int id);
  void ChangeFrame(int id);

  // Requests; each reply changes the model as its result says and shows the result's tip.
  void FindFriend(uint32_t uid);
  void AddFriend(uint32_t uid);
  void DeleteFriend(uint32_t uid);
  void ReplyFriend(bool isAccept, uint32_t uid);
  // `callback` gets whether the like was given; false on a refusal or a failed request.
  void LikeFriend(uint32_t uid, CallBack<bool> callback = {});
  // Failed requests call back with no rewards.
  void CollectSinglePackage(uint32_t uid, CallBack<Rewards> callback = {});
  void CollectAllPackage(CallBack<Rewards> callback = {});
  void CollectLikePackage(CallBack<Rewards, bool> callback = {});
  // Empty texts stand for the current values of the own record.
  void ChangePersonalData(const std::string& signature, const std::string& background, CallBack<bool> callback = {});
  // Nothing is sent, nor called back, for the current title; only a success calls back.
  void ChangeTitle(int32_t pre, int32_t mid, int32_t end, CallBack<> callback = {});
  // Sorts `newList` in place; an unchanged set calls back at once. A network failure does not call back.
  void ChangeBadge(std::vector<int32_t>* newList, CallBack<> callback = {});
  static void ShowLog(int32_t code);
  // A reward panel for a non-empty list; nothing for none.
  static void ShowRewards(const Rewards& rewards);

 private:
  SortOrder _currentSortOrder = SortOrder::AddTime;
  bool _isSortingIncrease = false;

  void SortApplies();
  void RemoveApply(uint32_t uid);
  void CollectPackage(int type, uint32_t uid, CallBack<Rewards> callback);
  void HandleFriendUPD(TcpClientEventArgs e);
  void HandleSelfUPD(TcpClientEventArgs e);
  void HandleApplyUPD(TcpClientEventArgs e);
  void HandleDeleteUPD(TcpClientEventArgs e);
  void HandleLikeUPD(TcpClientEventArgs e);
  void HandleNewFriendUPD(TcpClientEventArgs e);
  void HandleTitleUnlock(TcpClientEventArgs e);
  void HandleBadgeChange(TcpClientEventArgs e);
};

}  // namespace varel::game
