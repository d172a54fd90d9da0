#pragma once
// What the buy tip shows and hands back: the goods, their price and limit, and the chosen count.
#include <memory>
#include <optional>
#include <string>

#include "frame/items/resource.h"

namespace varel::game {

// Reputation-shop goods: whether they are unlocked yet, and the text shown while they are not.
struct PublicOpinionShoppingInfo {
  bool unLock = true;
  std::string unLockTip;
  int id = 0;         // the StoreGoods id
  int restcount = 0;  // purchases left
};

struct BuyTipInfo {
  Resource buyRes;
  int buyNum = 0;  // the chosen count, written by the buy tip
  Resource costRes;
  int feeOneBuyRes = 0;
  int maxBuyTimes = 0;  // 0 or less: no limit row
  std::string maxBuyDes;
  std::optional<PublicOpinionShoppingInfo> publicShopInfo;
};

}  // namespace varel::game
