#pragma once
// Whether the bulletin and sign-in screen must open by itself, and opening it.
#include <memory>

#include "core/singleton.h"

namespace varel::game {

class BulletinSignViewModel;

class BulletinSignManager : public SingleMonoBehaviour<BulletinSignManager> {
 public:
  // Something new to show (notice, 7-day grant, calendar grant, activity sign-in) whose function is open;
  // never while a tutorial runs, nor after the screen could not be made.
  bool IsNeedToShowBulletin() const;
  void ShowView();
  // Makes the screen ahead, hidden, when none exists.
  void PreloadSignView();
  std::shared_ptr<BulletinSignViewModel> viewModel() const { return pages_; }

 private:
  bool openFailed_ = false;  // no screen to open: asking each frame would only fail again
  std::shared_ptr<BulletinSignViewModel> pages_;
};

}  // namespace varel::game
