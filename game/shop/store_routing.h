#pragma once
// Store states the mall does not keep itself go to their owners, which the top joins here: the reputation
// shops (group 4), the gacha exchange stores (group 6) and the claw machine's doll store (store 2). A state
// whose join is empty is logged and dropped.
#include <functional>

#include "engine/base/join.h"
#include "proto/logic_fwd.h"

class l2c_store_upd;
class l2c_store_goods_upd;

namespace varel::game {

struct StoreRouting {
  using StoreHandler = std::function<void(const l2c_store_upd&)>;
  using GoodsHandler = std::function<void(const l2c_store_goods_upd&)>;

  // Group 4's whole state (PublicOpinionManager::UpdateShop).
  static engine::RequiredJoin<void(const l2c_store_upd&)> reputationStore;
  // Group 6's whole state and goods pushes (GachaService::ShopUpdate, ShopGoodsUpdate).
  static engine::RequiredJoin<void(const l2c_store_upd&)> gachaStore;
  static engine::RequiredJoin<void(const l2c_store_goods_upd&)> gachaGoods;
  // Goods pushes of store 2 (JiaWawaService::StoreItems).
  static engine::RequiredJoin<void(const l2c_store_goods_upd&)> dollGoods;
};

}  // namespace varel::game
