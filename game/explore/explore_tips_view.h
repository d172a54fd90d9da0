#pragma once
// Exploration's rules pages: the pages are its template's; the paging is the battle help's.
#include "ui/widgets/battle_tips_view.h"

namespace varel::game::ui {

class ExploreTipsViewModel : public VModel {};

class ExploreTipsView : public BattleTipsView {
  ENGINE_REFLECT(ExploreTipsView)
};

class ExploreTipsViewController : public UIController<ExploreTipsView, ExploreTipsViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
