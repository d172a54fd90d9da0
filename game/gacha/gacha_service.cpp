/*
 * Keeps the player's pools, draws, tickets and exchange stores in step with the server. Pools
 * arrive once as a full list and then as single pushes; both feed the shared `viewModel`, and
 * events tell the screens what changed. The pool push handler and the item listener are registered
 * only after the pool list has been asked for and handled, or has failed. Draws and purchases take
 * a key in `requests` before they are sent and report through callbacks or popups. The reply
 * handlers fetch the service again through `gi()` where they need it, because it may be gone by
 * the time an answer comes.
 */
#include "game/gacha/gacha_service.h"

#include <algorithm>

#include "config/tables/gacha_tables.h"
#include "config/tables/store_tables.h"
#include "config/texts.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "core/utils/cells.h"
#include "engine/base/text.h"
#include "frame/frame_joins.h"
#include "frame/items/materials.h"
#include "frame/items/resource.h"
#include "frame/local/native_data_manager.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// Text ids. They are resolved with TextById at the moment of failure, so a caller's fail callback
// receives finished text and not a code.
constexpr int kNotEnoughDiamonds = 84;
constexpr int kExchangeRefused = 135;
constexpr int kPoolClosed = 2395;
constexpr int kDrawFailed = 2396;
constexpr int kTicketPoolClosed = 2397;
constexpr int kTicketFailed = 2398;

// The callback is optional. An empty text marks a failure that has only been logged, with no
// message for the player.
void Fail(const CallBack<std::string>& onFail, const std::string& text) {
  if (onFail) onFail(text);
}

// Also false while the table itself is unavailable, in which case no pool is accepted.
bool HasPoolRow(int poolId) {
  auto table = GachaPoolInfoDB::gi();
  return table && table->GetDataById(poolId);
}

}  // namespace

// ---- pools

void GachaService::InitializeData() {
  auto network = NetworkManager::gi();
  // Initialization is reported as finished here too, so that whoever waits for the event is not
  // held up by a missing connection.
  if (!network) {
    Logger::LogError("卡池初始化失败: no network manager");
    Messenger::DispatchEvent("MODULE_INIT_FINISHED");
    ListenAfterInit();
    return;
  }
  network->SendPktWithCallback(LOGIC_MSG_C2L_LOTTERY_POOL_INIT, c2l_lottery_pool_init(),
                               LOGIC_MSG_L2C_LOTTERY_POOL_INIT, NetworkManager::Handler(&GachaService::HandlePoolInit));
}

void GachaService::HandlePoolInit(TcpClientEventArgs args) {
  auto self = gi();
  if (!self) return;
  l2c_lottery_pool_init reply;
  if (args.hasErrors || !reply.ParseFromString(args.msg)) {
    Logger::LogError("卡池初始化失败");
  } else {
    // The list is built aside and replaces the old one only when complete. A failed reply
    // therefore leaves the previous pools in place, and a pool the server no longer lists
    // disappears with the swap.
    auto model = VModel::New<GachaViewModel>();
    for (const auto& info : reply.infos()) {
      // An end time of 0 means the pool has no end, so its remaining seconds are ignored. With
      // end_time 5000 and end_secs 0 the pool is over and skipped; with both 0 it is kept.
      if (info.end_time() != 0 && info.end_secs() < 1) continue;
      if (!HasPoolRow(info.pool_id())) {
        Logger::Log("找不到卡池:" + std::to_string(info.pool_id()));
        continue;
      }
      CheckShowNew(info.pool_id());
      model->UpdatePool(GaChaPool(info));
    }
    model->SortPool();
    self->viewModel = std::move(model);
  }
  // Sent after the swap, so listeners already find the new list, and sent after a failed reply as
  // well.
  Messenger::DispatchEvent("MODULE_INIT_FINISHED");
  self->ListenAfterInit();
}

void GachaService::ListenAfterInit() {
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, NetworkManager::Handler(&GachaService::HandlePoolUpd),
                                true);
  // Removed before it is added, so that a repeated initialization does not leave the listener
  // registered twice.
  const CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>> listener(&GachaService::HandleTicketNumberUPD);
  Messenger::RemoveEventListener("ITEM_INFO_UPDATED", listener);
  Messenger::AddEventListener("ITEM_INFO_UPDATED", listener);
}

void GachaService::HandlePoolUpd(TcpClientEventArgs args) {
  auto self = gi();
  if (!self) return;
  l2c_lottery_pool_upd push;
  if (args.hasErrors || !push.ParseFromString(args.msg)) {
    Logger::LogError("卡池更新失败");
    return;
  }
  auto& model = *self->viewModel;
  // The push carries both news and endings. A pool with end_time 0 is updated whatever its seconds
  // say; end_time 5000 with end_secs 0 goes to the other branch and is removed.
  if (push.end_time() == 0 || push.end_secs() != 0) {
    if (HasPoolRow(push.pool_id())) {
      CheckShowNew(push.pool_id());
      model.UpdatePool(GaChaPool(push));
    } else {
      Logger::Log("找不到卡池:" + std::to_string(push.pool_id()));
    }
  } else {
    // Removed before the event goes out, so a listener that reads the list no longer finds the
    // pool.
    model.RemovePool(push.pool_id());
    Messenger::DispatchEvent("GACHATIMEEND");
  }
  model.SortPool();
  // Goes out on both branches, so a listener must expect the id of a pool that has just been
  // removed.
  Messenger::DispatchEvent("TICKETUPD", push.pool_id());
}

// Asks for the new-pool popup unless the pool is of type 1 or its key is already set in the local
// data. The key is only read here: until it is set elsewhere, each list or push naming the pool
// asks again. Without local data the pool counts as unseen.
void GachaService::CheckShowNew(int poolId) {
  auto table = GachaPoolInfoDB::gi();
  auto row = table ? table->GetDataById(poolId) : nullptr;
  if (!row || row->PoolType == 1) return;
  auto native = NativeDataManager::gi();
  if (native && native->GetBool(NewPoolKey(poolId), false)) return;
  PopupMessageManager::ShowInfoDelay(PanelType::NewGacha, {poolId});
}

void GachaService::HandleTicketNumberUPD(std::shared_ptr<Materials> /*olds*/, std::shared_ptr<Materials> news) {
  auto self = gi();
  if (!self || !news) return;
  // A copy: a listener of the event may change the pools.
  const std::vector<int> ids = self->viewModel->activePools;
  for (int id : ids) {
    // Looked up afresh for each id, since a listener called in an earlier round may have removed
    // the pool. Several pools may share one ticket item, so the loop does not stop at the first
    // match.
    auto* pool = self->viewModel->GetPool(id);
    if (pool && pool->itemId == news->id && pool->UpdateTicket()) Messenger::DispatchEvent("TICKETUPD", id);
  }
}

// ---- draws and tickets

void GachaService::Gacha(int pool, int count, CallBack<> successCallback, CallBack<std::string> failCallback) {
  Logger::Log("Gacha:" + std::to_string(pool));
  auto network = NetworkManager::gi();
  if (!network) {
    Logger::LogError("抽卡失败: no network manager");
    Fail(failCallback, TextById(kDrawFailed));
    return;
  }
  // A draw turned away here returns without calling either callback, so a caller must not wait for
  // one. The network check stands before this line because a key taken without a request being
  // sent would have no answer to go with it.
  if (!requests.Enter("draw")) return;
  c2l_lottery_cost request;
  request.set_pool_id(pool);
  request.set_cost_cnts(count);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_LOTTERY_COST, request, LOGIC_MSG_L2C_LOTTERY_COST,
      NetworkManager::Handler(
          requests.Answered("draw", [successCallback, failCallback](TcpClientEventArgs args) {
            auto self = gi();
            if (!self) return;
            l2c_lottery_cost reply;
            if (args.hasErrors || !reply.ParseFromString(args.msg)) {
              Logger::LogError("抽卡失败");
              Fail(failCallback, TextById(kDrawFailed));
              return;
            }
            // Checked before the result code, so that an expired pool gets its own message and not
            // the silent failure of an unexpected code.
            if (!reply.is_enable()) {
              Logger::Log("抽卡的卡池已过期");
              Fail(failCallback, TextById(kPoolClosed));
              return;
            }
            if (reply.result() != 1) {
              Logger::LogError("抽卡返回异常 CODE:" + std::to_string(reply.result()));
              Fail(failCallback, "");
              return;
            }
            auto& model = *self->viewModel;
            // The record holds one draw only. It is filled before successCallback runs, because a
            // presentation started from there is built from the last draw.
            model.ClearRecord();
            for (const auto& info : reply.results()) model.RecordGacha(info);
            // The coupon of the page on screen; without a page, or a page whose pool gives none, no tip.
            const std::optional<int> shown = self->shownPool ? self->shownPool() : std::nullopt;
            auto table = GachaPoolInfoDB::gi();
            auto row = shown && table ? table->GetDataById(*shown) : nullptr;
            if (row) {
              GachaCoupon coupon(row->ExtraGet);
              // The tip's count is the number of results: a draw with ten results shows 10.
              if (coupon.res)
                PopupMessageManager::ShowInfo(PanelType::GaChaCouponTips, {coupon.res, reply.results_size()});
            }
            if (successCallback) successCallback();
          })));
}

void GachaService::BuyTicket(int pool, int count, CallBack<> successCallback, CallBack<std::string> failCallback) {
  // The price comes from the listed pool, so without a record the cost cannot be checked and
  // nothing is sent.
  const GaChaPool* record = viewModel->GetPool(pool);
  if (!record) {
    Logger::LogError("购买抽奖券失败: pool " + std::to_string(pool) + " is not listed, nothing sent");
    Fail(failCallback, TextById(kPoolClosed));
    return;
  }
  if (count < 1) {
    Logger::LogError("购买抽奖券失败: " + std::to_string(count) + " tickets asked, nothing sent");
    Fail(failCallback, "");
    return;
  }
  // Widened before multiplying: 30000 tickets at 100000 make 3000000000, which does not fit in a
  // 32-bit int. An exact balance is enough: 10 tickets at 150 pass with 1500 diamonds and fail
  // with 1499.
  if (static_cast<int64_t>(count) * record->cost > FrameJoins::Get().Diamond()) {
    Fail(failCallback, TextById(kNotEnoughDiamonds));
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) {
    Logger::LogError("购买抽奖券失败: no network manager");
    Fail(failCallback, TextById(kTicketFailed));
    return;
  }
  // A key of its own, so a ticket purchase and a draw do not block each other.
  if (!requests.Enter("ticket")) return;
  c2l_lottery_add request;
  request.set_pool_id(pool);
  request.set_add_cnts(count);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_LOTTERY_ADD, request, LOGIC_MSG_L2C_LOTTERY_ADD,
      NetworkManager::Handler(
          requests.Answered("ticket", [successCallback, failCallback](TcpClientEventArgs args) {
            l2c_lottery_add reply;
            if (args.hasErrors || !reply.ParseFromString(args.msg)) {
              Logger::LogError("购买抽奖券失败");
              Fail(failCallback, TextById(kTicketFailed));
              return;
            }
            if (!reply.is_enable()) {
              Logger::Log("购买抽奖券返回卡池已过期");
              Fail(failCallback, TextById(kTicketPoolClosed));
              return;
            }
            if (reply.result() != 1) {
              Logger::LogError("购买抽奖券返回异常 CODE:" + std::to_string(reply.result()));
              Fail(failCallback, "");
              return;
            }
            // No count is changed here. The pools' tickets follow the item event, through
            // HandleTicketNumberUPD.
            if (successCallback) successCallback();
          })));
}

// ---- the gacha mall

void GachaService::InitShop(CallBack<bool> done) {
  // Asks the server for the stores of the gacha group that are still open by the local table.
  // `done` gets false when there is no network or the reply fails, and the stores already held
  // then stay as they were.
  auto groups = StoreGroupDB::gi();
  auto group = groups ? groups->GetDataById(GACHA_GROUP) : nullptr;
  auto stores = StoreDB::gi();
  auto time = TimeService::gi();
  // Without a time service `now` is 0, so a store with a later end time counts as open and the
  // server's reply decides.
  const int64_t now = time ? time->GetTime_UnixLong() : 0;
  c2l_store_init request;
  if (group)
    for (const auto& part : engine::Split(group->StoreId, '|')) {
      if (part.empty()) continue;
      const auto id = Utils::TryParseInt(part);
      auto row = id && stores ? stores->GetDataById(*id) : nullptr;
      // Reached by a part that is not a number as well as by an id without a row; the other stores
      // are still asked.
      if (!row) {
        Logger::LogError("GachaService: gacha store \"" + part + "\" has no store row, skipped");
        continue;
      }
      // The end is exclusive and 0 means none: a store ending at 1000 is asked for at 999 but not
      // at 1000.
      if (row->EndTime == 0 || now < row->EndTime) request.add_store_ids(*id);
    }
  auto network = NetworkManager::gi();
  if (!network) {
    Logger::LogError("GachaService: no network manager, gacha stores not asked");
    if (done) done(false);
    return;
  }
  // A read: the exchange tapped again while its stores are awaited asks nothing more.
  network->AskWithCallback(LOGIC_MSG_C2L_STORE_INIT, request, LOGIC_MSG_L2C_STORE_INIT,
                           NetworkManager::Handler([done](TcpClientEventArgs args) {
                             auto self = gi();
                             l2c_store_init reply;
                             if (!self || args.hasErrors || !reply.ParseFromString(args.msg)) {
                               if (done) done(false);
                               return;
                             }
                             // Cleared only once the reply has been read, then refilled through
                             // ShopUpdate, which also keeps the order.
                             self->viewModel->ActiveMalls.clear();
                             for (const auto& info : reply.infos()) self->ShopUpdate(info);
                             if (done) done(true);
                           }));
}

void GachaService::ShopUpdate(const l2c_store_upd& msg) {
  if (msg.remaintimes() == 0) {
    Messenger::DispatchEvent("GACHATIMEEND");
    return;
  }
  auto& malls = viewModel->ActiveMalls;
  // An entry with the same id is dropped before the new one is added, so a store is listed once.
  // The stable sort leaves stores that compare equal in their order of arrival.
  malls.erase(std::remove_if(malls.begin(), malls.end(), [&](const auto& m) { return m.id == msg.store_id(); }),
              malls.end());
  malls.emplace_back(msg);
  std::stable_sort(malls.begin(), malls.end());
}

void GachaService::ShopGoodsUpdate(const l2c_store_goods_upd& upd) { OnExchangeGoods(upd.store_id(), upd.gachas()); }

// Goods already listed are updated in place and unknown ones appended; the store itself must have
// been listed by ShopUpdate first.
void GachaService::OnExchangeGoods(int storeId, const StoreGacha& goods) {
  auto* store = FindExchangeStore(storeId);
  if (!store) {
    Logger::LogError("商品更新， 但是找不到商店");
    return;
  }
  if (auto* held = store->FindGoods(goods.good_id())) held->Update(goods);
  else store->goodsInMall.emplace_back(goods);
}

// The pointer leads into the `ActiveMalls` vector, so it must not be kept across a ShopUpdate or
// InitShop reply, which move or drop entries.
GachaMallInfo* GachaService::FindExchangeStore(int storeId) {
  for (auto& mall : viewModel->ActiveMalls)
    if (mall.id == storeId) return &mall;
  return nullptr;
}

void GachaService::UseGachaCoupon(int storeId, int goodsId, std::shared_ptr<BuyTipInfo> info) {
  const int num = info ? info->buyNum : 0;
  auto network = NetworkManager::gi();
  if (!network) {
    Logger::LogError("井购买失败: no network manager");
    return;
  }
  // One key per store and piece of goods, such as "coupon:3:12": the same exchange cannot be sent
  // twice while unanswered, but two different ones can run together.
  const std::string key = "coupon:" + std::to_string(storeId) + ":" + std::to_string(goodsId);
  if (!requests.Enter(key)) return;
  c2l_store_buy request;
  request.set_store_id(storeId);
  request.set_content_id(goodsId);
  request.set_num(num);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_STORE_BUY, request, LOGIC_MSG_L2C_STORE_BUY,
      NetworkManager::Handler(requests.Answered(key, [storeId, goodsId, num](TcpClientEventArgs args) {
        l2c_store_buy reply;
        if (args.hasErrors || !reply.ParseFromString(args.msg)) {
          Logger::LogError("井购买失败");
          return;
        }
        if (!reply.result()) {
          PopupMessageManager::ShowInfo(TextById(kExchangeRefused));
          Logger::LogError("井:" + std::to_string(storeId) + " 兑换" + std::to_string(num) + "个" +
                           std::to_string(goodsId) + "失败");
          return;
        }
        // Converted while the reply is alive and captured by value, because the popup may open
        // long after this handler has returned: it waits for the outfit download where there is a
        // downloader.
        auto rewards = Resource::GetResource(reply.rewards());
        CallBack<> show([rewards] { PopupMessageManager::ShowInfo(PanelType::RewardPanel, {rewards}); });
        if (auto downloader = ResourceDownloaderManager::gi())
          downloader->GetAllCloth(show);
        else
          show();
      })));
}

}  // namespace varel::game
