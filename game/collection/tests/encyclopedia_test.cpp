// Encyclopedia entries from the paged login answer and pushes, the seen marks, and the condition texts.
#include <nlohmann/json.hpp>

#include "config/role_db.h"
#include "config/stage_data_db.h"
#include "config/tables/engagement_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/wiki_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/collection/encyclopedia_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Gives each test small config tables built from JSON and a service that is fed server messages by
// hand through net->Receive. The tests step the driver after a Receive before they check the
// result, and refreshed keeps the refresh events in the order they came.
class EncyclopediaTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    WikiTitleDB::Create();
    WikiTitleDB::gi()->Init(json{{"WikiTitle", {{{"Id", 1}, {"Type", 1}}, {{"Id", 6}, {"Type", 6}}}}});
    WikiInfoDB::Create();
    // Entries 7 and 8 share the condition 16_7_88, but 7 has a second one, which the story node
    // test relies on. Id 404 has no row here, so it can stand for an entry the tables don't know.
    WikiInfoDB::gi()->Init(json{{"WikiInfo",
                                 {{{"Id", 5}, {"TitleId", 1}},
                                  {{"Id", 7}, {"TitleId", 1}, {"Limit", "16_7_88|1_1"}},
                                  {{"Id", 8}, {"TitleId", 1}, {"Limit", "16_7_88"}},
                                  {{"Id", 60}, {"TitleId", 6}}}}});
    TextDB::Create();
    // Ids 21 to 37 are line templates, some with placeholders to fill. Ids 700, 800 and 900 are
    // the names that the Engagement, StageData and Role rows below point to.
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 21}, {"Text", "通关<p1>"}},
                              {{"Id", 22}, {"Text", "<p1>好感<p2>级"}},
                              {{"Id", 24}, {"Text", "主角<p1>级"}},
                              {{"Id", 28}, {"Text", "完成约会<p1>"}},
                              {{"Id", 34}, {"Text", "阅读公众号"}},
                              {{"Id", 37}, {"Text", "约会<p1>"}},
                              {{"Id", 700}, {"Text", "初遇"}},
                              {{"Id", 800}, {"Text", "第一关"}},
                              {{"Id", 900}, {"Text", "阿"}}}}});
    EngagementDB::Create();
    EngagementDB::gi()->Init(json{{"Engagement", {{{"Id", 7}, {"Title", 700}}}}});
    StageDataDB::Create();
    StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 1001}, {"Title", 800}}}}});
    RoleDB::Create();
    RoleDB::gi()->Init(json{{"Role", {{{"Id", 3}, {"ShortName", 900}}}}});
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    EncyclopediaService::Create();
    service = EncyclopediaService::gi();
    Messenger::AddEventListener("EO_REFRESH_NEW", CallBack<int>([this](int id) { refreshed.push_back(id); }));
  }

  // Builds one serialized login page. Page numbers count from 1 in these tests; values holds the
  // unlocked entries and read the ones already seen.
  static std::string Page(int num, int total, std::vector<int> values, std::vector<int> read) {
    l2c_encyclopedia_init page;
    page.set_page_num(num);
    page.set_total_page(total);
    for (int v : values) page.add_values(v);
    for (int r : read) page.add_read_values(r);
    return page.SerializeAsString();
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<EncyclopediaService> service;
  std::vector<int> refreshed;
};

TEST_F(EncyclopediaTest, PagesInAnyOrderGiveTheSameEntries) {
  service->InitializeData();
  // The seen mark for 5 comes with this page, ahead of entry 5 itself, which arrives with page 1.
  // The mark has to be kept until then.
  net->Receive(LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT, Page(2, 2, {60, 404}, {5}));
  driver.Step();
  net->Receive(LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT, Page(1, 2, {5, 7}, {}));
  driver.Step();
  EXPECT_TRUE(service->isInitedData);
  EXPECT_EQ(refreshed, std::vector<int>{0});
  EXPECT_TRUE(service->IsUnlocked(7));
  EXPECT_TRUE(service->IsUnlocked(60));
  EXPECT_FALSE(service->IsUnlocked(8));
  EXPECT_FALSE(service->IsUnlocked(404));  // no row: ignored
  EXPECT_TRUE(service->InfoIsSeen(5));
  EXPECT_EQ(service->GetAllNotSeenInfo(), (std::vector<int>{60, 7}));  // titles in arrival order
  EXPECT_FALSE(service->AllSeen());  // two counted entries, one seen
  service->AddSeenInfo({60, 60});    // an activity entry counts on the seen side
  EXPECT_TRUE(service->AllSeen());
  // The doubled 60 raises a single refresh, and it carries the entry's id where the login's
  // carried 0.
  EXPECT_EQ(refreshed, (std::vector<int>{0, 60}));
}

// The server hears of an entry the first time it is seen, never again, and never of nothing.
TEST_F(EncyclopediaTest, OnlyNewlySeenEntriesAreToldToTheServer) {
  service->InitializeData();
  net->Receive(LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT, Page(1, 1, {5, 7, 60}, {5}));
  driver.Step();
  struct Case {
    std::vector<int> seen;
    std::vector<int> told;  // empty: nothing sent
  } cases[] = {
      {{5}, {}},             // read before the login
      {{7, 5, 7}, {7}},      // the new one once
      {{7}, {}},             // seen on this run already
      {{60}, {60}},
  };
  // The cases share one service and run in order: the third expects silence because the second has
  // already marked 7 as seen.
  for (const auto& c : cases) {
    // The count includes frames held from earlier cases, so the test compares the difference.
    const int before = varel::testing::HeldCount(LOGIC_MSG_C2L_ENCYCLOPEDIA_READ);
    service->AddSeenInfo(c.seen);
    const int sent = varel::testing::HeldCount(LOGIC_MSG_C2L_ENCYCLOPEDIA_READ) - before;
    ASSERT_EQ(sent, c.told.empty() ? 0 : 1) << ::testing::PrintToString(c.seen);
    // With nothing sent, LastHeld has no frame of this case to give and could return one from an
    // earlier case.
    if (c.told.empty()) continue;
    c2l_encyclopedia_read read;
    ASSERT_TRUE(read.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_ENCYCLOPEDIA_READ)));
    EXPECT_EQ(std::vector<int>(read.read_node().begin(), read.read_node().end()), c.told);
  }
}

TEST_F(EncyclopediaTest, PushedEntriesAreKeptOnce) {
  service->InitializeData();
  net->Receive(LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT, Page(1, 1, {}, {}));
  driver.Step();
  l2c_encyclopedia_upd push;
  push.set_new_node(8);
  net->Receive(LOGIC_MSG_L2C_ENCYCLOPEDIA_UPD, push.SerializeAsString());
  driver.Step();
  // The same push again adds nothing to the list but still raises a refresh. That makes three
  // zeros below: one for the login page and one for each push.
  net->Receive(LOGIC_MSG_L2C_ENCYCLOPEDIA_UPD, push.SerializeAsString());
  driver.Step();
  EXPECT_TRUE(service->HasNew);
  EXPECT_EQ(*service->InfoListDict.Find(1), std::vector<int>{8});
  EXPECT_EQ(refreshed, (std::vector<int>{0, 0, 0}));
  Messenger::DispatchEvent("LOG_OUT");
  EXPECT_FALSE(service->isInitedData);
  EXPECT_TRUE(service->InfoListDict.empty());
}

// A limit joins its conditions with | and their fields with _, the first field being the type. So
// 4_20 is type 4 with the value 20, which fills text 24 to give 主角20级. A repeated type 1 condition
// gives its line once, while a repeated type 2 condition gives it twice.
TEST_F(EncyclopediaTest, ConditionTexts) {
  struct Case {
    const char* limit;
    const char* text;
  } cases[] = {
      {"", ""},
      {"4_20", "主角20级"},
      {"1_1001|1_1001|2_3_5|2_3_5", "通关第一关\n阿好感5级\n阿好感5级"},
      {"13_0", "阅读公众号"},
      {"13", "阅读公众号"},
      {"5_7", "完成约会“初遇”"},
      {"16_7_88", "约会初遇"},
      {"1_4242", "通关"},  // a missing row still gives its line
      {"99_1", ""},        // an unknown type: an empty line
      {"4_x", ""},         // unreadable: nothing
  };
  for (const auto& c : cases) EXPECT_EQ(EncyclopediaManager::GetLimitTips(c.limit), c.text) << c.limit;
}

TEST_F(EncyclopediaTest, TheEntryAStoryNodeUnlocks) {
  EXPECT_EQ(EncyclopediaManager::StoryOnlyIDUnlockedCGID(88), 8);  // entry 7 has two conditions
  // No Limit in the table names node 89, so the answer is -1.
  EXPECT_EQ(EncyclopediaManager::StoryOnlyIDUnlockedCGID(89), -1);
}

}  // namespace
}  // namespace varel::game
