#pragma once
// Gacha pools: the pool list from login and the pool pushes, draws of one or ten cards, ticket purchases
// with diamonds, and the gacha exchange stores with their purchases.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "proto/logic_fwd.h"

class l2c_lottery_pool_upd;
class l2c_store_upd;
class StoreGacha;

namespace varel::game {

class GachaService : public BaseService<GachaService> {
 public:
  static constexpr int kExchangeGroup = 6;
  static constexpr int kNotEnoughTip = 135;

  struct Pool {
    int poolId = 0;
    int endSecs = 0;
    int64_t endTime = 0;
    int drawNum = 0;
    int totalDrawNum = 0;
    // The draw limit is reached.
    bool LimitReached() const { return totalDrawNum > 0 && drawNum >= totalDrawNum; }
  };
  struct Element {
    int type = 0, id = 0, count = 0;
  };
  // One card of the last draw.
  struct Card {
    int index = 0;
    int pieceId = 0;
    std::vector<Element> attach;
    bool isNew = false;
  };
  // One goods entry of an exchange store; the countdowns are end points on the unscaled clock.
  struct ExchangeGoods {
    int goodId = 0;
    int count = 0;
    double unlockAt = 0;
    double endAt = 0;
    std::vector<std::pair<int, int>> locks;  // (trigger type, first parameter)
  };
  struct ExchangeStore {
    int storeId = 0;
    double closeAt = 0;
    bool closed = false;
    engine::OrderedMap<int, ExchangeGoods> goods;
  };

  // The ids of the open pools, in the order they came.
  std::vector<int> activePools;
  std::map<int, Pool> pools;
  // The last draw's cards by their index, in the reply's order.
  engine::OrderedMap<int, Card> currentGacha;
  std::vector<ExchangeStore> exchangeStores;

  // Asks for the pools; the reply, good or bad, ends the module's initialisation and opens the pool push.
  void InitializeData();
  const Pool* FindPool(int poolId) const;

  // A draw of `count` cards; `onFail` gets the text to show (empty when the server gave only a code).
  void Gacha(int poolId, int count, CallBack<> onSuccess = {}, CallBack<std::string> onFail = {});
  // Tickets for diamonds: the price is checked first.
  void BuyTicket(int poolId, int count, CallBack<> onSuccess = {}, CallBack<std::string> onFail = {});

  // The exchange stores still open; the reply rebuilds the list.
  void RequestExchangeStores(CallBack<> done = {});
  void Exchange(int storeId, int goodsId, int num, CallBack<> onSuccess = {}, CallBack<std::string> onFail = {});
  ExchangeStore* FindExchangeStore(int storeId);
  // A store state and a goods entry pushed to the mall for an exchange store.
  void OnExchangeStore(const l2c_store_upd& msg);
  void OnExchangeGoods(int storeId, const StoreGacha& goods);

  void ApplyPool(const l2c_lottery_pool_upd& msg, bool fromInit);
};

}  // namespace varel::game
