/*
 * Runs scroll lists through fill, selection, sizing, centring and recycling, and reads the outcome
 * from probe entries and from the grid's position. Build wires a view, its grid and an entry
 * template; SetData then fills the grid with numbered copies of that template, each remembering
 * the value it was shown. Scrolling is imitated by moving the grid and raising the scroll rect's
 * change event by hand, while driver.Step lets layout and tweens run. Two tests need no view and
 * work on a bare layout group or on loose entries.
 */
#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/item_renderer.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_grid.h"
#include "ui/widgets/ui_scroll_view.h"
#include "ui/widgets/uisv_drag.h"

namespace varel::game::ui {

// An entry that records what it was shown and its selection calls.
class ProbeRenderer : public ItemRenderer {
 public:
  // Not owned. The selection test points its probes at one shared vector, so the order of calls
  // across siblings can be compared; null records nothing.
  std::vector<std::string>* calls = nullptr;
  void SetData(std::any value) override {
    ItemRenderer::SetData(value);
    // An empty value or one that is not an int gives -1, which stays distinct from -2, the state
    // before SetData was ever called.
    shown = value.has_value() && value.type() == typeid(int) ? std::any_cast<int>(value) : -1;
  }
  // Writes the index and the new state as one word: entry 2 being selected adds "2+", entry 0
  // being deselected adds "0-".
  void SelectedHandler(bool enabled) override {
    if (calls) calls->push_back(std::to_string(index) + (enabled ? "+" : "-"));
  }
  // Counts arrivals, so a test can tell one report from a repeated one.
  void OnCenterFinished() override { ++centred; }
  int shown = -2;
  int centred = 0;
};

// A grid that exposes its centring steps to the tests.
class GridProbe : public UIGrid {
 public:
  using UIGrid::GetTargetPos;
  using UIGrid::GetTargerIndex;
};

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::ProbeRenderer, varel::game::ui::ItemRenderer) {}
ENGINE_REGISTER(varel::game::ui::GridProbe, varel::game::ui::UIGrid) {}

namespace varel::game::ui {
namespace {

using Constraint = engine::GridLayoutGroup::Constraint;
using Axis = engine::GridLayoutGroup::Axis;

// Boxes 0 to n - 1, so the value an entry shows equals its row. The loop test relies on this when
// it compares shown with index.
std::vector<std::any> Numbers(int n) {
  std::vector<std::any> list;
  for (int i = 0; i < n; ++i) list.emplace_back(i);
  return list;
}

// Fixture for the list tests. The members stay null until Build runs, so a test must call it
// before using ScrollTo or Names.
class ListWidgetsTest : public varel::testing::GameTest {
 protected:
  // A scroll view of the given visible size over a grid, with an inactive entry template.
  void Build(engine::Vector2 visible, bool horizontal, bool loop = false) {
    auto* canvasGo = engine::GameObject::Create("Canvas", true);
    canvasGo->AddComponent<engine::Canvas>();
    root = engine::GameObject::Create("List", true);
    root->transform()->SetParent(canvasGo->transform(), false);
    // Kept inactive until the grid, the loop flag and the template are all set, so the components
    // are first switched on with the list complete.
    root->SetActive(false);
    root->rectTransform()->sizeDelta(visible);
    scroll = root->AddComponent<engine::ScrollRect>();
    scroll->horizontal = horizontal;
    scroll->vertical = !horizontal;
    auto* gridGo = engine::GameObject::Create("Grid", true);
    gridGo->transform()->SetParent(root->transform(), false);
    // Anchors and pivot at the top left make (0, 0) the start of the list: moving on through the
    // entries gives a negative x in a horizontal list and a positive y in a vertical one.
    gridGo->rectTransform()->anchorMin({0, 1});
    gridGo->rectTransform()->anchorMax({0, 1});
    gridGo->rectTransform()->pivot({0, 1});
    grid = gridGo->AddComponent<GridProbe>();
    scroll->content(gridGo->rectTransform());
    view = root->AddComponent<UIScrollView>();
    view->grid = grid;
    view->loop = loop;
    // The template is active itself under a hidden holder, so its copies are active and laid out.
    auto* holder = engine::GameObject::Create("Templates", true);
    holder->SetActive(false);
    auto* entry = engine::GameObject::Create("Entry", true);
    entry->transform()->SetParent(holder->transform(), false);
    // A control nested in the entry, so a test can check that presses on inner controls are
    // handled too, not just those on the entry itself.
    auto* button = engine::GameObject::Create("Btn", true);
    button->transform()->SetParent(entry->transform(), false);
    button->AddComponent<engine::Button>();
    view->ItemRender = entry->AddComponent<ProbeRenderer>();
    root->SetActive(true);
  }
  // Lists children in sibling order, hidden ones included, so an entry left over from earlier data
  // would show up in a comparison.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    engine::Transform* t = grid->transform();
    for (int i = 0; i < t->childCount(); ++i) names.push_back(t->GetChild(i)->gameObject()->name());
    return names;
  }
  void ScrollTo(engine::Vector2 pos) {
    // The position is set before the event is raised, so a listener that looks at the grid finds
    // it already in its new place.
    grid->gridRect->anchoredPosition(pos);
    scroll->onValueChanged.Invoke(pos);
  }

  engine::GameObject* root = nullptr;
  engine::ScrollRect* scroll = nullptr;
  GridProbe* grid = nullptr;
  UIScrollView* view = nullptr;
};

TEST_F(ListWidgetsTest, FillingReusesChildrenHidesSurplusAndCreatesOnlyTheMissing) {
  auto* box = engine::GameObject::Create("Box", true);
  auto* layout = box->AddComponent<engine::VerticalLayoutGroup>();
  auto* prefab = engine::GameObject::Create("Cell", true);
  prefab->AddComponent<ProbeRenderer>();
  for (int i = 0; i < 5; ++i) {
    auto* child = engine::GameObject::Create("Old" + std::to_string(i), true);
    child->transform()->SetParent(box->transform(), false);
    if (i != 1) child->AddComponent<ProbeRenderer>();  // child 1 lacks one and receives it
  }
  // Three of the five children are wanted: 0 to 2 are taken in order, and 3 and 4 are switched off
  // but stay in the group.
  auto three = ScrollViewUtil::CreatePrefabInVerticalLayoutGroup<ProbeRenderer>(nullptr, layout, prefab, 3);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[1]->gameObject()->name(), "Old1");
  EXPECT_EQ(box->transform()->childCount(), 5);
  EXPECT_FALSE(box->transform()->GetChild(3)->gameObject()->activeSelf());
  EXPECT_FALSE(box->transform()->GetChild(4)->gameObject()->activeSelf());

  // Seven are wanted and five exist, so the two hidden ones are switched on again and only two are
  // created from the prefab.
  auto seven = ScrollViewUtil::CreatePrefab<ProbeRenderer>(nullptr, layout, prefab, 7);
  ASSERT_EQ(seven.size(), 7u);
  EXPECT_EQ(box->transform()->childCount(), 7);
  EXPECT_TRUE(box->transform()->GetChild(4)->gameObject()->activeSelf());
  EXPECT_EQ(seven[6]->transform()->parent(), box->transform());

  // A count of zero returns an empty list and still has to hide the seven children already there.
  EXPECT_TRUE(ScrollViewUtil::CreatePrefab<ProbeRenderer>(nullptr, layout, prefab, 0).empty());
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(box->transform()->GetChild(i)->gameObject()->activeSelf());

  box->rectTransform()->sizeDelta({120, 80});
  // Changes the height alone: 80 becomes 300 and the width stays 120.
  ScrollViewUtil::SetLayoutGroupHeidth(300, layout);
  EXPECT_EQ(box->rectTransform()->sizeDelta(), (engine::Vector2{120, 300}));
}

TEST_F(ListWidgetsTest, SelectingOneEntryDeselectsItsSiblingsInListOrder) {
  std::vector<std::string> calls;
  auto list = std::make_shared<ItemRendererList>();
  for (int i = 0; i < 4; ++i) {
    auto* r = engine::GameObject::Create("E", true)->AddComponent<ProbeRenderer>();
    r->index = i;
    // The shared list is how an entry reaches its siblings; without it a selection concerns that
    // entry alone, as the last check shows.
    r->items = list;
    r->calls = &calls;
    list->emplace_back(r);
  }
  (*list)[2]->selected(true);
  // The chosen entry is told first, then the others in list order, and it is not told a second
  // time.
  EXPECT_EQ(calls, (std::vector<std::string>{"2+", "0-", "1-", "3-"}));
  EXPECT_TRUE((*list)[2]->selected());
  calls.clear();
  auto* alone = engine::GameObject::Create("Alone", true)->AddComponent<ProbeRenderer>();
  alone->calls = &calls;
  alone->selected(true);
  // With no sibling list the entry still gets its own call, under the index 0 it has by default.
  EXPECT_EQ(calls, std::vector<std::string>{"0+"});
}

TEST_F(ListWidgetsTest, GridSizesItselfForEveryDataEntry) {
  struct Case {
    Constraint constraint;
    Axis axis;
    int count, n;
    // Along an axis with k cells the size is k cells, k - 1 gaps and 10 of padding. Five in a row:
    // 500 + 40 + 10 = 550 wide and 80 + 10 = 90 high. Seven in three columns need three rows: 240
    // + 8 + 10 = 258 high. Seven in two rows need four columns: 400 + 30 + 10 = 440 wide. With no
    // data the width is 0, without even the padding, and the height stays that of one row.
    engine::Vector2 size;
  };
  // cell (100, 80), spacing (10, 4), padding 5 on each side
  const std::vector<Case> cases = {
      {Constraint::Flexible, Axis::Horizontal, 0, 5, {550, 90}},
      {Constraint::Flexible, Axis::Vertical, 0, 5, {110, 426}},
      {Constraint::FixedColumnCount, Axis::Horizontal, 3, 7, {330, 258}},
      {Constraint::FixedRowCount, Axis::Horizontal, 2, 7, {440, 174}},
      {Constraint::Flexible, Axis::Horizontal, 0, 0, {0, 90}},
  };
  Build({500, 400}, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    grid->cellSize({100, 80});
    grid->spacing({10, 4});
    grid->padding({5, 5, 5, 5});
    grid->constraint(c.constraint);
    grid->startAxis(c.axis);
    // The flexible cases carry a count of 0, which means leaving the grid's count alone.
    if (c.count) grid->constraintCount(c.count);
    // The data is put in place without SetData, so Reposition has to work out the size from the
    // number of data entries.
    view->array = Numbers(c.n);
    grid->Reposition();
    EXPECT_EQ(grid->gridRect->sizeDelta(), c.size);
  }
}

TEST_F(ListWidgetsTest, SetDataRebuildsTheEntriesNumberedFromOne) {
  Build({300, 100}, true);
  grid->cellSize({100, 100});
  // Ten entries go in first, so the three names checked below also prove that the earlier ones are
  // gone and not merely hidden.
  view->SetData(std::any(Numbers(10)));
  EXPECT_EQ(view->pages, 10);
  // The value 7 occurs twice on purpose: entries belong to positions, so equal values must still
  // give separate entries.
  view->SetData(std::any(std::vector<std::any>{std::any(7), std::any(8), std::any(7)}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Entry_1", "Entry_2", "Entry_3"}));
  EXPECT_EQ(view->pages, 3);
  ASSERT_EQ(view->items->size(), 3u);
  for (int i = 0; i < 3; ++i) {
    auto* r = static_cast<ProbeRenderer*>((*view->items)[i].get());
    // The index counts from 0 while the name counts from 1, so index 0 belongs to "Entry_1".
    EXPECT_EQ(r->index, i);
    // Each entry must hold the view's own list, not an equal copy, because selection finds the
    // siblings through it.
    EXPECT_EQ(r->items, view->items);
  }
  EXPECT_EQ(static_cast<ProbeRenderer*>((*view->items)[2].get())->shown, 7);
  // Entries and the controls inside them answer presses.
  EXPECT_NE(grid->transform()->GetChild(0)->GetChild(0)->gameObject()->GetComponent<UISVDrag>(), nullptr);

  // A value that is not a list makes one entry. So does an empty value, whose entry shows nothing
  // (-1); only an empty list leaves no pages.
  view->SetData(std::any(42));
  EXPECT_EQ(Names(), std::vector<std::string>{"Entry_1"});
  view->SetData(std::any());
  ASSERT_EQ(view->items->size(), 1u);
  EXPECT_EQ(static_cast<ProbeRenderer*>((*view->items)[0].get())->shown, -1);
  view->SetData(std::any(std::vector<std::any>{}));
  EXPECT_EQ(view->pages, 0);
  EXPECT_EQ(view->page, 0);
}

TEST_F(ListWidgetsTest, SnapCentresTheChosenEntryAndReportsItWhenItArrives) {
  Build({300, 100}, true);
  grid->cellSize({100, 100});
  grid->childOnCenter = true;
  view->SetData(std::any(Numbers(3)));
  driver.Step(10);
  // The last entry never moves the grid past its far end.
  EXPECT_EQ(grid->GetTargetPos(2), (engine::Vector2{0, 0}));  // a grid of 300 in a view of 300: never moves
  view->SetData(std::any(Numbers(6)));
  // Six entries are 600 wide in a view of 300, so the grid can move at most 300. Centring entry 5,
  // whose middle is at 550, would need 150 - 550 = -400 and is held to -300; entry 3, at 350, gets
  // its full -200.
  EXPECT_EQ(grid->GetTargetPos(5), (engine::Vector2{-300, 0}));
  EXPECT_EQ(grid->GetTargetPos(3), (engine::Vector2{-200, 0}));

  // A page beyond the end is held to the last entry, as -5 below is held to the first.
  view->GotoPage(99);
  driver.Step(10);
  EXPECT_EQ(grid->gridRect->anchoredPosition(), (engine::Vector2{-300, 0}));
  // The scroll rect reports the move after the arrival: the page is then the entry nearest the middle.
  EXPECT_EQ(view->page, 5);
  // The report goes to the entry that was asked for, although the grid stops early: at -300 the
  // view's middle is at 450, over entry 4, which counted from one is page 5. Likewise at 0 the
  // middle is over entry 1, hence page 2 below.
  EXPECT_EQ(static_cast<ProbeRenderer*>((*view->items)[5].get())->centred, 1);
  view->GotoPage(-5);
  driver.Step(10);
  EXPECT_EQ(grid->gridRect->anchoredPosition(), (engine::Vector2{0, 0}));
  EXPECT_EQ(view->page, 2);

  // A fast release moves one entry further in the flick's direction; a slow one centres the nearest.
  ScrollTo({-140, 0});  // entry 2 nearest the middle
  grid->OnBeginDrag();
  // The speed is set before OnEndDrag because the release chooses its target by it. At -140 the
  // view's middle is at 290, nearest to entry 2 at 250; the flick goes on to entry 3 (-200), the
  // slow release settles on entry 2 (-100).
  scroll->velocity({-25, 0});
  grid->OnEndDrag();
  scroll->onValueChanged.Invoke({-140, 0});
  EXPECT_EQ(grid->toPos, (engine::Vector2{-200, 0}));  // entry 3 centred
  grid->OnBeginDrag();
  scroll->velocity({0.5f, 0});
  grid->OnEndDrag();
  EXPECT_EQ(grid->toPos, (engine::Vector2{-100, 0}));
}

// Released with the first entry pulled right of the start: entry 0 is the target, and the tween waits
// until the elastic movement has slowed to 1; a grid no wider than the view never centres.
TEST_F(ListWidgetsTest, AReleasePastTheStartWaitsForTheElasticMovementBeforeCentring) {
  Build({300, 100}, true);
  grid->cellSize({100, 100});
  grid->childOnCenter = true;
  view->SetData(std::any(Numbers(6)));
  driver.Step(10);
  grid->OnBeginDrag();
  ScrollTo({40, 0});
  scroll->velocity({30, 0});
  grid->OnEndDrag();
  for (float speed : {30.0f, 12.0f, 3.0f}) {
    // The speed is set before each move, as the check for starting the tween happens on the change
    // event. All three speeds are above 1, so no tween may start yet.
    scroll->velocity({speed, 0});
    ScrollTo({40 - speed, 0});
    EXPECT_FALSE(grid->tweener) << "still moving at " << speed;
    EXPECT_FALSE(grid->isTweener);
  }
  // Centring entry 0 would need the grid at 150 - 50 = +100, which is held to the start of the
  // list.
  EXPECT_EQ(grid->toPos, (engine::Vector2{0, 0}));
  scroll->velocity({0.5f, 0});
  ScrollTo({10, 0});
  ASSERT_TRUE(grid->tweener);
  // Stops the scroll rect's own movement, so that the tween alone carries the grid to its target.
  scroll->velocity({0, 0});
  driver.Step(10);
  EXPECT_EQ(grid->gridRect->anchoredPosition(), (engine::Vector2{0, 0}));

  int finished = 0;
  view->SetData(std::any(Numbers(3)));  // 300 wide in a view of 300
  grid->onCenterFinished = UIGrid::OnCenterFinished([&](engine::GameObject*) { ++finished; });
  grid->OnBeginDrag();
  ScrollTo({-20, 0});
  scroll->velocity({0.5f, 0});
  grid->OnEndDrag();
  // Asking for a page directly must not centre either, so neither the release nor this call may
  // report an arrival.
  view->GotoPage(3);
  driver.Step(10);
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(grid->tweener);
}

TEST_F(ListWidgetsTest, LoopModeKeepsAScreenfulAndRecyclesEntriesWhileScrolling) {
  Build({100, 420}, false, true);  // room for 4.2 cells of 100: M = 5
  grid->cellSize({100, 100});
  grid->constraint(Constraint::FixedColumnCount);
  grid->constraintCount(1);
  view->SetData(std::any(Numbers(100)));
  // One more than the five that fit, so a partly scrolled view stays covered.
  EXPECT_EQ(view->items->size(), 6u);
  // A page here is a screenful of five entries: 100 / 5 = 20. The grid still takes the height of
  // all the data, 100 x 100, so the scroll range is that of the full list.
  EXPECT_EQ(view->pages, 20);
  EXPECT_EQ(grid->gridRect->sizeDelta().y, 10000);
  driver.Step(1);  // the engine's layout places the entries
  // Moves half a cell per event, so no single event jumps over a whole row.
  for (float y = 0; y <= 2000; y += 50) ScrollTo({0, y});
  EXPECT_EQ(grid->transform()->childCount(), 6) << "scrolling creates nothing";
  std::vector<int> indexes;
  for (const auto& r : *view->items) indexes.push_back(r->index);
  // Recycled entries take new indexes, so their order in the list need not follow the rows;
  // sorting leaves just the set of rows to compare.
  std::sort(indexes.begin(), indexes.end());
  // Entries whose middle is half a cell above the top have moved on.
  EXPECT_EQ(indexes.front(), 20);
  EXPECT_EQ(indexes.back(), 25);
  for (const auto& r : *view->items) {
    // A recycled entry must be renamed and given its new data along with its index, or it would
    // show the row it had before.
    EXPECT_EQ(r->gameObject()->name(), "Entry_" + std::to_string(r->index + 1));
    EXPECT_EQ(static_cast<ProbeRenderer*>(r.get())->shown, r->index);
  }
  // The way back checks recycling in the other direction, from the bottom of the window to its
  // top.
  for (float y = 2000; y >= 0; y -= 50) ScrollTo({0, y});
  indexes.clear();
  for (const auto& r : *view->items) indexes.push_back(r->index);
  std::sort(indexes.begin(), indexes.end());
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ListWidgetsTest, LoopModeCentresTheEntryOfExactlyThatNumber) {
  Build({100, 420}, false, true);
  grid->cellSize({100, 100});
  grid->constraint(Constraint::FixedColumnCount);
  grid->constraintCount(1);
  grid->childOnCenter = true;
  view->SetData(std::any(Numbers(20)));
  driver.Step(1);
  // An entry named "_12" placed first: centring entry 1 must not take it.
  grid->transform()->GetChild(0)->gameObject()->name("Entry_12");
  // The wrong candidate sits earlier among the children, so a search that accepted any name merely
  // containing "_1" would stop at it.
  grid->transform()->GetChild(1)->gameObject()->name("Entry_1");
  engine::GameObject* arrived = nullptr;
  grid->onCenterFinished = UIGrid::OnCenterFinished([&](engine::GameObject* go) { arrived = go; });
  // Starts 50 away from the top, so that centring has a distance to cover before it reports.
  grid->gridRect->anchoredPosition({0, 50});
  // CenterOn counts from 0, so this asks for the entry named "Entry_1".
  grid->CenterOn(0);
  driver.Step(10);
  ASSERT_NE(arrived, nullptr);
  EXPECT_EQ(arrived->name(), "Entry_1");
}

}  // namespace
}  // namespace varel::game::ui
