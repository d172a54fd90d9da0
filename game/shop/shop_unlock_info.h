#pragma once
// One unlock condition of a store or of a goods entry, its met test and its lock text.
#include <string>
#include <vector>

#include "game/collection/encyclopedia_manager.h"

namespace varel::game {

class ShopUnlockInfo {
 public:
  ShopUnlockInfo(UnlockType type, int para1) : type(type), para1(para1) {}

  UnlockType type{};
  int para1 = 0;
  // 0 or more while the server has not listed the condition as still limiting; -1 once it has.
  int serverPara1 = 0;

  bool IsAccess() const;
  void SetServerParaLock();
  bool IsSame(int type, const std::vector<int>& para) const;
  std::string UnlockTip(bool isStore, bool haveOther) const;

  // The conditions of an UnlockCondition cell ("type_param&type_param"), one per type, in text order;
  // parts that are no pair of decimals are logged and skipped.
  static std::vector<ShopUnlockInfo> Parse(const std::string& cell);
};

// The condition part of a lock text: each condition's tip, joined by "&".
std::string JoinUnlockTips(const std::vector<ShopUnlockInfo>& conditions);
// The date part of a lock text for `unlockTime` (Unix seconds, local time, 12-hour clock without a mark);
// empty when `unlockTime` is 0 or text 2742 is empty.
std::string UnlockDateTip(int64_t unlockTime, bool haveConditions);

}  // namespace varel::game
