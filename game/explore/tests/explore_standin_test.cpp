// Exploration against the stand-in logic server: the tasks of a login, a start whose task the server then
// reports finished, the collection of its drops, and a refused start on a replaced offer; then the same
// road taken from the screens.
#include <nlohmann/json.hpp>

#include "config/tables/explore_tables.h"
#include "engine/assets/resources.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/ui/controls/button.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/explore/explore_manager.h"
#include "game/explore/explore_process_view.h"
#include "game/explore/explore_service.h"
#include "game/explore/explore_view.h"
#include "resources/resource_manager.h"
#include "tests/support/view_holders.h"
#include "ui/popup/popup_message_manager.h"
#include "net/net_joins.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::game {
namespace {

class ExploreStandInTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // A started task is finished at once: the stand-in's clock runs ahead only with its development doors open.
    standIn->SetDevelopment(true);
    ExploreService::Create();
    joins.Replace(NetJoins::Get().startCharacters, [this](CallBack<>) { loggedIn = true; });
  }
  bool loggedIn = false;
};

TEST_F(ExploreStandInTest, AStartedTaskFinishesAndItsDropsAreCollected) {
  ASSERT_TRUE(AddAccount("eve"));
  ASSERT_TRUE(LogIn("eve", [&] { return loggedIn; }));
  auto service = ExploreService::gi();
  service->InitializeData();
  ASSERT_TRUE(Pump([&] { return service->Tasks.size() == 3; }));
  EXPECT_EQ(service->UnlockCards, std::vector<int>{1});
  EXPECT_EQ(service->DoingTaskRoles, (std::set<int>{2, 3}));
  EXPECT_NE(service->FastestOverTaskTime(), -1);  // one task runs
  EXPECT_TRUE(service->HasRedDot);                // one is finished

  const int64_t offer = service->Tasks[0]->refresh_time();
  std::vector<int> results;
  service->StartTask(0, offer + 1, 4, {1}, CallBack<int>([&](int r) { results.push_back(r); }));
  ASSERT_TRUE(Pump([&] { return results.size() == 1; }));
  EXPECT_EQ(results[0], 3) << "a replaced offer is refused";
  EXPECT_EQ(service->Tasks[0]->status(), 0);

  service->StartTask(0, offer, 4, {1}, CallBack<int>([&](int r) { results.push_back(r); }));
  ASSERT_TRUE(Pump([&] { return results.size() == 2 && service->Tasks[0]->status() == 2; }))
      << "started, then pushed finished";
  EXPECT_EQ(results[1], 1);
  EXPECT_EQ(service->UsingCards, std::vector<int>{1});
  EXPECT_EQ(service->DoingTaskRoles, (std::set<int>{2, 3, 4}));

  std::vector<PTGameElement> drops;
  bool collected = false;
  service->EndTask(0, 2, CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> got) {
                     drops = std::move(got);
                     collected = true;
                   }));
  ASSERT_TRUE(Pump([&] { return collected; }));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].nid(), 10001);
  EXPECT_EQ(drops[0].ncount(), 2);
  EXPECT_EQ(service->Tasks[0]->status(), 3);
  EXPECT_EQ(service->DoingTaskRoles, (std::set<int>{2, 3}));

  // Collected once: a second collection is refused and pays nothing.
  bool again = false;
  drops.clear();
  service->EndTask(0, 2, CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> got) {
                     drops = std::move(got);
                     again = true;
                   }));
  Pump([&] { return again; }, 500);
  EXPECT_TRUE(drops.empty()) << "a collected task's drops paid twice";
  EXPECT_EQ(service->Tasks[0]->status(), 3);

  // The next login's tasks are the account's as the server keeps them: the collected task offered anew.
  service->InitTasks({}, true);
  service->Tasks.clear();
  ASSERT_TRUE(Pump([&] { return service->Tasks.size() == 3; }));
  EXPECT_EQ(service->Tasks[0]->status(), 0);
  EXPECT_GT(service->Tasks[0]->refresh_time(), offer) << "a new offer";
  EXPECT_EQ(service->Tasks[1]->status(), 1);
  EXPECT_EQ(service->Tasks[2]->status(), 2);
}


// The same from the screens: the map and its list open on the login's tasks, the offer is planned and
// started from its task screen, the server's push marks it finished, and its drops are collected.
class ExploreScreensStandInTest : public ExploreStandInTest {
 protected:
  // After the login: the screens' resources, holders, tables and characters.
  void OpenScreens() {
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    testing::MakeViewHolders();
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    CharacterService::Create();
    for (int id : {2, 3, 4}) {
      auto record = std::make_shared<CharacterInfo>();
      record->Id(id);
      record->Ralation(CharacterRelation::Bosom);
      CharacterService::gi()->characterDatas.Set(id, record);
    }
    ExploreManager::Create(false);
    DiscoveryDB::Create();
    DiscoveryDB::gi()->Init(nlohmann::json{{"Discovery",
                                            {{{"Id", 1}, {"HoldTime", 120}, {"SkillCardNum", 1}, {"Position", "1"}},
                                             {{"Id", 2}, {"HoldTime", 120}, {"Position", "2"}},
                                             {{"Id", 3}, {"HoldTime", 120}, {"Position", "3"}}}}});
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    ExploreStandInTest::TearDown();
  }
};

TEST_F(ExploreScreensStandInTest, AnOfferIsStartedAndCollectedFromTheScreens) {
  ASSERT_TRUE(AddAccount("ivy"));
  ASSERT_TRUE(LogIn("ivy", [&] { return loggedIn; }));
  OpenScreens();
  auto service = ExploreService::gi();
  service->InitializeData();
  ASSERT_TRUE(Pump([&] { return service->Tasks.size() == 3; }));
  auto model = VModel::New<ExploreViewModel>();
  for (const auto& task : service->Tasks) model->Tasks.push_back(*task);
  auto* map = ViewMgr::ShowView<ui::ExploreView>(std::any(model));
  ASSERT_NE(map, nullptr);
  driver.Step();
  ASSERT_EQ(map->taskItems.size(), 3u);
  EXPECT_TRUE(map->mapItemsDict.count(0) && map->mapItemsDict.count(1) && map->mapItemsDict.count(2));

  // The offer's cell opens its task screen; characters 2 and 3 are away, so 4 goes.
  map->taskItems[0]->OnClick();
  auto* task = ViewMgr::GetView<ui::ExploreProcessView>();
  ASSERT_NE(task, nullptr);
  driver.Step();
  EXPECT_EQ(task->Model()->CurRoleID, 4);
  task->btnStart->onClick.Invoke();
  ASSERT_TRUE(Pump([&] { return service->Tasks[0]->status() == 2; })) << "started, then pushed finished";
  EXPECT_FALSE(task->gameObject()->activeInHierarchy()) << "the start closes the task screen";
  EXPECT_EQ(map->taskItems[0]->model.get(), service->Tasks[0].get()) << "the cell shows the service's record";
  EXPECT_TRUE(map->taskItems[0]->over->activeSelf());
  EXPECT_EQ(map->mapItemsDict.at(0)->figure->GetCurrent(0)->name, "complete");
  EXPECT_FLOAT_EQ(map->mapContent->anchoredPosition().x,
                  -map->mapItemsDict.at(0)->gameObject()->rectTransform()->anchoredPosition().x)
      << "the map went to the started task";

  // The finished task is collected from its screen: the drops in a reward panel, the task closed.
  map->taskItems[0]->OnClick();
  task = ViewMgr::GetView<ui::ExploreProcessView>();
  ASSERT_NE(task, nullptr);
  driver.Step();
  ASSERT_TRUE(task->btnCollect->gameObject()->activeSelf());
  task->btnCollect->onClick.Invoke();
  ASSERT_TRUE(Pump([&] { return service->Tasks[0]->status() == 3; }));
  EXPECT_FALSE(task->gameObject()->activeInHierarchy());
  ASSERT_FALSE(PopupMessageManager::needShows.empty());
  EXPECT_EQ(PopupMessageManager::needShows.back()->type, PanelType::RewardPanel);
  EXPECT_EQ(map->taskItems[0]->model->status(), 3);
  EXPECT_TRUE(map->taskItems[0]->noHead->activeSelf()) << "closed until the next offer";
}

}  // namespace
}  // namespace varel::game
