#pragma once
// Opens a character's CG gallery once the unlocked set and its pictures are at hand.
#include "core/callback.h"
#include "core/singleton.h"
#include "frame/view/opening.h"

namespace varel::game {

class CGListManager : public SingleMonoBehaviour<CGListManager> {
 public:
  // `onEnter` runs right after the gallery is shown; nothing opens when the set or its pictures fail, nor
  // once `askedFrom`'s opening has ended (none: it opens on its own).
  void ShowCGLisvView(int roleID, CallBack<> onEnter, Opening<engine::Component> askedFrom = {});
  static bool CGUnlocked(int cgID);
};

}  // namespace varel::game
