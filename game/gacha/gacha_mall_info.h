#pragma once
// The gacha mall's records: a pool's coupon, an exchange store and one goods entry with its state.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "proto/logic_fwd.h"

class l2c_store_upd;
class StoreGacha;

namespace varel::game {

class Resource;
class StoreModel;
class GachaStoreGoodsModel;

// What a pool gives per draw, from its row's ExtraGet ("kind_id_amount" entries joined by "|"; the last
// well-formed entry wins).
struct GachaCoupon {
  std::shared_ptr<Resource> res;  // null: the pool gives no coupon
  int amount = 0;

  GachaCoupon() = default;
  explicit GachaCoupon(const std::string& extraGet);
  // The owned amount in decimal, empty for a kind that has no owned count.
  std::string GetItemCount() const;
};

struct GachaMallGoodsInfo {
  enum class State { soldout = -1, locked = 0, open = 1, end = 2 };

  int goodsId = 0;
  int buyCount = 0;
  int serverTimeToOpen = 0;
  int serverTimeToEnd = 0;
  int timeToOpen = 0;
  int timeToEnd = 0;
  double timeMark = 0;                     // engine real time of the last server update
  std::vector<std::pair<int, int>> locks;  // (unlock type, first parameter) per limit trigger
  std::shared_ptr<GachaStoreGoodsModel> cfg;
  State state = State::open;

  GachaMallGoodsInfo() = default;
  explicit GachaMallGoodsInfo(const StoreGacha& goods);
  void Update(const StoreGacha& goods);
  // Counts the open or locked countdown down by the whole seconds since the last update, then the state.
  void UpdateTime();
  void CheckState();
};

struct GachaMallInfo {
  int id = 0;
  int endtime = 0;  // seconds left as received; below 0: no closing time shown
  std::vector<GachaMallGoodsInfo> goodsInMall;
  std::shared_ptr<StoreModel> cfg;
  double timeMark = 0;

  GachaMallInfo() = default;
  explicit GachaMallInfo(const l2c_store_upd& msg);
  void Update(const l2c_store_upd& msg);
  GachaMallGoodsInfo* FindGoods(int goodsId);
  bool operator<(const GachaMallInfo& other) const { return id < other.id; }
};

}  // namespace varel::game
