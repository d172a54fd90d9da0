// A screen's life through the view manager: first show, close and keep, show again with and without
// data, destroy on close, and the forward chain.
#include "frame/tests/view_support.h"

namespace varel::testing {
namespace {

using game::ViewMgr;
using Strings = std::vector<std::string>;

// Runs probe screens through ViewMgr and the screens' own NextView, PrevView and Close, then
// checks the hooks each probe logged as "name:hook", the opened and closed lists, and what the
// manager still has registered. Drain returns the logged hooks and empties the log, so a
// comparison covers just the hooks since the Drain before it. The opened and closed lists are
// separate and keep growing until a test clears them. Frames pass only through driver.Step, which
// is how the tests tell work done inside a call from work left for the next frame.
class ViewLifecycleTest : public ViewTest {};

TEST_F(ViewLifecycleTest, FirstShowBindsModelNameAndHooksInOrder) {
  auto data = game::VModel::New<ProbeViewModel>();
  data->value = 7;
  data->label = "seven";
  ProbeView* view = ViewMgr::ShowView<ProbeView>(data);
  ASSERT_NE(view, nullptr);

  EXPECT_EQ(view->gameObject()->name(), "ProbeView");
  EXPECT_EQ(view->transform()->parent(), mid);
  // No frame has been stepped yet: with data given, OnSetData and OnStart both run inside
  // ShowView.
  EXPECT_EQ(Drain(), (Strings{"ProbeView:Init", "ProbeView:InitListener", "ProbeView:OnEnabled", "ProbeView:OnSetData",
                              "ProbeView:OnStart"}));
  EXPECT_EQ(opened, Strings{"ProbeView"});
  EXPECT_EQ(view->createCompleted, 1);
  // The screen holds a copy of what it was given, as its data and in its own field.
  auto model = view->Model();
  ASSERT_NE(model, nullptr);
  EXPECT_NE(model, data);
  EXPECT_EQ(model->value, 7);
  EXPECT_EQ(model->label, "seven");
  EXPECT_EQ(view->GetModel(), model);
  EXPECT_TRUE(ViewMgr::haveView("ProbeView"));
  EXPECT_FALSE(view->destroy());
  EXPECT_TRUE(view->single());
  EXPECT_NE(facade()->GetController(view), nullptr);

  // Started already: the start hook does not start it again.
  driver.Step(2);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(ViewLifecycleTest, WithoutDataTheControllersModelIsTheDataAndStartWaitsForTheFrame) {
  ProbeView* view = ViewMgr::ShowView<ProbeView>();
  ASSERT_NE(view, nullptr);
  // No OnSetData, because no data was passed, and OnStart is still to come from the frame stepped
  // below.
  EXPECT_EQ(Drain(), (Strings{"ProbeView:Init", "ProbeView:InitListener", "ProbeView:OnEnabled"}));
  ASSERT_NE(view->Model(), nullptr);
  EXPECT_EQ(view->GetModel(), view->Model());
  EXPECT_TRUE(view->Model()->setUp());
  driver.Step();
  EXPECT_EQ(Drain(), Strings{"ProbeView:OnStart"});
}

TEST_F(ViewLifecycleTest, KeptScreenClosedAndShownAgain) {
  ProbeView* view = ViewMgr::ShowView<ProbeView>();
  driver.Step();
  Drain();

  ViewMgr::CloseView("ProbeView");
  // CloseCompleted comes before OnDisabled. Neither OnDestroyed nor RemoveListener follows, so the
  // kept screen still has its listeners when it is shown again.
  EXPECT_EQ(Drain(), (Strings{"ProbeView:CloseCompleted", "ProbeView:OnDisabled"}));
  EXPECT_EQ(closed, Strings{"ProbeView"});
  EXPECT_FALSE(view->gameObject()->activeSelf());
  EXPECT_TRUE(ViewMgr::haveView("ProbeView"));
  EXPECT_FALSE(view->visible());

  // Without data: opened again, neither set-data nor start.
  EXPECT_EQ(ViewMgr::ShowView<ProbeView>(), view);
  EXPECT_EQ(Drain(), Strings{"ProbeView:OnEnabled"});
  // Nothing clears this list between the shows, so it holds the first opening and this one.
  EXPECT_EQ(opened, (Strings{"ProbeView", "ProbeView"}));
  EXPECT_EQ(view->createCompleted, 2);
  driver.Step();
  EXPECT_TRUE(Drain().empty());

  // With data: set-data, then start, since closing cleared the started flag.
  ViewMgr::CloseView("ProbeView");
  // Throws away the hooks of the close, so that the comparison below starts at OnEnabled.
  Drain();
  auto data = game::VModel::New<ProbeViewModel>();
  data->value = 3;
  EXPECT_EQ(ViewMgr::ShowView<ProbeView>(data), view);
  EXPECT_EQ(Drain(), (Strings{"ProbeView:OnEnabled", "ProbeView:OnSetData", "ProbeView:OnStart"}));
  EXPECT_EQ(view->Model()->value, 3);
}

TEST_F(ViewLifecycleTest, ShowingAnOpenScreenRaisesNoOpenAndDoesNotStartAgain) {
  ProbeView* view = ViewMgr::ShowView<ProbeView>();
  driver.Step();
  Drain();
  opened.clear();
  auto* other = ViewMgr::ShowView<ProbeView>(std::any(), nullptr);
  (void)other;
  // Puts a second screen in front, without which the sibling check below would pass even if
  // nothing moved.
  ViewMgr::ShowView("OtherView");
  auto data = game::VModel::New<ProbeViewModel>();
  EXPECT_EQ(ViewMgr::ShowView<ProbeView>(data), view);
  EXPECT_EQ(opened, Strings{"OtherView"});
  // Counts shows, not openings: the first show, the one with empty data and the one with data make
  // 3, though only the first raised an open event for this screen.
  EXPECT_EQ(view->createCompleted, 3);
  // Brought to the front of its layer again.
  EXPECT_EQ(view->transform()->GetSiblingIndex(), mid->childCount() - 1);
  // Holds OtherView's hooks as well, so the checks count single entries instead of comparing the
  // whole list.
  Strings events = Drain();
  EXPECT_EQ(std::count(events.begin(), events.end(), "ProbeView:OnSetData"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "ProbeView:OnStart"), 0);
  EXPECT_EQ(mid->childCount(), 2);
}

TEST_F(ViewLifecycleTest, ResetDataRunsSetDataAndStartAgain) {
  ProbeView* view = ViewMgr::ShowView<ProbeView>(game::VModel::New<ProbeViewModel>());
  Drain();
  // Unlike showing an open screen with new data, this runs OnStart again although the screen has
  // already started.
  view->ResetData(game::VModel::New<ProbeViewModel>());
  EXPECT_EQ(Drain(), (Strings{"ProbeView:OnSetData", "ProbeView:OnStart"}));
}

TEST_F(ViewLifecycleTest, DestroyOnCloseRunsTheHooksBeforeCloseReturns) {
  ProbeView* view = Show("DestroyView");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->destroy());
  // Taken before the close, since the view can't be asked for it once destroyed.
  auto model = view->Model();
  engine::Ref<ProbeView> ref(view);
  Drain();

  ViewMgr::CloseView("DestroyView");
  // No frame is stepped in between: the object is gone when CloseView returns, not at the end of
  // the frame.
  EXPECT_FALSE(ref);
  EXPECT_EQ(Drain(), (Strings{"DestroyView:CloseCompleted", "DestroyView:OnDisabled", "DestroyView:OnDestroyed",
                              "DestroyView:DestroyHandler", "DestroyView:RemoveListener"}));
  EXPECT_EQ(closed, Strings{"DestroyView"});
  EXPECT_FALSE(ViewMgr::haveView("DestroyView"));
  EXPECT_TRUE(model->disposed());
  EXPECT_EQ(model->removed, 1);

  // Made anew from its template on the next show; closing an unregistered name does nothing.
  ViewMgr::CloseView("DestroyView");
  ProbeView* again = Show("DestroyView");
  ASSERT_NE(again, nullptr);
  // A kept screen would begin with OnEnabled; Init in front shows this is a new instance.
  EXPECT_EQ(Drain().front(), "DestroyView:Init");
  EXPECT_NE(again->Model(), model);
}

TEST_F(ViewLifecycleTest, DestroyDropsTheScreensListenersAndExtensionData) {
  ProbeView* view = Show("ProbeView");
  int heard = 0;
  game::ExtendMethod::AddEventListener(view, "PROBE_SCREEN", game::CallBack<>([&] { ++heard; }));
  game::ExtendManager::gi()->SetProperty(view, "tab", std::any(3));
  game::Messenger::DispatchEvent("PROBE_SCREEN");
  view->Close(true);
  game::Messenger::DispatchEvent("PROBE_SCREEN");
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(game::Messenger::ListenerCount("PROBE_SCREEN"), 0u);
  // Checks the size of the whole map, so a property left there by any other object would fail this
  // too.
  EXPECT_EQ(game::ExtendManager::gi()->map.size(), 0u);
}

TEST_F(ViewLifecycleTest, CloseWithDestroyOnAKeptScreenAndTheDestroyChainAlongAfter) {
  ProbeView* a = Show("ProbeView");
  ProbeView* b = Show("OtherView");
  ProbeView* c = Show("ThirdView");
  engine::Ref<ProbeView> ra(a), rb(b), rc(c);
  EXPECT_EQ(a->NextView<ProbeView>(b), b);
  EXPECT_EQ(b->NextView<ProbeView>(c), c);
  // Going forward hides the screen left behind and keeps both.
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_TRUE(c->gameObject()->activeSelf());
  EXPECT_FALSE(a->destroy());
  EXPECT_FALSE(c->destroy());

  // One call takes all three: the destroy passes from a to b to c, although b and c were not
  // closed themselves and c is not marked for destroying.
  a->Close(true);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_FALSE(rc);
  for (const char* name : {"ProbeView", "OtherView", "ThirdView"}) EXPECT_FALSE(ViewMgr::haveView(name)) << name;
}

TEST_F(ViewLifecycleTest, AKeptScreenDestroyedOnlyUnlinksItsForwardScreen) {
  ProbeView* a = Show("ProbeView");
  ProbeView* b = Show("OtherView");
  a->NextView<ProbeView>(b);
  engine::Ref<ProbeView> rb(b);
  // Destroyed the way a scene change destroys it: kept, so the screen after it stays.
  engine::Object::DestroyImmediate(a->gameObject());
  ASSERT_TRUE(rb);
  // PrevView acts as well as answers: with the link gone it returns null, and b is hidden
  // afterwards.
  EXPECT_EQ(b->PrevView(), nullptr);
  EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(ViewLifecycleTest, PrevViewShowsTheScreenBehindAndClosesThisOne) {
  ProbeView* a = Show("ProbeView");
  ProbeView* b = Show("OtherView");
  a->NextView<ProbeView>(b);
  // Drops the openings made while setting up, leaving only the one that going back raises.
  opened.clear();
  EXPECT_EQ(b->PrevView(), a);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FALSE(a->destroy());
  EXPECT_EQ(opened, Strings{"ProbeView"});
  // The links stay: forward again reuses the same pair.
  EXPECT_EQ(a->NextView<ProbeView>(b), b);
  EXPECT_TRUE(b->gameObject()->activeSelf());
}

TEST_F(ViewLifecycleTest, NextViewUnlinksAScreenLinkedElsewhere) {
  ProbeView* a = Show("ProbeView");
  ProbeView* b = Show("OtherView");
  ProbeView* c = Show("ThirdView");
  a->NextView<ProbeView>(b);
  b->NextView<ProbeView>(c);
  // c goes after a: b loses both links.
  ProbeView* got = nullptr;
  // The chain a, b, c becomes a, c, with b on its own.
  a->NextView<ProbeView>(c, game::CallBack<ProbeView*>([&](ProbeView* v) { got = v; }));
  EXPECT_EQ(got, c);
  EXPECT_EQ(c->PrevView(), a);
  EXPECT_EQ(b->PrevView(), nullptr);
}

TEST_F(ViewLifecycleTest, NextViewByTypeThatCantOpenCallsBackWithNull) {
  ProbeView* a = Show("ProbeView");
  bool called = false;
  // A non-null start value, never dereferenced, so that null at the end proves the callback was
  // handed null.
  ProbeView* got = reinterpret_cast<ProbeView*>(1);
  EXPECT_EQ(a->NextView<ProbeView>("NoSuchView", std::any(), nullptr, game::CallBack<ProbeView*>([&](ProbeView* v) {
              called = true;
              got = v;
            })),
            nullptr);
  EXPECT_TRUE(called);
  EXPECT_EQ(got, nullptr);
  // A failed step forward must not hide the screen it started from, or the player would be left
  // with none.
  EXPECT_TRUE(a->gameObject()->activeSelf());
}

TEST_F(ViewLifecycleTest, CreationWaitsForTheFirstActivationAndCloneGoesEverywhere) {
  ProbeView* view = Show("InactiveView");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->gameObject()->name(), "InactiveView");
  EXPECT_EQ(Drain(), (Strings{"InactiveView:Init", "InactiveView:InitListener", "InactiveView:OnEnabled"}));
  EXPECT_NE(view->Model(), nullptr);

  auto* go = engine::GameObject::Create("A(Clone)B(Clone)", true);
  // Must come before AddComponent: on an active object the creation hooks would run at once, and
  // the empty log below would not hold.
  go->SetActive(false);
  go->AddComponent<ProbeView>();
  EXPECT_TRUE(Drain().empty());
  go->SetActive(true);
  EXPECT_EQ(go->name(), "AB");
  // The hook is logged under the stripped name, so the renaming happens before Init.
  EXPECT_EQ(Drain().front(), "AB:Init");
}

}  // namespace
}  // namespace varel::testing
