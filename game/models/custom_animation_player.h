#pragma once
// Custom animations on a character model: per layer of the model's animator, which motion number to set,
// at what speed, after what delay; the player on the model object that plays them, and the state
// behaviours that put a layer's motion back to its default and fade the layer's weight.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/state_machine_behaviour.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Animator;
}

namespace varel::game {

// The animator's layers; also the names of their motion (int) and, with "Speed", speed (float) parameters.
enum class LayerName { Animation = 0, Body = 1, Head = 2, Emo = 3, Face = 4 };
const char* LayerNameText(LayerName layer);

struct SingleAnime {
  varel::game::LayerName LayerName = varel::game::LayerName::Animation;
  int Flag = 0;
  float PlaySpeed = 1;
  float PlayOffset = 0;  // seconds from the start of the custom animation
};

struct CustomAnimation {
  std::string name;
  int roleID = 0;
  std::vector<SingleAnime> SingleAnimes;
};

// One custom animation saved as an asset ("CATs/" + name).
class CAT2SO : public engine::Reflected {
 public:
  CustomAnimation customAnimation;

  // From the built-in resources, else through the resource manager with ".asset"; null (logged) when
  // neither has such an asset.
  static std::shared_ptr<CAT2SO> Load(const std::string& path);
};

class AnimeTimelineSO : public engine::Reflected {
 public:
  std::vector<CustomAnimation> CustomAnimations;
};

class CustomAnimationPlayer : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  std::shared_ptr<CAT2SO> m_CAT2SO;
  int roleID = 0;
  float delay = 0.1f;
  // Animation-layer motions that need the correction step first, by motion number 0..8.
  std::vector<int> conditionFlags = std::vector<int>(9, -2);
  // Each role's normal Animation-layer motion, by role id.
  std::vector<int> normalFlags{-2, 1, 5, 37, 9, 8, 12, 7, 12};

  int advanceAnimationInAnimaitonLayer() const { return advance; }
  void advanceAnimationInAnimaitonLayer(int value) { advance = value; }

  // Drops what the last custom animation still had to apply, then plays this one's entries side by side.
  void PlayACustomAnimation(const CustomAnimation& customAnimation);
  engine::Routine PlayAnimeWithOffset(SingleAnime singleAnime);
  bool IsNeedNormalClip(int flag) const {
    return flag >= 1 && flag <= 8 && flag < static_cast<int>(conditionFlags.size()) && conditionFlags[flag] == flag;
  }
  void Rebind();
  void testCustomA() {
    if (m_CAT2SO) PlayACustomAnimation(m_CAT2SO->customAnimation);
  }

 protected:
  void OnFirstFrame() override { Animator(); }

 private:
  engine::Animator* Animator();
  int advance = 0;
};

// Entering the state puts the layer's motion back to -1 and raises the layer's weight to 1.
class LayerRiseToDefault : public engine::StateMachineBehaviour {
 public:
  bool IsEnter = false;
  float weight = 0;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

 protected:
  virtual LayerName Layer() const = 0;
};

class HeadToDefault : public LayerRiseToDefault {
  LayerName Layer() const override { return LayerName::Head; }
};
class FaceToDefault : public LayerRiseToDefault {
  LayerName Layer() const override { return LayerName::Face; }
};
class EmoToDefault : public LayerRiseToDefault {
  LayerName Layer() const override { return LayerName::Emo; }
};
class BodyToDefault : public LayerRiseToDefault {
  LayerName Layer() const override { return LayerName::Body; }
};

class AnimationToDefault : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

// Entering puts the motion of the state's own layer back to -1 and lowers the layer's weight to 0.
class AnimationNullToDefault : public engine::StateMachineBehaviour {
 public:
  bool IsEnter = false;
  float weight = 0;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace varel::game
