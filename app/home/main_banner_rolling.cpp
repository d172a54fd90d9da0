/*
 * Counts down while the component is enabled and moves the carousel on when the time runs out.
 * OnEnabled must run first, as it fetches the carousel that OnFrame drives.
 */
#include "app/home/main_banner_rolling.h"

#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"

namespace varel::game {

void MainBannerRolling::OnEnabled() {
  countdown = kInterval;
  tailorScrollRectSnap = GetComponent<TailorScrollRectSnap>();
}

void MainBannerRolling::OnFrame() {
  countdown -= engine::Time::deltaTime();
  TailorScrollRectSnap* snap = tailorScrollRectSnap.get();
  // A drag holds the carousel: the next advance comes a full interval after it ends.
  if (snap && snap->dragging) {
    countdown = kInterval;
    return;
  }
  if (countdown <= 0) {
    if (snap) snap->LerpToNext();
    // Starts again from the full interval and drops the overshoot: -0.02 becomes 5, not 4.98.
    countdown = kInterval;
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::MainBannerRolling, engine::Component) {
  using varel::game::MainBannerRolling;
  t.Field("countdown", &MainBannerRolling::countdown);
  t.Field("tailorScrollRectSnap", &MainBannerRolling::tailorScrollRectSnap);
}
