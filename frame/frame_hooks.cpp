#include "frame/frame_hooks.h"

namespace varel::game {

FrameHooks& FrameHooks::Get() {
  static FrameHooks hooks;
  return hooks;
}

}  // namespace varel::game
