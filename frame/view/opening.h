#pragma once
// One opening of a screen: the spell from its being shown to its being closed. Screens are kept between
// openings, so a handle to the screen alone lets an answer that comes late (after Back, or after the screen was
// opened again for something else) change a screen that no longer asked for it. A callback of a request holds
// the opening instead and applies only while it is the one shown.
//
// It works for any component: a list cell or a panel's widget ends its opening with the screen that holds it,
// since closing the screen leaves its whole subtree inactive.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/object/game_object.h"

namespace varel::game {
namespace detail {
// The name of the shown screen drawn over the one `part` is in (ViewMgr::CoveredBy), or empty.
std::string CoveringScreen(const engine::GameObject* part);
}  // namespace detail

template <class T>
class Opening {
 public:
  Opening() = default;
  // The opening `component` is in now.
  Opening(T* component) : screen_(component), number_(component ? component->deactivationCount() : 0) {}

  // The component while this opening is the one shown: it lives, is active and enabled, and has not left the
  // active state since (closed, hidden under another screen, destroyed); else null.
  T* get() const {
    T* c = screen_.get();
    return c && c->deactivationCount() == number_ && c->isActiveAndEnabled() ? c : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  // For an entrance that opens a screen once an answer is in: asked from a screen, it opens only while that
  // screen's opening is shown; asked from none (a default Opening), it opens on its own.
  bool ShownOrNone() const { return !screen_.assigned() || get() != nullptr; }
  // An entrance's one check once its answer is in: ShownOrNone, and the asker's screen not covered by another
  // the player opened over it (a top-up over home leaves home shown, yet the player has gone on), saying in the
  // log why `what` is not opened.
  bool OpensFor(std::string_view what) const {
    if (!OpensOverAnything(what)) return false;
    T* shown = get();
    if (!shown) return true;  // asked from no screen
    const std::string over = detail::CoveringScreen(shown->gameObject());
    if (over.empty()) return true;
    engine::console::Log(std::string(what) + " not opened: the screen that asked for it is covered by " + over);
    return false;
  }
  // For what opens over whatever screen is on top (an incoming call): only the asker's being left stops it,
  // said in the log as OpensFor says it.
  bool OpensOverAnything(std::string_view what) const {
    if (ShownOrNone()) return true;
    engine::console::Log(std::string(what) + " not opened: the screen that asked for it was left");
    return false;
  }
  // The component itself, whichever opening is shown, as a handle reads it (throws once destroyed): for a
  // callback that has checked its opening and then closes its own screen, and for giving back what a dropped
  // answer held (a button disabled for the request) through screen().
  T* operator->() const { return screen_.operator->(); }
  T* screen() const { return screen_.get(); }

 private:
  engine::Ref<T> screen_;
  uint32_t number_ = 0;
};

}  // namespace varel::game
