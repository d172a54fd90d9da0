#pragma once
// A scripted finger and keyboard for tests and tools. It reports to InputDevice and steps frames with a
// ManualDriver, so every gesture goes through the real per-frame sampling, raycast and dispatch.
//
//   InputDriver input(driver);
//   input.Tap("Canvas/Panel/OK");                // press this frame, release the next
//   input.Drag({100, 500}, {100, 200}, 6);       // press, 6 frames of moves, release
//   input.Click("Canvas/Area/3", MouseButton::Right);  // the mouse moves there, clicks with that button
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/input/input.h"

namespace engine {

class ManualDriver;
class GameObject;

// The object named by a path is missing, inactive, or has no rectangle on screen.
class InputDriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

class InputDriver {
 public:
  explicit InputDriver(ManualDriver& frames) : frames_(frames) {}

  // Reported now, sampled by the next frame. Press returns the finger used (the lowest free one).
  int Press(Vector2 screen);
  void Press(Vector2 screen, int finger);
  void MoveTo(Vector2 screen, int finger = 0);
  void Release(int finger = 0);
  void Cancel(int finger = 0);

  // Gestures; each steps the frames it needs and ends with the finger up and sampled.
  void Tap(Vector2 screen);
  // Press, then `moveFrames` frames moving in even steps from `from` to `to`, then release.
  void Drag(Vector2 from, Vector2 to, int moveFrames = 5);
  // Press, hold still for `seconds` of frames, release.
  void Hold(Vector2 screen, float seconds);

  // The same at the centre of the screen rectangle of the object at `path` ("Canvas/Panel/OK", see
  // GameObject::Find). Throws InputDriverError when it is missing, inactive, or has no rectangle or an
  // empty one on screen (ScreenCenterOf, engine/ui/events/hit_test.h).
  void Tap(std::string_view path);
  void Drag(std::string_view path, Vector2 offset, int moveFrames = 5);
  void Tap(GameObject* go);
  static Vector2 ScreenCenter(std::string_view path);
  static Vector2 ScreenCenter(GameObject* go);

  // The mouse (reported present from the first use): moved now, sampled by the next frame.
  void MoveMouse(Vector2 screen);
  void MouseDown(MouseButton button);
  void MouseUp(MouseButton button);
  // Moves the mouse there and steps a frame, then the button goes down for a frame and up for the next.
  void Click(Vector2 screen, MouseButton button = MouseButton::Left);
  void Click(std::string_view path, MouseButton button = MouseButton::Left);
  void Click(GameObject* go, MouseButton button = MouseButton::Left);

  // Key down this frame, up the next.
  void PressKey(KeyCode key);
  // Typed text reaches Input::inputString on the next frame.
  void Type(std::string_view utf8);

  void Step(int frames = 1);

 private:
  ManualDriver& frames_;
};

}  // namespace engine
