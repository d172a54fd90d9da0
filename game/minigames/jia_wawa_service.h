#pragma once
// The claw machine's talk with the server: a game's start with the dolls it offers, the end with the
// dolls caught, and buying a ticket.
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"

class Doll;
class PTGameElement;

namespace varel::game {

class JiaWawaService : public BaseService<JiaWawaService> {
 public:
  using Dolls = std::vector<std::shared_ptr<Doll>>;

  // `onStart` gets (remain_time, catchable dolls, shown-only dolls).
  void StartGame(int machineId, CallBack<int, Dolls, Dolls> onStart);
  // `caughtDollIds` in the order caught; each is reported as the first catchable doll of that id, every
  // field as received. `onAwards` gets the awards when there are any.
  void EndGame(int machineId, const Dolls& catchable, const std::vector<int>& caughtDollIds,
               CallBack<std::vector<PTGameElement>> onAwards = {});
  // `onBought` runs after a granted purchase (the coin then goes in).
  void BuyJiaWawaTicket(CallBack<> onBought);
  // Whether a lifted doll counts as caught.
  static bool Catchable(const Dolls& catchable, int dollId);
};

}  // namespace varel::game
