#pragma once
// What the draw presentation shares with the card effect scene: the cards still to show and the callbacks
// the running step installs. The scene's timelines, dial and card visuals are not built yet; until they are,
// the owner of the scene calls these callbacks itself.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/callback.h"

namespace varel::game {

// One card still to show. `serial` ties the entry to its card step, so a skip removes that card's own
// entry even when the scene has already taken the head off.
struct GachaCardEntry {
  int cgCount = 0;
  bool notNew = false;
  int64_t serial = 0;
};

class GachaEffectController {
 public:
  std::vector<GachaCardEntry> cardQueue;
  bool isSkipMode = false;
  bool active = false;

  // Called once the dial is turned: the step gets a callback that starts the cards.
  std::function<void(CallBack<>)> startCallBack;
  std::function<void()> setCardRequest;
  std::function<void(int)> setCGRequest;
  std::function<void()> cardFinishCallBack;
  std::function<void()> totalFinishCallBack;

  // Stops the scene: pending card callbacks are dropped, so nothing later restarts hidden cards.
  void Kill() {
    active = false;
    cardQueue.clear();
    startCallBack = nullptr;
    setCardRequest = nullptr;
    setCGRequest = nullptr;
    cardFinishCallBack = nullptr;
    totalFinishCallBack = nullptr;
  }
};

}  // namespace varel::game
