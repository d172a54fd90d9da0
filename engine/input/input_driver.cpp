/*
 * Plays scripted gestures by reporting them to InputDevice and stepping frames between the
 * reports. The plain calls, such as Press and MoveMouse, only queue an event and need a later Step
 * to be sampled, while the gestures do their own stepping. Overloads that take a path or an object
 * resolve it to a screen point first and then run the point version.
 */
#include "engine/input/input_driver.h"

#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/ui/events/hit_test.h"

namespace engine {

int InputDriver::Press(Vector2 screen) {
  // The press counts as down as soon as it is reported, so two calls without a step between them
  // use different fingers, such as 0 and 1.
  int finger = InputDevice::FreeFingerId();
  Press(screen, finger);
  return finger;
}

void InputDriver::Press(Vector2 screen, int finger) { InputDevice::TouchDown(finger, screen); }
void InputDriver::MoveTo(Vector2 screen, int finger) { InputDevice::TouchMove(finger, screen); }
void InputDriver::Release(int finger) { InputDevice::TouchUp(finger); }
void InputDriver::Cancel(int finger) { InputDevice::TouchCancel(finger); }

void InputDriver::Step(int frames) { frames_.Step(frames); }

void InputDriver::Tap(Vector2 screen) {
  int finger = Press(screen);
  // Samples the press on its own. If both events were queued together, the release would be held
  // back a frame and the final Step would leave the finger down.
  Step();
  Release(finger);
  Step();
}

void InputDriver::Drag(Vector2 from, Vector2 to, int moveFrames) {
  int finger = Press(from);
  Step();
  // A count below 1 becomes 1, which avoids dividing by zero and still reaches the end point.
  int n = moveFrames < 1 ? 1 : moveFrames;
  for (int i = 1; i <= n; ++i) {
    // Starts at i = 1 because the press already covered `from`. From y 500 to y 200 in 6 frames,
    // the first move is at 450 and the last at exactly 200; the release carries no position, so
    // that last move must arrive.
    MoveTo(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(n)), finger);
    Step();
  }
  Release(finger);
  Step();
}

void InputDriver::Hold(Vector2 screen, float seconds) {
  int finger = Press(screen);
  Step();
  frames_.StepSeconds(seconds);
  Release(finger);
  Step();
}

Vector2 InputDriver::ScreenCenter(GameObject* go) {
  Vector2 center;
  std::string why;
  if (!ScreenCenterOf(go, center, why)) throw InputDriverError(why);
  return center;
}

Vector2 InputDriver::ScreenCenter(std::string_view path) {
  GameObject* go = GameObject::Find(path);
  if (!go) throw InputDriverError("no active object at '" + std::string(path) + "'");
  return ScreenCenter(go);
}

void InputDriver::Tap(std::string_view path) { Tap(ScreenCenter(path)); }
void InputDriver::Tap(GameObject* go) { Tap(ScreenCenter(go)); }

void InputDriver::Drag(std::string_view path, Vector2 offset, int moveFrames) {
  // Resolved once, before the press, so the drag's end stays fixed even if the object moves with
  // the finger.
  Vector2 from = ScreenCenter(path);
  Drag(from, from + offset, moveFrames);
}

void InputDriver::MoveMouse(Vector2 screen) {
  InputDevice::SetMousePresent(true);
  InputDevice::MouseMove(screen);
}

void InputDriver::MouseDown(MouseButton button) {
  InputDevice::SetMousePresent(true);
  InputDevice::MouseButton(static_cast<int>(button), true);
}

void InputDriver::MouseUp(MouseButton button) { InputDevice::MouseButton(static_cast<int>(button), false); }

void InputDriver::Click(Vector2 screen, MouseButton button) {
  MoveMouse(screen);
  // The new position is sampled a frame before the button changes.
  Step();
  MouseDown(button);
  Step();
  MouseUp(button);
  Step();
}

void InputDriver::Click(std::string_view path, MouseButton button) { Click(ScreenCenter(path), button); }
void InputDriver::Click(GameObject* go, MouseButton button) { Click(ScreenCenter(go), button); }

void InputDriver::PressKey(KeyCode key) {
  InputDevice::Key(key, true);
  Step();
  InputDevice::Key(key, false);
  Step();
}

void InputDriver::Type(std::string_view utf8) {
  InputDevice::TypeText(utf8);
  Step();
}

}  // namespace engine
