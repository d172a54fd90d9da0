// Exploration against the stand-in logic server: the tasks of a login, a start whose task the server then
// reports finished, the collection of its drops, and a refused start on a replaced offer.
#include "game/explore/explore_service.h"
#include "net/net_hooks.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::game {
namespace {

class ExploreStandInTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ExploreService::Create();
    NetHooks::Get().startCharacters = [this](CallBack<>) { loggedIn = true; };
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
  EXPECT_EQ(drops[0].nid(), 1001);
  EXPECT_EQ(drops[0].ncount(), 2);
  EXPECT_EQ(service->Tasks[0]->status(), 3);
  EXPECT_EQ(service->DoingTaskRoles, (std::set<int>{2, 3}));

  // The next login's tasks are the account's as the server keeps them.
  service->InitTasks({}, true);
  service->Tasks.clear();
  ASSERT_TRUE(Pump([&] { return service->Tasks.size() == 3; }));
  EXPECT_EQ(service->Tasks[0]->status(), 3);
}

}  // namespace
}  // namespace varel::game
