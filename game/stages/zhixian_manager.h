#pragma once
// Opens the side-stage hub with fresh counters from the logic server.
#include "core/singleton.h"

namespace varel::game {

class ZhixianManager : public SingleMonoBehaviour<ZhixianManager> {
 public:
  static constexpr int kErrorText = 2547;

  // Asks for the raids' and the tower's counters, then shows the hub; `closeMain` closes the home view
  // after. An error answer shows its tip and opens nothing. While an answer is awaited nothing is asked again.
  void OpenZhixian(bool closeMain);

 private:
  bool asking_ = false;
};

}  // namespace varel::game
