#pragma once
// The cut-in played before an ultimate. The skill system installs the player that shows it; without one a
// cut-in ends at once. The battle clock stops while a cut-in plays.
#include <functional>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"

namespace varel::game {

class Role;

class SkillAnimeHelper : public engine::Component {
 public:
  // Shows the cut-in of one fighter (own or enemy style) or of several; calls `onEnd` once when done.
  static inline std::function<void(const std::vector<engine::Ref<Role>>& roles, std::function<void()> onEnd)>
      Player;

  void SetCutInRoles(std::vector<engine::Ref<Role>> roles) { cutInRoles_ = std::move(roles); }
  // With no fighters stored calls `overCallBack` at once; a start while one plays is refused.
  void StartCutIn(CallBack<> overCallBack);
  bool IsPlaying() const { return playing_; }

 private:
  std::vector<engine::Ref<Role>> cutInRoles_;
  bool playing_ = false;
  int generation_ = 0;  // a finish of an earlier cut-in is ignored
};

}  // namespace varel::game
