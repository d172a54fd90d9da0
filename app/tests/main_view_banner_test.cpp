// The home screen's banner carousel: which pools and activities get a banner, in what order, what a tap
// on each leads to, and rebuilds with fewer banners or none.
#include <nlohmann/json.hpp>

#include "app/tests/main_view_support.h"
#include "config/activity_summary_db.h"
#include "config/gacha_pool_info_db.h"
#include "core/main_thread_dispatcher.h"
#include "core/utils/time_text.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/activities/activity_state_service.h"
#include "game/fishing/fishing_manager.h"
#include "game/gacha/gacha_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/my_scroll_rect.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"

namespace varel::testing {
namespace {

using game::ActivityType;
using game::Messenger;
using game::Notif;
using game::ViewMgr;
using game::ui::MainView;

class MainViewBannerTest : public MainViewTest {
 protected:
  void SetUp() override {
    MainViewTest::SetUp();
    AllowOnServer({game::FunctionService::FunctionType::ActivityStageMap, game::FunctionService::FunctionType::FishingMatch});
    game::GachaService::Create();
    game::ActivityStateService::Create();
    game::GachaPoolInfoDB::Create();
    nlohmann::json pools = nlohmann::json::array();
    for (int id : {1, 2, 3, 5}) pools.push_back({{"Id", id}, {"BannerPath", "Banner/pool" + std::to_string(id) + ".png"}});
    game::GachaPoolInfoDB::gi()->Init(nlohmann::json{{"GachaPoolInfo", pools}});
    game::StageMapManager::Create(true);
    game::FishingManager::Create(true);
    game::ActivityStageMapService::Create();
    net = game::NetworkManager::Create(true);
    game::MainThreadDispatcher::Create(true);
  }
  engine::Ref<game::NetworkManager> net;

  // An activity of that type, open and enterable unless told otherwise.
  std::shared_ptr<game::ActivityInfo> Activity(int id, ActivityType type, const std::string& param2 = "",
                                               const std::string& picture = "Banner/act.png") {
    auto info = std::make_shared<game::ActivityInfo>();
    info->Id = id;
    info->EndTimeStamp = game::Utils::SecondsTimeStamp() + 3600;
    info->HasMetConditions = true;
    info->FrontUnlockCondStrs = {{"1_105"}};
    info->Model = std::make_shared<game::ActivitySummaryModel>();
    info->Model->Id = id;
    info->Model->ActivityType = static_cast<int>(type);
    info->Model->Param1 = picture;
    info->Model->Param2 = param2;
    game::ActivityStateService::gi()->ActivityStates[static_cast<int>(type)].push_back(info);
    return info;
  }

  engine::Transform* Content(MainView* home) { return home->GachaPoolScroll->transform()->Find("Viewport/Content"); }
  int Banners(MainView* home) {
    int shown = 0;
    for (int i = 0; i < Content(home)->childCount(); ++i) shown += Content(home)->GetChild(i)->gameObject()->activeSelf();
    return shown;
  }
  // The snapping, the scroll area and its drag extension are on together, or off together.
  bool Scrolls(MainView* home) {
    auto* snap = home->GachaPoolScroll->GetComponent<game::TailorScrollRectSnap>();
    bool on = snap->enabled();
    EXPECT_EQ(home->GachaPoolScroll->GetComponent<engine::ScrollRect>()->enabled(), on);
    EXPECT_EQ(home->GachaPoolScroll->GetComponent<game::MyScrollRect>()->enabled(), on);
    return on;
  }
  engine::Button* Tap(MainView* home, int index) {
    auto* button = Content(home)->GetChild(index)->GetChild(0)->gameObject()->GetComponent<engine::Button>();
    return button;
  }
};

TEST_F(MainViewBannerTest, PoolsThenOpenActivitiesAndFewerOnRebuild) {
  game::GachaService::gi()->viewModel->activePools = {1, 2, 3};
  Activity(30, ActivityType::ActivityStageMap);
  MainView* home = ShowHome();
  EXPECT_EQ(Content(home)->childCount(), 4);
  EXPECT_EQ(Banners(home), 4);
  auto* snap = home->GachaPoolScroll->GetComponent<game::TailorScrollRectSnap>();
  ASSERT_EQ(snap->bttn.size(), 4u);
  EXPECT_EQ(snap->bttn[0].get(), Content(home)->GetChild(0)->gameObject());
  EXPECT_TRUE(Scrolls(home));
  EXPECT_EQ(snap->refreshLength, 530);

  game::GachaService::gi()->viewModel->activePools = {5};
  game::ActivityStateService::gi()->ActivityStates.Clear();
  Messenger::DispatchEvent(Notif::POOLUPD, 5);
  EXPECT_EQ(Content(home)->childCount(), 1);
  EXPECT_EQ(Banners(home), 1);
  EXPECT_FALSE(Scrolls(home));

  // The one banner left leads to its pool's gacha page: the home view closes for it.
  ASSERT_TRUE(Tap(home, 0)->Press());
  EXPECT_FALSE(home->gameObject()->activeSelf());
}

TEST_F(MainViewBannerTest, SeveralBannersAdvanceByThemselvesOneDoesNot) {
  game::GachaService::gi()->viewModel->activePools = {1, 2, 3};
  MainView* home = ShowHome();
  auto* content = static_cast<engine::RectTransform*>(Content(home));
  driver.Step(10);
  float settled = content->anchoredPosition().x;
  driver.Step(38);  // not yet 5 s since the showing
  EXPECT_EQ(content->anchoredPosition().x, settled);
  driver.Step(12);
  EXPECT_NEAR(content->anchoredPosition().x, settled - 560, 1);

  // A held drag stops the advance; the next comes 5 s after the drag ended.
  auto* drag = home->GachaPoolScroll->GetComponent<game::MyScrollRect>();
  drag->onBeginDrag.Invoke();
  driver.Step(80);
  EXPECT_NEAR(content->anchoredPosition().x, settled - 560, 1);
  drag->onEndDrag.Invoke();
  driver.Step(45);
  EXPECT_NEAR(content->anchoredPosition().x, settled - 560, 1);
  driver.Step(15);
  EXPECT_NEAR(content->anchoredPosition().x, settled - 1120, 1);

  game::GachaService::gi()->viewModel->activePools = {1};
  Messenger::DispatchEvent(Notif::POOLUPD, 1);
  driver.Step(10);
  settled = content->anchoredPosition().x;
  driver.Step(60);
  EXPECT_EQ(content->anchoredPosition().x, settled);
}

TEST_F(MainViewBannerTest, ActivitiesWithoutABannerOrOfOtherTypesAreLeftOut) {
  auto ended = Activity(40, ActivityType::ThemeFishing);
  ended->EndTimeStamp = 0;
  Activity(41, ActivityType::StageDropAdd, "1", "");
  Activity(42, ActivityType::ActivityQuest);
  Activity(43, ActivityType::StageDropAdd, "1");
  MainView* home = ShowHome();
  EXPECT_EQ(Banners(home), 1);
  EXPECT_TRUE(log.Contains("不支持的活动类型"));
}

// A row naming no known place costs only its own banner: the ones after it are still built.
TEST_F(MainViewBannerTest, UnknownPlaceSkipsOnlyItsOwnBanner) {
  game::GachaService::gi()->viewModel->activePools = {1};
  Activity(50, ActivityType::StageDropAdd, "5");
  Activity(51, ActivityType::ActivityStageMap);
  MainView* home = ShowHome();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "主界面轮播图点击未处理参数:5"));
  EXPECT_EQ(Banners(home), 2);
  EXPECT_TRUE(Scrolls(home));
  ASSERT_TRUE(Tap(home, 1)->Press());
  EXPECT_EQ(game::ActivityStageMapService::gi()->CurActivityId(), 51);
  ASSERT_FALSE(net->sentPackets.empty());
  EXPECT_EQ(net->sentPackets.back().proto, LOGIC_MSG_C2L_ACTIVITY_STORY_INIT);
  // The map data's reply closes the home view and opens the activity map.
  net->Receive(LOGIC_MSG_L2C_ACTIVITY_STORY_INIT, l2c_activity_story_init().SerializeAsString());
  driver.Step();
  EXPECT_FALSE(home->gameObject()->activeSelf());
  auto shown = game::ShownMap("ActivityMapView");
  ASSERT_NE(shown, nullptr) << "the activity's map";
  EXPECT_EQ(shown->MapType, game::StageMapType::Activity);
  EXPECT_EQ(shown->ChapterIndex, 1);
}

// The map data's reply answers the home screen's opening whose banner was tapped: the player gone elsewhere
// and home again, it opens no map over the home screen and closes nothing (the service keeps the records).
TEST_F(MainViewBannerTest, AMapReplyAfterTheHomeScreenWasLeftOpensNothing) {
  Activity(51, ActivityType::ActivityStageMap);
  MainView* home = ShowHome();
  ASSERT_TRUE(Tap(home, 0)->Press());
  ASSERT_EQ(net->sentPackets.back().proto, LOGIC_MSG_C2L_ACTIVITY_STORY_INIT);
  home->Close();
  ASSERT_EQ(ShowHome(), home);
  net->Receive(LOGIC_MSG_L2C_ACTIVITY_STORY_INIT, l2c_activity_story_init().SerializeAsString());
  driver.Step();
  EXPECT_TRUE(home->gameObject()->activeSelf());
  EXPECT_EQ(game::ShownMap("ActivityMapView"), nullptr);
  EXPECT_EQ(game::ActivityStageMapService::gi()->CurActivityId(), 51);
}

// With nothing to show the template does not keep offering the previous build's banner.
TEST_F(MainViewBannerTest, NoBannersHidesTheTemplate) {
  game::GachaService::gi()->viewModel->activePools = {2};
  MainView* home = ShowHome();
  EXPECT_EQ(Banners(home), 1);
  game::GachaService::gi()->viewModel->activePools.clear();
  Messenger::DispatchEvent(Notif::POOLUPD, 2);
  EXPECT_EQ(Content(home)->childCount(), 1);
  EXPECT_EQ(Banners(home), 0);
  EXPECT_FALSE(Scrolls(home));
  game::GachaService::gi()->viewModel->activePools = {3};
  Messenger::DispatchEvent(Notif::POOLUPD, 3);
  EXPECT_EQ(Banners(home), 1);
}

TEST_F(MainViewBannerTest, TapsLeadToTheirPlacesOrExplainWhatIsMissing) {
  game::ChapterService::Create();
  auto fishing = Activity(60, ActivityType::ThemeFishing);
  fishing->HasMetConditions = false;
  Activity(61, ActivityType::RareFishObservation, "2");
  Activity(62, ActivityType::StageDropAdd, "1");
  MainView* home = ShowHome();
  ASSERT_EQ(Banners(home), 3);

  Tap(home, 0)->Press();
  ASSERT_EQ(game::PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(game::PopupMessageManager::needShows[0]->Text(), fishing->Tip());
  EXPECT_EQ(game::FishingManager::gi()->curActivityId, 0);
  EXPECT_TRUE(home->gameObject()->activeSelf());

  // Hard chapter 1 is not open: nothing happens after the gates.
  Tap(home, 1)->Press();
  EXPECT_EQ(game::PopupMessageManager::needShows.size(), 1u);
  EXPECT_TRUE(game::ChapterLoads(net->sentPackets).empty());

  // The normal map opens on its furthest chapter, after that chapter's records.
  Tap(home, 2)->Press();
  EXPECT_EQ(game::ChapterLoads(net->sentPackets), std::vector<int>{1});
}

}  // namespace
}  // namespace varel::testing
