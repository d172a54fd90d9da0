// The part tabs of the workshop screens as their templates ship them: a tapped tab is lit and the others of
// its bar go back to normal, so the player sees which part the list shows.
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "game/workshop/star_up.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class PartTabsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  }
};

TEST_F(PartTabsTest, ATappedTabIsLitAndItsBarsOthersAreNot) {
  struct Bar {
    std::string screen, tabs;
  };
  for (const Bar& bar : std::vector<Bar>{{"TailorView", "Tabs"},
                                         {"DecomposeView", "Tabs"},
                                         {"ReplacementView", "Select1Panel/Tabs"}}) {
    SCOPED_TRACE(bar.screen);
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/" + bar.screen);
    ASSERT_NE(prefab, nullptr);
    // Under a hidden holder the screen's own code never runs: only the tabs are tried.
    engine::GameObject* holder = engine::GameObject::Create("Holder", true);
    holder->SetActive(false);
    engine::GameObject* copy = engine::Instantiate(prefab, holder->transform());
    engine::Transform* row = copy->transform()->Find(bar.tabs);
    ASSERT_NE(row, nullptr);
    std::vector<StarBottomBarBtnSpriteControl*> tabs;
    for (int i = 0; i < row->childCount(); ++i)
      if (auto* tab = row->GetChild(i)->gameObject()->GetComponent<StarBottomBarBtnSpriteControl>()) tabs.push_back(tab);
    ASSERT_GE(tabs.size(), 2u);
    for (auto* tab : tabs) {
      ASSERT_NE(tab->normalSP.get(), nullptr) << tab->gameObject()->name();
      ASSERT_NE(tab->highlightSP.get(), nullptr) << tab->gameObject()->name();
      EXPECT_NE(tab->normalSP.get(), tab->highlightSP.get()) << tab->gameObject()->name();
      EXPECT_EQ(tab->_image->sprite(), tab->normalSP.get()) << tab->gameObject()->name() << " starts unlit";
    }
    for (size_t tapped : {tabs.size() - 1, size_t{0}}) {
      tabs[tapped]->OnClickSPChange();  // the tab's own half of its click
      for (size_t i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(tabs[i]->_image->sprite(), i == tapped ? tabs[i]->highlightSP.get() : tabs[i]->normalSP.get())
            << "tab " << tabs[i]->gameObject()->name() << " after a tap on " << tabs[tapped]->gameObject()->name();
    }
  }
}

}  // namespace
}  // namespace varel::game
