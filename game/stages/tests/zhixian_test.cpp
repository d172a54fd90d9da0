// The side-stage hub from its template: the raids dimmed by weekday, attempts and function, the tower's
// count, and the activity buttons' zig-zag, content height and rebuild.
#include "game/stages/hub/zhixian_view.h"

#include <nlohmann/json.hpp>

#include "config/tables/activity_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/function_tables.h"
#include "core/main_thread_dispatcher.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/base/color.h"
#include "engine/ui/canvas.h"
#include "engine/ui/effects.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/stages_joins.h"
#include "game/stages/zhixian_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/count_time_ui.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
using nlohmann::json;

class ZhixianTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    // Text 2107 is the pattern of the count labels, so 0 left of 4 reads "0/4".
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 2107}, {"Text", "<p1>/<p2>"}}}}});
    g::DailyStageDB::Create();
    // The limits 3, 2 and 4 are the right-hand numbers of the gold, clothing and experience
    // labels, in that order. They differ so that a label reading the wrong row is noticed.
    g::DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 1}, {"Type", 1}, {"DailyLimit", 3}},
                                                     {{"Id", 2}, {"Type", 2}, {"DailyLimit", 2}},
                                                     {{"Id", 3}, {"Type", 3}, {"DailyLimit", 4}}}}});
    g::FunctionService::Create();
    json rows = json::array();
    // Activity 3 gets type 2 and the others type 11. The registry in Run uses the same keys, and
    // the two must be kept in step.
    for (int id = 1; id <= 7; ++id) rows.push_back({{"Id", id}, {"ActivityType", id == 3 ? 2 : 11}});
    g::ActivitySummaryDB::Create();
    g::ActivitySummaryDB::gi()->Init(json{{"ActivitySummary", rows}});
    g::ActivityStateService::Create();
    OpenView();
  }
  void Run(int count, int64_t rest = 9000) {
    std::vector<int> ids;
    for (int id = count; id >= 1; --id) ids.push_back(id);  // the hub sorts them by id
    Run(ids, rest);
  }
  // Activity 3 is a fishing activity, the others stage-map activities.
  void Run(const std::vector<int>& ids, int64_t rest = 9000) {
    // The registry is replaced, not added to, and nobody is told: an open hub changes only once a
    // test dispatches ACTIVITY_INFOS_UPDATE or a count-down ends.
    auto registry = g::ActivityStateService::gi();
    registry->ActivityStates.Clear();
    for (int id : ids) {
      auto info = std::make_shared<g::ActivityInfo>();
      info->Id = id;
      // `rest` is in seconds from now. The default of 9000 is two and a half hours, so no
      // count-down ends by itself unless a test asks for a short one.
      info->EndTimeStamp = g::Utils::SecondsTimeStamp() + rest;
      info->HasMetConditions = true;
      registry->ActivityStates[id == 3 ? 2 : 11].push_back(info);
    }
  }
  // The model gets its own copy of the reply, so later changes are read from the view's model and
  // not from the test's message.
  g::ZhixianView* Show(const l2c_stage_branchmodel& reply) {
    auto model = g::VModel::New<g::ZhixianViewModel>();
    model->constantModel = std::make_shared<l2c_stage_branchmodel>(reply);
    auto* view = g::ViewMgr::ShowView<g::ZhixianView>(std::any(model));
    driver.Step();
    return view;
  }
  static engine::Vector2 At(const engine::Ref<engine::GameObject>& btn) {
    return dynamic_cast<engine::RectTransform*>(btn->transform())->anchoredPosition();
  }
};

// Buttons repeat in groups of three: one in the middle, then two side by side 350 lower, then the
// next middle one 350 below those. Index 4 is in the fourth row, so it stands at -900 - 3 * 350 =
// -1950, on the left at -300.
TEST_F(ZhixianTest, ButtonsZigZagDownAndTheContentFitsThem) {
  const engine::Vector3 start{0, -900, 0};
  const std::vector<engine::Vector2> places{{0, -900},     {-300, -1250}, {300, -1250}, {0, -1600},
                                            {-300, -1950}, {300, -1950},  {0, -2300}};
  for (size_t k = 0; k < places.size(); ++k) {
    const auto at = start + g::ZhixianView::GetBtnPos(static_cast<int>(k));
    EXPECT_EQ(engine::Vector2(at.x, at.y), places[k]) << k;
  }
  const float heights[] = {1300, 1600, 2300, 2300, 2600, 3000, 3000, 3300, 3700};
  // The height depends on rows, not only on the count: 2 and 3 buttons both need 2300, as the
  // third fills the row the second began. No button at all still leaves 1300.
  for (int n = 0; n <= 8; ++n) EXPECT_FLOAT_EQ(g::ZhixianView::ContentHeight(n), heights[n]) << n;
}

TEST_F(ZhixianTest, RaidsAreDimmedOffTheirDaysOrWithoutAttempts) {
  const int today = g::Zhixian::Weekday();
  // Gives a weekday that is never today and stays within 1 to 7: 3 gives 4, and 7 wraps round to
  // 1.
  const int other = today % 7 + 1;
  l2c_stage_branchmodel reply;
  // The message and the hub name the raids differently: coinraid drives goldStage, expraid drives
  // clothingStage and huchengraid drives experienceStage. Each of the three fails a different
  // condition here, or none.
  reply.mutable_coinraid()->set_remainingtimes(2);
  reply.mutable_coinraid()->add_opendays(today);
  reply.mutable_expraid()->set_remainingtimes(2);
  reply.mutable_expraid()->add_opendays(other);
  reply.mutable_huchengraid()->set_remainingtimes(0);
  reply.mutable_huchengraid()->add_opendays(today);
  // Both numbers of the tower's label come from the reply, 2 chosen of 5, while a raid's
  // right-hand number comes from its DailyStage row.
  reply.mutable_individualraid()->set_choosed_num(2);
  reply.mutable_individualraid()->set_max_num(5);
  auto* view = Show(reply);
  ASSERT_NE(view, nullptr);
  auto& hub = *view->m_Zhixian;
  EXPECT_FLOAT_EQ(hub.goldStage->alpha(), 1);
  EXPECT_FLOAT_EQ(hub.clothingStage->alpha(), 0.3f) << "not open today";
  EXPECT_FLOAT_EQ(hub.experienceStage->alpha(), 0.3f) << "no attempt left";
  EXPECT_EQ(hub.experienceStageNum->text(), "0/4");
  EXPECT_EQ(hub.individualRoleNum->text(), "2/5");
  EXPECT_FLOAT_EQ(hub.claw->alpha(), 1) << "its function open";
}

// The three functions need level 99 and so count as closed. The coin raid is given today and two
// attempts, which leaves the closed function as the only reason for it to be dimmed.
TEST_F(ZhixianTest, AnEntryWhoseFunctionIsClosedIsDimmed) {
  g::FunctionOpenDB::Create();
  g::FunctionOpenDB::gi()->Init(json{{"FunctionOpen", {{{"Id", 701}, {"Level", 99}}, {{"Id", 2901}, {"Level", 99}},
                                                       {{"Id", 1000}, {"Level", 99}}}}});
  l2c_stage_branchmodel reply;
  reply.mutable_coinraid()->set_remainingtimes(2);
  reply.mutable_coinraid()->add_opendays(g::Zhixian::Weekday());
  auto* view = Show(reply);
  ASSERT_NE(view, nullptr);
  auto& hub = *view->m_Zhixian;
  EXPECT_FLOAT_EQ(hub.goldStage->alpha(), 0.3f) << "open today with attempts, but its function is closed";
  EXPECT_FLOAT_EQ(hub.claw->alpha(), 0.3f);
  EXPECT_FLOAT_EQ(hub.goIndividualTower->alpha(), 0.3f);
}

TEST_F(ZhixianTest, AnAttemptsPushRewritesTheOpenHubsCountOfThatRaid) {
  auto net = g::NetworkManager::Create(true);
  g::MainThreadDispatcher::Create(true);
  g::DailyMissionService::Create();
  auto daily = g::DailyMissionService::gi();
  daily->InitializeData();
  // Records exist for kinds 1 and 2 only. Kind 3 is left out on purpose for the last push below.
  daily->DailyMissionDataDict[1] = g::DailyMissionData();
  daily->DailyMissionDataDict[2] = g::DailyMissionData();
  const int today = g::Zhixian::Weekday();
  l2c_stage_branchmodel reply;
  // All three raids start open with two attempts, so whatever differs at the end was done by a
  // push.
  for (auto* raid : {reply.mutable_coinraid(), reply.mutable_expraid(), reply.mutable_huchengraid()}) {
    raid->set_remainingtimes(2);
    raid->add_opendays(today);
  }
  auto* view = Show(reply);
  ASSERT_NE(view, nullptr);
  auto& hub = *view->m_Zhixian;
  // Sends one counter update through the network layer as serialized bytes, then steps a frame so
  // that it is handled before the next one.
  auto push = [&](int type, int count) {
    l2c_daily_cnts_upd cnts;
    cnts.set_type(type);
    cnts.set_ncombatlimit(count);
    net->Receive(LOGIC_MSG_L2C_DAILY_CNTS_UPD, cnts.SerializeAsString());
    driver.Step();
  };
  // Kind 1 drops to 0, which also dims its raid; kind 2 drops to 1 and stays lit; kind 3 has no
  // record, so its count must stay at 2.
  push(1, 0);
  push(2, 1);
  push(3, 0);  // a kind the daily records do not hold
  // The held model is checked beside the labels: a later redraw from an unchanged model would
  // bring the old counts back.
  const auto& held = *view->model->constantModel;
  EXPECT_EQ(held.coinraid().remainingtimes(), 0);
  EXPECT_EQ(held.expraid().remainingtimes(), 1);
  EXPECT_EQ(held.huchengraid().remainingtimes(), 2);
  EXPECT_EQ(hub.goldStageNum->text(), "0/3");
  EXPECT_FLOAT_EQ(hub.goldStage->alpha(), 0.3f) << "no attempt left";
  EXPECT_EQ(hub.clohtingStageNUm->text(), "1/2");
  EXPECT_FLOAT_EQ(hub.clothingStage->alpha(), 1);
  EXPECT_EQ(hub.experienceStageNum->text(), "2/4");
}

TEST_F(ZhixianTest, AnErrorAnswerToTheCountersShowsItsTipAndOpensNothing) {
  // The text table is replaced by one holding 2547, the id ZhixianManager shows on an error.
  g::TextDB::gi()->Reset();
  g::TextDB::Create();
  g::TextDB::gi()->Init(json{{"Text", {{{"Id", 2547}, {"Text", "hub unavailable"}}}}});
  auto net = g::NetworkManager::Create(true);
  g::MainThreadDispatcher::Create(true);
  g::ZhixianManager::Create(true);
  // The message queue is static, so tips queued earlier would otherwise be compared too.
  PopupMessageManager::needShows.clear();
  g::ZhixianManager::gi()->OpenZhixian(true);
  net->ReceiveError(LOGIC_MSG_C2L_STAGE_BRANCHMODEL);
  driver.Step();
  EXPECT_EQ(Queued(), std::vector<std::string>{"hub unavailable"});
  EXPECT_EQ(g::ViewMgr::GetShownView("ZhixianView"), nullptr);
}

// A double tap on the hub's entry asks once; once answered, the entry asks again.
TEST_F(ZhixianTest, TheCountersAreAskedOnceWhileTheirAnswerIsAwaited) {
  auto net = g::NetworkManager::Create(true);
  g::MainThreadDispatcher::Create(true);
  g::ZhixianManager::Create(true);
  g::ZhixianManager::gi()->OpenZhixian(true);
  g::ZhixianManager::gi()->OpenZhixian(true);
  // HeldCount is a running total of the asks sent: 1 after the double tap, and 2 once the error
  // answer has freed the gate and the entry is used again.
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_STAGE_BRANCHMODEL), 1);
  net->ReceiveError(LOGIC_MSG_C2L_STAGE_BRANCHMODEL);
  driver.Step();
  g::ZhixianManager::gi()->OpenZhixian(true);
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_STAGE_BRANCHMODEL), 2) << "the entry asks again once answered";
}

TEST_F(ZhixianTest, ActivityButtonsFollowTheRegistryAndAnUpdateRebuildsThem) {
  Run(7);
  auto* view = Show(l2c_stage_branchmodel());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->btnCount, 7);
  EXPECT_FLOAT_EQ(view->content->sizeDelta().y, 3300);
  // The buttons slide in, so the test steps until the first one arrives, for at most 300 frames.
  // The check after the loop is what fails if it never does.
  for (int i = 0; i < 300 && !(At(view->createdBtns[0]) == engine::Vector2(0, -900)); ++i) driver.Step();
  EXPECT_EQ(At(view->createdBtns[0]), engine::Vector2(0, -900)) << "slid into place";
  EXPECT_EQ(At(view->createdBtns[6]), engine::Vector2(0, -2300));

  Run(2);
  // The event carries an empty list on purpose: the two buttons expected next can only come from
  // the registry. No frame is stepped, so the rebuild must happen inside the dispatch.
  g::Messenger::DispatchEvent(g::Notif::ACTIVITY_INFOS_UPDATE, std::vector<std::shared_ptr<g::ActivityInfo>>{});
  EXPECT_EQ(view->btnCount, 2);
  EXPECT_FLOAT_EQ(view->content->sizeDelta().y, 2300);
  // Buttons beyond the count are kept for reuse and moved aside to x = 5000, so createdBtns still
  // has index 6 after shrinking to two.
  EXPECT_EQ(At(view->createdBtns[6]), engine::Vector2(5000, -900)) << "left over: out of sight";
}

// One button serves a stage-map activity, then a fishing one, then a stage-map one again. The
// second step is the telling one: the first activity's label place and colours must not remain on
// it.
TEST_F(ZhixianTest, AReusedButtonTakesTheTemplatesLookBeforeItsActivitysOwn) {
  struct Look {
    engine::Vector2 at;
    engine::Color text, outline;
  };
  engine::Color text, outline;
  engine::ParseHtmlColor("#FFF7E6", text);
  engine::ParseHtmlColor("#3A3F85", outline);
  const Look stageMap{{-52, -162}, text, outline};
  const Look plain{{0, -110}, engine::Color::white(), engine::Color(0, 0, 0, 0.5f)};
  // An ASSERT inside this lambda leaves only the lambda, so the test goes on with its later steps
  // after a missing label.
  auto expect = [](const engine::Ref<engine::GameObject>& btn, const Look& look, const char* what) {
    auto* time = dynamic_cast<engine::RectTransform*>(btn->transform()->Find("Time"));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->anchoredPosition(), look.at) << what;
    for (const char* path : {"Time", "Time/Time"}) {
      auto* go = btn->transform()->Find(path)->gameObject();
      EXPECT_TRUE(go->GetComponent<engine::Text>()->color() == look.text) << what << " " << path;
      EXPECT_TRUE(go->GetComponent<engine::Outline>()->effectColor() == look.outline) << what << " " << path;
    }
  };
  Run(std::vector<int>{1});
  auto* view = Show(l2c_stage_branchmodel());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->btnCount, 1);
  // Held by reference so that the next step can prove it is the same object; with a newly made
  // button the look would be right without any reset.
  const auto btn = view->createdBtns[0];
  expect(btn, stageMap, "a stage-map activity");
  Run(std::vector<int>{3});
  g::Messenger::DispatchEvent(g::Notif::ACTIVITY_INFOS_UPDATE, std::vector<std::shared_ptr<g::ActivityInfo>>{});
  ASSERT_EQ(view->createdBtns[0], btn) << "the button is reused";
  expect(btn, plain, "a fishing activity on the stage map's button");
  Run(std::vector<int>{2});
  g::Messenger::DispatchEvent(g::Notif::ACTIVITY_INFOS_UPDATE, std::vector<std::shared_ptr<g::ActivityInfo>>{});
  expect(btn, stageMap, "a stage-map activity again");
}

TEST_F(ZhixianTest, EndedCountDownsRebuildTheButtonsOnceOnTheNextFrame) {
  // Two activities, both ending two seconds from now.
  Run(2, 2);
  auto* view = Show(l2c_stage_branchmodel());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->btnCount, 2);
  // The registry changes without an event, so the view keeps its two buttons until the count-downs
  // themselves make it rebuild.
  Run(1);  // both ended; the registry now lists one other activity
  engine::Transform* label = view->createdBtns[0]->transform()->Find("Time/Time");
  auto* timer = label ? label->gameObject()->GetComponent<g::ui::CountTimeUI>() : nullptr;
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(driver.StepUntil([&] { return timer->countTime <= 0; }, 300));
  EXPECT_EQ(view->btnCount, 2) << "not rebuilt within the frame the count-downs ended";
  driver.Step();
  EXPECT_EQ(view->btnCount, 1);
  EXPECT_EQ(At(view->createdBtns[1]), engine::Vector2(5000, -900)) << "the ended button out of sight";
  view->btnCount = -1;  // a second rebuild would reset it
  driver.Step(3);
  EXPECT_EQ(view->btnCount, -1) << "two ends, one rebuild";
}

// Role 9 is not in the roster and falls back to 1, while 4 is passed on as it is. The exact list
// also proves that the role is shown once for each opening.
TEST_F(ZhixianTest, AHomeCharacterOutsideTheRosterShowsCharacterOne) {
  g::NativeDataManager::Create();
  g::NativeDataManager::gi()->InitializeData();
  std::vector<int> shown;
  // Stands in for the hub's role display and records the role ids it is asked for.
  ReplaceJoin hubRole(g::StagesJoins::Get().showHubRole, [&](int role) { shown.push_back(role); });
  g::NativeDataManager::gi()->SetInt(g::NativeDataManager::RoleAtMain, 9);
  Show(l2c_stage_branchmodel());
  g::NativeDataManager::gi()->SetInt(g::NativeDataManager::RoleAtMain, 4);
  Show(l2c_stage_branchmodel());
  EXPECT_EQ(shown, (std::vector<int>{1, 4}));
}

}  // namespace
}  // namespace varel::testing
