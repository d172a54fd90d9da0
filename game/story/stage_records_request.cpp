// The stage records a story's unique-id tests read, fetched for the stories before the stage maps exist.
#include <algorithm>

#include "config/stage_data_db.h"
#include "engine/base/log.h"
#include "game/stages/chapter_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// MapType is fixed to Main whatever the message holds, and IsPassed is derived from the state, so
// it is true only for Finish.
std::shared_ptr<StageData> RecordOf(const l2c_story_upd& message) {
  auto stage = std::make_shared<StageData>();
  stage->MapType = StageMapType::Main;
  stage->StageID = message.stage_id();
  stage->State = static_cast<StageState>(message.state());
  stage->IsPassed = stage->State == StageState::Finish;
  stage->StoryIsComleted = message.plot_complete();
  stage->FinishedCount = message.finished_count();
  stage->NodeIDs = std::vector<int>(message.nodes().begin(), message.nodes().end());
  stage->FightResult.MaxWave = message.combate_result().wave();
  return stage;
}

}  // namespace

// Splits the ids into records already held and ones to ask the server for, then hands both over in
// one map. With nothing to ask for, or no network, onEnd runs before this returns; otherwise it
// runs from the reply handler. Callers must look ids up with care, since unknown or unanswered
// ones are left out.
void ChapterService::RequestSpeStageData(const std::vector<int>& stageIDs,
                                         std::function<void(std::map<int, std::shared_ptr<StageData>>)> onEnd) {
  std::map<int, std::shared_ptr<StageData>> found;
  std::vector<int> missing;
  auto table = StageDataDB::gi();
  for (int id : stageIDs) {
    if (!table || !table->GetDataById(id)) {
      engine::console::Error("RequestSpeStageData错误的关卡ID：" + std::to_string(id));
      continue;
    }
    // Ids 5, 7, 7, 9 with only 5 held give found {5} and missing {7, 9}, so a repeated id is
    // requested once.
    if (auto held = GetStageData(id))
      found[id] = held;
    else if (std::find(missing.begin(), missing.end(), id) == missing.end())
      missing.push_back(id);
  }
  auto network = NetworkManager::gi();
  if (missing.empty() || !network) {
    if (!missing.empty()) engine::console::Error("RequestSpeStageData: no network to ask for the stages");
    if (onEnd) onEnd(std::move(found));
    return;
  }
  c2l_story_stage_init request;
  for (int id : missing) request.add_stage_ids(id);
  // The handler owns copies of found, missing and onEnd because it can outlive this call; mutable
  // lets it move found out.
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_STORY_STAGE_INIT, request, LOGIC_MSG_L2C_STORY_STAGE_INIT,
      NetworkManager::Handler([found, missing, onEnd](TcpClientEventArgs e) mutable {
        l2c_story_stage_init reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          // The story goes on with what was held rather than waiting on a record that will not come.
          engine::console::Error("RequestSpeStageData: the stage records did not come");
          if (onEnd) onEnd(std::move(found));
          return;
        }
        auto self = ChapterService::gi();
        auto table = StageDataDB::gi();
        for (const l2c_story_upd& info : reply.stage_info()) {
          const int id = info.stage_id();
          if (std::find(missing.begin(), missing.end(), id) == missing.end()) continue;  // not asked for
          auto record = RecordOf(info);
          // Storing the record needs both the table row, which gives the chapter key, and the
          // service; the caller gets the same shared record either way.
          if (auto row = table ? table->GetDataById(id) : nullptr; row && self)
            self->ChapterDataDict[row->Chapter][id] = record;
          found[id] = record;
        }
        // Must run before found is moved into onEnd.
        for (int id : missing)
          if (!found.count(id)) engine::console::Error("RequestSpeStageData: no record of stage " + std::to_string(id));
        if (onEnd) onEnd(std::move(found));
      }));
}

}  // namespace varel::game
