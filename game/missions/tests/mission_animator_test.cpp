// The mission pages' fan: slots, the entry, the selected page and the switch that lays a page on top.
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/ui/image.h"
#include "game/missions/mission_animator.h"
#include "tests/support/game_fixture.h"

namespace varel::game::ui {
namespace {

class MissionAnimatorTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* screen = engine::GameObject::Create("MissionView", true);
    animator = screen->AddComponent<MissionAnimator>();
    auto* root = engine::GameObject::Create("Pages", true);
    root->transform()->SetParent(screen->transform(), false);
    animator->pageRoot = root->transform();
    animator->pageLeft = 0;
    animator->pageRight = 400;
    animator->pageBtm = 0;
    animator->pageTop = 800;
    // Each page carries an image, whose alpha shows the dimming, and children named banner and
    // Button. The names matter, since the tests look up Art and banner by them.
    for (int i = 0; i < 4; ++i) {
      auto* page = engine::GameObject::Create("Page" + std::to_string(i), true);
      page->transform()->SetParent(root->transform(), false);
      auto* art = engine::GameObject::Create("Art", true);
      art->transform()->SetParent(page->transform(), false);
      art->AddComponent<engine::Image>();
      for (const char* name : {"banner", "Button"}) {
        auto* child = engine::GameObject::Create(name, true);
        child->transform()->SetParent(page->transform(), false);
      }
      pages.push_back(page->rectTransform());
    }
    // The listener is added before the animator runs so that the entry's signal is caught too: 1
    // for the entry, 2 for a finished switch.
    Messenger::AddEventListener(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, CallBack<int>([this](int n) { signals.push_back(n); }));
    // Init works out the slots from the area's edges, so the edges have to be set before it.
    animator->Init(pages);
  }
  // Child order is drawing order, so the last name is the page on top.
  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    for (engine::Transform* child : animator->pageRoot->children()) names.push_back(child->name());
    return names;
  }
  MissionAnimator* animator = nullptr;
  std::vector<engine::RectTransform*> pages;
  std::vector<int> signals;
};

TEST_F(MissionAnimatorTest, FourPagesFanOutOverQuartersAndTheEntrySignalsOnce) {
  // Each step is the area divided by the number of pages: 400 / 4 = 100 across and 800 / 4 = 200
  // up, which puts page 2 at (200, 400).
  const std::vector<engine::Vector2> targets = {{0, 0}, {100, 200}, {200, 400}, {300, 600}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(animator->pageUIDataList[i].targetPos, targets[i]);
    EXPECT_EQ(pages[i]->anchoredPosition(), animator->pageUIDataList[i].initPos);
    // Until the entry runs, the pages wait to the left of the area.
    EXPECT_LT(animator->pageUIDataList[i].initPos.x, 0);
  }
  animator->Enter();
  for (int i = 0; i < 10; ++i) driver.Step();
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(pages[i]->anchoredPosition(), targets[i]);
  EXPECT_EQ(signals, std::vector<int>{1});
}

TEST_F(MissionAnimatorTest, ASwitchLaysThePageOnTopAndABackSwitchRestoresTheOrder) {
  animator->SetPagesStatue(2);
  for (size_t i = 0; i < 4; ++i) {
    // Only the chosen page keeps its banner and full alpha; the other three are dimmed to 0.2.
    const bool chosen = i == 2;
    EXPECT_EQ(pages[i]->Find("banner")->gameObject()->activeSelf(), chosen);
    EXPECT_FLOAT_EQ(pages[i]->Find("Art")->gameObject()->GetComponent<engine::Image>()->color().a, chosen ? 1.0f : 0.2f);
  }
  animator->Enter();
  for (int i = 0; i < 10; ++i) driver.Step();
  int done = 0;
  animator->SwitchPage(1, CallBack<>([&] { ++done; }), true);
  for (int i = 0; i < 10; ++i) driver.Step();
  EXPECT_EQ(done, 1);
  // The chosen page trades places with the one on top, and the others stay: 0 1 2 3 becomes 0 3 2
  // 1.
  EXPECT_EQ(Order(), (std::vector<std::string>{"Page0", "Page3", "Page2", "Page1"}));
  EXPECT_EQ(pages[3]->anchoredPosition(), (engine::Vector2{100, 200}));  // the former top at 1's place
  EXPECT_EQ(pages[1]->anchoredPosition(), animator->pageUIDataList.back().targetPos);
  EXPECT_EQ(signals, (std::vector<int>{1, 2}));
  // Page 3 now sits in slot 1, so choosing it undoes the first trade and restores the starting
  // order.
  animator->SwitchPage(3, CallBack<>([&] { ++done; }), true);
  for (int i = 0; i < 10; ++i) driver.Step();
  EXPECT_EQ(Order(), (std::vector<std::string>{"Page0", "Page1", "Page2", "Page3"}));
  // Without animation the order changes at once.
  animator->SwitchPage(0, CallBack<>([&] { ++done; }), false);
  EXPECT_EQ(Order(), (std::vector<std::string>{"Page3", "Page1", "Page2", "Page0"}));
  // No frame passes after the last switch, so its callback must have run inside the call itself.
  EXPECT_EQ(done, 3);
}

TEST_F(MissionAnimatorTest, PagesWaitOffTheScreenInTheCanvasUnitsWhateverTheScreensPixels) {
  // The low quality screen has 450 pixels across a canvas of 1080 units.
  engine::device::SetResolution(450, 800, true);
  animator->gameObject()->rectTransform()->sizeDelta({1080, 1920});
  // The slots from SetUp were worked out for the old canvas size, so Init has to run again.
  animator->Init(pages);
  // An offset taken from the pixels would be -450, which is 630 units short of the canvas width.
  for (const auto& slot : animator->pageUIDataList) EXPECT_EQ(slot.initPos.x, -1080);
  EXPECT_EQ(animator->stopPoint.x, -1080);
}

}  // namespace
}  // namespace varel::game::ui
