// What the layers below ask of the stage map's records (the functions' openings, the dates, the nations,
// the workshop's sweep).
#include "config/stage_data_db.h"
#include "game/stages/stages_joins.h"

#include <memory>

#include "engine/base/join.h"
#include "engine/base/log.h"
#include "frame/frame_joins.h"
#include "game/stages/chapter_service.h"

namespace varel::game {

StagesJoins& StagesJoins::Get() {
  static StagesJoins joins;
  return joins;
}

bool MapEntranceRefused(const std::string& what) {
  const auto& refused = StagesJoins::Get().entranceRefused;
  if (!refused) {
    engine::console::Error("stage map: nobody says whether " + what + " may open");
    return false;
  }
  return refused(what);
}

void WireStagesJoins() {
  const engine::joins::WiringStep step("WireStagesJoins");
  FrameJoins& frame = FrameJoins::Get();
  frame.loadStages = [](const std::vector<int>& stageIds, std::function<void()> done) {
    auto chapters = ChapterService::gi();
    if (!chapters) {
      if (done) done();
      return;
    }
    chapters->RequestSpeStageData(stageIds, CallBack<ChapterService::StageMap>([done](ChapterService::StageMap) {
                                    if (done) done();
                                  }));
  };
  frame.stagePassed = [](int stageId) -> std::optional<bool> {
    auto chapters = ChapterService::gi();
    if (!chapters) return std::nullopt;
    if (auto record = chapters->GetMainStageData(stageId)) return record->IsPassed();
    // A chapter the server has told of, without this stage: not reached, so not passed.
    auto rows = StageDataDB::gi();
    auto row = rows ? rows->GetDataById(stageId) : nullptr;
    auto chapter = row ? chapters->ChapterDataDict.find(row->Chapter) : chapters->ChapterDataDict.end();
    if (chapter == chapters->ChapterDataDict.end() || chapter->second.empty()) return std::nullopt;
    return false;
  };
}

}  // namespace varel::game
