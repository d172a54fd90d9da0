#pragma once
// The stage map's entry side. The map screen itself comes with the stage-map feature; until then an
// entry request is kept in `enteredNodes` and logged, and nothing is entered.
#include <memory>
#include <vector>

#include "core/singleton.h"
#include "engine/base/log.h"
#include "game/stages/chapter_service.h"

namespace varel::game {

class StageMapManager : public SingleMonoBehaviour<StageMapManager> {
 public:
  std::vector<std::shared_ptr<StageData>> enteredNodes;

  void EnterNode(std::shared_ptr<StageData> stage) {
    engine::console::Warning("StageMapManager: no stage map to enter stage " +
                             std::to_string(stage ? stage->StageID : 0));
    enteredNodes.push_back(std::move(stage));
  }

  // Map openings asked for, kept and logged like the node entries.
  struct MapRequest {
    StageMapType mapType = StageMapType::Main;
    int chapterID = 0;  // 0: the map's furthest chapter
    bool isHard = false;
    int roleId = 0;
    bool withLoading = false;
  };
  std::vector<MapRequest> mapRequests;

  // Reopenings of the last map asked for (the story's way back), kept and logged.
  std::vector<bool> lastMapRequests;
  void EnterLastStageMap(bool withLoading) {
    engine::console::Warning("StageMapManager: no stage map to reopen");
    lastMapRequests.push_back(withLoading);
  }

  void EnterMainStage(bool withLoading) {
    engine::console::Warning("StageMapManager: no stage map to open the main stages");
    mapRequests.push_back({StageMapType::Main, 0, false, 0, withLoading});
  }
  void OpenStageMapWithLoading(StageMapType mapType, int chapterID, bool isHard, int roleId, bool withLoading) {
    engine::console::Warning("StageMapManager: no stage map to open chapter " + std::to_string(chapterID));
    mapRequests.push_back({mapType, chapterID, isHard, roleId, withLoading});
  }
  void EnterActivityStage(bool withLoading) {
    engine::console::Warning("StageMapManager: no stage map to open the activity stages");
    mapRequests.push_back({StageMapType::Activity, 0, false, 0, withLoading});
  }
};

}  // namespace varel::game
