#pragma once
// The battle screen, headless: it starts the battle and each wave, advances the waves, shows the clock
// as text, and at the end has a won battle verified and records the verdict and the stars reached.
// The result screens and the feature result requests come with the battle presentation.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/object/game_object.h"

namespace varel::game {

class ActionOrder;
class Role;
class BattleDialogView;
class BattleViewModel;
class SkillAnimeHelper;

class BattleView : public SingleMonoBehaviour<BattleView> {
 public:
  // Holds one slot per side and position: "RoleM/Role_{n}" (friendly) and "RoleE/Role_{n}" (enemy).
  engine::Ref<engine::GameObject> battleHolder;
  engine::Ref<varel::game::ActionOrder> actionOrder;
  engine::Ref<BattleDialogView> dialogView;
  engine::Ref<engine::GameObject> battleMenu;  // the pause menu
  engine::Ref<SkillAnimeHelper> cutinHelper;
  bool autoStart = false;  // the battle template's view starts the battle at its first frame
  std::shared_ptr<BattleViewModel> model;
  std::string timeText;
  std::optional<bool> verdict;  // BattleOver's argument, once reported

  void StartBattle();
  void WaveStart();
  void NextRound(int curRound);
  void BattleIsOverHandler();
  void BattleOver(bool verified);
  void CheckStarConditions();
  void TimeValueChanged(float time);
  // One orb per kind at the target: 1 big ("HugeEnergy"), 2 small ("TinyEnergy"), 3 big ("GuideEnergy").
  // Headless, an orb is absorbed as soon as it is made ("ORB_ABSORB" with its power).
  void GenerateEnergyOrb(Role* target, const std::vector<int>& kinds);
  bool MenuShown() const;
  void ShowMenu();
  void HideMenu();

 protected:
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  std::set<int> roundsHandled_;
  float menuSavedScale_ = 0;
  bool listening_ = false;
};

}  // namespace varel::game
