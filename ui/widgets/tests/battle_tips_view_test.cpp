// The tips screen from its template, shown again and again as its features show it: the tabs and page dots
// keep working every time.
#include "ui/widgets/battle_tips_view.h"

#include <vector>

#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/toggle.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::testing {
namespace {

// One instantiated screen lives through the whole test and is hidden and shown again, never
// rebuilt, so each pass meets whatever state the pass before left behind.
class BattleTipsViewTest : public UiScreen<GameTest> {};

TEST_F(BattleTipsViewTest, ShownAgainItsTabsAndDotsStillSwitch) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/BattleTipsView");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* screen = engine::Instantiate(prefab, canvas->transform());
  auto* tips = screen->GetComponent<game::BattleTipsView>();
  ASSERT_NE(tips, nullptr);
  for (int shown = 1; shown <= 3; ++shown) {
    SCOPED_TRACE(shown);
    // Clearing the log first ties the error count below to this showing alone, and the trace names
    // the pass that failed.
    log.Clear();
    screen->SetActive(true);
    driver.Step();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_TRUE(tips->contentTgls[0]->isOn()) << "it opens on its first tab";
    input.Tap(tips->contentTgls[1]->gameObject());
    EXPECT_TRUE(tips->contentTgls[1]->isOn());
    EXPECT_FALSE(tips->contentTgls[0]->isOn());
    // The first tab is tapped back on before the page dots are tried, so it is the last tab chosen
    // when the screen is hidden, while the second page dot is the last dot chosen.
    input.Tap(tips->contentTgls[0]->gameObject());
    input.Tap(tips->pageTgls[1]->gameObject());
    EXPECT_TRUE(tips->pageTgls[1]->isOn());
    EXPECT_FALSE(tips->pageTgls[0]->isOn());
    screen->SetActive(false);
  }
}

}  // namespace
}  // namespace varel::testing
