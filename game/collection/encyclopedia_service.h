#pragma once
// The encyclopedia entries the server has unlocked, per title, and those the player has looked at.
#include <set>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace varel::game {

struct TcpClientEventArgs;

class EncyclopediaService : public BaseService<EncyclopediaService> {
 public:
  // Title id to its unlocked entry ids, in the order they became known.
  engine::OrderedMap<int, std::vector<int>> InfoListDict;
  std::set<int> SeenInfos;
  bool isInitedData = false;
  // Set when the server pushes a newly unlocked entry; cleared once its tip has been queued.
  bool HasNew = false;

  void InitializeData();
  void InitEncyclopediaData(CallBack<> onBack = {});
  void ResetData();
  void LogicMsgL2CEncyclopediaUpd(TcpClientEventArgs e);
  void AddToInfoListDict(int infoID);
  void AddSeenInfo(const std::vector<int>& ids);
  bool InfoIsSeen(int id) const { return SeenInfos.count(id) != 0; }
  std::vector<int> GetAllNotSeenInfo() const;
  bool AllSeen() const;
  bool IsUnlocked(int wikiInfoID) const;
  void CheckRes(CallBack<bool> onOver);

 private:
  bool listening = false;
};

}  // namespace varel::game
