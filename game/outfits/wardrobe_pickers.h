#pragma once
// Moving between things on the outfit screens: the list bar whose part overview and item list slide past
// each other (the one slid away hidden and out of touch), and the endless character carousel that snaps to
// the button nearest the centre and, once settled, switches the outfit panels to that character.
#include <vector>

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

namespace varel::game {

class ClothSkillBtn;
class RoleSkillBtn;
class SpawnAttrChangeBar;
class SpawnPassiveSkill;

class BarSwap : public engine::Component {
 public:
  float TransTimer = 0.75f;
  engine::Ref<engine::RectTransform> overviewBar, itemBar;
  // The list spawner: the wardrobe's, the workshop's or the dress-up game's; told by the message "SpawnBtn".
  engine::Ref<engine::GameObject> content;
  float overviewBarOriginX = 0, itemBarOriginX = 0, HidePositionX = 0;
  int preListNum = 1;

  void InitBarSwap();
  void OverviewToItem(int listNum);
  void UpgradeOverviewToItem(int listNum);
  void MiniGameOverviewToItem(int listNum);
  void UpdateUpgradeItem() { UpgradelaunchTargetItemList(preListNum); }
  void UpdateMiniGameItem() { MiniGamelaunchTargetItemList(preListNum); }
  void ItemToOverviewBar();
  void launchTargetItemList(int listNum);
  void UpgradelaunchTargetItemList(int listNum);
  void MiniGamelaunchTargetItemList(int listNum);

 protected:
  void OnEnabled() override { InitBarSwap(); }

 private:
  void SlideIn(int signal);
};

class ScrollRectSnap_CS : public engine::Component {
 public:
  float snapSpeed = 5;
  engine::Ref<engine::RectTransform> panel;
  std::vector<engine::Ref<engine::Image>> bttn;  // each named with its character id
  engine::Ref<engine::RectTransform> center;
  int startButton = 1;
  int refreshLength = 400;
  std::vector<float> distance, distReposition;
  bool dragging = false;
  int bttnDistance = 0;
  int minButtonNum = 0;
  int bttnLength = 0;
  bool messageSend = false;
  bool doubleCheck = false;
  bool targetNearestButton = true;
  bool firstin = true;
  bool Inited = false;
  float ScreenScaler = 1;
  engine::Ref<engine::GameObject> clothskill, roleskill, stats;
  engine::Ref<SpawnPassiveSkill> PassiveSkill;
  engine::Ref<engine::CanvasGroup> overviewBar;

  // Under two buttons there is nothing to snap between: the carousel stays idle.
  void Init();
  void StartDrag();
  void EndDrag();
  void prePage();
  void nextPage();
  void LerpToBttn(float target);
  void process(int roleid);

 protected:
  void OnFixedStep() override;
  void OnDisabled() override;

 private:
  void Settled();
};

// The craft hall's dial: each button turns it to its screen's mark, then opens that screen.
class GearAndBtnControl : public engine::Component {
 public:
  std::vector<engine::TweenRef> tweeners;

  void GoToUpgrade();
  void GoToTailor();
  void GoToDecompose();
  void GoToReplacement();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void TurnThenOpen(int functionId, float angle, bool toUpgrade, const char* view);
};

}  // namespace varel::game
