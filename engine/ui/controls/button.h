#pragma once
// A button: raises onClick when clicked (or submitted) while active and interactable.
#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/ui_event.h"

namespace engine {

using ButtonClickedEvent = UiEvent<>;

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  ButtonClickedEvent onClick;

  // Raises onClick when active and interactable; false when it did not.
  bool Press();

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(BaseEventData& data) override;
  void OnFrame() override;

 private:
  float submitFadeEnds_ = -1;
};

}  // namespace engine
