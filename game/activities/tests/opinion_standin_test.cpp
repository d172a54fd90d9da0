// Public opinion against the stand-in logic server on the shipped tables: last week's settlement, the
// speech tours with the push that starts their list over, and the nations' reputation stores.
#include <nlohmann/json.hpp>

#include <fstream>

#include "config/tables/nation_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/store_tables.h"
#include "config/tables/text_tables.h"
#include "game/activities/activities_joins.h"
#include "game/activities/public_opinion_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::game {
namespace {

using Nation = PublicOpinionType;

template <class DB>
void Shipped(const char* table) {
  std::ifstream file(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + table + ".json");
  DB::Create();
  // A missing file fails here with a parse exception, so a wrong table name stops the test during
  // SetUp.
  DB::gi()->Init(nlohmann::json::parse(file));
}

class OpinionStandInTest : public varel::testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    Shipped<CountryDB>("Country");
    Shipped<CountryExpDB>("CountryExp");
    Shipped<SpeechDB>("Speech");
    Shipped<StoreDB>("Store");
    Shipped<StoreGoodsDB>("StoreGoods");
    manager = PublicOpinionManager::Create(true);
    joins.Replace(ActivitiesJoins::Get().shopIds, [](int group) {
      return group == 4 ? std::vector<int>{41, 42, 43} : std::vector<int>{};
    });
    ASSERT_TRUE(AddAccount("ada"));
    // The hook receives the login message as an untyped pointer, so the cast holds only as long as
    // the caller passes an l2c_initialize. The flag is set even without a message, which lets the
    // wait for the login end.
    joins.Replace(NetJoins::Get().startAccountServices, [this](const void* initial, CallBack<>) {
      if (initial) manager->InitData(*static_cast<const l2c_initialize*>(initial));
      loggedIn = true;
    });
    ASSERT_TRUE(LogIn("ada", [&] { return loggedIn; }));
  }
  void TearDown() override { StandInTest::TearDown(); }

  engine::Ref<PublicOpinionManager> manager;
  bool loggedIn = false;
};

TEST_F(OpinionStandInTest, SettlementToursAndStoresArrive) {
  bool settled = false;
  manager->InitRewardInfos(CallBack<>([&] { settled = true; }));
  ASSERT_TRUE(Pump([&] { return settled; }));
  EXPECT_TRUE(manager->isPastReward);
  ASSERT_EQ(manager->ptGameElements.size(), 1u);
  EXPECT_EQ(manager->ptGameElements[0]->ncount(), 500);
  ASSERT_EQ(manager->rewardInfosLastWeek.size(), 2u) << "nations 1 and 3";
  EXPECT_EQ(manager->rewardInfosLastWeek[0]->lastWeekLevel, 2);
  // A lower bound only, because the countdown keeps running while the messages are pumped.
  EXPECT_GT(manager->rewardRefreshTime(), 86000);

  int announced = 0;
  Messenger::AddEventListener("PUBLICOPINION_UPDATEACTIVITYINFOS", CallBack<>([&] { ++announced; }));
  // Both calls go out before either answer is in. Waiting for two announcements makes sure that
  // the list is checked after both have been applied.
  manager->UpdateActivityInfos();
  manager->InitActivityInfosWithCallBack();
  ASSERT_TRUE(Pump([&] { return announced >= 2; }));
  ASSERT_EQ(manager->activityInfosTemp.size(), 3u) << "the push starts the list over, the answer adds to it: no doubles";
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(1)->enterTimes, 3);
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(2)->enterTimes, 1);
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(3)->enterTimes, 2);

  bool stocked = false;
  manager->InitShoppingInfos(CallBack<>([&] { stocked = true; }));
  ASSERT_TRUE(Pump([&] { return stocked; }));
  std::vector<int> goods;
  for (const auto& entry : manager->shoppingInfos) goods.push_back(entry->id);
  EXPECT_EQ(goods, (std::vector<int>{421, 422, 431})) << "store 41 belongs to no nation and is skipped";
  EXPECT_TRUE(manager->GetPublicOpinionShoppingInfo(421)->reputationIsEnough());
  EXPECT_FALSE(manager->GetPublicOpinionShoppingInfo(422)->reputationIsEnough()) << "needs reputation level 3";
  EXPECT_EQ(manager->GetPublicOpinionShoppingInfo(431)->restcount, 2);
  // Like the weekly countdown, this one is already running, so only a lower bound is fixed.
  EXPECT_GT(manager->shopRefreshTime(), 7000);
}

}  // namespace
}  // namespace varel::game
