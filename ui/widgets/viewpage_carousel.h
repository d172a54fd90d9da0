#pragma once
// The page dots of a carousel: one copy of the dot object per page under this object, the focus sprite
// on the focused one, moved along the row as the focus moves.
#include <vector>

#include "core/ugui_tools.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

namespace varel::game {

class ViewpageCarousel : public engine::Component {
 public:
  // The dot to copy (kept outside this object: laying out again destroys every child).
  engine::Ref<engine::GameObject> dot;
  engine::Ref<engine::Sprite> notFocus;
  engine::Ref<engine::Sprite> focus;
  std::vector<engine::Ref<engine::GameObject>> dots;
  engine::Ref<engine::GameObject> focusDot;

  void InitCarousel(int length, int startIndex) {
    UGUITools::ClearCurrentChildren(transform());
    dots.clear();
    focusDot.reset();
    engine::GameObject* source = dot.get();
    if (!source) return;
    for (int i = 0; i < length; ++i) {
      engine::GameObject* copy = engine::Instantiate(source, transform(), false);
      copy->SetActive(true);
      dots.emplace_back(copy);
      if (i != startIndex) continue;
      if (auto* image = copy->GetComponent<engine::Image>()) image->sprite(focus.get());
      focusDot = copy;
    }
  }

  // The focused dot takes that place in the row.
  void FocusAt(int index) {
    if (engine::GameObject* focused = focusDot.get()) focused->transform()->SetSiblingIndex(index);
  }
};

}  // namespace varel::game
