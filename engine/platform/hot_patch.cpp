/*
 * Keeps one in-memory record per patch name, guarded by a mutex; the patch bytes are hashed and
 * not stored.
 */
#include "engine/platform/hot_patch.h"

#include <mutex>

#include "engine/base/log.h"
#include "engine/crypto/crypto.h"
#include "engine/loop/loop.h"
#include "engine/runtime/modules.h"

namespace engine::hotpatch {
namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
// Hold Mutex() for as long as the returned reference is in use.
std::vector<LoadedPatch>& Patches() {
  static std::vector<LoadedPatch> patches;
  return patches;
}

}  // namespace

void Load(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) throw HotPatchError("hot patch " + name + " is empty");
  // Hashing comes before the lock, so a large patch does not keep other callers waiting.
  LoadedPatch patch{name, bytes.size(), crypto::Sha256Hex(std::span<const uint8_t>(bytes))};
  std::lock_guard<std::mutex> lock(Mutex());
  for (const LoadedPatch& p : Patches()) {
    if (p.name != name) continue;
    if (p.sha256 == patch.sha256) return;
    throw HotPatchError("hot patch " + name + " is already loaded with other content");
  }
  Patches().push_back(patch);
  console::Log("hot patch loaded: " + name + " (" + std::to_string(patch.size) + " bytes, sha256 " + patch.sha256 + ")");
}

// Returns a copy made under the lock, so later loads or a reset leave the caller's list unchanged.
std::vector<LoadedPatch> Loaded() {
  std::lock_guard<std::mutex> lock(Mutex());
  return Patches();
}

}  // namespace engine::hotpatch

namespace engine {
void modules::InstallHotPatch() {
  // Once this has run, a name can be loaded again with different bytes.
  loop::AddResetHandler([] {
    std::lock_guard<std::mutex> lock(hotpatch::Mutex());
    hotpatch::Patches().clear();
  });
}
}  // namespace engine
