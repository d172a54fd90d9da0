#pragma once
// Whether the bulletin and sign-in screen must open by itself, and opening it.
#include "core/singleton.h"

namespace varel::game {

class BulletinSignManager : public SingleMonoBehaviour<BulletinSignManager> {
 public:
  // Something new to show (notice, 7-day grant, calendar grant, activity sign-in) whose function is open;
  // never while a tutorial runs, nor after the screen could not be made.
  bool IsNeedToShowBulletin() const;
  void ShowView();
  // Makes the screen ahead, hidden, when none exists.
  void PreloadSignView();

 private:
  bool openFailed_ = false;  // no screen to open: asking each frame would only fail again
};

}  // namespace varel::game
