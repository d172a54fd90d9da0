#pragma once
// The hot-patch layer's receiving end. The client hands it a patch only after checking the patch's
// signature; this layer keeps what it was given (name, size, SHA-256) for the run and never executes
// anything: there is no method-replacement runtime in this engine.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::hotpatch {

// A patch the layer refuses (empty, or a second patch under the same name with other bytes).
class HotPatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LoadedPatch {
  std::string name;
  size_t size = 0;
  std::string sha256;  // lower-case hex of the bytes received
};

// Takes the patch's bytes; throws HotPatchError when it cannot be loaded. Loading the same bytes again
// under the same name is a no-op.
void Load(const std::string& name, const std::vector<uint8_t>& bytes);
// The patches received in this run, in order (cleared by an engine reset).
std::vector<LoadedPatch> Loaded();

}  // namespace engine::hotpatch
