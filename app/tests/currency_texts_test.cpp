#include "app/home/widgets/currency_texts.h"

#include <map>

#include "account/account_data_service.h"
#include "core/messenger.h"
#include "engine/ui/text.h"
#include "game/items/inventory_service.h"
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
  Messenger::DispatchEvent("VITALITY_CHANGED");
  EXPECT_EQ(text->text(), "13/120");
}

TEST_F(CurrencyTextsTest, GoldAndDiamondTextsFollowTheInventoryOnlyWhileEnabled) {
  engine::Text *goldText, *diamondText;
  engine::GameObject *goldGo, *diamondGo;
  Make<GoldText>(goldText, goldGo);
  Make<DiamondText>(diamondText, diamondGo);
  inventory->Gold(1234567890123);
  inventory->Diamond(45);
  goldGo->SetActive(true);
  diamondGo->SetActive(true);
  EXPECT_EQ(goldText->text(), "1234567890123");  // plain decimal, no separators
  EXPECT_EQ(diamondText->text(), "45");

  inventory->Gold(7);
  inventory->Diamond(8);
  EXPECT_EQ(goldText->text(), "7");
  EXPECT_EQ(diamondText->text(), "8");

  goldGo->SetActive(false);
  inventory->Gold(99);
  EXPECT_EQ(goldText->text(), "7");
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
