// Controllers, view models and the facade.
#include "engine/reflect/register.h"
#include "frame/tests/view_support.h"

namespace varel::testing {

// A controller that listens to an event of its own.
class NoteView : public game::View {};
class NoteViewController : public game::UIController<NoteView, ProbeViewModel> {
 public:
  // Static, so the test can still read it once the screen and its controller are destroyed. It
  // also outlives a test, which is why the test clears it first.
  static inline std::vector<std::string> heard;

 protected:
  std::vector<std::string> Notification() override { return {"PROBE_NOTE"}; }
  // Records name=payload, for example PROBE_NOTE=a. The payload must be a std::string, because
  // GetData throws std::bad_any_cast for another type.
  void NotificationHandler(std::shared_ptr<game::Notification> notif) override {
    heard.push_back(notif->eventName + "=" + notif->GetData<std::string>());
  }
};
// Paired with a controller class that does not exist.
class OrphanView : public game::View {};

}  // namespace varel::testing

ENGINE_REGISTER(varel::testing::NoteView, varel::game::View) {}
ENGINE_REGISTER(varel::testing::NoteViewController, varel::game::IUIController) {}
// Registered without a controller class of its own, which is what makes the facade log its warning
// when the pair is looked up.
ENGINE_REGISTER(varel::testing::OrphanView, varel::game::View) {}

namespace varel::testing {
namespace {

using game::ViewMgr;
using game::VModel;

class MvcTest : public ViewTest {
 protected:
  // Sends the event that the probe models count in heard, so a test can tell a model that still
  // listens from one that has stopped.
  static void Probe() { game::Messenger::DispatchEvent("PROBE_EVENT"); }
};

TEST_F(MvcTest, AReplacedModelIsDisposedAndStopsListening) {
  ProbeView* view = Show("ProbeView");
  auto made = view->Model();
  auto given = VModel::New<ProbeViewModel>();
  given->value = 5;
  Show("ProbeView", given);
  auto first = view->Model();
  // The model made at creation and the one handed in were both replaced by the screen's copy.
  EXPECT_TRUE(made->disposed());
  EXPECT_TRUE(given->disposed());
  EXPECT_FALSE(first->disposed());

  Show("ProbeView", VModel::New<ProbeViewModel>());
  auto second = view->Model();
  EXPECT_TRUE(first->disposed());
  Probe();
  // The event went out after all three had been replaced, so a single one still subscribed would
  // make this sum more than 0.
  EXPECT_EQ(made->heard + given->heard + first->heard, 0);
  EXPECT_EQ(second->heard, 1);
  EXPECT_EQ(first->removed, 1);

  // Shown again without data, the model stays; destroyed, the current one goes once.
  Show("ProbeView");
  EXPECT_EQ(view->Model(), second);
  view->Close(true);
  EXPECT_TRUE(second->disposed());
  EXPECT_EQ(second->removed, 1);
  Probe();
  EXPECT_EQ(second->heard, 1);
}

TEST_F(MvcTest, TheModelGoesIntoANonPublicModelFieldOnly) {
  ProbeView* probe = Show("ProbeView");
  EXPECT_NE(probe->Model(), nullptr);
  auto* pub = Show<PublicModelView>("PublicModelView");
  ASSERT_NE(pub, nullptr);
  // The public field stays null although the view does have a model. Code that works with such a
  // view has to ask GetModel for it.
  EXPECT_EQ(pub->model, nullptr);
  EXPECT_NE(pub->GetModel(), nullptr);
}

TEST_F(MvcTest, CopyDataCases) {
  ProbeView* view = Show("ProbeView");
  auto before = view->GetModel();

  // Null: nothing changes.
  EXPECT_EQ(VModel::CopyData<ProbeViewModel>(view, std::any()), nullptr);
  EXPECT_EQ(VModel::CopyData<ProbeViewModel>(view, std::shared_ptr<ProbeViewModel>()), nullptr);
  EXPECT_EQ(view->GetModel(), before);

  // Another class with the same field names: a copy by name.
  auto data = std::make_shared<ProbeData>();
  data->value = 9;
  data->label = "nine";
  // ProbeData is not a view model, so the result is a new ProbeViewModel, already set up and
  // installed in the view.
  auto copied = VModel::CopyData<ProbeViewModel>(view, data);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->value, 9);
  EXPECT_EQ(copied->label, "nine");
  EXPECT_TRUE(copied->setUp());
  EXPECT_EQ(view->GetModel(), copied);

  // Not an object the registry can write: a new default model.
  auto fresh = VModel::CopyData<ProbeViewModel>(view, std::string("text"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->value, 0);
  EXPECT_EQ(view->GetModel(), fresh);

  // Already a T but not writable: the source itself.
  auto bad = VModel::New<ProbeBadModel>();
  // Here source and installed model are one object. Disposing the source after the copy, as
  // happens to a model handed to Show, would leave the view with a dead model.
  EXPECT_EQ(VModel::CopyData<ProbeBadModel>(view, bad), bad);
  EXPECT_EQ(view->GetModel(), bad);
  EXPECT_FALSE(bad->disposed());
}

TEST_F(MvcTest, ModelsAreSetUpInTwoStepsAndFinalisedByTheirLastOwner) {
  auto model = VModel::New<ProbeViewModel>();
  EXPECT_TRUE(model->setUp());
  Probe();
  EXPECT_EQ(model->heard, 1);
  model->Dispose();
  // A second Dispose has no effect: removed stays at 1, so an owner may call it without knowing
  // whether another already did.
  model->Dispose();
  EXPECT_EQ(model->removed, 1);
  Probe();
  EXPECT_EQ(model->heard, 1);

  // Dropped without being disposed: the finaliser unsubscribes it.
  EXPECT_EQ(game::Messenger::ListenerCount("PROBE_EVENT"), 0u);
  { auto loose = VModel::New<ProbeViewModel>(); }
  EXPECT_EQ(game::Messenger::ListenerCount("PROBE_EVENT"), 0u);

  // Made without New, it is set up once it becomes a screen's data.
  auto plain = std::make_shared<ProbeViewModel>();
  EXPECT_FALSE(plain->setUp());
  ProbeView* view = Show("ProbeView");
  // Handing over the model through data does the second step that make_shared left out. The view
  // keeps this same object, not a copy, so plain itself hears the event.
  view->data(std::any(plain));
  EXPECT_TRUE(plain->setUp());
  Probe();
  EXPECT_EQ(plain->heard, 1);
  // Unlike CopyData, which ignores an empty value, data takes it as a request to drop the current
  // model, and disposes it.
  view->data(std::any());
  EXPECT_TRUE(plain->disposed());
}

TEST_F(MvcTest, FacadePairsByNameAndMakesOneControllerPerInstance) {
  EXPECT_EQ(*facade()->ControllerTypeOf("MainView"), "MainViewController");
  EXPECT_EQ(*facade()->ControllerTypeOf("ZhixianView"), "ZhixianViewController");
  EXPECT_EQ(facade()->ControllerTypeOf("Window"), nullptr);
  // The first pairing wins: MainView already has MainViewController, so OtherController is
  // ignored.
  facade()->Add2ControlMap("MainView", "OtherController");
  EXPECT_EQ(*facade()->ControllerTypeOf("MainView"), "MainViewController");

  ProbeView* view = Show("ProbeView");
  auto controller = facade()->GetController(view);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetModelType(), std::type_index(typeid(ProbeViewModel)));
  // Setting the controller again for the same view keeps the one it has, so the view never ends up
  // with two.
  facade()->SetController(view);
  EXPECT_EQ(facade()->GetController(view), controller);

  // Unpaired, or paired with a class that is not there: no controller, no model.
  facade()->Add2ControlMap("OrphanView", "OrphanViewController");
  // NoteView gets no pairing in this test, while OrphanView is paired with a name that no class is
  // registered under. Both must end the same way, without a controller or a model.
  for (const char* name : {"NoteHolder", "OrphanHolder"}) {
    auto* go = engine::GameObject::Create(name, true);
    go->SetActive(false);
    // The cast gives the conditional a common type. NoteView and OrphanView are siblings, and
    // pointers to them do not convert to each other.
    game::View* v = std::string(name) == "NoteHolder" ? static_cast<game::View*>(go->AddComponent<NoteView>())
                                                      : go->AddComponent<OrphanView>();
    go->SetActive(true);
    EXPECT_EQ(facade()->GetController(v), nullptr) << name;
    EXPECT_EQ(v->GetModel(), nullptr) << name;
    // Neither view has a controller at this point, so removal has to accept a view it holds
    // nothing for.
    facade()->RemoveController(v);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no controller class OrphanViewController for OrphanView"));
}

TEST_F(MvcTest, ControllersListenToTheirOwnEventsForTheirScreensLife) {
  NoteViewController::heard.clear();
  // The pairing must be in place before the object is activated, since the controller is expected
  // to exist right after that.
  facade()->Add2ControlMap("NoteView", "NoteViewController");
  auto* go = engine::GameObject::Create("Note", true);
  go->SetActive(false);
  auto* view = go->AddComponent<NoteView>();
  go->SetActive(true);
  ASSERT_NE(facade()->GetController(view), nullptr);
  ASSERT_NE(view->GetModel(), nullptr);
  // An explicit std::string, because a bare literal would travel as a const char pointer and the
  // handler's GetData would throw.
  game::Facade::DispatchEvent("PROBE_NOTE", std::string("a"));
  engine::Object::DestroyImmediate(go);
  // Sent after the screen is destroyed. The expected list holds only the entry for a, so the
  // controller stopped listening together with its screen.
  game::Facade::DispatchEvent("PROBE_NOTE", std::string("b"));
  EXPECT_EQ(NoteViewController::heard, std::vector<std::string>{"PROBE_NOTE=a"});
}

TEST_F(MvcTest, BinderRegistersASceneScreen) {
  for (bool autoActive : {true, false}) {
    std::string name = autoActive ? "BoundOn" : "BoundOff";
    auto* go = engine::GameObject::Create(name, true);
    go->SetActive(false);
    // Set while the object is still inactive, so that whatever activation starts finds both the
    // flag and the view ready.
    go->AddComponent<game::VControlBinder>()->autoActive = autoActive;
    auto* view = go->AddComponent<ProbeView>();
    go->SetActive(true);
    EXPECT_TRUE(ViewMgr::haveView(name));
    EXPECT_EQ(view->createCompleted, 1);
    // With autoActive off the screen is still registered, created and given a model; only its
    // object ends up inactive.
    EXPECT_EQ(go->activeSelf(), autoActive);
    EXPECT_NE(view->Model(), nullptr);
  }
}

TEST_F(MvcTest, PropertiesNotifyOnChange) {
  game::Property<int> number;
  std::vector<int> got;
  game::CallBack<int> handler([&](int v) { got.push_back(v); });
  number.Subscribe(handler);
  number.Value(0);
  number.Value(4);
  number.Value(4);
  number.UnSubscribe(handler);
  number.Value(5);
  // The property starts at 0, so setting 0 is no change. The first 4 notifies, the second does
  // not, and 5 arrives after the handler has left, which gives one entry while the value is 5.
  EXPECT_EQ(got, std::vector<int>{4});
  EXPECT_EQ(number.Value(), 5);
  number.UnSubscribeAll();

  game::Property<std::shared_ptr<ProbeData>> object;
  // A property of a shared pointer starts with an object of its own rather than null, and a view
  // model made this way is already set up.
  EXPECT_NE(object.Value(), nullptr);
  game::Property<std::shared_ptr<ProbeViewModel>> model;
  ASSERT_NE(model.Value(), nullptr);
  EXPECT_TRUE(model.Value()->setUp());
}

TEST_F(MvcTest, NotificationData) {
  game::Notification some("E", std::string("x"));
  EXPECT_EQ(some.GetData<std::string>(), "x");
  EXPECT_THROW(some.GetData<int>(), std::bad_any_cast);
  game::Notification none("E", {});
  // Without a payload a shared pointer type reads as null, whereas a payload of the wrong type
  // throws, as above.
  EXPECT_EQ(none.GetData<std::shared_ptr<ProbeData>>(), nullptr);
}

}  // namespace
}  // namespace varel::testing
