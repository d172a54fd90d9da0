#pragma once
// The shops' entry side. The shop screens come with the shopping-mall feature; until then a request is
// kept in `requests` and logged, and no shop opens.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/log.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"

namespace varel::game {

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
