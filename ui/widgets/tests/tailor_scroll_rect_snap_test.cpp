// The snapping carousel: layout, the slide to the next entry with wrap-around, gliding back to the nearest
// entry after a drag, and the drag state reported by the scroll area's extension.
#include "ui/widgets/tailor_scroll_rect_snap.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/widgets/my_scroll_rect.h"

namespace varel::testing {
namespace {

using game::MyScrollRect;
using game::TailorScrollRectSnap;

class TailorScrollRectSnapTest : public UiScreen<GameTest> {
 protected:
  // A scroll area in the middle of the screen, its content, a centre marker and `count` entries standing
  // `spacing` apart (the carousel measures the spacing from the first two).
  void Build(int count, float spacing = 600) {
    area = ImageAt("Area", {540, 960}, {900, 400});
    content = Rect("Content", area, {0, 0}, {100, 100});
    engine::GameObject* centre = Rect("Centre", area);
    scroll = area->AddComponent<engine::ScrollRect>();
    scroll->content(content->rectTransform());
    scroll->vertical = false;
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    scroll->inertia = false;
    my = area->AddComponent<MyScrollRect>();
    snap = area->AddComponent<TailorScrollRectSnap>();
    snap->panel = content->rectTransform();
    snap->center = centre->rectTransform();
    snap->ControlScale = false;
    snap->ControlAlpha = false;
    snap->RoundDis = 0;
    my->onBeginDrag.AddListener(ENGINE_BIND(snap, TailorScrollRectSnap::StartDrag));
    my->onEndDrag.AddListener(ENGINE_BIND(snap, TailorScrollRectSnap::EndDrag));
    for (int i = 0; i < count; ++i) {
      engine::GameObject* entry = Rect("Entry" + std::to_string(i), content, {i * spacing * 0.5f, 0}, {200, 200});
      if (i < 2) entry->rectTransform()->anchoredPosition({i * spacing, 0});
      entry->AddComponent<engine::Image>();
      snap->bttn.emplace_back(entry);
    }
  }

  float panelX() const { return content->rectTransform()->anchoredPosition().x; }
  float entryX(int i) const { return snap->bttn[i]->rectTransform()->anchoredPosition().x; }

  engine::GameObject* area = nullptr;
  engine::GameObject* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  MyScrollRect* my = nullptr;
  TailorScrollRectSnap* snap = nullptr;
};

TEST_F(TailorScrollRectSnapTest, RefreshLaysEntriesOutFromTheCentreAndCentresTheStartEntry) {
  Build(3, 300);
  snap->center->anchoredPosition({10, 0});
  snap->startButton = 2;
  snap->Refresh();
  EXPECT_EQ(snap->bttnLength, 3);
  EXPECT_EQ(snap->bttnDistance, 300);
  EXPECT_FLOAT_EQ(entryX(0), 10);
  EXPECT_FLOAT_EQ(entryX(1), 310);
  EXPECT_FLOAT_EQ(entryX(2), 610);
  EXPECT_FLOAT_EQ(panelX(), -300);
  EXPECT_EQ(snap->refreshLength, 200);
}

TEST_F(TailorScrollRectSnapTest, ASingleEntryHasHardEndsAndNeverSlides) {
  Build(1);
  snap->Refresh();
  EXPECT_EQ(snap->refreshLength, 5000);
  EXPECT_EQ(snap->bttnDistance, 0);
  snap->LerpToNext();
  EXPECT_FALSE(snap->isClick);
  driver.Step(10);
  EXPECT_FLOAT_EQ(panelX(), 0);
  EXPECT_FLOAT_EQ(entryX(0), 0);
  EXPECT_FALSE(std::isnan(snap->bttn[0]->rectTransform()->anchoredPosition().y));
}

TEST_F(TailorScrollRectSnapTest, LerpToNextSlidesOneSpacingInHalfASecondAndWrapsForever) {
  Build(3);
  snap->Refresh();
  snap->refreshLength = 530;
  driver.Step();
  EXPECT_EQ(snap->minButtonNum, 0);

  std::vector<int> focus;
  for (int advance = 1; advance <= 4; ++advance) {
    const float before = panelX();
    snap->LerpToNext();
    EXPECT_TRUE(snap->isClick);
    driver.Step(2);
    EXPECT_LT(panelX(), before);
    EXPECT_GT(panelX(), before - 600);
    driver.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(panelX(), before - 600) << "advance " << advance;
    EXPECT_FALSE(snap->isClick);
    driver.Step(3);
    EXPECT_FLOAT_EQ(panelX(), before - 600) << "the glide keeps the slid-to entry centred";
    focus.push_back(snap->minButtonNum);
    // No entry strays beyond the wrap margin: the passed one went round to the far end.
    for (int i = 0; i < 3; ++i) EXPECT_LE(std::fabs(entryX(i) + panelX()), 1800 - 530) << "entry " << i;
  }
  EXPECT_EQ(focus, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(TailorScrollRectSnapTest, HardEndsStopAtTheLastEntry) {
  Build(2);
  snap->refreshLength = 5000;
  snap->Refresh();
  driver.Step();
  snap->LerpToNext();
  driver.StepSeconds(1);
  EXPECT_FLOAT_EQ(panelX(), -600);
  EXPECT_EQ(snap->minButtonNum, 1);
  snap->LerpToNext();
  EXPECT_FALSE(snap->isClick);
  driver.StepSeconds(1);
  EXPECT_FLOAT_EQ(panelX(), -600);
}

TEST_F(TailorScrollRectSnapTest, ADragHoldsTheRowAndItGlidesToTheNearestEntryAfterwards) {
  Build(3);
  snap->refreshLength = 530;
  snap->Refresh();
  driver.Step();
  input.Press({540, 960});
  driver.Step();
  for (int x = 520; x >= 140; x -= 20) {
    input.MoveTo({static_cast<float>(x), 960});
    driver.Step();
  }
  EXPECT_TRUE(my->isDragging());
  EXPECT_TRUE(snap->dragging);
  // The row follows the finger and doesn't glide meanwhile.
  EXPECT_LT(panelX(), -300);
  EXPECT_GT(panelX(), -420);
  input.Release();
  driver.Step();
  EXPECT_FALSE(snap->dragging);
  driver.StepSeconds(2);
  // Dragged more than half a spacing: the second entry is centred.
  EXPECT_FLOAT_EQ(panelX(), -600);
  EXPECT_EQ(snap->minButtonNum, 1);
}

TEST_F(TailorScrollRectSnapTest, DisablingTheScrollAreaMidDragEndsTheDrag) {
  Build(2);
  snap->Refresh();
  input.Press({540, 960});
  driver.Step();
  for (int x = 520; x >= 440; x -= 20) {
    input.MoveTo({static_cast<float>(x), 960});
    driver.Step();
  }
  ASSERT_TRUE(snap->dragging);
  my->enabled(false);
  EXPECT_FALSE(snap->dragging);
  input.Release();
  driver.Step();
}

TEST_F(TailorScrollRectSnapTest, ATemplateCarriesTheCarouselAndBindsTheDragEvents) {
  const auto doc = nlohmann::json::parse(R"({
    "name": "Scroll View", "rect": {"size": [900, 400]},
    "components": [
      {"type": "Image"},
      {"type": "ScrollRect", "fields": {"vertical": false}},
      {"type": "MyScrollRect", "fields": {
        "onBeginDrag": [{"ref": "", "comp": "TailorScrollRectSnap", "method": "StartDrag"}],
        "onEndDrag": [{"ref": "", "comp": "TailorScrollRectSnap", "method": "EndDrag"}]}},
      {"type": "TailorScrollRectSnap", "fields": {
        "panel": {"ref": "Content"}, "center": {"ref": "Centre"},
        "bttn": [{"ref": "Content/A"}, {"ref": "Content/B"}],
        "ControlScale": false, "ControlAlpha": false, "RoundDis": 0, "refreshLength": 530, "snapSpeed": 8}}
    ],
    "children": [
      {"name": "Centre", "rect": {}},
      {"name": "Content", "rect": {}, "children": [
        {"name": "A", "rect": {"pos": [0, 0]}}, {"name": "B", "rect": {"pos": [700, 0]}}]}
    ]})");
  engine::GameObject* go = engine::templates::Build(doc, "carousel", engine::scenes::GetActiveScene());
  go->transform()->SetParent(canvas->transform(), false);
  auto* built = go->GetComponent<TailorScrollRectSnap>();
  ASSERT_EQ(built->bttn.size(), 2u);
  EXPECT_FLOAT_EQ(built->snapSpeed, 8);
  built->Refresh();
  EXPECT_EQ(built->bttnDistance, 700);
  EXPECT_EQ(built->refreshLength, 530);

  input.Press({540, 960});
  driver.Step();
  for (int x = 520; x >= 400; x -= 20) {
    input.MoveTo({static_cast<float>(x), 960});
    driver.Step();
  }
  EXPECT_TRUE(built->dragging);
  input.Release();
  driver.Step();
  EXPECT_FALSE(built->dragging);
}

}  // namespace
}  // namespace varel::testing
