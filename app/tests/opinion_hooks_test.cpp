// The start-up's public-opinion hooks: a nation-panel item drawn by exploration's prestige cell.
#include <nlohmann/json.hpp>

#include "config/tables/nation_tables.h"
#include "config/tables/text_tables.h"
#include "engine/object/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/activities/activities_joins.h"
#include "game/activities/public_opinion_manager.h"
#include "game/activities/public_opinion_view.h"
#include "game/explore/explore_info_view.h"
#include "tests/support/game_fixture.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
using nlohmann::json;

class OpinionHooksTest : public GameTest {};

TEST_F(OpinionHooksTest, ANationItemGetsThePrestigeCellOnceAndShowsItsRecord) {
  g::TextDB::Create();
  // The tables form a chain: country 1 has name 20, which is the text Lowland, and its level 2
  // needs 200 experience. The cell's two texts come from there.
  g::TextDB::gi()->Init(json{{"Text", {{{"Id", 20}, {"Text", "Lowland"}}}}});
  g::CountryDB::Create();
  g::CountryDB::gi()->Init(json{{"Country", {{{"Id", 1}, {"Name", 20}}}}});
  g::CountryExpDB::Create();
  g::CountryExpDB::gi()->Init(json{{"CountryExp", {{{"Id", 102}, {"CountryId", 1}, {"Level", 2}, {"Exp", 200}}}}});
  auto* item = engine::GameObject::Create("Prestige1", true);
  item->AddComponent<engine::Image>();
  // The test does not wire the cell's texts itself. It only gives the item two children, Name and
  // Value, each with a Text component.
  for (const char* name : {"Name", "Value"}) {
    auto* part = engine::GameObject::Create(name, true);
    part->AddComponent<engine::Text>();
    part->transform()->SetParent(item->transform(), false);
  }
  g::PublicOpinionInfo nation(1);
  nation.exp = 50;
  nation.curLevel = 2;
  nation.unLock = true;
  // The hook is not installed by this test, so its presence is asserted before it is called.
  ASSERT_TRUE(g::ActivitiesJoins::Get().showPrestige);
  g::ActivitiesJoins::Get().showPrestige(item, nation);
  // Raising the experience from 50 to 150 makes the second call visible: a cell that was reused
  // but not redrawn would still show 50/200.
  nation.exp = 150;
  g::ActivitiesJoins::Get().showPrestige(item, nation);
  ASSERT_EQ(item->GetComponents<g::ui::ExplorePrestige>().size(), 1u) << "added on first use, then reused";
  auto* cell = item->GetComponent<g::ui::ExplorePrestige>();
  EXPECT_EQ(cell->countryName->text(), "Lowland");
  EXPECT_EQ(cell->value->text(), "150/200");
}

}  // namespace
}  // namespace varel::testing
