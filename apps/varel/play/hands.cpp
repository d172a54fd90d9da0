#include "apps/varel/play/hands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "engine/base/delegate.h"
#include "engine/input/input.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/execute_events.h"
#include "engine/ui/events/hit_test.h"
#include "engine/ui/rect_util.h"

namespace varel::client::play {

std::optional<engine::Rect> BackdropOnScreen(engine::GameObject* target) {
  engine::RectTransform* rt = target->rectTransform();
  if (!rt) return std::nullopt;
  const engine::Rect r = engine::RectTransformUtil::GetScreenRect(rt);
  const float w = static_cast<float>(engine::device::ScreenWidth()), h = static_cast<float>(engine::device::ScreenHeight());
  const engine::Rect on = engine::Rect::MinMaxRect(std::max(r.xMin(), 0.f), std::max(r.yMin(), 0.f),
                                                   std::min(r.xMax(), w), std::min(r.yMax(), h));
  if (on.width <= 0 || on.height <= 0 || on.width * on.height < 0.5f * w * h) return std::nullopt;
  return on;
}

namespace {

// Fingers put down by the play's gestures, so that a walk cut short in a gesture leaves none down.
std::set<int>& FingersDown() {
  static std::set<int> down;
  return down;
}

}  // namespace

int FingerDown(engine::Vector2 at) {
  const int finger = engine::InputDevice::FreeFingerId();
  engine::InputDevice::TouchDown(finger, at);
  FingersDown().insert(finger);
  return finger;
}

void FingerUp(int finger) {
  if (finger < 0) return;
  engine::InputDevice::TouchUp(finger);
  FingersDown().erase(finger);
}

namespace {

using engine::GameObject;
using engine::Vector2;

// Where a finger lands on the target and what it meets there.
struct Aim {
  std::string why;  // empty when the finger reaches the target
  Vector2 point;
  GameObject* hit = nullptr;
};

// A finger at the target's centre reaches it when the topmost hit is the target or a child of it, and the
// press goes where it would on the target itself: a child with a handler of its own takes it instead.
// A backdrop (half the screen or more: a dimmed background, a mask that closes a panel) is tapped where it
// shows, as a player taps beside the window over it; the first point of a grid over it that reaches it.
bool VisiblePartOf(GameObject* target, Vector2& point, GameObject*& hit) {
  const std::optional<engine::Rect> backdrop = BackdropOnScreen(target);
  if (!backdrop) return false;
  const engine::Rect& on = *backdrop;
  constexpr int kGrid = 9;
  for (int i = 1; i < kGrid; ++i)
    for (int j = 1; j < kGrid; ++j) {
      const Vector2 p{on.x + on.width * i / kGrid, on.y + on.height * j / kGrid};
      GameObject* at = engine::TopmostHit(p).gameObject.get();
      if (at && at->transform()->IsChildOf(target->transform())) {
        point = p;
        hit = at;
        return true;
      }
    }
  return false;
}

Aim AimAt(GameObject* target) {
  Aim aim;
  engine::TouchCheck check = engine::CheckTouch(target);
  aim.point = check.point;
  aim.hit = check.hit.get();
  if (!check.reached && check.hit && VisiblePartOf(target, aim.point, aim.hit)) check.reached = true;
  if (!check.reached) {
    aim.why = check.reason;
    return aim;
  }
  using engine::ExecuteEvents::GetEventHandler;
  GameObject* takes = GetEventHandler<engine::IPointerClickHandler>(aim.hit);
  GameObject* own = GetEventHandler<engine::IPointerClickHandler>(target);
  if (own && takes != own) {
    aim.why = fmt::format("its centre lands on {}, which takes the click itself", engine::HierarchyPath(takes));
    return aim;
  }
  if (auto* control = takes ? takes->GetComponent<engine::Selectable>() : nullptr; control && !control->IsInteractable())
    aim.why = "it is not interactable";
  return aim;
}

// Why a finger's press there reaches nothing that listens; empty when something does.
std::string Deaf(GameObject* hit) {
  using namespace engine::ExecuteEvents;
  GameObject* click = GetEventHandler<engine::IPointerClickHandler>(hit);
  GameObject* down = GetEventHandler<engine::IPointerDownHandler>(hit);
  if (!click && !down) return fmt::format("nothing at {} listens to a finger", engine::HierarchyPath(hit));
  if (!click) return {};
  std::vector<engine::Component*> handlers;
  GetEventList<engine::IPointerClickHandler>(click, handlers);
  for (engine::Component* handler : handlers) {
    auto* button = dynamic_cast<engine::Button*>(handler);
    if (!button || button->onClick.listenerCount() > 0 || button->onClick.GetPersistentEventCount() > 0) return {};
  }
  // A press handler beside a button that nothing listens to still acts (a slot held to repeat).
  if (down && down != click) return {};
  std::vector<engine::Component*> presses;
  GetEventList<engine::IPointerDownHandler>(click, presses);
  for (engine::Component* press : presses)
    if (!dynamic_cast<engine::Selectable*>(press)) return {};
  return fmt::format("a dead button: nothing listens to the click of {}", engine::HierarchyPath(click));
}

// Whether a click at `point` goes to `control` now.
bool Reaches(Vector2 point, GameObject* control) {
  GameObject* hit = engine::TopmostHit(point).gameObject.get();
  return hit && engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(hit) == control;
}

// The screen rectangle of a scroll list's viewport.
engine::Rect ViewportRect(engine::ScrollRect* list) {
  engine::RectTransform* view = list->viewRect();
  return view ? engine::RectTransformUtil::GetScreenRect(view) : engine::Rect{};
}

// Frames the finger stays still before it lifts off a drag: the list stops with it, as a careful finger
// leaves it, instead of flinging on.
constexpr int kStillFrames = 2;
// Drags a hand makes to bring one target into view before it gives up on the list.
constexpr int kMaxScrolls = 24;
// Clicks that did not land before a tap fails.
constexpr int kMaxMisses = 3;

}  // namespace

enum class Hand::Kind { Tap, Hold, Drag, Scroll, Type };

struct Hand::Gesture {
  enum class Phase { Down, Moving, Still, Held, Up, Focus, Typed, Confirm, Confirmed, Settle };
  Kind kind = Kind::Tap;
  Phase phase = Phase::Down;
  engine::Ref<GameObject> target;
  int finger = -1;
  Vector2 from, offset;
  int frames = 0, step = 0;
  float holdUntil = 0;
  std::string text;
  // The effect watched for.
  engine::Ref<engine::Button> button;
  engine::Delegate<> observer;
  std::shared_ptr<int> clicks = std::make_shared<int>(0);
  engine::Ref<engine::Toggle> toggle;
  bool wasOn = false;
  // A scroll's wait for the list to come to rest: the target's last centre and the frames it kept it.
  Vector2 lastCentre;
  int restFrames = 0;

  ~Gesture() {
    if (button && observer) button->onClick.RemoveListener(observer);
    FingerUp(finger);
  }
};

Hand::Hand() = default;
Hand::~Hand() = default;

bool Hand::Busy() const { return g_ != nullptr; }

void Hand::LiftAll() {
  for (int finger : std::vector<int>(FingersDown().begin(), FingersDown().end())) FingerUp(finger);
}

std::string WhyNotReached(GameObject* target) {
  Aim aim = AimAt(target);
  if (aim.why.empty() && aim.hit) aim.why = Deaf(aim.hit);
  return aim.why;
}

namespace {

// A drag on the scroll list that holds `target` bringing it toward the middle of the viewport, when its
// centre lies outside the viewport; none when it is inside or no drag of the list can be started.
struct ScrollPlan {
  Vector2 from, offset;
};
std::optional<ScrollPlan> ScrollToward(GameObject* target) {
  auto* list = target->GetComponentInParent<engine::ScrollRect>();
  if (!list) return std::nullopt;
  Vector2 centre;
  std::string why;
  if (!engine::ScreenCenterOf(target, centre, why)) return std::nullopt;
  const engine::Rect view = ViewportRect(list);
  if (view.width <= 0 || view.height <= 0) return std::nullopt;
  // Inside the viewport it only moves out from under what lies over the list (a bar at its edge), not from
  // under a part of the list itself.
  if (view.Contains(centre)) {
    GameObject* over = engine::TopmostHit(centre).gameObject.get();
    if (!over || over->transform()->IsChildOf(list->transform())) return std::nullopt;
  }
  Vector2 delta = view.center() - centre;
  delta.x = list->horizontal ? std::clamp(delta.x, -0.4f * view.width, 0.4f * view.width) : 0;
  delta.y = list->vertical ? std::clamp(delta.y, -0.4f * view.height, 0.4f * view.height) : 0;
  if (std::abs(delta.x) < 1 && std::abs(delta.y) < 1) return std::nullopt;
  const Vector2 from = view.center() - delta * 0.5f;
  using engine::ExecuteEvents::GetEventHandler;
  GameObject* hit = engine::TopmostHit(from).gameObject.get();
  if (!hit || GetEventHandler<engine::IDragHandler>(hit) != list->gameObject()) return std::nullopt;
  return ScrollPlan{from, delta};
}

// Where a new gesture's finger lands on `target`; the pending outcome that stands for the gesture while the
// target is not shown or a finger there would meet something else.
std::optional<Outcome> Unreached(GameObject* target, Aim& aim) {
  if (!engine::IsAlive(target) || !target->activeInHierarchy()) return Outcome::Pending("it is not shown");
  aim = AimAt(target);
  if (!aim.why.empty()) return Outcome::Pending(aim.why);
  return std::nullopt;
}

}  // namespace

Outcome Hand::Tap(GameObject* target) {
  if (g_) return Continue();
  Aim aim;
  if (auto wait = Unreached(target, aim)) {
    // A shown row outside its list's viewport is hidden by the list's mask or lies past it: the list is
    // dragged.
    if (!aim.why.empty() && scrolls_ < kMaxScrolls)
      if (auto plan = ScrollToward(target)) {
        ++scrolls_;
        Start(Kind::Scroll, target, plan->from, nullptr);
        g_->offset = plan->offset;
        g_->frames = 6;
        g_->phase = Gesture::Phase::Moving;
        return Outcome::Pending(wait->why + "; scrolling its list");
      }
    return *wait;
  }
  if (std::string deaf = Deaf(aim.hit); !deaf.empty()) return Outcome::Failed(deaf);
  Start(Kind::Tap, target, aim.point, aim.hit);
  return Outcome::Pending("the finger is down");
}

Outcome Hand::Hold(GameObject* target, float seconds) {
  if (g_) return Continue();
  Aim aim;
  if (auto wait = Unreached(target, aim)) return *wait;
  if (std::string deaf = Deaf(aim.hit); !deaf.empty()) return Outcome::Failed(deaf);
  Start(Kind::Hold, target, aim.point, aim.hit);
  g_->phase = Gesture::Phase::Held;
  g_->holdUntil = engine::Time::time() + seconds;
  return Outcome::Pending("the finger is held down");
}

Outcome Hand::Drag(GameObject* target, Vector2 offset, int frames) {
  if (g_) return Continue();
  Aim aim;
  if (auto wait = Unreached(target, aim)) return *wait;
  using engine::ExecuteEvents::GetEventHandler;
  if (!GetEventHandler<engine::IDragHandler>(aim.hit) && !GetEventHandler<engine::IPointerDownHandler>(aim.hit))
    return Outcome::Failed(fmt::format("nothing at {} listens to a drag", engine::HierarchyPath(aim.hit)));
  Start(Kind::Drag, target, aim.point, nullptr);
  g_->offset = offset;
  g_->frames = std::max(1, frames);
  g_->phase = Gesture::Phase::Moving;
  return Outcome::Pending("the finger is down");
}

Outcome Hand::Type(GameObject* field, std::string text) {
  if (g_) return Continue();
  Aim aim;
  if (auto wait = Unreached(field, aim)) return *wait;
  if (!field->GetComponent<engine::InputField>()) return Outcome::Failed("it is not an input field");
  Start(Kind::Type, field, aim.point, aim.hit);
  g_->text = std::move(text);
  return Outcome::Pending("the finger is down on the field");
}

Outcome Hand::TapPoint(Vector2 at) {
  if (g_) return Continue();
  Start(Kind::Tap, nullptr, at, nullptr);
  return Outcome::Pending("the finger is down");
}

Outcome Hand::DragFrom(Vector2 from, Vector2 offset, int frames) {
  if (g_) return Continue();
  Start(Kind::Drag, nullptr, from, nullptr);
  g_->offset = offset;
  g_->frames = std::max(1, frames);
  g_->phase = Gesture::Phase::Moving;
  return Outcome::Pending("the finger is down");
}

void Hand::Start(Kind kind, GameObject* target, Vector2 at, GameObject* hit) {
  g_ = std::make_unique<Gesture>();
  g_->kind = kind;
  g_->target = engine::Ref<GameObject>(target);
  g_->from = at;
  using engine::ExecuteEvents::GetEventHandler;
  // What the press would click is watched for its effect: a button's click, a toggle's change.
  if (GameObject* click = hit ? GetEventHandler<engine::IPointerClickHandler>(hit) : nullptr) {
    if (auto* button = click->GetComponent<engine::Button>()) {
      g_->button = engine::Ref<engine::Button>(button);
      g_->observer = engine::Delegate<>([clicks = g_->clicks] { ++*clicks; });
      button->onClick.AddListener(g_->observer);
    }
    if (auto* toggle = click->GetComponent<engine::Toggle>()) {
      g_->toggle = engine::Ref<engine::Toggle>(toggle);
      g_->wasOn = toggle->isOn();
    }
  }
  g_->finger = FingerDown(at);
  g_->phase = Gesture::Phase::Down;
}

Outcome Hand::Continue() {
  if (!g_) return Outcome::Done();
  Gesture& g = *g_;
  using Phase = Gesture::Phase;
  switch (g.phase) {
    case Phase::Down:
      // The press was dispatched in the frame just run; the finger comes up for the next.
      FingerUp(g.finger);
      g.finger = -1;
      g.phase = Phase::Up;
      return Outcome::Pending("the finger is coming up");
    case Phase::Held:
      if (engine::Time::time() < g.holdUntil) return Outcome::Pending("the finger is held down");
      FingerUp(g.finger);
      g.finger = -1;
      g.phase = Phase::Up;
      return Outcome::Pending("the finger is coming up");
    case Phase::Moving:
      ++g.step;
      engine::InputDevice::TouchMove(g.finger, g.from + g.offset * (static_cast<float>(g.step) / g.frames));
      if (g.step >= g.frames) {
        g.phase = Phase::Still;
        g.step = 0;
      }
      return Outcome::Pending("the finger is moving");
    case Phase::Still:
      if (++g.step < kStillFrames) return Outcome::Pending("the finger rests");
      FingerUp(g.finger);
      g.finger = -1;
      g.phase = g.kind == Kind::Scroll ? Phase::Settle : Phase::Up;
      return Outcome::Pending("the finger is coming up");
    case Phase::Settle: {
      // The list comes to rest (an elastic edge springs back) before the target is aimed at again.
      Vector2 centre;
      std::string why;
      if (!g.target || !engine::ScreenCenterOf(g.target.get(), centre, why)) {
        g_.reset();
        return Outcome::Pending("the list moved");
      }
      g.restFrames = (centre - g.lastCentre).magnitude() < 0.5f ? g.restFrames + 1 : 0;
      g.lastCentre = centre;
      if (g.restFrames < 2) return Outcome::Pending("the list is moving");
      g_.reset();
      return Outcome::Pending("the list has moved");
    }
    case Phase::Up:
      return Released();
    case Phase::Focus: {
      auto* field = g.target ? g.target->GetComponent<engine::InputField>() : nullptr;
      if (!field) {
        g_.reset();
        return Outcome::Failed("the field went away");
      }
      if (!field->isFocused()) {
        if (++g.step > 10) {
          g_.reset();
          return Outcome::Failed("the field took no focus from the tap");
        }
        return Outcome::Pending("the field is taking focus");
      }
      engine::InputDevice::TypeText(g.text);
      g.phase = Phase::Typed;
      return Outcome::Pending("typing");
    }
    case Phase::Typed:
      engine::InputDevice::Key(engine::KeyCode::Return, true);
      g.phase = Phase::Confirm;
      return Outcome::Pending("the return key is down");
    case Phase::Confirm:
      engine::InputDevice::Key(engine::KeyCode::Return, false);
      g.phase = Phase::Confirmed;
      return Outcome::Pending("the return key is coming up");
    case Phase::Confirmed: {
      auto* field = g.target ? g.target->GetComponent<engine::InputField>() : nullptr;
      const std::string text = g.text;
      g_.reset();
      if (!field) return Outcome::Failed("the field went away");
      if (field->isFocused()) return Outcome::Failed("the return key did not end the editing");
      if (field->text() != text) return Outcome::Failed("the field holds '" + field->text() + "'");
      ++completed_;
      return Outcome::Done();
    }
  }
  return Outcome::Pending();
}

Outcome Hand::Released() {
  Gesture& g = *g_;
  if (g.kind == Kind::Type) {
    g.phase = Gesture::Phase::Focus;
    g.step = 0;
    return Continue();
  }
  if (g.kind == Kind::Tap) {
    const bool unchanged = g.toggle && g.toggle->isOn() == g.wasOn;
    // A button counts its clicks; a toggle says nothing of a click that changed nothing, so one that stayed
    // as it was missed the click when something came over the finger's point in the step (a popup took the
    // lift) and refused it only when the point still reaches it.
    const bool missed = (g.button && *g.clicks == 0) || (unchanged && !Reaches(g.from, g.toggle->gameObject()));
    if (missed) {
      g_.reset();
      if (++misses_ >= kMaxMisses) {
        misses_ = 0;
        return Outcome::Failed("the click did not reach it");
      }
      return Outcome::Pending("the click did not reach it");
    }
    if (unchanged) {
      const std::string path = engine::HierarchyPath(g.toggle->gameObject());
      g_.reset();
      return Outcome::Failed("the toggle " + path + " did not change");
    }
  }
  g_.reset();
  misses_ = 0;
  scrolls_ = 0;
  ++completed_;
  return Outcome::Done();
}

}  // namespace varel::client::play
