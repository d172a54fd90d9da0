/*
 * Answers the back key in a fixed order: the native SDK's dialog first, then a view or adapter
 * that already took the key, then the first UI hit under the marker that reacts, and last the quit
 * question. OnFirstFrame finds the marker and the camera with which GraphicRaycaster turns the
 * marker's position into a screen point; without a marker the hit list is empty and the key leads
 * to the quit question.
 */
#include "account/raycast_button.h"

#include "account/account_joins.h"
#include "account/esc_adapter.h"
#include "account/sdk_manager.h"
#include "core/utils/helpers.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/events/execute_events.h"
#include "engine/ui/image.h"

namespace varel::game {
namespace {
constexpr const char* kBackKeyLoginScene = "Login";
}

void RaycastButton::OnFirstFrame() {
  _mEventSystem = engine::EventSystem::current();
  engine::GameObject* selected = _mEventSystem ? _mEventSystem->firstSelectedGameObject.get() : nullptr;
  // The camera is looked for on the event system's first selected object, and may stay null.
  cam = selected ? selected->GetComponent<engine::Camera>() : nullptr;
  loc = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
  if (!loc) {
    engine::console::Error("RaycastButton: no marker");
    return;
  }
  if (auto* image = loc->gameObject()->GetComponent<engine::Image>()) image->color(engine::Color(1, 1, 1, 0));
}

void RaycastButton::OnFrame() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBackKey();
}

std::vector<engine::RaycastResult> RaycastButton::GraphicRaycaster() {
  std::vector<engine::RaycastResult> results;
  engine::EventSystem* system = engine::EventSystem::current();
  if (!system || !loc) return results;
  const engine::Vector3 world = loc->position();
  // Without a camera the marker's position is used as a screen point directly.
  const engine::Vector3 screen = cam ? cam->WorldToScreenPoint(world) : world;
  engine::PointerEventData data(system);
  data.position = {screen.x, screen.y};
  system->RaycastAll(data, results);
  return results;
}

void RaycastButton::QuitGame() {
  auto& confirm = AccountJoins::Get().confirmNow;
  if (!confirm) return;
  confirm(kQuitText, CallBack<>([] {
            engine::console::Error("Quit Game.");
            Utils::QuitApp();
          }));
}

void RaycastButton::OnBackKey() {
  auto sdk = SDKManager::gi();
  if (sdk && sdk->SDKParams.SDKType == SDKType::Native) {
    sdk->ExitGame(nullptr);
    return;
  }
  if (Utils::CloseViewCheck || EscAdapter::TookKeyThisFrame()) return;
  list = GraphicRaycaster();
  engine::Scene* scene = engine::scenes::GetActiveScene();
  const bool inLogin = scene && scene->name() == kBackKeyLoginScene;
  if (!inLogin && !AccountJoins::Get().GuideRunning()) {
    for (const engine::RaycastResult& hit : list) {
      engine::GameObject* go = hit.gameObject.get();
      if (!go) continue;
      // A prefix test, so "EnterSettingBtn2" matches too. Leaving the loop, not the method, leads
      // on to QuitGame.
      if (go->name().rfind(kSettingEntry, 0) == 0) break;
      bool clicked = false;
      if (auto* button = go->GetComponent<engine::Button>(); button && button->enabled()) {
        button->onClick.Invoke();
        clicked = true;
      }
      // The button's click may have destroyed its own object, so go must not be touched again
      // before this test.
      if (!engine::IsAlive(go)) return;
      if (go->GetComponent<engine::EventTrigger>()) {
        engine::PointerEventData data(engine::EventSystem::current());
        // One key press clicks once: after the button's click the trigger gets only the
        // pointer-down.
        if (!clicked) engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(go, data,
                                                                                 engine::ExecuteEvents::pointerClickHandler);
        engine::ExecuteEvents::Execute<engine::IPointerDownHandler>(go, data, engine::ExecuteEvents::pointerDownHandler);
        return;
      }
      // A hit without an enabled button or a trigger is passed over, and the search goes on behind
      // it.
      if (clicked) return;
    }
  }
  QuitGame();
}

void CloseSample::Close() { gameObject()->SetActive(false); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::RaycastButton, engine::Component) {}
ENGINE_REGISTER(varel::game::CloseSample, engine::Component) { t.Method("Close", &varel::game::CloseSample::Close); }
