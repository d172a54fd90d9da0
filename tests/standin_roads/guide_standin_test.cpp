// The tutorial's progress through the real login on the stand-in: the server's copy and the device's merge
// (the higher step wins), the sections are armed or finished by it, and a failed load still lets the login
// finish with the device's copy.
#include <nlohmann/json.hpp>
#include <utility>

#include "config/tables/guide_tables.h"
#include "frame/local/native_data_manager.h"
#include "game/guide/player_guide_manager.h"
#include "proto/logic.pb.h"
#include "tests/standin_roads/bulletin_standin_support.h"
#include "tests/standin_roads/guide_standin_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

class GuideStandInTest : public testing::NoticesStandInTest {
 protected:
  void SetUp() override {
    NoticesStandInTest::SetUp();
    NativeDataManager::Create();
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    // Sections armed by a story node, of the shipped table's step counts (the stand-in keeps no step past
    // them); section 5 is long enough for a device's lead short of its end.
    json groups = json::array(), steps = json::array();
    const std::pair<int, int> counts[] = {{5, 4}, {26, 2}, {28, 1}, {29, 1}};
    for (const auto& [section, count] : counts) {
      groups.push_back(
          {{"Id", section}, {"StepCount", count}, {"TriggerType", 3}, {"StringParm", "MainView"}});
      for (int step = 1; step <= count; ++step)
        steps.push_back({{"Id", section * 1000 + step}, {"UiElement", "UIRoot/Target"}});
    }
    PlayerGuideGroupDB::Create();
    PlayerGuideGroupDB::gi()->Init(json{{"PlayerGuideGroup", groups}});
    PlayerGuideDB::Create();
    PlayerGuideDB::gi()->Init(json{{"PlayerGuide", steps}});
    guide = PlayerGuideManager::Create(false);
  }
  void TearDown() override {
    guide = nullptr;
    NoticesStandInTest::TearDown();
  }
  [[nodiscard]] bool LogInWith(const std::string& name, const json& server) {
    return AddAccount(name, json{{"initialize", {{"name", "Player"}}}, {"guide", server}}.dump()) &&
           LogIn(name, [&] { return completed == 1; });
  }
  std::map<int, int> Kept(const std::string& name) const { return testing::KeptGuideSteps(standIn->accounts, name); }
  static void StoreLocal(const std::string& name, const json& local) { testing::StoreDeviceProgress(name, local); }

  engine::Ref<PlayerGuideManager> guide;
};

TEST_F(GuideStandInTest, TheServersAndTheDevicesProgressMergeAndArmTheUnfinishedSections) {
  StoreLocal("gus", {{"5", 5003}, {"29", 29001}});
  ASSERT_TRUE(LogInWith(
      "gus", json::array({{{"sectionID", 26}, {"stepID", 26001}}, {{"sectionID", 5}, {"stepID", 5001}}})));
  // The device's lead on section 5 is told to the server, which keeps it; section 29 stays the device's.
  EXPECT_EQ(guide->SavedPlayerGuideProgress, (std::map<int, int>{{5, 5003}, {26, 26001}}));
  EXPECT_TRUE(Pump([&] { return Kept("gus") == (std::map<int, int>{{5, 5003}, {26, 26001}}); }));
  EXPECT_EQ(guide->NativePlayerGuideProgress, (std::map<int, int>{{5, 5003}, {26, 26001}, {29, 29001}}));
  EXPECT_EQ(guide->PlayerGuideFinished.at(28), false);
  EXPECT_EQ(guide->PlayerGuideFinished.at(29), true);
  for (int section : {5, 26})
    EXPECT_NE(guide->PlayerGuideFinished.count(section) ? guide->PlayerGuideFinished.at(section) : false,
              true)
        << section;
  EXPECT_EQ(guide->AVGNodePlayerGuideUnStartedList.count("MainView"), 1u);
  EXPECT_TRUE(guide->Initialized);
  EXPECT_FALSE(guide->isInGuideProgressing()) << "nothing runs before the home screen shows";
}

TEST_F(GuideStandInTest, AFailedProgressLoadStillFinishesTheLoginWithTheDevicesCopy) {
  StoreLocal("gil", {{"26", 26001}});
  standIn->logic.script().Error(LOGIC_MSG_C2L_GUIDE_INIT);
  ASSERT_TRUE(LogInWith("gil", json::array({{{"sectionID", 26}, {"stepID", 26002}}})));
  EXPECT_TRUE(guide->SavedPlayerGuideProgress.empty());
  EXPECT_EQ(guide->NativePlayerGuideProgress, (std::map<int, int>{{26, 26001}}));
  EXPECT_NE(guide->PlayerGuideFinished.count(26) ? guide->PlayerGuideFinished.at(26) : false, true);
  // Nothing is sent that would lower the server's step.
  Seconds(0.5f);
  EXPECT_EQ(Kept("gil"), (std::map<int, int>{{26, 26002}}));
}

}  // namespace
}  // namespace varel::game
