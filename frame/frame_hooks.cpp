#include "frame/frame_hooks.h"

namespace varel::game {
namespace {
// Built before the ordinary static initialisers whatever the link order, so that none finds it unbuilt.
FrameHooks frameHooks;
}  // namespace

FrameHooks& FrameHooks::Get() { return frameHooks; }

}  // namespace varel::game
