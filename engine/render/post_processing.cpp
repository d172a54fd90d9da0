/*
 * Keeps the global switch and has an engine reset turn it back on.
 */
#include "engine/render/post_processing.h"

#include "engine/loop/loop.h"

namespace engine {
namespace {

bool g_enabled = true;

void EnsureReset() {
  static const bool once = [] {
    loop::AddResetHandler([] { g_enabled = true; });
    return true;
  }();
  (void)once;
}

}  // namespace

bool PostProcessing::enabled() { return g_enabled; }

void PostProcessing::enabled(bool on) {
  // Registering at the first write is enough: until then the flag still has its initial true.
  EnsureReset();
  g_enabled = on;
}

}  // namespace engine
