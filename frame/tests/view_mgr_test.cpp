// The view manager's holders, registry and maps: where screens go, what is reused, what closing does.
#include <functional>

#include "core/timer_manager.h"
#include "engine/loop/wall_clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "frame/scene/scene_transition.h"
#include "frame/tests/transition_support.h"
#include "frame/tests/view_support.h"

namespace varel::testing {
namespace {

using game::ViewMgr;
using Strings = std::vector<std::string>;

class ViewMgrTest : public ViewTest {
 protected:
  int LogCount(const std::string& text) {
    int n = 0;
    for (const auto& entry : log.Entries())
      if (entry.text == text) ++n;
    return n;
  }
};

TEST_F(ViewMgrTest, HolderSetterHandsOverTheLayersAndEveryScreenIsKeptAtOnce) {
  EXPECT_EQ(ViewMgr::uiRoot.get(), root->transform());
  EXPECT_EQ(ViewMgr::vMidHolder.get(), mid);
  EXPECT_EQ(ViewMgr::oversizeMask.get(), mask);
  EXPECT_FALSE(ViewMgr::autoDestroy);
  // Once a HolderSetter has run, whatever CreateView makes or reuses is kept; before, it is not. An object
  // without a screen shows it, as nothing writes the template's flags over it.
  for (bool autoDestroy : {false, true}) {
    ViewMgr::autoDestroy = autoDestroy;
    auto* plain = engine::GameObject::Create("Plain", true);
    plain->transform()->SetParent(mid, false);
    engine::Ref<engine::GameObject> ref(plain);
    ASSERT_EQ(ViewMgr::ShowView("Plain"), plain);
    EXPECT_EQ(ViewMgr::IsDestroy("Plain"), autoDestroy);
    ViewMgr::CloseView("Plain");
    EXPECT_EQ(static_cast<bool>(ref), !autoDestroy) << autoDestroy;
    if (ref) engine::Object::DestroyImmediate(plain);
    ViewMgr::RemoveUndestroy("Plain");
  }
}

TEST_F(ViewMgrTest, HolderSetterTakesTheUiCameraAndLeavesUnsetFieldsAlone) {
  auto* cameraRoot = engine::GameObject::Create("ViewCamera");
  auto* child = engine::GameObject::Create("UICamera");
  child->transform()->SetParent(cameraRoot->transform(), false);
  auto* cam = child->AddComponent<engine::Camera>();
  auto* other = engine::GameObject::Create("Other", true);
  other->SetActive(false);
  auto* setter = other->AddComponent<game::HolderSetter>();
  setter->viewCamera = cameraRoot->transform();
  setter->vTopHolder = other->transform();
  other->SetActive(true);
  EXPECT_EQ(ViewMgr::camera.get(), cameraRoot->transform());
  EXPECT_EQ(ViewMgr::uiCamera.get(), cam);
  EXPECT_EQ(ViewMgr::vTopHolder.get(), other->transform());
  EXPECT_EQ(ViewMgr::vMidHolder.get(), mid);
  EXPECT_EQ(ViewMgr::uiRoot.get(), root->transform());
}

TEST_F(ViewMgrTest, NoUiRootShowsNothing) {
  ViewMgr::AllClear();
  EXPECT_EQ(ViewMgr::ShowView<ProbeView>(), nullptr);
  EXPECT_EQ(ViewMgr::ShowView("ProbeView"), nullptr);
  EXPECT_EQ(LogCount("UI Root is null."), 2);
  EXPECT_FALSE(ViewMgr::haveView("ProbeView"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(ViewMgrTest, AllClearForgetsScreensUntilTheNextHolderSetter) {
  ProbeView* view = Show("ProbeView");
  ViewMgr::AllClear();
  EXPECT_FALSE(ViewMgr::haveView("ProbeView"));
  EXPECT_EQ(ViewMgr::vMidHolder.get(), nullptr);
  EXPECT_FALSE(ViewMgr::autoDestroy);
  // Found again by the search for active objects, unregistered.
  EXPECT_EQ(ViewMgr::GetView<ProbeView>(), view);
  EXPECT_FALSE(ViewMgr::haveView("ProbeView"));
}

TEST_F(ViewMgrTest, TemplatesThatCantBeShown) {
  struct Case {
    const char* name;
    const char* logged;
  };
  for (const Case& c : {Case{"NoSuchView", "the template Prefabs/UI/MVCUI/NoSuchView.prefab can't be loaded"},
                        Case{"NoView", "the template NoView has no View component"}}) {
    EXPECT_EQ(ViewMgr::ShowView(c.name), nullptr) << c.name;
    EXPECT_EQ(LogCount(c.logged), 1) << c.name;
    EXPECT_FALSE(ViewMgr::haveView(c.name)) << c.name;
  }
  EXPECT_EQ(mid->childCount(), 0);
}

TEST_F(ViewMgrTest, AChildUnderTheHolderIsReusedInsteadOfTheTemplate) {
  // A screen built into the scene under the middle layer, with no template of its name.
  auto* go = engine::GameObject::Create("SceneView", true);
  go->SetActive(false);
  go->transform()->SetParent(mid, false);
  go->AddComponent<ProbeView>();
  ProbeView* view = Show("SceneView");
  EXPECT_EQ(view, go->GetComponent<ProbeView>());
  EXPECT_EQ(LogCount("local mvc ui."), 1);
  EXPECT_TRUE(ViewMgr::haveView("SceneView"));
  EXPECT_EQ(opened, Strings{"SceneView"});

  // A kept screen that is not single is found the same way when shown again.
  ProbeView* multi = Show("MultiView");
  EXPECT_FALSE(multi->single());
  ViewMgr::CloseView("MultiView");
  EXPECT_EQ(Show("MultiView"), multi);
  EXPECT_EQ(LogCount("local mvc ui."), 2);
}

TEST_F(ViewMgrTest, SingleScreensComeFromTheRegistryOthersFromTheHolderAskedFor) {
  ProbeView* single = Show("ProbeView");
  EXPECT_EQ(Show("ProbeView", {}, top), single);
  EXPECT_EQ(single->transform()->parent(), mid);

  // Not single: under another holder it is made a second time, and the registry follows the new one.
  ProbeView* first = Show("MultiView");
  ProbeView* second = Show("MultiView", {}, top);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->transform()->parent(), top);
  EXPECT_EQ(ViewMgr::GetView<ProbeView>("MultiView"), second);
  // Two instances, two controllers and two models.
  EXPECT_NE(facade()->GetController(first), facade()->GetController(second));
  EXPECT_NE(first->Model(), second->Model());
  // The stale copy going does not take the live one's registration with it.
  engine::Object::DestroyImmediate(first->gameObject());
  EXPECT_TRUE(ViewMgr::haveView("MultiView"));
  EXPECT_FALSE(second->destroy());
}

TEST_F(ViewMgrTest, ADestroyedHolderFallsBackByViewType) {
  auto* layer = engine::GameObject::Create("Gone", true);
  layer->transform()->SetParent(root->transform(), false);
  engine::Transform* gone = layer->transform();
  engine::Object::DestroyImmediate(layer);
  ProbeView* w = Show("WindowView", {}, gone);
  ProbeView* v = Show("OtherView", {}, gone);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(w->transform()->parent(), window);
  EXPECT_EQ(v->transform()->parent(), mid);
}

TEST_F(ViewMgrTest, CloseAllSkipsMainVitalityAlwaysAndPopupWhenAsked) {
  for (const char* name : {"ProbeView", "PopupView", "MainVitalityView", "DestroyView"}) ASSERT_NE(Show(name), nullptr);
  auto active = [](const char* name) {
    engine::GameObject* go = ViewMgr::GetView(name);
    return go && go->activeSelf();
  };
  ViewMgr::CloseAll(true);
  EXPECT_FALSE(active("ProbeView"));
  EXPECT_TRUE(active("PopupView"));
  EXPECT_TRUE(active("MainVitalityView"));
  EXPECT_FALSE(ViewMgr::haveView("DestroyView"));
  EXPECT_TRUE(ViewMgr::haveView("ProbeView"));
  EXPECT_EQ(closed, (Strings{"ProbeView", "DestroyView"}));

  ViewMgr::CloseAll(false);
  EXPECT_FALSE(active("PopupView"));
  EXPECT_TRUE(active("MainVitalityView"));
}

TEST_F(ViewMgrTest, FindingAndListing) {
  ProbeView* a = Show("ProbeView");
  Show("PopupView");
  Show("OtherView");
  a->textures = {"bg_main"};
  ViewMgr::CloseView("OtherView");
  auto names = [](const std::vector<engine::GameObject*>& gos) {
    Strings out;
    for (auto* go : gos) out.push_back(go->name());
    return out;
  };
  EXPECT_EQ(names(ViewMgr::GetAll(false)), (Strings{"ProbeView", "PopupView"}));
  EXPECT_EQ(names(ViewMgr::GetAll(true)), Strings{"ProbeView"});
  EXPECT_TRUE(ViewMgr::haveView("OtherView"));
  EXPECT_EQ(ViewMgr::GetView("Nothing"), nullptr);

  ProbeView* other = ViewMgr::GetView<ProbeView>("OtherView");
  EXPECT_TRUE(ViewMgr::ExistSameTexture(other, "bg_main"));
  EXPECT_FALSE(ViewMgr::ExistSameTexture(a, "bg_main"));
  ViewMgr::CloseView("ProbeView");
  EXPECT_FALSE(ViewMgr::ExistSameTexture(other, "bg_main"));
}

TEST_F(ViewMgrTest, ClosingByObject) {
  ProbeView* view = Show("ProbeView");
  ViewMgr::CloseView(view->gameObject());
  EXPECT_EQ(closed, Strings{"ProbeView"});
  EXPECT_FALSE(view->gameObject()->activeSelf());

  // An object that is not registered is only hidden: no event, still alive.
  auto* loose = engine::GameObject::Create("Loose", true);
  loose->transform()->SetParent(mid, false);
  loose->AddComponent<ProbeView>();
  Drain();
  ViewMgr::CloseView(loose->transform());
  EXPECT_FALSE(loose->activeSelf());
  EXPECT_EQ(Drain(), (Strings{"Loose:CloseCompleted", "Loose:OnDisabled"}));
  EXPECT_EQ(closed, Strings{"ProbeView"});

  // An object without a screen is shown and registered too; the callback gets it.
  auto* plain = engine::GameObject::Create("Plain", true);
  plain->transform()->SetParent(mid, false);
  engine::GameObject* got = nullptr;
  ViewMgr::ShowView(plain->transform(), {}, game::CallBack<engine::GameObject*>([&](engine::GameObject* g) { got = g; }));
  EXPECT_EQ(got, plain);
  EXPECT_TRUE(ViewMgr::haveView("Plain"));
  // Destroyed behind the manager's back: closing it logs, and the entry stays.
  engine::Object::DestroyImmediate(plain);
  ViewMgr::CloseView("Plain");
  EXPECT_EQ(LogCount("view_obj = null"), 1);
  EXPECT_TRUE(ViewMgr::haveView("Plain"));
}

TEST_F(ViewMgrTest, VisibleShowsAndCloses) {
  ProbeView* view = Show("ProbeView");
  view->visible(false);
  EXPECT_FALSE(view->visible());
  EXPECT_EQ(closed, Strings{"ProbeView"});
  view->visible(true);
  EXPECT_TRUE(view->visible());
  EXPECT_EQ(opened, (Strings{"ProbeView", "ProbeView"}));
}

TEST_F(ViewMgrTest, ACachedTemplateServesOneInstantiation) {
  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/DestroyView");
  ASSERT_NE(prefab, nullptr);
  auto* copy = engine::Instantiate(prefab);  // stands for a template loaded ahead
  copy->SetActive(false);
  copy->name("DestroyView");
  copy->GetComponent<ProbeView>()->btmSorting = 7;
  ViewMgr::Add2Prefabs(copy);

  ProbeView* first = Show("DestroyView");
  EXPECT_EQ(first->btmSorting, 7);
  ViewMgr::CloseView("DestroyView");
  ProbeView* second = Show("DestroyView");
  EXPECT_EQ(second->btmSorting, -32768);
}

TEST_F(ViewMgrTest, LoadViewAsyncCachesTheTemplateAndReportsProgress) {
  std::vector<float> progress;
  bool done = false;
  auto manager = game::ResourceManager::gi();
  manager->LoadViewAsync("OtherView", game::CallBack<float>([&](float p) { progress.push_back(p); }),
                         game::CallBack<>([&] { done = true; }));
  ASSERT_TRUE(driver.StepUntil([&] { return done; }, 10));
  EXPECT_EQ(LogCount("Load <OtherView> View Completed."), 1);
  driver.Step();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0f);

  // A missing template: an error, no callback.
  bool missing = false;
  manager->LoadViewAsync("NoSuchView", {}, game::CallBack<>([&] { missing = true; }));
  driver.Step(3);
  EXPECT_FALSE(missing);
  EXPECT_EQ(LogCount("LoadViewAsync: NoSuchView has no template"), 1);

  ProbeView* view = Show("OtherView");
  ASSERT_NE(view, nullptr);
}

TEST_F(ViewMgrTest, UnloadResourceReleasesTheCachedPath) {
  auto manager = game::ResourceManager::gi();
  auto* prefab = manager->LoadResources<engine::GameObject>("Prefabs/UI/MVCUI/ProbeView.prefab");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(engine::resources::UseCount(prefab), 1);
  manager->UnloadResource("Prefabs/UI/MVCUI/ProbeView.prefab");
  EXPECT_EQ(engine::resources::UseCount(prefab), 0);
  manager->UnloadResource("Prefabs/UI/MVCUI/ProbeView.prefab");  // not cached: nothing
  engine::resources::UnloadUnusedAssets();
  EXPECT_FALSE(engine::IsAlive(prefab));
  EXPECT_NE(Show("ProbeView"), nullptr);
}

TEST_F(ViewMgrTest, TheBottomMaskFollowsTheEnabledScreen) {
  auto* adapter = mask->gameObject()->AddComponent<ProbeAdapter>();
  ProbeView* view = Show("ProbeView");
  view->btmMaskIndexx = 2;
  view->btmSorting = 41;
  ViewMgr::CloseView("ProbeView");
  Show("ProbeView");
  EXPECT_EQ(adapter->calls, (std::vector<std::pair<int, int>>{{-1, -32768}, {2, 41}}));
  // No oversize mask: the screen opens and the mask is left alone.
  ViewMgr::oversizeMask.reset();
  Show("OtherView");
  EXPECT_EQ(adapter->calls.size(), 2u);
  EXPECT_EQ(opened.back(), "OtherView");
}

// The per-frame lookup answers from records: registered screens and enabled screens, not other objects.
TEST_F(ViewMgrTest, ShownViewComesFromRecordsOnly) {
  ProbeView* shown = Show("ProbeView");
  auto* loose = engine::GameObject::Create("LooseView");
  loose->AddComponent<ProbeView>();
  engine::GameObject::Create("PlainObject");
  EXPECT_EQ(ViewMgr::GetShownView("ProbeView"), shown->gameObject());
  EXPECT_EQ(ViewMgr::GetShownView("LooseView"), loose);
  EXPECT_EQ(ViewMgr::GetShownView("PlainObject"), nullptr);
  EXPECT_EQ(ViewMgr::GetView("PlainObject")->name(), "PlainObject") << "the general lookup still searches";
  loose->SetActive(false);
  EXPECT_EQ(ViewMgr::GetShownView("LooseView"), nullptr);
  loose->SetActive(true);
  EXPECT_EQ(ViewMgr::GetShownView("LooseView"), loose);
  engine::Object::DestroyImmediate(loose);
  EXPECT_EQ(ViewMgr::GetShownView("LooseView"), nullptr);
}

// Two entrances tapped a few frames apart, the first waiting for its answer: the second is refused while the
// first screen is on its way, and the claim ends however the opening ends.
TEST_F(ViewMgrTest, AClaimedOpeningRefusesEveryOtherUntilItEnds) {
  double now = 100;
  engine::WallClockSource() = [&now] { return now; };
  struct Ending {
    const char* how;
    std::function<void()> end;
  };
  const Ending endings[] = {
      {"its screen shown", [this] { Show("OtherView"); }},
      {"let go by its opener", [] { ViewMgr::ReleaseOpening("OtherView"); }},
      {"the hold passed", [&now] { now += ViewMgr::kOpeningHold; }},
      {"a scene change", [] { ViewMgr::AllClear(); }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.how);
    if (!ViewMgr::uiRoot) BuildRoot();
    ASSERT_TRUE(ViewMgr::ClaimOpening("OtherView"));
    EXPECT_TRUE(ViewMgr::OpeningUnderWay());
    EXPECT_FALSE(ViewMgr::ClaimOpening("ThirdView")) << "another entrance";
    EXPECT_FALSE(ViewMgr::ClaimOpening("OtherView")) << "the same entrance tapped again";
    Show("ProbeView");  // a screen of its own (a tip, the chain's next screen) ends nothing
    ViewMgr::ReleaseOpening("ThirdView");
    now += ViewMgr::kOpeningHold / 2;
    EXPECT_TRUE(ViewMgr::OpeningUnderWay());
    ending.end();
    EXPECT_FALSE(ViewMgr::OpeningUnderWay());
    EXPECT_TRUE(ViewMgr::ClaimOpening("ThirdView")) << "the next entrance may open its screen";
    ViewMgr::ReleaseOpening("ThirdView");
    if (ViewMgr::uiRoot) ViewMgr::CloseAll(false);
  }
  engine::WallClockSource() = nullptr;
}

// A screen the overlay loads is on its way until the overlay hands it over: an answer's screen arriving
// meanwhile (a random stage's pre-battle screen) does not open under it. A claim already held stays its
// owner's, and the overlay's screen still comes.
TEST_F(ViewMgrTest, AScreenTheOverlayLoadsClaimsItsOpeningUntilHandedOver) {
  engine::DontDestroyOnLoad(game::TimerManager::Create(false)->gameObject());
  auto overlay = MakeTransitionOverlay(false);
  struct Case {
    const char* how;
    const char* heldBefore;
  };
  for (const Case& c :
       {Case{"nothing else on its way", nullptr}, Case{"another screen on its way", "UIPreBattle"}}) {
    SCOPED_TRACE(c.how);
    if (c.heldBefore) {
      ASSERT_TRUE(ViewMgr::ClaimOpening(c.heldBefore));
    }
    bool handedOver = false;
    overlay->ToView("OtherView", game::CallBack<>([&] {
                      handedOver = true;
                      EXPECT_EQ(ViewMgr::OpeningUnderWay(), c.heldBefore != nullptr)
                          << "the overlay's claim ends first";
                      EXPECT_NE(Show("OtherView"), nullptr);
                    }),
                    {});
    EXPECT_TRUE(ViewMgr::OpeningUnderWay());
    EXPECT_FALSE(ViewMgr::ClaimOpening("DailyMissionView")) << "an entrance while the overlay loads";
    for (int i = 0; i < 100 && !handedOver; ++i) driver.Step();
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(ViewMgr::OpeningUnderWay(), c.heldBefore != nullptr);
    if (c.heldBefore) ViewMgr::ReleaseOpening(c.heldBefore);
    ViewMgr::CloseAll(false);
  }
}

// From a scene change's start until the next scene hands over its screens, the scene being left takes no
// input (its event system is held off) and no screen opens into it, quietly: an answer that comes in as the
// player goes on. The next scene's root opens screens again; an event system kept across scenes is given back.
TEST_F(ViewMgrTest, WhileASceneIsLeftItTakesNoInputAndNoScreenOpensIntoIt) {
  engine::DontDestroyOnLoad(game::TimerManager::Create(false)->gameObject());
  auto overlay = MakeTransitionOverlay(false);
  engine::InstallSceneSource(
      {[](std::string_view name) { return name == "Next"; }, [this](std::string_view, engine::Scene&) { BuildRoot(); }});
  driver.Step();
  auto makeInput = [] {
    engine::GameObject* input = engine::GameObject::Create("EventSystem");
    input->AddComponent<engine::EventSystem>();
    input->AddComponent<engine::PointerInputModule>();
    return input;
  };
  for (const bool keptAcross : {false, true}) {
    SCOPED_TRACE(keptAcross ? "one kept across scenes beside the scene's own" : "the scene's own event system");
    engine::GameObject* input = makeInput();
    if (keptAcross) {
      engine::DontDestroyOnLoad(input);
      makeInput();
    }
    engine::Ref<engine::GameObject> held(input);
    ASSERT_EQ(engine::EventSystem::current(), input->GetComponent<engine::EventSystem>());
    bool entered = false;
    ASSERT_TRUE(overlay->ToScene(
        "Next", engine::LoadSceneMode::Single, {},
        game::SceneTransition::SceneCallBack([&](engine::Scene*, std::any) { entered = true; })));
    EXPECT_TRUE(game::SceneTransition::Leaving());
    EXPECT_EQ(engine::EventSystem::current(), nullptr) << "no control answers while the scene is left";
    EXPECT_EQ(Show("ProbeView"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ViewMgr: ProbeView is not shown: scene Next is being entered"));
    for (int i = 0; i < 200 && !entered; ++i) driver.Step();
    ASSERT_TRUE(entered);
    EXPECT_FALSE(game::SceneTransition::Leaving());
    EXPECT_EQ(static_cast<bool>(held), keptAcross) << "the scene's own went with it";
    if (held) {
      EXPECT_EQ(engine::EventSystem::current(), held->GetComponent<engine::EventSystem>()) << "given back";
    }
    EXPECT_NE(Show("ProbeView"), nullptr) << "the next scene's screens open";
    if (held) engine::Object::DestroyImmediate(held.get());
    ViewMgr::CloseAll(false);
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

// The home screen and the stage map belong to the home scene: asked for in a story, a battle or the login,
// they do not open, neither from their template nor as the object kept from the home scene; other screens
// open in every scene.
TEST_F(ViewMgrTest, AScreenOfTheHomeSceneOpensOnlyThere) {
  struct Restore {
    ~Restore() { game::SceneTransition::sceneName(""); }
  } restore;
  struct Case {
    const char* scene;
    const char* view;
    bool opens;
  };
  const Case cases[] = {
      {game::SceneMgr::STORY, "MainView", false},     {game::SceneMgr::BATTLE, "MainView", false},
      {game::SceneMgr::LOGIN, "MainView", false},     {game::SceneMgr::STORY, "StageMapView", false},
      {game::SceneMgr::MAIN_STAGE, "MainView", true}, {"", "MainView", true},
      {game::SceneMgr::STORY, "ProbeView", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.view) + " in scene " + c.scene);
    game::SceneTransition::sceneName(c.scene);
    EXPECT_EQ(ViewMgr::OpensHere(c.view), c.opens);
    log.Clear();
    engine::GameObject* shown = ViewMgr::ShowView(c.view);
    EXPECT_EQ(shown != nullptr, c.opens);
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "belongs to another scene"), !c.opens);
    if (!c.opens) {
      EXPECT_FALSE(ViewMgr::haveView(c.view)) << "nothing made for it";
    }
    ViewMgr::CloseAll(false);
  }
  // The home screen made in the home scene and kept hidden: the show step on its object refuses it in a
  // story.
  game::SceneTransition::sceneName(game::SceneMgr::MAIN_STAGE);
  engine::GameObject* home = ViewMgr::ShowView("MainView");
  ASSERT_NE(home, nullptr);
  ViewMgr::CloseView("MainView");
  ASSERT_FALSE(home->activeSelf()) << "kept";
  game::SceneTransition::sceneName(game::SceneMgr::STORY);
  EXPECT_EQ(ViewMgr::ShowView(home->transform(), {}), nullptr);
  EXPECT_FALSE(home->activeSelf());
}

// The home screen shown again over screens a way out left open: those under it are closed, the layers' own
// screens and those over it stay.
TEST_F(ViewMgrTest, CloseViewsUnderClosesWhatTheTopScreenHides) {
  for (const char* name : {"ProbeView", "PopupView", "MainVitalityView", "DestroyView", "OtherView"})
    ASSERT_NE(Show(name), nullptr);
  // A screen on a canvas that sorts over the others (the tutorial's overlay) draws over a later sibling.
  auto* overlay = ViewMgr::GetView("OtherView")->AddComponent<engine::Canvas>();
  overlay->overrideSorting(true);
  overlay->sortingOrder(40);
  ProbeView* over = Show("ThirdView", {}, top);
  ProbeView* home = Show("MainView");
  ASSERT_NE(home, nullptr);
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(ViewMgr::DrawnUnder(ViewMgr::GetView("ProbeView"), home->gameObject()));
  EXPECT_FALSE(ViewMgr::DrawnUnder(home->gameObject(), ViewMgr::GetView("ProbeView")));
  EXPECT_FALSE(ViewMgr::DrawnUnder(over->gameObject(), home->gameObject())) << "a later layer is drawn over";
  EXPECT_FALSE(ViewMgr::DrawnUnder(home->gameObject(), home->gameObject()));
  closed.clear();
  EXPECT_EQ(ViewMgr::CloseViewsUnder(home->gameObject()), (Strings{"ProbeView", "DestroyView"}));
  EXPECT_EQ(closed, (Strings{"ProbeView", "DestroyView"}));
  EXPECT_TRUE(home->gameObject()->activeSelf());
  EXPECT_TRUE(over->gameObject()->activeSelf());
  for (const char* own : {"PopupView", "MainVitalityView", "OtherView"}) EXPECT_TRUE(ViewMgr::GetView(own)->activeSelf()) << own;
  EXPECT_TRUE(ViewMgr::CloseViewsUnder(home->gameObject()).empty()) << "nothing is left under it";

  // A screen inside another (a part it opened into its own tree) is not under it.
  auto* inner = engine::GameObject::Create("Inner", true);
  inner->transform()->SetParent(home->transform(), false);
  inner->AddComponent<ProbeView>();
  EXPECT_FALSE(ViewMgr::DrawnUnder(inner, home->gameObject()));
  EXPECT_FALSE(ViewMgr::DrawnUnder(home->gameObject(), inner));
}

// An entrance's asker is covered when the player opened another screen over it that leaves it shown (the top-up
// over home); what lies over every screen by design, what is drawn beneath and what is not a screen leave it
// uncovered.
TEST_F(ViewMgrTest, CoveredByIsAScreenOpenedOverTheAskerNotTheOverlaysOverEveryScreen) {
  ProbeView* under = Show("ThirdView");
  ProbeView* home = Show("MainView");
  ASSERT_NE(under, nullptr);
  ASSERT_NE(home, nullptr);
  auto* cell = engine::GameObject::Create("Cell", true);
  cell->transform()->SetParent(home->transform(), false);
  // A screen made in place, as the layers and features make theirs, shown through the manager.
  auto screen = [](const std::string& name, engine::Transform* holder, bool isView = true) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(holder, false);
    if (isView) go->AddComponent<ProbeView>();
    return go;
  };
  enum class Then { Shown, ClosedAgain, MadeAChildOfHome };
  struct Case {
    const char* name;
    bool onTop;  // the top layer, else after home in the middle one
    bool isView;
    Then then;
    bool covers;
  };
  for (const Case& c : {Case{"PurchaseView", false, true, Then::Shown, true},
                        Case{"PurchaseView", true, true, Then::Shown, true},
                        Case{"FirstRechargeView", true, true, Then::ClosedAgain, false},
                        Case{"Inner", false, true, Then::MadeAChildOfHome, false},
                        Case{"ResourceDownloader", true, false, Then::Shown, false},
                        Case{"PopupView", true, true, Then::Shown, false},
                        Case{"MainVitalityView", true, true, Then::Shown, false},
                        Case{"UIItemView", true, true, Then::Shown, false},
                        Case{"PlayerGuideView", true, true, Then::Shown, false},
                        Case{"ChangeUIEffectView", true, true, Then::Shown, false},
                        Case{"UISoundCall", true, true, Then::Shown, false}}) {
    SCOPED_TRACE(std::string(c.name) + (c.onTop ? " on top" : " in the middle"));
    engine::GameObject* over = screen(c.name, c.then == Then::MadeAChildOfHome ? home->transform() : c.onTop ? top : mid, c.isView);
    engine::Ref<engine::GameObject> kept(over);
    if (c.isView) ASSERT_EQ(ViewMgr::ShowView(over->transform(), {}), over);
    if (c.then == Then::ClosedAgain) {
      ViewMgr::AddUndestroy(c.name, over);
      ViewMgr::CloseView(c.name);
      ASSERT_TRUE(kept && !over->activeSelf()) << "kept, hidden";
    }
    EXPECT_EQ(ViewMgr::CoveredBy(home->gameObject()), c.covers ? over : nullptr);
    EXPECT_EQ(ViewMgr::Covered(cell), c.covers) << "a part of the screen is covered with it, not by its own screens";
    EXPECT_FALSE(ViewMgr::Covered(over)) << "nothing lies over the screen opened last";
    const bool overAll = c.covers || c.then == Then::MadeAChildOfHome;
    EXPECT_EQ(ViewMgr::CoveredBy(under->gameObject()), overAll ? over : home->gameObject())
        << "the screen under home is covered by home, and by what is drawn over home or in it";
    ViewMgr::RemoveUndestroy(c.name);
    if (kept) ViewMgr::CloseView(c.name);
    if (kept) engine::Object::DestroyImmediate(over);
  }
  ViewMgr::CloseView("MainView");
  EXPECT_FALSE(ViewMgr::Covered(home->gameObject())) << "a hidden screen is left, not covered";
  EXPECT_FALSE(ViewMgr::Covered(under->gameObject())) << "home gone from over it";
}

}  // namespace
}  // namespace varel::testing
