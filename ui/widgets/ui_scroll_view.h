#pragma once
// Turns a data list into a scrollable list of entries made from one template, kept on the grid that is
// the scroll rect's content; entries are named from "_1". With `loop`, only a screenful plus one line of
// entries exists and they are recycled while scrolling.
#include <any>
#include <memory>
#include <vector>

#include "frame/view/view_component.h"
#include "engine/ui/events/handlers.h"
#include "ui/widgets/item_renderer.h"

namespace engine {
class ScrollRect;
class Scrollbar;
class Transform;
}  // namespace engine

namespace varel::game::ui {

class UIGrid;

class UIScrollView : public ViewComponent,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  engine::Ref<UIGrid> grid;
  engine::Ref<ItemRenderer> ItemRender;
  bool loop = false;

  int page = 0;
  int pages = 0;
  std::shared_ptr<ItemRendererList> items = std::make_shared<ItemRendererList>();
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::Scrollbar> hScrollBar, vScrollBar;
  std::vector<std::any> array;

  int itemCount() const { return static_cast<int>(array.size()); }
  // False when no data was given, or the data is an empty list or dictionary.
  bool HasData() const;

  void Init() override;
  void SetData(std::any value) override;
  int GetMaxNum() const;
  void SetPage(int value) { page = value; }
  void GotoPage(int page);
  void LoopUpdate(ItemRenderer* render);

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 protected:
  void Reset();
  void CreateItems(const std::vector<std::pair<std::any, int>>& list);
  void CreateItem(const std::any& data, int number);
  void AddUISVDrag(engine::Transform* t);
  void OnFinish(engine::GameObject* entry);
  void LoopItems(const std::vector<std::any>& list);
};

}  // namespace varel::game::ui
