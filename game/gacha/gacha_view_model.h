#pragma once
// The gacha's data, owned by the gacha service and read in place by every gacha view: the pools, the last
// draw's cards and the gacha mall's stores.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "frame/view/vmodel.h"
#include "game/gacha/gacha_mall_info.h"
#include "proto/logic_fwd.h"

class l2c_lottery_pool_upd;
class l2c_lottery_cost_GachaInfo;

namespace varel::game {

struct BuyTipInfo;

// One reward element as the server gives it (kind, id, count).
struct GachaElement {
  int eType = 0;
  int nID = 0;
  int nCount = 0;
};

// One pool the player can see.
struct GaChaPool {
  int id = 0;
  int type = 0;         // the row's PoolType
  int64_t endTime = 0;  // Unix seconds; 0: never closes
  int countDown = 0;    // seconds left as received; never counted down here
  int amount = 0;       // tickets owned
  int itemId = 0;       // the ticket item
  int cost = 0;         // diamonds per ticket
  int drawCount = 0;
  int totalDraw = 0;  // 0: no limit

  GaChaPool() = default;
  // Reads the pool row and the ticket's price, then the owned tickets.
  explicit GaChaPool(const l2c_lottery_pool_upd& msg);

  bool isActive() const { return endTime == 0 || countDown > 0; }
  bool LimitReached() const { return totalDraw > 0 && drawCount >= totalDraw; }
  // Reads the owned tickets again; true when the count changed.
  bool UpdateTicket();
  void AddTicket(int itemId, int count);
  // The ticket tip's record: tickets for diamonds at `cost` each.
  std::shared_ptr<BuyTipInfo> GetBuyInfo() const;
  // The most tickets the owned diamonds pay for (0 when a ticket is free or has no price).
  int GetMaxPurchase() const;

  // Display order: higher type first, then the longer countdown, then the higher id. Countdowns are whole
  // seconds and compared exactly, so the order is a strict weak one.
  static bool Before(const GaChaPool& a, const GaChaPool& b);
};

// One drawn card.
struct GachaResult {
  int index = 0;  // the reply's key of the card
  bool isNew = false;
  GachaElement item;  // nID: the outfit piece
  std::vector<GachaElement> attachItems;

  GachaResult() = default;
  explicit GachaResult(const l2c_lottery_cost_GachaInfo& info);
};

class GachaViewModel : public VModel {
 public:
  std::vector<int> activePools;
  std::map<int, GaChaPool> pools;
  // The last draw in reply order. A list rather than a map by index: a reply that repeats an index still
  // gave the player both cards.
  std::vector<GachaResult> currentGacha;
  std::vector<GachaMallInfo> ActiveMalls;

  bool isPoolActive(int id) const;
  const GaChaPool* GetPool(int id) const;
  GaChaPool* GetPool(int id);
  void UpdatePool(const GaChaPool& pool);
  void SortPool();
  void RemovePool(int id);
  void ClearRecord() { currentGacha.clear(); }
  void RecordGacha(const l2c_lottery_cost_GachaInfo& info);
};

}  // namespace varel::game
