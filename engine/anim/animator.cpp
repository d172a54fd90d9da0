/*
 * Steps controller state machines: enabled animators join a shared live set, which one Animation
 * phase handler updates. Run data sits in parameter and layer arrays parallel to the controller's
 * own lists, so indices agree only while the recorded link and revision match; calls such as
 * Update and Play check that first and rebuild if needed. An update takes the layers in index
 * order, and a layer may send events, switch state or call behaviours. Since that user code can
 * re-enter the animator, a binding counter and a per-layer counter are compared after it returns,
 * and the step is abandoned if either moved.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/anim/live_set.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"

namespace engine {

namespace {

// Animators first in the Animation phase, then timelines, then particles.
constexpr int kAnimatorOrder = 0;
// A very short looping clip under a long step would otherwise raise without bound.
constexpr size_t kMaxEventsPerStep = 1000;

// The set and its hooks come into being on the first call; the static initialiser makes sure the
// two handlers are registered once, however many animators are added later.
anim_detail::LiveSet<Animator>& LiveAnimators() {
  static anim_detail::LiveSet<Animator> set;
  static const bool hooked = [] {
    loop::AddPhaseHandler(
        Phase::Animation,
        [] {
          LiveAnimators().ForEach([](Animator& a) {
            a.Update(a.updateMode() == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                        : Time::deltaTime());
          });
        },
        kAnimatorOrder);
    loop::AddResetHandler([] { LiveAnimators().Clear(); });
    return true;
  }();
  (void)hooked;
  return set;
}

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "a float";
    case AnimatorParameterType::Int: return "an int";
    case AnimatorParameterType::Bool: return "a bool";
    case AnimatorParameterType::Trigger: return "a trigger";
  }
  // Reached only by a value outside the listed enumerators.
  return "?";
}

// Whether x lies in the window the playhead swept from `from` to `to` (either direction).
bool InWindow(double x, double from, double to, bool includeFrom) {
  // The far end counts and the near end does not, so back-to-back steps share no mark: with steps
  // 0 to 0.5 and 0.5 to 1, a mark at 0.5 belongs to the first alone. includeFrom lets the first
  // step after entering a state also catch a mark at its starting point.
  if (to >= from) return (includeFrom ? x >= from : x > from) && x <= to;
  return (includeFrom ? x <= from : x < from) && x >= to;
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// A non-null value binds even if it is the controller already in use, so assigning it again resets
// the run. Null goes through Bound(), which drops the old run data.
void Animator::controller(AnimatorController* value) {
  controller_ = value;
  if (value) Bind();
  else Bound();
}

// Brings the run data in line with the controller before use. False means there is no controller
// and the arrays are empty, so a following range check against layerCount() rejects every index.
bool Animator::Bound() {
  AnimatorController* c = controller_.get();
  if (!c) {
    // Tests for leftovers so that the clean-up, and the epoch bump with it, happens once per lost
    // controller and not on every call.
    if (!layers_.empty() || !params_.empty() || boundLink_.slot != 0) {
      // The controller is gone: nothing runs, and the behaviours go with it.
      if (callbackDepth_ > 0)
        for (auto& layer : layers_)
          for (auto& state : layer.behaviours)
            for (auto& b : state) retired_.push_back(std::move(b));
      // Inside a callback the instances have just been moved to retired_, because one of them may
      // still be executing; otherwise they are destroyed here.
      layers_.clear();
      params_.clear();
      boundLink_ = {};
      ++bindEpoch_;
    }
    return false;
  }
  // A changed revision means the controller was edited in place. The arrays may no longer fit its
  // lists, so everything is rebuilt, which also returns parameters and states to their defaults.
  if (c->link() != boundLink_ || c->revision() != boundRevision_) Bind();
  return true;
}

void Animator::Bind() {
  AnimatorController* c = controller_.get();
  // Clearing the layers would delete the behaviour whose method is on the call stack, so during a
  // callback the instances are parked until RunBehaviours unwinds.
  if (callbackDepth_ > 0)
    for (auto& layer : layers_)
      for (auto& state : layer.behaviours)
        for (auto& b : state) retired_.push_back(std::move(b));
  layers_.clear();
  params_.clear();
  ++bindEpoch_;
  if (!c) {
    boundLink_ = {};
    return;
  }
  // Recorded before ResetRun() below, which does nothing unless the link matches.
  boundLink_ = c->link();
  boundRevision_ = c->revision();
  params_.resize(c->parameters().size());
  layers_.resize(c->layers().size());
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& layer = c->layers()[li];
    auto& perState = layers_[li].behaviours;
    perState.resize(layer.states.size());
    for (size_t si = 0; si < layer.states.size(); ++si) {
      for (const std::string& className : layer.states[si].behaviours) {
        const TypeInfo* type = registry::Find(className);
        std::unique_ptr<Reflected> made;
        try {
          // An unregistered class leaves `made` null; the cast below then yields null too, and the
          // name is logged as not being a behaviour.
          if (type) made = type->Create();
        } catch (const std::exception& e) {
          console::Error(fmt::format("Animator on '{}': behaviour '{}' could not be made: {}", name(), className,
                                     e.what()));
          continue;
        }
        auto* b = dynamic_cast<StateMachineBehaviour*>(made.get());
        if (!b) {
          console::Error(fmt::format("Animator on '{}': '{}' is not a state machine behaviour", name(), className));
          continue;
        }
        // Ownership passes to the state's list only once the cast has succeeded; an object of
        // another type is still held by `made` and destroyed on `continue`.
        made.release();
        perState[si].emplace_back(b);
      }
    }
  }
  ResetRun();
}

void Animator::ResetRun() {
  AnimatorController* c = controller_.get();
  // The loops below index the controller's lists by the sizes of the run arrays, which is valid
  // only for the controller they were built from.
  if (!c || c->link() != boundLink_) return;
  for (size_t i = 0; i < params_.size(); ++i) {
    const AnimatorParameter& p = c->parameters()[i];
    // Only a Bool takes its default flag; a trigger starts unset whatever defaultBool says.
    params_[i] = ParamValue{p.defaultFloat, p.defaultInt, p.type == AnimatorParameterType::Bool && p.defaultBool};
  }
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& layer = c->layers()[li];
    LayerRun& run = layers_[li];
    run.state = layer.defaultState;
    run.time = 0;
    run.weight = layer.defaultWeight;
    // No exit is raised for the state being left; clearing this makes the next StepLayer() enter
    // the default state.
    run.started = false;
    run.fresh = true;
    // Rebind() can reset without a new bindEpoch_, so this bump is what tells a callback loop in
    // progress that its state was reset.
    ++run.epoch;
  }
}

bool Animator::Stale(uint32_t bind) const {
  // The controller data the caller holds references into may have moved as well.
  const AnimatorController* c = controller_.get();
  // Callers test this before indexing layers_, since a rebind may have shrunk it. The revision is
  // compared as well because an edit made in a callback does not rebind until the next Bound().
  return bind != bindEpoch_ || !alive() || !c || c->revision() != boundRevision_;
}

void Animator::Rebind() {
  if (Bound()) ResetRun();
}

// ---- parameters ----

int Animator::ParamIndex(std::string_view paramName, AnimatorParameterType type, const char* op) const {
  // The getters are const, but reading may first have to rebuild the arrays, hence the cast.
  auto* self = const_cast<Animator*>(this);
  if (!self->Bound()) {
    console::Warning(fmt::format("Animator on '{}': {}('{}') without a controller", name(), op, paramName));
    return -1;
  }
  const AnimatorController* c = controller_.get();
  int index = c->FindParameter(paramName);
  if (index < 0) {
    console::Warning(fmt::format("Animator on '{}': parameter '{}' does not exist", name(), paramName));
    return -1;
  }
  AnimatorParameterType actual = c->parameters()[static_cast<size_t>(index)].type;
  // A trigger keeps its flag in the same field as a bool, so GetBool may read one. SetBool on a
  // trigger is still refused as a type mismatch.
  bool readsTrigger = type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger &&
                      std::string_view(op) == "GetBool";
  if (actual != type && !readsTrigger) {
    console::Warning(fmt::format("Animator on '{}': {}('{}'): the parameter is {}", name(), op, paramName,
                                 TypeName(actual)));
    return -1;
  }
  return index;
}

void Animator::SetFloat(std::string_view n, float value) {
  int i = ParamIndex(n, AnimatorParameterType::Float, "SetFloat");
  if (i >= 0) params_[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(std::string_view n) const {
  int i = ParamIndex(n, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? params_[static_cast<size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int32_t value) {
  int i = ParamIndex(n, AnimatorParameterType::Int, "SetInteger");
  if (i >= 0) params_[static_cast<size_t>(i)].i = value;
}
int32_t Animator::GetInteger(std::string_view n) const {
  int i = ParamIndex(n, AnimatorParameterType::Int, "GetInteger");
  return i >= 0 ? params_[static_cast<size_t>(i)].i : 0;
}
void Animator::SetBool(std::string_view n, bool value) {
  int i = ParamIndex(n, AnimatorParameterType::Bool, "SetBool");
  if (i >= 0) params_[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(std::string_view n) const {
  int i = ParamIndex(n, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && params_[static_cast<size_t>(i)].b;
}
void Animator::SetTrigger(std::string_view n) {
  int i = ParamIndex(n, AnimatorParameterType::Trigger, "SetTrigger");
  if (i >= 0) params_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  int i = ParamIndex(n, AnimatorParameterType::Trigger, "ResetTrigger");
  if (i >= 0) params_[static_cast<size_t>(i)].b = false;
}
bool Animator::HasParameter(std::string_view n) const {
  // Asks the controller directly, so a lookup neither binds nor logs.
  const AnimatorController* c = controller_.get();
  return c && c->FindParameter(n) >= 0;
}

// ---- layers ----

int Animator::GetLayerIndex(std::string_view layerName) const {
  const AnimatorController* c = controller_.get();
  return c ? c->FindLayer(layerName) : -1;
}

std::string Animator::GetLayerName(int layer) const {
  // The result can be ignored: without a controller the layer count is 0, so the range check
  // returns before controller_ is dereferenced.
  const_cast<Animator*>(this)->Bound();
  if (layer < 0 || layer >= layerCount()) {
    console::Error(fmt::format("Animator on '{}': no layer {}", name(), layer));
    return {};
  }
  return controller_->layers()[static_cast<size_t>(layer)].name;
}

void Animator::SetLayerWeight(int layer, float weight) {
  Bound();
  if (layer < 0 || layer >= layerCount()) {
    console::Error(fmt::format("Animator on '{}': SetLayerWeight: no layer {}", name(), layer));
    return;
  }
  // NaN compares false with both bounds, so the clamp below could not bring it into range.
  if (std::isnan(weight)) {
    console::Warning(fmt::format("Animator on '{}': SetLayerWeight({}, NaN) ignored", name(), layer));
    return;
  }
  layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
  const_cast<Animator*>(this)->Bound();
  if (layer < 0 || layer >= layerCount()) {
    console::Error(fmt::format("Animator on '{}': GetLayerWeight: no layer {}", name(), layer));
    return 0;
  }
  return layers_[static_cast<size_t>(layer)].weight;
}

// ---- states ----

AnimatorStateInfo Animator::InfoFor(int layer) const {
  // Expects a current binding and a layer index in range. Names are copied into the result, so it
  // stays usable after a callback changes the controller.
  AnimatorStateInfo info;
  const AnimatorController* c = controller_.get();
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  if (!c || run.state < 0) return info;
  const AnimatorLayer& l = c->layers()[static_cast<size_t>(layer)];
  const AnimatorState& s = l.states[static_cast<size_t>(run.state)];
  info.name = s.name;
  info.nameHash = AnimatorStringToHash(s.name);
  info.fullPath = l.name + "." + s.name;
  info.fullPathHash = AnimatorStringToHash(info.fullPath);
  // Not wrapped, so whole passes stay visible: 4.5 seconds into a 2 second clip gives 2.25.
  info.normalizedTime = static_cast<float>(run.time / s.length);
  info.length = s.length;
  info.loop = s.loop;
  info.speed = s.speed;
  info.motion = s.motion;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  // A missing controller answers quietly, while a bad layer is logged. Before the first update the
  // info already describes the default state at time 0, although it has not been entered.
  if (!const_cast<Animator*>(this)->Bound()) return {};
  if (layer < 0 || layer >= layerCount()) {
    console::Error(fmt::format("Animator on '{}': GetCurrentAnimatorStateInfo: no layer {}", name(), layer));
    return {};
  }
  return InfoFor(layer);
}

bool Animator::IsInTransition(int layer) const {
  (void)layer;
  return false;
}

bool Animator::HasState(int layer, std::string_view stateName) const {
  const AnimatorController* c = controller_.get();
  // Checked against the controller's own list, as this call does not bind and layers_ may be out
  // of date.
  if (!c || layer < 0 || layer >= static_cast<int>(c->layers().size())) return false;
  return c->layers()[static_cast<size_t>(layer)].FindState(stateName) >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (!Bound()) {
    console::Warning(fmt::format("Animator on '{}': Play('{}') without a controller", name(), stateName));
    return;
  }
  const AnimatorController* c = controller_.get();
  int li = -1, si = -1;
  // Sets li and si only on a hit, so li staying at -1 means nothing was found.
  auto search = [&](int l, std::string_view n) {
    int s = c->layers()[static_cast<size_t>(l)].FindState(n);
    if (s >= 0) {
      li = l;
      si = s;
    }
    return s >= 0;
  };
  // "Layer.State" names its layer, unless a state really is called that.
  std::string_view shortName = stateName;
  int pathLayer = -1;
  // Splits at the first dot and only if the text before it names a layer: "Base.Run" gives layer
  // "Base" and state "Run", while any later dots stay in the state name.
  if (size_t dot = stateName.find('.'); dot != std::string_view::npos) {
    pathLayer = c->FindLayer(stateName.substr(0, dot));
    if (pathLayer >= 0) shortName = stateName.substr(dot + 1);
  }
  if (layer >= layerCount()) {
    console::Warning(fmt::format("Animator on '{}': Play('{}'): no layer {}", name(), stateName, layer));
    return;
  }
  if (layer >= 0) {
    // The full text is tried first, then the part after the dot, but only when the path names the
    // requested layer; a path into another layer fails.
    if (!search(layer, stateName) && (pathLayer != layer || !search(layer, shortName))) li = -1;
  } else {
    // Stops at the first layer with a match, so a lower index wins when several layers share a
    // state name.
    for (int l = 0; l < layerCount() && li < 0; ++l) search(l, stateName);
    if (li < 0 && pathLayer >= 0) search(pathLayer, shortName);
  }
  if (li < 0) {
    console::Warning(fmt::format("Animator on '{}': Play: state '{}' could not be found", name(), stateName));
    return;
  }
  const AnimatorState& s = c->layers()[static_cast<size_t>(li)].states[static_cast<size_t>(si)];
  LayerRun& run = layers_[static_cast<size_t>(li)];
  double start = 0;
  // The sentinel is infinite, so it must be caught before the finite test. A state already current
  // is left alone: no callbacks, no restart, no epoch change.
  if (normalizedTime == kKeepTime) {
    if (run.state == si) return;
  } else if (std::isfinite(normalizedTime)) {
    // Converts passes to seconds: 0.25 in a 2 second state starts at 0.5. NaN and other infinite
    // values leave the start at 0.
    start = static_cast<double>(normalizedTime) * s.length;
  }
  // Also the path for a Play() made from an exit callback, since `started` is already cleared by
  // then. The epoch bump makes the interrupted SwitchState() give up its own target, and the state
  // chosen here is entered by the next update.
  if (!run.started) {
    // Entered with the layer's first update, in place of the default state.
    run.state = si;
    run.time = start;
    run.fresh = true;
    ++run.epoch;
    return;
  }
  SwitchState(li, si, start);
}

void Animator::SwitchState(int layer, int state, double time) {
  // Taken before the exit callbacks so that a rebind made by them can be detected afterwards.
  const uint32_t bind = bindEpoch_;
  {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    if (run.started) {
      const uint32_t epoch = run.epoch;
      // Marked as left first: a state switch from inside the exit callback does not exit it twice.
      RunBehaviours(layer, Callback::Exit);
      if (Stale(bind) || layers_[static_cast<size_t>(layer)].epoch != epoch) return;
    }
  }
  // Looked up only after the check above, since exit callbacks may have rebuilt layers_.
  LayerRun& run = layers_[static_cast<size_t>(layer)];
  run.state = state;
  run.time = time;
  run.fresh = true;
  // Set before the enter callbacks run, so a Play() from one of them exits this state properly
  // before switching.
  run.started = true;
  ++run.epoch;
  RunBehaviours(layer, Callback::Enter);
}

void Animator::RunBehaviours(int layer, Callback which) {
  LayerRun& run = layers_[static_cast<size_t>(layer)];
  // Done before the early returns, so a state without behaviours is marked as left too.
  if (which == Callback::Exit) run.started = false;
  if (run.state < 0) return;
  const auto& list = run.behaviours[static_cast<size_t>(run.state)];
  if (list.empty()) return;
  // Raw pointers are copied because a callback may rebind and empty the list being walked; the
  // instances themselves survive in retired_ until the outermost call ends.
  std::vector<StateMachineBehaviour*> targets;
  for (const auto& b : list) targets.push_back(b.get());
  const AnimatorStateInfo info = InfoFor(layer);
  const uint32_t bind = bindEpoch_, epoch = run.epoch;
  ++callbackDepth_;
  for (StateMachineBehaviour* b : targets) {
    try {
      switch (which) {
        case Callback::Enter: b->OnStateEnter(*this, info, layer); break;
        case Callback::Update: b->OnStateUpdate(*this, info, layer); break;
        case Callback::Exit: b->OnStateExit(*this, info, layer); break;
      }
    } catch (const std::exception& e) {
      // Caught per behaviour, so one that throws does not keep the others from running.
      console::Error(fmt::format("Animator on '{}': state '{}' behaviour failed: {}", name(), info.name, e.what()));
    }
    // A rebind replaced the instances; a state switch made the rest of this call late.
    if (Stale(bind) || layers_[static_cast<size_t>(layer)].epoch != epoch) break;
  }
  // Callbacks nest when a behaviour calls Play(). Only the outermost call frees the retired
  // instances, as an outer frame may still be executing one of them.
  if (--callbackDepth_ == 0) retired_.clear();
}

// ---- stepping ----

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  const AnimatorController* c = controller_.get();
  // All conditions must hold, and an empty list passes. A condition on an unknown parameter blocks
  // its transition.
  for (const AnimatorCondition& cond : t.conditions) {
    int p = c->FindParameter(cond.parameter);
    if (p < 0) return false;
    const ParamValue& v = params_[static_cast<size_t>(p)];
    AnimatorParameterType type = c->parameters()[static_cast<size_t>(p)].type;
    // Integers are compared as floats, which is exact up to 16777216; 16777217 already rounds to
    // that value.
    float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (cond.mode) {
      case AnimatorConditionMode::If: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater: ok = number > cond.threshold; break;
      case AnimatorConditionMode::Less: ok = number < cond.threshold; break;
      case AnimatorConditionMode::Equals: ok = number == cond.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = number != cond.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitReached(const AnimatorState& s, const AnimatorTransition& t, double from, double to,
                           bool fresh) const {
  // Works in passes. With length 2 and exit time 0.75, a looping step from 2.8 to 3.6 seconds
  // covers 1.4 to 1.8; the mark at 0.75 lies outside, the one at 1.75 inside, so the exit is
  // reached.
  double nFrom = from / s.length, nTo = to / s.length;
  double x = t.exitTime;
  if (s.loop && x < 1) {
    // The mark recurs at x, 1 + x, 2 + x, ...
    double lo = std::min(nFrom, nTo), hi = std::max(nFrom, nTo);
    // Starts at or just below the window and lets InWindow() reject what falls short. Pass numbers
    // begin at 0, so playing backwards below the start meets no marks.
    for (double n = std::max(0.0, std::floor(lo - x)); n + x <= hi; n += 1)
      if (InWindow(n + x, nFrom, nTo, fresh)) return true;
    return false;
  }
  // A level test, not a crossing: once reached it stays true, so conditions that turn true later
  // can still fire. In the looping case above they must hold in the very step that crosses the
  // mark.
  return nTo >= x;
}

void Animator::RaiseEvents(int layer, double from, double to, bool includeFrom) {
  const AnimatorController* c = controller_.get();
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  const AnimatorState& s = c->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
  if (s.events.empty() || !gameObject()) return;
  struct Due {
    double at;
    double pass;  // an event ending one pass comes before one starting the next at the same moment
    size_t index;
  };
  std::vector<Due> due;
  const double len = s.length;
  bool capped = false;
  for (size_t i = 0; i < s.events.size() && !capped; ++i) {
    double e = s.events[i].time;
    if (!s.loop) {
      if (InWindow(e, from, to, includeFrom)) due.push_back({e, 0, i});
      continue;
    }
    double lo = std::min(from, to), hi = std::max(from, to);
    // Lists each repeat of the event in the window. With length 2, an event at 0.5 and a step from
    // 1.8 to 4.6, n starts at 0: 0.5 is rejected, 2.5 and 4.5 are taken, 6.5 ends the loop. Passes
    // may be negative when playing backwards.
    for (double n = std::floor((lo - e) / len); e + n * len <= hi; n += 1) {
      double at = e + n * len;
      if (!InWindow(at, from, to, includeFrom)) continue;
      // The limit covers the whole state and is applied before sorting, so events later in the
      // state's list are the ones left out, not those later in time.
      if (due.size() >= kMaxEventsPerStep) {
        capped = true;
        break;
      }
      due.push_back({at, n, i});
    }
  }
  if (capped)
    console::Warning(fmt::format("Animator on '{}': state '{}' passed more than {} events in one step; the rest are dropped",
                                 name(), s.name, kMaxEventsPerStep));
  bool forward = to >= from;
  std::stable_sort(due.begin(), due.end(), [&](const Due& a, const Due& b) {
    if (a.at != b.at) return forward ? a.at < b.at : a.at > b.at;
    // In a 2 second loop, an event at 2 in pass 0 and one at 0 in pass 1 both fall at 2 seconds;
    // the ending one goes first. Backwards the pass order flips, but ties within a pass keep list
    // order.
    if (a.pass != b.pass) return forward ? a.pass < b.pass : a.pass > b.pass;
    return a.index < b.index;
  });
  // Copied: a receiver may rebind or change the controller.
  std::vector<AnimationEvent> events;
  events.reserve(due.size());
  for (const Due& d : due) events.push_back(s.events[d.index]);
  const uint32_t bind = bindEpoch_, epoch = run.epoch;
  for (const AnimationEvent& e : events) {
    // Fetched again for each event, since an earlier receiver may have changed it.
    GameObject* go = gameObject();
    if (!go) return;
    try {
      go->SendMessage(e.method, e.arg, true);
    } catch (const std::exception& ex) {
      console::Error(fmt::format("Animator on '{}': event '{}' failed: {}", name(), e.method, ex.what()));
    }
    if (Stale(bind) || layers_[static_cast<size_t>(layer)].epoch != epoch) return;
  }
}

void Animator::StepLayer(int layer, double delta) {
  const uint32_t bind = bindEpoch_;
  auto changed = [&](uint32_t epoch) {
    return Stale(bind) || layers_[static_cast<size_t>(layer)].epoch != epoch;
  };
  if (layers_[static_cast<size_t>(layer)].state < 0) return;  // a layer without states
  // Remembered so that the update that enters the state does not also raise its update callback.
  bool wasRunning = layers_[static_cast<size_t>(layer)].started;
  if (!wasRunning) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    // Set before the callbacks, so a Play() from an enter callback goes through SwitchState() and
    // raises the exit.
    run.started = true;
    const uint32_t epoch = run.epoch;
    RunBehaviours(layer, Callback::Enter);
    if (changed(epoch)) return;
  }
  const AnimatorController* c = controller_.get();
  // These references are taken after the enter callbacks and stay good only while changed() is
  // false, hence the second check after the events.
  const AnimatorLayer& l = c->layers()[static_cast<size_t>(layer)];
  LayerRun& run = layers_[static_cast<size_t>(layer)];
  const uint32_t epoch = run.epoch;
  const AnimatorState& s = l.states[static_cast<size_t>(run.state)];
  const double from = run.time;
  const double to = from + delta * static_cast<double>(s.speed);
  const bool fresh = run.fresh;
  // Stored before any event goes out, so receivers see the new time and a Play() from one of them
  // is not overwritten.
  run.time = to;
  run.fresh = false;
  // Weight gates the events only; the playhead, transitions and behaviours carry on at weight 0.
  if (run.weight > 0) {
    RaiseEvents(layer, from, to, fresh);
    if (changed(epoch)) return;
  }

  const AnimatorTransition* pick = nullptr;
  const int current = layers_[static_cast<size_t>(layer)].state;
  auto passes = [&](const AnimatorTransition& t) {
    // A transition with neither an exit time nor conditions passes at once.
    if (t.hasExitTime && !ExitReached(s, t, from, to, fresh)) return false;
    return ConditionsHold(t);
  };
  for (const AnimatorTransition& t : l.anyStateTransitions) {
    // Without this skip, an "Any" transition whose conditions stay true would restart its own
    // target on every update.
    if (!t.canTransitionToSelf && t.toIndex == current) continue;
    if (passes(t)) {
      pick = &t;
      break;
    }
  }
  if (!pick)
    for (const AnimatorTransition& t : s.transitions)
      if (passes(t)) {
        pick = &t;
        break;
      }
  if (pick) {
    // Triggers are consumed before the switch, so one set again by an exit or enter callback is
    // kept, and because those callbacks may rebind and invalidate `pick` and the indices.
    for (const AnimatorCondition& cond : pick->conditions) {
      int p = c->FindParameter(cond.parameter);
      if (p >= 0 && c->parameters()[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger)
        params_[static_cast<size_t>(p)].b = false;
    }
    // Time past the exit point is not carried over. A layer takes at most one transition here per
    // update, and the new state gets its first update callback in the next one.
    SwitchState(layer, pick->toIndex, 0);
    return;
  }
  if (wasRunning) RunBehaviours(layer, Callback::Update);
}

void Animator::Update(float deltaSeconds) {
  if (!Bound()) return;
  const uint32_t bind = bindEpoch_;
  const double delta = static_cast<double>(deltaSeconds) * static_cast<double>(speed_);
  for (int layer = 0; layer < layerCount(); ++layer) {
    StepLayer(layer, delta);
    // After a rebind the remaining layers wait for the next update. A plain state switch does not
    // stop them.
    if (Stale(bind)) return;
  }
}

void Animator::OnEnabled() { LiveAnimators().Add(this); }

void Animator::OnDisabled() {
  LiveAnimators().Remove(this);
  // Resets without raising exit callbacks; when the state is kept, the playhead resumes from where
  // it stood.
  if (!keepStateOnDisable_) Rebind();
}

}  // namespace engine
