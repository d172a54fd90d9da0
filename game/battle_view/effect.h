#pragma once
// A pooled battle effect: the fighter the effect object belongs to. Until the battle presentation is
// built, this is what the widgets' particle-stop relay reads of it (registered by ui/widgets).
#include "engine/object/game_object.h"

namespace varel::game {

class Role;

class Effect : public engine::Component {
 public:
  engine::Ref<Role> role;
};

}  // namespace varel::game
