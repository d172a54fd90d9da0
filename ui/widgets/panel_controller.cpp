/*
 * Switches panel parts between shown and hidden, either through a canvas group's three settings or
 * through the object's active state. The panel classes set the state they are asked for, while the
 * two collapse buttons toggle: they apply the negation of curBtnState and flip it last. The arrow
 * turns relative to its present rotation, so it stays in step with the state only if both change
 * together.
 */
#include "ui/widgets/panel_controller.h"

#include "core/ugui_tools.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"

namespace varel::game {
namespace {

// A null object or one without a canvas group is skipped, so an incomplete target list does no
// harm to the other targets.
void SetGroupOf(engine::GameObject* go, bool shown) {
  auto* group = go ? go->GetComponent<engine::CanvasGroup>() : nullptr;
  if (!group) return;
  group->alpha(shown ? 1.0f : 0.0f);
  group->interactable(shown);
  group->blocksRaycasts(shown);
}

// A half turn about the screen normal, from the current rotation.
void Turn(engine::Transform* arrow) {
  // Two turns add up to 360 degrees and bring the arrow back to where it began.
  arrow->localRotation(arrow->localRotation() * engine::Quaternion::Euler(0, 0, 180));
}

}  // namespace

void PanelController::SetGroup(bool shown) { SetGroupOf(gameObject(), shown); }
void PanelController::ShowPanel() { SetGroup(true); }
void PanelController::HidePanel() { SetGroup(false); }

void PanelController::ShowPanelWithPopUpEffect() {
  // This is a virtual call: on a PanelControlWithActive it activates the object before the effect
  // starts.
  ShowPanel();
  if (PanelBlackBg && PanelWindow) UGUITools::BgFadeWindowPopUpEffect(PanelBlackBg.get(), PanelWindow.get(), {});
}

void PanelControlWithActive::ShowPanel() {
  gameObject()->SetActive(true);
  SetGroup(true);
}

void PanelControlWithActive::HidePanel() {
  SetGroup(false);
  // Under an inactive parent the object's own active flag stays as it is; the group has already
  // been hidden by then.
  if (gameObject()->activeInHierarchy()) gameObject()->SetActive(false);
}

void HideUI::OnHideBtnClicked() {
  for (const auto& target : TargetList) SetGroupOf(target.get(), !curBtnState);
  if (NeedToRotateImage && Arrow) Turn(Arrow.get());
  curBtnState = !curBtnState;
}

void BottomHideBtn::OnEnabled() {
  // An absolute rotation, unlike Turn: whatever clicks came before, the arrow again matches the
  // shown state set below.
  if (Arrow) Arrow->localRotation(engine::Quaternion::Euler(0, 0, 180));
  curBtnState = true;
  if (_util) _util->SetActive(true);
}

void BottomHideBtn::OnHideBtnClicked() {
  // The description closes on every click, whichever way _util goes.
  if (_skillDesc) _skillDesc->SetActive(false);
  if (_util) _util->SetActive(!curBtnState);
  if (NeedToRotateImage && Arrow) Turn(Arrow.get());
  curBtnState = !curBtnState;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PanelController, engine::Component) {
  using varel::game::PanelController;
  t.Field("PanelBlackBg", &PanelController::PanelBlackBg);
  t.Field("PanelWindow", &PanelController::PanelWindow);
  // The pointer names a virtual method, so calling it on a PanelControlWithActive runs the
  // override.
  t.Method("ShowPanel", &PanelController::ShowPanel);
  t.Method("HidePanel", &PanelController::HidePanel);
  t.Method("ShowPanelWithPopUpEffect", &PanelController::ShowPanelWithPopUpEffect);
}
ENGINE_REGISTER(varel::game::PanelControlWithActive, varel::game::PanelController) {}
ENGINE_REGISTER(varel::game::HideUI, engine::Component) {
  using varel::game::HideUI;
  t.Field("TargetList", &HideUI::TargetList);
  t.Field("NeedToRotateImage", &HideUI::NeedToRotateImage);
  t.Field("Arrow", &HideUI::Arrow);
  t.Method("OnHideBtnClicked", &HideUI::OnHideBtnClicked);
}
ENGINE_REGISTER(varel::game::BottomHideBtn, engine::Component) {
  using varel::game::BottomHideBtn;
  t.Field("_util", &BottomHideBtn::_util);
  t.Field("_skillDesc", &BottomHideBtn::_skillDesc);
  t.Field("NeedToRotateImage", &BottomHideBtn::NeedToRotateImage);
  t.Field("Arrow", &BottomHideBtn::Arrow);
  t.Method("OnHideBtnClicked", &BottomHideBtn::OnHideBtnClicked);
}
