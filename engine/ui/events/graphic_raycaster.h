#pragma once
// The raycaster of a canvas: hits every graphic below the canvas that takes pointers at the point
// (Graphic::Raycast: raycast target, rectangle, canvas groups, masks), front-most first. Nested canvases
// that have a graphic raycaster of their own are left to it.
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

 private:
  struct Hit {
    Graphic* graphic;
    std::vector<int> path;  // draw order below the canvas
  };
  std::vector<Hit> hits_;
};

}  // namespace engine
