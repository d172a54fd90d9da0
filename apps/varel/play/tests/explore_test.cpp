// The explorer over a screen of the engine's own, one control on it: a tap that changes nothing is a fault, unless
// what the control opened on an earlier tap is still shown (a panel opened again is a choice made already).
#include "apps/varel/play/explore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::testing {
namespace {

class ExplorerOverAScreen : public UiScreen<GameTest> {
 protected:
  // The explorer's steps from `seed` until it sets off home after `steps` of them, at most `frames` frames; the
  // lines it printed, its own summary last.
  std::vector<std::string> Explore(uint64_t seed, int64_t steps, int frames = 4000) {
    std::vector<std::string> printed;
    client::Explorer explorer(true, seed, steps, [&printed](const std::string& line) { printed.push_back(line); });
    for (int i = 0; i < frames; ++i) {
      explorer.Step();
      if (!printed.empty() && printed.back().ends_with(": the way home")) break;
      driver.Step();
    }
    explorer.Finish();
    return printed;
  }
};

size_t Counting(const std::vector<std::string>& lines, const std::string& part) {
  size_t n = 0;
  for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST_F(ExplorerOverAScreen, ATapOnAControlWhosePanelIsShownIsAChoiceMadeAlreadyAndADeadOneAFault) {
  struct Case {
    const char* what;
    bool opens;  // the button shows the panel beside it, else its tap does nothing
  };
  for (const Case c : {Case{"a button that opens its panel", true}, Case{"a button that does nothing", false}}) {
    SCOPED_TRACE(c.what);
    engine::GameObject* screen = Stretch("Screen", canvas);
    screen->AddComponent<engine::Image>();
    engine::GameObject* panel = Rect("Panel", screen, {0, -400}, {600, 400});
    panel->AddComponent<engine::Image>();
    panel->SetActive(false);
    engine::GameObject* button = Rect("Btn", screen, {0, 500}, {200, 120});
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>()->onClick.AddListener([c, panel] {
      if (c.opens) panel->SetActive(true);
    });
    engine::Canvas::ForceUpdateCanvases();

    const std::vector<std::string> printed = Explore(3, 12);
    ASSERT_FALSE(printed.empty());
    EXPECT_GE(Counting(printed, ": tap Canvas/Screen/Btn ("), 3u)
        << "the seed no longer taps the button three times:\n"
        << Joined(printed);
    EXPECT_EQ(panel->activeSelf(), c.opens);
    const size_t faults = Counting(printed, "FAULT seed 3 step ");
    if (c.opens) {
      EXPECT_EQ(faults, 0u) << Joined(printed);
      EXPECT_GE(Counting(printed, "what it opens shown already"), 1u) << Joined(printed);
    } else {
      EXPECT_EQ(faults, 1u) << Joined(printed);
      EXPECT_EQ(Counting(printed, "FAULT seed 3 step 3: tapping Canvas/Screen/Btn changed nothing a player could see"), 1u)
          << Joined(printed);
    }
    engine::GameObject::Destroy(screen);
    driver.Step();
  }
}

}  // namespace
}  // namespace varel::testing
