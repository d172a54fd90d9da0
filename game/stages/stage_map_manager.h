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
};

}  // namespace varel::game
