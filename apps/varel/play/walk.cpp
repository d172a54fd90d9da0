#include "apps/varel/play/walk.h"

#include <fmt/format.h>

#include <memory>

#include "app/home/main_view.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/events/execute_events.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "game/guide/guide_relays.h"
#include "game/guide/player_guide_view.h"
#include "game/messenger/ui_sound_call.h"
#include "game/notices/bulletin_sign_view.h"

namespace varel::client::play {

engine::GameObject* Shown(const std::string& path) {
  const size_t colon = path.find(':');
  engine::GameObject* root = nullptr;
  std::string rest;
  if (colon != std::string::npos) {
    root = game::ViewMgr::GetShownView(path.substr(0, colon));
    rest = path.substr(colon + 1);
  } else {
    const size_t slash = path.find('/');
    root = engine::GameObject::Find(path.substr(0, slash));
    if (slash != std::string::npos) rest = path.substr(slash + 1);
  }
  if (!root || !root->activeInHierarchy()) return nullptr;
  if (rest.empty()) return root;
  engine::Transform* found = root->transform()->Find(rest);
  return found && found->gameObject()->activeInHierarchy() ? found->gameObject() : nullptr;
}

engine::GameObject* FindUnder(const std::string& path,
                              const std::function<engine::GameObject*(engine::GameObject*)>& pick) {
  engine::GameObject* root = Shown(path);
  if (!root) return nullptr;
  engine::GameObject* found = nullptr;
  root->VisitSubtree(false, [&](engine::GameObject* object) {
    found = pick(object);
    return found == nullptr;
  });
  return found;
}

std::string TextAt(const std::string& path) {
  engine::GameObject* object = Shown(path);
  auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
  return text ? text->text() : std::string();
}

Step Poll(std::string what, std::function<Outcome()> poll, double seconds) {
  return Step{std::move(what), std::move(poll), seconds};
}

Step Tap(const std::string& path, double seconds) {
  return TapAt(path, [path] { return Shown(path); }, seconds);
}

Step TapAt(std::string what, std::function<engine::GameObject*()> find, double seconds) {
  // Only what was already shown a frame before is tapped: a screen wires its controls as it first runs.
  auto seen = std::make_shared<engine::Ref<engine::GameObject>>();
  return Poll(
      "tapping " + what,
      [find = std::move(find), seen] {
        engine::GameObject* object = find();
        const bool shownBefore = object && seen->get() == object;
        *seen = engine::Ref<engine::GameObject>(object);
        if (!shownBefore) return Outcome::Pending();
        if (auto* button = object->GetComponent<engine::Button>())
          return button->Press() ? Outcome::Done() : Outcome::Pending();
        if (auto* toggle = object->GetComponent<engine::Toggle>()) {
          if (!toggle->IsInteractable()) return Outcome::Pending();
          toggle->isOn(!toggle->isOn());
          return Outcome::Done();
        }
        return Outcome::Failed("neither a button nor a toggle");
      },
      seconds);
}

Step WaitFor(std::string what, std::function<bool()> done, double seconds) {
  return Poll(
      "waiting for " + what, [done = std::move(done)] { return done() ? Outcome::Done() : Outcome::Pending(); },
      seconds);
}

Step WaitForShown(const std::string& path, double seconds) {
  return WaitFor(path, [path] { return Shown(path) != nullptr; }, seconds);
}

Step Check(std::string what, std::function<std::optional<std::string>()> problem) {
  return Poll(std::move(what), [problem = std::move(problem)] {
    if (auto why = problem()) return Outcome::Failed(*why);
    return Outcome::Done();
  });
}

std::optional<std::string> NotAtHome() {
  auto* home = game::ViewMgr::GetView<game::ui::MainView>("MainView");
  if (!home || !home->gameObject()->activeInHierarchy()) return "the home screen is not shown";
  if (home->loginLock) return "the home screen is still taking over from the login";
  if (game::SceneTransition::sceneName() != game::SceneMgr::MAIN_STAGE)
    return "the scene is " + game::SceneTransition::sceneName();
  if (auto overlay = game::SceneTransition::gi(); overlay && !overlay->recordMap.empty())
    return "a scene change is under way";
  if (Shown("UISoundCall:")) return "a call is on the screen";
  if (auto* bulletin = game::ViewMgr::GetView<game::BulletinSignView>();
      bulletin && bulletin->gameObject()->activeInHierarchy())
    return "the bulletin is on the screen";
  return std::nullopt;
}

namespace {

// The target of the forced tutorial step on the screen: the object its relay sits on.
engine::GameObject* GuideTarget() {
  for (auto* relay : engine::FindObjectsOfType<game::BtnRecover>()) return relay->gameObject();
  for (auto* relay : engine::FindObjectsOfType<game::OrbRecover>()) return relay->gameObject();
  for (auto* relay : engine::FindObjectsOfType<game::WechatItemRecover>()) return relay->gameObject();
  return nullptr;
}

// A finger's tap on `object`: its button's click, or the press and click a control without one gets.
void TapObject(engine::GameObject* object) {
  if (auto* button = object->GetComponentInChildren<engine::Button>()) {
    button->Press();
    return;
  }
  PointerTap(object);
}

}  // namespace

void PointerTap(engine::GameObject* object) {
  engine::PointerEventData down;
  engine::ExecuteEvents::Execute<engine::IPointerDownHandler>(object, down);
  engine::PointerEventData up;
  engine::ExecuteEvents::Execute<engine::IPointerUpHandler>(object, up);
  engine::PointerEventData click;
  engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(object, click);
}

std::function<bool()> GuideTaps() {
  auto seen = std::make_shared<engine::Ref<engine::GameObject>>();
  return [seen]() {
    auto* view = game::ViewMgr::GetView<game::PlayerGuideView>();
    if (!view || !view->Playing()) {
      *seen = {};
      return false;
    }
    engine::GameObject* target = nullptr;
    if (view->isWaitingForAnAnimeEnd) {
      // Nothing to tap until the screen below has played its animation.
    } else if (view->isCurrStepForce) {
      target = GuideTarget();
    } else if (view->BlackBGImage && view->BlackBGImage->gameObject()->activeInHierarchy()) {
      target = view->BlackBGImage->gameObject();
    }
    const bool shownBefore = target && seen->get() == target;
    *seen = engine::Ref<engine::GameObject>(target);
    if (shownBefore) {
      TapObject(target);
      *seen = {};
    }
    return true;
  };
}

void Then(std::vector<Step>& steps, std::vector<Step> more) {
  for (Step& s : more) steps.push_back(std::move(s));
}

Step LeaveTheCharacterScreen() {
  return Poll("leaving the character screen", [] {
    if (!NotAtHome()) return Outcome::Done();
    for (const char* back : {"CharacterView:FemalePanel/BackToSelect", "CharacterView:MalePanel/Org/BackToSelect",
                             "CharacterView:SelectPanel/Back"})
      if (engine::GameObject* shown = Shown(back)) {
        if (auto* button = shown->GetComponent<engine::Button>()) button->Press();
        break;
      }
    return Outcome::Pending();
  });
}

}  // namespace varel::client::play
