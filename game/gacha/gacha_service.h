#pragma once
// The gacha's talk with the logic server: the pool list from login and the pool pushes, draws of one or ten
// cards, ticket purchases with diamonds, and the gacha mall's stores with their exchanges. What it keeps
// lives in `viewModel`, which the gacha views read in place.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/callback.h"
#include "core/singleton.h"
#include "game/gacha/gacha_view_model.h"
#include "proto/logic_fwd.h"
#include "ui/widgets/claim_gate.h"

class l2c_lottery_pool_upd;
class l2c_store_upd;
class l2c_store_goods_upd;
class StoreGacha;

namespace varel::game {

struct BuyTipInfo;
class Materials;
struct TcpClientEventArgs;

class GachaService : public BaseService<GachaService> {
 public:
  static constexpr int GACHA_GROUP = 6;

  // Replaced by a fresh model on every successful pool list.
  std::shared_ptr<GachaViewModel> viewModel = VModel::New<GachaViewModel>();

  // The pool whose page the gacha screen shows, set by the screen; unset or empty, a draw's coupon tip is
  // left out (there is no page to take the coupon from).
  std::function<std::optional<int>()> shownPool;

  // Asks for the pools; the reply, good or bad, ends the module's initialisation and opens the pool push.
  void InitializeData();
  // A draw, a ticket purchase or a coupon exchange: once until its answer; asked for again meanwhile,
  // nothing is sent and no callback runs.
  ClaimGate requests;
  // A draw of `count` cards; `failCallback` gets the text to show (empty when the server gave only a code).
  void Gacha(int pool, int count, CallBack<> successCallback = {}, CallBack<std::string> failCallback = {});
  // Tickets for diamonds: the price is checked against the owned diamonds first.
  void BuyTicket(int pool, int count, CallBack<> successCallback = {}, CallBack<std::string> failCallback = {});
  // The running gacha mall stores; the completion gets true when the list was rebuilt.
  void InitShop(CallBack<bool> done = {});
  void UseGachaCoupon(int storeId, int goodsId, std::shared_ptr<BuyTipInfo> info);

  // A gacha mall store and one goods entry, as the shopping mall hands them on.
  void ShopUpdate(const l2c_store_upd& msg);
  void ShopGoodsUpdate(const l2c_store_goods_upd& upd);
  // The shopping mall's present entry points for the two above.
  void OnExchangeStore(const l2c_store_upd& msg) { ShopUpdate(msg); }
  void OnExchangeGoods(int storeId, const StoreGacha& goods);
  GachaMallInfo* FindExchangeStore(int storeId);

  // The new-pool popup, until the player has closed it once.
  static void CheckShowNew(int poolId);
  static std::string NewPoolKey(int poolId) { return "GACHA_" + std::to_string(poolId); }

 private:
  static void HandlePoolInit(TcpClientEventArgs args);
  static void HandlePoolUpd(TcpClientEventArgs args);
  static void HandleTicketNumberUPD(std::shared_ptr<Materials> olds, std::shared_ptr<Materials> news);
  void ListenAfterInit();
};

}  // namespace varel::game
