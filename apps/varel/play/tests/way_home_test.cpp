// The way home over the real popup view: a popup whose way out is its own holder (a tap on the favour gain
// closes it) is left as a player leaves it.
#include "apps/varel/play/way_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/ui_fixture.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

class WayHomeOverPopups : public UiScreen<PopupTest> {
 protected:
  void SetUp() override {
    UiScreen<PopupTest>::SetUp();
    OpenView();
    // The UI root on the screen-sized canvas, its layers over the whole of it, as the client's scene holds them.
    root->transform()->SetParent(canvas->transform(), false);
    for (engine::Transform* t : {root->transform(), root->transform()->Find("Top")}) {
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

}  // namespace
}  // namespace varel::testing
