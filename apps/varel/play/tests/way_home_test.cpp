// The way home over the real popup view: a popup whose way out is its own holder (a tap on the favour gain
// closes it) is left as a player leaves it, and a question a try raises is cancelled. Over screens of the
// engine's own: where no way out is in reach, what is gets tried, never what buys.
#include "apps/varel/play/way_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/controls/button.h"
#include "engine/ui/events/hit_test.h"
#include "engine/ui/image.h"
#include "game/story/cg_list_view.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

// Frames of the way home until `done` holds or it has nothing left to do (at most `frames`): whether `done`
// held, whether it gave up, and after how many frames.
struct Taken {
  bool done = false;
  bool gaveUp = false;
  int frames = 0;
};
Taken TakeTheWayHome(client::play::WayHome& way, client::play::Hand& hand, engine::ManualDriver& driver,
                     std::vector<std::string>& printed, const std::function<bool()>& done, int frames) {
  Taken taken;
  for (; taken.frames < frames && !done(); ++taken.frames) {
    if (!way.Take(hand, [&printed](const std::string& line) { printed.push_back(line); })) {
      taken.gaveUp = true;
      break;
    }
    driver.Step();
  }
  taken.done = done();
  return taken;
}

class WayHomeOverPopups : public UiScreen<PopupTest> {
 protected:
  void SetUp() override {
    UiScreen<PopupTest>::SetUp();
    OpenView();
    // The UI root on the screen-sized canvas, its layers over the whole of it, as the client's scene holds them.
    root->transform()->SetParent(canvas->transform(), false);
    for (engine::Transform* t : {root->transform(), root->transform()->Find("Mid"), root->transform()->Find("Top")}) {
      t->gameObject()->rectTransform()->anchorMin({0, 0});
      t->gameObject()->rectTransform()->anchorMax({1, 1});
      t->gameObject()->rectTransform()->sizeDelta({0, 0});
    }
    engine::Canvas::ForceUpdateCanvases();
  }
  // Frames of the way home until `gone` holds, at most `frames`; whether it did.
  bool TakeUntil(const std::function<bool()>& gone, int frames) {
    for (int i = 0; i < frames && !gone(); ++i) {
      way.Take(hand, [this](const std::string& line) { printed.push_back(line); });
      driver.Step();
    }
    return gone();
  }
  // A button with an image on the UI root's middle layer, centred `offset` from the screen's centre.
  engine::GameObject* ButtonOnTheMiddle(const std::string& name, engine::Vector2 offset, std::function<void()> click) {
    engine::GameObject* go = Rect(name, root->transform()->Find("Mid")->gameObject(), offset, {200, 120});
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick.AddListener([click] { click(); });
    return go;
  }

  client::play::Hand hand;
  client::play::WayHome way;
  std::vector<std::string> printed;
};

TEST_F(WayHomeOverPopups, AGainTipIsClosedThroughItsOwnHolder) {
  for (PanelType gain : {PanelType::LikingValue, PanelType::RoleAddEXP}) {
    PopupMessageManager::ShowInfo(gain, {3, 15});
    driver.Step(2);
    engine::Transform* tip = gain == PanelType::LikingValue ? view->likingValueTrans.get() : view->roleAddExpTrans.get();
    ASSERT_TRUE(tip && tip->gameObject()->activeInHierarchy()) << static_cast<int>(gain);
    // Well before the tip's own two and a half seconds end it.
    EXPECT_TRUE(TakeUntil([tip] { return !tip->gameObject()->activeInHierarchy(); }, 12)) << static_cast<int>(gain);
    EXPECT_TRUE(printed.empty()) << printed.front();
    way.Reset();
  }
}

// A try is no way out: the question it raises (spend this?) is cancelled, even after a way out was tapped on
// the same way home, whose question would be confirmed.
TEST_F(WayHomeOverPopups, AQuestionATryRaisesIsCancelled) {
  std::map<std::string, int> ran;
  engine::GameObject* wheel = ButtonOnTheMiddle("Wheel", {0, 600}, [&ran] {
    ++ran["wheel"];
    PopupMessageManager::ShowSmallTip("spin it?", game::CallBack<>([&ran] { ++ran["cancel"]; }),
                                      game::CallBack<>([&ran] { ++ran["confirm"]; }));
  });
  engine::GameObject* over = Rect("Over", root->transform()->Find("Mid")->gameObject(), {0, 0}, {0, 0});
  over->rectTransform()->anchorMin({0, 0});
  over->rectTransform()->anchorMax({1, 1});
  over->AddComponent<engine::Image>();
  engine::GameObject* close = Rect("Close", over, {0, -600}, {200, 120});
  close->AddComponent<engine::Image>();
  close->AddComponent<engine::Button>()->onClick.AddListener([over] { over->SetActive(false); });
  engine::Canvas::ForceUpdateCanvases();
  ASSERT_FALSE(client::play::WhyNotReached(wheel).empty()) << "the wheel lies under the panel at first";
  const Taken taken = TakeTheWayHome(way, hand, driver, printed, [&ran] { return ran["cancel"] + ran["confirm"] > 0; }, 80);
  EXPECT_TRUE(taken.done) << (printed.empty() ? "nothing printed" : printed.back());
  EXPECT_EQ(ran["wheel"], 1);
  EXPECT_EQ(ran["cancel"], 1);
  EXPECT_EQ(ran["confirm"], 0);
}

// The gallery's own screen, its picture full screen and its buttons hidden: the way home brings them back with a
// tap on the picture and leaves the full screen by the back.
TEST_F(WayHomeOverPopups, TheGallerysHiddenButtonsAreBroughtBackAndItsFullScreenLeft) {
  auto* gallery = game::ViewMgr::ShowView<game::CGListView>();
  ASSERT_NE(gallery, nullptr);
  ASSERT_TRUE(gallery->fullSreenPanel);
  gallery->fullSreenPanel->SetActive(true);
  gallery->ClickHide();
  driver.Step();
  engine::Canvas::ForceUpdateCanvases();
  engine::GameObject* full = gallery->fullSreenPanel.get();
  ASSERT_FALSE(gallery->btnBack->gameObject()->activeInHierarchy());
  EXPECT_TRUE(TakeUntil([full] { return !full->activeInHierarchy(); }, 40))
      << (printed.empty() ? "nothing tried" : printed.back());
  EXPECT_EQ(printed, std::vector<std::string>{"play: no way out in reach: trying " + engine::HierarchyPath(full)});
}

class WayHomeOverAScreen : public UiScreen<GameTest> {
 public:
  // A screen over the whole canvas, with a picture for a background.
  engine::GameObject* Screen(const std::string& name) {
    engine::GameObject* screen = Stretch(name, canvas);
    screen->AddComponent<engine::Image>();
    return screen;
  }
  engine::GameObject* ButtonOn(engine::GameObject* parent, const std::string& name, engine::Vector2 offset,
                               engine::Vector2 size, std::function<void()> click = {}) {
    engine::GameObject* go = Rect(name, parent, offset, size);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick.AddListener([this, name, click] {
      ++clicks[name];
      if (click) click();
    });
    return go;
  }
  Taken Take(const std::function<bool()>& done, int frames = 120) {
    return TakeTheWayHome(way, hand, driver, printed, done, frames);
  }

  client::play::Hand hand;
  client::play::WayHome way;
  std::vector<std::string> printed;
  std::map<std::string, int> clicks;
};

// A gallery's picture full screen with its buttons hidden: the picture, the only control in reach, brings them
// back when tapped, and its back leads out.
TEST_F(WayHomeOverAScreen, TheOnlyControlIsTriedAndTheWayOutItBringsBackTaken) {
  engine::GameObject* gallery = Screen("Gallery");
  engine::GameObject* back = nullptr;
  engine::GameObject* picture = ButtonOn(gallery, "FullScreen", {0, 0}, {0, 0}, [&back] { back->SetActive(true); });
  picture->rectTransform()->anchorMin({0, 0});
  picture->rectTransform()->anchorMax({1, 1});
  back = ButtonOn(gallery, "BtnBack", {-400, 850}, {160, 120}, [gallery] { gallery->SetActive(false); });
  back->SetActive(false);
  engine::Canvas::ForceUpdateCanvases();

  const Taken taken = Take([gallery] { return !gallery->activeInHierarchy(); });
  EXPECT_TRUE(taken.done) << (taken.gaveUp ? "gave up" : "ran out of frames");
  EXPECT_EQ(clicks["FullScreen"], 1);
  EXPECT_EQ(clicks["BtnBack"], 1);
  EXPECT_EQ(printed, std::vector<std::string>{"play: no way out in reach: trying Canvas/Gallery/FullScreen"});
}

// Screens no try leads out of: the way home taps each harmless control once, in the screens' order, and then
// says it has no way (the trap the callers report); what buys, spends or ends the session is never tapped.
TEST_F(WayHomeOverAScreen, WhereNoTryLeadsOutEachHarmlessControlIsTriedOnceThenNoWayIsLeft) {
  struct Case {
    const char* what;
    std::function<void(WayHomeOverAScreen&, engine::GameObject*)> build;
    std::vector<std::string> tried;  // the buttons' names, in the order tapped
  };
  const Case cases[] = {
      {"no control at all", [](WayHomeOverAScreen&, engine::GameObject*) {}, {}},
      {"two controls that change nothing",
       [](WayHomeOverAScreen& t, engine::GameObject* s) {
         t.ButtonOn(s, "Left", {-300, 0}, {200, 120});
         t.ButtonOn(s, "Right", {300, 0}, {200, 120});
       },
       {"Left", "Right"}},
      {"a buy, a confirm and a use of diamonds",
       [](WayHomeOverAScreen& t, engine::GameObject* s) {
         t.ButtonOn(s, "ButtonBuy", {-300, 0}, {200, 120});
         t.ButtonOn(s, "Confirm_YellowBtn", {0, 300}, {200, 120});
         t.ButtonOn(s, "toUseDiamondBtn", {300, 0}, {200, 120});
       },
       {}},
      {"a harmless name on a purchase's tip, beside a harmless control",
       [](WayHomeOverAScreen& t, engine::GameObject* s) {
         engine::GameObject* tip = Rect("BuyTip", s, {0, 400}, {600, 400});
         t.ButtonOn(tip, "Item", {0, 0}, {200, 120});
         t.ButtonOn(s, "Info", {0, -400}, {200, 120});
       },
       {"Info"}},
      {"the log-out and a grey button",
       [](WayHomeOverAScreen& t, engine::GameObject* s) {
         t.ButtonOn(s, "LogOutBtn", {-300, 0}, {200, 120});
         t.ButtonOn(s, "Grey", {300, 0}, {200, 120})->GetComponent<engine::Button>()->interactable(false);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* screen = Screen("Trap");
    std::vector<std::string> order;
    c.build(*this, screen);
    for (engine::Button* b : screen->GetComponentsInChildren<engine::Button>(true)) {
      const std::string name = b->gameObject()->name();
      b->onClick.AddListener([&order, name] { order.push_back(name); });
    }
    engine::Canvas::ForceUpdateCanvases();
    const Taken taken = Take([] { return false; });
    EXPECT_TRUE(taken.gaveUp) << "still trying after " << taken.frames << " frames";
    EXPECT_EQ(order, c.tried);
    EXPECT_EQ(printed.size(), c.tried.size());
    // Asked again, it still has none: each try is made once a way home.
    EXPECT_FALSE(way.Take(hand, [this](const std::string& line) { printed.push_back(line); }));
    engine::GameObject::Destroy(screen);
    driver.Step();
    way.Reset();
    printed.clear();
  }
}

}  // namespace
}  // namespace varel::testing
