#pragma once
// The gacha screen's resource check. The screen itself (pool pages, draws) comes with the gacha feature.
#include "core/callback.h"

namespace varel::game {

class GachaView {
 public:
  // The callback runs whatever the check finds. There are no downloadable gacha resources in this
  // client yet, so outside the tutorial it runs at once as well.
  static void ResCheck(CallBack<> callback) {
    if (callback) callback();
  }
};

}  // namespace varel::game
