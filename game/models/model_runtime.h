#pragma once
// The parts of the layered character runtime that the story's stage work touches: the render controller
// that orders a model's drawables, and the mask controller with the texture its masks are drawn into.
#include "engine/object/game_object.h"

namespace varel::game {

enum class CubismSortingMode {
  BackToFrontZ = 0,
  FrontToBackZ = 1,
  BackToFrontOrder = 2,
  FrontToBackOrder = 3
};

class CubismRenderController : public engine::Component {
 public:
  CubismSortingMode SortingMode() const { return sortingMode_; }
  void SortingMode(CubismSortingMode mode) {
    sortingMode_ = mode;
    ++sortings;
  }
  // How often the order was set: each assignment re-sorts the drawables.
  int sortings = 0;

 private:
  CubismSortingMode sortingMode_ = CubismSortingMode::BackToFrontZ;
};

// The texture a model's masks are drawn into; its release is what the runtime runs when the texture object
// goes away.
class CubismMaskTexture {
 public:
  bool released = false;
  void Release() { released = true; }
};

class CubismMaskController : public engine::Component {
 public:
  CubismMaskTexture* MaskTexture() { return &maskTexture_; }

 private:
  CubismMaskTexture maskTexture_;
};

// Sway and blinking; portraits are taken with both off so every picture shows the model at rest.
class CubismHarmonicMotionController : public engine::Component {};
class CubismEyeBlinkController : public engine::Component {
 public:
  float EyeOpening = 1;  // 0 shut .. 1 open
};

}  // namespace varel::game
