#include "apps/varel/play/way_home.h"

#include "apps/varel/play/walk.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <cmath>
#include <exception>
#include <numbers>
#include <optional>
#include <set>

#include "account/login_view.h"
#include "app/home/main_view.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/input/input.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/execute_events.h"
#include "engine/ui/events/hit_test.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/battle_result_views.h"
#include "game/gacha/gacha_effect_controller.h"
#include "game/gacha/gacha_progress.h"
#include "game/gacha/gacha_view.h"
#include "game/messenger/ui_sound_call.h"
#include "game/notices/bulletin_sign_view.h"
#include "ui/popup/popup_view.h"
#include "ui/popup/ui_popup_panel.h"

namespace varel::client::play {

namespace {

// The names the screens give their ways out: close, back, cancel and leave buttons, the battle's pause (its
// menu's quit leaves the battle), and the skips that move a presentation on (the gacha's cards).
bool AWayOut(const std::string& name) {
  static const std::set<std::string> kNames = {
      "Close",          "close",         "CloseBtn",  "closeBtn",         "BtnClose",  "CloseHistoryDialog",
      "Image (3)",      "Back",          "BtnBack",   "BackBtn",          "Back_Btn",  "BackToSelect",
      "BackToList",     "RetakeBackBtn", "BtnReturn", "Cancel",           "BtnCancel", "CancelBtn",
      "Cancel_blueBtn", "Exit",          "BtnQuit",   "ExitCurWindowBtn", "BtnPause",  "SkipAll",
      "Skip"};
  return kNames.count(name) > 0;
}

// A button whose click closes what holds it, whatever it is named: a popup's own holder that a tap closes
// (the favour and experience gains) calls its screen's Close... method.
bool ClosesItsScreen(const engine::Button& button) {
  for (const engine::PersistentCall& call : button.onClick.persistent.calls)
    if (call.method.starts_with("Close") || call.method.starts_with("ClickClose")) return true;
  return false;
}

// The names of the backdrops a tap beside a popup lands on, when they listen to it.
bool AMask(const std::string& name) {
  static const std::set<std::string> kNames = {"Mask",    "mask",    "TipMask",   "ClickMask",     "Black",
                                               "BlackBg", "BlackBG", "BlackMask", "BgMask",        "BtnBlack",
                                               "Blocker", "ToolSelectBlock", "ImgBackground", "BanTipsPanelBgBtn"};
  return kNames.count(name) > 0;
}

game::GachaEffectController* Dial() {
  auto* view = game::ViewMgr::GetView<game::GachaView>();
  if (!view || !view->progress || !view->progress->effectController) return nullptr;
  game::GachaEffectController* dial = view->progress->effectController.get();
  return dial->gameObject()->activeInHierarchy() ? dial : nullptr;
}

// Whether the object lies on the home screen, whose buttons lead away from home, not to it.
bool OnTheHomeScreen(engine::GameObject* object) {
  auto* home = game::ViewMgr::GetView<game::ui::MainView>("MainView");
  return home && object->transform()->IsChildOf(home->transform());
}

// The lower-case words of a name: "toUseCookieBtn" is to, use, cookie, btn; "CGListView" cg, list, view;
// "cell1" cell, 1.
std::vector<std::string> WordsOf(const std::string& name) {
  std::vector<std::string> words;
  std::string word;
  auto end = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c > 127 || !std::isalnum(c)) {
      end();
      continue;
    }
    if (!word.empty()) {
      const auto prev = static_cast<unsigned char>(name[i - 1]);
      const bool nextLower = i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
      const bool digits = std::isdigit(c) != 0, prevDigits = std::isdigit(prev) != 0;
      if (digits != prevDigits || (std::isupper(c) && (std::islower(prev) || (std::isupper(prev) && nextLower))))
        end();
    }
    word += static_cast<char>(std::tolower(c));
  }
  end();
  return words;
}

// Whether a tap on the control may buy, spend or send what cannot be taken back: a word of its name, of a
// method its click names, or of a name of what holds it (a store's screen, a purchase tip) speaks of buying,
// of what is paid with, of spending it, or of a confirm that sends it. A control of a harmless name under such
// a holder counts too: a try left out costs nothing but the try.
bool Spends(engine::GameObject* control) {
  static const std::set<std::string> kWords = {
      // buying
      "buy", "purchase", "pay", "recharge", "charge", "shop", "shopping", "mall", "store", "gift", "package",
      "month",
      // what is paid with
      "diamond", "crystal", "gold", "coin", "cookie", "ticket", "vitality", "cost", "price",
      // spending it
      "use", "upgrade", "level", "star", "strengthen", "craft", "tailor", "decompose", "replace", "sweep",
      "draw", "again", "gacha", "start", "restart", "catch", "rename", "exchange", "refresh", "unlock",
      // sending it
      "confirm", "comfirm", "ok", "yes", "sure", "accept", "send", "submit"};
  auto speaks = [](const std::string& name) {
    for (const std::string& word : WordsOf(name))
      if (kWords.count(word)) return true;
    return false;
  };
  for (engine::Transform* t = control->transform(); t; t = t->parent())
    if (speaks(t->gameObject()->name())) return true;
  if (auto* button = control->GetComponent<engine::Button>())
    for (const engine::PersistentCall& call : button->onClick.persistent.calls)
      if (speaks(call.method)) return true;
  return false;
}

engine::GameObject* Reachable(engine::Button* button) {
  if (!button || !button->gameObject()->activeInHierarchy() || !button->IsInteractable()) return nullptr;
  return WhyNotReached(button->gameObject()).empty() ? button->gameObject() : nullptr;
}

// A question the popup view asks over the screens (its small box, its blue window) and the two answers a
// finger reaches: the cancel and the confirm, both its one button when it has one. None when none is up.
struct Question {
  engine::GameObject* cancel = nullptr;
  engine::GameObject* confirm = nullptr;
};
std::optional<Question> QuestionShown() {
  auto* popup = game::ViewMgr::GetView<game::ui::PopupView>();
  if (!popup || !popup->gameObject()->activeInHierarchy()) return std::nullopt;
  auto ask = [](engine::Button* cancel, engine::Button* confirm,
                engine::Button* single) -> std::optional<Question> {
    if (engine::GameObject* one = Reachable(single)) return Question{one, one};
    Question q{Reachable(cancel), Reachable(confirm)};
    if (!q.cancel && !q.confirm) return std::nullopt;
    return q;
  };
  if (popup->smallTipsTrans && popup->smallTipsTrans->gameObject()->activeInHierarchy())
    if (auto q = ask(popup->btnCancle.get(), popup->btnComfirm.get(), popup->btnMiddle.get())) return q;
  if (auto* blue = popup->popupWindow.get(); blue && blue->gameObject()->activeInHierarchy())
    if (auto q = ask(blue->btnLeft.get(), blue->btnRight.get(), blue->btnMid.get())) return q;
  return std::nullopt;
}

// The way out a finger reaches on the topmost screen: a battle's result left, else a shown screen's (or
// popup's) own close, back or cancel button, except those in `spent`; with `masks`, then a mask or a backdrop
// that listens to a tap. Null when none is in reach.
engine::GameObject* WayOut(const std::vector<int32_t>& spent, bool masks) {
  auto fresh = [&spent](engine::GameObject* at) {
    return at && std::find(spent.begin(), spent.end(), at->GetInstanceID()) == spent.end() ? at : nullptr;
  };
  auto usable = [&fresh](engine::Button* button) { return fresh(Reachable(button)); };
  if (auto* fail = game::ViewMgr::GetView<game::BattleFailView>();
      fail && fail->gameObject()->activeInHierarchy())
    if (engine::GameObject* confirm = usable(fail->btnConfirm.get())) return confirm;
  if (auto* win = game::ViewMgr::GetView<game::BattleWinView>();
      win && win->gameObject()->activeInHierarchy())
    for (engine::Button* leave :
         {win->btnConfirmB.get(), win->btnConfirmY.get(), win->btnLevelUp2Drops.get()})
      if (engine::GameObject* out = usable(leave)) return out;
  // Screens whose only way on is their confirm: the dress-up challenge's result, and the battle's share screen
  // (its share panel's Back ends the share and hides it).
  for (const char* confirm : {"MiniGameClothChangeView:Result/Window/Confirm", "BattleCutInShowView:ConfirmBtn"})
    if (engine::GameObject* on = Shown(confirm))
      if (WhyNotReached(on).empty() && fresh(on)) return on;
  // A date's settlement in the story window: its confirm ends the date's story.
  if (engine::GameObject* settled = usable(StoryWindowButton("SceneWindow/Acount/Confirm"))) return settled;
  auto offHome = [](engine::GameObject* object) { return !OnTheHomeScreen(object); };
  for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
    engine::GameObject* object = button->gameObject();
    if (!AWayOut(object->name()) && !ClosesItsScreen(*button)) continue;
    if (offHome(object) && usable(button)) return object;
  }
  if (!masks) return nullptr;
  for (engine::Component* c : engine::FindComponentsInScenes(false, [](const engine::Component* c) {
         if (!dynamic_cast<const engine::IPointerClickHandler*>(c)) return false;
         engine::GameObject* go = const_cast<engine::GameObject*>(c->gameObject());
         return AMask(go->name()) || (!go->GetComponent<engine::Selectable>() && BackdropOnScreen(go));
       })) {
    engine::GameObject* object = c->gameObject();
    if (offHome(object) && WhyNotReached(object).empty())
      if (engine::GameObject* out = fresh(object)) return out;
  }
  return nullptr;
}

// What the login leaves over the home screen, where a tap sends it away (ClearTheHomeScreen): the ringing
// call's decline, a bulletin page's reward popup's close or a single reward's tip (it closes with a tap anywhere
// on it), the bulletin's mask beside its pages. Null when none is shown.
engine::GameObject* LeftOverTheHomeScreen() {
  if (auto* call = game::ViewMgr::GetView<game::UISoundCall>())
    if (auto* cancel = call->btnCallingCancel.get(); cancel && cancel->gameObject()->activeInHierarchy())
      return cancel->gameObject();
  if (engine::GameObject* close = Shown("PopupView:Canvas/RwardPanel/Image (3)")) return close;
  if (engine::GameObject* tip = Shown("PopupView:Canvas/SimpleRewardTip")) return tip;
  return Shown("BulletinSignView:Mask");
}

}  // namespace

bool LeftAlone(const std::string& name) { return name == "LogOutBtn" || name == "BtnRepair"; }

bool SelectedTab(engine::GameObject* go) {
  auto* toggle = go->GetComponent<engine::Toggle>();
  if (toggle && toggle->isOn() && toggle->group() && !toggle->group()->allowSwitchOff()) return true;
  for (const char* name : {"Select", "Mark", "Tick"})
    if (engine::Transform* mark = go->transform()->Find(name); mark && mark->gameObject()->activeSelf()) return true;
  return false;
}

bool DialTurn::Shown() { return Dial() != nullptr; }

bool DialTurn::Waiting() {
  game::GachaEffectController* dial = Dial();
  return dial && dial->waitingForDrag;
}

Outcome DialTurn::Frame() {
  game::GachaEffectController* dial = Dial();
  if (!dial || !dial->waitingForDrag) {
    Lift();
    return dial ? Outcome::Done() : Outcome::Pending("no dial is shown");
  }
  if (dial->MaxDistance <= 0) return Outcome::Pending();  // its first frame has not placed it yet
  // The needle points at the finger turned half a turn; it follows steps of less than ten degrees.
  const bool down = angle_ >= 0;
  angle_ = down ? angle_ + 6.f : game::GachaEffectController::kRestAngle;
  const float radius = std::sqrt(dial->MaxDistance) / 2;
  const float at = (angle_ + 180.f) * std::numbers::pi_v<float> / 180.f;
  const engine::Vector2 point{dial->rootPos.x + radius * std::cos(at), dial->rootPos.y + radius * std::sin(at)};
  if (down) {
    engine::InputDevice::TouchMove(finger_, point);
  } else {
    finger_ = FingerDown(point);
  }
  if (angle_ > game::GachaEffectController::kRestAngle + 720.f) {
    Lift();
    return Outcome::Failed("the needle did not follow the finger");
  }
  return Outcome::Pending();
}

void DialTurn::Lift() {
  if (angle_ >= 0) FingerUp(finger_);
  angle_ = -1;
}

bool WayHome::Take(Hand& hand, const std::function<void(const std::string&)>& print) {
  if (hand.Busy()) {
    hand.Continue();
    return true;
  }
  // The turning finger comes up the frame after the dial stops waiting: left down, it would hold every later
  // tap on a screen that takes one finger at a time.
  if (!dialFailed_ && (DialTurn::Waiting() || dial_.FingerIsDown())) {
    if (Outcome turn = dial_.Frame(); turn.failed()) {
      print("play: the gacha's dial did not turn: " + turn.why);
      dialFailed_ = true;
    }
    return true;
  }
  if (auto question = QuestionShown()) {
    engine::GameObject* answer = askedOnTheWay_ ? question->confirm : question->cancel;
    if (!answer) answer = question->cancel ? question->cancel : question->confirm;
    hand.Tap(answer);
    if (hand.Busy()) askedOnTheWay_ = false;
    return true;
  }
  if (engine::GameObject* out = WayOut(spent_, masks_)) {
    // A way out tapped again and again without leaving does nothing: a fault of its screen, said once. Its taps
    // count over the whole way too, so two ways out that lead to each other (a cancel that asks, the question's
    // cancel) are both left in the end; a popup that comes again and again (rewards in a queue) may take more.
    same_ = last_ == out->GetInstanceID() ? same_ + 1 : 1;
    last_ = out->GetInstanceID();
    if (same_ > kTapsOfADeadWayOut || ++taps_[out->GetInstanceID()] > kTapsOfAWayOutInAll) {
      print("play: the way out " + engine::HierarchyPath(out) + " leads nowhere");
      spent_.push_back(out->GetInstanceID());
      return true;
    }
    hand.Tap(out);
    if (hand.Busy()) askedOnTheWay_ = true;
    looking_ = false;
    return true;
  }
  // No way out is in reach: a player looks a moment for one (a screen still coming in), then tries what is in
  // reach, looking again after each tap. The story read on and the home screen's leftovers are the callers' to
  // send away.
  if (StoryWayOn() || LeftOverTheHomeScreen()) return false;
  const float now = engine::Time::unscaledTime();
  if (!looking_) {
    looking_ = true;
    lookUntil_ = now + kLookSeconds;
  }
  if (now < lookUntil_) return true;
  if (static_cast<int>(tried_.size()) >= kTriesOfAWayHome) return false;
  engine::GameObject* next = NextToTry();
  if (!next) return false;
  tried_.push_back(next->GetInstanceID());
  print("play: no way out in reach: trying " + engine::HierarchyPath(next));
  hand.Tap(next);
  // A question the try raises is not the way home's to confirm.
  askedOnTheWay_ = false;
  looking_ = false;
  return true;
}

engine::GameObject* WayHome::NextToTry() const {
  // The screens' order: the only control when there is one, else each in turn.
  engine::GameObject* next = nullptr;
  engine::FindComponentInScenes(false, [this, &next](const engine::Component* c) {
    auto* control = dynamic_cast<const engine::Selectable*>(c);
    if (!control || !dynamic_cast<const engine::IPointerClickHandler*>(c) ||
        dynamic_cast<const engine::InputField*>(c) || !control->IsInteractable())
      return false;
    engine::GameObject* go = const_cast<engine::GameObject*>(c->gameObject());
    if (std::find(tried_.begin(), tried_.end(), go->GetInstanceID()) != tried_.end()) return false;
    if (LeftAlone(go->name()) || SelectedTab(go) || OnTheHomeScreen(go) || Spends(go)) return false;
    if (!WhyNotReached(go).empty()) return false;
    next = go;
    return true;
  });
  return next;
}

void WayHome::Reset() {
  dial_.Lift();
  dial_ = DialTurn();
  dialFailed_ = false;
  askedOnTheWay_ = false;
  spent_.clear();
  taps_.clear();
  last_ = 0;
  same_ = 0;
  tried_.clear();
  looking_ = false;
  lookUntil_ = -1;
}

void ClearTheHomeScreen(Hand& hand) {
  if (hand.Busy()) {
    hand.Continue();
    return;
  }
  if (engine::GameObject* leftover = LeftOverTheHomeScreen()) hand.Tap(leftover);
}

void CloseEveryScreen() {
  game::ViewMgr::CloseAll(true);
  // Back at the login screen no account is loaded: a home screen opened there would read a closed store.
  game::LoginView* login = game::LoginView::Current();
  if (login && login->gameObject()->activeInHierarchy()) return;
  // The home screen opens only in its own scene: from another (a story left with nothing in reach) the player is
  // taken back there first.
  if (!game::ViewMgr::OpensHere("MainView"))
    if (auto transition = game::SceneTransition::gi()) {
      auto home = [](engine::Scene*, std::any) { game::ViewMgr::ShowView("MainView"); };
      // Refused while another change is under way: the walk's next look finds where that one led.
      if (!transition->ToScene("MainStage", engine::LoadSceneMode::Single, {},
                               game::SceneTransition::SceneCallBack(home)))
        engine::console::Warning("play: not taken home: another scene change is under way");
      return;
    }
  game::ViewMgr::ShowView("MainView");
}

}  // namespace varel::client::play
