#pragma once
// One entry of a list built by the paged scroll view: its place in the data list, its owners, and a
// single selection among the entries of the same list.
#include <memory>
#include <vector>

#include "frame/view/view_component.h"
#include "engine/object/object.h"

namespace engine {
class ScrollRect;
}

namespace varel::game::ui {

class UIScrollView;
class UIGrid;
class ItemRenderer;

// Shared by every entry of one scroll view: the same list object, never a copy.
using ItemRendererList = std::vector<engine::Ref<ItemRenderer>>;

class ItemRenderer : public ViewComponent {
 public:
  int index = 0;
  engine::Ref<UIScrollView> scrollView;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<UIGrid> grid;
  std::shared_ptr<ItemRendererList> items;

  bool selected() const { return selected_; }
  void selected(bool value) { SetSelected(value); }

  virtual void SelectedHandler(bool /*enabled*/) {}
  virtual void OnCenterFinished() {}

 private:
  void SetSelected(bool value);
  bool selected_ = false;
};

}  // namespace varel::game::ui
