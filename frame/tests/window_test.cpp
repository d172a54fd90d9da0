// Dialogs, the close button, and opening and closing behind the screen wipe.
#include "engine/reflect/register.h"
#include "frame/tests/view_support.h"

namespace varel::testing {
namespace {

using game::ViewMgr;
using Strings = std::vector<std::string>;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class WindowTest : public ViewTest {};

// Opens the same dialog twice, first with two callbacks and then with none, to show that layout
// and callbacks are set afresh each time.
TEST_F(WindowTest, AlertLayoutsTextAndButtons) {
  Strings calls;
  game::CallBack<> ok([&] { calls.push_back("ok"); });
  game::CallBack<> cancel([&] { calls.push_back("cancel"); });
  game::Alert* alert = ViewMgr::Alert("Sure?", game::AlertType::Confirm, ok, cancel);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->transform()->parent(), info);
  EXPECT_FALSE(alert->alertHolder->activeSelf());
  EXPECT_TRUE(alert->confirmHolder->activeSelf());
  EXPECT_EQ(alert->info->text(), "Sure?");

  alert->OnCancel();
  EXPECT_EQ(calls, Strings{"cancel"});
  EXPECT_FALSE(alert->gameObject()->activeSelf());

  // The dialog object is reused, so callbacks from the first opening could linger. If they did,
  // OnOk below would add "ok" to calls.
  EXPECT_EQ(ViewMgr::Alert("Done.", game::AlertType::Alert), alert);
  EXPECT_TRUE(alert->alertHolder->activeSelf());
  EXPECT_FALSE(alert->confirmHolder->activeSelf());
  alert->OnOk();  // no callback: only closes
  EXPECT_EQ(calls, Strings{"cancel"});
  EXPECT_FALSE(alert->gameObject()->activeSelf());
  // One entry for each of the two closes, though both came from one object.
  EXPECT_EQ(closed, (Strings{"Alert", "Alert"}));
}

TEST_F(WindowTest, CloseButtonClosesItsScreen) {
  game::Alert* alert = ViewMgr::Alert("x", game::AlertType::Alert);
  auto* button = alert->transform()->Find("Close")->gameObject()->GetComponent<game::CloseDlg>();
  // Calls the method by its reflected name. The result does not tell whether a screen was closed:
  // the lone button below gives true as well.
  ASSERT_TRUE(engine::registry::Invoke(*button, "OnClick"));
  EXPECT_FALSE(alert->gameObject()->activeSelf());
  // After the click the button holds the transform of the screen it closed, though the test
  // assigned no target.
  EXPECT_EQ(button->view.get(), alert->transform());

  // A button on no screen and with no target does nothing.
  auto* loose = engine::GameObject::Create("Loose", true);
  auto* lone = loose->AddComponent<game::CloseDlg>();
  EXPECT_TRUE(engine::registry::Invoke(*lone, "OnClick"));
  EXPECT_TRUE(loose->activeSelf());
  EXPECT_EQ(lone->view.get(), nullptr);
}

// Runs once without a wipe manager and once with one. In the second pass the manager has no
// curtain, so covering completes at once and the close is finished when Close returns, as in the
// first.
TEST_F(WindowTest, CloseRunsTheCloseHandlerAndWithEffectClearsTheFlag) {
  for (bool withManager : {false, true}) {
    if (withManager) game::ChangeUIEffectManager::Create(true);
    ProbeView* view = Show("ProbeView");
    Strings got;
    game::CallBack<engine::GameObject*> handler([&](engine::GameObject* go) { got.push_back(go->name()); });
    view->allCloseHandler += handler;
    view->isCloseEffect = true;
    view->Close();
    EXPECT_FALSE(view->isCloseEffect);
    EXPECT_FALSE(view->gameObject()->activeSelf());
    EXPECT_EQ(got, Strings{"ProbeView"});
    // The handler writes to got, which ends with this pass. Taking it off keeps a later close of
    // the screen from writing to a vector that is gone.
    view->allCloseHandler -= handler;
  }
}

// Covers both outcomes: a shown screen reaches the callback with its data set and its next close
// marked for the wipe, and a failed opening still calls back.
TEST_F(WindowTest, ShowViewWithEffect) {
  auto data = game::VModel::New<ProbeViewModel>();
  data->value = 2;
  game::BaseView* got = nullptr;
  ProbeView* view = ViewMgr::ShowViewWithEffect<ProbeView>(true, data, nullptr, false, {},
                                                           game::CallBack<game::BaseView*>([&](game::BaseView* v) { got = v; }));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(got, view);
  EXPECT_TRUE(view->isCloseEffect);
  EXPECT_EQ(view->Model()->value, 2);

  // Nothing to show: the callback gets null.
  ViewMgr::AllClear();
  // Two checks are needed here. The flag proves that the callback ran, and got, which still points
  // to the first screen, must be overwritten with null.
  bool called = false;
  EXPECT_EQ(ViewMgr::ShowViewWithEffect<ProbeView>(true, {}, nullptr, true, {},
                                                   game::CallBack<game::BaseView*>([&](game::BaseView* v) {
                                                     called = true;
                                                     got = v;
                                                   })),
            nullptr);
  EXPECT_TRUE(called);
  EXPECT_EQ(got, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no scene transition to show the loading mask for ProbeView"));
}

}  // namespace
}  // namespace varel::testing
