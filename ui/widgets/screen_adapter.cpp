/*
 * Fits the masks around the design area to the current UI root. The side masks are sized from the
 * root's width on the first frame and at each enable, while the bottom mask follows the index and
 * sorting order that a caller passes in. Both masks are references that may be empty, and an empty
 * one is skipped.
 */
#include "ui/widgets/screen_adapter.h"

#include <string>

#include "frame/view/view_mgr.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "resources/resource_manager.h"

namespace varel::game::ui {

void ScreenAdapter::AdapteSize() {
  auto* root = dynamic_cast<engine::RectTransform*>(ViewMgr::uiRoot.get());
  if (!root) {
    // Without a UI root in the view manager the element's own parent stands in for it, but only
    // under this exact name.
    engine::Transform* parent = transform()->parent();
    if (parent && parent->gameObject()->name() == "SceneTransition") root = dynamic_cast<engine::RectTransform*>(parent);
  }
  engine::RectTransform* masks = horiMask.get();
  if (!root || !masks) return;
  // The surplus over the 1080 design width is split in two: a root 1280 wide gives each side mask
  // 100.
  const float w = (engine::RectTransformUtil::GetRect(root).width - 1080) * 0.5f;
  for (int i = 0; i < 2 && i < masks->childCount(); ++i)
    if (auto* side = dynamic_cast<engine::RectTransform*>(masks->GetChild(i))) side->sizeDelta({w, 0});
}

void ScreenAdapter::SetBtmMaskType(int index, int sortingIndex) {
  engine::RectTransform* mask = btmMask.get();
  if (!mask) return;
  engine::GameObject* go = mask->gameObject();
  if (index < 1) {
    go->SetActive(false);
  } else {
    go->SetActive(true);
    auto* image = go->GetComponent<engine::Image>();
    auto loader = ResourceManager::gi();
    if (image && loader)
      image->sprite(loader->LoadResources<engine::Sprite>("Atlas/Adaptive/" + std::to_string(index) + ".png"));
  }
  if (auto* canvas = go->GetComponent<engine::Canvas>()) canvas->sortingOrder(sortingIndex);
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::ScreenAdapter, engine::Component) {
  using varel::game::ui::ScreenAdapter;
  t.Field("horiMask", &ScreenAdapter::horiMask);
  t.Field("btmMask", &ScreenAdapter::btmMask);
  t.Method("AdapteSize", &ScreenAdapter::AdapteSize);
}
