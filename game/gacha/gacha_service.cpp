#include "game/gacha/gacha_service.h"

#include "game/gacha/gacha_view.h"
#include "ui/popup/popup_view.h"

#include <algorithm>

#include "config/item_db.h"
#include "config/tables/gacha_tables.h"
#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "frame/items/owned_items.h"
#include "frame/items/resource.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

std::string Text(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : std::string();
}

void Fail(const CallBack<std::string>& onFail, const std::string& text) {
  if (onFail) onFail(text);
}

std::vector<int> SplitIds(const std::string& text) {
  std::vector<int> ids;
  std::string part;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '|' || text[i] == ',' || text[i] == '_') {
      if (!part.empty()) {
        try {
          ids.push_back(std::stoi(part));
        } catch (const std::exception&) {
          engine::console::Error("GachaService: store list entry \"" + part + "\" is not a number");
        }
      }
      part.clear();
    } else {
      part += text[i];
    }
  }
  return ids;
}

GachaService::ExchangeGoods GoodsOf(const StoreGacha& g, double now) {
  GachaService::ExchangeGoods out{g.good_id(), g.count(), now + g.remain_unlock(), now + g.remain_end(), {}};
  for (const auto& t : g.limit_triggers())
    out.locks.emplace_back(t.trigger_type(), t.trigger_param_size() > 0 ? t.trigger_param(0) : 0);
  return out;
}

GachaService::ExchangeStore StoreOf(const l2c_store_upd& s) {
  const double now = engine::Time::unscaledTime();
  GachaService::ExchangeStore store{s.store_id(), now + s.remaintimes(), s.remaintimes() <= 0, {}};
  for (const auto& g : s.gachas()) store.goods.Set(g.good_id(), GoodsOf(g, now));
  return store;
}

}  // namespace

// ---- pools

void GachaService::InitializeData() {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("GachaService: no network manager, pools not loaded");
    Messenger::DispatchEvent("MODULE_INIT_FINISHED");
    return;
  }
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_LOTTERY_POOL_INIT, c2l_lottery_pool_init(), LOGIC_MSG_L2C_LOTTERY_POOL_INIT,
      NetworkManager::Handler([](TcpClientEventArgs args) {
        auto self = GachaService::gi();
        if (self && args.hasErrors) {
          engine::console::Error("GachaService: the pool list was refused");
        } else if (self) {
          l2c_lottery_pool_init reply;
          reply.ParseFromString(args.msg);
          self->pools.clear();
          self->activePools.clear();
          for (const auto& info : reply.infos()) self->ApplyPool(info, true);
        }
        if (auto network = NetworkManager::gi())
          network->RegisterMsgHandler(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                        l2c_lottery_pool_upd push;
                                        auto s = GachaService::gi();
                                        if (!s) return;
                                        if (!push.ParseFromString(a.msg)) {
                                          engine::console::Error("GachaService: a pool push that does not parse");
                                          return;
                                        }
                                        s->ApplyPool(push, false);
                                      }));
        Messenger::DispatchEvent("MODULE_INIT_FINISHED");
      }));
}

void GachaService::ApplyPool(const l2c_lottery_pool_upd& msg, bool fromInit) {
  auto table = GachaPoolInfoDB::gi();
  if (!table || !table->GetDataById(msg.pool_id())) {
    engine::console::Error("GachaService: pool " + std::to_string(msg.pool_id()) + " has no pool row, skipped");
    return;
  }
  const bool closed = msg.end_time() != 0 && (fromInit ? msg.end_secs() <= 0 : msg.end_secs() == 0);
  if (closed) {
    pools.erase(msg.pool_id());
    activePools.erase(std::remove(activePools.begin(), activePools.end(), msg.pool_id()), activePools.end());
    return;
  }
  if (!pools.count(msg.pool_id())) activePools.push_back(msg.pool_id());
  pools[msg.pool_id()] = {msg.pool_id(), msg.end_secs(), msg.end_time(), msg.draw_num(), msg.total_draw_num()};
}

const GachaService::Pool* GachaService::FindPool(int poolId) const {
  auto it = pools.find(poolId);
  return it == pools.end() ? nullptr : &it->second;
}

void GachaService::Gacha(int poolId, int count, CallBack<> onSuccess, CallBack<std::string> onFail) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("GachaService: no network manager, draw not sent");
    Fail(onFail, "");
    return;
  }
  c2l_lottery_cost request;
  request.set_pool_id(poolId);
  request.set_cost_cnts(count);
  network->SendPktWithCallback(LOGIC_MSG_C2L_LOTTERY_COST, request, LOGIC_MSG_L2C_LOTTERY_COST,
                               NetworkManager::Handler([onSuccess, onFail](TcpClientEventArgs args) {
                                 auto self = GachaService::gi();
                                 if (!self) return;
                                 if (args.hasErrors) {
                                   engine::console::Error("GachaService: the draw was refused");
                                   Fail(onFail, "");
                                   return;
                                 }
                                 l2c_lottery_cost reply;
                                 reply.ParseFromString(args.msg);
                                 if (!reply.is_enable() || reply.result() != 1) {
                                   engine::console::Error("GachaService: draw failed, pool open " +
                                                          std::string(reply.is_enable() ? "yes" : "no") + ", code " +
                                                          std::to_string(reply.result()));
                                   Fail(onFail, "");
                                   return;
                                 }
                                 self->currentGacha.Clear();
                                 for (const auto& r : reply.results()) {
                                   Card card{r.index(), r.items().nid(), {}, r.is_new()};
                                   for (const auto& e : r.attach())
                                     card.attach.push_back({static_cast<int>(e.etype()), e.nid(), e.ncount()});
                                   self->currentGacha.Set(r.index(), std::move(card));
                                 }
                                 if (onSuccess) onSuccess();
                               }));
}

void GachaService::BuyTicket(int poolId, int count, CallBack<> onSuccess, CallBack<std::string> onFail) {
  auto poolRow = GachaPoolInfoDB::gi() ? GachaPoolInfoDB::gi()->GetDataById(poolId) : nullptr;
  auto itemRow = poolRow && ItemDB::gi() ? ItemDB::gi()->GetDataById(poolRow->ItemId) : nullptr;
  if (!itemRow) {
    engine::console::Error("GachaService: pool " + std::to_string(poolId) + " has no ticket item, nothing bought");
    Fail(onFail, "");
    return;
  }
  if (static_cast<int64_t>(itemRow->Parm1) * count > OwnedItems::Diamond()) {
    Fail(onFail, Text(kNotEnoughTip));
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) {
    Fail(onFail, "");
    return;
  }
  c2l_lottery_add request;
  request.set_pool_id(poolId);
  request.set_add_cnts(count);
  network->SendPktWithCallback(LOGIC_MSG_C2L_LOTTERY_ADD, request, LOGIC_MSG_L2C_LOTTERY_ADD,
                               NetworkManager::Handler([onSuccess, onFail](TcpClientEventArgs args) {
                                 if (args.hasErrors) {
                                   engine::console::Error("GachaService: the ticket purchase was refused");
                                   Fail(onFail, "");
                                   return;
                                 }
                                 l2c_lottery_add reply;
                                 reply.ParseFromString(args.msg);
                                 if (!reply.is_enable() || reply.result() != 1) {
                                   engine::console::Error("GachaService: ticket purchase failed, code " +
                                                          std::to_string(reply.result()));
                                   Fail(onFail, "");
                                   return;
                                 }
                                 if (onSuccess) onSuccess();
                               }));
}

// ---- exchange stores

void GachaService::RequestExchangeStores(CallBack<> done) {
  auto groups = StoreGroupDB::gi();
  auto group = groups ? groups->GetDataById(kExchangeGroup) : nullptr;
  auto stores = StoreDB::gi();
  auto time = TimeService::gi();
  const int64_t now = time ? time->GetTime_UnixLong() : 0;
  c2l_store_init request;
  if (group)
    for (int id : SplitIds(group->StoreId)) {
      auto row = stores ? stores->GetDataById(id) : nullptr;
      if (!row) {
        engine::console::Error("GachaService: exchange store " + std::to_string(id) + " has no store row, skipped");
        continue;
      }
      if (row->EndTime == 0 || row->EndTime > now) request.add_store_ids(id);
    }
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("GachaService: no network manager, exchange stores not asked");
    return;
  }
  network->SendPktWithCallback(LOGIC_MSG_C2L_STORE_INIT, request, LOGIC_MSG_L2C_STORE_INIT,
                               NetworkManager::Handler([done](TcpClientEventArgs args) {
                                 auto self = GachaService::gi();
                                 if (!self) return;
                                 if (args.hasErrors) {
                                   engine::console::Error("GachaService: the exchange stores were refused");
                                   return;
                                 }
                                 l2c_store_init reply;
                                 reply.ParseFromString(args.msg);
                                 self->exchangeStores.clear();
                                 for (const auto& info : reply.infos()) self->exchangeStores.push_back(StoreOf(info));
                                 if (done) done();
                               }));
}

GachaService::ExchangeStore* GachaService::FindExchangeStore(int storeId) {
  for (auto& s : exchangeStores)
    if (s.storeId == storeId) return &s;
  return nullptr;
}

void GachaService::OnExchangeStore(const l2c_store_upd& msg) {
  if (auto* held = FindExchangeStore(msg.store_id())) *held = StoreOf(msg);
  else exchangeStores.push_back(StoreOf(msg));
  Messenger::DispatchEvent("GACHA_MALL_UPDATE");
}

void GachaService::OnExchangeGoods(int storeId, const StoreGacha& goods) {
  auto* store = FindExchangeStore(storeId);
  if (!store) {
    engine::console::Log("GachaService: goods pushed for exchange store " + std::to_string(storeId) + " not held");
    return;
  }
  store->goods.Set(goods.good_id(), GoodsOf(goods, engine::Time::unscaledTime()));
  Messenger::DispatchEvent("GACHA_MALL_UPDATE");
}

void GachaService::Exchange(int storeId, int goodsId, int num, CallBack<> onSuccess, CallBack<std::string> onFail) {
  auto table = GachaStoreGoodsDB::gi();
  auto row = table ? table->GetDataById(goodsId) : nullptr;
  if (!row) {
    engine::console::Error("GachaService: exchange goods " + std::to_string(goodsId) + " have no row, not bought");
    Fail(onFail, "");
    return;
  }
  const int64_t owned = row->CostType == GAME_ELE_T_ITEM ? OwnedItems::ItemNum(row->CostId)
                        : row->CostType == GAME_ELE_T_COIN ? OwnedItems::Gold()
                                                           : OwnedItems::Diamond();
  if (static_cast<int64_t>(row->CostNum) * num > owned) {
    Fail(onFail, Text(kNotEnoughTip));
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) {
    Fail(onFail, "");
    return;
  }
  c2l_store_buy request;
  request.set_store_id(storeId);
  request.set_content_id(goodsId);
  request.set_num(num);
  network->SendPktWithCallback(LOGIC_MSG_C2L_STORE_BUY, request, LOGIC_MSG_L2C_STORE_BUY,
                               NetworkManager::Handler([onSuccess, onFail](TcpClientEventArgs args) {
                                 if (args.hasErrors) {
                                   engine::console::Error("GachaService: the exchange was refused");
                                   Fail(onFail, "");
                                   return;
                                 }
                                 l2c_store_buy reply;
                                 reply.ParseFromString(args.msg);
                                 if (!reply.result()) {
                                   Fail(onFail, Text(kNotEnoughTip));
                                   return;
                                 }
                                 PopupMessageManager::ShowInfo(PanelType::RewardPanel,
                                                               {Resource::GetResource(reply.rewards())});
                                 if (onSuccess) onSuccess();
                               }));
}

}  // namespace varel::game

namespace varel::game {
namespace {
// The popups open the gacha screen through its resource check.
const bool kGachaHooksInstalled = [] {
  ui::PopupView::gachaResCheck = [](CallBack<> open) { GachaView::ResCheck(std::move(open)); };
  return true;
}();
}  // namespace
}  // namespace varel::game
