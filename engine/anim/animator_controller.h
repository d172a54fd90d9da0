#pragma once
// The data of an animator: parameters, layers of states, transitions between them, per-state events and
// behaviours. Loaded from a JSON ".controller" file or built in code; every builder call checks its input
// and throws AnimatorControllerError, so a controller that exists is always consistent.
//
// File form:
//   { "parameters": [ {"name": "speed", "type": "float", "default": 0}, {"name": "hit", "type": "trigger"} ],
//     "layers": [ { "name": "Base", "weight": 1, "defaultState": "Idle",
//       "states": [ {"name": "Idle", "length": 1, "loop": true, "speed": 1, "motion": "idle",
//                    "events": [ {"time": 0.5, "method": "OnStep", "arg": 1} ], "behaviours": ["IdleLogic"]} ],
//       "transitions": [ {"from": "Any", "to": "Hit", "conditions": [ {"parameter": "hit", "mode": "If"} ]},
//                        {"from": "Hit", "to": "Idle", "exitTime": 1} ] } ] }
// Types: float, int, bool, trigger. Modes: If, IfNot (bools, triggers), Greater, Less, Equals, NotEqual
// (numbers, against "threshold"). A transition without "exitTime" has none; it then needs conditions.
// Defaults: a layer's weight 1 for the first layer and 0 for the others, a state's length 1 s and speed 1,
// not looping; the default state is the first one listed.
#include <any>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class AnimatorControllerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int32_t defaultInt = 0;
  bool defaultBool = false;  // bools only: triggers always start unset
};

enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;  // numbers only
};

struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  // Normalised: 1 is the end of the state's first pass.
  float exitTime = 1;
  // Transitions from "Any" only: whether one may restart the state already playing.
  bool canTransitionToSelf = true;
  int toIndex = -1;  // resolved by the controller
};

// Raised as a message by method name to the animator's object when the state's playhead passes `time`.
struct AnimationEvent {
  float time = 0;  // seconds into the state's clip
  std::string method;
  std::any arg;    // empty, int32_t, float, bool or std::string
};

struct AnimatorState {
  std::string name;
  float speed = 1;
  float length = 1;  // seconds of the clip, > 0
  bool loop = false;
  std::string motion;
  std::vector<AnimationEvent> events;  // kept sorted by time
  // Registered StateMachineBehaviour classes; each animator makes its own instances.
  std::vector<std::string> behaviours;
  std::vector<AnimatorTransition> transitions;  // checked in order
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1;
  std::vector<AnimatorState> states;
  int defaultState = -1;  // the first state added unless set
  std::vector<AnimatorTransition> anyStateTransitions;  // checked before the current state's own

  int FindState(std::string_view stateName) const;
};

class AnimatorController : public Object {
 public:
  static constexpr std::string_view kAnyState = "Any";

  // Parses the file form above; `source` names the input in error messages.
  static AnimatorController* FromJson(std::string_view text, std::string_view source = "<controller>");
  // Reads and parses a file; throws AnimatorControllerError when it cannot be read.
  static AnimatorController* Load(const std::string& path);

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  int FindParameter(std::string_view paramName) const;
  int FindLayer(std::string_view layerName) const;

  // Builders. Names are unique within their list; states, layers and parameters are looked up by name.
  void AddFloat(std::string paramName, float defaultValue = 0);
  void AddInt(std::string paramName, int32_t defaultValue = 0);
  void AddBool(std::string paramName, bool defaultValue = false);
  void AddTrigger(std::string paramName);
  // Returns the new layer's index.
  int AddLayer(std::string layerName, float defaultWeight = 1);
  // Returns the new state's index in the layer.
  int AddState(int layer, AnimatorState state);
  void SetDefaultState(int layer, std::string_view stateName);
  // `from` is a state of the layer or kAnyState.
  void AddTransition(int layer, std::string_view from, AnimatorTransition transition);

  // Bumped by every change; animators bound to an older revision bind again.
  uint32_t revision() const { return revision_; }

 private:
  void AddParameter(AnimatorParameter p);
  AnimatorLayer& LayerAt(int layer);
  void CheckTransition(const AnimatorLayer& layer, AnimatorTransition& t) const;

  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorLayer> layers_;
  uint32_t revision_ = 0;
};

// A stable 32-bit hash of a name, for state and parameter identities.
int32_t AnimatorStringToHash(std::string_view text);

}  // namespace engine
