#pragma once
// The shops' state and entry side: the store records the mall holds by store (supply and activity shops,
// reputation shops kept for their feature, the tower store, the doll store), the gift bags with their
// server counts, and the fund's red dot. The shop screens come with the shopping-mall feature; until then
// an entry request is kept in `requests` and logged, and no shop opens.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"

namespace varel::game {

// One goods entry: purchases left and the table conditions the server still counts as unmet.
struct SupplyItemInfo {
  int goodId = 0;
  int count = 0;
  std::vector<std::pair<int, int>> serverLocked;  // (condition type, parameter)
};

// One store's last state; countdowns are end points on the unscaled clock.
struct StoreRecord {
  int storeId = 0;
  int group = 0;
  double remainEnd = 0;
  int refreshCnts = 0;
  engine::OrderedMap<int, SupplyItemInfo> goods;
  std::vector<std::pair<int, int>> serverLocked;
};

// A gift bag's server counts; countdowns as end points on the unscaled clock.
struct GiftBagServerData {
  int packageId = 0;
  int storeId = 0;
  int remainCnts = 0;
  double refreshEnd = 0;
  bool ifLimited = false;
  double startEnd = 0;
  double closeEnd = 0;
};

class ShoppingMallManager : public SingleMonoBehaviour<ShoppingMallManager> {
 public:
  struct ShopRequest {
    int storeID = 0;
    std::string view;
    int buyID = 0;
  };
  std::vector<ShopRequest> requests;

  void EnterShopping(int storeID, const std::string& view, int buyID) {
    engine::console::Warning("ShoppingMallManager: no shop screen for store " + std::to_string(storeID));
    requests.push_back({storeID, view, buyID});
  }

  // Some store gift bag needs a new-tip.
  bool libaoNeedTip = false;
  bool HaveLibaoNeedTip() const { return libaoNeedTip; }
  // The growth fund has something to claim.
  bool haveFundRedDot = false;

  // Supply (group 1) and activity (group 5) shops, reputation shops (4), the tower store (7) and the doll
  // store, by store id.
  std::map<int, StoreRecord> storeRecords;
  std::map<int, StoreRecord> reputationStores;
  std::map<int, StoreRecord> towerStores;
  StoreRecord dollStore;
  bool hasDollStore = false;
  // Gift-bag stores' own countdowns, and the bags by package id.
  std::map<int, double> giftBagStoreEnds;
  std::map<int, GiftBagServerData> giftBags;

  // What a login clears.
  void Clear() {
    storeRecords.clear();
    reputationStores.clear();
    towerStores.clear();
    dollStore = StoreRecord{};
    hasDollStore = false;
    giftBagStoreEnds.clear();
    giftBags.clear();
    haveFundRedDot = false;
  }

  // The buy dialog's confirmation: the service checks the cost and sends the purchase.
  void BuyOneSupplyItem(int goodsId, int num, CallBack<> onSuccess = {});

  // The screen the shop returns to.
  std::string returnView;
  void EnterActivityShop(int storeID, const std::string& view) {
    returnView = view;
    requests.push_back({storeID, view, 0});
    if (view == ViewMap::MainView) {
      ViewMgr::CloseView(view);
      ViewMgr::ShowView(ViewMap::ShoppingMall);
    }
  }
};

}  // namespace varel::game
