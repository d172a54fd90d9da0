#pragma once
// The scroll area's drag begin and end as events a template can bind (the carousel's StartDrag and
// EndDrag). Sits beside the engine's scroll rect on the same object; disabled, it reports nothing.
#include "engine/object/game_object.h"
#include "engine/ui/events/handlers.h"
#include "engine/ui/events/ui_event.h"

namespace varel::game {

class MyScrollRect : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
 public:
  engine::UiEvent<> onBeginDrag;
  engine::UiEvent<> onEndDrag;

  // True between a drag's begin and its end (or the component's disabling).
  bool isDragging() const { return dragging_; }

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 protected:
  void OnDisabled() override;

 private:
  bool dragging_ = false;
};

}  // namespace varel::game
