#include "core/messenger.h"
#include "engine/loop/time.h"
#include "game/activities/public_opinion_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

void PublicOpinionManager::UpdateShop(const l2c_store_upd& msg) {
  auto& goods = shops[msg.store_id()];
  for (const auto& g : msg.goods()) {
    auto held = std::find_if(goods.begin(), goods.end(), [&](const auto& e) { return e.id == g.good_id(); });
    if (held == goods.end()) {
      PublicOpinionShoppingInfo entry;
      entry.id = g.good_id();
      goods.push_back(entry);
      held = goods.end() - 1;
    }
    held->restcount = g.count();
  }
  shopRefreshEnd[msg.store_id()] = engine::Time::unscaledTime() + msg.remaintimes();
  Messenger::DispatchEvent("PUBLICOPINION_REFRESH");
}

}  // namespace varel::game
