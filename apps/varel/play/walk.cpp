#include "apps/varel/play/walk.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <memory>

#include "app/home/main_view.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/events/execute_events.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "game/guide/guide_relays.h"
#include "game/guide/player_guide_manager.h"
#include "game/guide/player_guide_view.h"
#include "game/messenger/ui_sound_call.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "game/minigames/mini_game_cloth_change_view.h"
#include "game/notices/bulletin_sign_view.h"
#include "game/stages/stage_data.h"
#include "game/story/game_story_manager.h"
#include "ui/widgets/ui_game_item.h"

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

int ShownRewards() { return static_cast<int>(ShownRewardAmounts().size()); }

std::vector<std::string> ShownRewardAmounts() {
  std::vector<std::string> amounts;
  engine::GameObject* grid = Shown("PopupView:Canvas/RwardPanel/Holder/Scroll View/Viewport/Content");
  for (int i = 0; grid && i < grid->transform()->childCount(); ++i) {
    engine::Transform* entry = grid->transform()->GetChild(i);
    if (!entry->gameObject()->activeInHierarchy()) continue;
    engine::Transform* amount = entry->Find("Amount");
    auto* text = amount && amount->gameObject()->activeInHierarchy() ? amount->GetComponent<engine::Text>() : nullptr;
    amounts.push_back(text ? text->text() : std::string());
  }
  return amounts;
}

std::string RewardsShown() { return ItemsShown("PopupView:Canvas/RwardPanel/Holder/Scroll View/Viewport/Content"); }

std::string ItemsShown(const std::string& path) {
  engine::GameObject* grid = Shown(path);
  if (!grid) return {};
  std::string shown;
  for (int i = 0; i < grid->transform()->childCount(); ++i) {
    engine::GameObject* cell = grid->transform()->GetChild(i)->gameObject();
    auto* item = cell->activeInHierarchy() ? cell->GetComponent<game::ui::UIGameItem>() : nullptr;
    if (!item) continue;
    if (!shown.empty()) shown += ' ';
    shown += fmt::format("{}:{}", item->ID(), item->amount ? item->amount->text() : std::string());
  }
  return shown;
}

Step Poll(std::string what, std::function<Outcome()> poll, double seconds) {
  return Step{std::move(what), std::move(poll), seconds};
}

Step Tap(const std::string& path, double seconds) {
  return TapAt(path, [path] { return Shown(path); }, seconds);
}

namespace {

// `act` on the object `find` names once it was already shown a frame before: a screen wires its controls as it
// first runs.
Step OnceShown(std::string what, std::function<engine::GameObject*()> find,
               std::function<Outcome(engine::GameObject*)> act, double seconds) {
  auto seen = std::make_shared<engine::Ref<engine::GameObject>>();
  return Poll(
      std::move(what),
      [find = std::move(find), act = std::move(act), seen] {
        engine::GameObject* object = find();
        const bool shownBefore = object && seen->get() == object;
        *seen = engine::Ref<engine::GameObject>(object);
        return shownBefore ? act(object) : Outcome::Pending();
      },
      seconds);
}

}  // namespace

Step TapAt(std::string what, std::function<engine::GameObject*()> find, double seconds) {
  return OnceShown(
      "tapping " + what, std::move(find),
      [](engine::GameObject* object) {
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

Step TypeInto(const std::string& path, std::string text, double seconds) {
  auto seen = std::make_shared<engine::Ref<engine::GameObject>>();
  return Poll(
      "typing '" + text + "' into " + path,
      [path, text, seen] {
        engine::GameObject* object = Shown(path);
        const bool shownBefore = object && seen->get() == object;
        *seen = engine::Ref<engine::GameObject>(object);
        if (!shownBefore) return Outcome::Pending();
        auto* field = object->GetComponent<engine::InputField>();
        if (!field) return Outcome::Failed("no input field");
        if (!field->IsInteractable()) return Outcome::Pending();
        field->text(text);
        return Outcome::Done();
      },
      seconds);
}

Step Press(const std::string& path, double seconds) {
  return OnceShown(
      "pressing " + path, [path] { return Shown(path); },
      [](engine::GameObject* object) {
        PointerTap(object);
        return Outcome::Done();
      },
      seconds);
}

std::string TextAt(const std::string& path) {
  engine::GameObject* object = Shown(path);
  auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
  return text ? text->text() : std::string();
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

Step TutorialsTappedThrough() {
  auto quiet = std::make_shared<int>(0);
  return Poll("any tutorial over the screen tapped through", [quiet, guide = GuideTaps()] {
    const bool playing = guide();
    auto manager = game::PlayerGuideManager::gi();
    *quiet = playing || (manager && manager->isInGuideProgressing()) ? 0 : *quiet + 1;
    return *quiet >= 60 ? Outcome::Done() : Outcome::Pending();
  });
}

bool PanelShown(const std::string& path) {
  engine::GameObject* panel = Shown(path);
  auto* group = panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr;
  return group && group->interactable() && group->alpha() > 0;
}

std::vector<Step> RewardsTaken(const std::string& what, std::vector<std::string> amounts) {
  static const std::string kPanel = "PopupView:Canvas/RwardPanel";
  auto shown = [] {
    std::vector<std::string> counts;
    engine::GameObject* grid = Shown(kPanel + "/Holder/Scroll View/Viewport/Content");
    if (!grid) return counts;
    for (engine::Transform* cell : grid->transform()->children()) {
      auto* item = cell->gameObject()->activeInHierarchy() ? cell->gameObject()->GetComponent<game::ui::UIGameItem>() : nullptr;
      if (item && item->amount) counts.push_back(item->amount->text());
    }
    return counts;
  };
  std::vector<Step> steps;
  steps.push_back(Poll(what + " shown as " + fmt::format("{}", fmt::join(amounts, ", ")), [shown, amounts] {
    const std::vector<std::string> counts = shown();
    if (counts.empty()) return Outcome::Pending();
    if (counts != amounts) return Outcome::Failed(fmt::format("the reward popup shows {}", fmt::join(counts, ", ")));
    return Outcome::Done();
  }));
  steps.push_back(Tap(kPanel + "/Image (3)"));
  steps.push_back(WaitFor("the reward popup closed", [] { return Shown(kPanel) == nullptr; }));
  return steps;
}

engine::GameObject* StoryWindowPart(const std::string& path) {
  auto runner = game::GameStoryManager::gi();
  engine::GameObject* window = runner ? runner->storyWindow.get() : nullptr;
  if (!window || !window->activeInHierarchy()) return nullptr;
  engine::Transform* part = window->transform()->Find(path);
  return part && part->gameObject()->activeInHierarchy() ? part->gameObject() : nullptr;
}

Step ReadTheStoryUntil(std::string what, std::function<bool()> until, double seconds) {
  return Poll(std::move(what), [until = std::move(until), guide = GuideTaps()] {
    if (until()) return Outcome::Done();
    if (guide()) return Outcome::Pending();
    if (engine::GameObject* scene = StoryWindowPart("SceneWindow/ClickBackground"))
      if (auto* button = scene->GetComponent<engine::Button>()) button->Press();
    return Outcome::Pending();
  }, seconds);
}

namespace {

// What the dress-up result panel shows: its score from the server and its rewards, "id:count" a cell.
std::string DressUpResult() {
  auto game = game::MiniGameClothChangeManager::gi();
  engine::GameObject* rewards = Shown("MiniGameClothChangeView:Result/Window/Rewards");
  if (!game || !rewards || !Shown("MiniGameClothChangeView:Result/Window/Confirm")) return {};
  std::string shown = fmt::format("score {}:", game->ServerRank());
  for (int i = 0; i < rewards->transform()->childCount(); ++i) {
    engine::GameObject* cell = rewards->transform()->GetChild(i)->gameObject();
    auto* reward = cell->activeInHierarchy() ? cell->GetComponent<game::ObtainMaterialBtn>() : nullptr;
    if (reward) shown += fmt::format(" {}:{}", reward->_matID, reward->MatCount ? reward->MatCount->text() : "");
  }
  return shown;
}

}  // namespace

std::vector<Step> PlayTheDressUp() {
  // The stand-in's answer to the challenge, whatever is worn: a score of 88, 80 gold and two of item 10001.
  static constexpr const char* kResult = "score 88: 0:80 10001:2";
  std::vector<Step> steps;
  // The sixth slot always holds a drawn piece, whatever the account owns.
  steps.push_back(Tap("MiniGameClothChangeView:ListBar/Overview/Part6", 60));
  steps.push_back(TapAt("a piece of the sixth slot's list", []() -> engine::GameObject* {
    engine::GameObject* list = Shown("MiniGameClothChangeView:ListBar/ItemBar/List/Port/Content");
    if (!list) return nullptr;
    for (int i = 0; i < list->transform()->childCount(); ++i) {
      engine::GameObject* cell = list->transform()->GetChild(i)->gameObject();
      if (cell->activeInHierarchy() && cell->GetComponent<engine::Button>()) return cell;
    }
    return nullptr;
  }));
  steps.push_back(Check("the piece worn", []() -> std::optional<std::string> {
    auto game = game::MiniGameClothChangeManager::gi();
    if (!game || !game->MiniGameRoleEquipping[6]) return "nothing in the sixth slot";
    return std::nullopt;
  }));
  steps.push_back(Tap("MiniGameClothChangeView:BtnConfirm"));
  steps.push_back(WaitFor(std::string("the result: ") + kResult, [] { return DressUpResult() == kResult; }));
  steps.push_back(Tap("MiniGameClothChangeView:Result/Window/Confirm"));
  return steps;
}

std::vector<Step> DressedForTheSpeech(int speech) {
  std::vector<Step> steps;
  steps.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/Battle"));
  steps.push_back(WaitForShown("StageMapView:"));
  steps.push_back(TapMiniGameNode(game::StageMapNodeState::Speech, speech));
  steps.push_back(ReadTheStoryUntil("the story up to the challenge",
                                    [] { return Shown("MiniGameClothChangeView:BtnConfirm") != nullptr; }, 60));
  Then(steps, PlayTheDressUp());
  steps.push_back(ReadTheStoryUntil("the story on to its speech", [] { return Shown("MiniGameSpeechView:Main") != nullptr; }, 60));
  return steps;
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
