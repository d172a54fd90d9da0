#pragma once
// Show and hide a panel through the canvas group on its object (alpha, interactable, raycasts), optionally
// with the shared background fade and window pop-up. PanelControlWithActive also switches the object.
// HideUI and BottomHideBtn are collapse buttons that hide and show panel parts and turn an arrow.
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace varel::game {

class PanelController : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> PanelBlackBg;
  engine::Ref<engine::RectTransform> PanelWindow;

  // The object's active state is not touched.
  virtual void ShowPanel();
  virtual void HidePanel();
  // The effect runs only with both the background and the window set.
  void ShowPanelWithPopUpEffect();
  void ShowPreBattle() {}

 protected:
  void SetGroup(bool shown);
};

class PanelControlWithActive : public PanelController {
 public:
  void ShowPanel() override;
  void HidePanel() override;
};

class HideUI : public engine::Component {
 public:
  // Each with a canvas group.
  std::vector<engine::Ref<engine::GameObject>> TargetList;
  bool NeedToRotateImage = false;
  engine::Ref<engine::RectTransform> Arrow;
  // True while the targets are shown.
  bool curBtnState = true;

  void OnHideBtnClicked();
};

class BottomHideBtn : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _util, _skillDesc;
  bool NeedToRotateImage = true;
  engine::Ref<engine::RectTransform> Arrow;
  // True while _util is shown; back to true on every enable.
  bool curBtnState = true;

  void OnHideBtnClicked();
  void OnEnabled() override;
};

}  // namespace varel::game
