#pragma once
// What the screen adapters measure against: the UI root's rectangle and the screen's pixel size.
#include "engine/base/math.h"

namespace engine {
class RectTransform;
}

namespace varel::game::ui::screen {

// Null without a UI root (or one without a rectangle).
engine::RectTransform* UiRoot();
// The UI root's rectangle size; (0, 0) without one.
engine::Vector2 UiRootSize();
engine::Vector2 PixelSize();

}  // namespace varel::game::ui::screen
