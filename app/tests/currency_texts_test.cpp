/*
 * Checks the labels that show gold, diamonds, vitality and item counts. Each test builds its
 * objects inactive, sets the fields and amounts, then activates them, so the first text comes from
 * the set-up on activation. Later texts come from changes: the inventory's own setters for gold
 * and diamonds, and events sent by the test for vitality and items. Switching an object off and on
 * again shows that a label misses changes while disabled and catches up when enabled.
 */
#include "app/home/widgets/currency_texts.h"

#include <map>

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/constant_db.h"
#include "config/item_db.h"
#include "core/messenger.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/items/inventory_service.h"
#include "frame/items/materials.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class CurrencyTextsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    InventoryService::Create();
    inventory = InventoryService::gi();
    AccountDataService::Create();
    account = AccountDataService::gi();
  }

  // A text object carrying T, made inactive so that its set-up runs on activation.
  template <class T>
  T* Make(engine::Text*& text, engine::GameObject*& go) {
    go = engine::GameObject::Create("Label", true);
    go->SetActive(false);
    text = go->AddComponent<engine::Text>();
    return go->AddComponent<T>();
  }

  std::shared_ptr<InventoryService> inventory;
  std::shared_ptr<AccountDataService> account;
};

TEST_F(CurrencyTextsTest, VitalityIsWrittenWithAndWithoutTheSpace) {
  EXPECT_EQ(VitalityText(12, 120, true), "12/ 120");
  EXPECT_EQ(VitalityText(12, 120, false), "12/120");

  account->getAccountData().vitality = 12;
  account->MaxVitality = 120;
  auto* go = engine::GameObject::Create("Bar", true);
  go->SetActive(false);
  auto* text = go->AddComponent<engine::Text>();
  auto* bar = go->AddComponent<UIInfoBar>();
  bar->infoText = text;
  go->SetActive(true);
  bar->UpdateVitality();
  EXPECT_EQ(text->text(), "12/120");
  account->getAccountData().vitality = 13;
  // The test sends the event itself after writing the figure; the bar then reads the account again
  // and shows 13/120.
  Messenger::DispatchEvent("VITALITY_CHANGED");
  EXPECT_EQ(text->text(), "13/120");
}

TEST_F(CurrencyTextsTest, GoldAndDiamondTextsFollowTheInventoryOnlyWhileEnabled) {
  engine::Text *goldText, *diamondText;
  engine::GameObject *goldGo, *diamondGo;
  Make<GoldText>(goldText, goldGo);
  Make<DiamondText>(diamondText, diamondGo);
  // Larger than a 32-bit integer can hold (2147483647), so a narrowing on the way to the text
  // would show.
  inventory->Gold(1234567890123);
  inventory->Diamond(45);
  goldGo->SetActive(true);
  diamondGo->SetActive(true);
  EXPECT_EQ(goldText->text(), "1234567890123");  // plain decimal, no separators
  EXPECT_EQ(diamondText->text(), "45");

  // No event is sent here: setting an amount through the inventory has to reach the labels by
  // itself.
  inventory->Gold(7);
  inventory->Diamond(8);
  EXPECT_EQ(goldText->text(), "7");
  EXPECT_EQ(diamondText->text(), "8");

  goldGo->SetActive(false);
  inventory->Gold(99);
  EXPECT_EQ(goldText->text(), "7");
  // Enabling alone brings the text up to date; the change to 99 was made while the label was off
  // and is not announced again.
  goldGo->SetActive(true);
  EXPECT_EQ(goldText->text(), "99");
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

TEST_F(CurrencyTextsTest, PropertyPanelFindsItsItemsAndWritesTheirAmounts) {
  inventory->Gold(500);
  inventory->Diamond(40);
  account->getAccountData().vitality = 12;
  account->MaxVitality = 120;
  auto* panel = engine::GameObject::Create("Panel", true);
  panel->SetActive(false);
  std::map<std::string, engine::Text*> values;
  for (const char* name : {"rmb", "money", "Power"}) {
    engine::Transform* parent = panel->transform();
    // The panel finds its entries by this path of names. The first entry creates the four steps
    // and the other two find them, so all three share one "Content".
    for (const char* step : {"Canvas", "Scroll View", "Viewport", "Content"}) {
      engine::Transform* next = parent->Find(step);
      if (!next) {
        auto* go = engine::GameObject::Create(step, true);
        go->transform()->SetParent(parent, false);
        next = go->transform();
      }
      parent = next;
    }
    auto* item = engine::GameObject::Create(name, true);
    item->transform()->SetParent(parent, false);
    auto* value = engine::GameObject::Create("Value", true);
    value->transform()->SetParent(item->transform(), false);
    values[name] = value->AddComponent<engine::Text>();
  }
  auto* property = panel->AddComponent<PlayerProperty>();
  // Hides the gold entry, though its text is still written: the checks below expect "500" on an
  // inactive object.
  property->isMoney = false;
  panel->SetActive(true);

  EXPECT_EQ(values["rmb"]->text(), "40");
  EXPECT_EQ(values["money"]->text(), "500");
  EXPECT_EQ(values["Power"]->text(), "12/ 120");
  EXPECT_FALSE(property->money->activeSelf());
  EXPECT_TRUE(property->rmb->activeSelf());

  account->getAccountData().vitality = 20;
  Messenger::DispatchEvent("VITALITY_CHANGED");
  inventory->Diamond(41);
  EXPECT_EQ(values["Power"]->text(), "20/ 120");
  EXPECT_EQ(values["rmb"]->text(), "41");
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

// Adds the item tables to the currency set-up: two items with 5 and 70 owned, and a constant that
// names the first of them, its id written as a string.
class ItemTextsTest : public CurrencyTextsTest {
 protected:
  void SetUp() override {
    CurrencyTextsTest::SetUp();
    ItemDB::Create();
    ItemDB::gi()->Init(nlohmann::json{{"Item", {{{"Id", 30001}}, {{"Id", 40001}}}}});
    ConstantDB::Create();
    ConstantDB::gi()->Init(nlohmann::json{{"Constant", {{{"Id", "DeepDreamItemId"}, {"Value", "30001"}}}}});
    InventoryService::MaterialInventory[30001] = 5;
    InventoryService::MaterialInventory[40001] = 70;
  }
  void TearDown() override {
    // A static field, so a value left here would reach the tests that follow.
    InventoryService::publicOpinionItemId = 0;
    CurrencyTextsTest::TearDown();
  }
  // Sends only the event and leaves the inventory as it is, so a test sets the new amount first. A
  // negative `before` sends a null old record, as for an item just gained.
  static void ItemChanged(int id, int before, int now) {
    Messenger::DispatchEvent<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
        "ITEM_INFO_UPDATED", before < 0 ? nullptr : std::make_shared<Materials>(id, before),
        std::make_shared<Materials>(id, now));
  }
  static engine::GameObject* Child(engine::GameObject* parent, const char* name) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
};

TEST_F(ItemTextsTest, TowerCoinBarCountsTheConstantsItemAndHasNoAddButton) {
  auto* go = engine::GameObject::Create("Bar", true);
  go->SetActive(false);
  auto* text = go->AddComponent<engine::Text>();
  auto* add = Child(go, "Add")->AddComponent<engine::Button>();
  auto* bar = go->AddComponent<UIInfoBar>();
  bar->infoBarType = InfoBarType::MultiTowerCoin;
  bar->infoText = text;
  bar->addBtn = add;
  go->SetActive(true);
  // The count of 5 is there on activation, before any event.
  EXPECT_EQ(text->text(), "5");
  EXPECT_FALSE(add->gameObject()->activeSelf());

  InventoryService::MaterialInventory[30001] = 6;
  ItemChanged(30001, 5, 6);
  EXPECT_EQ(text->text(), "6");
  InventoryService::MaterialInventory[30001] = 9;
  ItemChanged(30001, -1, 9);  // an item new to the inventory has no old record
  EXPECT_EQ(text->text(), "9");

  // Without its constant the bar shows none; once destroyed it no longer listens.
  ConstantDB::gi()->Reset();
  // The bar looks its item up through the constant again at this event: the amount sent is 10, yet
  // it shows 0.
  ItemChanged(30001, 9, 10);
  EXPECT_EQ(text->text(), "0");
  engine::Object::DestroyImmediate(go);
  // Has no expectation: a listener left behind would run here on a destroyed bar.
  ItemChanged(30001, 10, 11);
}

TEST_F(ItemTextsTest, PropertyPanelKeepsThePublicOpinionItemCurrentWhileEnabled) {
  InventoryService::publicOpinionItemId = 40001;
  auto* panel = engine::GameObject::Create("Panel", true);
  panel->SetActive(false);
  engine::GameObject* content = panel;
  // Each step becomes the parent of the next, which gives Panel/Canvas/Scroll
  // View/Viewport/Content.
  for (const char* step : {"Canvas", "Scroll View", "Viewport", "Content"}) content = Child(content, step);
  auto* item = Child(content, "publicOpinion");
  auto* value = Child(item, "Value")->AddComponent<engine::Text>();
  auto* add = Child(item, "Add");
  auto* property = panel->AddComponent<PlayerProperty>();
  property->isPublicOpinionItem = true;
  panel->SetActive(true);

  EXPECT_FALSE(add->activeSelf());
  EXPECT_TRUE(item->activeSelf());
  EXPECT_EQ(value->text(), "70");
  InventoryService::MaterialInventory[40001] = 71;
  ItemChanged(40001, 70, 71);
  EXPECT_EQ(value->text(), "71");

  // The event for 72 arrives while the panel is off, so the text stays at 71 until activation
  // reads the inventory again.
  panel->SetActive(false);
  InventoryService::MaterialInventory[40001] = 72;
  ItemChanged(40001, 71, 72);
  EXPECT_EQ(value->text(), "71");
  panel->SetActive(true);
  EXPECT_EQ(value->text(), "72");
}

}  // namespace
}  // namespace varel::game
