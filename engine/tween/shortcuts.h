#pragma once
// Tweens of transforms and rect transforms, bound to them as targets (see tween.h: Kill(target) and safe
// mode apply). Each throws TweenError for a null transform.
#include "engine/base/math.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;
class RectTransform;

TweenRef DoLocalMove(Transform* transform, const Vector3& to, float duration);
// World position.
TweenRef DoMove(Transform* transform, const Vector3& to, float duration);
TweenRef DoAnchorPos(RectTransform* rect, const Vector2& to, float duration);
TweenRef DoSizeDelta(RectTransform* rect, const Vector2& to, float duration);
TweenRef DoScale(Transform* transform, const Vector3& to, float duration);
// The same scale on every axis.
TweenRef DoScale(Transform* transform, float to, float duration);
// Local Euler angles in degrees, each axis turning the shorter way round (relative: by the full amount).
TweenRef DoLocalRotate(Transform* transform, const Vector3& eulerTo, float duration);

// Shakes the local scale by `punch` and settles back where it began: `vibrato` swings over the duration,
// shrinking to nothing; `elasticity` (0..1) is how far each swing goes past the start the other way.
// Eases linearly unless told otherwise.
TweenRef DoPunchScale(Transform* transform, const Vector3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);

}  // namespace engine
