#pragma once
// The cut-in played before an ultimate. The battle clock stops while a cut-in plays. The cut-in shown is
// the installed player's, else the scene's cut-in object for the count and side of the fighters, else none
// (the cut-in ends at once). Until the presentation comes a cut-in object only keeps its state: it enters,
// exits and reports its end after a fixed game time.
#include <functional>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"

namespace varel::game {

class Role;
class SkillAnimeHelper;

class CutIn : public engine::Component {
 public:
  float duration = 1.5f;  // seconds of game time from the start to the end
  std::vector<engine::Ref<Role>> roles;
  bool playing = false;
  int overCount = 0;

  // Starts the cut-in for `cutInRoles`; it enters at once and calls the helper's exit and end at the end.
  void Init(std::vector<engine::Ref<Role>> cutInRoles, SkillAnimeHelper* helper);
  void OnCutInOver() {
    playing = false;
    ++overCount;
  }

 private:
  int generation_ = 0;
};

class SkillAnimeHelper : public engine::Component {
 public:
  // Shows the cut-in of one fighter (own or enemy style) or of several; calls `onEnd` once when done.
  static inline std::function<void(const std::vector<engine::Ref<Role>>& roles, std::function<void()> onEnd)>
      Player;

  engine::Ref<CutIn> enemyActiveSkillCutIn;
  engine::Ref<CutIn> selfActiveSkillCutIn;
  std::vector<engine::Ref<CutIn>> cutinList;  // entry n-2 for n fighters
  engine::Ref<CutIn> curCutIn;

  void SetCutInRoles(std::vector<engine::Ref<Role>> roles) { cutInRoles_ = std::move(roles); }
  // With no fighters stored calls `overCallBack` at once; a start while one plays is refused.
  void StartCutIn(CallBack<> overCallBack);
  bool IsPlaying() const { return playing_; }
  // The cut-in's end: gives the clock back and calls the cast on.
  void EndCompleted();
  void OnDoEnter();
  void OnDoExit();

 private:
  CutIn* PickCutIn(const std::vector<engine::Ref<Role>>& roles) const;

  std::vector<engine::Ref<Role>> cutInRoles_;
  bool playing_ = false;
  int generation_ = 0;  // a finish of an earlier cut-in is ignored
  CallBack<> animEndCallBack_;
};

}  // namespace varel::game
