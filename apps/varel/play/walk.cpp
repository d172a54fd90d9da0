/*
 * Builds the steps a scripted walk is made of and the readings of the screen they rest on. A step
 * carries a poll that answers done, pending with a reason, or failed. Lookups go through Shown,
 * which finds an object only while it is active, so steps wait for screens instead of holding
 * pointers to them. Taps and typing run over several polls through a Hand that the copies of a
 * step's poll share. The longer sequences, such as the dress-up challenge, are lists of these
 * steps joined with Then and ThenIf, and their order matters because each step counts on the
 * screen the one before it left.
 */
#include "apps/varel/play/walk.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "app/home/main_view.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "config/item_equip_db.h"
#include "config/level_walk.h"
#include "frame/items/resource_type.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view.h"
#include "frame/view/view_mgr.h"
#include "game/guide/guide_relays.h"
#include "game/guide/player_guide_manager.h"
#include "game/guide/player_guide_view.h"
#include "game/messenger/ui_sound_call.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "game/minigames/mini_game_cloth_change_view.h"
#include "game/outfits/mini_game_outfit.h"
#include "game/notices/bulletin_sign_view.h"
#include "game/stages/stage_data.h"
#include "game/story/game_story_manager.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::client::play {

// A colon puts the root in a shown view and is looked for before any slash:
// "PopupView:Canvas/RwardPanel" searches that view for "Canvas/RwardPanel". Without a colon the
// part before the first slash names the root object. Null stands both for an object that does not
// exist and for one that is hidden.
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
  // A path that is only a root, such as "StageMapView:" with nothing after the colon, means the
  // root itself.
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
    // Each visit overwrites `found`, so the walk is told to go on only while `pick` has returned
    // null; the first match is the one kept.
    found = pick(object);
    return found == nullptr;
  });
  return found;
}

namespace {

// The reading of the rewards and the steps that close the popup share this path, so they look at
// the same panel.
const std::string kRewardPanel = "PopupView:Canvas/RwardPanel";

// A resource other than an item by the word the walks name it with.
std::string KindName(game::ResourceType kind) {
  using game::ResourceType;
  switch (kind) {
    case ResourceType::ROLE: return "character";
    case ResourceType::GOLD: return "gold";
    case ResourceType::Diamond: return "diamond";
    case ResourceType::PaidDiamond: return "paid-diamond";
    case ResourceType::FreeDiamond: return "free-diamond";
    case ResourceType::SP: return "vitality";
    case ResourceType::GOODFEELING: return "favour";
    case ResourceType::AdminExp: return "player-exp";
    case ResourceType::RoleExp: return "character-exp";
    case ResourceType::FinshExp: return "finish-exp";
    case ResourceType::NationExp: return "nation-exp";
    // A kind without a word of its own still reads as something a walk can compare, its number: a
    // value of 42 gives "kind42".
    default: return "kind" + std::to_string(static_cast<int>(kind));
  }
}

}  // namespace

// One entry for each active cell, in the grid's order, separated by spaces: item 10001 with the
// amount "2" followed by gold with the amount "80" reads "10001:2 gold:80". Empty when the popup
// is hidden and also while it has no active cell yet.
std::string RewardsShown() {
  engine::GameObject* grid = Shown(kRewardPanel + "/Holder/Scroll View/Viewport/Content");
  std::string shown;
  for (int i = 0; grid && i < grid->transform()->childCount(); ++i) {
    engine::GameObject* cell = grid->transform()->GetChild(i)->gameObject();
    if (!cell->activeInHierarchy()) continue;
    auto* item = cell->GetComponent<game::ui::UIGameItem>();
    // An amount whose label is hidden is left out together with its colon, so such an entry is the
    // bare id or word.
    const bool counted = item && item->amount && item->amount->gameObject()->activeInHierarchy();
    if (!shown.empty()) shown += ' ';
    // A cell without the item component still takes a place as "?", so an unexpected entry makes
    // the comparison differ instead of going unnoticed.
    if (!item) shown += '?';
    else if (item->Type() == game::ResourceType::TOOL) shown += std::to_string(item->ID());
    else shown += KindName(item->Type());
    if (counted) shown += ':' + item->amount->text();
  }
  return shown;
}

// `rewards` is compared as text with what RewardsShown returns, so the order of the entries, the
// words for the kinds and the amounts must all match exactly.
std::vector<Step> RewardsTaken(const std::string& what, std::string rewards) {
  std::vector<Step> steps;
  // The popup fills its entries over a frame or two: what it shows is taken once it matches, and named if it
  // never does.
  steps.push_back(Poll(what + " shown as " + rewards, [rewards] {
    const std::string shown = RewardsShown();
    if (shown.empty()) return Outcome::Pending("the reward popup is not shown");
    return shown == rewards ? Outcome::Done() : Outcome::Pending("the reward popup shows " + shown);
  }));
  steps.push_back(Tap(kRewardPanel + "/Image (3)"));
  // The tap ends before the panel has to be gone; waiting here keeps the next step from acting
  // while the popup still covers the screen.
  steps.push_back(WaitFor("the reward popup closed", [] { return Shown(kRewardPanel) == nullptr; }));
  return steps;
}

// The offer is recognised by the id of the piece in it. An offer for some other piece leaves the
// first step pending, so it is not declined by mistake.
std::vector<Step> PutOnOfferDeclined(int piece, const std::string& what) {
  std::vector<Step> steps;
  steps.push_back(WaitFor("the offer to put " + what + " on", [piece] {
    engine::GameObject* cell = Shown("PopupView:Canvas/FastEquip/Holder/UIItem");
    auto* item = cell ? cell->GetComponent<game::ui::UIGameItem>() : nullptr;
    return item && item->ID() == piece;
  }));
  steps.push_back(Tap("PopupView:Canvas/FastEquip/Black"));
  steps.push_back(WaitFor("the offer closed", [] { return !Shown("PopupView:Canvas/FastEquip"); }));
  return steps;
}

// Unlike RewardsShown, this skips cells without an item component, writes the id whatever the
// kind, and always writes the colon: a cell with no amount label reads "10001:". Empty for a
// hidden grid as well as for one without items.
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
  // The path is captured by value and looked up again at each poll, so the step can be built long
  // before its screen exists.
  return TapAt(path, [path] { return Shown(path); }, seconds);
}

// The end of a gesture is not the end of the step that made it, so anything but a failure becomes
// pending, and the step looks at the screen again on a later poll.
Outcome KeepGoing(const Outcome& gesture) { return gesture.failed() ? gesture : Outcome::Pending(gesture.why); }

// A step that may make several gestures. `look` is asked only while the hand is free, and it alone
// can end the step as done; a gesture under way can only keep it pending or fail it.
Step Play(std::string what, std::function<Outcome(Hand&)> look, double seconds) {
  // The poll is a std::function and may be copied; the shared pointer makes every copy continue
  // the same gesture.
  auto hand = std::make_shared<Hand>();
  return Poll(
      std::move(what),
      [hand, look = std::move(look)] {
        if (hand->Busy()) return KeepGoing(hand->Continue());
        return look(*hand);
      },
      seconds);
}

namespace {

// The gesture `act` starts with the step's hand on the object `find` names, once that was already shown a
// frame before (a screen wires its controls as it first runs), and the gesture run to its end.
Step OnceShown(std::string what, std::function<engine::GameObject*()> find,
               std::function<Outcome(Hand&, engine::GameObject*)> act, double seconds) {
  // With the same object found each time, the first poll only remembers it, the second starts the
  // gesture, and later ones continue it. An object that goes away or is replaced in between starts
  // the count again.
  auto seen = std::make_shared<engine::Ref<engine::GameObject>>();
  auto hand = std::make_shared<Hand>();
  return Poll(
      std::move(what),
      [find = std::move(find), act = std::move(act), seen, hand] {
        // The gesture's own outcome is returned here, not turned into pending as in Play, so the
        // step is over when its one gesture is. `find` is not asked meanwhile, so the object may
        // vanish under the tap without disturbing it.
        if (hand->Busy()) return hand->Continue();
        engine::GameObject* object = find();
        // This has to be worked out before `seen` is overwritten below; the other way round every
        // object would count as shown before.
        const bool shownBefore = object && seen->get() == object;
        *seen = engine::Ref<engine::GameObject>(object);
        if (!object) return Outcome::Pending("it is not shown");
        return shownBefore ? act(*hand, object) : Outcome::Pending();
      },
      seconds);
}

}  // namespace

Step TapAt(std::string what, std::function<engine::GameObject*()> find, double seconds) {
  return OnceShown(
      "tapping " + what, std::move(find), [](Hand& hand, engine::GameObject* object) { return hand.Tap(object); },
      seconds);
}

Step TypeInto(const std::string& path, std::string text, double seconds) {
  return OnceShown(
      "typing '" + text + "' into " + path, [path] { return Shown(path); },
      [text](Hand& hand, engine::GameObject* object) { return hand.Type(object, text); }, seconds);
}

// A hidden object, one without a text component and a text that is empty all read the same, as an
// empty string.
std::string TextAt(const std::string& path) {
  engine::GameObject* object = Shown(path);
  auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
  return text ? text->text() : std::string();
}

// The condition can only be met or not yet met. This step never fails by itself, so a condition
// that cannot come true stays pending.
Step WaitFor(std::string what, std::function<bool()> done, double seconds) {
  return Poll(
      "waiting for " + what, [done = std::move(done)] { return done() ? Outcome::Done() : Outcome::Pending(); },
      seconds);
}

Step WaitForShown(const std::string& path, double seconds) {
  return WaitFor(path, [path] { return Shown(path) != nullptr; }, seconds);
}

// Judged on the first poll without waiting: a problem fails the step at once, and nullopt passes
// it. Whatever needs time to appear has to be waited for by an earlier step.
Step Check(std::string what, std::function<std::optional<std::string>()> problem) {
  return Poll(std::move(what), [problem = std::move(problem)] {
    if (auto why = problem()) return Outcome::Failed(*why);
    return Outcome::Done();
  });
}

namespace {

// The first panel the popup view shows, by name; empty when it shows none.
std::string PopupShown() {
  engine::GameObject* canvas = Shown("PopupView:Canvas");
  for (int i = 0; canvas && i < canvas->transform()->childCount(); ++i) {
    engine::GameObject* panel = canvas->transform()->GetChild(i)->gameObject();
    // Shown has already made sure that the canvas is active in the hierarchy, so a direct child's
    // own flag is enough to tell whether it is on the screen.
    if (panel->activeSelf()) return panel->name();
  }
  return {};
}

}  // namespace

namespace {

// Screens beneath the home screen that the home screen does not hold itself.
bool UnderHome(engine::GameObject* shown, engine::GameObject* home) { return game::ViewMgr::DrawnUnder(shown, home); }

// These two views may be active with nothing to show, so being active says nothing about them.
// NotAtHome judges them by their contents instead: the popup view by its panels, the guide by
// whether it is playing.
bool OwnOrOverlay(game::View* view) {
  return view->gameObject()->name() == "PopupView" || dynamic_cast<game::PlayerGuideView*>(view) != nullptr;
}

}  // namespace

// The result is also empty when the home screen itself is not shown, so an empty list alone does
// not mean that the player is at home.
std::vector<engine::GameObject*> ScreensUnderHome() {
  std::vector<engine::GameObject*> under;
  auto* home = game::ViewMgr::GetView<game::ui::MainView>("MainView");
  if (!home || !home->gameObject()->activeInHierarchy()) return under;
  for (game::View* view : engine::FindObjectsOfType<game::View>()) {
    engine::GameObject* shown = view->gameObject();
    if (!shown->activeInHierarchy() || OwnOrOverlay(view)) continue;
    if (UnderHome(shown, home->gameObject())) under.push_back(shown);
  }
  return under;
}

// Nullopt means at home with nothing in the way; otherwise the text gives the first obstacle
// found. The home screen is tested first because the checks below dereference it. With
// `underCounts`, a screen left open beneath the home screen is an obstacle too; without it, only
// what stands over the home screen is.
std::optional<std::string> NotAtHome(bool underCounts) {
  auto* home = game::ViewMgr::GetView<game::ui::MainView>("MainView");
  if (!home || !home->gameObject()->activeInHierarchy()) return "the home screen is not shown";
  if (home->loginLock) return "the home screen is still taking over from the login";
  if (game::SceneTransition::sceneName() != game::SceneMgr::MAIN_STAGE)
    return "the scene is " + game::SceneTransition::sceneName();
  if (auto overlay = game::SceneTransition::gi(); overlay && !overlay->recordMap.empty())
    return "a scene change is under way";
  if (auto* guide = game::ViewMgr::GetView<game::PlayerGuideView>(); guide && guide->Playing())
    return fmt::format("tutorial section {} is playing", guide->currPlayingSection);
  if (auto manager = game::PlayerGuideManager::gi(); manager && manager->isInGuideProgressing())
    return "a tutorial is under way";
  if (auto story = game::GameStoryManager::gi(); story && story->storyWindow && story->storyWindow->activeInHierarchy())
    return "the story window is up";
  // This must be asked separately, since the loop below passes over the popup view whatever it
  // shows.
  if (std::string popup = PopupShown(); !popup.empty()) return "the popup " + popup + " is on the screen";
  // Every other screen shown stands over the home screen; the home screen's own parts and the popup view's
  // empty canvas do not.
  for (game::View* view : engine::FindObjectsOfType<game::View>()) {
    engine::GameObject* shown = view->gameObject();
    if (!shown->activeInHierarchy() || shown->transform()->IsChildOf(home->transform())) continue;
    if (OwnOrOverlay(view)) continue;  // the popup view's empty canvas; the guide idle: checked above
    if (UnderHome(shown, home->gameObject())) {
      if (underCounts) return "the screen " + shown->name() + " is left open under the home screen";
      continue;
    }
    return "the screen " + shown->name() + " is over the home screen";
  }
  return std::nullopt;
}

namespace {

// The target of the forced tutorial step on the screen: the object its relay sits on.
engine::GameObject* GuideTarget() {
  // Each loop returns on its first relay, so buttons come before orbs and orbs before the
  // messenger's items when several kinds are present.
  for (auto* relay : engine::FindObjectsOfType<game::BtnRecover>()) return relay->gameObject();
  for (auto* relay : engine::FindObjectsOfType<game::OrbRecover>()) return relay->gameObject();
  for (auto* relay : engine::FindObjectsOfType<game::WechatItemRecover>()) return relay->gameObject();
  return nullptr;
}

}  // namespace

// Nullopt tells the caller that no tutorial is playing and that it may act itself. Any other
// answer means the tutorial has the screen, and it is pending or failed but never done. Each call
// makes a memory of its own for the target last seen, so one step should keep the function it got
// instead of asking for a new one at each poll.
std::function<std::optional<Outcome>(Hand&)> GuideTaps() {
  auto seen = std::make_shared<engine::Ref<engine::GameObject>>();
  return [seen](Hand& hand) -> std::optional<Outcome> {
    auto* view = game::ViewMgr::GetView<game::PlayerGuideView>();
    if (!view || !view->Playing()) {
      *seen = {};
      return std::nullopt;
    }
    engine::GameObject* target = nullptr;
    // The target stays null here, which also clears `seen`: once the animation is over, the target
    // has to be found on two polls again before it is tapped.
    if (view->isWaitingForAnAnimeEnd) {
      // Nothing to tap until the screen below has played its animation.
    } else if (view->isCurrStepForce) {
      target = GuideTarget();
    } else if (view->BlackBGImage && view->BlackBGImage->gameObject()->activeInHierarchy()) {
      target = view->BlackBGImage->gameObject();
    }
    // The target must be the same on two polls in a row. After the tap `seen` is emptied, so a
    // target that stays up is not tapped again on the very next look.
    const bool shownBefore = target && seen->get() == target;
    *seen = engine::Ref<engine::GameObject>(target);
    if (!shownBefore) return Outcome::Pending("a tutorial step is coming");
    *seen = {};
    return KeepGoing(hand.Tap(target));
  };
}

Step TutorialTappedThrough(int section) {
  // Whether the account had the section finished when the step began: then the screen raises none.
  auto before = std::make_shared<std::optional<bool>>();
  return Play(fmt::format("tutorial section {} tapped through", section),
              [section, before, guide = GuideTaps()](Hand& hand) {
    auto manager = game::PlayerGuideManager::gi();
    if (!manager) return Outcome::Failed("no tutorial manager");
    // Read at the first poll and not when the step is built: walks are put together ahead of time,
    // and an earlier step may finish the section.
    if (!*before) *before = manager->IsFinished(section);
    if (**before) return Outcome::Done();
    std::optional<Outcome> playing = guide(hand);
    if (playing && playing->failed()) return *playing;
    // All three must hold. A section can be marked finished while its view is still playing, and
    // leaving then would hand the next step a screen the tutorial still covers.
    if (!playing && !manager->isInGuideProgressing() && manager->IsFinished(section)) return Outcome::Done();
    return playing ? Outcome::Pending(playing->why) : Outcome::Pending("the section has not started");
  });
}

// A panel can be active and still be transparent or closed to input, so its canvas group decides.
// A panel without a canvas group counts as not shown.
bool PanelShown(const std::string& path) {
  engine::GameObject* panel = Shown(path);
  auto* group = panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr;
  return group && group->interactable() && group->alpha() > 0;
}

// `path` is relative to the story window, which is reached through the story manager and not by a
// view's name, so Shown's "View:path" form does not apply here.
engine::GameObject* StoryWindowPart(const std::string& path) {
  auto runner = game::GameStoryManager::gi();
  engine::GameObject* window = runner ? runner->storyWindow.get() : nullptr;
  if (!window || !window->activeInHierarchy()) return nullptr;
  engine::Transform* part = window->transform()->Find(path);
  return part && part->gameObject()->activeInHierarchy() ? part->gameObject() : nullptr;
}

Step ReadTheStoryUntil(std::string what, std::function<bool()> until, double seconds) {
  return Play(std::move(what), [until = std::move(until), guide = GuideTaps()](Hand& hand) {
    // The goal is tested before anything is tapped, so no tap follows once it is reached. A
    // tutorial comes next, ahead of the story's own background, since it takes the taps while it
    // plays.
    if (until()) return Outcome::Done();
    if (auto playing = guide(hand)) return *playing;
    if (engine::GameObject* scene = StoryWindowPart("SceneWindow/ClickBackground")) return KeepGoing(hand.Tap(scene));
    return Outcome::Pending("the story's scene is not shown");
  }, seconds);
}

namespace {

// What the dress-up result panel shows: its score from the server and its rewards, "id:count" a cell.
std::string DressUpResult() {
  // Nothing is read until both the rewards and the confirm button are shown. A score of 85 with
  // two reward cells reads "score 85: 0:80 10001:2", the form PlayTheDressUp compares with.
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

namespace {

// The score (before its share of 100) the challenge gives the outfit worn with `piece` in `slot` instead of
// what the slot holds, as the screen counts it: each wanted tag up to its amount, each unwanted one off up to
// its cap.
int ScoreWith(const game::MiniGameClothChangeManager& game, int slot, int piece) {
  auto table = game::ItemEquipDB::gi();
  std::map<int, int> tags;
  // Slots are counted from 1; entry 0 of the array is left out of the score.
  for (int s = 1; s < static_cast<int>(game.MiniGameRoleEquipping.size()); ++s) {
    const auto& worn = game.MiniGameRoleEquipping[s];
    // An id of 0 stands for an empty slot and adds no tags, as does an id the table has no row
    // for.
    const int id = s == slot ? piece : worn ? worn->id : 0;
    auto row = id && table ? table->GetDataById(id) : nullptr;
    if (!row) continue;
    for (const auto& [tag, value] : game::MiniGameClothChangeManager::TagStrProcess(row->TagAttr)) tags[tag] += value;
  }
  // If the outfit has 40 of a tag wanted up to 30, and 20 of an unwanted tag capped at 10, the
  // score is 30 - 10 = 20. It falls below zero when the unwanted tags outweigh the wanted ones.
  int score = 0;
  for (const auto& [tag, wanted] : game.BestScoreDic()) score += std::min(tags[tag], wanted);
  for (const auto& [tag, cap] : game.WorstScoreDic())
    if (auto it = tags.find(tag); it != tags.end()) score -= std::min(it->second, cap);
  return score;
}

// The cell of the shown list whose piece scores best in `slot`; null while no list shows. A tie keeps the
// piece worn (its cell is returned too, and tapping it is left out).
engine::GameObject* BestPieceCell(int slot, int* piece = nullptr) {
  engine::GameObject* list = Shown("MiniGameClothChangeView:ListBar/ItemBar/List/Port/Content");
  auto game = game::MiniGameClothChangeManager::gi();
  auto* pieces = list ? list->GetComponent<game::MiniGameSpawnItemBtn>() : nullptr;
  if (!pieces || !game) return nullptr;
  const auto& worn = game->MiniGameRoleEquipping[slot];
  const int wornId = worn ? worn->id : 0;
  engine::GameObject* best = nullptr;
  // The worn piece's score is the one to beat, so another piece must be strictly better to replace
  // it. With nothing worn the start is the lowest int, and the first usable cell wins whatever it
  // scores.
  int bestId = 0, bestScore = wornId ? ScoreWith(*game, slot, wornId) : std::numeric_limits<int>::min();
  // Cell i shows entry i of the list. Stopping at the shorter of the two keeps both lookups in
  // range while their lengths differ.
  const int cells = std::min<int>(list->transform()->childCount(), static_cast<int>(pieces->showingList.size()));
  for (int i = 0; i < cells; ++i) {
    engine::GameObject* cell = list->transform()->GetChild(i)->gameObject();
    if (!pieces->showingList[i] || !cell->activeInHierarchy() || !cell->GetComponent<engine::Button>()) continue;
    const int id = pieces->showingList[i]->id;
    if (id == wornId) {
      // The worn piece's cell is only a fallback: it does not displace a better one found earlier,
      // and a better one found later displaces it.
      if (!best) best = cell, bestId = id;
      continue;
    }
    const int score = ScoreWith(*game, slot, id);
    if (score > bestScore) best = cell, bestId = id, bestScore = score;
  }
  if (piece) *piece = bestId;
  return best;
}

// Opens the slot's list, wears its best piece unless it is worn already, and goes back to the parts.
std::vector<Step> WearTheBestPiece(int slot) {
  std::vector<Step> steps;
  const std::string part = "MiniGameClothChangeView:ListBar/Overview/Part" + std::to_string(slot);
  steps.push_back(Tap(part, 60));
  steps.push_back(WaitFor("the list of slot " + std::to_string(slot), [slot] { return BestPieceCell(slot) != nullptr; }));
  // ThenIf settles the question once. Asked again after the tap it would turn false, because the
  // best piece would then be the worn one.
  ThenIf(
      steps,
      [slot] {
        int piece = 0;
        auto game = game::MiniGameClothChangeManager::gi();
        const auto& worn = game ? game->MiniGameRoleEquipping[slot] : nullptr;
        return BestPieceCell(slot, &piece) && piece != (worn ? worn->id : 0);
      },
      {TapAt("the best piece of slot " + std::to_string(slot), [slot] { return BestPieceCell(slot); })});
  // Outside the condition, so the list is closed whether or not a piece was changed; the next
  // slot's part is tapped from the overview.
  steps.push_back(Tap("MiniGameClothChangeView:ListBar/ItemBar/BackBtn"));
  return steps;
}

}  // namespace

std::vector<Step> PlayTheDressUp() {
  // The server scores the outfit handed in as the screen does, and pays the challenge's reward: 80 gold and two
  // of item 10001.
  static constexpr const char* kRewards = "0:80 10001:2";
  std::vector<Step> steps;
  // The sixth slot always holds a drawn piece, whatever the account owns; the first and the sixth slot then wear
  // the piece of their list that scores best with the rest, since an outfit that scores nothing earns nothing
  // (an earlier play may have left a piece with an unwanted tag on).
  for (int slot : {1, 6}) Then(steps, WearTheBestPiece(slot));
  steps.push_back(Check("the piece worn", []() -> std::optional<std::string> {
    auto game = game::MiniGameClothChangeManager::gi();
    if (!game || !game->MiniGameRoleEquipping[6]) return "nothing in the sixth slot";
    // The rounded score is what counts, as in the result below: 0.4 rounds to 0 and fails here,
    // before the outfit is handed in.
    if (std::lround(game->ResultRank()) <= 0) return "the outfit worn scores nothing";
    return std::nullopt;
  }));
  steps.push_back(Tap("MiniGameClothChangeView:BtnConfirm"));
  steps.push_back(Poll(std::string("the result: the screen's score, ") + kRewards, [] {
    auto game = game::MiniGameClothChangeManager::gi();
    const std::string shown = DressUpResult();
    if (!game || shown.empty()) return Outcome::Pending("the result is not shown");
    // A score is never below 0: the screen's may be, when unwanted tags outweigh the wanted ones.
    const std::string wanted = fmt::format("score {}: {}", std::max(0L, std::lround(game->ResultRank())), kRewards);
    // A difference is pending and not a failure, so a panel still filling in gets time, and the
    // reason names both texts if they never agree.
    return shown == wanted ? Outcome::Done() : Outcome::Pending("the result shows " + shown + ", not " + wanted);
  }));
  steps.push_back(Tap("MiniGameClothChangeView:Result/Window/Confirm"));
  return steps;
}

// Goes from the home screen to the speech's own view, with the dress-up challenge on the way. Both
// stretches of story are read until the next screen appears, so the steps do not depend on how
// many lines the story has.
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

// The steps are moved out of `more`, which is taken by value, so a caller passing a named list
// keeps its own copy.
void Then(std::vector<Step>& steps, std::vector<Step> more) {
  for (Step& s : more) steps.push_back(std::move(s));
}

// `when` is asked at the first poll of the first added step, not while the walk is being built, so
// it can look at the screen the earlier steps led to. The answer is shared by all the added steps;
// if it is no, each of them is done at once.
void ThenIf(std::vector<Step>& steps, std::function<bool()> when, std::vector<Step> more) {
  auto play = std::make_shared<std::optional<bool>>();
  for (size_t i = 0; i < more.size(); ++i) {
    Step& step = more[i];
    step.poll = [first = i == 0, when, play, poll = std::move(step.poll)] {
      // This tests whether there is an answer yet, not what it is, so a no is remembered just as a
      // yes is and `when` runs once.
      if (first && !*play) *play = when();
      return play->value_or(false) ? poll() : Outcome::Done();
    };
    steps.push_back(std::move(step));
  }
}

Step LeaveTheCharacterScreen() {
  return Play("leaving the character screen", [](Hand& hand) {
    if (!NotAtHome()) return Outcome::Done();
    // The panels' own ways back come before the selection's. One is tapped at a time, and the home
    // screen is tested again after each, so leaving from a character takes as many rounds as there
    // are screens to close.
    for (const char* back : {"CharacterView:FemalePanel/BackToSelect", "CharacterView:MalePanel/Org/BackToSelect",
                             "CharacterView:SelectPanel/Back"})
      if (engine::GameObject* shown = Shown(back)) return KeepGoing(hand.Tap(shown));
    return Outcome::Pending("no way back is shown");
  });
}

// Gives -1 for a hidden or empty text and for anything but plain digits, such as "x3" or "1,200",
// so a missing count cannot be taken for zero.
int NumberAt(const std::string& path) {
  const std::string shown = TextAt(path);
  // The unsigned char matters: std::isdigit is undefined for negative values, which the bytes of
  // non-ASCII text can be where char is signed.
  const bool digits = !shown.empty() && std::all_of(shown.begin(), shown.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  if (!digits) return -1;
  // A count past the int's range reads as the client holds it, at the top.
  int64_t value = 0;
  // std::from_chars leaves `value` untouched when the number does not fit, so without this test a
  // count too large for 64 bits would read as 0.
  const std::errc error = std::from_chars(shown.data(), shown.data() + shown.size(), value).ec;
  return error == std::errc::result_out_of_range ? std::numeric_limits<int>::max() : game::level_walk::ToInt(value);
}

// With a stock of 5 and a count of 2, the cell must show 5 before the first tap, 4 before the
// second and 3 before the step is done. Each tap is thus confirmed by the screen before the next.
// `stock` has to keep giving the amount from before the choosing, and a count of 0 is done without
// a tap once the stock is shown.
Step ChooseItems(std::string what, const std::string& cell, std::function<int()> stock, std::function<int()> count) {
  auto chosen = std::make_shared<int>(0);
  return Play(std::move(what), [cell, stock, count, chosen](Hand& hand) {
    const int left = NumberAt(cell + "/Count");
    // The subtraction is done in 64 bits so that it cannot overflow an int. A hidden cell reads -1
    // and normally just keeps the step waiting.
    if (left != int64_t{stock()} - *chosen) return Outcome::Pending("the item's count shows " + std::to_string(left));
    if (*chosen == count()) return Outcome::Done();
    engine::GameObject* item = Shown(cell);
    if (!item) return Outcome::Pending("the item is not shown");
    // Counted as the tap starts; Play does not look again until the gesture has ended, so one tap
    // is not counted twice.
    ++*chosen;
    return KeepGoing(hand.Tap(item));
  });
}

}  // namespace varel::client::play
