#include "engine/ui/controls/button.h"

#include "engine/loop/time.h"

namespace engine {

bool Button::Press() {
  if (!IsActive() || !IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  Ref<Button> self(this);
  if (!Press() || !self) return;
  // Shows the press for the length of a fade, then whatever state it is in by then.
  DoStateTransition(SelectionState::Pressed, false);
  submitFadeEnds_ = Time::unscaledTime() + colors().fadeDuration;
}

void Button::OnFrame() {
  if (submitFadeEnds_ < 0 || Time::unscaledTime() < submitFadeEnds_) return;
  submitFadeEnds_ = -1;
  EvaluateAndTransition();
}

}  // namespace engine
