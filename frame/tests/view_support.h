/*
 * Gives the view tests a recording screen, countable models and a fixture that builds a working UI
 * around them. ProbeView writes its lifecycle calls to one process-wide event list, which a test
 * reads and empties with Drain. ViewTest creates the managers, maps screens to controllers, builds
 * the layers and collects the names of opened and closed screens. Tests then open screens through
 * Show and compare what was recorded.
 */
#pragma once
// Screens, models and a UI root for the view framework's tests, over the templates in
// frame/tests/fixtures/Resources/Prefabs/UI/MVCUI.
#include <string>
#include <vector>

#include "core/extend.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "frame/view/facade.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view_mgr.h"
#include "frame/view/vmodel.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_root.h"

namespace varel::testing {

// What the probe screens and models did, in order ("ProbeView:Init", "model#2:hear", ...).
inline std::vector<std::string>& Events() {
  // One list shared by the whole process, so entries outlive a test; ViewTest::SetUp clears it.
  static std::vector<std::string> events;
  return events;
}
// Swaps the log with an empty vector, so a second call right after the first returns nothing and a
// test sees just the steps since its last Drain.
inline std::vector<std::string> Drain() {
  std::vector<std::string> out;
  out.swap(Events());
  return out;
}

// Hears "PROBE_EVENT" while subscribed.
class ProbeViewModel : public game::VModel {
 public:
  // Numbers the models from 1 in order of construction. The counter is not reset between tests, so
  // compare ids with each other or with made, not with fixed numbers.
  ProbeViewModel() : id(++made) {}
  int value = 0;
  std::string label;

  int id;
  int heard = 0;
  int removed = 0;
  static inline int made = 0;

  void OnProbe() { ++heard; }

 protected:
  void InitListener() override { game::Messenger::AddEventListener("PROBE_EVENT", this, Handler()); }
  void RemoveListener() override {
    // Counts calls, whether or not the model was subscribed at the time.
    ++removed;
    game::Messenger::RemoveEventListener("PROBE_EVENT", Handler());
  }

 private:
  // Builds the binding anew on each call, from the same object and method, so that adding and
  // removing name the same listener.
  game::CallBack<> Handler() { return ENGINE_BIND(this, ProbeViewModel::OnProbe); }
};

// A class with the same field names as the model, not a model itself.
class ProbeData : public engine::Reflected {
 public:
  int value = 0;
  std::string label;
};

// Not registered: a model holding one can't be written as JSON.
class ProbeThing {
 public:
  int n = 0;
};
class ProbeBadModel : public game::VModel {
 public:
  std::shared_ptr<ProbeThing> thing = std::make_shared<ProbeThing>();
};

// Logs each hook under the object's current name, so two screens with different names can be told
// apart in one list. Where a hook calls its base first, the entry stands after whatever the base
// step triggered.
class ProbeView : public game::View {
  ENGINE_REFLECT(ProbeView)

 public:
  std::shared_ptr<ProbeViewModel> Model() const { return model; }
  int createCompleted = 0;

  void Init() override {
    View::Init();
    Log("Init");
  }
  void InitListener() override { Log("InitListener"); }
  void RemoveListener() override { Log("RemoveListener"); }
  void DestroyHandler() override { Log("DestroyHandler"); }
  void OnEnabled() override {
    View::OnEnabled();
    Log("OnEnabled");
  }
  void OnDisabled() override {
    View::OnDisabled();
    Log("OnDisabled");
  }
  // Logs before the base call, unlike the other hooks: the entry then precedes anything
  // View::OnDestroyed sets off, such as the closing of a linked forward screen.
  void OnDestroyed() override {
    Log("OnDestroyed");
    View::OnDestroyed();
  }
  // The base gets its own copy because the value is needed again to fill the model. The entry is
  // written once the model is in place.
  void OnSetData(std::any value) override {
    View::OnSetData(value);
    model = game::VModel::CopyData<ProbeViewModel>(this, value);
    Log("OnSetData");
  }
  void OnStart() override {
    View::OnStart();
    Log("OnStart");
  }
  // Counted instead of logged, so the event list does not show this step; check createCompleted
  // for it.
  void CreateCompleted() override {
    View::CreateCompleted();
    ++createCompleted;
  }
  void CloseCompleted() override { Log("CloseCompleted"); }

 private:
  void Log(const std::string& what) { Events().push_back(name() + ":" + what); }
  std::shared_ptr<ProbeViewModel> model;
};

class ProbeViewController : public game::UIController<ProbeView, ProbeViewModel> {
 protected:
  // An empty list: this controller asks for no notifications, which is why the handler below has
  // no body.
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<game::Notification>) override {}
};

// Declares its model field public: the controller leaves it to the screen.
class PublicModelView : public game::View {
 public:
  std::shared_ptr<ProbeViewModel> model;
};
class PublicModelViewController : public game::UIController<PublicModelView, ProbeViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<game::Notification>) override {}
};

// Stands on the oversize mask in place of the screen adapter.
class ProbeAdapter : public engine::Component, public game::IScreenAdapter {
 public:
  // The arguments of each SetBtmMaskType call, in call order, as index and sortingIndex.
  std::vector<std::pair<int, int>> calls;
  void SetBtmMaskType(int index, int sortingIndex) override { calls.emplace_back(index, sortingIndex); }
};

inline std::string ViewFixtures() { return std::string(VAREL_SOURCE_DIR) + "/frame/tests/fixtures/Resources"; }

// Fixture for tests that open real templates. A test reads opened and closed for the VIEW_OPEN and
// VIEW_CLOSE messages, and the layer pointers to check where a screen was placed.
class ViewTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The resource root is set before the managers are created and before anything is loaded, so
    // templates come from the fixture folder.
    engine::resources::SetRoot(ViewFixtures());
    Events().clear();
    game::ResourceManager::Create(true);
    game::ExtendManager::Create();
    game::Facade::Create();
    facade()->InitController();
    // Pairs a screen with its controller by name, for example "ProbeView" with
    // "ProbeViewController". A new probe screen that needs a controller has to be added to this
    // list.
    for (const char* screen : {"ProbeView", "PublicModelView"})
      facade()->Add2ControlMap(screen, std::string(screen) + "Controller");
    BuildRoot();
    game::Messenger::AddEventListener("VIEW_OPEN", game::CallBack<engine::GameObject*>([this](engine::GameObject* go) {
      opened.push_back(go->name());
    }));
    game::Messenger::AddEventListener("VIEW_CLOSE", game::CallBack<engine::GameObject*>([this](engine::GameObject* go) {
      closed.push_back(go->name());
    }));
  }

  static std::shared_ptr<game::Facade> facade() { return game::Facade::gi(); }

  // A UI root with its layers, handed over by a HolderSetter that is set up before it first runs.
  void BuildRoot() {
    root = MakeUiRoot();
    auto layer = [&](const char* name) { return AddLayer(root, name); };
    mid = layer("Mid");
    top = layer("Top");
    window = layer("Window");
    info = layer("Info");
    mask = layer("OversizeMask");
    auto* setter = root->AddComponent<game::HolderSetter>();
    setter->uiRoot = root->transform();
    setter->vMidHolder = mid;
    setter->vTopHolder = top;
    setter->windowHolder = window;
    setter->infoHolder = info;
    setter->oversizeMask = mask;
    // Activation comes last, after the setter has all its holders; a holder assigned later could
    // be missed when the setter runs.
    root->SetActive(true);
  }

  // Opens a screen by name and returns its T component. Null means either that nothing was shown
  // or that the shown object has no T, so a test that must tell these apart should call ViewMgr
  // itself.
  template <class T = ProbeView>
  T* Show(const std::string& name, std::any data = {}, engine::Transform* holder = nullptr) {
    engine::GameObject* go = game::ViewMgr::ShowView(name, std::move(data), holder);
    return go ? go->GetComponent<T>() : nullptr;
  }

  engine::GameObject* root = nullptr;
  engine::Transform* mid = nullptr;
  engine::Transform* top = nullptr;
  engine::Transform* window = nullptr;
  engine::Transform* info = nullptr;
  engine::Transform* mask = nullptr;
  std::vector<std::string> opened, closed;
};

}  // namespace varel::testing
