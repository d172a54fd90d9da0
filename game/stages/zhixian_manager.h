#pragma once
// The side-stage hub.
#include <vector>

#include "core/singleton.h"
#include "engine/base/log.h"

namespace varel::game {

class ZhixianManager : public SingleMonoBehaviour<ZhixianManager> {
 public:
  // The side-stage request and hub come with the stage feature; until then an opening is kept (its
  // closeMain flag) and logged.
  std::vector<bool> openRequests;

  void OpenZhixian(bool closeMain) {
    engine::console::Warning("ZhixianManager: no side-stage hub");
    openRequests.push_back(closeMain);
  }
};

}  // namespace varel::game
