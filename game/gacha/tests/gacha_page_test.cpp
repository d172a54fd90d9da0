// A pool page's coupon: on both draw buttons and on the coupon button with the owned count, kept current
// by the inventory's item updates; a pool without a coupon hides all three.
#include "game/gacha/gacha_page.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/materials.h"
#include "frame/items/owned_items.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

class GachaPageCouponTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2739}, {"Text", "Coupon x"}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 900}}}}});
    OwnedItems::Get().itemNum = [](int id) -> int64_t { return id == 900 ? 4 : 0; };
    root = Rect("Page", canvas);
    for (const char* button : {"GachaBtn_10", "GachaBtn_1"}) {
      auto* item = Rect("item", Rect(button, root));
      auto* text = Rect("Text", item);
      text->AddComponent<engine::Text>();
      Rect("Image", text)->AddComponent<engine::Image>();
    }
    auto* coupon = Rect("coupon", root);
    coupon->AddComponent<engine::Image>();
    coupon->AddComponent<engine::Button>();
    Rect("Amount", coupon)->AddComponent<engine::Text>();
    Rect("Image", coupon)->AddComponent<engine::Image>();
    page = root->AddComponent<GachaPage>();
  }
  void TearDown() override {
    OwnedItems::Get() = {};
    Messenger::Cleanup();
    UiScreen::TearDown();
  }
  std::string TextAt(const char* path) const {
    return root->transform()->Find(path)->GetComponent<engine::Text>()->text();
  }
  bool Shown(const char* path) const { return root->transform()->Find(path)->gameObject()->activeSelf(); }

  engine::GameObject* root = nullptr;
  GachaPage* page = nullptr;
};

TEST_F(GachaPageCouponTest, TheCouponShowsOnTheButtonsWithItsOwnedCount) {
  GachaPage::GachaPoolInfo info;
  info.id = 1;
  info.coupon = GachaCoupon("1_900_5");
  page->Mount(info);
  EXPECT_EQ(TextAt("GachaBtn_10/item/Text"), "Coupon x10");
  EXPECT_EQ(TextAt("GachaBtn_1/item/Text"), "Coupon x1");
  EXPECT_TRUE(Shown("coupon"));
  EXPECT_EQ(TextAt("coupon/Amount"), "4");
  Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::make_shared<Materials>(77, 1),
                           std::make_shared<Materials>(77, 2));
  EXPECT_EQ(TextAt("coupon/Amount"), "4") << "another item changes nothing";
  Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::shared_ptr<Materials>(),
                           std::make_shared<Materials>(900, 9));
  EXPECT_EQ(TextAt("coupon/Amount"), "9");

  GachaPage::GachaPoolInfo plain;
  plain.id = 2;
  page->Mount(plain);
  EXPECT_FALSE(Shown("coupon"));
  EXPECT_FALSE(Shown("GachaBtn_10/item"));
  EXPECT_FALSE(Shown("GachaBtn_1/item"));
}

TEST_F(GachaPageCouponTest, AnUnknownGiftBagOffersNoButton) {
  auto* bag = Rect("GiftBag", root);
  bag->AddComponent<engine::Button>();
  Rect("Label", bag)->AddComponent<engine::Text>();
  GachaPage::GachaPoolInfo info;
  info.id = 1;
  info.giftBagId = 55;  // no mall knows it
  page->Mount(info);
  EXPECT_EQ(page->bagId, 55);
  EXPECT_FALSE(bag->activeSelf());
  Messenger::DispatchEvent("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", 55);
  EXPECT_FALSE(bag->activeSelf());
}

}  // namespace
}  // namespace varel::game
