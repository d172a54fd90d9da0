#pragma once
// The device back key on every screen: it clicks whatever control lies under a fixed, invisible marker, so
// each screen answers the key with the control it shows there. Where nothing takes it (the home screen,
// whose settings entry sits under the marker, the login scene, a running tutorial) it asks whether to quit;
// with the domestic native SDK the SDK's own exit dialog opens instead.
#include <vector>

#include "engine/object/game_object.h"
#include "engine/ui/events/event_data.h"

namespace engine {
class Camera;
class EventSystem;
}  // namespace engine

namespace varel::game {

class RaycastButton : public engine::Component {
 public:
  static constexpr const char* kQuitText = "是否要退出遊戲?";
  static constexpr const char* kSettingEntry = "EnterSettingBtn";

  engine::Ref<engine::EventSystem> _mEventSystem;
  engine::Ref<engine::Camera> cam;
  // The marker: the first child.
  engine::Ref<engine::Transform> loc;
  // The hits of the last back key press.
  std::vector<engine::RaycastResult> list;

  // Every UI hit at the marker's screen point, front-most first.
  std::vector<engine::RaycastResult> GraphicRaycaster();
  static void QuitGame();
  // One back key press.
  void OnBackKey();

  void OnFirstFrame() override;
  void OnFrame() override;
};

// Hides its own object (bound to a close control in a template).
class CloseSample : public engine::Component {
 public:
  void Close();
};

}  // namespace varel::game
