#include "apps/varel/play/explore.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <unordered_map>
#include <vector>

#include "account/login_view.h"
#include "apps/varel/auto_login.h"
#include "apps/varel/play/hands.h"
#include "apps/varel/play/walk.h"
#include "apps/varel/play/way_home.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/execute_events.h"
#include "engine/ui/events/hit_test.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_manager.h"
#include "game/battle/view/battle_view_model.h"
#include "game/messenger/wechat_detailed_btm.h"
#include "game/models/live2_d_capture.h"
#include "net/game_tcp_client.h"
#include "net/network_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_view.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"

namespace varel::client {

std::atomic<uint64_t> Explorer::seed_{0};
std::atomic<int64_t> Explorer::step_{0};

namespace {

using engine::GameObject;
using engine::Vector2;
using Clock = std::chrono::steady_clock;

// ---- what a player could see

// Each shown object's visible state by (object, what): shown or hidden, where it is, its colour, text, sprite,
// whether it can be pressed, a toggle's value, a group's alpha, a sound playing.
using Look = std::unordered_map<uint64_t, uint64_t>;

uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }
uint64_t Quantised(float v) { return static_cast<uint64_t>(std::llround(static_cast<double>(v) * 4.0)); }
uint64_t ColourOf(const engine::Color& c) {
  return Mix(Mix(Mix(Quantised(c.r * 64), Quantised(c.g * 64)), Quantised(c.b * 64)), Quantised(c.a * 64));
}

enum What : uint64_t { kActive, kPlace, kColour, kText, kSprite, kPressable, kOn, kAlpha, kSound, kTyped };

uint64_t KeyOf(const GameObject* go, What what) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(go->GetInstanceID())) << 4) | what;
}

Look LookNow() {
  Look look;
  engine::FindComponentsInScenes(true, [&look](const engine::Component* c) {
    const GameObject* go = c->gameObject();
    if (!go) return false;
    const bool shown = go->activeInHierarchy();
    auto put = [&](What what, uint64_t value) {
      uint64_t& slot = look[KeyOf(go, what)];
      slot = Mix(slot, value);
    };
    if (auto* t = dynamic_cast<const engine::Transform*>(c)) {
      put(kActive, shown);
      if (shown) {
        const engine::Vector3 p = t->position();
        put(kPlace, Mix(Quantised(p.x), Quantised(p.y)));
      }
      return false;
    }
    if (!shown) return false;
    if (auto* g = dynamic_cast<const engine::Graphic*>(c)) {
      put(kColour, Mix(g->enabled(), ColourOf(g->color())));
      if (auto* text = dynamic_cast<const engine::Text*>(c)) put(kText, std::hash<std::string>{}(text->text()));
      if (auto* image = dynamic_cast<const engine::Image*>(c))
        put(kSprite, reinterpret_cast<uintptr_t>(image->sprite()));
    } else if (auto* s = dynamic_cast<const engine::Selectable*>(c)) {
      put(kPressable, s->IsInteractable());
      if (auto* toggle = dynamic_cast<const engine::Toggle*>(c)) put(kOn, toggle->isOn());
      // A focused field shows its caret and the phone's keyboard.
      if (auto* field = dynamic_cast<const engine::InputField*>(c))
        put(kTyped, Mix(std::hash<std::string>{}(field->text()), field->isFocused()));
    } else if (auto* group = dynamic_cast<const engine::CanvasGroup*>(c)) {
      put(kAlpha, Mix(Quantised(group->alpha()), group->blocksRaycasts()));
    } else if (auto* source = dynamic_cast<const engine::AudioSource*>(c)) {
      put(kSound, Mix(source->isPlaying(), reinterpret_cast<uintptr_t>(source->clip())));
    }
    return false;
  });
  return look;
}

// Whether `after` differs from `before` in anything that held still over the two looks before the touch
// (`restless`: what changed between them on its own, a running animation or a countdown, proves nothing).
bool Changed(const Look& earlier, const Look& before, const Look& after) {
  auto restless = [&](uint64_t key) {
    auto e = earlier.find(key), b = before.find(key);
    return e == earlier.end() || b == before.end() || e->second != b->second;
  };
  for (const auto& [key, value] : after) {
    auto b = before.find(key);
    if ((b == before.end() || b->second != value) && !restless(key)) return true;
    // A new object that was not there at all: shown by the touch.
    if (b == before.end() && earlier.find(key) == earlier.end()) return true;
  }
  for (const auto& [key, value] : before)
    if (after.find(key) == after.end() && !restless(key)) return true;
  return false;
}

// Whether the look saw the object shown.
bool ShownIn(const Look& look, const GameObject* go) {
  auto it = look.find(KeyOf(go, kActive));
  return it != look.end() && it->second == Mix(0, 1);
}

// ---- what a finger reaches

// Controls a restless player keeps away from, and a selected tab, are the way home's too (play/way_home.h).
using play::LeftAlone;
using play::SelectedTab;

bool AncestorNamed(GameObject* go, const std::function<bool(const std::string&)>& named, int levels) {
  for (engine::Transform* t = go->transform(); t && levels-- >= 0; t = t->parent())
    if (named(t->gameObject()->name())) return true;
  return false;
}

// A tab or a filter of a bar drawn as buttons, or a row of a list to choose from: tapping the one already chosen
// is meant to change nothing, and which one is chosen may show only in the bar's or the row's own drawing.
bool ATabOfABar(GameObject* go) {
  const std::string& name = go->name();
  if (name.find("Tab") != std::string::npos || name.rfind("Switch", 0) == 0) return true;
  engine::Transform* parent = go->transform()->parent();
  if (parent && parent->gameObject()->name() == "Content" && go->GetComponentInParent<engine::ScrollRect>())
    return true;
  return AncestorNamed(
      go->transform()->parent() ? go->transform()->parent()->gameObject() : go,
      [](const std::string& n) { return n.find("Tab") != std::string::npos || n == "Types" || n == "Tgls" || n == "Toggles"; },
      1);
}

// The messenger's answer already picked: its text waits in the send bar.
bool ThePickedAnswer(GameObject* go) {
  auto* bar = go->GetComponentInParent<game::WechatDetailedBtm>();
  engine::RectTransform* content = bar && bar->choices ? bar->choices->content() : nullptr;
  if (!content || !bar->waitText || !bar->waitText->gameObject()->activeInHierarchy()) return false;
  const int at = bar->currentChoice;
  return at >= 0 && at < content->childCount() && go->transform()->IsChildOf(content->GetChild(at));
}

// What a tap has chosen already and shows as chosen in its own way: a field with the caret in it, the entry a
// snapping strip has centred, and the messenger's answer picked.
bool ChosenAlready(GameObject* go) {
  if (auto* field = go->GetComponent<engine::InputField>(); field && field->isFocused()) return true;
  if (ThePickedAnswer(go)) return true;
  auto* strip = go->GetComponentInParent<game::TailorScrollRectSnap>();
  return strip && strip->minButtonNum >= 0 && strip->minButtonNum < static_cast<int>(strip->bttn.size()) &&
         strip->bttn[static_cast<size_t>(strip->minButtonNum)].get() == go;
}

// A tip on the screen: the popup queue does not show a tip again while it is up, so a tap that asks for the
// same tip again shows nothing new.
bool ATipIsUp() { return play::Shown("PopupView:Canvas/InfoPanel") != nullptr; }

// The tutorial's overlay swallows the taps beside its hole, as it means to.
bool UnderTheTutorial(GameObject* go) {
  return AncestorNamed(go, [](const std::string& n) { return n == "PlayerGuideView"; }, 64);
}

// The screen the object is on: the shown screen it lies under, else its root.
GameObject* ScreenOf(GameObject* go) {
  for (GameObject* view : game::ViewMgr::GetAll(false))
    if (go->transform()->IsChildOf(view->transform())) return view;
  engine::Transform* t = go->transform();
  while (t->parent()) t = t->parent();
  return t->gameObject();
}

// Whether anything on the object's screen changed between the two looks on its own (an animation, a
// countdown): a tap's effect there may hide in it, so the tap proves nothing.
bool ScreenMovesOnItsOwn(GameObject* go, const Look& earlier, const Look& before) {
  std::set<uint32_t> ids;
  for (engine::Transform* t : ScreenOf(go)->GetComponentsInChildren<engine::Transform>(true))
    ids.insert(static_cast<uint32_t>(t->gameObject()->GetInstanceID()));
  // The characters a screen shows stand on the one model stage, outside it: a zoom that is still moving one
  // hides the next zoom's move.
  if (auto stage = game::Live2DCapture::gi())
    for (auto* record : stage->gameObject()->GetComponentsInChildren<game::Live2DCaptureHolder>(true))
      if (record->holder) ids.insert(static_cast<uint32_t>(record->holder->GetInstanceID()));
  auto differs = [&](const Look& a, const Look& b) {
    for (const auto& [key, value] : a) {
      auto other = b.find(key);
      if ((other == b.end() || other->second != value) && ids.count(static_cast<uint32_t>(key >> 4))) return true;
    }
    return false;
  };
  return differs(earlier, before) || differs(before, earlier);
}

// What a tap opened on the control's screen: each object shown now that neither look before the touch saw
// shown, under a parent shown before it (a panel, not its insides).
std::vector<engine::Ref<GameObject>> OpenedSince(GameObject* control, const Look& earlier, const Look& before) {
  std::vector<engine::Ref<GameObject>> opened;
  for (engine::Transform* t : ScreenOf(control)->GetComponentsInChildren<engine::Transform>(true)) {
    GameObject* go = t->gameObject();
    if (go->activeInHierarchy() && !ShownIn(before, go) && !ShownIn(earlier, go) && t->parent() &&
        ShownIn(before, t->parent()->gameObject()))
      opened.emplace_back(go);
  }
  return opened;
}

struct Reachable {
  GameObject* go = nullptr;
  bool control = false;  // an interactable control, not only something that listens to a finger
};

// Everything shown that takes a tap where a finger at its centre reaches it (a button nobody listens to
// counts: a finger reaches it, and its tap then fails as a dead control), in the scenes' order.
std::vector<Reachable> ReachableNow() {
  std::vector<Reachable> out;
  std::set<int32_t> seen;
  engine::FindComponentsInScenes(false, [&](const engine::Component* c) {
    if (!dynamic_cast<const engine::IPointerClickHandler*>(c)) return false;
    GameObject* go = const_cast<GameObject*>(c->gameObject());
    if (!go || !seen.insert(go->GetInstanceID()).second) return false;
    auto* selectable = go->GetComponent<engine::Selectable>();
    if (selectable && !selectable->IsInteractable()) return false;
    if (LeftAlone(go->name()) || SelectedTab(go)) return false;
    const std::string why = play::WhyNotReached(go);
    if (!why.empty() && why.rfind("a dead button", 0) != 0) return false;
    out.push_back({go, selectable != nullptr});
    return false;
  });
  return out;
}

// Whether anything on the screen takes a finger: a grid of points over it.
bool AnythingHit() {
  const float w = static_cast<float>(engine::device::ScreenWidth()), h = static_cast<float>(engine::device::ScreenHeight());
  for (int i = 1; i < 6; ++i)
    for (int j = 1; j < 6; ++j)
      if (engine::TopmostHit(Vector2{w * i / 6, h * j / 6}).gameObject) return true;
  return false;
}

// A battle's state, when one runs: what holds it when no way out leads anywhere.
std::string BattleState() {
  auto mgr = game::BattleManager::gi();
  const game::BattleViewModel* m = mgr ? mgr->battleModel.get() : nullptr;
  if (!m) return "";
  return fmt::format("; battle: wave {}, started {}, wave over {}, over {}, result handled {}, ultimate waiting {}, "
                     "scale {}{}",
                     mgr->Round(), m->battleIsStart, m->roundIsOver, m->battleIsCompleted, m->resultIsSended,
                     m->hasWaitingSkill, game::BattleViewModel::TimeScale(),
                     game::BattleViewModel::Paused() ? ", paused" : "");
}

// The popup queue when it holds something: what a tap asked for may wait there behind what it shows.
std::string PopupQueue() {
  using Popups = game::PopupMessageManager;
  if (Popups::needShows.empty()) return "";
  std::string queued;
  for (const auto& tip : Popups::needShows)
    queued += (queued.empty() ? "" : ", ") + std::to_string(static_cast<int>(tip->type)) + (tip->isShowing() ? "*" : "");
  return fmt::format("; popups queued: {}{}", queued, Popups::isShowing ? ", one showing" : "");
}

std::string ScreensShown() {
  std::string names;
  for (GameObject* view : game::ViewMgr::GetAll(true)) names += (names.empty() ? "" : ", ") + view->name();
  return names.empty() ? "no screen" : names;
}

// ---- the steps

enum class Action { TapControl, TapPoint, Drag, DoubleTap, Type };
const char* NameOf(Action a) {
  switch (a) {
    case Action::TapControl: return "tap";
    case Action::TapPoint: return "tap the point";
    case Action::Drag: return "drag";
    case Action::DoubleTap: return "double-tap";
    case Action::Type: return "type";
  }
  return "";
}

// Steps between two trips home; the way home a finger takes may last a minute of game time.
constexpr int kStepsAHome = 40;
constexpr float kHomeGameSeconds = 60;
// The way home through the login screen: its loading chain and the logins at both servers.
constexpr float kLoginGameSeconds = 300;
// Frames and game seconds a tap's effect may take to show (a screen that loads, an answer that comes).
constexpr int kWatchFrames = 30;
constexpr float kWatchGameSeconds = 2;
// Frames a step may wait for its target to come within reach before it is given up.
constexpr int kReachFrames = 45;
// Nothing on the screen takes a finger for this long (game and wall seconds): no screen is shown.
constexpr float kBlankGameSeconds = 20;
constexpr double kBlankWallSeconds = 10;
// Game seconds a screen may stay beneath the home screen before it counts as left there.
constexpr float kUnderHomeSeconds = 1;

}  // namespace

struct Explorer::State {
  enum class Phase { Next, Baseline, Act, Watch, Settle, Home };
  bool on = false;
  uint64_t seed = 0;
  std::function<void(const std::string&)> print;
  std::mt19937_64 rng;
  std::shared_ptr<play::Hand> hand = std::make_shared<play::Hand>();
  play::WayHome wayHome{true};
  std::function<std::optional<play::Outcome>(play::Hand&)> guide;
  Phase phase = Phase::Next;
  int64_t step = 0, steps = 0;
  int faults = 0;

  // The step under way; `tapped`: the control its finger taps, when it taps one (a point's too).
  Action action = Action::TapControl;
  engine::Ref<GameObject> target, tapped;
  bool targetIsControl = false;
  std::string targetPath, typed;
  Vector2 point, offset;
  int frames = 0, taps = 0;
  float since = 0;
  Look earlier, before;
  size_t requestsBefore = 0;
  size_t popupsBefore = 0;  // in the popup queue: a tap's tip may wait there behind another to show

  // What each control's last tap that opened anything opened, by the control's instance: tapped again while
  // all of it is still shown, it is meant to change nothing, as a tab already chosen is.
  std::unordered_map<int32_t, std::vector<engine::Ref<GameObject>>> opened;
  void NoteWhatItOpened() {
    GameObject* control = tapped.get();
    if (!control || !engine::IsAlive(control)) return;
    auto now = OpenedSince(control, earlier, before);
    if (!now.empty()) opened[control->GetInstanceID()] = std::move(now);
  }
  bool OpensWhatIsShown(GameObject* control) const {
    auto it = opened.find(control->GetInstanceID());
    return it != opened.end() && !it->second.empty() &&
           std::all_of(it->second.begin(), it->second.end(),
                       [](const engine::Ref<GameObject>& go) { return go && go->activeInHierarchy(); });
  }

  float homeSince = 0;
  std::optional<float> blankSince;
  std::optional<Clock::time_point> blankWallSince;

  // Requests seen going out, by op id (a resend keeps its op id), and their count.
  std::set<std::string> seenRequests;
  size_t requests = 0;

  // The client's error lines, taken from any thread and said on the main one; each text once, then counted.
  std::mutex errorsMutex;
  std::vector<std::string> newErrors;
  std::map<std::string, int> errorCounts;
  int listener = -1;
  // Calls on the phone's host the desktop host logs ("host: open url ...", an SDK call): a browser or the
  // SDK's own screen on a phone, which a player sees.
  std::atomic<int64_t> hostCalls{0};
  int64_t hostCallsBefore = 0;

  uint64_t Roll(uint64_t n) { return n ? rng() % n : 0; }

  void Say(const std::string& line) { print("explore: seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + line); }
  // Each fault said once, at its first step; its later returns are counted and said at the end.
  std::map<std::string, int> faultCounts;
  void Fault(const std::string& what) {
    ++faults;
    if (faultCounts[what]++ == 0) print(fmt::format("explore: FAULT seed {} step {}: {}", seed, step, what));
  }

  // `onScreen`: the screens can still be named (not after the engine has stopped).
  void TakeErrors(bool onScreen = true) {
    std::vector<std::string> taken;
    {
      std::lock_guard<std::mutex> lock(errorsMutex);
      taken.swap(newErrors);
    }
    for (const std::string& text : taken)
      if (errorCounts[text]++ == 0)
        Fault("[error] " + text + (onScreen ? " (on " + ScreensShown() + ")" : " (at the run's end)"));
      else
        ++faults;
  }

  // A request that goes out again with the same body while the first of them still waits for its answer: a
  // second tap asked for what the first had asked already.
  void WatchRequests() {
    auto net = game::NetworkManager::gi();
    if (!net) return;
    const auto& sent = net->sentPackets;
    for (size_t i = 0; i < sent.size(); ++i) {
      const auto& p = sent[i];
      if (!seenRequests.insert(p.guid).second) continue;
      ++requests;
      auto client = game::GameTcpClient::gi();
      if (!client) continue;
      for (size_t j = 0; j < i; ++j) {
        const auto& q = sent[j];
        if (q.proto != p.proto || q.bytes != p.bytes || q.guid == p.guid) continue;
        if (client->HasMsgHandle(q.guid) &&
            client->GetMsgHandleState(q.guid) == game::MsgHandle::MsgHandleState::WAITING) {
          Fault(fmt::format("request {} sent twice with the same body while the first still waits for its answer "
                            "(on {})",
                            p.proto, ScreensShown()));
          break;
        }
      }
    }
  }

  // Screens left active beneath the home screen once the player is home (a screen that closes behind a wipe
  // may linger there a moment): a fault each once one has stayed kUnderHomeSeconds, then closed. True while
  // one is there.
  std::map<int32_t, float> underHomeSince;
  bool LeftUnderHome() {
    const float now = engine::Time::unscaledTime();
    std::map<int32_t, float> seen;
    std::vector<GameObject*> stale;
    for (GameObject* left : play::ScreensUnderHome()) {
      auto it = underHomeSince.find(left->GetInstanceID());
      const float since = it == underHomeSince.end() ? now : it->second;
      seen[left->GetInstanceID()] = since;
      if (now - since >= kUnderHomeSeconds) stale.push_back(left);
    }
    underHomeSince = std::move(seen);
    for (GameObject* left : stale) {
      Fault(fmt::format("the screen {} stays active under the home screen once home is reached", left->name()));
      underHomeSince.erase(left->GetInstanceID());
      game::ViewMgr::CloseView(left);
    }
    return !underHomeSince.empty();
  }

  void Begin() {
    if (!play::NotAtHome(false)) LeftUnderHome();
    ++step;
    Explorer::step_ = step;
    frames = taps = 0;
    since = engine::Time::unscaledTime();
    target = tapped = nullptr;
    targetPath.clear();
    const std::vector<Reachable> reachable = ReachableNow();
    if (reachable.empty() && !AnythingHit()) {
      if (!blankSince) {
        blankSince = engine::Time::unscaledTime();
        blankWallSince = Clock::now();
      }
      const double wall = std::chrono::duration<double>(Clock::now() - *blankWallSince).count();
      if (engine::Time::unscaledTime() - *blankSince > kBlankGameSeconds && wall > kBlankWallSeconds) {
        Fault("no screen shown: nothing on the screen takes a finger (" + ScreensShown() + ")");
        blankSince.reset();
        CloseAll();
      }
    } else {
      blankSince.reset();
    }
    const uint64_t roll = Roll(100);
    action = roll < 55 ? Action::TapControl : roll < 67 ? Action::TapPoint : roll < 79 ? Action::Drag
             : roll < 90                    ? Action::DoubleTap
                                            : Action::Type;
    const float w = static_cast<float>(engine::device::ScreenWidth()), h = static_cast<float>(engine::device::ScreenHeight());
    std::vector<Reachable> fields;
    for (const Reachable& r : reachable)
      if (r.go->GetComponent<engine::InputField>()) fields.push_back(r);
    if (action == Action::Type && fields.empty()) action = Action::TapControl;
    if ((action == Action::TapControl || action == Action::DoubleTap) && reachable.empty()) action = Action::TapPoint;
    switch (action) {
      case Action::TapControl:
      case Action::DoubleTap: {
        const Reachable& r = reachable[Roll(reachable.size())];
        target = tapped = r.go;
        targetIsControl = r.control;
        targetPath = engine::HierarchyPath(r.go);
        Say(fmt::format("{} {} ({} in reach)", NameOf(action), targetPath, reachable.size()));
        break;
      }
      case Action::Type: {
        const Reachable& r = fields[Roll(fields.size())];
        target = r.go;
        targetPath = engine::HierarchyPath(r.go);
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        typed.clear();
        for (uint64_t n = 1 + Roll(6); n > 0; --n) typed += kLetters[Roll(sizeof kLetters - 1)];
        Say(fmt::format("type '{}' into {}", typed, targetPath));
        break;
      }
      case Action::TapPoint:
        point = Vector2{static_cast<float>(Roll(static_cast<uint64_t>(w))), static_cast<float>(Roll(static_cast<uint64_t>(h)))};
        tapped = engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(engine::TopmostHit(point).gameObject.get());
        Say(fmt::format("tap the point ({:.0f}, {:.0f})", point.x, point.y));
        break;
      case Action::Drag:
        point = Vector2{static_cast<float>(Roll(static_cast<uint64_t>(w))), static_cast<float>(Roll(static_cast<uint64_t>(h)))};
        offset = Vector2{(static_cast<float>(Roll(81)) - 40) / 100 * w, (static_cast<float>(Roll(81)) - 40) / 100 * h};
        Say(fmt::format("drag from ({:.0f}, {:.0f}) by ({:.0f}, {:.0f})", point.x, point.y, offset.x, offset.y));
        break;
    }
    phase = Phase::Baseline;
  }

  void CloseAll() {
    play::Hand::LiftAll();
    try {
      play::CloseEveryScreen();
    } catch (const std::exception& e) {
      Say(std::string("the screens could not be closed: ") + e.what());
    }
  }

  // The gesture of the step, a frame of it.
  play::Outcome Gesture() {
    GameObject* go = target.get();
    switch (action) {
      case Action::TapControl:
      case Action::DoubleTap:
        if (!go || !engine::IsAlive(go)) return play::Outcome::Failed("it went away");
        // The first tap selected the tab: the second one is meant to change nothing.
        if (taps == 1 && !hand->Busy() && SelectedTab(go)) return play::Outcome::Done();
        return hand->Tap(go);
      case Action::Type:
        if (!go || !engine::IsAlive(go)) return play::Outcome::Failed("it went away");
        return hand->Type(go, typed);
      case Action::TapPoint: return hand->TapPoint(point);
      case Action::Drag: return hand->DragFrom(point, offset, 6);
    }
    return play::Outcome::Done();
  }

  // A gesture's failure: a fault where the finger reached a control that did nothing with it.
  void Failed(const std::string& why) {
    // A finger still down on a target that went away is lifted: the next step's tap would finish this
    // gesture instead of touching its own target.
    if (hand->Busy()) NewHand();
    // A double tap's second tap on a toggle the first one set may be meant to leave it set.
    const bool dead = why.rfind("a dead button", 0) == 0 || (why.rfind("the toggle ", 0) == 0 && taps == 0);
    if (dead && action != Action::Type)
      Fault(fmt::format("{} {}: {} (on {})", NameOf(action), targetPath, why, ScreensShown()));
    else
      Say(fmt::format("{} {}: {}", NameOf(action), targetPath.empty() ? "the point" : targetPath, why));
  }

  void Frame() {
    TakeErrors();
    WatchRequests();
    switch (phase) {
      case Phase::Next:
        // Every kStepsAHome steps, after the last one, and when the game has sent the player to the login
        // screen, the player goes home.
        if (step > 0 && (step % kStepsAHome == 0 || (steps > 0 && step >= steps) || LoginShown()) && !homeTripDone) {
          homeTripDone = true;
          NewHand();
          wayHome.Reset();
          guide = play::GuideTaps();
          homeSince = engine::Time::unscaledTime();
          Say("the way home");
          phase = Phase::Home;
          return;
        }
        homeTripDone = false;
        Begin();
        return;
      case Phase::Baseline:
        // Two looks a frame apart before the finger goes down: what changes between them changes on its own.
        if (frames++ == 0) {
          earlier = LookNow();
          return;
        }
        before = LookNow();
        requestsBefore = requests;
        hostCallsBefore = hostCalls;
        popupsBefore = game::PopupMessageManager::needShows.size();
        frames = 0;
        phase = Phase::Act;
        [[fallthrough]];
      case Phase::Act: {
        play::Outcome outcome;
        try {
          outcome = Gesture();
        } catch (const std::exception& e) {
          outcome = play::Outcome::Failed(e.what());
        }
        ++frames;
        if (outcome.failed()) {
          Failed(outcome.why);
          Settle();
        } else if (outcome.done()) {
          if (action == Action::DoubleTap && ++taps < 2) return;
          frames = 0;
          since = engine::Time::unscaledTime();
          phase = action == Action::TapControl && targetIsControl ? Phase::Watch : Phase::Settle;
        } else if (!hand->Busy() && frames > kReachFrames) {
          Say(fmt::format("{} {}: out of reach ({})", NameOf(action), targetPath, outcome.why));
          Settle();
        }
        return;
      }
      case Phase::Watch: {
        ++frames;
        if (requests > requestsBefore || hostCalls > hostCallsBefore ||
            game::PopupMessageManager::needShows.size() > popupsBefore || Changed(earlier, before, LookNow())) {
          Settle();
          return;
        }
        if (frames >= kWatchFrames && engine::Time::unscaledTime() - since >= kWatchGameSeconds) {
          GameObject* go = target.get();
          if (!go || !engine::IsAlive(go)) {
            // Gone without a trace in the looks is still gone.
          } else if (ATabOfABar(go) || SelectedTab(go) || ChosenAlready(go) || OpensWhatIsShown(go) ||
                     UnderTheTutorial(go) || ATipIsUp() || ScreenMovesOnItsOwn(go, earlier, before)) {
            Say("no change seen, which proves nothing here (a tab of a bar, a choice made already, what it opens "
                "shown already, the tutorial's overlay, a tip up already, or a screen that moves on its own)");
          } else {
            Fault(fmt::format("tapping {} changed nothing a player could see (on {}{})", targetPath, ScreensShown(),
                              PopupQueue()));
          }
          Settle();
        }
        return;
      }
      case Phase::Settle:
        if (++frames >= 3) {
          NoteWhatItOpened();
          phase = Phase::Next;
        }
        return;
      case Phase::Home:
        Home();
        return;
    }
  }

  void Settle() {
    frames = 0;
    phase = Phase::Settle;
  }

  // Every finger lifted and a hand with no gesture under way.
  void NewHand() {
    play::Hand::LiftAll();
    hand = std::make_shared<play::Hand>();
  }

  // The way home from the login screen, where the game sent the player back (a connection given up): the
  // return-to-login dialog's way back taken, then a login as the auto-login makes it. True while it runs.
  std::unique_ptr<AutoLogin> relogin;
  bool LogInAgain() {
    if (!relogin) {
      if (const auto& tip = game::PopupMessageManager::reConnectTipInfo; tip && tip->isShowing() && tip->Bool(4)) {
        auto* popup = game::ViewMgr::GetView<game::ui::PopupView>("PopupView");
        if (popup && popup->middleBtn && !hand->Busy()) {
          Say("the return-to-login dialog: " + tip->Text(0));
          hand->Tap(popup->middleBtn->gameObject());
          return true;
        }
      }
      if (!LoginShown()) return false;
      Say("the login screen: logging in again");
      homeSince = engine::Time::unscaledTime();  // the login has a while of its own
      NewHand();
      relogin = std::make_unique<AutoLogin>(true, "", [this](const std::string& line) { Say(line); });
    }
    const bool over = relogin->Step();
    // The home screen counts once the login screen has gone: a home screen seen while it is still up is not
    // the one the login leads to.
    if (relogin->ReachedTheGame() && !LoginShown()) {
      Say("logged in again");
      relogin.reset();
      return false;
    }
    if (!over) return true;
    if (!relogin->Failure().empty()) Fault("the login screen leads nowhere: " + relogin->Failure());
    relogin.reset();  // over without the game: the next frame begins a login again, with a while of its own
    homeSince = engine::Time::unscaledTime();
    return false;
  }
  static bool LoginShown() {
    game::LoginView* login = game::LoginView::Current();
    return login && login->gameObject()->activeInHierarchy();
  }

  // A frame of the way home: a tutorial's step followed, the screens' ways out, a story read on.
  void Home() {
    if (!play::NotAtHome(false) && !LeftUnderHome()) {
      Say(fmt::format("home after {:.0f} s", engine::Time::unscaledTime() - homeSince));
      // A gesture of the way home still under way would be finished by the next step's tap in place of its
      // own: that tap would seem to have changed nothing.
      if (hand->Busy()) {
        Say("a gesture of the way home was under way: lifted");
        NewHand();
      }
      phase = Phase::Next;
      return;
    }
    const float limit = relogin ? kLoginGameSeconds : kHomeGameSeconds;
    if (engine::Time::unscaledTime() - homeSince > limit) {
      relogin.reset();
      std::string reach;
      for (const Reachable& r : ReachableNow()) reach += (reach.empty() ? "" : ", ") + engine::HierarchyPath(r.go);
      Fault(fmt::format("no way out a finger reaches leads home within {:.0f} s of game time from {} ({}; in reach: {}{}{})",
                        limit, ScreensShown(), play::NotAtHome().value_or("home"),
                        reach.empty() ? "nothing" : reach, BattleState(), PopupQueue()));
      CloseAll();
      phase = Phase::Next;
      return;
    }
    if (hand->Busy()) {
      hand->Continue();
      return;
    }
    if (LogInAgain()) return;
    if (guide)
      if (auto outcome = guide(*hand)) return;
    if (wayHome.Take(*hand, [this](const std::string& line) { Say(line); })) return;
    if (GameObject* on = play::StoryWayOn()) {
      hand->Tap(on);
      return;
    }
    play::ClearTheHomeScreen(*hand);
  }

  bool homeTripDone = false;
};

Explorer::Explorer(bool on, uint64_t seed, int64_t steps, std::function<void(const std::string&)> print)
    : s_(std::make_unique<State>()) {
  s_->on = on;
  s_->steps = steps;
  s_->seed = seed;
  s_->print = std::move(print);
  s_->rng.seed(seed);
  seed_ = seed;
  if (!on) return;
  State* s = s_.get();
  s->listener = engine::console::AddListener([s](const engine::LogEntry& entry) {
    if (entry.text.rfind("host: ", 0) == 0) ++s->hostCalls;
    if (entry.level != engine::LogLevel::Error) return;
    std::lock_guard<std::mutex> lock(s->errorsMutex);
    s->newErrors.push_back(entry.text);
  });
}

Explorer::~Explorer() {
  if (s_->listener >= 0) engine::console::RemoveListener(s_->listener);
}

std::string Explorer::Where() { return fmt::format("seed {} step {}", seed_.load(), step_.load()); }

bool Explorer::Step() {
  if (!s_->on) return true;
  // The last step has had its look at what it did, and the player has gone home.
  if (s_->steps > 0 && s_->step >= s_->steps && s_->phase == State::Phase::Next && s_->homeTripDone) return true;
  s_->Frame();
  return false;
}

int Explorer::Finish() {
  if (!s_->on) return 0;
  s_->relogin.reset();
  play::Hand::LiftAll();
  s_->TakeErrors(false);
  for (const auto& [text, count] : s_->errorCounts)
    if (count > 1) s_->print(fmt::format("explore: seed {}: {} times: [error] {}", s_->seed, count, text));
  for (const auto& [what, count] : s_->faultCounts)
    if (count > 1 && what.rfind("[error] ", 0) != 0)
      s_->print(fmt::format("explore: seed {}: {} times: {}", s_->seed, count, what));
  // A prompt that ends the app (the resource loader's, the back key's) was answered so: the run ends there.
  if (engine::app::QuitRequested()) s_->print(fmt::format("explore: seed {}: the app was quit at step {}", s_->seed, s_->step));
  s_->print(fmt::format("explore: seed {}: {} steps, {} faults", s_->seed, s_->step, s_->faults));
  return s_->faults == 0 ? 0 : 1;
}

}  // namespace varel::client
