// The bond entrance over its shipped template: which characters can be entered, their red dots and levels,
// and the first reveal kept per account.
#include <nlohmann/json.hpp>

#include "config/tables/engagement_tables.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/jiban_entrance_view.h"
#include "game/engagement/tests/engagement_screen_support.h"
#include "game/notices/tests/screen_support.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Prepares each test with a one-row engagement table, id 301 for role 3, and an EngagementManager
// filled from local data. A test adds dating characters and edits saved states first, then calls
// Open(), so the panel is built from the finished data.
class JibanEntranceTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeDatingScreens();
    EngagementDB::Create();
    // The extra brace level makes "Engagement" an array holding one object; with one level fewer
    // the row itself would become the value.
    EngagementDB::gi()->Init(nlohmann::json{{"Engagement", {{{"Id", 301}, {"RoleId", 3}, {"Type", 2}, {"Tag", 1}}}}});
    dates = EngagementManager::Create(true);
    dates->InitLocalDates();
  }
  // The EXPECT does not stop the test, so a failed opening returns null and the caller has to
  // assert before using the panel.
  JiBan* Open() {
    auto* view = ViewMgr::ShowView<JibanEntranceView>();
    EXPECT_NE(view, nullptr) << "the template opens";
    return view ? view->GetComponentInChildren<JiBan>(true) : nullptr;
  }
  // Puts the record straight into CharacterService under the same id, replacing what Set held
  // there.
  static void Dating(int id, int favour) {
    auto record = std::make_shared<CharacterInfo>();
    record->Id(id);
    record->Favourite(favour);
    record->Ralation(CharacterRelation::Date);
    CharacterService::gi()->characterDatas.Set(id, record);
  }
  // The path is relative to the role's own button. Callers use the result without a null test, so
  // the role must have an entry and the path must exist in the template.
  engine::Transform* Part(JiBan* panel, int role, const char* path) {
    return panel->btnDictionary[role]->transform()->Find(path);
  }

  engine::Ref<EngagementManager> dates;
};

TEST_F(JibanEntranceTest, CharactersWhoCannotDateStayHiddenAndUnmarked) {
  JiBan* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Asserted rather than expected, because the loops below index the dictionary by role.
  ASSERT_EQ(panel->btnDictionary.size(), 9u);
  for (int role = JiBan::kFirstRole; role <= JiBan::kLastRole; ++role) {
    EXPECT_FALSE(Part(panel, role, "Btn/Image")->gameObject()->activeSelf()) << role;
    EXPECT_FALSE(Part(panel, role, "Btn")->GetComponent<engine::Button>()->interactable()) << role;
    EXPECT_FALSE(Part(panel, role, "Tip")->gameObject()->activeSelf()) << role;
    EXPECT_EQ(Part(panel, role, "Btn/Image/Text")->GetComponent<engine::Text>()->text(), "1");
    EXPECT_TRUE(JiBan::isFirstOpen(role)) << "no reveal, no mark";
  }
  // Longer than the 0.65 s by which the next test sees both reveal effects, so a wrongly started
  // reveal would show by now.
  driver.StepSeconds(1);
  for (int role = JiBan::kFirstRole; role <= JiBan::kLastRole; ++role)
    EXPECT_FALSE(Part(panel, role, "Btn/Image")->gameObject()->activeSelf()) << "the reveal does nothing for " << role;
}

TEST_F(JibanEntranceTest, ADatingCharacterIsRevealedOnceThenOpensInTheShortForm) {
  Dating(3, 2);
  // Set before Open(), so that the panel finds the date in this state when it decides on the red
  // dot.
  dates->GetInfo(301)->SerData->state = 0;  // a new date
  JiBan* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Part(panel, 3, "Tip")->gameObject()->activeSelf());
  // No time has been stepped yet, so the mark cannot depend on the reveal finishing.
  EXPECT_FALSE(JiBan::isFirstOpen(3)) << "marked as the reveal starts";
  EXPECT_TRUE(JiBan::isFirstOpen(2));
  EXPECT_FALSE(Part(panel, 3, "Btn/Image/EnterFx")->gameObject()->activeSelf()) << "first reveal: no idle effect yet";
  driver.StepSeconds(0.35f);
  EXPECT_TRUE(panel->unlockFx->gameObject()->activeSelf());
  // Now 0.65 s after opening: 0.35 plus 0.3.
  driver.StepSeconds(0.3f);
  EXPECT_TRUE(Part(panel, 3, "Btn/fx")->gameObject()->activeSelf());
  EXPECT_TRUE(Part(panel, 3, "Btn/Image")->gameObject()->activeSelf());
  EXPECT_TRUE(Part(panel, 3, "Btn")->GetComponent<engine::Button>()->interactable());
  EXPECT_EQ(Part(panel, 3, "Btn/Image/Text")->GetComponent<engine::Text>()->text(), "2");

  // Toggling the object runs the opening again on the same panel, this time with role 3 already
  // marked.
  panel->gameObject()->SetActive(false);
  panel->gameObject()->SetActive(true);
  EXPECT_TRUE(Part(panel, 3, "Btn/Image/EnterFx")->gameObject()->activeSelf()) << "short form: idle effect at once";
  // By 0.65 s the first opening had switched both effects on, so finding them off after 0.7 s
  // tells the short form from the full one.
  driver.StepSeconds(0.7f);
  EXPECT_FALSE(panel->unlockFx->gameObject()->activeSelf());
  EXPECT_FALSE(Part(panel, 3, "Btn/fx")->gameObject()->activeSelf());
}

}  // namespace
}  // namespace varel::game
