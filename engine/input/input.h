#pragma once
// Touches, mouse, keys and the accelerometer, as game code reads them. The device side (InputDevice)
// records what the hardware reports at any time; the Input phase samples it once per frame, so every
// reading stays the same for the whole frame and Down/Up/Began/Ended read true for exactly one frame.
// A key, button or finger changes state at most once per frame: a press and release that both arrive
// between two frames read as a press this frame and a release the next.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/math.h"

namespace engine {

class InputError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };
const char* ToString(TouchPhase phase);

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 rawPosition;    // where the finger first came down
  Vector2 deltaPosition;  // since the last frame
  float deltaTime = 0;    // unscaled seconds since the touch last changed
  int tapCount = 1;       // taps in quick succession at about the same place
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Clear = 12,
  Return = 13,
  Pause = 19,
  Escape = 27,  // the phone's back key
  Space = 32,
  Quote = 39,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Semicolon = 59,
  Equals = 61,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  BackQuote = 96,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod = 266,
  KeypadEnter = 271,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Insert = 277,
  Home = 278,
  End = 279,
  PageUp = 280,
  PageDown = 281,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
  Menu = 319,
  Mouse0 = 323, Mouse1, Mouse2,
};
inline constexpr int kKeyCodeLimit = 512;

// What game code reads: this frame's sample.
class Input {
 public:
  // Touches down this frame, and those that ended or were cancelled since the last frame. With
  // multi-touch off only the first finger to come down counts; others are ignored until they lift.
  static int touchCount();
  // Throws InputError for an index outside [0, touchCount()).
  static Touch GetTouch(int index);
  static bool multiTouchEnabled();
  static void multiTouchEnabled(bool on);
  static bool touchSupported();
  // When on (the default), the first touch also drives mouse button 0 and the mouse position.
  static bool simulateMouseWithTouches();
  static void simulateMouseWithTouches(bool on);

  // In screen pixels, y up from the bottom edge; z is 0.
  static Vector3 mousePosition();
  // True once the device has reported a real mouse.
  static bool mousePresent();
  static Vector2 mouseScrollDelta();
  // Button 0 left, 1 right, 2 middle; others read false.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  // Text typed since the last frame.
  static const std::string& inputString();

  // Gravity included, in g; a phone lying flat reads (0, 0, -1).
  static Vector3 acceleration();
  static void acceleration(const Vector3& value);  // same as InputDevice::SetAcceleration

  // Frame of the last sample (Time::frameCount), -1 before the first.
  static int32_t sampledFrame();
};

// The hardware side: hosts, the scripted driver and tests report events here at any time; the next
// Input phase takes them in.
namespace InputDevice {
// Finger ids are the caller's; a finger already down moves instead. Positions in screen pixels.
void TouchDown(int fingerId, Vector2 position);
void TouchMove(int fingerId, Vector2 position);
void TouchUp(int fingerId);
void TouchCancel(int fingerId);
// The lowest finger id not down (nor pending) now.
int FreeFingerId();
bool FingerDown(int fingerId);

void MouseMove(Vector2 position);
void MouseButton(int button, bool down);
void Scroll(Vector2 delta);
void SetMousePresent(bool present);

void Key(KeyCode key, bool down);
// Characters typed, reaching Input::inputString on the next sample.
void TypeText(std::string_view utf8);

void SetAcceleration(const Vector3& value);

// Samples now (the Input phase does this once per frame; tools that run no frame loop may call it).
void Sample();
// Drops every finger, button and key, and pending events, without reporting them.
void Reset();
}  // namespace InputDevice

}  // namespace engine
