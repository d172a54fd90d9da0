#pragma once
// Put by the scroll view on every entry and every control inside one: a press stops a running centring,
// a release that did not become a drag arms the snapping again.
#include "engine/object/game_object.h"
#include "engine/ui/events/handlers.h"

namespace varel::game::ui {

class UIGrid;

class UISVDrag : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  engine::Ref<UIGrid> grid;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void GridCenterOn(bool dragging);

 protected:
  void OnCreated() override;
};

}  // namespace varel::game::ui
