// Dates read the chapters' stage records and the story player's lock text; both live above them.
#include "game/engagement/engagement_info.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_data.h"
#include "game/story/story_unlock_tip.h"

namespace varel::game {
namespace {

const bool g_engagementHooksInstalled = [] {
  EngagementHooks::stagePassed = [](int stageId, std::function<void(bool)> done) {
    auto chapters = ChapterService::gi();
    if (!chapters) {
      if (done) done(false);
      return;
    }
    chapters->RequestSpeStageData({stageId}, CallBack<ChapterService::StageMap>([stageId, done](ChapterService::StageMap stages) {
                                    auto stage = stages.find(stageId);
                                    const bool passed = stage != stages.end() && stage->second && stage->second->IsPassed();
                                    if (done) done(passed);
                                  }));
  };
  EngagementHooks::unlockTip = [](const std::vector<std::string>& parts) { return StoryUnlockItemTipInfo::UnlockTip(parts); };
  return true;
}();

}  // namespace
}  // namespace varel::game
