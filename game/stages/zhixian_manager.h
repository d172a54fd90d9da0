#pragma once
// Opens the side-stage hub with fresh counters from the logic server.
#include "core/singleton.h"
#include "frame/view/opening.h"
#include "ui/widgets/claim_gate.h"

namespace varel::game {

class ZhixianManager : public SingleMonoBehaviour<ZhixianManager> {
 public:
  static constexpr int kErrorText = 2547;
  static constexpr const char* kView = "ZhixianView";

  // Asks for the raids' and the tower's counters, then shows the hub; `closeMain` closes the home view
  // after. An error answer shows its tip and opens nothing; so does an answer that comes once `asker`'s
  // opening (the screen tapped; none: a way back, it opens on its own) has ended. While an answer is awaited
  // nothing is asked again, and a tap's ask claims the hub's opening, so that no other entrance opens a
  // screen meanwhile.
  void OpenZhixian(bool closeMain, Opening<engine::Component> asker = {});

 private:
  // The counters' one ask in flight, given back by its answer or a new session (an ask dropped by a return
  // to login would otherwise keep the hub shut).
  ClaimGate asking_;
};

}  // namespace varel::game
