#pragma once
// The claw machine's talk with the server: a game's start with the dolls it offers, the end with the dolls
// caught, buying a ticket, and the machine's doll store (store 2 of the logic server's stores).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "ui/widgets/claim_gate.h"
#include "proto/logic_fwd.h"

class Doll;
class StoreGoods;
class PTGameElement;

namespace varel::game {

class JiaWawaService : public BaseService<JiaWawaService> {
 public:
  using Dolls = std::vector<std::shared_ptr<Doll>>;
  static constexpr int DollStoreID = 2;

  // The doll store's goods as the last store reply listed them (pushes change a count in place).
  std::vector<std::shared_ptr<StoreGoods>> StoreItems;
  // When the goods expire, in seconds on the device's local clock (Utils::ConvertDateTimeInt); 0 until the
  // first reply.
  int64_t StoreItemExpireTime = 0;

  void InitializeData();
  // Doll-store pushes reach the store through the mall's routing; nothing is registered here.
  void AddStoreUpdListener() {}
  // `callBack` gets (remain_time, catchable dolls, shown-only dolls). An error answer is logged only. One game
  // at a time: while a game is open (its start sent, its end not yet answered) it sends nothing, so a second
  // coin spends no second ticket.
  void StartGame(int MachineID, CallBack<int, Dolls, Dolls> callBack);
  // Every caught doll in catch order, repeats included, each record as the start reply gave it. Sent once a
  // game, and only for a game whose start the server accepted: the server refuses any other.
  void EndGame(int MachineID, const Dolls& my_catches, CallBack<std::vector<PTGameElement>> callBack = {});
  // The server's game is open: its start sent and its end not answered.
  bool GameOpen() const { return requests_.Awaited(kGame); }
  // A ticket purchase awaits its answer (its success starts a game).
  bool TicketAwaited() const { return requests_.Awaited(kTicket); }
  // `callBack` gets the awards, then `DoAfterBuySuccess` runs.
  void BuyJiaWawaTicket(CallBack<std::vector<PTGameElement>> callBack, CallBack<> DoAfterBuySuccess);
  // Asks for store 2; the reply replaces the goods and the expiry and raises "DOLL_STORE_REFRESHED".
  void DollStoreInit();
  void DollStoreBuy(int dollgoodID, int count);

 private:
  static constexpr const char* kGame = "game";  // from a start's sending to its end's answer
  static constexpr const char* kStart = "start";
  static constexpr const char* kEnd = "end";
  static constexpr const char* kTicket = "ticket";
  ClaimGate requests_;  // a game, its start and end, a ticket purchase, a store purchase: once until answered
};

}  // namespace varel::game
