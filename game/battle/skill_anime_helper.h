#pragma once
// The cut-in played before an ultimate or a combined skill. The battle clock stops while a cut-in plays.
// The cut-in shown is the installed player's, else the scene's cut-in object for the count and side of the
// fighters, else none (the cut-in ends at once). A cut-in object tints its pictures for the side, borrows
// the casters' render textures, shows a single caster's line with its voice and drives its animator by
// trigger; it exits and reports its end after its game time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/base/join.h"
#include "engine/base/test_seam.h"
#include "engine/object/game_object.h"
#include "game/story/graph/dialog_markup.h"

namespace engine {
class Animator;
class Button;
class RawImage;
class Text;
class Texture2D;
}  // namespace engine

namespace varel::game {

class Role;
class SkillAnimeHelper;
struct BattleRT;
struct CutInDialogModel;

struct CutInIMGAsset {
  engine::Ref<engine::RawImage> image;
  engine::Ref<engine::Texture2D> blue;  // for a friendly caster
  engine::Ref<engine::Texture2D> red;   // for an enemy caster
};

class CutIn : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  std::vector<engine::Ref<engine::RawImage>> img;  // slot k shows caster k
  std::vector<CutInIMGAsset> cutInIMGAssets;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::GameObject> cutInDialog;
  std::vector<DialogTexts> dialogTextList;  // entry k - 1 for content type k
  std::vector<std::shared_ptr<BattleRT>> usingRT;
  float duration = 1.5f;  // seconds of game time from the start to the end
  std::vector<engine::Ref<Role>> roles;
  bool playing = false;
  int overCount = 0;
  std::vector<std::string> triggers;  // set on the animator, in order, for the layout and the tests

  // Starts the cut-in for `cutInRoles` (sorted by id here); it enters at once and calls the helper's exit and
  // end at the end.
  void Init(std::vector<engine::Ref<Role>> cutInRoles, SkillAnimeHelper* helper);
  void SeUIImg(int roleCamp);
  void SetRoleImgs(std::vector<engine::Ref<Role>>& cutInRoles);
  void SetDialog(const std::shared_ptr<CutInDialogModel>& dialogCfg);
  void PlayRoleCutInVoice(int camp, const std::shared_ptr<CutInDialogModel>& dialogCfg);
  void OnCutInOver();
  void ReturnRTs();

 private:
  void Trigger(const std::string& name);
  int generation_ = 0;
};

class SkillAnimeHelper : public engine::Component {
 public:
  SkillAnimeHelper() { ++live_; }
  ~SkillAnimeHelper() override { --live_; }
  // How many exist, in scenes or in templates: with none, no search of the scenes can find one.
  static int Live() { return live_; }

  // Shows the cut-in of one fighter (own or enemy style) or of several; calls `onEnd` once when done.
  // Set, it plays in place of the cut-in views (tests).
  static inline engine::TestSeam<void(const std::vector<engine::Ref<Role>>& roles, std::function<void()> onEnd)>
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
  static inline int live_ = 0;
};

}  // namespace varel::game
