#pragma once
// Sweeps an alpha edge across the picture on its object. The picture's material holds the visible
// rectangle as four values, "_AlphaLX", "_AlphaRX" (left and right edge) and "_AlphaBY", "_AlphaTY"
// (bottom and top edge), in picture coordinates 0..1; a sweep moves one edge, frame by frame, along `curve`.
//
// The opening sweep moves the edge named by the mode across the picture until none of it shows; the closing
// sweep moves it back. Values run past 0 and 1 so that the shader's soft edge leaves the picture entirely:
//
//   mode         edge      opening        closing
//   LeftToRight  _AlphaLX  0   -> 1.6     1.6  -> 0
//   RightToLeft  _AlphaRX  1   -> -1.6    -1.6 -> 1
//   BottomToUp   _AlphaBY  0   -> 1.6     0.7  -> -0.1
//   UpToBottom   _AlphaTY  1   -> -1.6    -1.6 -> 1
//
// The other three values stay at the full picture (left 0, right 1, bottom 0, top 1).
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/callback.h"
#include "engine/base/curve.h"
#include "engine/object/game_object.h"

namespace engine {
class Graphic;
class Material;
class RawImage;
}  // namespace engine

namespace varel::game {

class UIImageAlphaEffect : public engine::Component {
 public:
  enum class Mode : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToUp = 2, UpToBottom = 3 };

  // Speed factor of the curve time: the curve is read at curTime x rate (template; 0 holds the start).
  float rate = 0;
  // Advances 0.06 a frame while the sweep runs, whatever the frame's length.
  float curTime = 0;
  // The picture swept (template); none: the picture on this object.
  engine::Ref<engine::RawImage> rawImage;
  // The sweep's mode and its edge's way, as the last start set them (template values for isStart).
  Mode effectMode = Mode::BottomToUp;
  float startValue = 0;
  float endValue = 0;
  // The bottom edge that Reset puts back for a BottomToUp sweep (template).
  float resetStartValue = 0;
  // Sweep from the first frame without a start call, with the template's mode and values.
  bool isStart = false;
  // Curve time to the share of the way from the start value to the end value; a sweep ends once the time
  // reaches the last key. With no keys a sweep jumps to its end value on its first frame.
  engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);

  // Start a sweep from its start value; a sweep already running is dropped with its onEnd, which then never
  // runs. onEnd runs once, on the frame after the one whose curve value reached the last key's; without an
  // onEnd the sweep stays running there and writes nothing more. A mode outside the four does nothing.
  void StartEffect(Mode mode, CallBack<> onEnd = {});
  void StartEffectReverse(Mode mode, CallBack<> onEnd = {});
  // A sweep of the mode's edge between the given values.
  void StartEffect(float startValue, float endValue, Mode mode, CallBack<> onEnd = {});

  // The picture's texture as "_MainTex" and the four edges at the full picture.
  void Init();
  // One float of the picture's material.
  void InitMaterialValue(float vlaue, const std::string& name);
  // Stops the sweep; a BottomToUp one puts its edge back at resetStartValue.
  void Reset();
  bool running() const { return running_; }
  // The material the values are written to: the picture's own copy, made on first use and given to the
  // picture (graphic) on this object when there is one.
  engine::Material* material();

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

  static constexpr float kStep = 0.06f;

 private:
  void FixOtherBounds(Mode mode);
  void Apply(float value);
  engine::Graphic* Picture() const;

  engine::Ref<engine::Material> material_;
  bool running_ = false;
  CallBack<> onEnd_;
};

using UIImageAlphaEffectMode = UIImageAlphaEffect::Mode;

}  // namespace varel::game
