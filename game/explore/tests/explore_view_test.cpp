// The exploration screen from its template: a task's place on the map kept by its offer, the markers
// following a task from offer to work, the task cells' countdowns and taps, and the map-only mode.
#include <nlohmann/json.hpp>

#include "config/tables/explore_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/base/random.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/explore/explore_process_view.h"
#include "game/explore/explore_service.h"
#include "game/explore/explore_view.h"
#include "proto/logic.pb.h"
#include "tests/support/login_services_support.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/ui_position_effect.h"
#include "ui/widgets/view_parts.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
namespace gu = varel::game::ui;
using nlohmann::json;

// Drives the screen with hand-built tasks and the "UPDATE_EXPLORE_TASK" event instead of server
// replies. The tables, the local store and the service are set up before a test shows the screen,
// because each check depends on their rows and keys.
class ExploreViewTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    // Text 1 is the title of both missions below. Text 2755 is what a closed task's cell appends
    // to its countdown, as in "00:01:30 to the next".
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 1}, {"Text", "Task"}}, {{"Id", 2755}, {"Text", " to the next"}}}}});
    // Mission 100 may stand on markers 2, 5 or 6; mission 101 only on marker 1.
    g::DiscoveryDB::Create();
    // HoldTime is in minutes and is the full length of a cell's ring: 60 makes 3600 seconds, while
    // 0 leaves the ring empty. Position lists marker numbers counted from 1, and the local store
    // keeps an index into that list, not the marker number.
    g::DiscoveryDB::gi()->Init(json{{"Discovery",
                                     {{{"Id", 100}, {"Title", 1}, {"HoldTime", 60}, {"Position", "2|5|6"}},
                                      {{"Id", 101}, {"Title", 1}, {"HoldTime", 0}, {"Position", "1"}}}}});
    g::NativeDataManager::Create();
    g::NativeDataManager::gi()->InitializeData();
    g::ExploreService::Create();
    service = g::ExploreService::gi();
    OpenView();
  }

  // The defaults are what later checks count on: 1800 seconds to refresh is half of mission 100's
  // hold time, and 600 seconds to finish reads "00:10:00". Only statuses 1 and 2 carry a
  // character, and its id 3 decides which skeleton the marker loads. Refresh time and mission
  // together form the keys "500_100" in both the local store and the red dot state.
  static g::ExploreService::Task Task(int index, int status, int64_t refresh = 500, int mission = 100) {
    auto task = std::make_shared<ExplorationInfo>();
    task->set_index(index);
    task->set_mission_id(mission);
    task->set_status(status);
    task->set_refresh_time(refresh);
    task->set_refresh_secs(1800);
    task->set_finsh_secs(600);
    task->set_character_id(status == 1 || status == 2 ? 3 : 0);
    return task;
  }
  // The tasks reach the screen through its view model alone. The service's own list stays empty,
  // so a test that needs red dot state has to write it into the service itself.
  gu::ExploreView* Show(const std::vector<g::ExploreService::Task>& tasks) {
    auto model = g::VModel::New<g::ExploreViewModel>();
    for (const auto& t : tasks) model->Tasks.push_back(*t);
    return g::ViewMgr::ShowView<gu::ExploreView>(std::any(model));
  }
  // Finds the marker by comparing pointers and returns its number counted from 1, so the result
  // compares directly with the Position column. 0 means the task index has no marker. The loop
  // condition tests the iterator before the body dereferences it.
  static int MarkerOf(gu::ExploreView* view, int index) {
    auto it = view->mapItemsDict.find(index);
    for (size_t i = 0; it != view->mapItemsDict.end() && i < view->mapItems.size(); ++i)
      if (view->mapItems[i].get() == it->second.get()) return static_cast<int>(i) + 1;
    return 0;
  }
  // Reads the entry on track 0 and gives an empty string when nothing plays there, so a comparison
  // fails cleanly instead of dereferencing null.
  static std::string Playing(gu::ExploreMapItem* marker) {
    const auto* entry = marker->figure->GetCurrent(0);
    return entry ? entry->name : std::string();
  }
  // Looks at the object's own active flag, not at its parents'. Null counts as off, so an
  // expectation that something is off also holds when the part does not exist.
  static bool On(engine::GameObject* go) { return go && go->activeSelf(); }
  static bool On(engine::Component* part) { return part && part->gameObject()->activeSelf(); }

  std::shared_ptr<g::ExploreService> service;
};

TEST_F(ExploreViewTest, AnOfferKeepsItsMapPlaceUntilItIsReplaced) {
  auto* view = Show({Task(0, 0)});
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->mapItems.size(), 8u);
  const int first = MarkerOf(view, 0);
  EXPECT_TRUE(first == 2 || first == 5 || first == 6);
  // The key is refresh time, then mission. With "2|5|6", marker 2 is kept as 0, marker 5 as 1 and
  // marker 6 as 2; -1 would mean that nothing was stored.
  EXPECT_EQ(g::NativeDataManager::gi()->GetInt("500_100", -1), first == 2 ? 0 : first == 5 ? 1 : 2);
  view->Close();

  // Another draw would not matter: the kept place wins on reopening.
  engine::SharedRandom().InitState(7);
  view = Show({Task(0, 0)});
  EXPECT_EQ(MarkerOf(view, 0), first);
  int shown = 0;
  for (auto& marker : view->mapItems) shown += On(marker.get());
  EXPECT_EQ(shown, 1) << "only the task's marker";

  // A replaced offer draws again; the old marker goes when another is chosen.
  for (int64_t refresh = 501; refresh < 520 && MarkerOf(view, 0) == first; ++refresh)
    g::Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", Task(0, 0, refresh));
  // One new draw may land on the same of the three markers, so the loop above goes through refresh
  // times 501 to 519, each a new key, and stops at the first that moves the task.
  const int second = MarkerOf(view, 0);
  ASSERT_NE(second, first);
  EXPECT_FALSE(On(view->mapItems[first - 1].get()));
  EXPECT_TRUE(On(view->mapItems[second - 1].get()));

  // The argument is the task's index, not the marker's number. The map content moves to the
  // negative of the marker's x, which brings that marker to the content's origin.
  view->SetMapPos2MapItem(0);
  EXPECT_FLOAT_EQ(view->mapContent->anchoredPosition().x,
                  -view->mapItems[second - 1]->gameObject()->rectTransform()->anchoredPosition().x);
  const auto before = view->mapContent->anchoredPosition();
  view->SetMapPos2MapItem(4);
  EXPECT_EQ(view->mapContent->anchoredPosition().x, before.x) << "no marker for that index";

  // A kept place outside the list is drawn again rather than read past it.
  g::NativeDataManager::gi()->SetInt("600_101", 4);
  // The same task index now holds mission 101, whose list has the single entry "1". The stored 4
  // is therefore out of range; the new draw can only give index 0, which is marker 1, and it
  // overwrites the stored value.
  g::Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", Task(0, 0, 600, 101));
  EXPECT_EQ(MarkerOf(view, 0), 1);
  EXPECT_EQ(g::NativeDataManager::gi()->GetInt("600_101", -1), 0);
}

TEST_F(ExploreViewTest, AMarkerFollowsItsTaskFromOfferToWork) {
  // Storing the place beforehand takes chance out of the test: index 0 of "2|5|6" is marker 2,
  // which is mapItems[1] below.
  g::NativeDataManager::gi()->SetInt("500_100", 0);
  auto* view = Show({Task(0, 0)});
  ASSERT_NE(view, nullptr);
  gu::ExploreMapItem* marker = view->mapItems[1].get();
  EXPECT_TRUE(On(marker->task.get()));
  EXPECT_FALSE(On(marker->anim.get()));
  EXPECT_FLOAT_EQ(marker->taskEffect->delayTime, 0.3f);

  // Started while the screen is open: the start effect and "show", then "start", then "run".
  g::Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", Task(0, 1));
  // Refresh time and mission are unchanged, so the kept place still applies and the same marker
  // switches from its offer part to its character.
  EXPECT_FALSE(On(marker->task.get()));
  EXPECT_TRUE(On(marker->anim.get()));
  EXPECT_TRUE(On(marker->startEff.get()));
  EXPECT_EQ(marker->skeletonData, "Role3/role3_SkeletonData");
  EXPECT_EQ(marker->time->text(), "00:10:00");
  EXPECT_EQ(Playing(marker), "show");
  driver.Step(12);  // the template's animations last a second each
  EXPECT_EQ(Playing(marker), "start");
  // These ten steps come on top of the twelve before, so the two counts together must outlast
  // "show" and "start".
  driver.Step(10);
  EXPECT_EQ(Playing(marker), "run");

  // Pushed again while running: the animation goes on; finished: "complete" without the time.
  g::Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", Task(0, 1));
  EXPECT_EQ(Playing(marker), "run");
  g::Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", Task(0, 2));
  EXPECT_EQ(Playing(marker), "complete");
  EXPECT_FALSE(On(marker->timeBg.get()));
  view->Close();

  // A running task seen for the first time runs at once.
  view = Show({Task(0, 1)});
  // The stored place survives closing the screen, so the task is on marker 2 again. The new view
  // has not seen it as an offer, which is why "show" and "start" are left out.
  EXPECT_EQ(Playing(view->mapItems[1].get()), "run");
}

TEST_F(ExploreViewTest, TaskCellsCountDownTheirRecordsAndOpenTheTaskScreen) {
  auto offer = Task(0, 0);
  auto closed = Task(1, 3, 500, 101);
  // Ninety seconds is short enough to run out within this test, while the offer's 1800 is not.
  closed->set_refresh_secs(90);
  auto* view = Show({offer, closed});
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->taskItems.size(), 2u);
  gu::ExploreTask* cell = view->taskItems[0].get();
  EXPECT_FLOAT_EQ(cell->ring->fillAmount(), 0.5f) << "1800 of 60 minutes";
  EXPECT_EQ(cell->title->text(), "Task");
  EXPECT_FALSE(On(cell->redDot.get())) << "an offer never registered is not new";
  gu::ExploreTask* waiting = view->taskItems[1].get();
  EXPECT_EQ(waiting->title->text(), "00:01:30 to the next");
  EXPECT_TRUE(On(waiting->noHead.get()));
  // Mission 101 has HoldTime 0, so the ring stays at 0 although 90 seconds remain.
  EXPECT_FLOAT_EQ(waiting->ring->fillAmount(), 0) << "no hold time";

  driver.StepDelta(30.0f);
  EXPECT_NEAR(cell->model->refresh_secs(), 1770, 1) << "the cell counts its record down";
  EXPECT_NEAR(cell->ring->fillAmount(), 1770.0f / 3600.0f, 0.001f);
  // With the 30 seconds before, 100 have passed. The closed task's 90 are used up and its text
  // stops at zero, but its status stays 3, since the cell does not change the status itself.
  driver.StepDelta(70.0f);
  EXPECT_EQ(waiting->title->text(), "00:00:00 to the next") << "0 waits for the server's record";
  EXPECT_EQ(waiting->model->status(), 3);

  waiting->OnClick();
  EXPECT_EQ(g::ViewMgr::GetView<gu::ExploreProcessView>(), nullptr) << "a closed task opens nothing";
  // False registers the offer as known but not yet opened, which is what makes it new. A missing
  // key gives no dot, as checked above, and true means opened.
  service->TaskRedDotCheckState["100_500"] = false;
  EXPECT_TRUE(service->TaskHasRedDot(*cell->model));
  gu::ExploreMapItem* marker = view->mapItemsDict.at(0).get();
  g::parts::At<engine::Button>(marker->transform(), "Task")->onClick.Invoke();
  auto* opened = g::ViewMgr::GetView<gu::ExploreProcessView>();
  ASSERT_NE(opened, nullptr) << "the marker opens the task screen";
  EXPECT_FALSE(service->TaskRedDotCheckState["100_500"]) << "but does not mark the offer seen";
  // Closed first so that the lookup after the cell's tap finds the screen which that tap opened.
  opened->Close();
  cell->OnClick();
  EXPECT_TRUE(service->TaskRedDotCheckState["100_500"]) << "opening an offer from its cell marks it seen";
  EXPECT_FALSE(On(cell->redDot.get()));
  auto* task = g::ViewMgr::GetView<gu::ExploreProcessView>();
  ASSERT_NE(task, nullptr);
  // 1800 less the 30 and 70 seconds stepped above is 1700, so the screen takes over the cell's
  // record and not the value the task was created with.
  EXPECT_NEAR(task->Model()->TaskInfo->refresh_secs(), 1700, 1) << "the task screen starts from the counted time";
}

// Each shipped mission shows its picture on its offer's cell and on its map marker.
TEST_F(ExploreViewTest, EveryShippedMissionShowsItsPicture) {
  const json table = SampleConfigTable("Discovery");
  // SetUp loaded a table of two missions; it is dropped so that the sample table's rows take its
  // place.
  g::DiscoveryDB::gi()->Reset();
  g::DiscoveryDB::Create();
  g::DiscoveryDB::gi()->Init(table);
  for (const auto& row : table.at("Discovery")) {
    const int mission = row.at("Id").get<int>();
    SCOPED_TRACE(mission);
    auto* view = Show({Task(0, 0, 500, mission)});
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->taskItems.size(), 1u);
    const std::string icon = row.at("Icon").get<std::string>();
    // Keeps what follows the last slash. Without a slash rfind gives npos, and adding 1 wraps to
    // 0, so the whole string is used.
    const std::string name = icon.substr(icon.rfind('/') + 1);
    engine::Sprite* cell = view->taskItems[0]->head->sprite();
    ASSERT_NE(cell, nullptr) << icon;
    EXPECT_EQ(cell->name(), name);
    engine::Sprite* marker = view->mapItemsDict.at(0)->taskHead->sprite();
    ASSERT_NE(marker, nullptr) << icon;
    EXPECT_EQ(marker->name(), name);
    view->Close();
    driver.Step();
  }
}

TEST_F(ExploreViewTest, TaskCellsStandApartInsideTheirList) {
  auto* view = Show({Task(0, 0), Task(1, 1), Task(2, 2)});
  ASSERT_NE(view, nullptr);
  driver.StepSeconds(2);  // the cells' show effects have played
  engine::GameObject* list = view->transform()->Find("Tasks/Viewport")->gameObject();
  const engine::Rect viewport = engine::RectTransformUtil::GetScreenRect(list->rectTransform());
  std::vector<float> heights;
  for (const auto& cell : view->taskItems) {
    ASSERT_TRUE(cell);
    const engine::Rect at = engine::RectTransformUtil::GetScreenRect(cell->gameObject()->rectTransform());
    // Only the centre has to lie in the viewport, so a cell may overhang the edge.
    EXPECT_TRUE(viewport.Contains(at.center())) << "inside the list, at " << at.center().x << ", " << at.center().y;
    heights.push_back(at.center().y);
  }
  ASSERT_EQ(heights.size(), 3u);
  // Screen y grows upwards, so the first task must have the largest value.
  EXPECT_GT(heights[0], heights[1]) << "laid out top down, not stacked where the effect starts";
  EXPECT_GT(heights[1], heights[2]);
}

TEST_F(ExploreViewTest, BackFirstLeavesTheMapOnlyMode) {
  auto* view = Show({Task(0, 0)});
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(On(view->rulesGlow.get())) << "rules never opened";
  view->btnHide->onClick.Invoke();
  EXPECT_TRUE(view->isHide);
  EXPECT_FALSE(On(view->btnInfo.get()));
  // The list is hidden through its group's alpha, whereas the info button is switched off as an
  // object, so each needs its own check.
  EXPECT_FLOAT_EQ(view->listGroup->alpha(), 0);
  view->btnBack->onClick.Invoke();
  EXPECT_FALSE(view->isHide);
  EXPECT_TRUE(On(view->btnInfo.get()));
  EXPECT_FLOAT_EQ(view->listGroup->alpha(), 1);
  EXPECT_TRUE(view->gameObject()->activeSelf()) << "the first back only restores the interface";
  // Opening the rules stores "ExploreViewTips", and that flag is what ends the glow seen at the
  // start.
  view->OnRules();
  EXPECT_TRUE(g::NativeDataManager::gi()->GetBool("ExploreViewTips", false));
  EXPECT_FALSE(On(view->rulesGlow.get()));
}

}  // namespace
}  // namespace varel::testing
