/*
 * Keeps one process-wide list of clear functions and runs them all on each engine reset. A
 * singleton type adds its function through TrackSingleton when its first instance is set. Entries
 * stay after a reset, so a type that is made again needs no second one, and the list's size counts
 * types, not live instances.
 */
#include "core/singleton.h"

#include "core/core_resets.h"
#include "engine/loop/loop.h"

#include <cxxabi.h>

#include <cstdlib>
#include <vector>

namespace varel::game {

namespace {
// A function-local static is built on first use, so a singleton made during static initialisation
// still finds the list ready.
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

namespace detail {

std::string SimpleTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangler allocates with malloc, so the buffer goes back through free, which accepts the
  // null of a failed call.
  std::free(demangled);
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void TrackSingleton(void (*clear)()) { Resets().push_back(clear); }

}  // namespace detail

int SingletonTypesMade() { return static_cast<int>(Resets().size()); }

void ResetSingletons() {
  for (auto* clear : Resets()) clear();
}

// After the objects: their clean-up may still ask a singleton.
void resets::Singletons() { engine::loop::AddResetHandler(&ResetSingletons, engine::loop::ResetStage::AfterObjects); }

}  // namespace varel::game
