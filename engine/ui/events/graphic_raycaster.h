#pragma once
// The raycaster of a canvas: hits every graphic below the canvas that takes pointers at the point
// (Graphic::Raycast: raycast target, rectangle, canvas groups, masks), front-most first, each with its
// place in its root canvas's draw order as its depth, so that the hits of every raycaster drawing into one
// root canvas compare. Nested canvases that have a graphic raycaster of their own are left to it. A point
// off the screen (or off the camera's view) hits nothing.
#include <vector>

#include "engine/ui/events/raycaster.h"

namespace engine {

class Canvas;
class Graphic;

class GraphicRaycaster : public BaseRaycaster {
 public:
  // Graphics facing away from the viewer are not hit.
  bool ignoreReversedGraphics = true;

  void Raycast(PointerEventData& data, std::vector<RaycastResult>& results) override;
  // Screen overlay canvases: the canvas's sorting order and its place among the sorting canvases drawn.
  int sortOrderPriority() const override;
  int renderOrderPriority() const override;

  Canvas* canvas() const;
  // Its root canvas: depths count in that canvas's draw order.
  const Component* depthRoot() const override;

 private:
  struct Hit {
    Graphic* graphic;
    int depth;  // place in its root canvas's draw order
  };
  std::vector<Hit> hits_;
};

}  // namespace engine
