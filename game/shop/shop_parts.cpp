#include "game/shop/shop_parts.h"

#include "engine/object/transform.h"
#include "engine/ui/layout.h"

namespace varel::game::shop {

// The rebuild works on rects alone, so a null pointer or a plain transform fails the cast and is
// passed over.
void Relayout(engine::Transform* t) {
  if (auto* rect = dynamic_cast<engine::RectTransform*>(t))
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

}  // namespace varel::game::shop
