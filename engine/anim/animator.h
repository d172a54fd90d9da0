#pragma once
// Runs an animator controller's state machines on a scene object: parameters, one current state per
// layer, transitions, animation events (messages to the object by method name) and state behaviours.
// Nothing is drawn; the animator keeps the state and advances it in the Animation phase (or by Update).
//
// One update of a layer: enter the default state if the layer has not started; advance the playhead by
// delta x animator speed x state speed and raise the events it passed (a layer at weight 0 raises none);
// then take the first transition whose test passes (those from "Any" first, then the state's own, in
// order), consuming the triggers it tests.
// Transitions are instant: the new state starts at once at time 0 and IsInTransition is always false.
// Exit times: on a looping state an exit time below 1 is reached again in each pass; otherwise a
// transition with an exit time may be taken in any update once the normalised time has reached it.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/state_machine_behaviour.h"
#include "engine/object/game_object.h"

namespace engine {

enum class AnimatorUpdateMode : uint8_t { Normal, UnscaledTime };
enum class AnimatorCullingMode : uint8_t { AlwaysAnimate, CullUpdateTransforms, CullCompletely };

struct AnimatorStateInfo {
  std::string name;
  int32_t nameHash = 0;      // AnimatorStringToHash(name)
  int32_t fullPathHash = 0;  // of "Layer.State"
  std::string fullPath;
  // Passes through the clip: 0.5 half way through the first, 2.25 a quarter into the third.
  float normalizedTime = 0;
  float length = 0;  // seconds
  bool loop = false;
  float speed = 1;   // the state's own speed
  std::string motion;

  // The state's name or its "Layer.State" path.
  bool IsName(std::string_view text) const { return text == name || text == fullPath; }
};

class Animator : public Component {
 public:
  // Play() with this time keeps the state's time when it is already playing.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  Animator();
  ~Animator() override;

  AnimatorController* controller() const { return controller_.get(); }
  // Binds at once: parameters, weights and states back to the controller's defaults.
  void controller(AnimatorController* value);

  float speed() const { return speed_; }
  void speed(float value) { speed_ = value; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void updateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  // Stored only: nothing here is culled.
  AnimatorCullingMode cullingMode() const { return cullingMode_; }
  void cullingMode(AnimatorCullingMode mode) { cullingMode_ = mode; }
  // Without it, deactivation returns parameters and states to the defaults.
  bool keepStateOnDisable() const { return keepStateOnDisable_; }
  void keepStateOnDisable(bool on) { keepStateOnDisable_ = on; }

  // Parameters. An unknown name or a parameter of another type is logged as a warning and ignored
  // (getters answer 0 / false).
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int32_t value);
  int32_t GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // A trigger stays set until a transition that tests it is taken, or it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // Whether the controller has a parameter of that name.
  bool HasParameter(std::string_view name) const;

  int layerCount() const { return static_cast<int>(layers_.size()); }
  // -1 when there is no such layer.
  int GetLayerIndex(std::string_view layerName) const;
  // Empty for an index out of range (logged).
  std::string GetLayerName(int layer) const;
  // Clamped to [0, 1]; an index out of range is logged and ignored.
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  // Switches at once (exit and enter behaviours run now when the layer has started). `layer` -1 takes
  // the first layer that has the state; `stateName` may be "Layer.State". A missing state is logged.
  // With kKeepTime a state already playing goes on; any other state starts at 0.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
  bool HasState(int layer, std::string_view stateName) const;

  // An empty info for an unknown layer (logged) or without a controller.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // Always false: transitions are instant.
  bool IsInTransition(int layer) const;

  // Parameters, layer weights and states back to the controller's defaults; the default states enter
  // again with the next update. Behaviour instances are kept; no exit is raised.
  void Rebind();
  // Advances by `deltaSeconds` x speed now, whether or not the component is enabled.
  void Update(float deltaSeconds);

  // This animator's behaviour instances, in layer, state and list order.
  template <class T>
  T* GetBehaviour() const {
    for (const auto& layer : layers_)
      for (const auto& state : layer.behaviours)
        for (const auto& b : state)
          if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetBehaviours() const {
    std::vector<T*> out;
    for (const auto& layer : layers_)
      for (const auto& state : layer.behaviours)
        for (const auto& b : state)
          if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    return out;
  }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ENGINE_REFLECT(Animator)
  struct ParamValue {
    float f = 0;
    int32_t i = 0;
    bool b = false;
  };
  struct LayerRun {
    int state = -1;
    double time = 0;        // seconds into the state, unwrapped
    float weight = 1;
    bool started = false;   // the current state's enter has been raised
    bool fresh = true;      // the next advance includes its starting point
    uint32_t epoch = 0;     // bumped at every state change, so callbacks that switch are noticed
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
  };

  bool Bound();
  void Bind();
  // Whether a callback since `bind` rebound, destroyed the animator or changed the controller.
  bool Stale(uint32_t bind) const;
  void ResetRun();
  int ParamIndex(std::string_view name, AnimatorParameterType type, const char* op) const;
  void StepLayer(int layer, double delta);
  void RaiseEvents(int layer, double from, double to, bool includeFrom);
  bool ExitReached(const AnimatorState& s, const AnimatorTransition& t, double from, double to, bool fresh) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void SwitchState(int layer, int state, double time);
  enum class Callback { Enter, Update, Exit };
  void RunBehaviours(int layer, Callback which);
  AnimatorStateInfo InfoFor(int layer) const;

  Ref<AnimatorController> controller_;
  ObjectLink boundLink_{};  // the controller the run state below was made from, at that revision
  uint32_t boundRevision_ = 0;
  uint32_t bindEpoch_ = 0;  // bumped at every bind, so callbacks that rebind are noticed
  int callbackDepth_ = 0;
  // Behaviours replaced while one of them was running; freed once no callback runs.
  std::vector<std::unique_ptr<StateMachineBehaviour>> retired_;
  float speed_ = 1;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  AnimatorCullingMode cullingMode_ = AnimatorCullingMode::AlwaysAnimate;
  bool keepStateOnDisable_ = false;
  std::vector<ParamValue> params_;
  std::vector<LayerRun> layers_;
};

}  // namespace engine
