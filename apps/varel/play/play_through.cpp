#include "apps/varel/play/play_through.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "app/home/main_view.h"
#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/hit_test.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/battle_result_views.h"
#include "game/messenger/ui_sound_call.h"
#include "game/notices/bulletin_sign_view.h"
#include "ui/popup/popup_view.h"
#include "ui/popup/ui_popup_panel.h"

namespace varel::client {

namespace {

// How long the home screen may take to come back before a walk, in seconds of wall-clock time.
constexpr double kHomeSeconds = 60;

// What the login leaves over the home screen goes away as a player sends it, a tap a frame at most: the
// ringing call declined, a reward popup a bulletin page raised (or a single reward's tip) closed before the
// bulletin under it, the bulletin closed by a tap beside its pages.
void ClearTheHomeScreen(play::Hand& hand) {
  if (hand.Busy()) {
    hand.Continue();
    return;
  }
  if (auto* call = game::ViewMgr::GetView<game::UISoundCall>())
    if (auto* cancel = call->btnCallingCancel.get(); cancel && cancel->gameObject()->activeInHierarchy()) {
      hand.Tap(cancel->gameObject());
      return;
    }
  if (engine::GameObject* close = play::Shown("PopupView:Canvas/RwardPanel/Image (3)")) {
    hand.Tap(close);
    return;
  }
  // A single reward's tip closes with a tap anywhere on it.
  if (engine::GameObject* tip = play::Shown("PopupView:Canvas/SimpleRewardTip")) {
    hand.Tap(tip);
    return;
  }
  if (engine::GameObject* mask = play::Shown("BulletinSignView:Mask")) hand.Tap(mask);
}

// The names the screens give their ways out: close, back, cancel and leave buttons, and the battle's pause
// (its menu's quit leaves the battle).
bool AWayOut(const std::string& name) {
  static const std::set<std::string> kNames = {
      "Close",          "close",         "CloseBtn",  "closeBtn",         "BtnClose",  "CloseHistoryDialog",
      "Image (3)",      "Back",          "BtnBack",   "BackBtn",          "Back_Btn",  "BackToSelect",
      "BackToList",     "RetakeBackBtn", "BtnReturn", "Cancel",           "BtnCancel", "CancelBtn",
      "Cancel_blueBtn", "Exit",          "BtnQuit",   "ExitCurWindowBtn", "BtnPause"};
  return kNames.count(name) > 0;
}

engine::GameObject* Reachable(engine::Button* button) {
  if (!button || !button->gameObject()->activeInHierarchy() || !button->IsInteractable()) return nullptr;
  return play::WhyNotReached(button->gameObject()).empty() ? button->gameObject() : nullptr;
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

// The way out a finger reaches on the topmost screen a failed walk left: a battle's result left, else a shown
// screen's (or popup's) own close, back or cancel button, except those in `spent`. Null when none is in reach.
engine::GameObject* WayOut(const std::vector<int32_t>& spent) {
  auto usable = [&spent](engine::Button* button) -> engine::GameObject* {
    engine::GameObject* at = Reachable(button);
    return at && std::find(spent.begin(), spent.end(), at->GetInstanceID()) == spent.end() ? at : nullptr;
  };
  if (auto* fail = game::ViewMgr::GetView<game::BattleFailView>();
      fail && fail->gameObject()->activeInHierarchy())
    if (engine::GameObject* confirm = usable(fail->btnConfirm.get())) return confirm;
  if (auto* win = game::ViewMgr::GetView<game::BattleWinView>();
      win && win->gameObject()->activeInHierarchy())
    for (engine::Button* leave :
         {win->btnConfirmB.get(), win->btnConfirmY.get(), win->btnLevelUp2Drops.get()})
      if (engine::GameObject* out = usable(leave)) return out;
  auto* home = game::ViewMgr::GetView<game::ui::MainView>("MainView");
  for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
    engine::GameObject* object = button->gameObject();
    if (!AWayOut(object->name())) continue;
    const bool onHome = home && object->transform()->IsChildOf(home->transform());
    if (!onHome && usable(button)) return object;
  }
  return nullptr;
}

}  // namespace

// After a failed walk the player goes home as the screens let a player: a tap a frame at most on the way out
// of whatever stands over the home screen. A question the way out raises (leave the game under way?) is
// confirmed; one the failed walk left standing is cancelled. Only when none is in reach for a while are the
// screens closed for the next walk, and that is said.
bool PlayThrough::TakeTheWayHome() {
  if (hand_->Busy()) {
    hand_->Continue();
    return true;
  }
  if (auto question = QuestionShown()) {
    engine::GameObject* answer = askedOnTheWay_ ? question->confirm : question->cancel;
    if (!answer) answer = question->cancel ? question->cancel : question->confirm;
    hand_->Tap(answer);
    if (hand_->Busy()) askedOnTheWay_ = false;
    return true;
  }
  if (engine::GameObject* out = WayOut(spentWaysOut_)) {
    // A way out tapped again and again without leaving does nothing: a fault of its screen, said once.
    sameWayOut_ = lastWayOut_ == out->GetInstanceID() ? sameWayOut_ + 1 : 1;
    lastWayOut_ = out->GetInstanceID();
    if (sameWayOut_ > kTapsOfADeadWayOut) {
      print_("play: the way out " + engine::HierarchyPath(out) + " leads nowhere");
      spentWaysOut_.push_back(out->GetInstanceID());
      return true;
    }
    hand_->Tap(out);
    if (hand_->Busy()) askedOnTheWay_ = true;
    return true;
  }
  return false;
}

void PlayThrough::ForceHome() {
  print_("play: no way home a finger can reach: every screen closed for the next walk");
  try {
    game::ViewMgr::CloseAll(true);
    game::ViewMgr::ShowView("MainView");
  } catch (const std::exception&) {
    // The next walk fails at the home screen's wait and names what is in the way.
  }
}

PlayThrough::PlayThrough(bool on, const std::vector<std::string>& only,
                         std::function<void(const std::string&)> print)
    : on_(on), print_(std::move(print)) {
  if (!on_) return;
  walks_ = play::Walks();
  if (only.empty()) return;
  for (const std::string& name : only)
    if (std::none_of(walks_.begin(), walks_.end(), [&](const play::Walk& w) { return w.name == name; })) {
      unknown_ = name;
      return;
    }
  std::erase_if(walks_, [&](const play::Walk& w) { return std::find(only.begin(), only.end(), w.name) == only.end(); });
}

double PlayThrough::Since(Clock::time_point t) const {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

void PlayThrough::Begin() {
  began_ = true;
  step_ = 0;
  walkSince_ = stepSince_ = Clock::now();
}

void PlayThrough::End(const std::string& failure) {
  // A walk cut short in a gesture leaves no finger down for the next.
  play::Hand::LiftAll();
  const std::string& name = walks_[walk_].name;
  if (failure.empty()) {
    ++ok_;
    print_("play: " + name + " ok");
  } else {
    print_("play: " + name + " failed: " + failure);
    goHome_ = true;
    askedOnTheWay_ = false;
    spentWaysOut_.clear();
    lastWayOut_ = 0;
    sameWayOut_ = 0;
  }
  ++walk_;
  began_ = false;
  stepSince_ = Clock::now();
}

bool PlayThrough::Step() {
  if (!on_ || finished_) return true;
  if (walk_ >= walks_.size()) {
    Finish();
    return true;
  }
  // The wait for the first home screen starts with the first call, once the login is done.
  if (stepSince_ == Clock::time_point{}) stepSince_ = Clock::now();
  if (!began_) {
    // Each walk begins at the home screen; one that is not shown in time fails the walk, not the run.
    if (auto why = play::NotAtHome()) {
      if (goHome_ && !TakeTheWayHome() && Since(stepSince_) > kHomeSeconds / 2) {
        ForceHome();
        goHome_ = false;
      }
      if (!goHome_) ClearTheHomeScreen(*hand_);
      if (Since(stepSince_) > kHomeSeconds) End("not at the home screen: " + *why);
      return false;
    }
    goHome_ = false;
    Begin();
  }
  play::Walk& walk = walks_[walk_];
  // Each walk ends back at the home screen.
  if (step_ >= walk.steps.size()) {
    if (auto why = play::NotAtHome(); !why) {
      End("");
    } else if (Since(stepSince_) > kHomeSeconds) {
      End("not back at the home screen: " + *why);
    }
    return false;
  }
  play::Step& step = walk.steps[step_];
  play::Outcome outcome;
  try {
    outcome = step.poll();
  } catch (const std::exception& e) {
    outcome = play::Outcome::Failed(e.what());
  }
  if (outcome.kind == play::Outcome::Kind::Failed) {
    End(step.what + ": " + outcome.why);
  } else if (outcome.kind == play::Outcome::Kind::Done) {
    ++step_;
    stepSince_ = Clock::now();
  } else if (Since(stepSince_) > step.seconds) {
    End(fmt::format("{}: nothing after {:g} s{}", step.what, step.seconds,
                    outcome.why.empty() ? "" : " (" + outcome.why + ")"));
  } else if (Since(walkSince_) > kWalkSeconds) {
    End(fmt::format("{}: the walk took over {:g} s", step.what, kWalkSeconds));
  }
  return false;
}

int PlayThrough::Finish() {
  if (!on_) return 0;
  if (!finished_) {
    finished_ = true;
    if (walk_ < walks_.size()) {
      const play::Walk& walk = walks_[walk_];
      End(began_ && step_ < walk.steps.size() ? walk.steps[step_].what + ": the run ended" : "the run ended");
      while (walk_ < walks_.size()) End("the run ended before it began");
    }
    print_(fmt::format("play: {} of {} features ok", ok_, walks_.size()));
  }
  return ok_ == static_cast<int>(walks_.size()) ? 0 : 1;
}

}  // namespace varel::client
