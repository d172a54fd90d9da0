/*
 * Turns device reports that arrive at any moment into one stable snapshot per frame. InputDevice
 * functions queue events or accumulate scroll and text in a single shared state, and the Input
 * phase calls SampleNow, which ages the previous sample, applies what it can of the queue, and
 * rebuilds the touches, mouse and keys that Input's getters read. Edges such as GetKeyDown come
 * from comparing the current state with the previous one, so the previous state has to be saved
 * before events are applied. Events that would change an item twice in one frame stay queued, in
 * order.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <bitset>
#include <deque>
#include <vector>

#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/runtime/modules.h"

namespace engine {

namespace {

// A second touch counts as another tap of the same series when it comes down this soon after a short
// touch ended, this close to it.
constexpr float kTapSeriesSeconds = 0.5f;
constexpr float kTapSeriesPixels = 100.0f;
constexpr int kMouseButtons = 3;

enum class EventKind : uint8_t { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseButton, Key };

struct RawEvent {
  EventKind kind;
  int id = 0;  // finger, button or key
  Vector2 position;
  bool down = false;
};

// One finger from its press to the sample after its release. position follows events as they are
// applied, sampledPosition is where the last sample left it, and rawPosition stays at the point of
// contact.
struct TouchState {
  int fingerId = 0;
  Vector2 position, rawPosition, sampledPosition;
  float beganAt = 0;
  float changedAt = 0;
  int tapCount = 1;
  uint64_t order = 0;
  bool began = false;     // came down in this sample
  bool released = false;  // lifted (or cancelled) in this sample; dropped at the next one
  bool canceled = false;
  bool ignored = false;   // multi-touch off and another finger was first
  TouchPhase phase = TouchPhase::Began;
  float deltaTime = 0;
  Vector2 delta;
};

// All input state lives here, so assigning a fresh InputState is a complete reset, including the
// multi-touch and mouse simulation settings.
struct InputState {
  // Device side.
  std::deque<RawEvent> pending;
  std::vector<int> fingersDown;  // as reported, pending events included
  Vector2 scrollPending;
  std::string textPending;
  Vector3 acceleration{0, 0, -1};
  bool mousePresent = false;

  // Sampled side.
  std::vector<TouchState> touches;
  std::vector<Touch> reported;
  uint64_t nextOrder = 1;
  bool multiTouch = true;
  bool simulateMouse = true;
  Vector2 mousePos;
  Vector2 realMousePos;
  // realButtons holds what the mouse itself reported. buttons is the merged result after touch
  // simulation, and buttonsPrev is the merged result of the sample before.
  bool realButtons[kMouseButtons] = {};
  bool buttons[kMouseButtons] = {};
  bool buttonsPrev[kMouseButtons] = {};
  std::bitset<kKeyCodeLimit> keys, keysPrev;
  Vector2 scroll;
  std::string text;
  Vector3 sampledAcceleration{0, 0, -1};
  int32_t sampledFrame = -1;
  // The last short touch, for tap series.
  float lastTapEnd = -1000;
  Vector2 lastTapPos;
  int lastTapCount = 0;
};

InputState& S() {
  static InputState s;
  return s;
}

void SampleNow();

void EnsureInstalled() {
  // The static initializer runs once, so handlers are registered a single time however many events
  // arrive. Order -100 puts sampling ahead of Input phase handlers with a higher order, which then
  // see this frame's values.
  static const bool installed = [] {
    loop::AddPhaseHandler(Phase::Input, [] { SampleNow(); }, -100);
    loop::AddResetHandler([] { InputDevice::Reset(); });
    return true;
  }();
  (void)installed;
}

// Released touches are skipped because they stay in the list for one more sample to be reported as
// ended; later events for that finger id must not alter them.
TouchState* FindTouch(int fingerId) {
  for (auto& t : S().touches)
    if (t.fingerId == fingerId && !t.released) return &t;
  return nullptr;
}

void BeginTouch(int fingerId, Vector2 p) {
  auto& s = S();
  float now = Time::unscaledTime();
  TouchState t;
  t.fingerId = fingerId;
  t.position = t.rawPosition = t.sampledPosition = p;
  t.beganAt = t.changedAt = now;
  t.order = s.nextOrder++;
  t.began = true;
  // Both time and distance must fit. For example, if a first tap ended at 2.0 s, a touch at 2.3 s
  // and 40 pixels away gets tapCount 2, while one at 2.6 s starts again at 1.
  bool series = now - s.lastTapEnd <= kTapSeriesSeconds && Vector2::Distance(p, s.lastTapPos) <= kTapSeriesPixels;
  t.tapCount = series ? s.lastTapCount + 1 : 1;
  // With multi-touch off, a new finger is ignored if any counted touch is still in the list, even
  // one released in this same sample. The flag is set once here, so turning multi-touch on later
  // does not revive the finger.
  if (!s.multiTouch)
    for (const auto& other : s.touches)
      if (!other.ignored) t.ignored = true;
  s.touches.push_back(t);
}

void EndTouch(TouchState& t, bool canceled) {
  auto& s = S();
  t.released = true;
  t.canceled = canceled;
  float now = Time::unscaledTime();
  // Only a short, completed and counted touch can be continued by another tap. A long press or a
  // cancel leaves the last tap's record as it was. Times are those of the samples, not of the
  // device reports.
  if (!canceled && !t.ignored && now - t.beganAt <= kTapSeriesSeconds) {
    s.lastTapEnd = now;
    s.lastTapPos = t.position;
    s.lastTapCount = t.tapCount;
  }
}

// Takes in the pending events that can be applied this frame: an item (finger, button, key) that has
// already changed state this frame keeps its later events, in order, for the next frame.
void ApplyPending() {
  auto& s = S();
  std::vector<std::pair<EventKind, int>> blocked;  // items whose events wait for the next frame
  std::vector<int> fingersChanged, buttonsChanged, keysChanged;
  auto isIn = [](const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); };
  // Maps an event to the thing whose order must be kept. All four touch kinds share one key per
  // finger, so once a release is held back, later moves and presses of that finger wait behind it.
  auto itemOf = [](const RawEvent& e) -> std::pair<EventKind, int> {
    switch (e.kind) {
      case EventKind::TouchDown:
      case EventKind::TouchMove:
      case EventKind::TouchUp:
      case EventKind::TouchCancel: return {EventKind::TouchDown, e.id};
      case EventKind::MouseMove: return {EventKind::MouseMove, 0};
      case EventKind::MouseButton: return {EventKind::MouseButton, e.id};
      case EventKind::Key: return {EventKind::Key, e.id};
    }
    return {e.kind, e.id};
  };
  std::deque<RawEvent> later;
  for (const RawEvent& e : s.pending) {
    auto item = itemOf(e);
    if (std::find(blocked.begin(), blocked.end(), item) != blocked.end()) {
      later.push_back(e);
      continue;
    }
    bool deferred = false;
    switch (e.kind) {
      case EventKind::TouchDown: {
        // A press for a finger that is already down only moves it. If the finger lifted in this
        // sample, FindTouch no longer finds it and the new press waits a frame, so the Ended phase
        // is reported before the next Began.
        if (TouchState* t = FindTouch(e.id)) {
          t->position = e.position;
        } else if (isIn(fingersChanged, e.id)) {
          deferred = true;
        } else {
          BeginTouch(e.id, e.position);
          fingersChanged.push_back(e.id);
        }
        break;
      }
      case EventKind::TouchMove:
        if (TouchState* t = FindTouch(e.id)) t->position = e.position;
        break;
      case EventKind::TouchUp:
      case EventKind::TouchCancel: {
        TouchState* t = FindTouch(e.id);
        // A release without a matching touch is dropped.
        if (!t) break;
        // The finger came down in this very sample, so its release waits. Down, up, down queued
        // together therefore take three samples: Began, then Ended, then Began again.
        if (isIn(fingersChanged, e.id)) {
          deferred = true;
        } else {
          EndTouch(*t, e.kind == EventKind::TouchCancel);
          fingersChanged.push_back(e.id);
        }
        break;
      }
      case EventKind::MouseMove: s.realMousePos = e.position; break;
      case EventKind::MouseButton:
        // A repeat of the current state is dropped and does not count as this frame's change. The
        // index is in range because InputDevice::MouseButton rejects other buttons before queuing.
        if (s.realButtons[e.id] == e.down) break;
        if (isIn(buttonsChanged, e.id)) {
          deferred = true;
        } else {
          s.realButtons[e.id] = e.down;
          buttonsChanged.push_back(e.id);
        }
        break;
      case EventKind::Key:
        if (s.keys[static_cast<size_t>(e.id)] == e.down) break;
        if (isIn(keysChanged, e.id)) {
          deferred = true;
        } else {
          s.keys[static_cast<size_t>(e.id)] = e.down;
          keysChanged.push_back(e.id);
        }
        break;
    }
    if (deferred) {
      blocked.push_back(item);
      later.push_back(e);
    }
  }
  // Replaces the queue with only the held-back events; reports made after this sample are appended
  // behind them.
  s.pending = std::move(later);
}

void SampleNow() {
  auto& s = S();
  float now = Time::unscaledTime();

  // Touches reported as ended last frame are gone now.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(), [](const TouchState& t) { return t.released; }),
                  s.touches.end());
  for (auto& t : s.touches) t.began = false;
  // The merged buttons are saved, not the real ones, so presses simulated from touches also
  // produce Down and Up edges. This and the key copy must precede ApplyPending, or no edge would
  // ever show.
  std::copy(std::begin(s.buttons), std::end(s.buttons), std::begin(s.buttonsPrev));
  s.keysPrev = s.keys;

  ApplyPending();

  s.reported.clear();
  for (auto& t : s.touches) {
    // A new touch reports no movement, even if moves were queued right after its press; those are
    // already included in its position.
    if (t.began) {
      t.phase = TouchPhase::Began;
      t.delta = Vector2::zero();
      t.deltaTime = 0;
    } else {
      t.delta = t.position - t.sampledPosition;
      bool moved = t.delta.x != 0 || t.delta.y != 0;
      if (t.released) t.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      else t.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
      // Measured from the last change, not the last sample. A finger that changed at 1.00 s,
      // rested, and moves at 1.06 s reports 0.06.
      t.deltaTime = now - t.changedAt;
      if (moved || t.released) t.changedAt = now;
    }
    // Updated before the skips below, so touches that are not reported still keep their movement
    // baseline current.
    t.sampledPosition = t.position;
    if (t.ignored) continue;
    // Covers multi-touch being switched off while several fingers are already down: only the first
    // of them is reported.
    if (!s.multiTouch && !s.reported.empty()) continue;
    Touch out;
    out.fingerId = t.fingerId;
    out.position = t.position;
    out.rawPosition = t.rawPosition;
    out.deltaPosition = t.delta;
    out.deltaTime = t.deltaTime;
    out.tapCount = t.tapCount;
    out.phase = t.phase;
    s.reported.push_back(out);
  }

  // Mouse: the real device, with the first touch standing in for button 0 when asked.
  s.mousePos = s.realMousePos;
  for (int b = 0; b < kMouseButtons; ++b) s.buttons[b] = s.realButtons[b];
  if (s.simulateMouse && !s.reported.empty()) {
    const Touch& first = s.reported.front();
    s.mousePos = first.position;
    // Stored as the real position too, so the mouse stays where the finger lifted once the touch
    // is gone, until a mouse move or another touch changes it.
    s.realMousePos = first.position;
    // Button 0 goes up in the same sample that reports Ended or Canceled, so GetMouseButtonUp
    // agrees with the touch phase. A real button still held keeps it down.
    bool held = first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled;
    s.buttons[0] = s.buttons[0] || held;
  }

  s.scroll = s.scrollPending;
  s.scrollPending = Vector2::zero();
  s.text = std::move(s.textPending);
  // A moved-from string has unspecified content, so it is cleared explicitly.
  s.textPending.clear();
  s.sampledAcceleration = s.acceleration;
  s.sampledFrame = Time::frameCount();
}

bool ValidButton(int button) { return button >= 0 && button < kMouseButtons; }
// Returns 0 for None and for anything outside 1..511, which callers treat as "not a key". The
// result can therefore index the bitsets directly.
size_t KeyIndex(KeyCode key) {
  int k = static_cast<int>(key);
  return k > 0 && k < kKeyCodeLimit ? static_cast<size_t>(k) : 0;
}

// Registers the sampler before queuing, so the first report is enough to get input running.
void Push(RawEvent e) {
  EnsureInstalled();
  S().pending.push_back(e);
}

}  // namespace

const char* ToString(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

int Input::touchCount() { return static_cast<int>(S().reported.size()); }

Touch Input::GetTouch(int index) {
  const auto& r = S().reported;
  if (index < 0 || index >= static_cast<int>(r.size()))
    throw InputError("touch index " + std::to_string(index) + " outside 0.." + std::to_string(r.size()));
  return r[static_cast<size_t>(index)];
}

bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::multiTouchEnabled(bool on) { S().multiTouch = on; }
bool Input::touchSupported() { return true; }
bool Input::simulateMouseWithTouches() { return S().simulateMouse; }
void Input::simulateMouseWithTouches(bool on) { S().simulateMouse = on; }

Vector3 Input::mousePosition() { return Vector3(S().mousePos); }
bool Input::mousePresent() { return S().mousePresent; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && S().buttons[button]; }
bool Input::GetMouseButtonDown(int button) {
  return ValidButton(button) && S().buttons[button] && !S().buttonsPrev[button];
}
bool Input::GetMouseButtonUp(int button) {
  return ValidButton(button) && !S().buttons[button] && S().buttonsPrev[button];
}

bool Input::GetKey(KeyCode key) {
  size_t k = KeyIndex(key);
  return k && S().keys[k];
}
bool Input::GetKeyDown(KeyCode key) {
  size_t k = KeyIndex(key);
  return k && S().keys[k] && !S().keysPrev[k];
}
bool Input::GetKeyUp(KeyCode key) {
  size_t k = KeyIndex(key);
  return k && !S().keys[k] && S().keysPrev[k];
}
bool Input::anyKey() {
  auto& s = S();
  return s.keys.any() || std::any_of(std::begin(s.buttons), std::end(s.buttons), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
  auto& s = S();
  // Keeps the bits that are set now and were clear in the previous sample.
  if ((s.keys & ~s.keysPrev).any()) return true;
  for (int b = 0; b < kMouseButtons; ++b)
    if (s.buttons[b] && !s.buttonsPrev[b]) return true;
  return false;
}
const std::string& Input::inputString() { return S().text; }

Vector3 Input::acceleration() { return S().sampledAcceleration; }
// Writes both copies: the sampled one so that a read in this frame returns the new value, the
// device one so that the next sample does not overwrite it.
void Input::acceleration(const Vector3& value) {
  S().acceleration = value;
  S().sampledAcceleration = value;
}
int32_t Input::sampledFrame() { return S().sampledFrame; }

namespace InputDevice {

void TouchDown(int fingerId, Vector2 position) {
  // Recorded at report time, ahead of sampling, so FreeFingerId does not hand out a finger whose
  // press is still queued.
  auto& f = S().fingersDown;
  if (std::find(f.begin(), f.end(), fingerId) == f.end()) f.push_back(fingerId);
  Push({EventKind::TouchDown, fingerId, position, true});
}
void TouchMove(int fingerId, Vector2 position) { Push({EventKind::TouchMove, fingerId, position, true}); }
void TouchUp(int fingerId) {
  auto& f = S().fingersDown;
  // The id is free again at once, even while the release is queued. A new press with the same id
  // is then held until the sample after the release.
  f.erase(std::remove(f.begin(), f.end(), fingerId), f.end());
  Push({EventKind::TouchUp, fingerId, {}, false});
}
void TouchCancel(int fingerId) {
  auto& f = S().fingersDown;
  f.erase(std::remove(f.begin(), f.end(), fingerId), f.end());
  Push({EventKind::TouchCancel, fingerId, {}, false});
}
int FreeFingerId() {
  int id = 0;
  while (FingerDown(id)) ++id;
  return id;
}
bool FingerDown(int fingerId) {
  const auto& f = S().fingersDown;
  return std::find(f.begin(), f.end(), fingerId) != f.end();
}

void MouseMove(Vector2 position) {
  S().mousePresent = true;
  Push({EventKind::MouseMove, 0, position, false});
}
void MouseButton(int button, bool down) {
  if (!ValidButton(button)) throw InputError("mouse button " + std::to_string(button) + " outside 0..2");
  S().mousePresent = true;
  Push({EventKind::MouseButton, button, {}, down});
}
void Scroll(Vector2 delta) {
  EnsureInstalled();
  S().scrollPending += delta;
}
void SetMousePresent(bool present) { S().mousePresent = present; }

void Key(KeyCode key, bool down) {
  size_t k = KeyIndex(key);
  if (!k) throw InputError("key code " + std::to_string(static_cast<int>(key)) + " is not a key");
  Push({EventKind::Key, static_cast<int>(k), {}, down});
}
void TypeText(std::string_view utf8) {
  EnsureInstalled();
  S().textPending.append(utf8);
}

void SetAcceleration(const Vector3& value) {
  EnsureInstalled();
  S().acceleration = value;
}

// Each call is a full sample, so a second one in the same frame ends the Down and Up readings of
// the first.
void Sample() { SampleNow(); }

// The handlers registered by EnsureInstalled are not part of this state, so sampling continues
// after a reset.
void Reset() { S() = InputState{}; }

}  // namespace InputDevice

// A host that only reports events still gets sampled.
void modules::InstallInput() { EnsureInstalled(); }

}  // namespace engine
