#pragma once
// A slide-in animator for UI panels: each panel tweens from its start to its end place after its own
// delay, with an optional action per panel when it arrives (or, for the card row, while it is close).
#include <map>
#include <vector>

#include "core/callback.h"
#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/tween/ease.h"

namespace engine {
class RectTransform;
}

namespace varel::game::ui {

class GachaAnimation : public engine::Component {
  ENGINE_REFLECT(GachaAnimation)

 public:
  using Callbacks = std::map<int, CallBack<engine::RectTransform*>>;

  float duration = 0.5f;
  std::vector<engine::Ref<engine::RectTransform>> rects_1;
  std::vector<engine::Vector2> ends_1, inits_1;
  std::vector<float> delays;
  float gachaAniParam = 1;
  float gachaAniZpos = 0;
  engine::Ease ease = engine::Ease::OutQuart;

  void ResetP1();
  void PlayP1(Callbacks callbacks = {});
  void PlayGachaAni(Callbacks callbacks = {});
  // The panels the four lists describe alike; a template whose lists differ in length is logged once per
  // call and only the common part plays.
  size_t PanelCount() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine SlideIn(size_t i, CallBack<engine::RectTransform*> arrived, bool cardRow);
};

}  // namespace varel::game::ui
