#pragma once
// The suit collection book: every collectable outfit sorted into suits, how much of each the player owns,
// the reward nodes the server reports active or claimed, and the claim of a suit's pending rewards.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "ui/widgets/claim_gate.h"

class EquipSuitInfo;

namespace varel::game {

struct TcpClientEventArgs;

class CollectionReward {
 public:
  int SortID = 0;
  int Type = 0;
  int Target = 0;
  int RewardID = 0;
  std::string AttrReward;
  std::optional<std::string> DesTextString;
  bool Actived = false;
  bool Received = false;
};
using CollectionRewards = engine::OrderedMap<int, std::shared_ptr<CollectionReward>>;

class SingleSuit {
 public:
  int SuitID = 0;
  std::optional<std::string> Name;
  std::string Icon;
  int BelongingRoleID = 0;
  int TotalCount = 0;
  int curHave = 0;
  std::vector<int> EquipIDs;
  CollectionRewards Rewards;
};

class SingleOfMultiSuit {
 public:
  std::optional<std::string> Name;
  int RoleID = 0;
  std::vector<int> Equips;
  int singleCount = 0;
  int singleHave = 0;
  std::optional<std::string> Icon;
};

class MultiSuit {
 public:
  int SuitID = 0;
  std::optional<std::string> Name;
  std::string Icon;
  int TotalCount = 0;
  int curHave = 0;
  engine::OrderedMap<int, std::shared_ptr<SingleOfMultiSuit>> RoleEquips;
  CollectionRewards Rewards;
};

class CollectionService : public BaseService<CollectionService> {
 public:
  engine::OrderedMap<int, std::shared_ptr<MultiSuit>> My_MultiSuits;
  engine::OrderedMap<int, std::shared_ptr<SingleSuit>> My_SingleSuits;
  engine::OrderedMap<int, std::vector<int>> StandaloneEquips;
  engine::OrderedMap<int, bool> RedDot;
  // Reward row id to whether its attribute bonus counts (active or claimed).
  engine::OrderedMap<int, bool> SortRewardReceived;
  ClaimGate suitClaims;  // a suit's reward: once until its answer

  // A login's start. Reports "MODULE_INIT_FINISHED" once the reply is in (also, logged, when it fails:
  // the login must go on).
  void InitializeData();
  void InitModel();
  void RecalculateCollectionCount();
  void SaveEquipSuitInfo(const EquipSuitInfo& suit);
  void GetSuitReward(int suitID, CallBack<> SuccessCallBack = {});

  bool NeedShowOverAllRedDot() const;
  bool MultiSuitRedDot() const;
  bool SingleSuitRedDot() const;
  bool RoleSingleSuitRedDot(int roleID) const;

  void SortItemInSuits();
  void SortSingleItemList();
  std::vector<int> SortEquipList(const std::vector<int>& equips);
  void RenameSingleOfMultiSuitName();

 private:
  CollectionRewards* RewardsOf(int suitId, int type);
  void OnSuitUpd(TcpClientEventArgs e);
};

}  // namespace varel::game
