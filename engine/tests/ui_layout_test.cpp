/*
 * Checks where layout groups, fitters and the rebuilder put rectangles, and how much work that
 * takes. A test builds a tree under a canvas, with groups or fitters on the containers and layout
 * elements or texts on the leaves. A change marks the layout it belongs to, which is laid out in
 * the next driver.Step(), or at once through ForceRebuildLayoutImmediate. Places are mostly
 * compared as cells measured from the parent's top-left corner. Later tests also count rebuilds
 * and group runs, to see that a change reaches what depends on it and leaves the rest alone.
 */
#include <chrono>
#include <functional>
#include <stdexcept>

#include "engine/tests/ui_support.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;
using varel::testing::ExpectVec;

class UiLayoutTest : public varel::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
  }
  RectTransform* Panel(Vector2 size) {
    return MakeRect("panel", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  }
  // `prefW` and `prefH` are what the child asks of a group that controls sizes; `size` counts
  // where the group leaves sizes alone. The name is taken from the child count, child0, child1 and
  // so on, and so tells in ExpectCell's trace which sibling failed.
  static RectTransform* Child(RectTransform* parent, float prefW, float prefH, Vector2 size = {40, 20}) {
    auto* rt = MakeRect("child" + std::to_string(parent->childCount()), parent, {0.5f, 0.5f}, {0.5f, 0.5f},
                        {0.5f, 0.5f}, {0, 0}, size);
    auto* le = Add<LayoutElement>(rt);
    le->preferredWidth(prefW);
    le->preferredHeight(prefH);
    return rt;
  }
  // The child's rectangle as (left, top, width, height) measured from the parent's top-left corner, y down.
  static Rect Cell(RectTransform* child) {
    // The cast is unchecked, so the child's parent must have a RectTransform.
    auto* parent = static_cast<RectTransform*>(child->parent());
    Rect pr = RectTransformUtil::GetRect(parent);
    Rect r = RectTransformUtil::GetRect(child);
    RectTransformUtil::Sync(child);
    Vector3 p = child->localPosition();
    // Child edges are its local position plus its rectangle about the pivot; subtracting the
    // parent's left edge, or subtracting from its top edge, gives the cell. In a centred 400 x 100
    // parent, a 50 x 30 child at {-165, 30} gives -165 - 25 + 200 = 10 and 50 - (30 + 15) = 5.
    // Scale is left out, so the result holds for unscaled children.
    return Rect{p.x + r.xMin() - pr.xMin(), pr.yMax() - (p.y + r.yMax()), r.width, r.height};
  }
  static void ExpectCell(RectTransform* child, Rect expected) {
    SCOPED_TRACE(child->gameObject()->name());
    varel::testing::ExpectRect(Cell(child), expected, 1e-2f);
  }
  Canvas* canvas = nullptr;
};

TEST_F(UiLayoutTest, HorizontalGroupPaddingSpacingAlignmentAndControl) {
  auto* row = Panel({400, 100});
  auto* h = Add<HorizontalLayoutGroup>(row);
  // The offsets are left, right, top, bottom. The first child starts 10 in and 5 down, and the
  // others follow at 10 + 50 + 10 = 70 and 70 + 60 + 10 = 140.
  h->padding(RectOffset{10, 20, 5, 5});
  h->spacing(10);
  h->childForceExpandWidth(false);
  h->childForceExpandHeight(false);
  RectTransform* a = Child(row, 50, 30);
  RectTransform* b = Child(row, 60, 30);
  RectTransform* c = Child(row, 70, 30);
  driver.Step();
  ExpectCell(a, {10, 5, 50, 30});
  ExpectCell(b, {70, 5, 60, 30});
  ExpectCell(c, {140, 5, 70, 30});
  // Preferred is 30 of padding, 180 of children and two gaps of 10. The children set no minimum
  // width, so the minimum is padding and gaps alone, 50.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(row), 230);
  EXPECT_FLOAT_EQ(LayoutUtility::GetMinWidth(row), 50);

  // The row needs 230 of 400, so 170 is spare and centring moves it right by 85: 10 becomes 95 and
  // 140 becomes 225. Vertically 90 is left within the padding for a child of 30, so its top is at
  // 5 + 30 = 35.
  h->childAlignment(TextAnchor::MiddleCenter);
  driver.Step();
  ExpectCell(a, {95, 35, 50, 30});
  ExpectCell(c, {225, 35, 70, 30});

  h->childAlignment(TextAnchor::UpperLeft);
  h->childForceExpandWidth(true);
  h->childForceExpandHeight(true);
  driver.Step();
  // Forced expansion shares the spare 170 equally, on top of the preferred widths. The height
  // fills what the padding leaves, 100 - 5 - 5 = 90.
  float extra = 170.0f / 3;
  ExpectCell(a, {10, 5, 50 + extra, 90});
  ExpectCell(b, {10 + 50 + extra + 10, 5, 60 + extra, 90});

  h->childForceExpandWidth(false);
  h->childForceExpandHeight(false);
  h->childControlWidth(false);
  h->childControlHeight(false);
  // The group has left the sizes of the last layout on the children. They are reset here, after
  // control is switched off, so that the group places them by these sizes instead of replacing
  // them.
  for (auto* k : {a, b, c}) k->sizeDelta(Vector2{40, 20});
  driver.Step();
  ExpectCell(a, {10, 5, 40, 20});
  ExpectCell(b, {60, 5, 40, 20});
  ExpectCell(c, {110, 5, 40, 20});

  // The slots are handed out from the last child to the first: C gets the one at 10 and A the one
  // at 110.
  h->reverseArrangement(true);
  driver.Step();
  ExpectCell(c, {10, 5, 40, 20});
  ExpectCell(a, {110, 5, 40, 20});

  h->reverseArrangement(false);
  // B now counts for 40 * 2 = 80 in the row, which moves C to 150. The check is on C because Cell
  // does not take B's scale into account.
  h->childScaleWidth(true);
  b->localScale(Vector3{2, 1, 1});
  driver.Step();
  ExpectCell(c, {10 + 40 + 10 + 80 + 10, 5, 40, 20});
}

TEST_F(UiLayoutTest, VerticalGroupWithContentSizeFitter) {
  // Anchors and pivot are at the top left, so the column grows downwards. The height of 10 is a
  // start value that the fitter replaces in the first frame.
  auto* col = MakeRect("column", canvas->transform(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 10});
  auto* v = Add<VerticalLayoutGroup>(col);
  v->padding(RectOffset{0, 0, 10, 10});
  v->spacing(5);
  v->childForceExpandHeight(false);
  auto* fit = Add<ContentSizeFitter>(col);
  fit->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  RectTransform* a = Child(col, 50, 30);
  RectTransform* b = Child(col, 50, 40);
  driver.Step();
  // Padding, children and one gap add up to 10 + 30 + 5 + 40 + 10 = 95, and B starts at 10 + 30 +
  // 5 = 45.
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(col).height, 95);
  ExpectCell(a, {0, 10, 200, 30});  // width forced to the column's
  ExpectCell(b, {0, 45, 200, 40});

  // A new child, a hidden one, a changed element: each reflows at the next frame.
  RectTransform* c = Child(col, 50, 25);
  driver.Step();
  // The new child adds its own height and one more gap: 95 + 5 + 25 = 125.
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(col).height, 125);
  ExpectCell(c, {0, 90, 200, 25});
  a->gameObject()->SetActive(false);
  driver.Step();
  // A hidden child gives up its gap along with its height: 125 - 5 - 30 = 90.
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(col).height, 90);
  ExpectCell(b, {0, 10, 200, 40});
  b->gameObject()->GetComponent<LayoutElement>()->preferredHeight(60);
  driver.Step();
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(col).height, 110);
  // Ignored children keep their own place.
  b->gameObject()->GetComponent<LayoutElement>()->ignoreLayout(true);
  driver.Step();
  // C is the one child left in the layout, so no gap is counted: 10 + 25 + 10 = 45.
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(col).height, 45);
  ExpectCell(c, {0, 10, 200, 25});

  // A sibling reorder is a change too.
  b->gameObject()->GetComponent<LayoutElement>()->ignoreLayout(false);
  // C now comes first at 10, and B, back in the layout with its height of 60, follows at 10 + 25 +
  // 5 = 40.
  c->SetAsFirstSibling();
  driver.Step();
  ExpectCell(c, {0, 10, 200, 25});
  ExpectCell(b, {0, 40, 200, 60});
}

TEST_F(UiLayoutTest, ContentSizeFitterOnText) {
  auto* rt = Panel({10, 10});
  auto* text = Add<Text>(rt);
  // At size 20 the text measures 10 a character and 23 a line. "abcd" is 40 x 23, and the two-line
  // text, eight characters at its widest, is 80 x 46.
  text->fontSize(20);
  text->text("abcd");
  auto* fit = Add<ContentSizeFitter>(rt);
  fit->horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fit->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  driver.Step();
  ExpectVec(RectTransformUtil::GetRect(rt).size(), Vector2{40, 23});
  text->text("abcd\nabcdefgh");
  driver.Step();
  ExpectVec(RectTransformUtil::GetRect(rt).size(), Vector2{80, 46});
  // The text's minimum width is 0, so this setting takes the rectangle down to no width at all
  // while the height still follows the text.
  fit->horizontalFit(ContentSizeFitter::FitMode::MinSize);
  driver.Step();
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(rt).width, 0);
  // A width of 0 lays out unbounded rather than one character a line.
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(rt).height, 46);
}

TEST_F(UiLayoutTest, GridPositionsByCornerAxisAndConstraint) {
  using G = GridLayoutGroup;
  // `size` is the panel's. `cells` gives the places of the five children in the order they are
  // created, counted from the top left whatever the start corner.
  struct Case {
    const char* name;
    G::Corner corner;
    G::Axis axis;
    G::Constraint constraint;
    int count;
    Vector2 size;
    std::vector<std::pair<int, int>> cells;  // (column, row) of each child
  };
  // A width of 335 leaves 325 within the padding; three cells with two gaps take 320, so a fourth
  // does not fit. A height of 125 leaves 115, and two rows take 110. The fixed counts are tried in
  // 800 x 800, where more cells would fit, so there the count decides and not the room.
  const Case cases[] = {
      {"upper left, rows", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::Flexible, 1, {335, 400},
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
      {"upper right, rows", G::Corner::UpperRight, G::Axis::Horizontal, G::Constraint::Flexible, 1, {335, 400},
       {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
      {"lower left, rows", G::Corner::LowerLeft, G::Axis::Horizontal, G::Constraint::Flexible, 1, {335, 400},
       {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}},
      {"upper left, columns", G::Corner::UpperLeft, G::Axis::Vertical, G::Constraint::Flexible, 1, {400, 125},
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
      {"lower right, columns", G::Corner::LowerRight, G::Axis::Vertical, G::Constraint::Flexible, 1, {400, 125},
       {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}}},
      {"two columns", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedColumnCount, 2, {800, 800},
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
      {"two rows", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedRowCount, 2, {800, 800},
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* panel = Panel(c.size);
    auto* g = Add<G>(panel);
    g->cellSize(Vector2{100, 50});
    g->spacing(Vector2{10, 10});
    g->padding(RectOffset{5, 5, 5, 5});
    // The corner sets the direction of filling, not where the block of cells lies. With three
    // columns, upper right begins in column 2 and its second row holds columns 2 and 1, while the
    // block itself stays at the panel's top left.
    g->startCorner(c.corner);
    g->startAxis(c.axis);
    g->constraint(c.constraint);
    g->constraintCount(c.count);
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(MakeRect("cell" + std::to_string(i), panel));
    driver.Step();
    for (int i = 0; i < 5; ++i) {
      auto [col, row] = c.cells[static_cast<size_t>(i)];
      // A step is a cell plus a gap, 110 across and 60 down, after 5 of padding: column 2, row 1
      // is at {225, 65}.
      ExpectCell(kids[static_cast<size_t>(i)], Rect{5.0f + 110.0f * col, 5.0f + 60.0f * row, 100, 50});
    }
    // Switches the finished panel off, as the following cases build their own in the same place.
    panel->gameObject()->SetActive(false);
  }

  // Preferred size and alignment of the block.
  auto* panel = Panel({600, 300});
  auto* g = Add<G>(panel);
  g->cellSize(Vector2{100, 50});
  g->constraint(G::Constraint::FixedColumnCount);
  g->constraintCount(3);
  g->childAlignment(TextAnchor::MiddleCenter);
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 4; ++i) kids.push_back(MakeRect("c" + std::to_string(i), panel));
  driver.Step();
  // Four cells in three columns make two rows without gaps, 300 x 100. Centred in 600 x 300 the
  // block starts 150 across and 100 down, and the fourth cell opens the second row at 100 + 50 =
  // 150 down.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(panel), 300);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(panel), 100);
  ExpectCell(kids[0], {150, 100, 100, 50});
  ExpectCell(kids[3], {150, 150, 100, 50});
}

TEST_F(UiLayoutTest, ForceRebuildAndMarkForRebuild) {
  auto* outer = MakeRect("outer", canvas->transform(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 10});
  auto* v = Add<VerticalLayoutGroup>(outer);
  v->childForceExpandHeight(false);
  Add<ContentSizeFitter>(outer)->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  // Inner gets its height from the leaf and outer from inner, so a change to the leaf has to pass
  // through two groups before the outer fitter can act on it.
  auto* inner = MakeRect("inner", outer);
  auto* h = Add<HorizontalLayoutGroup>(inner);
  h->childForceExpandWidth(false);
  RectTransform* leaf = Child(inner, 20, 30);
  driver.Step();
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(outer).height, 30);

  // A leaf's change marks the outermost group: the outer fitter follows at the next frame.
  auto* le = leaf->gameObject()->GetComponent<LayoutElement>();
  le->preferredHeight(70);
  // The setter only marks the layout, so the old height holds until a frame runs.
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(outer).height, 30);
  driver.Step();
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(outer).height, 70);

  // Immediately, without a frame.
  le->preferredHeight(20);
  // The rebuild is started at outer because that is where the fitter sits; its new height is there
  // when the call returns.
  LayoutRebuilder::ForceRebuildLayoutImmediate(outer);
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(outer).height, 20);

  // Nothing changed: nothing rebuilds.
  driver.Step();
  int rebuilds = LayoutRebuilder::rebuildCount();
  driver.Step(5);
  EXPECT_EQ(LayoutRebuilder::rebuildCount(), rebuilds);
  // An explicit mark costs one rebuild even though no value has changed.
  LayoutRebuilder::MarkLayoutForRebuild(leaf);
  driver.Step();
  EXPECT_EQ(LayoutRebuilder::rebuildCount(), rebuilds + 1);
  // An object with no layout controller above or on it has nothing to rebuild.
  LayoutRebuilder::MarkLayoutForRebuild(canvas->gameObject()->rectTransform());
  driver.Step();
  EXPECT_EQ(LayoutRebuilder::rebuildCount(), rebuilds + 1);
}

// A change rebuilds the group placing it, and climbs only while the parent's result depends on that
// group's size.
TEST_F(UiLayoutTest, AChangeClimbsOnlyWhileTheParentReadsTheSizeBelow) {
  // Counts the times a rebuild runs this group and then lays out as usual, so the result is the
  // same as without counting.
  struct CountingGroup : VerticalLayoutGroup {
    int runs = 0;
    void SetLayoutHorizontal() override {
      ++runs;
      VerticalLayoutGroup::SetLayoutHorizontal();
    }
  };
  // `outerRuns` tells whether widening the leaf from 20 to 50 should run the outer group again.
  struct Case {
    const char* what;
    bool outerControlsSizes;
    bool innerFitter;
    bool outerRuns;
  };
  const Case cases[] = {
      {"outer reads the sizes its children ask for", true, false, true},
      {"outer reads their set sizes only", false, false, false},
      {"a fitter sizes the inner group by its content", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* outer = MakeRect("outer", canvas->transform(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 100});
    auto* g = Add<CountingGroup>(outer);
    // With control on, outer asks for inner's preferred size, which depends on the leaf. With it
    // off, outer goes by the 200 x 40 set on inner, which the leaf can affect only where a fitter
    // resizes inner.
    g->childControlWidth(c.outerControlsSizes);
    g->childControlHeight(c.outerControlsSizes);
    auto* inner = MakeRect("inner", outer, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 40});
    Add<HorizontalLayoutGroup>(inner)->childForceExpandWidth(false);
    if (c.innerFitter) Add<ContentSizeFitter>(inner)->horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    RectTransform* leaf = Child(inner, 20, 30);
    // Settles the first layout, so that runs counted after this point come from the change to the
    // leaf.
    driver.Step(2);
    int runs = g->runs;
    leaf->gameObject()->GetComponent<LayoutElement>()->preferredWidth(50);
    driver.Step();
    // Compares whether the outer group ran at all, not how often.
    EXPECT_EQ(g->runs > runs, c.outerRuns);
    EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(leaf).width, 50) << "the inner group is always rebuilt";
    // Removes the tree, so that the next case does not share the canvas with this one.
    Object::DestroyImmediate(outer->gameObject());
  }
}

TEST_F(UiLayoutTest, LargeScreenIsCheapWhenNothingChanges) {
  // 500 rows of a row, an icon, a label and a layout element: 2,000 elements in a scrolling list.
  auto* content = MakeRect("content", canvas->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  auto* v = Add<VerticalLayoutGroup>(content);
  v->childForceExpandHeight(false);
  Add<ContentSizeFitter>(content)->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  std::vector<Graphic*> graphics;
  for (int i = 0; i < 500; ++i) {
    auto* row = MakeRect("row" + std::to_string(i), content);
    // Takes precedence over the height that the row's own contents ask for, which makes the list
    // exactly 500 * 40 high.
    Add<LayoutElement>(row)->preferredHeight(40);
    auto* h = Add<HorizontalLayoutGroup>(row);
    h->childForceExpandWidth(false);
    auto* icon = MakeRect("icon", row);
    // Icons and labels alternate in the list: even entries are images, odd ones texts, and
    // graphics[2 * i + 1] is the label of row i. The cast to Text further down relies on this
    // order.
    graphics.push_back(Add<Image>(icon));
    auto* label = MakeRect("label", row);
    auto* t = Add<Text>(label);
    t->text("row " + std::to_string(i));
    graphics.push_back(t);
  }
  // Lets the first layout and the meshes that follow from it finish before the counts are taken.
  driver.Step(2);
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(content).height, 500 * 40);
  int rebuilds = LayoutRebuilder::rebuildCount();
  std::vector<int> builds;
  for (Graphic* g : graphics) builds.push_back(g->rebuildCount());
  auto start = std::chrono::steady_clock::now();
  driver.Step(10);
  double perFrameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 10.0;
  // Equal counts show that ten idle frames did no layout and no mesh work. The time is recorded
  // for information and checked against no limit, as it varies with the machine.
  EXPECT_EQ(LayoutRebuilder::rebuildCount(), rebuilds);
  for (size_t i = 0; i < graphics.size(); ++i) ASSERT_EQ(graphics[i]->rebuildCount(), builds[i]);
  RecordProperty("idle_frame_ms", std::to_string(perFrameMs));

  // Scrolling moves the content: no layout, no mesh rebuilds, only positions.
  content->anchoredPosition(Vector2{0, 300});
  driver.Step();
  EXPECT_EQ(LayoutRebuilder::rebuildCount(), rebuilds);
  for (size_t i = 0; i < graphics.size(); ++i) ASSERT_EQ(graphics[i]->rebuildCount(), builds[i]);
  // One label changes: one rebuild of the list, one mesh.
  static_cast<Text*>(graphics[1])->text("changed");
  driver.Step();
  // The label's row and the list around it count as one rebuild. graphics[3] is the label of the
  // next row, and its mesh must stay as it was.
  EXPECT_EQ(LayoutRebuilder::rebuildCount(), rebuilds + 1);
  EXPECT_EQ(graphics[1]->rebuildCount(), builds[1] + 1);
  EXPECT_EQ(graphics[3]->rebuildCount(), builds[3]);
}

// A rebuild lays out again only what a change reaches; what it leaves alone must be what a full rebuild
// computes. Each change below is followed by a frame, then by a forced full rebuild that must move nothing.
TEST_F(UiLayoutTest, ARebuildOfWhatChangedMatchesAFullRebuild) {
  // The counter shows which rows a change lays out again. The test sets it to 0 before its last
  // check.
  struct CountingRow : HorizontalLayoutGroup {
    int runs = 0;
    void SetLayoutHorizontal() override {
      ++runs;
      HorizontalLayoutGroup::SetLayoutHorizontal();
    }
  };
  auto* content = MakeRect("content", canvas->transform(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {320, 0});
  auto* v = Add<VerticalLayoutGroup>(content);
  v->childForceExpandHeight(false);
  v->spacing(4);
  Add<ContentSizeFitter>(content)->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  std::vector<CountingRow*> rows;
  std::vector<Text*> labels, badges;
  std::vector<LayoutElement*> icons;
  for (int i = 0; i < 10; ++i) {
    auto* row = MakeRect("row" + std::to_string(i), content);
    auto* h = Add<CountingRow>(row);
    h->childForceExpandWidth(false);
    h->childForceExpandHeight(false);
    h->spacing(2);
    rows.push_back(h);
    auto* icon = MakeRect("icon", row);
    Add<Image>(icon);
    icons.push_back(Add<LayoutElement>(icon));
    icons.back()->preferredWidth(30);
    icons.back()->preferredHeight(30);
    auto* label = MakeRect("label", row);
    auto* t = Add<Text>(label);
    t->text("row " + std::to_string(i) + " with some words");
    // The label is the flexible child here: it gets what remains of 320 after the icon, the badge
    // and two gaps of 2. A change to a neighbour's width therefore reaches the label's width, and
    // with it possibly its line breaks and height.
    Add<LayoutElement>(label)->flexibleWidth(1);
    labels.push_back(t);
    // A badge sized by its own content.
    auto* badge = MakeRect("badge", row);
    Add<HorizontalLayoutGroup>(badge)->padding(RectOffset{3, 3, 1, 1});
    Add<ContentSizeFitter>(badge)->horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto* badgeText = MakeRect("count", badge);
    badges.push_back(Add<Text>(badgeText));
    badges.back()->text(std::to_string(i));
  }
  auto* gridRow = MakeRect("grid", content);
  auto* grid = Add<GridLayoutGroup>(gridRow);
  grid->cellSize({50, 20});
  for (int i = 0; i < 9; ++i) MakeRect("cell" + std::to_string(i), gridRow);
  driver.Step(2);

  // Every element's path and its rectangle's values, pre-order.
  auto snapshot = [&] {
    // An element yields eight floats: anchor min, anchor max, size delta and anchored position, x
    // before y. In a failure message value 4 is thus the x of the size delta and value 7 the y of
    // the position.
    std::vector<std::pair<std::string, std::vector<float>>> out;
    std::vector<std::pair<Transform*, std::string>> stack{{content, "content"}};
    while (!stack.empty()) {
      // Copies the pair; a reference would dangle after the pop_back below.
      auto [t, path] = stack.back();
      stack.pop_back();
      auto* rt = static_cast<RectTransform*>(t);
      std::vector<float> values;
      for (Vector2 v2 : {rt->anchorMin(), rt->anchorMax(), rt->sizeDelta(), rt->anchoredPosition()}) {
        values.push_back(v2.x);
        values.push_back(v2.y);
      }
      out.emplace_back(path, values);
      // Children come off the stack last one first. What matters is that both snapshots walk an
      // unchanged tree in the same order, so that they can be compared index by index.
      for (Transform* c : rt->children()) stack.emplace_back(c, path + "/" + c->gameObject()->name());
    }
    return out;
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes build on each other: the row hidden by one is shown by the next, and the label
  // that grew shrinks again after the list has become narrower. Reordering them changes what is
  // tested.
  const Change changes[] = {
      {"a label grows to more lines", [&] { labels[3]->text("row three now says a great deal more than it did before"); }},
      {"a badge's count widens it", [&] { badges[5]->text("12345"); }},
      {"an icon takes width from its label", [&] { icons[7]->preferredWidth(90); }},
      {"a row is hidden", [&] { rows[2]->gameObject()->SetActive(false); }},
      {"and shown again", [&] { rows[2]->gameObject()->SetActive(true); }},
      {"an icon leaves its row's layout", [&] { icons[8]->ignoreLayout(true); }},
      {"a row scales its children", [&] {
         rows[4]->childScaleWidth(true);
         icons[4]->transform()->localScale(Vector3{2, 1, 1});
       }},
      {"the list narrows", [&] { content->sizeDelta(Vector2{250, content->sizeDelta().y}); }},
      {"a label shrinks back to one line", [&] { labels[3]->text("three"); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    driver.Step();
    // Has to be taken before the forced rebuild, which works on the same rectangles and would
    // cover up a wrong one left by the frame.
    auto incremental = snapshot();
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    auto full = snapshot();
    // A different count would make the index comparison below meaningless, so the test stops here.
    ASSERT_EQ(full.size(), incremental.size());
    // To rounding: the frame's full rebuilds differed from a forced one in the last bits already.
    for (size_t i = 0; i < full.size(); ++i)
      for (size_t k = 0; k < full[i].second.size(); ++k)
        EXPECT_NEAR(incremental[i].second[k], full[i].second[k], 1e-3f) << full[i].first << " value " << k;
  }

  // One label's change lays out its own row only.
  driver.Step();
  // The frames and forced rebuilds above ran the rows as well, so the counters start again from 0
  // for the single change that follows.
  for (CountingRow* r : rows) r->runs = 0;
  labels[6]->text("six");
  driver.Step();
  // Row 6 must run exactly once and the other nine not at all, although they are placed by the
  // same list.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->runs, i == 6 ? 1 : 0) << i;
}

// A controller that forces another rebuild from inside one, or throws, leaves the rebuild around it to
// finish (or the next one to catch up) with the right result.
TEST_F(UiLayoutTest, RebuildsInsideARebuildAndFailingControllersLeaveItsBookkeepingWhole) {
  struct Forcing : HorizontalLayoutGroup {
    RectTransform* other = nullptr;
    bool fail = false;
    void SetLayoutHorizontal() override {
      // Throws before the base class has placed anything, so the row's children keep the widths of
      // the last rebuild that worked.
      if (fail) throw std::runtime_error("broken row");
      // Runs a whole rebuild of another tree while the surrounding one is under way. `other` must
      // not contain this group, or the call would come back here without end.
      if (other) LayoutRebuilder::ForceRebuildLayoutImmediate(other);
      HorizontalLayoutGroup::SetLayoutHorizontal();
    }
  };
  // This panel lies outside the list, so the rebuild forced from within works on a different tree
  // from the one around it.
  auto* side = Panel({200, 100});
  Add<HorizontalLayoutGroup>(side)->childForceExpandWidth(false);
  RectTransform* sideChild = Child(side, 30, 20);
  auto* list = MakeRect("list", canvas->transform(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 200});
  Add<VerticalLayoutGroup>(list)->childForceExpandHeight(false);
  auto* first = MakeRect("first", list);
  auto* forcing = Add<Forcing>(first);
  forcing->childForceExpandWidth(false);
  // Set before the first frame, so the forced rebuild is already part of the first layout.
  forcing->other = side;
  RectTransform* a = Child(first, 40, 20);
  auto* second = MakeRect("second", list);
  Add<HorizontalLayoutGroup>(second)->childForceExpandWidth(false);
  RectTransform* b = Child(second, 50, 20);
  driver.Step();

  // Three changes for one frame: in the forcing row, in the row that comes after it, and in the
  // tree that it forces. B's new width shows that the surrounding rebuild went on after the one
  // inside it.
  a->gameObject()->GetComponent<LayoutElement>()->preferredWidth(60);
  b->gameObject()->GetComponent<LayoutElement>()->preferredWidth(70);
  sideChild->gameObject()->GetComponent<LayoutElement>()->preferredWidth(80);
  driver.Step();
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(a).width, 60);
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(b).width, 70);
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(sideChild).width, 80);

  forcing->fail = true;
  a->gameObject()->GetComponent<LayoutElement>()->preferredWidth(45);
  driver.Step();
  // The exception ends in the log and does not escape from driver.Step(). A keeps 60, as the width
  // of 45 was never applied.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "broken row"));
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(a).width, 60);
  forcing->fail = false;
  // B is the only element changed for this frame. A's 45 was asked for before the failure and is
  // not asked for again, so it appears only if the failed rebuild left its request in place.
  b->gameObject()->GetComponent<LayoutElement>()->preferredWidth(90);
  driver.Step();
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(b).width, 90);
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(a).width, 45) << "the failed rebuild's marks stayed";
}

}  // namespace
