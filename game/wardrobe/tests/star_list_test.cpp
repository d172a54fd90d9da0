// The star reward preview's five lines (reached, greyed, display icons and amounts) and the star-up list of
// one part.
#include "game/wardrobe/star_list.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/outfit_tables.h"
#include "config/tables/reward_tables.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "game/items/inventory_service.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

constexpr int kCoat = 501, kHat = 502;

// Builds the preview by hand instead of from a template: a StarRewardContent whose five line slots
// are filled with StarDes components, each with its fade group, mark and two texts.
// InitRewardContent then writes into those parts, and the tests read them back.
class StarListTest : public varel::testing::UiScreen<varel::testing::PopupTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", kCoat}, {"Position", 3}, {"Quality", 1}},
                                   {{"Id", kHat}, {"Position", 1}, {"Quality", 2}}}}});
    // Star 1 shows its own icon; star 2 pays 1000 gold; star 3 an item of 4; star 4 names a missing reward;
    // star 5 has no group.
    EquipExtraAttributeDB::Create();
    // Rows are keyed by outfit id times 100 plus the star, so the coat's five rows are 50101 to
    // 50105.
    EquipExtraAttributeDB::gi()->Init(json{{"EquipExtraAttribute",
                                            {{{"Id", kCoat * 100 + 1}, {"RewardDisplayIcon", 9}, {"Reward", 2}},
                                             {{"Id", kCoat * 100 + 2}, {"Reward", 2}, {"RewardDisplayText", 801}},
                                             {{"Id", kCoat * 100 + 3}, {"Reward", 3}},
                                             {{"Id", kCoat * 100 + 4}, {"Reward", 4}},
                                             {{"Id", kCoat * 100 + 5}}}}});
    RewardGroupDB::Create();
    // A group lists reward ids split by a bar, and the amount comes from the first: group 2 gives
    // reward 20 and its 1000, not reward 21 and its 5. Group 4 names 77, which has no row below.
    RewardGroupDB::gi()->Init(
        json{{"RewardGroup", {{{"Id", 2}, {"RewardId", "20|21"}}, {{"Id", 3}, {"RewardId", "30"}}, {{"Id", 4}, {"RewardId", "77"}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(json{{"Reward",
                               {{{"Id", 20}, {"Type", 3}, {"Num", 1000}},
                                {{"Id", 21}, {"Type", 1}, {"Num", 5}, {"ItemId", 102001}},
                                {{"Id", 30}, {"Type", 1}, {"Num", 4}, {"ItemId", 102002}}}}});
    TextDB::gi()->Reset();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 801}, {"Text", "gold for two"}}}}});

    engine::GameObject* holder = Rect("Preview", canvas);
    preview = holder->AddComponent<StarRewardContent>();
    // Pointers to the five separately named fields let one loop fill them in star order.
    engine::Ref<StarDes>* slots[] = {&preview->starDes1, &preview->starDes2, &preview->starDes3, &preview->starDes4,
                                     &preview->starDes5};
    for (int k = 0; k < 5; ++k) {
      engine::GameObject* line = Rect("Star" + std::to_string(k + 1), holder);
      auto* des = line->AddComponent<StarDes>();
      des->Fade = line->AddComponent<engine::CanvasGroup>();
      des->mark = Rect("Mark", line);
      des->DescriptionText = Rect("Desc", line)->AddComponent<engine::Text>();
      des->amountText = Rect("Amount", line)->AddComponent<engine::Text>();
      *slots[k] = des;
    }
  }
  void TearDown() override {
    // The inventory is static, so pieces left here would show up in a later test's list.
    InventoryService::EquipItemInventory.Clear();
    UiScreen::TearDown();
  }
  std::vector<StarDes*> Lines() const {
    return {preview->starDes1.get(), preview->starDes2.get(), preview->starDes3.get(), preview->starDes4.get(),
            preview->starDes5.get()};
  }

  StarRewardContent* preview = nullptr;
};

TEST_F(StarListTest, StarsReachedShowNormallyAndTheOthersGreyed) {
  // The piece has star 3, so indexes 0 to 2 are reached, while 3 and 4 are greyed to half alpha.
  preview->InitRewardContent(std::make_shared<EquipItem>(kCoat, 1, 3, 1, 0, 1));
  const auto lines = Lines();
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k + 1);
    const bool reached = k < 3;
    EXPECT_EQ(lines[k]->mark->activeSelf(), reached);
    EXPECT_FLOAT_EQ(lines[k]->Fade->alpha(), reached ? 1.0f : 0.5f);
  }
  EXPECT_EQ(lines[1]->DescriptionText->text(), "gold for two");
}

TEST_F(StarListTest, AmountsComeFromTheFirstRewardUnlessTheRowShowsItsOwnIcon) {
  struct Case {
    int star, amount;
  };
  // The fallback amount is 1: star 1 gets it because of its own icon, although its group 2 would
  // give 1000, and stars 4 and 5 because no reward row is found.
  for (const Case& c : {Case{1, 1}, Case{2, 1000}, Case{3, 4}, Case{4, 1}, Case{5, 1}})
    EXPECT_EQ(StarRewardContent::getRewardItemAmount(kCoat, c.star), c.amount) << c.star;
  // At star 0 no line is reached, yet the amounts are still filled in.
  preview->InitRewardContent(std::make_shared<EquipItem>(kCoat, 1, 0, 1, 0, 1));
  const auto lines = Lines();
  EXPECT_FALSE(lines[0]->amountText->gameObject()->activeSelf()) << "its own icon: no amount";
  EXPECT_EQ(lines[1]->amountText->text(), "1000");
  EXPECT_EQ(lines[2]->amountText->text(), "4");
  // A null piece is ignored, so the coat from the call above stays.
  preview->InitRewardContent(nullptr);
  EXPECT_EQ(preview->_equipItem->id, kCoat) << "none changes nothing";
}

TEST_F(StarListTest, TheListHoldsThePartsOwnedOutfitsInInventoryOrder) {
  engine::GameObject* prefab = Rect("Cell", canvas);
  // The cell is only a template for copies and stays hidden itself.
  prefab->SetActive(false);
  auto* list = Rect("List", canvas)->AddComponent<StarSpawnItemBtn>();
  list->_btnPrefab = prefab;
  InventoryService::EquipItemInventory[kHat] = std::make_shared<EquipItem>(kHat, 1, 0, 1, 0, 1);
  InventoryService::EquipItemInventory[kCoat] = std::make_shared<EquipItem>(kCoat, 1, 0, 1, 0, 1);
  // 999 has no ItemEquip row and so belongs to no part; it shows up in none of the lists below.
  InventoryService::EquipItemInventory[999] = std::make_shared<EquipItem>(999, 1, 0, 1, 0, 1);
  list->SpawnBtn(3);
  EXPECT_EQ(list->transform()->childCount(), 1);
  // Only the hat is listed; had the coat's cell stayed, there would be 2 children.
  list->SpawnBtn(1);
  EXPECT_EQ(list->transform()->childCount(), 1) << "the list is replaced";
  list->SpawnBtn(5);
  // Old cells leave the parent within the call, without a frame step in between.
  EXPECT_EQ(list->transform()->childCount(), 0);
}

}  // namespace
}  // namespace varel::game
