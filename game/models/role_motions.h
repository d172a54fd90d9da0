#pragma once
// The motion names of each role's animator layers, for the tools that author custom animations: a name
// ends with "_" and the motion's length in seconds. The data assets hold the same kind of list per role.
#include <array>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"

class RoleMotions {
 public:
  // By role entry 0..8, then by layer (Animation, Body, Head, Emo, Face).
  using Table = std::array<std::array<std::vector<std::string>, 5>, 9>;
  static const Table& options();
};

namespace varel::game {

struct LayerMotion {
  std::string layer;
  std::string layerMotions;
};

struct RoleMotions {
  int roleID = 0;
  std::vector<LayerMotion> motions;
};

class RoleMotionsAsset : public engine::Reflected {
 public:
  std::vector<RoleMotions> motions;
};

}  // namespace varel::game
