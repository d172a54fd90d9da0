// The timed-vitality screen: its look by period, the collect button and the line the character says.
#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/tables/sign_in_tables.h"
#include "config/tables/text_tables.h"
#include "core/extend.h"
#include "core/main_thread_dispatcher.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "game/models/live2_d_capture.h"
#include "game/notices/daily_vitality_service.h"
#include "game/notices/daily_vitality_view.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "game/notices/tests/screen_support.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_root.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// A blank 4 × 4 sprite; each call makes a new object, so the tests can tell by pointer which one
// an image was given.
engine::Sprite* Picture() {
  return engine::Sprite::Create(engine::Object::New<engine::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4));
}

// Sets the service's state directly, with no server, and reads the screen's look from its objects.
// The sprites and the grey material are the test's own, so each can be compared by pointer.
class DailyVitalityViewTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    AccountDataService::Create();
    TextDB::Create();
    // The popup's text is expected to be rows 2009 and 106 joined, "vitality" and " +"; row 77 is
    // the line the character says.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2033}, {"Text", "collect"}}, {{"Id", 2034}, {"Text", "collected"}},
                                      {{"Id", 2009}, {"Text", "vitality"}}, {{"Id", 106}, {"Text", " +"}},
                                      {{"Id", 77}, {"Text", "good morning"}}}}});
    DailyVitalityDB::Create();
    // The table has one row, so the spoken line is row 77's text in every period.
    DailyVitalityDB::gi()->Init(json{{"DailyVitality", {{{"Id", 1}, {"Type", 1}, {"Role", 2}, {"Text", 77}, {"Limit", "1_0"}}}}});
    DailyVitalityService::Create();
    vitality = DailyVitalityService::gi();
    testing::MakeScreenRoot();
    morningLine = Picture();
    afternoonLine = Picture();
    morningTime = Picture();
    afternoonTime = Picture();
    grey = engine::Object::New<engine::Material>(engine::Shader::Find("UI/Default"));
  }
  // Opens the screen in a given period with a given amount to collect; null when the view could
  // not be shown.
  DailyVitalityView* Open(OntimeVitUpdateType state, int amount) {
    vitality->m_timePeriodState = state;
    vitality->NumOfVitalityCanReceive = amount;
    auto* view = ViewMgr::ShowView<DailyVitalityView>();
    if (!view) return nullptr;
    // The template's sprites and material are content; the test's own, then shown again to read them.
    view->MorningDailyTextBGSP = morningLine;
    view->AfternoonDailyTextBGSP = afternoonLine;
    view->MorningTimeBGSP = morningTime;
    view->AfternoonTimeBGSP = afternoonTime;
    view->GrayScale = grey;
    // The first showing used the template's own sprites. Switching the object off and on runs the
    // enabling step again, which now picks from the sprites set above.
    view->gameObject()->SetActive(false);
    view->gameObject()->SetActive(true);
    driver.Step();
    return view;
  }
  // The whole collected look at once: button off, label changed and greyed, glow hidden and amount
  // empty. A button with only some of these signs does not count as grey.
  static bool Grey(const DailyVitalityView& view) {
    return !view.ReceiveBtn->interactable() && view.ReceiveBtnText->text() == "collected" &&
           !view.ReceiveBtnGlow->activeSelf() && view.VitalityAmountText->text().empty() &&
           view.ReceiveBtnText->material() == view.GrayScale.get();
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<DailyVitalityService> vitality;
  // Made once the engine is reset.
  engine::Sprite *morningLine = nullptr, *afternoonLine = nullptr, *morningTime = nullptr, *afternoonTime = nullptr;
  engine::Material* grey = nullptr;
};

// Only the morning state has the morning look; a closed period looks like the afternoon.
TEST_F(DailyVitalityViewTest, TheLookFollowsThePeriodAndTheLineIsTheRowsText) {
  // The afternoon flag is the expected look, not the period: the closed state is expected to match
  // the afternoon in every check below.
  struct Case {
    OntimeVitUpdateType state;
    bool afternoon;
  };
  for (const Case& c : {Case{OntimeVitUpdateType::OntimeVitTypeMorningOpen, false},
                        Case{OntimeVitUpdateType::OntimeVitTypeAfternoonOpen, true},
                        Case{OntimeVitUpdateType::OntimeVitTypeEnd, true}}) {
    auto* view = Open(c.state, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->DailyTextBGImage->sprite(), c.afternoon ? afternoonLine : morningLine);
    EXPECT_EQ(view->BreakfastTimeImage->sprite(), c.afternoon ? afternoonTime : morningTime);
    EXPECT_EQ(view->AfternoonTeaTimeImage->sprite(), c.afternoon ? afternoonTime : morningTime);
    const engine::Color label = view->BreakfastText->effectColor();
    // Colour channels are stored from 0 to 1, so they are scaled to 255, and a tolerance of 0.5
    // accepts the nearest whole value.
    EXPECT_NEAR(label.r * 255, c.afternoon ? 154 : 80, 0.5);
    EXPECT_NEAR(label.b * 255, c.afternoon ? 32 : 164, 0.5);
    EXPECT_EQ(view->AfternoonTeaText->effectColor(), label);
    EXPECT_NEAR(view->time4->effectColor().g * 255, c.afternoon ? 155 : 136, 0.5);
    EXPECT_EQ(view->time4->effectColor().a, 1);
    // This path is static and outlives the view, so each opening has to set it again; the morning
    // case runs first and the later ones must replace its value.
    EXPECT_EQ(Live2DCapture::DailyVitalityBG,
              c.afternoon ? "Atlas/UI/DailyVitality/gogo.jpg" : "Atlas/UI/DailyVitality/asa.jpg");
    EXPECT_EQ(view->FeiHuaText->text(), "good morning");
    // The view is closed in each pass so that the next Open shows it in its new state.
    ViewMgr::CloseView<DailyVitalityView>();
  }
}

TEST_F(DailyVitalityViewTest, TheButtonCollectsWhatIsOpenAndGreysAtOnceWhateverTheAnswer) {
  // Before the server answers (-1) and with nothing left (0) there is nothing to collect.
  for (int amount : {-1, 0}) {
    // The period is open in both cases, so the grey look can only come from the amount.
    auto* view = Open(OntimeVitUpdateType::OntimeVitTypeMorningOpen, amount);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Grey(*view)) << amount;
    ViewMgr::CloseView<DailyVitalityView>();
  }
  // 1 is an accepted collection and 0 a refused one; both must leave the same screen and popup.
  for (int flag : {1, 0}) {
    auto* view = Open(OntimeVitUpdateType::OntimeVitTypeMorningOpen, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->ReceiveBtn->interactable());
    EXPECT_EQ(view->VitalityAmountText->text(), "X1");
    EXPECT_EQ(view->ReceiveBtnText->text(), "collect");
    EXPECT_TRUE(view->ReceiveBtnGlow->activeSelf());
    // A button that can be used has no material of its own on its label, which is how the grey one
    // is told apart.
    EXPECT_EQ(view->ReceiveBtnText->assignedMaterial(), nullptr);
    // The queue is static and would still hold the popup of the pass before, which would spoil the
    // count of one below.
    PopupMessageManager::needShows.clear();
    engine::LogCapture log;
    view->OnReceiveBtnClicked();
    l2c_ontime_vit_recv recv;
    recv.set_success_flag(flag);
    // Hands the answer to the network manager as if it had arrived, so the view's own reply
    // handler runs without a connection.
    net->Receive(LOGIC_MSG_L2C_ONTIME_VIT_RECV, recv.SerializeAsString());
    driver.Step();
    // Greyed before the server's push; a refusal (already collected) reads the same.
    EXPECT_TRUE(Grey(*view)) << flag;
    // The service still reports 1 to collect, so the grey look comes from the click and its
    // answer, not from a changed amount.
    EXPECT_EQ(vitality->GetCurCanReceiveVitality(), 1);
    ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
    EXPECT_EQ(*PopupMessageManager::needShows.front()->Get<std::string>(0), "vitality +");
    // The log is the only thing checked here that tells a refusal from a success.
    EXPECT_EQ(log.Contains("领取体力失败了， 应该是已经领过了"), flag != 1);
    ViewMgr::CloseView<DailyVitalityView>();
  }
}

}  // namespace
}  // namespace varel::game
