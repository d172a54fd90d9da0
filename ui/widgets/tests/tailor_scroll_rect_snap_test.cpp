// The snapping carousel: layout, the slide to the next entry with wrap-around, gliding back to the nearest
// entry after a drag, the focus report of a settle or a click, the looks by distance, the page dots, and
// the drag state reported by the scroll area's extension.
#include "ui/widgets/tailor_scroll_rect_snap.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "ui/widgets/viewpage_carousel.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/widgets/my_scroll_rect.h"
#include "ui/widgets/on_focus_change_delay.h"
#include "ui/widgets/timeline_delay.h"

namespace varel::testing {
namespace {

using game::MyScrollRect;
using game::TailorScrollRectSnap;

// Holds one carousel built by hand together with the ids it reports. The pointers are null until
// Build has run, so panelX and entryX need a Build first. Drags come in two ways: through the
// input, which exercises the scroll area and its events, or through Drag, which sets the offset
// exactly.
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
    // Unrestricted movement without inertia keeps the scroll area from pulling the content back or
    // carrying it on after a release, so what moves the row afterwards is the carousel.
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    scroll->inertia = false;
    my = area->AddComponent<MyScrollRect>();
    snap = area->AddComponent<TailorScrollRectSnap>();
    snap->panel = content->rectTransform();
    snap->center = centre->rectTransform();
    // Scaling, fading and sinking are off so that position tests see plain coordinates; the test
    // of the looks turns them on again.
    snap->ControlScale = false;
    snap->ControlAlpha = false;
    snap->RoundDis = 0;
    // These two events are how the carousel learns of a drag made through the input. Without them
    // the dragging flag would stay false in the tests that press and move.
    my->onBeginDrag.AddListener(ENGINE_BIND(snap, TailorScrollRectSnap::StartDrag));
    my->onEndDrag.AddListener(ENGINE_BIND(snap, TailorScrollRectSnap::EndDrag));
    for (int i = 0; i < count; ++i) {
      engine::GameObject* entry = Rect("Entry" + std::to_string(i), content, {i * spacing * 0.5f, 0}, {200, 200});
      // Just the first two entries get the full spacing. With a spacing of 300, entry 2 starts at
      // 2 * 300 * 0.5 = 300, on top of entry 1, so a test that finds it at 600 knows the layout
      // moved it there.
      if (i < 2) entry->rectTransform()->anchoredPosition({i * spacing, 0});
      entry->AddComponent<engine::Image>();
      snap->bttn.emplace_back(entry);
    }
  }

  // Reported ids, through a listener of the focus-changed event.
  void Listen() {
    snap->onFocusChanged().AddListener([this](int id) { reports.push_back(id); });
  }
  // A drag without the input: the offset is set while the row is held, and one frame runs before
  // the release so that the carousel sees the held position. The offset adds to the current one,
  // so drags follow on from each other.
  void Drag(float by) {
    snap->StartDrag();
    content->rectTransform()->anchoredPosition({panelX() + by, 0});
    driver.Step();
    snap->EndDrag();
  }

  std::vector<int> reports;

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
  // Counted from 1, so 2 means the entry at index 1. It lies at 10 + 300 = 310, and the panel must
  // move to 10 - 310 = -300 to bring it to the centre at 10.
  snap->startButton = 2;
  snap->Refresh();
  EXPECT_EQ(snap->bttnLength, 3);
  EXPECT_EQ(snap->bttnDistance, 300);
  EXPECT_FLOAT_EQ(entryX(0), 10);
  EXPECT_FLOAT_EQ(entryX(1), 310);
  EXPECT_FLOAT_EQ(entryX(2), 610);
  EXPECT_FLOAT_EQ(panelX(), -300);
  // The test sets no refreshLength, so 200 is what the carousel arrives at for three entries; a
  // single entry gives 5000.
  EXPECT_EQ(snap->refreshLength, 200);
  // After a layout the focus id is the start number counted from 1, not the index 1 that a settle
  // reports with CallBackByIndex.
  EXPECT_EQ(snap->FocusID, 2);
}

TEST_F(TailorScrollRectSnapTest, ASingleEntryHasHardEndsAndNeverSlides) {
  Build(1);
  snap->Refresh();
  EXPECT_EQ(snap->refreshLength, 5000);
  // There is no second entry to measure against, so the spacing is 0. Any ratio taken over it
  // could be 0/0, which is why the height is checked for NaN at the end.
  EXPECT_EQ(snap->bttnDistance, 0);
  snap->LerpToNext();
  // isClick turns true when a slide starts, so false right after the call means the request was
  // turned down.
  EXPECT_FALSE(snap->isClick);
  snap->LerpToPrevious();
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
  // Four advances over three entries pass the end of the row once and go on. The panel isn't reset
  // on the way: it runs to -600, -1200, -1800 and -2400, and the entries move instead. For entry 0
  // to be centred at panel -1800 it must stand at 1800, one row length of 3 * 600 from its start.
  for (int advance = 1; advance <= 4; ++advance) {
    const float before = panelX();
    snap->LerpToNext();
    EXPECT_TRUE(snap->isClick);
    driver.Step(2);
    // Two frames in, the row must be under way but not there yet, which tells a slide from a jump.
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
  // With a margin of 5000 no entry of this short row gets far enough from the centre to be moved
  // round, so the row has real ends.
  snap->refreshLength = 5000;
  snap->Refresh();
  driver.Step();
  snap->LerpToNext();
  driver.StepSeconds(1);
  EXPECT_FLOAT_EQ(panelX(), -600);
  EXPECT_EQ(snap->minButtonNum, 1);
  snap->LerpToNext();
  // Entry 1 is the last one, so no slide starts and the panel stays at -600.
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
  // Twenty moves of 20 units, 400 in all, with a frame after each so that the movement arrives as
  // a drag and not as one jump.
  for (int x = 520; x >= 140; x -= 20) {
    input.MoveTo({static_cast<float>(x), 960});
    driver.Step();
  }
  EXPECT_TRUE(my->isDragging());
  EXPECT_TRUE(snap->dragging);
  // The row follows the finger and doesn't glide meanwhile.
  EXPECT_LT(panelX(), -300);
  // The bounds leave room around the 400 units of finger travel, as the exact offset isn't what
  // matters: it must be past -300, half the spacing of 600, so that entry 1 is nearer than entry
  // 0.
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
  // Checked before the finger is lifted, so it is the disabling, passed on through the bound end
  // event, that clears the flag.
  my->enabled(false);
  EXPECT_FALSE(snap->dragging);
  input.Release();
  driver.Step();
}

TEST_F(TailorScrollRectSnapTest, ATemplateCarriesTheCarouselAndBindsTheDragEvents) {
  // An empty "ref" names the object itself, and the other refs are paths below it. The two event
  // lists do in data what Build does with its listeners.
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
  // Under the canvas the area lies where the presses below land.
  go->transform()->SetParent(canvas->transform(), false);
  auto* built = go->GetComponent<TailorScrollRectSnap>();
  ASSERT_EQ(built->bttn.size(), 2u);
  EXPECT_FLOAT_EQ(built->snapSpeed, 8);
  built->Refresh();
  EXPECT_EQ(built->bttnDistance, 700);
  // The margin given in the template survives Refresh, while the spacing is measured afresh from A
  // at 0 and B at 700.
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

TEST_F(TailorScrollRectSnapTest, ASettleIsReportedOnceOnTheSecondFrameWithinTheWindow) {
  Build(3, 300);
  // Reports the index of the settled entry. The entries are called "Entry0" and so on, so their
  // names would give no number.
  snap->CallBackByIndex = true;
  snap->snapSpeed = 30;
  Listen();
  snap->Refresh();
  driver.StepDelta(1.0f / 30);
  // From 0 to -200 is 200 away from entry 0 but 100 away from entry 1, whose place is -300.
  Drag(-200);  // nearer the second entry
  std::vector<float> landed;
  // The limit of 20 frames turns a report that never comes into a failed check instead of an
  // endless loop.
  for (int frame = 0; frame < 20 && reports.empty(); ++frame) {
    driver.StepDelta(1.0f / 30);
    // Counts the frames that end within 0.1 of the target. The report has to wait for the second
    // of them, so that one frame inside the window isn't enough.
    if (std::fabs(std::fabs(panelX()) - 300) <= 0.1f) landed.push_back(panelX());
  }
  ASSERT_EQ(reports, (std::vector<int>{1}));
  EXPECT_EQ(landed.size(), 2u) << "on the second settled frame";
  EXPECT_EQ(snap->FocusID, 1);
  driver.StepDelta(1.0f / 30, 10);
  EXPECT_EQ(reports.size(), 1u);
  // The next drag end arms it again; an arrow's re-arming too.
  Drag(-10);
  driver.StepDelta(1.0f / 30, 10);
  EXPECT_EQ(reports, (std::vector<int>{1, 1}));
  snap->nextPage();
  driver.StepDelta(1.0f / 30, 3);
  // nextPage arms the report without moving the row, so the same id arrives a third time.
  EXPECT_EQ(reports, (std::vector<int>{1, 1, 1}));
}

TEST_F(TailorScrollRectSnapTest, AClickReportsTheNameAtOnceAndSlidesWithTheButtonsOff) {
  Build(3, 300);
  snap->refreshLength = 5000;
  // A click reports the number in the entry's name, so 7 can't be mistaken for the index 2.
  snap->bttn[2]->name("7");
  for (auto& entry : snap->bttn) entry->AddComponent<engine::Button>();
  Listen();
  snap->Refresh();
  driver.Step();
  snap->OnBtnClick(snap->bttn[2].get());
  // No frame has run since the click: the report doesn't wait for the slide.
  EXPECT_EQ(reports, (std::vector<int>{7}));
  EXPECT_EQ(snap->FocusID, 7);
  EXPECT_FALSE(snap->bttn[0]->GetComponent<engine::Button>()->enabled());
  driver.StepSeconds(0.4f);
  // The buttons are still off after 0.4 seconds and back on after 0.6, so no second click can
  // start while the row moves.
  EXPECT_FALSE(snap->bttn[1]->GetComponent<engine::Button>()->enabled());
  driver.StepSeconds(0.2f);
  // Two spacings in one slide: entry 2 lies at 2 * 300.
  EXPECT_FLOAT_EQ(panelX(), -600);
  EXPECT_TRUE(snap->bttn[1]->GetComponent<engine::Button>()->enabled());
  EXPECT_TRUE(snap->isClick) << "no glide after a click until the next drag";
  snap->bttn[1]->name("x1");
  snap->OnBtnClick(snap->bttn[1].get());
  EXPECT_EQ(reports.back(), 0) << "a name that is no number";
  driver.StepSeconds(1);
  // One report for each of the two clicks; arriving at the entry adds none.
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(TailorScrollRectSnapTest, TheFocusedEntryGrowsAndTheOthersSinkAndFade) {
  Build(3, 300);
  snap->refreshLength = 5000;
  snap->ControlScale = true;
  snap->ControlAlpha = true;
  snap->RoundDis = 10;
  for (auto& entry : snap->bttn) entry->AddComponent<engine::CanvasGroup>();
  snap->Refresh();
  driver.Step();
  auto scale = [&](int i) { return snap->bttn[i]->transform()->localScale().x; };
  auto alpha = [&](int i) { return snap->bttn[i]->GetComponent<engine::CanvasGroup>()->alpha(); };
  auto sink = [&](int i) { return snap->bttn[i]->rectTransform()->anchoredPosition().y; };
  EXPECT_FLOAT_EQ(scale(0), 1.5f);
  EXPECT_FLOAT_EQ(alpha(0), 1);
  EXPECT_FLOAT_EQ(sink(0), 0);
  EXPECT_FLOAT_EQ(scale(1), 1);
  EXPECT_FLOAT_EQ(alpha(1), 0.7f);
  // An entry sinks by RoundDis for each spacing it is off the centre: 300 away gives -10, 600 away
  // gives -20.
  EXPECT_FLOAT_EQ(sink(1), -10);
  EXPECT_FLOAT_EQ(sink(2), -20);
  // Held half a spacing off centre the focused entry is back at scale 1.
  snap->StartDrag();
  // One unit short of the midpoint: entry 0 is 149 away and entry 1 is 151 away, so the focus
  // stays on 0. A straight fall from 1.5 to 1 over 150 units would give about 1.003 here, hence
  // the tolerance.
  content->rectTransform()->anchoredPosition({-149, 0});
  driver.Step();
  EXPECT_EQ(snap->minButtonNum, 0);
  EXPECT_NEAR(scale(0), 1, 0.01f);
}

TEST_F(TailorScrollRectSnapTest, PageDotsFollowTheFocus) {
  Build(3, 300);
  snap->refreshLength = 5000;
  engine::GameObject* dot = Rect("Dot", canvas);
  dot->AddComponent<engine::Image>();
  // The pattern dot stays hidden and hangs on the canvas, outside "Dots", so the child count below
  // counts the copies alone.
  dot->SetActive(false);
  engine::GameObject* dots = Rect("Dots", canvas);
  auto* carousel = dots->AddComponent<game::ViewpageCarousel>();
  carousel->dot = dot;
  carousel->focus = engine::Sprite::Create(engine::Object::New<engine::Texture2D>(2, 2), {0, 0, 2, 2});
  snap->Carousel = carousel;
  snap->showCarousel = true;
  snap->startButton = 2;
  snap->Refresh();
  ASSERT_EQ(dots->transform()->childCount(), 3);
  // The start number 2 lights the dot at index 1, and that dot gets the focus sprite.
  EXPECT_EQ(carousel->focusDot.get(), carousel->dots[1].get());
  EXPECT_EQ(carousel->dots[1]->GetComponent<engine::Image>()->sprite(), carousel->focus.get());
  snap->Refresh();
  EXPECT_EQ(dots->transform()->childCount(), 3) << "laid out again, not added to";
  snap->LerpToNext();
  driver.StepSeconds(1);
  EXPECT_EQ(snap->minButtonNum, 2);
  EXPECT_EQ(carousel->focusDot->transform()->GetSiblingIndex(), 2);
}

TEST_F(TailorScrollRectSnapTest, EnablingLaysTheRowOutByItself) {
  Build(3, 300);
  snap->startButton = 3;
  snap->enabled(false);
  snap->enabled(true);
  EXPECT_EQ(snap->bttnLength, 3);
  // The third entry counted from 1 lies at 2 * 300, and Refresh was never called by hand.
  EXPECT_FLOAT_EQ(panelX(), -600);
  snap->needRefresh = false;
  // Moved away from the laid-out place, so that a second layout would show as a jump back to -600.
  content->rectTransform()->anchoredPosition({0, 0});
  snap->enabled(false);
  snap->enabled(true);
  EXPECT_FLOAT_EQ(panelX(), 0) << "laid out only the first time";
}

TEST_F(TailorScrollRectSnapTest, TheFocusReportSetsTheEntriesDelays) {
  // The entries are named by number, and a click on "5" hands 5 to the listeners. Both delays
  // start at 1, a value that neither of them keeps, so the test sees both being written.
  const auto doc = nlohmann::json::parse(R"({
    "name": "Suits", "rect": {"size": [900, 400]},
    "components": [
      {"type": "TailorScrollRectSnap", "fields": {
        "panel": {"ref": "Content"}, "center": {"ref": "Centre"},
        "bttn": [{"ref": "Content/3"}, {"ref": "Content/5"}],
        "ControlScale": false, "ControlAlpha": false, "refreshLength": 5000,
        "m_OnFocusChanged": []}}
    ],
    "children": [
      {"name": "Centre", "rect": {}},
      {"name": "Content", "rect": {}, "components": [{"type": "OnFocusChangeDelay"}], "children": [
        {"name": "3", "rect": {"pos": [0, 0]}, "components": [{"type": "TimelineDelay", "fields": {"DelayTime": 1}}]},
        {"name": "5", "rect": {"pos": [300, 0]}, "components": [{"type": "TimelineDelay", "fields": {"DelayTime": 1}}]}]}
    ]})");
  engine::GameObject* go = engine::templates::Build(doc, "suits", engine::scenes::GetActiveScene());
  go->transform()->SetParent(canvas->transform(), false);
  auto* built = go->GetComponent<TailorScrollRectSnap>();
  EXPECT_EQ(built->bttnLength, 2) << "laid out by itself";
  // The screen forwards the focused id (a template binding carries fixed arguments only).
  auto* focus = go->transform()->Find("Content")->gameObject()->GetComponent<game::OnFocusChangeDelay>();
  built->onFocusChanged().AddListener(ENGINE_BIND(focus, game::OnFocusChangeDelay::ChangeDelay));
  built->OnBtnClick(built->bttn[1].get());
  EXPECT_EQ(built->FocusID, 5);
  // Looks the component up by its path on each call, so it reads the delay as it stands then.
  auto delay = [&](const char* path) {
    return go->transform()->Find(path)->gameObject()->GetComponent<game::TimelineDelay>()->DelayTime;
  };
  EXPECT_FLOAT_EQ(delay("Content/3"), 0.3f);
  EXPECT_FLOAT_EQ(delay("Content/5"), 0);
}

}  // namespace
}  // namespace varel::testing
