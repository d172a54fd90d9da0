/*
 * Checks the popup view on its real template: how each panel opens, which buttons it offers, when
 * its action runs and how it closes. Requests go in through PopupMessageManager, a step lets the
 * view pick them up, and the tests then read panel state or press buttons. Two rules recur: a
 * panel answers once however often it is pressed, and closing a panel that was shown at once
 * leaves the turn of a queued tip alone. Loading waits and the themed frame have timing of their
 * own and are stepped separately. One step is 0.1 s, so step counts stand for positions in an
 * animation.
 */
#include <filesystem>
#include <fstream>

#include "config/constant_db.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/anim/timeline.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/popup/ui_popup_panel.h"

namespace varel::testing {
namespace {

using game::CallBack;

float Scale(engine::Transform* t) { return t->localScale().x; }
// The object itself must carry the CanvasGroup; one on a parent is not looked up.
float Alpha(engine::Transform* t) { return t->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(); }

TEST_F(PopupTest, TextTipPopsInStaysAndFadesOut) {
  OpenView();
  PopupMessageManager::ShowInfo("hello");
  driver.Step();  // raised in the late step
  EXPECT_FALSE(Active(view->infoPanel.get()));
  driver.Step();  // shown on the view's next update
  ASSERT_TRUE(Active(view->infoPanel.get()));
  EXPECT_EQ(view->infoText->text(), "hello");
  driver.Step(2);
  // The pop-in is over 0.2 s after the show, so the holder is back at full scale.
  EXPECT_FLOAT_EQ(Scale(view->infoPanelHolder.get()), 1);
  driver.Step(16);  // 1.8 s after the show: fading
  EXPECT_LT(Alpha(view->infoPanel->transform()), 1);
  EXPECT_TRUE(PopupMessageManager::isShowing);
  // Step 30 is 2.8 s after the show, just past the end of the fade at 2.7 s.
  driver.Step(10);
  EXPECT_FALSE(Active(view->infoPanel.get()));
  EXPECT_FALSE(PopupMessageManager::isShowing);
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

// The pop-in runs on unscaled time and finishes although the game is paused. The wait before
// hiding runs on scaled time, so it does not advance and the tip stays until it is closed.
TEST_F(PopupTest, AtTimeScaleZeroAnUnscaledTipPopsInButNeverHides) {
  OpenView();
  engine::Time::timeScale(0);
  PopupMessageManager::ShowShortInfoTips("short");
  PopupMessageManager::ShowInfo(PanelType::ShortInfoTips, {std::string("now")});
  driver.Step(3);
  ASSERT_TRUE(Active(view->ShortInfoTipsTrans.get()));
  EXPECT_FLOAT_EQ(Scale(view->ShortInfoTipsHolder.get()), 1);
  // Five seconds of frames, well beyond the life of a normal tip.
  driver.Step(50);
  EXPECT_TRUE(Active(view->ShortInfoTipsTrans.get()));
  EXPECT_FLOAT_EQ(Alpha(view->ShortInfoTipsTrans.get()), 1);
  // Closed by hand: reported once, the next tip follows.
  view->ClickCloseShortInfoTips();
  view->ClickCloseShortInfoTips();
  // Two tips were queued and two closes made; one left proves that the second close did not end
  // the following tip.
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);
  // Time scale is set through a static, so it is put back before the test ends.
  engine::Time::timeScale(1);
}

TEST_F(PopupTest, HideEffectOfAPanelNeverShownStillEndsAfterItsDelay) {
  OpenView();
  int ended = 0;
  // Neither transform has been shown here. The callback must still arrive, because a caller
  // waiting for it to pass on the turn would otherwise wait forever.
  view->SetHideEffect(view->smallTipsTrans.get(), view->smallTipsBgTrans.get(), CallBack<>([&] { ++ended; }), false);
  driver.Step(2);
  // Not yet after 0.2 s; the callback has come by 0.4 s.
  EXPECT_EQ(ended, 0);
  driver.Step(2);
  EXPECT_EQ(ended, 1);
}

TEST_F(PopupTest, SmallTipButtonsRunOnlyTheirOwnRecordsActions) {
  OpenView();
  std::vector<std::string> ran;
  auto act = [&](const char* s) { return CallBack<>([&ran, s] { ran.push_back(s); }); };
  // Two actions give a cancel and a confirm button; a single action gives the middle button alone.
  PopupMessageManager::ShowSmallTip("two", act("cancel"), act("confirm"));
  driver.Step();
  EXPECT_TRUE(Active(view->btnCancle.get()->gameObject()));
  EXPECT_FALSE(Active(view->btnMiddle.get()->gameObject()));
  PopupMessageManager::ShowSmallTip("one", act("first"));
  // Two requests within one step: the later one replaces the earlier, so "first" must never run.
  PopupMessageManager::ShowSmallTip("one again", act("second"));
  driver.Step();
  EXPECT_FALSE(Active(view->btnCancle.get()->gameObject()));
  EXPECT_TRUE(Active(view->btnMiddle.get()->gameObject()));
  EXPECT_EQ(view->sTipsContent->text(), "one again");
  Click(view->btnMiddle.get());
  EXPECT_TRUE(ran.empty());  // the action follows the hide
  driver.Step(4);
  // Neither the replaced "first" nor the actions of the two-button box shown earlier are still
  // attached to the button.
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  // A one-button box's close control runs nothing.
  PopupMessageManager::ShowSmallTip("one", act("x"));
  driver.Step();
  view->ClickCloseSmallTips();
  driver.Step(4);
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

TEST_F(PopupTest, BlueDialogFormsAndTheirCloseControl) {
  OpenView();
  std::vector<std::string> ran;
  auto act = [&](const char* s) { return CallBack<>([&ran, s] { ran.push_back(s); }); };
  auto* window = view->popupWindow.get();
  ASSERT_NE(window, nullptr);
  PopupMessageManager::ShowPopupWindow("leave?", "no", act("left"), "yes", act("right"));
  driver.Step();
  EXPECT_TRUE(Active(window->gameObject()));
  EXPECT_TRUE(Active(window->btnLeft->gameObject()));
  EXPECT_FALSE(Active(window->btnMid->gameObject()));
  // Unlike the small tip, this window closes and runs its action within the click, with no step
  // between.
  Click(window->btnRight.get());
  EXPECT_FALSE(Active(window->gameObject()));
  EXPECT_EQ(ran, std::vector<std::string>{"right"});
  // Cancel is a one-button form; its close control no longer runs the earlier left action.
  PopupMessageManager::ShowInfoImmediately(PanelType::BuleTip, {static_cast<int>(game::BlueTipType::Cancel),
                                                                std::string("ok?"), std::string("ok"), act("mid")});
  driver.Step();
  EXPECT_TRUE(Active(window->btnMid->gameObject()));
  EXPECT_FALSE(Active(window->btnLeft->gameObject()));
  view->ClickCloseBlueTip();
  // Still just "right": closing a one-button form runs neither its own "mid" nor the "left" kept
  // from the two-button form before it.
  EXPECT_EQ(ran, std::vector<std::string>{"right"});
}

TEST_F(PopupTest, LoadingOverlayFollowsPrioritiesAndKinds) {
  OpenView();
  using LT = game::LoadingType;
  auto shown = [&] { return Active(view->loadingRoot.get()); };
  // The arguments are seconds, priority and kind. Both kinds wait at once, and the overlay stays
  // until neither is left.
  PopupMessageManager::Wait(9, 0, LT::MSG);
  PopupMessageManager::Wait(9, 0, LT::Default);
  driver.Step();
  EXPECT_TRUE(shown());
  PopupMessageManager::StopWait(0, LT::MSG);
  driver.Step();
  EXPECT_TRUE(shown());  // Default still waits
  int stopped = 0;
  PopupMessageManager::StopWait(0, LT::Default, CallBack<>([&] { ++stopped; }));
  driver.Step();
  EXPECT_FALSE(shown());
  // The stop callback runs once, for the stop that really took the overlay away.
  EXPECT_EQ(stopped, 1);

  // A stronger wait outlives a weaker stop.
  PopupMessageManager::Wait(999, 99, LT::Default, {}, false, "saving");
  // Priority 0 is below the 99 now held, so this stop must leave both the overlay and waitPriority
  // as they are.
  PopupMessageManager::StopWait(0, LT::MSG);
  driver.Step();
  EXPECT_TRUE(shown());
  EXPECT_EQ(view->countTime->text(), "saving");
  EXPECT_EQ(PopupMessageManager::waitPriority, 99);
  // Clears the overlay whatever priority holds it.
  PopupMessageManager::StopAllLoading();
  driver.Step();
  EXPECT_FALSE(shown());
}

TEST_F(PopupTest, LoadingCountDownEndsOnRealTimeAndReleasesThePriority) {
  OpenView();
  int ended = 0;
  // With scaled time stopped, the countdown can advance on real time alone.
  engine::Time::timeScale(0);
  PopupMessageManager::Wait(3, 0, game::LoadingType::Default, CallBack<>([&] { ++ended; }));
  driver.Step();
  EXPECT_EQ(view->countTime->text(), "3");
  // Ten steps make one second, so 3 becomes 2.
  driver.Step(10);
  EXPECT_EQ(view->countTime->text(), "2");
  // 3.5 s after the overlay came up, past the 3 s asked for: the end callback has run and the
  // overlay is gone.
  driver.Step(25);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(Active(view->loadingRoot.get()));
  // -1 means that nobody is waiting. Left at 0, the finished wait would still hold its priority.
  EXPECT_EQ(PopupMessageManager::waitPriority, -1);
  engine::Time::timeScale(1);
  // Released: a new wait of the same priority shows again.
  PopupMessageManager::Wait(5, 0);
  driver.Step();
  EXPECT_TRUE(Active(view->loadingRoot.get()));
}

TEST_F(PopupTest, LoadingFigurePlaysAnAllowedAnimationAndKeepsItForTenSeconds) {
  namespace fs = std::filesystem;
  // Every character's skeleton lists the same three animations; "hurt" is never to be played.
  const fs::path assets = fs::temp_directory_path() / ("varel_loading_figure_" + std::to_string(::getpid()));
  fs::remove_all(assets);
  fs::create_directories(assets);
  fs::create_directory_symlink(fs::path(VAREL_SOURCE_DIR) / "assets/Resources/Prefabs", assets / "Prefabs");
  // These are the characters the overlay may draw; 7 is not among them, which the range check on
  // the drawn role repeats.
  for (int role : {1, 2, 3, 4, 5, 6, 8}) {
    const fs::path dir = assets / ("SpineAnimation/Role" + std::to_string(role));
    fs::create_directories(dir);
    std::ofstream(dir / ("role" + std::to_string(role) + "_SkeletonData.prefab"))
        << R"({"name": "data", "components": [{"type": "SkeletonAnimation", "fields": )"
        << R"({"animations": {"idle": 1, "wave": 2, "hurt": 1}}}]})";
  }
  // Replaces the root chosen in SetUp and must come before OpenView, which loads from it.
  engine::resources::SetRoot(assets.string());
  game::ConstantDB::Create();
  // The value is a list split at underscores. "hurt" is struck from the skeleton's animations;
  // "blink" is not in the skeleton and changes nothing.
  game::ConstantDB::gi()->Init(
      nlohmann::json{{"Constant", {{{"Id", "LoadingSpineUselessParts"}, {"ValueStr", "hurt_blink"}}}}});
  OpenView();
  auto* figure = view->spine->GetComponent<engine::SkeletonAnimation>();
  ASSERT_NE(figure, nullptr);
  PopupMessageManager::Wait(9, 0);
  driver.Step();
  ASSERT_NE(figure->GetCurrent(0), nullptr);
  const std::string first = figure->GetCurrent(0)->name;
  // The draw is random, so either allowed name is accepted.
  EXPECT_TRUE(first == "idle" || first == "wave") << first;
  EXPECT_EQ(view->nameArray, (std::vector<std::string>{"idle", "wave"}));
  const int role = view->currentSpineRole;
  EXPECT_TRUE(role >= 1 && role <= 8 && role != 7) << role;
  const double drawn = view->lastShowTime;

  // Shown again within 10 s: the same figure and animation; after 10 s a new draw.
  PopupMessageManager::StopAllLoading();
  PopupMessageManager::Wait(9, 0);
  driver.Step();
  // An unchanged lastShowTime shows that the figure was kept and not merely drawn the same by
  // chance.
  EXPECT_EQ(view->lastShowTime, drawn);
  EXPECT_EQ(figure->GetCurrent(0)->name, first);
  PopupMessageManager::StopAllLoading();
  driver.StepSeconds(10.5f);
  PopupMessageManager::Wait(9, 0);
  driver.Step();
  // Checks the time of the draw and not the name, since a new draw may pick the same animation
  // again.
  EXPECT_GT(view->lastShowTime, drawn);
  EXPECT_NE(figure->GetCurrent(0)->name, "hurt");
  // The table is a singleton that other tests can see, so its row is taken out again.
  game::ConstantDB::gi()->Reset();
  std::error_code ignored;
  // Removes the Prefabs link itself and not the real directory behind it. The error code overload
  // keeps a failed cleanup from throwing.
  fs::remove_all(assets, ignored);
}

TEST_F(PopupTest, ReconnectDialogRefillsWholeAndClosesWithoutEndingTheQueuedTip) {
  OpenView();
  std::vector<std::string> ran;
  auto act = [&](const char* s) { return CallBack<>([&ran, s] { ran.push_back(s); }); };
  PopupMessageManager::ShowInfo("queued");
  driver.Step(2);
  PopupMessageManager::ShowReconnectWindow("lost", act("retry1"), act("login1"), act("login1"), false);
  // Arrives before the view has shown the first request and replaces all of it, buttons and
  // actions included. The last argument asks for one middle button, which runs the second action.
  PopupMessageManager::ShowReconnectWindow("kicked", {}, act("login2"), {}, true);
  driver.Step();
  ASSERT_TRUE(Active(view->reConnectTip.get()));
  EXPECT_EQ(view->content->text(), "kicked");
  EXPECT_TRUE(Active(view->middleBtn->gameObject()));
  EXPECT_FALSE(Active(view->leftBtn->gameObject()));
  Click(view->middleBtn.get());
  EXPECT_EQ(ran, std::vector<std::string>{"login2"});
  // The stored request is cleared with the click, so the next one starts as a new record.
  EXPECT_EQ(PopupMessageManager::reConnectTipInfo, nullptr);
  driver.Step(4);
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);  // the queued tip keeps its turn

  // On screen, a new request shows a new record; CloseTip closes it with no action.
  PopupMessageManager::ShowReconnectWindow("lost", act("retry"), {}, {}, false);
  driver.Step();
  PopupMessageManager::ShowReconnectWindow("lost again", act("retry3"), {}, {}, false);
  driver.Step();
  EXPECT_EQ(view->content->text(), "lost again");
  // Closes within the call, with no step needed, and leaves "retry3" unrun.
  PopupMessageManager::CloseTip(PanelType::ReConnectTip);
  EXPECT_FALSE(Active(view->reConnectTip.get()));
  EXPECT_EQ(ran, std::vector<std::string>{"login2"});
}

// The middle keeps 430 and the sides share the rest: (1000 - 430) / 2 = 285, while 1001 gives
// 285.5, which comes out as 286.
TEST_F(PopupTest, ThemedFrameSizesItsPiecesAroundTheMiddle) {
  struct Case {
    float width, side;
  };
  for (const Case& c : std::vector<Case>{{1001, 286}, {1000, 285}}) {
    auto* go = engine::GameObject::Create("Frame", true);
    // The object stays inactive until its pieces are assigned, because the sizes are worked out on
    // activation; the checks follow without a step.
    go->SetActive(false);
    auto* frame = go->AddComponent<game::ui::UIPopupPanel>();
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    rt->sizeDelta({c.width, 600});
    auto piece = [&](const char* n) {
      auto* p = engine::GameObject::Create(n, true);
      p->transform()->SetParent(go->transform(), false);
      return dynamic_cast<engine::RectTransform*>(p->transform());
    };
    frame->rt = rt;
    frame->rtLeft = piece("L");
    frame->rtRight = piece("R");
    frame->rtMiddle = piece("M");
    go->SetActive(true);
    EXPECT_FLOAT_EQ(frame->rtLeft->sizeDelta().x, c.side) << c.width;
    EXPECT_FLOAT_EQ(frame->rtMiddle->sizeDelta().x, 430);
    EXPECT_FLOAT_EQ(frame->rtRight->sizeDelta().y, 600);
  }
}

TEST_F(PopupTest, ThemedFrameClosesOnABackgroundTapOnlyOnceOpen) {
  auto* go = engine::GameObject::Create("Frame", true);
  go->SetActive(false);
  auto* frame = go->AddComponent<game::ui::UIPopupPanel>();
  auto* player = go->AddComponent<engine::TimelinePlayer>();
  // Activation alone does not start the timeline; playing it is left to the panel.
  player->playOnAwake(false);
  auto* asset = engine::TimelineAsset::FromJson(R"({"duration": 0.5})");
  player->asset(asset);
  frame->playableDirector = player;
  auto* bgGo = engine::GameObject::Create("Bg", true);
  bgGo->transform()->SetParent(go->transform(), false);
  frame->imgBackground = bgGo->AddComponent<engine::Image>();
  go->SetActive(true);
  // 0.2 s into the 0.5 s timeline.
  driver.Step(2);
  EXPECT_EQ(frame->timelineState, game::ui::UIPopupPanel::TimelineState::Opening);
  EXPECT_FALSE(frame->imgBackground->raycastTarget());  // taps ignored while opening
  // At 0.7 s the timeline is over. The panel holds and waits for a tap.
  driver.Step(5);
  EXPECT_EQ(frame->timelineState, game::ui::UIPopupPanel::TimelineState::Holding);
  frame->timelineState = game::ui::UIPopupPanel::TimelineState::Closing;  // what the background tap sets
  // Closing takes no longer than 0.7 s and ends by deactivating the object.
  driver.Step(7);
  EXPECT_FALSE(go->activeSelf());
  go->SetActive(true);
  // Activating again starts a full opening; the Closing state of the last round must not survive.
  EXPECT_EQ(frame->timelineState, game::ui::UIPopupPanel::TimelineState::Opening);
}

}  // namespace
}  // namespace varel::testing

namespace varel::testing {
namespace {

using game::CallBack;

TEST_F(PopupTest, ResourceExchangeConfirmsOnceWithWhatWasOfferedAndNeverEndsAQueuedTip) {
  OpenView();
  std::vector<int> bought;
  game::Messenger::AddEventListener("RESOURCE_PURCHASE_CONFIRM", CallBack<int>([&](int type) { bought.push_back(type); }));
  PopupMessageManager::ShowInfo("queued");
  driver.Step(2);
  // The arguments are the type bought, its amount, the type paid with, the price and whether the
  // player can pay.
  PopupMessageManager::ShowResourcePurchase(3, 1000, 4, 20, true);
  driver.Step();
  ASSERT_TRUE(Active(view->ResourcePurchaseTrans.get()));
  EXPECT_EQ(view->CostAmount->text(), "20");
  Click(view->ConfirmBtn.get());
  Click(view->ConfirmBtn.get());
  // The event carries the offered type 3 once; the second press finds the request already
  // answered.
  EXPECT_EQ(bought, std::vector<int>{3});
  EXPECT_FALSE(Active(view->ResourcePurchaseTrans.get()));
  driver.Step(4);
  // Closing the exchange panel must not be taken for the end of the text tip, which still has its
  // turn.
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);

  // Unaffordable: the button does not take taps.
  PopupMessageManager::ShowResourcePurchase(7, 60, 4, 50, false);
  driver.Step();
  EXPECT_FALSE(view->ConfirmBtn->interactable());
}

TEST_F(PopupTest, PurchaseConfirmationAnswersOncePerShow) {
  OpenView();
  int confirmed = 0, succeeded = 0;
  // The caller's handler is given a success callback and decides itself whether to run it. Here it
  // does so at once, so both counters move with one press.
  CallBack<CallBack<>> onConfirm([&](CallBack<> success) {
    ++confirmed;
    if (success) success();
  });
  PopupMessageManager::ShowBuyComfirm(30, 4, "刷新次数", true, onConfirm, CallBack<>([&] { ++succeeded; }));
  driver.Step();
  EXPECT_EQ(view->BuyComfirmBuyItemNameAndCountText->text(), "刷新次数");
  Click(view->BuyConfirmComfirmBtn.get());
  // Pressed again without a new show; the handler must not be asked a second time.
  Click(view->BuyConfirmComfirmBtn.get());
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(succeeded, 1);

  // Not affordable: the caller is never asked; the player is told instead.
  PopupMessageManager::ShowBuyComfirm(30, 4, "x", false, onConfirm, {});
  driver.Step();
  Click(view->BuyConfirmComfirmBtn.get());
  EXPECT_EQ(confirmed, 1);
  // Id 84 is not in the fixture's text table, so the notice appears in its fallback form.
  EXPECT_EQ(Queued(), std::vector<std::string>{"One Tip:84"});
}

}  // namespace
}  // namespace varel::testing

namespace varel::testing {
namespace {

TEST_F(PopupTest, ADestroyedViewLeavesTheBusAndEndsTheTipItShowed) {
  OpenView();
  // Counts the fixture's own listener together with the view's, hence a drop of exactly one below.
  const size_t listeners = game::Messenger::ListenerCount("POPUPVEIW_SHOW");
  PopupMessageManager::ShowInfo("on screen");
  PopupMessageManager::ShowInfo("next");
  driver.Step(2);
  ASSERT_TRUE(PopupMessageManager::isShowing);
  // Destroyed while its tip is on screen. If the view did not end that tip, isShowing would stay
  // true and the queue would be stuck for the next view.
  engine::Object::DestroyImmediate(view->gameObject());
  EXPECT_EQ(game::Messenger::ListenerCount("POPUPVEIW_SHOW"), listeners - 1);
  EXPECT_FALSE(PopupMessageManager::isShowing);
  EXPECT_EQ(Queued(), std::vector<std::string>{"next"});
  // No view: the queue waits rather than raising into nothing.
  driver.Step(3);
  // Still just the first raise, although the fixture's listener is there to record another.
  EXPECT_EQ(raised.size(), 1u);
}

}  // namespace
}  // namespace varel::testing
