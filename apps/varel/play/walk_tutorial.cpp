// tutorial: the achievements screen's section, started by the screen's opening, tapped through its overlay
// steps to its end and recorded.
#include <string>

#include "apps/varel/play/walks.h"
#include "frame/view/view_mgr.h"
#include "game/guide/player_guide_manager.h"
#include "game/guide/player_guide_view.h"

namespace varel::client::play {

namespace {

constexpr int kSection = 11;
constexpr int kLastStep = 11002;

}  // namespace

Walk Tutorial() {
  Walk walk{"tutorial", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopLeftBtnList/mask/list/chain/achievement"));
  s.push_back(WaitFor("the achievements screen's tutorial", [] {
    auto* view = game::ViewMgr::GetView<game::PlayerGuideView>();
    return view && view->currPlayingSection == kSection;
  }));
  // Each step is sent to the server as it is done; the last one ends the section.
  s.push_back(Play("the tutorial's steps, each tapped", [guide = GuideTaps()](Hand& hand) {
    if (auto playing = guide(hand)) return *playing;
    auto manager = game::PlayerGuideManager::gi();
    if (!manager) return Outcome::Failed("no tutorial");
    const auto& saved = manager->SavedPlayerGuideProgress;
    auto step = saved.find(kSection);
    if (step == saved.end()) return Outcome::Failed("the section ended unrecorded");
    if (step->second != kLastStep) return Outcome::Failed("the section was recorded at " + std::to_string(step->second));
    return manager->IsFinished(kSection) ? Outcome::Done() : Outcome::Failed("the section is not finished");
  }));
  s.push_back(Tap("AchievementView:Back"));
  return walk;
}

}  // namespace varel::client::play
