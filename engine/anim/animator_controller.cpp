/*
 * Builds a controller's data and refuses bad input at the call that brings it. FromJson parses the
 * text, makes the object and hands both to ParseInto, which uses the same public builders as code
 * does, so both routes pass the same checks. Order matters: CheckTransition resolves names against
 * what has been added so far, so parameters and target states must come before the transitions
 * that use them. Target and default states are held as indices, which stay valid because the lists
 * are only appended to.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/anim/anim_json.h"
#include "engine/anim/state_machine_behaviour.h"
#include "engine/base/json_depth.h"

namespace engine {

using nlohmann::json;

int32_t AnimatorStringToHash(std::string_view text) {
  // CRC-32 (reflected, polynomial 0xEDB88320): cheap, stable across runs and platforms.
  uint32_t crc = 0xFFFFFFFFu;
  // Reading bytes as unsigned char stops values from 0x80 up being sign-extended into the upper
  // bits.
  for (unsigned char c : text) {
    crc ^= c;
    // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, which applies the
    // polynomial without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  // Results from 0x80000000 up turn negative, so a negative hash is no error.
  return static_cast<int32_t>(~crc);
}

// Exact, case-sensitive scan. AddState refuses duplicates, so the first hit is the sole one;
// callers must test for -1 before indexing.
int AnimatorLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view paramName) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == paramName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i].name == layerName) return static_cast<int>(i);
  return -1;
}

void AnimatorController::AddParameter(AnimatorParameter p) {
  if (p.name.empty()) throw AnimatorControllerError("animator parameter without a name");
  if (FindParameter(p.name) >= 0) throw AnimatorControllerError(fmt::format("duplicate parameter '{}'", p.name));
  parameters_.push_back(std::move(p));
  ++revision_;
}

void AnimatorController::AddFloat(std::string paramName, float defaultValue) {
  AnimatorParameter p{std::move(paramName), AnimatorParameterType::Float};
  p.defaultFloat = defaultValue;
  AddParameter(std::move(p));
}
void AnimatorController::AddInt(std::string paramName, int32_t defaultValue) {
  AnimatorParameter p{std::move(paramName), AnimatorParameterType::Int};
  p.defaultInt = defaultValue;
  AddParameter(std::move(p));
}
void AnimatorController::AddBool(std::string paramName, bool defaultValue) {
  AnimatorParameter p{std::move(paramName), AnimatorParameterType::Bool};
  p.defaultBool = defaultValue;
  AddParameter(std::move(p));
}
void AnimatorController::AddTrigger(std::string paramName) {
  AddParameter(AnimatorParameter{std::move(paramName), AnimatorParameterType::Trigger});
}

int AnimatorController::AddLayer(std::string layerName, float defaultWeight) {
  if (layerName.empty()) throw AnimatorControllerError("animator layer without a name");
  if (FindLayer(layerName) >= 0) throw AnimatorControllerError(fmt::format("duplicate layer '{}'", layerName));
  // Tested before the clamp because std::clamp hands NaN back unchanged. Infinity is refused too,
  // while a finite 1.5 is simply stored as 1.
  if (!std::isfinite(defaultWeight))
    throw AnimatorControllerError(fmt::format("layer '{}': weight is not a number", layerName));
  AnimatorLayer layer;
  layer.name = std::move(layerName);
  layer.defaultWeight = std::clamp(defaultWeight, 0.0f, 1.0f);
  layers_.push_back(std::move(layer));
  ++revision_;
  return static_cast<int>(layers_.size()) - 1;
}

// The reference points into layers_, so don't keep it across AddLayer, which may reallocate the
// vector.
AnimatorLayer& AnimatorController::LayerAt(int layer) {
  if (layer < 0 || layer >= static_cast<int>(layers_.size()))
    throw AnimatorControllerError(fmt::format("no layer {} (the controller has {})", layer, layers_.size()));
  return layers_[static_cast<size_t>(layer)];
}

int AnimatorController::AddState(int layer, AnimatorState state) {
  AnimatorLayer& l = LayerAt(layer);
  if (state.name.empty()) throw AnimatorControllerError(fmt::format("layer '{}': state without a name", l.name));
  // AddTransition takes this name to mean the any-state list, so a state called that could never
  // be named as a source.
  if (state.name == kAnyState)
    throw AnimatorControllerError(fmt::format("layer '{}': '{}' is reserved", l.name, kAnyState));
  if (l.FindState(state.name) >= 0)
    throw AnimatorControllerError(fmt::format("layer '{}': duplicate state '{}'", l.name, state.name));
  // The negated comparison also refuses NaN, for which `> 0` is false; the second test catches
  // infinity.
  if (!(state.length > 0) || !std::isfinite(state.length))
    throw AnimatorControllerError(
        fmt::format("state '{}': length must be a positive number of seconds", state.name));
  if (!std::isfinite(state.speed))
    throw AnimatorControllerError(fmt::format("state '{}': speed is not a number", state.name));
  for (const auto& e : state.events) {
    if (e.method.empty()) throw AnimatorControllerError(fmt::format("state '{}': event without a method", state.name));
    // Both ends are allowed: with a length of 2, times 0 and 2 pass and 2.1 throws. NaN fails the
    // first test.
    if (!(e.time >= 0) || e.time > state.length)
      throw AnimatorControllerError(fmt::format("state '{}': event '{}' at {} lies outside the clip (0..{})",
                                                state.name, e.method, e.time, state.length));
  }
  // Stable, so events at equal times keep their listed order: A at 0.5, B at 0.2, C at 0.5 becomes
  // B, A, C.
  std::stable_sort(state.events.begin(), state.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  for (const auto& b : state.behaviours) {
    // Animators make instances from this name, so the class must be registered, derived from
    // StateMachineBehaviour and concrete.
    const TypeInfo* type = registry::Find(b);
    const TypeInfo* base = registry::Find(std::type_index(typeid(StateMachineBehaviour)));
    if (!type || !base || !type->IsA(*base) || type->IsAbstract())
      throw AnimatorControllerError(
          fmt::format("state '{}': '{}' is not a registered state machine behaviour", state.name, b));
  }
  // Transitions are added through AddTransition so that they are checked.
  std::vector<AnimatorTransition> transitions = std::move(state.transitions);
  state.transitions.clear();
  // The state goes in before its transitions are checked, so one may lead back to the state
  // itself. States added later are still unknown here; link to those with AddTransition
  // afterwards.
  l.states.push_back(std::move(state));
  if (l.defaultState < 0) l.defaultState = 0;
  ++revision_;
  int index = static_cast<int>(l.states.size()) - 1;
  // The name is passed as a view into l.states; it stays valid because AddTransition grows a
  // transition list and not l.states.
  for (auto& t : transitions) AddTransition(layer, l.states.back().name, std::move(t));
  return index;
}

void AnimatorController::SetDefaultState(int layer, std::string_view stateName) {
  AnimatorLayer& l = LayerAt(layer);
  int index = l.FindState(stateName);
  if (index < 0) throw AnimatorControllerError(fmt::format("layer '{}': no state '{}'", l.name, stateName));
  l.defaultState = index;
  ++revision_;
}

// Besides checking, fills in t.toIndex, overwriting what the caller put there. It adds nothing to
// the controller, so a throw from here leaves that unchanged.
void AnimatorController::CheckTransition(const AnimatorLayer& layer, AnimatorTransition& t) const {
  t.toIndex = layer.FindState(t.to);
  if (t.toIndex < 0)
    throw AnimatorControllerError(fmt::format("layer '{}': transition to unknown state '{}'", layer.name, t.to));
  if (!t.hasExitTime && t.conditions.empty())
    throw AnimatorControllerError(
        fmt::format("layer '{}': transition to '{}' has neither an exit time nor conditions", layer.name, t.to));
  // There is no upper bound: exit times count passes, so 2.5 is accepted and lies halfway through
  // the third pass.
  if (t.hasExitTime && (!(t.exitTime >= 0) || !std::isfinite(t.exitTime)))
    throw AnimatorControllerError(fmt::format("layer '{}': transition to '{}' has a bad exit time", layer.name, t.to));
  for (const auto& c : t.conditions) {
    int p = FindParameter(c.parameter);
    if (p < 0)
      throw AnimatorControllerError(
          fmt::format("layer '{}': transition to '{}' tests unknown parameter '{}'", layer.name, t.to, c.parameter));
    auto type = parameters_[static_cast<size_t>(p)].type;
    bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    bool flagMode = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
    // Parameter kind and mode must agree. A float with If gives false and true and throws; a
    // trigger with If gives true twice and passes; a trigger with Greater gives true and false and
    // throws.
    if (flag != flagMode)
      throw AnimatorControllerError(fmt::format(
          "layer '{}': transition to '{}': parameter '{}' cannot be tested with this mode ({})", layer.name, t.to,
          c.parameter, flag ? "bools and triggers take If or IfNot" : "numbers take Greater, Less, Equals, NotEqual"));
  }
}

// Target, conditions and source are settled before the push, so a refused transition changes
// nothing. Appending keeps the caller's order, in which transitions are checked.
void AnimatorController::AddTransition(int layer, std::string_view from, AnimatorTransition transition) {
  AnimatorLayer& l = LayerAt(layer);
  CheckTransition(l, transition);
  if (from == kAnyState) {
    l.anyStateTransitions.push_back(std::move(transition));
  } else {
    int index = l.FindState(from);
    if (index < 0)
      throw AnimatorControllerError(fmt::format("layer '{}': transition from unknown state '{}'", l.name, from));
    l.states[static_cast<size_t>(index)].transitions.push_back(std::move(transition));
  }
  ++revision_;
}

// ---- file form ----

namespace {

AnimatorParameterType ParseParameterType(const std::string& text) {
  std::string t = anim_json::Lower(text);
  if (t == "float") return AnimatorParameterType::Float;
  if (t == "int" || t == "integer") return AnimatorParameterType::Int;
  if (t == "bool") return AnimatorParameterType::Bool;
  if (t == "trigger") return AnimatorParameterType::Trigger;
  throw AnimatorControllerError(fmt::format("unknown parameter type '{}'", text));
}

AnimatorConditionMode ParseMode(const std::string& text) {
  static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
      {"if", AnimatorConditionMode::If},           {"ifnot", AnimatorConditionMode::IfNot},
      {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
      {"equals", AnimatorConditionMode::Equals},   {"notequal", AnimatorConditionMode::NotEqual}};
  std::string t = anim_json::Lower(text);
  for (const auto& [name, mode] : kModes)
    if (t == name) return mode;
  throw AnimatorControllerError(fmt::format("unknown condition mode '{}'", text));
}

// Stops at the first bad entry and leaves `c` partly filled, so the caller must discard it on a
// throw.
void ParseInto(AnimatorController& c, const json& root) {
  using namespace anim_json;
  RequireObject(root, "controller");
  if (root.contains("parameters")) {
    for (const json& p : RequireArray(root.at("parameters"), "parameters")) {
      RequireObject(p, "parameter");
      std::string name = String(p, "name");
      switch (ParseParameterType(String(p, "type"))) {
        case AnimatorParameterType::Float: c.AddFloat(name, Float(p, "default", 0)); break;
        case AnimatorParameterType::Int: c.AddInt(name, Int(p, "default", 0)); break;
        case AnimatorParameterType::Bool: c.AddBool(name, Bool(p, "default", false)); break;
        case AnimatorParameterType::Trigger: c.AddTrigger(name); break;
      }
    }
  }
  if (!root.contains("layers")) throw AnimatorControllerError("controller without \"layers\"");
  for (const json& lj : RequireArray(root.at("layers"), "layers")) {
    RequireObject(lj, "layer");
    // The default weight is worked out before AddLayer runs, so layers() is still empty for the
    // first layer, which gets 1; later layers find it filled and get 0.
    int layer = c.AddLayer(String(lj, "name"), Float(lj, "weight", c.layers().empty() ? 1.0f : 0.0f));
    if (lj.contains("states")) {
      for (const json& sj : RequireArray(lj.at("states"), "states")) {
        RequireObject(sj, "state");
        AnimatorState s;
        s.name = String(sj, "name");
        s.speed = Float(sj, "speed", 1);
        s.length = Float(sj, "length", 1);
        s.loop = Bool(sj, "loop", false);
        s.motion = String(sj, "motion", "");
        if (sj.contains("events")) {
          for (const json& ej : RequireArray(sj.at("events"), "events")) {
            RequireObject(ej, "event");
            s.events.push_back({Float(ej, "time"), String(ej, "method"), Arg(ej)});
          }
        }
        if (sj.contains("behaviours"))
          for (const json& bj : RequireArray(sj.at("behaviours"), "behaviours")) {
            if (!bj.is_string()) throw AnimatorControllerError("\"behaviours\" holds class names");
            s.behaviours.push_back(bj.get<std::string>());
          }
        c.AddState(layer, std::move(s));
      }
    }
    // Read after the states because the name is looked up at once. Without the key, AddState's
    // choice of the first state stands.
    if (lj.contains("defaultState")) c.SetDefaultState(layer, String(lj, "defaultState"));
    // Handled once all the layer's states are in, so a transition may target a state listed after
    // its source.
    if (lj.contains("transitions")) {
      for (const json& tj : RequireArray(lj.at("transitions"), "transitions")) {
        RequireObject(tj, "transition");
        AnimatorTransition t;
        std::string from = String(tj, "from");
        t.to = String(tj, "to");
        // The key's presence sets the flag, not its value, so an explicit 0 still counts as an
        // exit time.
        if (tj.contains("exitTime")) {
          t.hasExitTime = true;
          t.exitTime = Float(tj, "exitTime");
        }
        t.canTransitionToSelf = Bool(tj, "canTransitionToSelf", true);
        if (tj.contains("conditions")) {
          for (const json& cj : RequireArray(tj.at("conditions"), "conditions")) {
            RequireObject(cj, "condition");
            t.conditions.push_back({String(cj, "parameter"), ParseMode(String(cj, "mode")), Float(cj, "threshold", 0)});
          }
        }
        c.AddTransition(layer, from, std::move(t));
      }
    }
  }
}

}  // namespace

AnimatorController* AnimatorController::FromJson(std::string_view text, std::string_view source) {
  if (!JsonWithinDepth(text))
    throw AnimatorControllerError(fmt::format("{}: nested deeper than {} levels", source, kJsonDepthLimit));
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    throw AnimatorControllerError(fmt::format("{}: not valid JSON: {}", source, e.what()));
  }
  AnimatorController* c = Object::New<AnimatorController>();
  try {
    ParseInto(*c, root);
  } catch (const std::exception& e) {
    // The partly filled object came from Object::New and has to be destroyed before the error goes
    // on. Catching std::exception also turns the JSON library's own errors into
    // AnimatorControllerError.
    Object::DestroyImmediate(c);
    throw AnimatorControllerError(fmt::format("{}: {}", source, e.what()));
  }
  return c;
}

AnimatorController* AnimatorController::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AnimatorControllerError(fmt::format("{}: cannot be read", path));
  std::ostringstream buf;
  buf << in.rdbuf();
  AnimatorController* c = FromJson(buf.str(), path);
  std::string_view p = path;
  size_t slash = p.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? p : p.substr(slash + 1);
  // Names the object after the file, without its folder and last extension:
  // "anim/hero.v2.controller" gives "hero.v2". With no dot, rfind returns npos and the whole base
  // name is kept.
  c->name(std::string(base.substr(0, base.rfind('.'))));
  return c;
}

}  // namespace engine
