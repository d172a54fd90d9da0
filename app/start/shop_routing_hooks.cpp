// The owners of the store groups the mall does not keep take their store states from the mall's routing.
#include "game/gacha/gacha_service.h"
#include "game/shop/store_routing.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

const bool g_installed = [] {
  StoreRouting::gachaStore = [](const l2c_store_upd& msg) {
    if (auto gacha = GachaService::gi()) gacha->OnExchangeStore(msg);
  };
  StoreRouting::gachaGoods = [](const l2c_store_goods_upd& msg) {
    if (!msg.has_gachas()) return;
    if (auto gacha = GachaService::gi()) gacha->OnExchangeGoods(msg.store_id(), msg.gachas());
  };
  return true;
}();

}  // namespace
}  // namespace varel::game
