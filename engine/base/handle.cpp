#include "engine/base/handle.h"

namespace engine {

// Weak so that the object module's definition replaces it; executables link the engine library whole, so the
// strong definition is always present when the object module is.
__attribute__((weak)) bool IsObjectAlive(const ObjectLink&) noexcept { return true; }

}  // namespace engine
