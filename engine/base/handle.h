#pragma once
// The smallest shared notion of an engine object's identity, so that low layers (delegates) can ask whether
// an object still lives without depending on the object module.
#include <cstdint>

namespace engine {

// Identifies an engine object: a slot in the object table and the generation that slot had when the object
// was made. A destroyed object's link never becomes alive again.
struct ObjectLink {
  uint32_t slot = 0;
  uint32_t generation = 0;

  friend constexpr bool operator==(const ObjectLink&, const ObjectLink&) = default;
};

// True while the object that `link` names exists. Defined by the object module; until it is linked in, a
// weak default answers true for every link.
bool IsObjectAlive(const ObjectLink& link) noexcept;

}  // namespace engine
