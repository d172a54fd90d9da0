/*
 * Sends the claw machine's game, ticket and store requests and uses keys in requests_ to refuse a
 * repeat while an answer is out. The key kGame spans a whole game, from the start request to the
 * end's answer, while kStart and kEnd cover one request each. Handlers check the reply, log an
 * error and stop if it failed, and otherwise pass the result to the caller's callback. Store goods
 * are kept in the service instead and announced by an event.
 */
#include "game/minigames/jia_wawa_service.h"

#include <cmath>
#include <string>

#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

void JiaWawaService::InitializeData() {
  requests_.Clear();  // a game or a request left open by the last session's end
  AddStoreUpdListener();
}

// Asks the server for a game and hands its dolls to the callback. On success kGame stays taken, so
// another start is refused until EndGame has been answered.
void JiaWawaService::StartGame(int MachineID, CallBack<int, Dolls, Dolls> callBack) {
  auto network = NetworkManager::gi();
  // The network is tested first: a key entered without a request sent would have no answer to
  // release it. The other requests keep the same order.
  if (!network || !requests_.Enter(kGame)) return;
  requests_.Enter(kStart);
  // A start refused opens no game: nothing to end.
  auto noGame = requests_.Answered(kGame, [] {});
  c2l_grab_doll_start req;
  req.set_machine_id(MachineID);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_GRAB_DOLL_START, req, LOGIC_MSG_L2C_GRAB_DOLL_START,
      NetworkManager::Handler(requests_.Answered(kStart, [callBack, noGame](TcpClientEventArgs e) {
        l2c_grab_doll_start reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("夹娃娃开始回调错误");
          // Releases kGame, which would otherwise block further starts although the server opened
          // nothing. The callback is not called on failure.
          noGame();
          return;
        }
        if (!callBack) return;
        Dolls catchable, shown;
        for (const auto& doll : reply.success_doll_id()) catchable.push_back(std::make_shared<Doll>(doll));
        for (const auto& doll : reply.show_doll_id()) shown.push_back(std::make_shared<Doll>(doll));
        callBack(reply.remain_time(), std::move(catchable), std::move(shown));
      })));
}

// Sends the catches, possibly none, and does nothing unless a game is open, its start has been
// answered and no end is already out. Entering kEnd is the last test, so a refused call leaves no
// key behind.
void JiaWawaService::EndGame(int MachineID, const Dolls& my_catches, CallBack<std::vector<PTGameElement>> callBack) {
  auto network = NetworkManager::gi();
  if (!network || !GameOpen() || requests_.Awaited(kStart) || !requests_.Enter(kEnd)) return;
  c2l_grab_doll_result req;
  req.set_machine_id(MachineID);
  for (const auto& doll : my_catches) {
    if (!doll) continue;
    *req.add_grabbed_doll_id() = *doll;
    engine::console::Log("id: " + std::to_string(doll->doll_id()) + "index" + std::to_string(doll->index()) +
                         "type " + std::to_string(doll->type()) + " itemid:" + std::to_string(doll->id()) +
                         " count: " + std::to_string(doll->count()));
  }
  // The end's answer, accepted or refused, closes the game: a new one may start.
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_GRAB_DOLL_RESULT, req, LOGIC_MSG_L2C_GRAB_DOLL_RESULT,
      NetworkManager::Handler(requests_.Answered(kGame, requests_.Answered(kEnd, [callBack](TcpClientEventArgs e) {
        l2c_grab_doll_result reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("夹娃娃游戏结束回调错误");
          return;
        }
        if (callBack) callBack(std::vector<PTGameElement>(reply.awards().begin(), reply.awards().end()));
      }))));
}

// One ticket request at a time. On success the awards are handed over first and DoAfterBuySuccess
// follows; on failure neither is called.
void JiaWawaService::BuyJiaWawaTicket(CallBack<std::vector<PTGameElement>> callBack, CallBack<> DoAfterBuySuccess) {
  auto network = NetworkManager::gi();
  if (!network || !requests_.Enter(kTicket)) return;
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET, c2l_buy_grab_doll_ticket(), LOGIC_MSG_L2C_BUY_GRAB_DOLL_TICKET,
      NetworkManager::Handler(
          requests_.Answered(kTicket, [callBack, DoAfterBuySuccess](TcpClientEventArgs e) {
            l2c_buy_grab_doll_ticket reply;
            if (e.hasErrors || !reply.ParseFromString(e.msg)) {
              engine::console::Error("购买夹娃娃门票回调错误");
              return;
            }
            if (callBack) callBack(std::vector<PTGameElement>(reply.awards().begin(), reply.awards().end()));
            if (DoAfterBuySuccess) DoAfterBuySuccess();
          })));
}

void JiaWawaService::DollStoreInit() {
  engine::console::Log("DollStoreInit");
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_store_init req;
  req.add_store_ids(DollStoreID);
  // Asked at each opening of the machine and of its store: one ask while it is out.
  network->AskWithCallback(
      LOGIC_MSG_C2L_STORE_INIT, req, LOGIC_MSG_L2C_STORE_INIT, NetworkManager::Handler([](TcpClientEventArgs e) {
        l2c_store_init reply;
        // Fetched again when the answer comes rather than captured, since the service may be gone
        // by then.
        auto self = gi();
        if (e.hasErrors || !reply.ParseFromString(e.msg) || !self) {
          engine::console::Error("夹娃娃商店初始化错误");
          return;
        }
        if (reply.infos_size() == 0) {
          engine::console::Error("夹娃娃商店初始化错误: the reply lists no store; the goods stay as they were");
          return;
        }
        // One store id was asked for, so only the first entry is read.
        const l2c_store_upd& store = reply.infos(0);
        self->StoreItems.clear();
        for (const auto& goods : store.goods()) self->StoreItems.push_back(std::make_shared<StoreGoods>(goods));
        // The server sends the time left, which is turned into a fixed moment on the local clock:
        // 3600 left at 1000000 gives 1003600.
        self->StoreItemExpireTime = static_cast<int64_t>(store.remaintimes()) +
                                    static_cast<int64_t>(Utils::ConvertDateTimeInt(DateTime::Now()));
        engine::console::Log(std::to_string(store.remaintimes()));
        // Sent after goods and expiry are both set, so listeners read the new stock.
        Messenger::DispatchEvent("DOLL_STORE_REFRESHED");
      }));
}

void JiaWawaService::DollStoreBuy(int dollgoodID, int count) {
  auto network = NetworkManager::gi();
  // The key carries the goods id: with "buy:7" out, a second purchase of 7 is refused while 8 can
  // still be bought.
  const std::string key = "buy:" + std::to_string(dollgoodID);
  if (!network || !requests_.Enter(key)) return;
  c2l_store_buy req;
  req.set_store_id(DollStoreID);
  req.set_content_id(dollgoodID);
  req.set_num(count);
  network->SendPktWithCallback(LOGIC_MSG_C2L_STORE_BUY, req, LOGIC_MSG_L2C_STORE_BUY,
                               NetworkManager::Handler(requests_.Answered(key, [](TcpClientEventArgs e) {
                                 if (e.hasErrors) {
                                   engine::console::Error("夹娃娃商店购买错误");
                                   return;
                                 }
                                 // Success is judged by the absence of errors alone; the reply's
                                 // content is not read, and StoreItems is not changed here.
                                 PopupMessageManager::ShowInfo(2112);
                               })));
}

}  // namespace varel::game
