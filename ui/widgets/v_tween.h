#pragma once
// Opens or closes a panel with a short scale and/or fade tween, holding the view manager's top mask while
// any target-less tween plays, and leaves the panel active when opened and inactive when closed.
#include <array>
#include <vector>

#include "core/callback.h"
#include "engine/base/curve.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace varel::game::ui {

class VTween : public engine::Component {
 public:
  enum class TweenType : int32_t { alpha = 0, scale = 1, alphaAndscale = 2 };
  enum class VTweenState : int32_t { Start = 0, Finish = 1 };

  TweenType type() const { return _type; }
  void type(TweenType value) {
    _type = value;
    Init();
  }
  bool isPlaying() const { return _isPlaying; }

  float tweenDelay = 0;
  float scaleDura = 0.1f;
  float alphaDura = 0.1f;
  // End values for opening (index 0) and closing (index 1).
  std::array<engine::Vector2, 2> scales{engine::Vector2{1, 1}, engine::Vector2{0, 0}};
  std::array<float, 2> alphas{1.0f, 0.0f};
  engine::SequenceRef scaleSeq, alphaSeq;
  // Easing of the scale for opening and closing; taken from AppAssets when empty.
  std::vector<engine::AnimationCurve> animCurve;
  bool autoInit = false;

  // Added to the panel when missing.
  engine::RectTransform* rectTransform();
  engine::CanvasGroup* canvasGroup();

  // A call while a tween plays is dropped (its callback never runs). With both parts, the end step runs
  // once, when the later one ends.
  void uiTween(bool state, CallBack<engine::GameObject*> callBack = {});
  void InitState(VTweenState state);
  // The closed look, once.
  void Init();

  static void SetMask();
  // The mask stays while any target-less tween plays.
  static void CloseMask();
  static void Add2Mgr(const engine::TweenRef& tweener);

  void OnCreated() override {
    if (autoInit) Init();
  }
  void OnDestroyed() override;

  TweenType _type = TweenType::alpha;
  bool _isPlaying = false;

 private:
  void ClosedLook();
  void PartDone(bool state, const CallBack<engine::GameObject*>& callBack);
  bool inited = false;
  int partsLeft = 0;
};

}  // namespace varel::game::ui
