#pragma once
// One head on the action bar, made from "Prefabs/UI/Battle/BarRole.prefab": the unit's picture on its
// side's background, its skill mark, and the insert effect and glow of an action a buff put in or made
// active. The bar moves, fades and scales it.
#include <functional>

#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

namespace varel::game {

class WaitRole;

class MoveTarget : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> RectTrans;  // the object's own when unset
  engine::Ref<engine::Image> Bg;
  engine::Ref<engine::Image> HeadImg;
  engine::Ref<engine::Image> HikariImg;
  engine::Ref<engine::GameObject> SkillMarkFriend;
  engine::Ref<engine::GameObject> SkillMarkEnemy;
  engine::Ref<engine::GameObject> InsertEff;
  engine::Ref<engine::CanvasGroup> CGroup;

  void Init(const WaitRole& action);
  // Only a skill other than the normal attack of an action without a control record shows its side's mark.
  void SetSkillMark(const WaitRole& action);
  // The glow of an action a buff made active: shown, fading out and back without end.
  void Hikari();
  // A later call wins over a running one.
  void TweenScale(float scale, float duration);
  void TweenAlpha(float alpha, float duration, std::function<void()> onComplete = {});
  // Linear, to the position's x and y; when already there the movement stops, onComplete runs at once and
  // there is no tween.
  engine::TweenRef Move2Pos(engine::Vector3 position, float duration, std::function<void()> onComplete = {});
  // Stops the movement, fade and scaling (not the glow).
  void StopTweens();

 protected:
  // A hidden head shows neither its insert effect nor its glow.
  void OnDisabled() override;

 private:
  engine::RectTransform* Rect() const;
  void StopGlow();
  void HideGlow();

  engine::TweenRef glowTween_;
  engine::TweenRef moveTween_;
  engine::TweenRef alphaTween_;
  engine::TweenRef scaleTween_;
};

}  // namespace varel::game
