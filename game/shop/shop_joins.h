#pragma once
// What the mall asks of the features above it (the gacha, the reputation shops, the claw machine); the top
// fills them. Store states the mall does not keep itself go to their owners: the reputation shops (group 4),
// the gacha exchange stores (group 6) and the claw machine's doll store (store 2). A state whose join is
// empty is logged and dropped.
#include "engine/base/join.h"
#include "proto/logic_fwd.h"

class l2c_store_upd;
class l2c_store_goods_upd;

namespace varel::game {

struct ShopJoins {
  static ShopJoins& Get();

  // Opens the gacha screen on a pool.
  engine::RequiredJoin<void(int)> openGachaPool{"ShopJoins::openGachaPool"};
  // Group 4's whole state (PublicOpinionManager::UpdateShop).
  engine::RequiredJoin<void(const l2c_store_upd&)> reputationStore{"ShopJoins::reputationStore"};
  // Group 6's whole state and goods pushes (GachaService::ShopUpdate, ShopGoodsUpdate).
  engine::RequiredJoin<void(const l2c_store_upd&)> gachaStore{"ShopJoins::gachaStore"};
  engine::RequiredJoin<void(const l2c_store_goods_upd&)> gachaGoods{"ShopJoins::gachaGoods"};
  // Goods pushes of store 2 (JiaWawaService::StoreItems).
  engine::RequiredJoin<void(const l2c_store_goods_upd&)> dollGoods{"ShopJoins::dollGoods"};
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireShopJoins();
}  // namespace varel::game
