// tutorial: the achievements screen's section, started by the screen's opening, tapped through its overlay
// steps to its end and recorded. A returning player, whose account holds the section finished, opens the
// screen to no tutorial at all.
#include <memory>
#include <optional>
#include <string>

#include "apps/varel/play/walks.h"
#include "frame/view/view_mgr.h"
#include "game/guide/player_guide_manager.h"
#include "game/guide/player_guide_view.h"

namespace varel::client::play {

namespace {

constexpr int kSection = 11;
constexpr int kLastStep = 11002;
// Frames the screen is watched for a section that should not start (it would start the frame after the
// screen's opening).
constexpr int kQuietFrames = 30;

// Why the account's record of the section is not its last step; nothing when it is.
std::optional<std::string> RecordFault(const game::PlayerGuideManager& manager) {
  const auto& saved = manager.SavedPlayerGuideProgress;
  auto step = saved.find(kSection);
  if (step == saved.end()) return "the section is not recorded";
  if (step->second != kLastStep) return "the section is recorded at " + std::to_string(step->second);
  if (!manager.IsFinished(kSection)) return "the section is not finished";
  return std::nullopt;
}

}  // namespace

Walk Tutorial() {
  Walk walk{"tutorial", {}};
  auto& s = walk.steps;
  // Whether the server's progress loaded at login has the section finished: a returning player's account.
  auto finished = std::make_shared<bool>(false);
  s.push_back(Poll("the tutorial's progress loaded", [finished] {
    auto manager = game::PlayerGuideManager::gi();
    if (!manager || !manager->Initialized) return Outcome::Pending("the tutorial's progress is not loaded");
    *finished = manager->IsFinished(kSection);
    return Outcome::Done();
  }));
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopLeftBtnList/mask/list/chain/achievement"));
  ThenIf(s, [finished] { return !*finished; },
         {WaitFor("the achievements screen's tutorial",
                  [] {
                    auto* view = game::ViewMgr::GetView<game::PlayerGuideView>();
                    return view && view->currPlayingSection == kSection;
                  }),
          // Each step is sent to the server as it is done; the last one ends the section.
          Play("the tutorial's steps, each tapped", [guide = GuideTaps()](Hand& hand) {
            if (auto playing = guide(hand)) return *playing;
            auto manager = game::PlayerGuideManager::gi();
            if (!manager) return Outcome::Failed("no tutorial");
            auto fault = RecordFault(*manager);
            return fault ? Outcome::Failed(*fault) : Outcome::Done();
          })});
  ThenIf(s, [finished] { return *finished; },
         {WaitForShown("AchievementView:Back"),
          Poll("the achievements screen with no tutorial over it, the section kept at its last step",
               [frames = std::make_shared<int>(0)] {
                 auto manager = game::PlayerGuideManager::gi();
                 if (!manager) return Outcome::Failed("no tutorial");
                 if (auto fault = RecordFault(*manager)) return Outcome::Failed(*fault);
                 auto* view = game::ViewMgr::GetView<game::PlayerGuideView>();
                 if (manager->isInGuideProgressing() || (view && view->Playing()))
                   return Outcome::Failed("section " + std::to_string(view ? view->currPlayingSection : 0) +
                                          " started over the screen");
                 return ++*frames >= kQuietFrames ? Outcome::Done() : Outcome::Pending("watching the screen");
               })});
  s.push_back(Tap("AchievementView:Back"));
  return walk;
}

}  // namespace varel::client::play
