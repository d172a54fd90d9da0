#pragma once
// On the UI root's oversize mask: sizes the two side masks on screens wider than the design and shows the
// bottom mask that the view enabled last asks for.
#include "frame/view/view.h"
#include "engine/object/game_object.h"

namespace engine {
class RectTransform;
}

namespace varel::game::ui {

class ScreenAdapter : public engine::Component, public IScreenAdapter {
 public:
  engine::Ref<engine::RectTransform> horiMask;
  engine::Ref<engine::RectTransform> btmMask;

  void AdapteSize();
  // Below 1 hides the bottom mask; else shows "Atlas/Adaptive/<index>.png". Sorts its canvas either way.
  void SetBtmMaskType(int index, int sortingIndex) override;

 protected:
  void OnFirstFrame() override { AdapteSize(); }
  void OnEnabled() override { AdapteSize(); }
};

}  // namespace varel::game::ui
