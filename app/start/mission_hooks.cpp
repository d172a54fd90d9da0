// A mission cell's jump opens the feature where its task is done; it lives above the missions.
#include <string>

#include "app/home/main_view.h"
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/missions/mission_item_renderer.h"
#include "game/missions/mission_view.h"
#include "game/missions/missions_joins.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_map_manager.h"

namespace varel::game {
namespace {

void OpenMainStageMap(bool hard) {
  auto chapters = ChapterService::gi();
  auto maps = StageMapManager::gi();
  if (!chapters || !maps) return;
  maps->OpenStageMapWithLoading(StageMapType::Main, hard ? chapters->MaxHardChapter() : chapters->MaxNormalChapter(),
                                hard, 0, true);
}

}  // namespace

void top::WireMissions() {
  const engine::joins::WiringStep step("top::WireMissions");
  MissionsJoins::Get().openJumpTarget = [](const std::string& target) {
    if (target == "1") {
      ViewMgr::ShowView(ViewMap::UpgradeView);
    } else if (target == "2") {
      ViewMgr::ShowView(ViewMap::JibanEntranceView);
    } else if (target == "3" || target == "4") {
      OpenMainStageMap(target == "4");
    } else if (target == "5" || target == "6") {
      // The home screen object stays after it is closed; its entrances open from there.
      if (auto* home = ViewMgr::GetView<ui::MainView>(ViewMap::MainView)) {
        if (target == "5")
          home->EnterBranch();
        else
          home->OnDiscoverBtnClick();
      }
    } else if (target == "7") {
      if (engine::GameObject* fishing = ViewMgr::ShowView(ViewMap::FishingView))
        fishing->SendMessage("LoadTargetFishingSpace", 1);
    }
  };
}

}  // namespace varel::game
