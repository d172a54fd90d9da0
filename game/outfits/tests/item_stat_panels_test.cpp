// The wardrobe's outfit list orders and the stats panel's rows.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/account_joins.h"
#include "config/item_equip_db.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/stats_bar.h"
#include "game/outfits/wardrobe_panels.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Owned outfits and the wardrobe mode reach the code under test through joins, so a test changes a
// field here and builds a list anew to see the effect.
class ItemStatPanelsTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    ItemEquipDB::Create();
    // The first five differ in quality at the same part, which gives the sorts something to
    // decide. 99 belongs to character 12, and the owned outfit 500 has no row here at all.
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", 11}, {"RoleId", 2}, {"Position", 1}, {"Quality", 1}},
                                   {{"Id", 12}, {"RoleId", 2}, {"Position", 1}, {"Quality", 3}},
                                   {{"Id", 13}, {"RoleId", 2}, {"Position", 1}, {"Quality", 3}},
                                   {{"Id", 14}, {"RoleId", 2}, {"Position", 1}, {"Quality", 2}},
                                   {{"Id", 27}, {"RoleId", 2}, {"Position", 1}, {"Quality", 2}},
                                   {{"Id", 61}, {"RoleId", 2}, {"Position", 6}},
                                   {{"Id", 69}, {"RoleId", 2}, {"Position", 9}},
                                   {{"Id", 99}, {"RoleId", 12}, {"Position", 1}}}}});
    AttributeDB::Create();
    AttributeDB::gi()->Init(json{{"Attribute", {{{"Id", 1}, {"Name", 0}, {"IsPercent", 0}},
                                                {{"Id", 10}, {"Name", 0}, {"IsPercent", 1}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2773}, {"Text", "nothing here"}}}}});
    ClothEquipping::Create();
    ClothEquipping::gi()->currentEditingRoleID = 2;
    // id, level, star
    for (auto [id, level, star] : std::vector<std::tuple<int, int, int>>{
             {11, 5, 0}, {12, 1, 0}, {13, 5, 1}, {14, 5, 1}, {27, 9, 0}, {61, 1, 0}, {69, 1, 0}, {99, 1, 0}, {500, 1, 0}})
      owned.push_back(std::make_shared<EquipItem>(id, level, star, 1, 0, 1));
    // The lambdas read the fields at the time of the call, so flipping battle between two lists
    // needs no new replacement.
    joins.Replace(OutfitsJoins::Get().ownedOutfits, [this] { return owned; });
    joins.Replace(OutfitsJoins::Get().battleWardrobe, [this] { return battle; });
    // The popup queue is static and would carry tips over from one test to the next, so it is
    // emptied both before and after.
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    // The stats test registers a listener under this fixture whose callback refers to a local
    // counter; it has to be gone before the next test sends the same signal.
    Messenger::ClearListener(this);
    PopupMessageManager::needShows.clear();
    UiScreen::TearDown();
  }
  std::vector<int> Listed(int code) {
    // A fresh list is made per call because the component sorts the owned outfits into its buckets
    // on activation. The object starts inactive, so that happens once the component is there, and
    // a later change to the worn set is picked up by the next call.
    engine::GameObject* go = engine::GameObject::Create("List", false);
    auto* list = go->AddComponent<SpawnItemBtn>();
    go->SetActive(true);  // the buckets are taken now
    list->SpawnBtn(code);
    std::vector<int> ids;
    for (const auto& item : list->showingList) ids.push_back(item->id);
    return ids;
  }

  std::vector<std::shared_ptr<EquipItem>> owned;
  bool battle = false, guide = false;
  // A value means that a tutorial is running and an empty optional means that none is. The lambda
  // reads guide on each call.
  varel::testing::ReplaceJoin<decltype(AccountJoins::runningGuide)> tutorial{
      AccountJoins::Get().runningGuide, [this] { return guide ? std::optional<int>(1) : std::nullopt; }};
};

TEST_F(ItemStatPanelsTest, ListOrdersByModeWornFirstAndInTutorials) {
  battle = true;
  // 27 leads with level 9. Of the three at level 5, 13 and 14 have a star and 11 has none, and
  // quality 3 puts 13 before 14. 12 at level 1 comes last despite its quality.
  EXPECT_EQ(Listed(1), (std::vector<int>{27, 13, 14, 11, 12})) << "level, stars, quality, id";
  battle = false;
  // Levels no longer count: 13 and 12 share quality 3 and the higher id goes first, then 27 and 14
  // with quality 2, then 11.
  EXPECT_EQ(Listed(1), (std::vector<int>{13, 12, 27, 14, 11})) << "quality, id";
  // The worn piece is a new record with another level than the owned one, so it is recognised by
  // id. 11 was last before, which makes its move to the front visible.
  ClothEquipping::gi()->AVGRoleEquipping[2][1] = std::make_shared<EquipItem>(11, 1, 0, 1, 0, 1);
  EXPECT_EQ(Listed(1), (std::vector<int>{11, 13, 12, 27, 14})) << "the worn one first";
  guide = true;
  // 13 and 14 drop out. By quality and id the rest would be 12, 27, 11, and the tutorial list is
  // exactly that backwards.
  EXPECT_EQ(Listed(1), (std::vector<int>{11, 27, 12})) << "tutorial outfits only, reversed";
  guide = false;
  EXPECT_EQ(Listed(6), (std::vector<int>{69, 61})) << "position 9 lists with the specials";
}

TEST_F(ItemStatPanelsTest, AnEmptyListShowsItsTipAndOutfitsOutsideTheListsAreLeftOut) {
  // Nobody owns anything for part 3, so the list is empty and one message is queued.
  EXPECT_TRUE(Listed(3).empty());
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(SpawnItemBtn::ListCodeOf(9), 6);
  // A position that belongs to no list maps to -1.
  EXPECT_EQ(SpawnItemBtn::ListCodeOf(11), -1);
  // Character 12 fits no bucket; outfit 500 has no row: neither is listed anywhere, nothing thrown.
  EXPECT_EQ(Listed(1).size(), 5u);
}

TEST_F(ItemStatPanelsTest, StatRowsShowPercentsAndAreReplacedOnRefill) {
  engine::GameObject* go = Rect("Stats", canvas);
  auto* stats = go->AddComponent<SpawnItemStats>();
  engine::GameObject* prefab = Rect("Row", canvas);
  auto* bar = prefab->AddComponent<StatsBar>();
  // The template row gets just its number text, the one part this test reads.
  bar->_num = Rect("Num", prefab)->AddComponent<engine::Text>();
  prefab->SetActive(false);
  stats->_statsPrefab = prefab;
  AttrMap base, extra;
  // Both cases start near 350: the plain attribute drops the fraction and shows 350, while the
  // percent attribute 10 is divided by 100 and shows 3.5%.
  base[1] = 350.7f;
  extra[10] = 350;
  stats->SpawnStats(base, extra);
  ASSERT_EQ(go->transform()->childCount(), 2);
  EXPECT_EQ(go->transform()->GetChild(0)->gameObject()->GetComponent<StatsBar>()->_num->text(), "350");
  EXPECT_EQ(go->transform()->GetChild(1)->gameObject()->GetComponent<StatsBar>()->_num->text(), "3.5%");
  int signals = 0;
  // The callback adds up the signal's value, so a repeated signal or another value would change
  // the total.
  Messenger::AddEventListener(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, this,
                              CallBack<int>([&signals](int signal) { signals += signal; }));
  driver.Step(1);
  EXPECT_EQ(signals, 0) << "two frames later";
  driver.Step(2);
  EXPECT_EQ(signals, 1);
  // A refill removes the two old rows at once, with no frame in between, and announces itself
  // again a few frames later.
  stats->SpawnStats(extra, {});
  ASSERT_EQ(go->transform()->childCount(), 1);
  driver.Step(3);
  EXPECT_EQ(signals, 2);
}

}  // namespace
}  // namespace varel::game
