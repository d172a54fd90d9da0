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
  // An entrance's one check once its answer is in: ShownOrNone, and when it is not, says so in the log, naming
  // `what` it does not open.
  bool OpensFor(std::string_view what) const {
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
