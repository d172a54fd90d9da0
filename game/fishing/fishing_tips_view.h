#pragma once
// The fishing screen's paged help: the pages are its template's; the paging is the battle help's.
#include "ui/widgets/battle_tips_view.h"

namespace varel::game {

class FishingTipsViewModel : public VModel {};

class FishingTipsView : public BattleTipsView {
  ENGINE_REFLECT(FishingTipsView)
};

class FishingTipsViewController : public UIController<FishingTipsView, FishingTipsViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
