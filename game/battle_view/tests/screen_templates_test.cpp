// Every template the battle's and the stage maps' screens open builds: a reference that names no object
// fails the whole screen, which then never opens.
#include <string>

#include "engine/assets/resources.h"
#include "engine/object/game_object.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class ScreenTemplatesTest : public testing::GameTest {};

// Loads each template by path and expects a non-null object. EXPECT rather than ASSERT keeps the
// loops going after a failure, so one run names every template that does not build.
TEST_F(ScreenTemplatesTest, EveryBattleAndStageScreenTemplateBuilds) {
  // Must come before the first Load, because the paths below are relative to this Resources
  // folder.
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  // Bare names of screens that share one folder; "SweepView" becomes "Prefabs/UI/MVCUI/SweepView".
  for (const char* name :
       {"BattleWinView", "BattleFailView", "BattleRoleLevelUpView", "BattleBuffPanel", "BattleCutInShowView",
        "BattleTipsView", "UIPreBattle", "UITeamPopup", "UIEnemyInfoView", "SweepView", "StageMapView",
        "StageRoleMapView", "StageRoleChooseView", "ActivityMapView", "ActivityRoleMapView", "DailyMissionView",
        "RandomStage", "StageBuffPanel", "ZhixianView"}) {
    const std::string path = std::string("Prefabs/UI/MVCUI/") + name;
    EXPECT_NE(engine::resources::Load<engine::GameObject>(path), nullptr) << path;
  }
  // These lie in several folders, so each entry is a full path below the root, written without a
  // file extension.
  for (const char* path : {"Prefabs/UI/StageMap/StageNodeItem", "Prefabs/UI/StageMap/StageIntro",
                           "Prefabs/UI/StageMap/StageTreasure", "Prefabs/UI/StageMap/StageBuffItem",
                           "Prefabs/UI/StageMap/MapBg1", "Prefabs/UI/StageMap/MapBg2", "Prefabs/UI/StageMap/MapBg3",
                           "Prefabs/UI/ActivityStageMap/30/MapBg1", "Prefabs/UI/Zhixian/ActivityMapBtn"})
    EXPECT_NE(engine::resources::Load<engine::GameObject>(path), nullptr) << path;
}

}  // namespace
}  // namespace varel::game
