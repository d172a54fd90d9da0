// Random stage records on the unscaled clock, the login list and the add, delete and update pushes.
#include <nlohmann/json.hpp>

#include "config/tables/daily_stage_tables.h"
#include "config/tables/fishing_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "game/stages/random_stage_client_info.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/random_stage_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Checks the chain from a server message to the list of offers, and the records on their own. Push
// hands a serialized message to the network manager and steps the driver; the handler set up by
// the service's InitializeData passes it to the manager, which changes dataList and newTip and
// raises the messages counted in updates and tips. The record tests skip that chain and build
// RandomStageClientInfo straight from Info. Both ways read the small tables loaded in SetUp, so
// the tables must be ready before a record is made.
class RandomStageTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    RandomStageDataDB::Create();
    // Row 1 is the only one of type 1. Rows 2 to 5 run StageParm through 1 to 4 for type 2, and
    // rows 6 and 7 hold a wrong separator and empty values.
    RandomStageDataDB::gi()->Init(json{{"RandomStageData",
        {{{"Id", 1}, {"StageType", 1}, {"StageParm", "101"}, {"DropDisplay", ""}},
         {{"Id", 2}, {"StageType", 2}, {"StageParm", "1"}, {"StageParm2", "60_5_3"}, {"StageParm3", "7"}, {"DropDisplay", "4|5"}},
         {{"Id", 3}, {"StageType", 2}, {"StageParm", "2"}, {"StageParm2", "5"}},
         {{"Id", 4}, {"StageType", 2}, {"StageParm", "3"}, {"StageParm2", "9"}},
         {{"Id", 5}, {"StageType", 2}, {"StageParm", "4"}, {"StageParm2", "9"}},
         {{"Id", 6}, {"StageType", 2}, {"StageParm", "1"}, {"StageParm2", "60|5|3"}},
         {{"Id", 7}, {"StageType", 2}, {"StageParm", ""}, {"StageParm3", ""}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2221}, {"Text", "<p1>秒内钓到<p2>条<p3>"}},
                                      {{"Id", 2222}, {"Text", "钓到<p1>条"}},
                                      {{"Id", 2223}, {"Text", "钓到<p1>"}},
                                      {{"Id", 90}, {"Text", "金鱼"}}}}});
    // Row 4's StageParm2 is the fish id 9, whose Name 90 leads on to the text 金鱼, so that
    // condition needs both tables.
    FishDB::Create();
    FishDB::gi()->Init(json{{"Fish", {{{"Id", 9}, {"Name", 90}}}}});
    manager = RandomStageManager::Create(true);
    RandomStageService::Create();
    Messenger::AddEventListener(Notif::RANDOMSTAGE_UPDATE, CallBack<>([this] { ++updates; }));
    Messenger::AddEventListener(Notif::RANDOMSTAGE_NEWTIPOPEN, CallBack<>([this] { ++tips; }));
  }
  // The create time differs per id (1001 for id 1), and the int parameters are read by place:
  // chapter first, position second.
  static RandomStageInfo Info(int id, int secs, std::vector<int> params = {}) {
    RandomStageInfo info;
    info.set_id(id);
    info.set_cur_secs(secs);
    info.set_create_time(1000 + id);
    for (int p : params) info.add_int_param(p);
    return info;
  }
  // Goes in as bytes, so decoding and the registered handler are tested too, and steps once before
  // the caller checks the outcome.
  void Push(RandomStageOptType opt, const RandomStageInfo& info) {
    l2c_random_stage_upd msg;
    msg.set_opts(opt);
    *msg.mutable_info() = info;
    net->Receive(LOGIC_MSG_L2C_RANDOM_STAGE_UPD, msg.SerializeAsString());
    driver.Step();
  }
  // Keeps the order of the list, so the comparisons check the order of the offers as well as which
  // are held.
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& info : manager->dataList) ids.push_back(info->id());
    return ids;
  }
  engine::Ref<NetworkManager> net;
  engine::Ref<RandomStageManager> manager;
  int updates = 0;
  int tips = 0;
};

TEST_F(RandomStageTest, ARecordCountsDownOnTheUnscaledClockAndKeepsItsPlace) {
  RandomStageClientInfo record(Info(1, 10));
  // A parameter that is not sent counts as 1: with none both are 1, and with {4} only the position
  // falls back.
  EXPECT_EQ(record.chapter(), 1);
  EXPECT_EQ(record.Position(), 1);
  EXPECT_EQ(RandomStageClientInfo(Info(1, 10, {4})).chapter(), 4);
  EXPECT_EQ(RandomStageClientInfo(Info(1, 10, {4})).Position(), 1);
  EXPECT_EQ(RandomStageClientInfo(Info(1, 10, {4, 2})).Position(), 2);
  EXPECT_TRUE(RandomStageClientInfo(Info(1, 0)).isBeyondTime());
  EXPECT_FLOAT_EQ(record.countTime(), 10.f);
  driver.StepSeconds(4.f);
  EXPECT_NEAR(record.countTime(), 6.f, 0.01f);
  record.UpdateServiceData(Info(1, 100));
  EXPECT_NEAR(record.countTime(), 6.f, 0.01f) << "an update does not restart the countdown";
  // 4 s and 7 s pass the 10 s limit by one; the time left stops at 0 and does not go to -1.
  driver.StepSeconds(7.f);
  EXPECT_EQ(record.countTime(), 0.f);
  EXPECT_TRUE(record.isBeyondTime());
  // The address is compared because an update must change the held index in place; a holder of the
  // reference then sees the new create time.
  const auto* index = &record.randomStageIndex();
  auto later = Info(1, 5);
  later.set_create_time(77);
  record.UpdateServiceData(later);
  EXPECT_EQ(&record.randomStageIndex(), index);
  EXPECT_EQ(record.randomStageIndex().create_time(), 77);
  EXPECT_EQ(record.stageType(), 1);
  EXPECT_EQ(record.StageParm(), (std::vector<int>{101}));
  EXPECT_EQ(record.DropList(), std::vector<int>{});
}

TEST_F(RandomStageTest, FishingConditionsAndProgressByKind) {
  struct Case { int id; std::vector<std::string> texts; std::string process; };
  // "60_5_3" reads as seconds, number of fish and quality, where 3 is written SR. The count of 2
  // set below goes over the number wanted: 5 from row 2 or 3, and 1 for row 4's single named fish,
  // where 2/1 shows that the count is not capped. A row that cannot be read gives no text and an
  // empty progress.
  for (const auto& c : std::vector<Case>{{2, {"60秒内钓到5条SR"}, "2/5"},
                                         {3, {"钓到5条"}, "2/5"},
                                         {4, {"钓到金鱼"}, "2/1"},
                                         {5, {}, ""},
                                         {6, {}, ""},   // a bar where the underscore belongs: malformed
                                         {7, {}, ""}}) {  // empty: no read succeeds
    RandomStageClientInfo record(Info(c.id, 10));
    record.fishCount = 2;
    EXPECT_EQ(record.CondionsDes(), c.texts) << c.id;
    EXPECT_EQ(record.Process(), c.process) << c.id;
  }
  RandomStageClientInfo timed(Info(2, 10));
  EXPECT_TRUE(timed.IsNeedCountTime());
  EXPECT_FLOAT_EQ(timed.MaxRemainTime(), 60.f);
  EXPECT_EQ(timed.FishIndex(), 7);
  EXPECT_EQ(timed.DropList(), (std::vector<int>{4, 5}));
  // Opened before the record is built, so an error is caught whether the constructor or a later
  // read logs it.
  engine::LogCapture log;
  RandomStageClientInfo broken(Info(7, 10));
  EXPECT_FALSE(broken.FishIndex());
  EXPECT_FALSE(broken.IsNeedCountTime());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is not a list of numbers"));
}

TEST_F(RandomStageTest, TheLoginListAddsOnlyUnknownOffersAndPushesChangeTheList) {
  auto service = RandomStageService::gi();
  // Stands for a tip left over from an earlier session.
  manager->newTip.push_back(9);
  service->InitializeData();
  service->InitializeData();  // one push handler however many logins
  EXPECT_TRUE(manager->newTip.empty()) << "a login starts afresh";
  l2c_random_stage_init reply;
  *reply.add_infos() = Info(1, 50);
  *reply.add_infos() = Info(2, 50);
  net->Receive(LOGIC_MSG_L2C_RANDOM_STAGE_INIT, reply.SerializeAsString());
  driver.Step();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
  // Offers are matched by id, so ids 1 and 2 are not added twice.
  manager->S2C_GetAllList(reply);  // the same list again keeps the held records
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(manager->newTip.empty());
  // The login list is silent: it queues no tips and raises no update, unlike the pushes below.
  EXPECT_EQ(updates, 0);

  engine::LogCapture log;
  // The second add of id 3 is refused with an error, so both the list and the tip queue hold it
  // once.
  Push(RANDOM_STAGE_OPT_T_ADD, Info(3, 50));
  Push(RANDOM_STAGE_OPT_T_ADD, Info(3, 50));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "已经存在 Id！"));
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(manager->newTip, std::deque<int>{3});
  EXPECT_EQ(tips, 1);
  Push(RANDOM_STAGE_OPT_T_DEL, Info(1, 0));
  // Deleting id 1 again and updating the unknown id 8 leave the list as it is; an update never
  // adds an offer.
  Push(RANDOM_STAGE_OPT_T_DEL, Info(1, 0));
  Push(RANDOM_STAGE_OPT_T_UPD, Info(8, 0));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到 Id！"));
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3}));
  auto accepted = Info(2, 50);
  accepted.set_is_accept(true);
  Push(RANDOM_STAGE_OPT_T_UPD, accepted);
  Push(RANDOM_STAGE_OPT_T_UPD, accepted);  // accepted again (entering it: random_stage_view_test)
  EXPECT_TRUE(manager->GetRandomStageData(2)->serviceData().is_accept());
  // Two adds, two deletes and three updates make 7, the refused and the unmatched ones included.
  EXPECT_EQ(updates, 7) << "every push ends with an update";

  EXPECT_NO_THROW(service->C2S_RandomStageProgress(*manager->GetRandomStageData(3))) << "held as a key message while offline";
}

}  // namespace
}  // namespace varel::game
