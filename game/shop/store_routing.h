#pragma once
// Store states the mall does not keep itself go to their owners, which install their handlers here as their
// service starts: the reputation shops (group 4), the gacha exchange stores (group 6) and the claw
// machine's doll store (store 2). A state no one installed for is logged and dropped.
#include <functional>

#include "proto/logic_fwd.h"

class l2c_store_upd;
class l2c_store_goods_upd;

namespace varel::game {

struct StoreRouting {
  using StoreHandler = std::function<void(const l2c_store_upd&)>;
  using GoodsHandler = std::function<void(const l2c_store_goods_upd&)>;

  // Group 4's whole state (PublicOpinionManager::UpdateShop).
  static inline StoreHandler reputationStore;
  // Group 6's whole state and goods pushes (GachaService::ShopUpdate, ShopGoodsUpdate).
  static inline StoreHandler gachaStore;
  static inline GoodsHandler gachaGoods;
  // Goods pushes of store 2 (JiaWawaService::StoreItems).
  static inline GoodsHandler dollGoods;
};

}  // namespace varel::game
