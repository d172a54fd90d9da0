#pragma once
// The information screen of one item, currency or experience kind: a simple panel (icon, amount, texts)
// and a detail panel that adds the places where the item can be obtained, each with a jump there.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "ui/popup/item_reference_renderer_model.h"
#include "frame/items/resource_type.h"
#include "ui/widgets/item_renderer.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace varel::game::ui {

class UIGameItem;
class UIScrollView;

// One source entry: the function's name and icon, the stage title for stage sources; a tap jumps there.
class ItemReferenceRenderer : public ItemRenderer {
  ENGINE_REFLECT(ItemReferenceRenderer)

 public:
  engine::Ref<engine::Text> txtTitle, txtDetail;
  engine::Ref<engine::Image> imageIcon;
  ItemReferenceRendererModel data;

  void SetData(std::any value) override;
  void OnClick();
};

class UIItemViewModel : public VModel {};

class UIItemView : public View {
  ENGINE_REFLECT(UIItemView)

 public:
  static constexpr const char* kMissingItem = "错误物品";

  engine::Ref<engine::Image> maskBg;
  engine::Ref<engine::Transform> content;
  engine::Ref<engine::GameObject> detailsView;
  engine::Ref<UIGameItem> uIGameItem;
  engine::Ref<engine::Text> txtItemTitle, txtItemDesc, ItemTag;
  engine::Ref<UIScrollView> uIScrollView;
  engine::Ref<engine::GameObject> simpleView;
  engine::Ref<UIGameItem> sUIGameItem;
  engine::Ref<engine::Text> sTitle, sDesc, sNum;

  // count -1: the owned count.
  void UpdateSimpleUI(int itemId, ResourceType resourceType, int count);
  void UpdateUI(int itemId, int numRequired, ResourceType resourceType, CallBack<> jumbackAction);

  void OnCreated() override;
  void OnEnabled() override;
  void OnStart() override;
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<UIItemViewModel> model;
};

class UIItemViewController : public UIController<UIItemView, UIItemViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
