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
  // `callBack` gets (remain_time, catchable dolls, shown-only dolls). An error answer is logged only. Asked
  // again while a start waits for its answer (the coin tapped twice), it sends nothing: one coin, one game.
  void StartGame(int MachineID, CallBack<int, Dolls, Dolls> callBack);
  // Every caught doll in catch order, repeats included, each record as the start reply gave it.
  void EndGame(int MachineID, const Dolls& my_catches, CallBack<std::vector<PTGameElement>> callBack = {});
  // `callBack` gets the awards, then `DoAfterBuySuccess` runs.
  void BuyJiaWawaTicket(CallBack<std::vector<PTGameElement>> callBack, CallBack<> DoAfterBuySuccess);
  // Asks for store 2; the reply replaces the goods and the expiry and raises "DOLL_STORE_REFRESHED".
  void DollStoreInit();
  void DollStoreBuy(int dollgoodID, int count);

 private:
  ClaimGate requests_;  // a start, a ticket purchase, a store purchase: once until its answer
};

}  // namespace varel::game
