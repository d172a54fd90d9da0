#pragma once
// The CG gallery.
#include <string>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"

namespace varel::game {

class CGListManager : public SingleMonoBehaviour<CGListManager> {
 public:
  // The gallery is not built yet: as when its pictures are missing, nothing opens and onEnter is not run.
  static void ShowCGLisvView(int roleID, const CallBack<>& onEnter) {
    (void)onEnter;
    engine::console::Log("ShowCGLisvView: the CG list of role " + std::to_string(roleID) + " is not built yet");
  }
};

}  // namespace varel::game
