// The back key marker, the announcement panel and the store review prompt on a real canvas and event system.
#include <nlohmann/json.hpp>

#include "account/account_joins.h"
#include "account/esc_adapter.h"
#include "account/evaluation_view.h"
#include "account/public_anouncement.h"
#include "account/raycast_button.h"
#include "account/sdk_manager.h"
#include "config/text_db.h"
#include "core/extend.h"
#include "core/utils/helpers.h"
#include "engine/assets/resources.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "resources/resource_manager.h"
#include "tools/replace_join.h"
#include "tests/support/ui_root.h"
#include "engine/platform/prefs.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/rect_util.h"
#include "net/auth_processor.h"
#include "resources/game_setting.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

using Screen = varel::testing::UiScreen<varel::testing::GameTest>;

// Runs the back key component on a canvas with the host, the quit prompt and the SDK manager set
// up afresh for each test. Prompts are recorded instead of shown, and a test gives the player's
// consent by running confirmQuit.
class PeripheryTest : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    host = engine::host::InstallTestHost();
    // Only the newest confirm is kept, so after two prompts confirmQuit belongs to the second.
    joins.Replace(AccountJoins::Get().confirmNow, [this](const std::string& text, CallBack<> confirm) {
      prompts.push_back(text);
      confirmQuit = std::move(confirm);
    });
    sdk = SDKManager::Create(true);
  }
  void TearDown() override {
    // CloseViewCheck is static, so a value left true would silence the back key in the next test.
    // Work still queued for the Android UI thread runs before the base fixture tears down.
    Utils::CloseViewCheck = false;
    Utils::FlushAndroidUiThread();
    Screen::TearDown();
  }
  void SetPlatform(const std::string& platform) {
    engine::AppSettings s = engine::app::Settings();
    s.platform = platform;
    engine::app::Configure(s);
  }
  // The marker at a screen point, under a back-key component on the canvas.
  RaycastButton* Marker(engine::Vector2 screen) {
    // The marker is placed relative to its holder, so its offset is the screen point minus (540,
    // 960): {100, 1800} becomes (-440, 840). The component is added once its child exists, and the
    // step gives it a frame before any key is pressed.
    engine::GameObject* holder = At("BackKey", {540, 960}, {10, 10});
    engine::GameObject* marker = Rect("Loc", holder, screen - engine::Vector2(540, 960), {20, 20});
    marker->AddComponent<engine::Image>();
    auto* back = holder->AddComponent<RaycastButton>();
    driver.Step();
    return back;
  }
  void Back() {
    // The press is handled during the step's frame, so a check made without the step would come
    // too early.
    input.PressKey(engine::KeyCode::Escape);
    driver.Step();
  }

  std::shared_ptr<engine::TestHost> host;
  engine::Ref<SDKManager> sdk;
  std::vector<std::string> prompts;
  CallBack<> confirmQuit;
};

TEST_F(PeripheryTest, TheBackKeyClicksTheControlUnderTheMarkerOrAsksToQuit) {
  int closes = 0;
  engine::GameObject* close = ImageAt("BtnClose", {100, 1800}, {120, 120});
  close->AddComponent<engine::Button>()->onClick.AddListener(CallBack<>([&] { ++closes; }));
  RaycastButton* back = Marker({100, 1800});
  // The marker only gives a position: the component makes its image fully transparent.
  EXPECT_EQ(back->loc->gameObject()->GetComponent<engine::Image>()->color().a, 0.0f);

  Back();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(prompts.empty());

  // An escape adapter holds the key: nothing here.
  Utils::CloseViewCheck = true;
  // Calling the handler directly leaves the key out of it, so the flag alone keeps the count at 1.
  back->OnBackKey();
  EXPECT_EQ(closes, 1);
  Utils::CloseViewCheck = false;

  // During a tutorial the control is not clicked; the quit prompt opens.
  {
    // A guide number, here 1, means a tutorial is running. The braces limit the replacement to
    // this one press.
    varel::testing::ReplaceJoin tutorial{AccountJoins::Get().runningGuide, [] { return std::optional<int>(1); }};
    Back();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(prompts, (std::vector<std::string>{RaycastButton::kQuitText}));
  }

  // The home screen's settings entry under the marker: the walk stops there and the prompt opens.
  engine::GameObject* setting = ImageAt("EnterSettingBtn", {100, 1800}, {120, 120});
  // This button covers BtnClose at the same point. Both counters must stay put: the walk neither
  // clicks it nor goes on to the button beneath.
  int settings = 0;
  setting->AddComponent<engine::Button>()->onClick.AddListener(CallBack<>([&] { ++settings; }));
  Back();
  EXPECT_EQ(settings, 0);
  EXPECT_EQ(closes, 1);
  // One prompt came from the tutorial press and one from this press.
  EXPECT_EQ(prompts.size(), 2u);
  confirmQuit();
  // Runs what the confirm queued for the Android UI thread, so the quit has reached the host
  // before its calls are counted.
  Utils::FlushAndroidUiThread();
  EXPECT_EQ(host->CallCount("Quit"), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Quit Game."));
}

TEST_F(PeripheryTest, AnEventTriggerGetsOneClickAndAPointerDown) {
  engine::GameObject* trigger = ImageAt("Trigger", {300, 300}, {100, 100});
  std::vector<std::string> events;
  auto* t = trigger->AddComponent<engine::EventTrigger>();
  t->AddListener(engine::EventTriggerType::PointerClick, engine::Delegate<engine::BaseEventData&>(
                                                             [&](engine::BaseEventData&) { events.push_back("click"); }));
  t->AddListener(engine::EventTriggerType::PointerDown, engine::Delegate<engine::BaseEventData&>(
                                                            [&](engine::BaseEventData&) { events.push_back("down"); }));
  Marker({300, 300});
  Back();
  // The click is raised before the pointer down, and comparing the whole list also catches a
  // second click.
  EXPECT_EQ(events, (std::vector<std::string>{"click", "down"}));

  // With a button beside it: the button's click, then only the pointer down.
  events.clear();
  // The trigger's click listener stays attached, so the absence of "click" below shows that the
  // button takes the click in its place.
  trigger->AddComponent<engine::Button>()->onClick.AddListener(CallBack<>([&] { events.push_back("button"); }));
  Back();
  EXPECT_EQ(events, (std::vector<std::string>{"button", "down"}));
  EXPECT_TRUE(prompts.empty());

  // The domestic native SDK: its own exit dialog, nothing cast.
  events.clear();
  // The trigger and its button still lie under the marker, so an empty event list means the SDK's
  // dialog is chosen before anything is hit.
  sdk->SDKParams.SDKType = SDKType::Native;
  host->ClearCalls();
  Back();
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(host->CallsNamed("SdkCall").size(), 1u);
  EXPECT_EQ(host->CallsNamed("SdkCall")[0].args[0], "105");
}

TEST_F(PeripheryTest, APressAnEscapeAdapterTakesIsNotAlsoTheGeneralBackKeys) {
  // With the Native type the press would go to the SDK's exit dialog and BtnClose could not count
  // it.
  sdk->SDKParams.SDKType = SDKType::VarelOversea;
  int clicks = 0;
  ImageAt("BtnClose", {100, 1800}, {120, 120})
      ->AddComponent<engine::Button>()
      ->onClick.AddListener(CallBack<>([&] { ++clicks; }));
  // Whichever sees the press first: the adapter made before the marker, and after it.
  engine::GameObject* before = engine::GameObject::Create("PanelBefore");
  before->AddComponent<EscAdapter>();
  Marker({100, 1800});
  Back();
  EXPECT_FALSE(before->activeSelf());
  EXPECT_EQ(clicks, 0);
  // The first panel is inactive by now, so only this adapter, made after the marker, can take the
  // second press.
  engine::GameObject* after = engine::GameObject::Create("PanelAfter");
  after->AddComponent<EscAdapter>();
  Back();
  EXPECT_FALSE(after->activeSelf());
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(prompts.empty());
  // The next press is the general handling's again.
  Back();
  EXPECT_EQ(clicks, 1);
}

// Builds the announcement panel by hand. The joins to its popup frame are replaced, so frameClose
// plays the frame's close button and rewinds counts how often the frame is reset.
class AnnouncementTest : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    joins.Replace(AccountJoins::Get().setPopupFrameClose, [this](engine::Component*, CallBack<> onClose) {
      frameClose = std::move(onClose);
    });
    joins.Replace(AccountJoins::Get().rewindPopupFrame, [this](engine::Component*) { ++rewinds; });
    engine::GameObject* go = At("PublicAnouncement", {540, 960}, {800, 1000});
    // As a template builds it: the references are in place before the component is created.
    go->SetActive(false);
    frame = go->AddComponent<engine::Image>();
    engine::GameObject* body = Rect("Content", go, {0, 0}, {700, 100});
    engine::GameObject* text = Rect("Text", body, {0, 0}, {700, 300});
    panel = go->AddComponent<PublicAnouncement>();
    panel->panel = frame;
    panel->rtContent = body->rectTransform();
    panel->txtAnouncementContent = text->AddComponent<engine::Text>();
    panel->txtAnouncementTitle = Rect("Title", go)->AddComponent<engine::Text>();
    // Activation waits until the last reference is set, and the step that follows lets the body
    // take its first height.
    go->SetActive(true);
    driver.Step();
  }
  float BodyHeight() const { return engine::RectTransformUtil::GetRect(panel->rtContent.get()).height; }

  engine::Ref<engine::Image> frame;
  engine::Ref<PublicAnouncement> panel;
  CallBack<> frameClose;
  int rewinds = 0;
};

TEST_F(AnnouncementTest, TheCloseActionRunsOncePerFillingAndTheBodyFollowsItsText) {
  ASSERT_TRUE(frameClose) << "the panel takes the frame's close action when created";
  // The text is 300 high and the body gets 80 more, replacing the 100 it was built with.
  EXPECT_FLOAT_EQ(BodyHeight(), 380);

  int notified = 0;
  panel->SetContent("Notice", "Body", CallBack<>([&] { ++notified; }));
  panel->SetContent("Notice 2", "Body 2", CallBack<>());  // keeps the earlier action
  EXPECT_EQ(panel->txtAnouncementTitle->text(), "Notice 2");
  frameClose();
  EXPECT_FALSE(frame->gameObject()->activeSelf());
  // The first close used up the action, so this one must not notify again.
  frameClose();
  EXPECT_EQ(notified, 1);

  // Shown with no delay: rewound at once, visible from the next frame.
  panel->ShowPanel(0);
  EXPECT_EQ(rewinds, 1);
  // Still hidden in the frame of the call: the rewind comes first and the panel appears a frame
  // later.
  EXPECT_FALSE(frame->gameObject()->activeSelf());
  driver.Step();
  EXPECT_TRUE(frame->gameObject()->activeSelf());

  // A longer body: the area grows to its height plus 80 within a frame; a tiny change is left alone.
  panel->txtAnouncementContent->rectTransform()->sizeDelta({700, 500});
  driver.Step();
  EXPECT_FLOAT_EQ(BodyHeight(), 580);
  // Following this change would give 580.0005, about eight float steps above 580. EXPECT_FLOAT_EQ
  // tolerates four, so the check would notice it.
  panel->txtAnouncementContent->rectTransform()->sizeDelta({700, 500.0005f});
  driver.Step();
  EXPECT_FLOAT_EQ(BodyHeight(), 580);

  // A delayed show waits its game time.
  frameClose();
  // The panel must still be hidden after two frames and visible after four; which of the last two
  // shows it is left open.
  panel->ShowPanel(0.25f);
  driver.Step();
  driver.Step();
  EXPECT_FALSE(frame->gameObject()->activeSelf());
  driver.Step();
  driver.Step();
  EXPECT_TRUE(frame->gameObject()->activeSelf());
}

// Sets up the conditions under which the review prompt is offered: the Native SDK type, the iOS
// platform and a constant table naming chapter 3.
class EvaluationTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    host = engine::host::InstallTestHost();
    ConstantDB::Create();
    ConstantDB::gi()->Init(nlohmann::json{{"Constant", {{{"Id", "EvaluateChapter"}, {"Value", 3}}}}});
    sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = SDKType::Native;
    engine::AppSettings s = engine::app::Settings();
    s.platform = "iOS";
    engine::app::Configure(s);
  }
  std::shared_ptr<engine::TestHost> host;
  engine::Ref<SDKManager> sdk;
};

TEST_F(EvaluationTest, EachAccountIsOfferedThePromptOnceOnAnIosNativeBuild) {
  AuthProcessor::ID = 7001;
  // A refusal for the wrong chapter must not use up the offer, since the same account is accepted
  // on the next line.
  EXPECT_FALSE(EvaluationView::TryOffer(2));  // another chapter
  EXPECT_TRUE(EvaluationView::TryOffer(3));
  // The flag's key starts with the account id, which is why account 7002 gets its own offer below.
  EXPECT_EQ(engine::Prefs::GetInt("7001ShowedEvaluateView", 0), 1);
  EXPECT_FALSE(EvaluationView::TryOffer(3)) << "the next tap moves on";
  AuthProcessor::ID = 7002;
  EXPECT_TRUE(EvaluationView::TryOffer(3));

  AuthProcessor::ID = 7003;
  engine::AppSettings s = engine::app::Settings();
  s.platform = "Android";
  engine::app::Configure(s);
  EXPECT_FALSE(EvaluationView::TryOffer(3));
  // A refusal on Android stores nothing, so the account can still be offered the prompt later.
  EXPECT_FALSE(engine::Prefs::HasKey("7003ShowedEvaluateView"));
}

TEST_F(EvaluationTest, ThePromptOpensFromItsTemplateAndOnlyBackClosesIt) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  ResourceManager::Create(true);
  ExtendManager::Create();
  Facade::Create();
  Facade::gi()->InitController();
  engine::GameObject* root = varel::testing::MakeUiRoot();
  auto* setter = root->AddComponent<HolderSetter>();
  // The layers are assigned before the root is activated, because the view needs a layer to open
  // in.
  setter->uiRoot = root->transform();
  setter->vMidHolder = varel::testing::AddLayer(root, "Mid");
  setter->vTopHolder = varel::testing::AddLayer(root, "Top");
  setter->infoHolder = varel::testing::AddLayer(root, "Info");
  root->SetActive(true);

  // No other test here uses this account id, so no stored flag can refuse the offer.
  AuthProcessor::ID = 7100;
  ASSERT_TRUE(EvaluationView::TryOffer(3));
  auto* view = root->GetComponentInChildren<EvaluationView>(true);
  ASSERT_NE(view, nullptr);
  EXPECT_NE(Facade::gi()->GetController(view), nullptr);
  ASSERT_TRUE(view->content && view->btnBack && view->btnSuggest && view->btnEvaluate && view->maskBg);
  // The content opens from scale 0 and must be at full size after four frames.
  EXPECT_FLOAT_EQ(view->content->localScale().x, 0);
  for (int i = 0; i < 4; ++i) driver.Step();
  EXPECT_FLOAT_EQ(view->content->localScale().x, 1);
  EXPECT_NEAR(view->maskBg->color().a, 0.85f, 1e-4);

  // Store and feedback leave the prompt open.
  view->btnEvaluate->onClick.Invoke();
  view->btnSuggest->onClick.Invoke();
  EXPECT_EQ(host->CallCount("OpenUrl"), 1u);
  EXPECT_EQ(host->CallsNamed("SdkCall").back().args[0], "501");
  EXPECT_TRUE(view->gameObject()->activeInHierarchy());
  // Closing may destroy the view or only hide it. The Ref can be tested after either, while the
  // plain pointer could be left dangling.
  engine::Ref<EvaluationView> held(view);
  view->btnBack->onClick.Invoke();
  driver.Step();
  EXPECT_TRUE(!held || !held->gameObject()->activeInHierarchy());
}

TEST_F(EvaluationTest, TheStoreButtonOpensTheStorePage) {
  // The store methods need no template, so the component sits on a bare object and is called
  // directly.
  auto* view = engine::GameObject::Create("EvaluationView")->AddComponent<EvaluationView>();
  const std::string page = std::string(EvaluationView::kMarketPrefix) + GameSetting::gi()->appPackageId;
  view->GotoMarket();
  ASSERT_EQ(host->CallsNamed("OpenUrl").size(), 1u);
  EXPECT_EQ(host->CallsNamed("OpenUrl")[0].args[0], page);

  // The overseas build asks the store app itself through the host's view intent.
  host->ClearCalls();
  // The platform stays iOS throughout, so the SDK type alone changes the route.
  sdk->SDKParams.SDKType = SDKType::VarelOversea;
  view->GotoMarket();
  ASSERT_EQ(host->CallsNamed("ViewIntent").size(), 1u);
  EXPECT_EQ(host->CallsNamed("ViewIntent")[0].args, (engine::HostArgs{page, "com.android.vending"}));

  host->ClearCalls();
  // The id becomes part of the review page's address, as id123456.
  sdk->SDKParams.AppleAppId = "123456";
  view->GotoAppstore();
  EXPECT_EQ(host->CallsNamed("OpenUrl")[0].args[0], "itms-apps://itunes.apple.com/cn/app/id123456?mt=8&action=write-review");
  // The Native type opens no page itself and leaves the store to the SDK with request 206.
  sdk->SDKParams.SDKType = SDKType::Native;
  view->GotoAppstore();
  EXPECT_EQ(host->CallsNamed("SdkCall").back().args[0], "206");
}

}  // namespace
}  // namespace varel::game
