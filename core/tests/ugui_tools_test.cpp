/*
 * Checks the UGUITools helpers against a live scene: creating and destroying children, filling
 * lists with cells, calling methods by name, setting layers, converting positions and running a
 * pop-up entrance. Small component types stand in for list cells and message receivers, and their
 * registrations let the helpers find methods by name. Both receivers write to one shared static
 * list pointer, which the fixture aims at its own vector before a test body runs and clears
 * afterwards. Tests on delayed work advance frames by hand with driver.Step(), so what holds
 * before a step and what holds after it are separate claims.
 */
#include "core/ugui_tools.h"

#include <any>
#include <string>
#include <vector>

#include "core/tests/ui_support.h"
#include "engine/platform/app.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"

namespace varel::game::ugui_test {

// A list cell as the list helpers expect one: an index and a data hook.
class Cell : public engine::Component {
 public:
  // Stays -1 until a helper numbers the cell, so a test can tell a numbered cell from an untouched
  // one.
  int index = -1;
  std::string data;
  // The cast needs a stored std::string; an any made from a plain literal holds a const char* and
  // would throw std::bad_any_cast here.
  void SetData(const std::any& item) { data = std::any_cast<std::string>(item); }
};

// Receives messages by name; one of its methods is not public.
class Receiver : public engine::Component {
 public:
  // Shared with OtherReceiver and used without a null check, so a message may arrive only while
  // the fixture has it pointing at a vector.
  static inline std::vector<std::string>* calls = nullptr;
  void Ping() { calls->push_back(name() + ".Ping"); }
  void Amount(int n) { calls->push_back(name() + ".Amount " + std::to_string(n)); }

 private:
  // Gives the registration below access to the private Hidden; without it, taking &R::Hidden there
  // would not compile.
  ENGINE_REFLECT(Receiver)
  void Hidden() { calls->push_back(name() + ".Hidden"); }
};
// Answers to the same name as Receiver but logs ".Other", so the list shows which component was
// called; it has no Amount, which tests a name that one of two components lacks.
class OtherReceiver : public engine::Component {
 public:
  void Ping() { Receiver::calls->push_back(name() + ".Other"); }
};

}  // namespace varel::game::ugui_test

ENGINE_REGISTER(varel::game::ugui_test::Cell, engine::Component) { t.Field("index", &varel::game::ugui_test::Cell::index); }
ENGINE_REGISTER(varel::game::ugui_test::Receiver, engine::Component) {
  using R = varel::game::ugui_test::Receiver;
  t.Method("Ping", &R::Ping);
  t.Method("Amount", &R::Amount);
  // Registered with its real visibility, so that Execute can be shown to reach a non-public
  // method.
  t.Method("Hidden", &R::Hidden, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ugui_test::OtherReceiver, engine::Component) {
  t.Method("Ping", &varel::game::ugui_test::OtherReceiver::Ping);
}

namespace varel::game {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ugui_test::Cell;
using ugui_test::Receiver;

class UGUIToolsTest : public varel::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Aimed at this test's own vector after the base set-up, so no calls carry over from one test
    // to the next.
    Receiver::calls = &calls;
  }
  void TearDown() override {
    // The vector dies with the fixture, so the static pointer is cleared first and cannot outlive
    // it.
    Receiver::calls = nullptr;
    UiTest::TearDown();
  }
  static GameObject* Child(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, true);
    // With false the child keeps its local values instead of its world placement.
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  std::vector<std::string> calls;
};

TEST_F(UGUIToolsTest, AddChildPlacesNewObjectsAndCopiesUnderTheParent) {
  GameObject* parent = GameObject::Create("Parent");
  parent->layer(5);
  // The parent's offset and the template's position and scale are all non-default, so the zero
  // positions and unit scale expected below prove a reset rather than a lucky default.
  parent->transform()->localPosition({30, 40, 0});
  GameObject* prefab = GameObject::Create("Prefab");
  prefab->layer(8);
  prefab->transform()->localPosition({7, 8, 9});
  prefab->transform()->localScale({3, 3, 3});

  GameObject* loose = UGUITools::AddChild(nullptr);
  EXPECT_EQ(loose->transform()->parent(), nullptr);
  EXPECT_EQ(loose->layer(), 0);

  GameObject* empty = UGUITools::AddChild(parent, false);
  EXPECT_EQ(empty->transform()->parent(), parent->transform());
  EXPECT_EQ(empty->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(empty->layer(), 5);

  GameObject* copy = UGUITools::AddChild(parent, prefab);
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  EXPECT_EQ(copy->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(copy->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(copy->layer(), 5);

  GameObject* top = UGUITools::AddChild(nullptr, prefab);
  EXPECT_EQ(top->transform()->parent(), nullptr);
  EXPECT_EQ(top->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(top->layer(), 8) << "without a parent the copy keeps the template's layer";
  EXPECT_EQ(top->name(), "Prefab(Clone)");
}

TEST_F(UGUIToolsTest, DestroyDetachesAtOnceWhileDestroyImmediateWaitsInPlace) {
  GameObject* parent = GameObject::Create("Parent");
  engine::Ref<GameObject> a = Child("A", parent);
  engine::Ref<GameObject> b = Child("B", parent);

  // The child count goes 2, 1, 1, 0: Destroy takes A out at once, DestroyImmediate leaves B
  // counted, and the frame step removes B and ends both objects.
  UGUITools::Destroy(a.get());
  EXPECT_EQ(parent->transform()->childCount(), 1) << "the count drops at once";
  EXPECT_TRUE(a) << "destroyed only at the end of the frame";
  UGUITools::DestroyImmediate(b.get());
  EXPECT_EQ(parent->transform()->childCount(), 1) << "no detach";
  EXPECT_TRUE(b);
  driver.Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(parent->transform()->childCount(), 0);

  UGUITools::Destroy(nullptr);
  UGUITools::DestroyImmediate(nullptr);
  UGUITools::Destroy(a.get());  // already gone: ignored

  // A component goes at the end of the frame, its object stays.
  auto* image = parent->AddComponent<engine::Image>();
  // A Ref turns false once its object is destroyed, while the raw pointer would dangle after the
  // step.
  engine::Ref<engine::Image> imageRef(image);
  UGUITools::Destroy(image);
  EXPECT_TRUE(imageRef);
  driver.Step();
  EXPECT_FALSE(imageRef);
  EXPECT_TRUE(engine::IsAlive(parent));
}

TEST_F(UGUIToolsTest, OutsidePlayModeBothDestroyAtOnce) {
  auto settings = engine::app::Settings();
  // Play mode decides between waiting and acting at once, so it is switched off before the destroy
  // calls. No frame is stepped in this test, so the dead refs show that the objects went inside
  // the calls themselves.
  settings.playMode = false;
  engine::app::Configure(settings);
  GameObject* parent = GameObject::Create("Parent");
  engine::Ref<GameObject> a = Child("A", parent);
  engine::Ref<GameObject> b = Child("B", parent);
  UGUITools::Destroy(a.get());
  UGUITools::DestroyImmediate(b.get());
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(UGUIToolsTest, ClearCurrentChildrenDestroysEveryChildAtOnce) {
  GameObject* parent = GameObject::Create("Parent");
  std::vector<engine::Ref<GameObject>> kids;
  for (const char* n : {"A", "B", "C"}) kids.emplace_back(Child(n, parent));
  // Gives B a child of its own, so that clearing also meets a child that is not a leaf.
  Child("Grand", kids[1].get());
  UGUITools::ClearCurrentChildren(parent->transform());
  EXPECT_EQ(parent->transform()->childCount(), 0);
  for (auto& k : kids) EXPECT_FALSE(k);
  UGUITools::ClearCurrentChildren(parent->transform());  // empty: nothing
}

TEST_F(UGUIToolsTest, SetScrollReplacesOldCellsWithOnePerItem) {
  GameObject* view = Rect("List", canvas, {0, 0}, {400, 600});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  GameObject* content = Rect("Content", view);
  // The cells are placed under the scroll rect's content, so this must be set before SetScroll is
  // called.
  scroll->content(content->rectTransform());
  std::vector<engine::Ref<GameObject>> old;
  for (const char* n : {"old0", "old1", "old2"}) old.emplace_back(Rect(n, content));
  GameObject* prefab = Rect("Cell", canvas);
  // A scale other than 1 on the template shows that each cell is set back to (1, 1, 1).
  prefab->transform()->localScale({2, 2, 2});
  prefab->AddComponent<Cell>();

  // Two items give cells named after the template plus their position, Cell_0 and Cell_1, with
  // index 0 and 1 and the item passed through SetData.
  UGUITools::SetScroll<Cell>(scroll, prefab, std::vector<std::any>{std::string("first"), std::string("second")});
  ASSERT_EQ(content->transform()->childCount(), 2) << "old cells are gone from the count at once";
  for (int i = 0; i < 2; ++i) {
    GameObject* cell = content->transform()->GetChild(i)->gameObject();
    EXPECT_EQ(cell->name(), "Cell_" + std::to_string(i));
    EXPECT_EQ(cell->GetComponent<Cell>()->index, i);
    EXPECT_EQ(cell->transform()->localScale(), Vector3(1, 1, 1));
  }
  EXPECT_EQ(content->transform()->GetChild(1)->gameObject()->GetComponent<Cell>()->data, "second");
  driver.Step();
  for (auto& o : old) EXPECT_FALSE(o);

  // Filling again from an empty list empties the container.
  UGUITools::SetScroll<Cell>(scroll, prefab, std::vector<std::any>{});
  EXPECT_EQ(content->transform()->childCount(), 0);
}

TEST_F(UGUIToolsTest, SetScrollWithAnActionHandsEachCellItsItemAndStopsAtAWrongOne) {
  GameObject* holder = Rect("Holder", canvas);
  Rect("old", holder);
  GameObject* prefab = Rect("Row", canvas);
  prefab->AddComponent<Cell>();
  std::vector<std::string> got;
  // The action holds got by reference, so got has to outlive every fill below.
  CallBack<Cell*, int> fill([&](Cell* cell, int n) { got.push_back(cell->name() + "=" + std::to_string(n)); });

  UGUITools::SetScroll<Cell, int>(holder, prefab, std::vector<int>{4, 5}, fill);
  EXPECT_EQ(got, (std::vector<std::string>{"Row_0=4", "Row_1=5"}));
  EXPECT_EQ(holder->transform()->childCount(), 2);
  // This form leaves numbering to the action, so index keeps its initial -1.
  EXPECT_EQ(holder->transform()->GetChild(0)->gameObject()->GetComponent<Cell>()->index, -1) << "no index here";

  got.clear();
  // The items are read one at a time: 7 fits, the empty any becomes 0, the string throws, and the
  // 9 behind it is not reached.
  std::vector<std::any> mixed{7, std::any(), std::string("eight"), 9};
  // The extra parentheses keep the comma in <Cell, int> from splitting the macro's arguments.
  EXPECT_THROW((UGUITools::SetScroll<Cell, int>(holder, prefab, mixed, fill)), std::bad_any_cast);
  EXPECT_EQ(got, (std::vector<std::string>{"Row_0=7", "Row_1=0"})) << "an empty item passes as the default";
  // The third cell was already in place when its item failed to convert, so there are three
  // children but two recorded calls.
  EXPECT_EQ(holder->transform()->childCount(), 3) << "filling stopped at the item that is not a K";

  UGUITools::SetScroll<Cell, int>(holder, prefab, std::vector<int>{1});  // no action
  EXPECT_EQ(holder->transform()->childCount(), 1);
}

TEST_F(UGUIToolsTest, BroadcastReachesActiveObjectsAndExecuteCallsByName) {
  GameObject* root = GameObject::Create("Root");
  root->AddComponent<Receiver>();
  GameObject* kid = Child("Kid", root);
  kid->AddComponent<Receiver>();
  kid->AddComponent<ugui_test::OtherReceiver>();
  GameObject* hidden = Child("Hidden", root);
  hidden->AddComponent<Receiver>();
  // Inactive, so Broadcast passes it by, while ExecuteAll further down still reaches it.
  hidden->SetActive(false);
  Child("Plain", root);  // no receiver: skipped

  UGUITools::Broadcast("Ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"Root.Ping", "Kid.Ping", "Kid.Other"}));
  calls.clear();
  // OtherReceiver has no Amount and is passed over; the log check below confirms that this is not
  // reported as an error.
  UGUITools::Broadcast("Amount", std::any(3));
  EXPECT_EQ(calls, (std::vector<std::string>{"Root.Amount 3", "Kid.Amount 3"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

  calls.clear();
  UGUITools::Execute<Receiver>(kid, "Hidden");
  // An unknown name is ignored without a throw, unlike a wrong argument count, which throws at the
  // end of this test.
  UGUITools::Execute<Receiver>(kid, "Missing");
  EXPECT_EQ(calls, (std::vector<std::string>{"Kid.Hidden"})) << "non-public methods too; only T components";
  calls.clear();
  // With the base type Component as the filter, any component that has a matching method is
  // called.
  UGUITools::ExecuteAll<engine::Component>(root, "Amount", {std::any(2)});
  EXPECT_EQ(calls, (std::vector<std::string>{"Root.Amount 2", "Kid.Amount 2", "Hidden.Amount 2"}))
      << "the whole subtree, parents first, inactive objects included";
  EXPECT_THROW((UGUITools::Execute<Receiver>(root, "Amount", {std::any(1), std::any(2)})), UGUIToolsError);
}

TEST_F(UGUIToolsTest, ChangeLayerSetsTheSubtreeOnlyForAKnownName) {
  GameObject* root = GameObject::Create("Root");
  GameObject* kid = Child("Kid", root);
  GameObject* grand = Child("Grand", kid);
  // An unknown layer name must leave the whole subtree as it was, here on layer 0.
  UGUITools::ChangeLayer(root, "No Such Layer");
  for (GameObject* go : {root, kid, grand}) EXPECT_EQ(go->layer(), 0);
  UGUITools::ChangeLayer(root, "UI");
  for (GameObject* go : {root, kid, grand}) EXPECT_EQ(go->layer(), 5);
  // Starting from the middle of the tree changes the kid and what hangs below it; the root keeps
  // layer 5.
  UGUITools::ChangeLayer(kid, "Default");
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(grand->layer(), 0);
}

TEST_F(UGUIToolsTest, PositionWalksAddThenScaleUpAndSubtractThenDivideDown) {
  // canvas > panel (at 100,50, scale 2) > holder (at 10,-20, scale 0.5) > item (at 4,6)
  GameObject* panel = Rect("Panel", canvas, {100, 50});
  panel->transform()->localScale({2, 2, 1});
  GameObject* holder = Rect("Holder", panel, {10, -20});
  holder->transform()->localScale({0.5f, 0.5f, 1});
  GameObject* item = Rect("Item", holder, {4, 6});

  // Up: ((4 + 10) * 0.5 + 100) * 2 = 214, ((6 - 20) * 0.5 + 50) * 2 = 86.
  Vector2 up = UGUITools::Local2World(item->transform(), {4, 6});
  EXPECT_EQ(up, Vector2(214, 86));
  // Local2World starts at the item's parent and LocalHolder2World at the transform it is given, so
  // passing the holder yields the same result.
  EXPECT_EQ(UGUITools::LocalHolder2World(holder->transform(), {4, 6}), up);
  EXPECT_EQ(UGUITools::LocalHolder2World(canvas->transform(), {4, 6}), Vector2(4, 6)) << "the canvas is not applied";
  // Down from the top: (214 / ... ) = ((214 - 100) / 2 - 10) / 0.5 = 94, ((86 - 50) / 2 + 20) / 0.5 = 76.
  EXPECT_EQ(UGUITools::World2Local(item->transform(), up), Vector2(94, 76));

  // From one container into another: the item's anchored position up to the canvas, then down.
  GameObject* other = Rect("Other", canvas, {-200, 0});
  GameObject* target = Rect("Target", other);
  // Up 214, 86; down (214 + 200) / 1 = 414, 86.
  EXPECT_EQ(UGUITools::Source2TargetVector(item->rectTransform(), target->rectTransform()), Vector2(414, 86));
}

TEST_F(UGUIToolsTest, GetCanvasPosConvertsThroughTheUIRootCanvasAndIgnoresDepth) {
  // No canvas is named UIRoot yet, and the helper throws instead of returning a default position.
  EXPECT_THROW(UGUITools::GetCanvasPos({0, 0, 0}), UGUIToolsError);
  canvas->name("UIRoot");
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(UGUITools::GetCanvasPos({540, 960, 0}), Vector2(0, 0));
  // Positions are measured from the point 540, 960, which maps to the origin: 640 - 540 = 100 and
  // 860 - 960 = -100.
  EXPECT_EQ(UGUITools::GetCanvasPos({640, 860, 0}), Vector2(100, -100));
  EXPECT_EQ(UGUITools::GetCanvasPos({640, 860, 55}), Vector2(100, -100));
}

TEST_F(UGUIToolsTest, PopUpEntranceFadesAndZoomsThenRunsTheAction) {
  GameObject* bg = Rect("Bg", canvas);
  auto* group = bg->AddComponent<engine::CanvasGroup>();
  GameObject* window = Rect("Window", bg);
  int done = 0;
  UGUITools::BgFadeWindowPopUpEffect(group, window->transform(), CallBack<>([&] { ++done; }));
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_EQ(window->transform()->localScale(), Vector3(0, 0, 0));
  driver.Step();  // 0.1 s of 0.25
  EXPECT_GT(group->alpha(), 0.0f);
  EXPECT_LT(group->alpha(), 1.0f);
  EXPECT_EQ(done, 0);
  // Three steps make 0.3 s, past the 0.25 s duration, so fade and zoom must sit exactly on their
  // end values.
  driver.Step(2);
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_EQ(window->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(done, 1);
  // Further frames must not run the action a second time.
  driver.Step(3);
  EXPECT_EQ(done, 1);

  UGUITools::BgFadeWindowPopUpEffect(group, window->transform());  // no action
  driver.Step(3);
  EXPECT_EQ(group->alpha(), 1.0f);
}

}  // namespace
}  // namespace varel::game
