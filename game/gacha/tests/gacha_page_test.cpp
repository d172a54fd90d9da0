// A pool page's coupon: on both draw buttons and on the coupon button with the owned count, kept current
// by the inventory's item updates; a pool without a coupon hides all three. The page's art, CG switch,
// progress box and swipe, on the pool's own template.
#include "game/gacha/gacha_page.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_data.h"
#include "frame/frame_joins.h"
#include "game/gacha/gacha_service.h"
#include "game/gacha/gacha_view_model.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/materials.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// A page assembled by hand from bare objects, so the child names and their nesting here are the
// contract with the page code. A renamed child breaks the lookups, not the compile.
class GachaPageCouponTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    TextDB::Create();
    // The row ends in "x" because the draw count comes straight after it, giving "Coupon x10" on
    // one button and "Coupon x1" on the other.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2739}, {"Text", "Coupon x"}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 900}}}}});
    // The owned count comes from this join: 4 for item 900, 0 for the rest. A count asked for with
    // the wrong id would therefore read 0.
    joins.Replace(FrameJoins::Get().itemNum, [](int id) -> int64_t { return id == 900 ? 4 : 0; });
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
    // The component goes on last, when its children already exist, so even a lookup made at
    // creation would find them.
    page = root->AddComponent<GachaPage>();
  }
  void TearDown() override {
    // Listeners live in the static Messenger and not in the scene, so they are cleaned up before
    // the base fixture tears the page's objects down.
    Messenger::Cleanup();
    UiScreen::TearDown();
  }
  std::string TextAt(const char* path) const {
    return root->transform()->Find(path)->GetComponent<engine::Text>()->text();
  }
  // Reads the object's own flag, not that of its parents, so a hidden parent does not turn the
  // answer to false.
  bool Shown(const char* path) const { return root->transform()->Find(path)->gameObject()->activeSelf(); }

  engine::GameObject* root = nullptr;
  GachaPage* page = nullptr;
};

TEST_F(GachaPageCouponTest, TheCouponShowsOnTheButtonsWithItsOwnedCount) {
  GachaPage::GachaPoolInfo info;
  info.id = 1;
  // The 900 in the middle is the item whose name row and owned count the page uses. The labels end
  // in 10 and 1, the draws of each button, so the 5 does not appear on them.
  info.coupon = GachaCoupon("1_900_5");
  page->Mount(info);
  EXPECT_EQ(TextAt("GachaBtn_10/item/Text"), "Coupon x10");
  EXPECT_EQ(TextAt("GachaBtn_1/item/Text"), "Coupon x1");
  EXPECT_TRUE(Shown("coupon"));
  EXPECT_EQ(TextAt("coupon/Amount"), "4");
  // The event carries the item before and after its change. Item 77 goes from 1 to 2, which must
  // not reach the coupon's counter.
  Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::make_shared<Materials>(77, 1),
                           std::make_shared<Materials>(77, 2));
  EXPECT_EQ(TextAt("coupon/Amount"), "4") << "another item changes nothing";
  // The null first argument stands for an item with no earlier state. The join still answers 4 for
  // item 900, so a shown 9 can only come from the event's second argument.
  Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::shared_ptr<Materials>(),
                           std::make_shared<Materials>(900, 9));
  EXPECT_EQ(TextAt("coupon/Amount"), "9");

  GachaPage::GachaPoolInfo plain;
  plain.id = 2;
  // The same page is mounted again, so what pool 1 switched on has to be switched off and no
  // earlier state may carry over.
  page->Mount(plain);
  EXPECT_FALSE(Shown("coupon"));
  EXPECT_FALSE(Shown("GachaBtn_10/item"));
  EXPECT_FALSE(Shown("GachaBtn_1/item"));
}

TEST_F(GachaPageCouponTest, AnUnknownGiftBagOffersNoButton) {
  // This child arrives after the page component was added, so hiding it depends on a lookup made
  // at Mount or later.
  auto* bag = Rect("GiftBag", root);
  bag->AddComponent<engine::Button>();
  Rect("Label", bag)->AddComponent<engine::Text>();
  GachaPage::GachaPoolInfo info;
  info.id = 1;
  info.giftBagId = 55;  // no mall knows it
  page->Mount(info);
  EXPECT_EQ(page->bagId, 55);
  EXPECT_FALSE(bag->activeSelf());
  // The event names the page's own bag, so the button staying hidden is not just the result of an
  // id that does not match.
  Messenger::DispatchEvent("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", 55);
  EXPECT_FALSE(bag->activeSelf());
}

// Two pools in the service's model and the real page template. The tests begin with pool 2 mounted
// and in front, and change `info` and mount again when they need another setup.
class GachaPageTemplateTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2384}, {"Text", "CG"}}, {{"Id", 2385}, {"Text", "Back"}},
                                      {{"Id", 2516}, {"Text", "<count> of <total>"}}}}});
    GachaService::Create();
    auto& model = *GachaService::gi()->viewModel;
    for (int id : {1, 2}) {
      GaChaPool pool;
      pool.id = id;
      pool.amount = 3;
      pool.drawCount = 4;
      // The limit is the only difference between the two pools: 0 means none, 100 gives pool 2 its
      // progress box.
      pool.totalDraw = id == 1 ? 0 : 100;
      model.pools[id] = pool;
      model.activePools.push_back(id);
    }
    info.id = 2;
    info.resId = 1;
    // Names are separated by "|", so this pool has two character images, with indices 0 and 1.
    info.mainPaths = "a|b";
    info.cgPaths = "c";  // fewer CG than character names
    auto* prefab = info.LoadPage();
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use `page`
    // without checking it.
    ASSERT_NE(prefab, nullptr);
    root = engine::Instantiate(prefab, canvas->transform());
    page = root->GetComponent<GachaPage>();
    page->Mount(info);
    page->SetMain(true);
  }
  void TearDown() override {
    Messenger::Cleanup();
    UiScreen::TearDown();
  }
  std::string TextAt(const char* path) const {
    return root->transform()->Find(path)->GetComponent<engine::Text>()->text();
  }
  bool Shown(const char* path) const { return root->transform()->Find(path)->gameObject()->activeSelf(); }
  float X(int part) const { return page->objNeedsToMove[static_cast<size_t>(part)]->anchoredPosition().x; }
  // The first x is where the finger goes down and each later one is a single OnDrag, so `xs` must
  // not be empty. With `end` false the finger stays down, which lets a test read the parts in
  // mid-swipe.
  void Drag(std::vector<float> xs, bool end = true) {
    engine::PointerEventData data(nullptr);
    data.position = {xs.front(), 500};
    page->OnBeginDrag(data);
    for (size_t i = 1; i < xs.size(); ++i) {
      data.position.x = xs[i];
      page->OnDrag(data);
    }
    if (end) page->OnEndDrag(data);
  }

  GachaPage::GachaPoolInfo info;
  engine::GameObject* root = nullptr;
  GachaPage* page = nullptr;
};

TEST_F(GachaPageTemplateTest, TheProgressBoxShowsOnlyForAPoolWithADrawLimit) {
  EXPECT_TRUE(Shown("Progress"));
  EXPECT_EQ(TextAt("Progress/DrawCount"), "4 of 100");
  EXPECT_EQ(TextAt("Ticket"), "3");
  // The model changes before either event. The ticket still reading 3 after the event for pool 1
  // shows that the page compares ids and does not refresh on every update.
  GachaService::gi()->viewModel->pools[2].amount = 9;
  Messenger::DispatchEvent("TICKETUPD", 1);
  EXPECT_EQ(TextAt("Ticket"), "3") << "another pool's update";
  Messenger::DispatchEvent("TICKETUPD", 2);
  EXPECT_EQ(TextAt("Ticket"), "9");
  info.id = 1;
  page->Mount(info);
  page->SetMain(true);
  EXPECT_FALSE(Shown("Progress"));
}

TEST_F(GachaPageTemplateTest, TwoImagesAlternateStrictlyAndOneNeverChanges) {
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    // Sets the timer past its interval, so the next frame changes the image without waiting the
    // interval out.
    page->timer = page->changeMainTime + 1;
    driver.Step();
    seen.push_back(page->currentBG);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0, 1, 0}));
  info.mainPaths = "a";
  page->Mount(info);
  // With one path, 0 is the only valid index, so an expired timer has to leave it alone.
  page->currentBG = 0;
  page->timer = page->changeMainTime + 1;
  driver.Step();
  EXPECT_EQ(page->currentBG, 0);
}

TEST_F(GachaPageTemplateTest, TheCGViewSwitchesAndPagingAwayBringsTheCharactersBack) {
  EXPECT_TRUE(Shown("ShowCG"));
  EXPECT_EQ(TextAt("ShowCG/Text"), "CG");
  page->SwitchCG();
  driver.StepSeconds(1);
  EXPECT_TRUE(page->isShowingCG);
  EXPECT_EQ(TextAt("ShowCG/Text"), "Back");
  EXPECT_FLOAT_EQ(page->cgRoot->alpha(), 1);
  EXPECT_FALSE(Shown("Ticket"));
  // The art changes while the CG shows: image 1 has no CG picture, which is logged and left.
  page->timer = page->changeMainTime + 1;
  driver.Step();
  EXPECT_TRUE(log.Contains("has no CG image 1"));
  // Paging away and back resets the view. No frame runs before the alphas are read, so they must
  // be set at once and not faded.
  page->SetMain(false);
  page->SetMain(true);
  EXPECT_FALSE(page->isShowingCG);
  EXPECT_EQ(TextAt("ShowCG/Text"), "CG");
  EXPECT_FLOAT_EQ(page->characterRoot->alpha(), 1);
  EXPECT_FLOAT_EQ(page->cgRoot->alpha(), 0);
  EXPECT_TRUE(Shown("Ticket"));
}

TEST_F(GachaPageTemplateTest, ASwipeMovesItsPartsAndPagesOnlyPastItsLimit) {
  const float x0 = X(0), x1 = X(1);
  Drag({500, 450}, false);
  EXPECT_FLOAT_EQ(X(0), x0 - 50 * page->dragSpeed);
  // The finger moved 50 to the left. Part 0 moves 50 times the drag speed and part 1 moves 100
  // times it.
  EXPECT_FLOAT_EQ(X(1), x1 - 100 * page->dragSpeed) << "later parts move further";
  page->OnEndDrag(*std::make_unique<engine::PointerEventData>(nullptr));
  EXPECT_FLOAT_EQ(X(0), x0) << "a short swipe snaps back";
  EXPECT_FALSE(page->isStartDrag);

  page->isOnly = true;
  Drag({500, 450}, false);
  EXPECT_FLOAT_EQ(X(0), x0) << "a lone pool does not move";
  page->isOnly = false;
  // Ends the drag left open above, after the flag is back, so that the next swipe starts fresh.
  page->OnEndDrag(*std::make_unique<engine::PointerEventData>(nullptr));

  // The third position is MaxMove + 1 from the start and pages. The move to 100 comes after that
  // and must no longer shift the parts.
  Drag({500, 450, 500 - page->MaxMove - 1, 100});
  EXPECT_TRUE(log.Contains("switch to True"));
  EXPECT_FLOAT_EQ(X(0), x0);
  EXPECT_FALSE(page->isStartDrag) << "the swipe is over once it paged";
  Drag({500, 500 + page->MaxMove + 1});
  EXPECT_TRUE(log.Contains("switch to False"));
}

}  // namespace
}  // namespace varel::game
