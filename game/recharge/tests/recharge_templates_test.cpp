// The package screens from their own templates: each opens, finds the parts it draws into and shows its
// package; the collection's cards come from the template of their kind.
#include <nlohmann/json.hpp>

#include "config/tables/recharge_tables.h"
#include "config/text_db.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/recharge/chapter_gift_bag_view.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/gift_bag_collection_view.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/tests/cover_support.h"
#include "game/recharge/total_credits_view_model.h"
#include "game/recharge/value_package_view.h"
#include "game/recharge/versions_control.h"
#include "proto/logic.pb.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
using nlohmann::json;

// Each test starts from a three-row package table, country code HK, a fresh QiafanService and an
// opened view, so a screen can be shown by name alone. The country code is cleared again before
// the popup fixture is torn down.
class RechargeTemplatesTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    g::ValuePackageDB::Create();
    // Row 1 carries the two HKD prices the first test reads back. Rows 10 and 11 give just an id
    // and a package type, enough for the collection test to push them by id.
    g::ValuePackageDB::gi()->Init(json{{"ValuePackage", {{{"Id", 1}, {"PackageType", 1}, {"TruePriceHKD", "38"}, {"InitialPriceHKD", "76"},
                                                         {"Reward", 0}},
                                                        {{"Id", 10}, {"PackageType", 3}},
                                                        {{"Id", 11}, {"PackageType", 4}}}}});
    // This is a static that outlives the fixture object, which is why TearDown has to clear it.
    // With HK the prices come from the HKD columns and take the sign "HK$".
    g::VersionsControl::countryCode = "HK";
    g::QiafanService::Create();
    OpenView();
  }
  void TearDown() override {
    g::VersionsControl::countryCode.clear();
    PopupTest::TearDown();
  }
  // Shows the view registered under `name` and returns its component of type V. When no view comes
  // back, the captured log entries become test failures, so the output tells why the screen did
  // not open. The result may then be null, so callers assert on it before use.
  template <class V>
  V* Open(const char* name) {
    engine::GameObject* shown = g::ViewMgr::ShowView(name);
    if (!shown)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    return shown ? shown->GetComponent<V>() : nullptr;
  }
};

TEST_F(RechargeTemplatesTest, EachPackageScreenOpensWithThePartsItDrawsInto) {
  auto* value = Open<g::ValuePackageView>("ValuePackageView");
  ASSERT_NE(value, nullptr);
  for (const auto& slot : value->items) {
    EXPECT_TRUE(slot.itemTransfrom && slot.UIItem && slot.QualityImage && slot.AmountText && slot.NameText);
  }
  // Row 1 is loaded to check how prices are split. The current price has its sign in a text of its
  // own, "HK$" beside "38", while the original price is one text with the sign joined on, "HK$76".
  value->LoadValuePackageByID(1, INT64_MAX);
  ASSERT_TRUE(value->PurchaseSignText && value->PurchaseCurPriceText && value->PurchaseOrgPriceText);
  EXPECT_EQ(value->PurchaseSignText->text(), "HK$");
  EXPECT_EQ(value->PurchaseCurPriceText->text(), "38");
  EXPECT_EQ(value->PurchaseOrgPriceText->text(), "HK$76");
  EXPECT_TRUE(value->CountDownTimeText);

  auto* chapter = Open<g::ui::ChapterGiftBagView>("ChapterGiftBagView");
  ASSERT_NE(chapter, nullptr);
  EXPECT_TRUE(chapter->chapter && chapter->countTime && chapter->countTimeText && chapter->scrollRect &&
              chapter->horizontalLayoutGroup && chapter->itemPrefab && chapter->showPrice && chapter->discountPrice &&
              chapter->discountTxt && chapter->noMoneyRoot && chapter->noMoneyDiscountIcon && chapter->noMoneyCostIcon &&
              chapter->noMoneyDiscountValue && chapter->noMoneyCostValue);

  auto* collection = Open<g::ui::GiftBagCollectionView>("GiftBagCollectionView");
  ASSERT_NE(collection, nullptr);
  EXPECT_TRUE(collection->giftBagList && collection->showGift && collection->scrollRect && collection->verticalLayoutGroup &&
              collection->prefab && collection->tip && collection->dotScrollRect && collection->dotHorizontalLayoutGroup &&
              collection->dotPrefab && collection->leftBtn && collection->rightBtn);

  auto* credits = Open<g::TotalCreditsView>("TotalCreditsView");
  ASSERT_NE(credits, nullptr);
  EXPECT_TRUE(credits->collectBg && credits->previewIcon && credits->live2dRaw && credits->targetMoney && credits->remainMoney &&
              credits->endTime && credits->collectText && credits->remainText && credits->btn_L && credits->btn_R &&
              credits->btn_l2d && credits->bgRoot && credits->progressBG && credits->progress);
  ASSERT_TRUE(credits->rewardScroll);
  EXPECT_EQ(credits->rewardScroll->childCount(), 4);
  EXPECT_EQ(credits->bgRoot->childCount(), 2) << "the two pictures it fades between";
  EXPECT_EQ(credits->curState, -1) << "no activity: nothing drawn";
}

TEST_F(RechargeTemplatesTest, EveryPackageKindHasItsCardTemplate) {
  // The kinds with a card run from 1 to 5. The call with 6 after the loop checks that a kind past
  // the end yields null and not some default card.
  for (int kind = 1; kind <= 5; ++kind) {
    SCOPED_TRACE(kind);
    g::ui::GiftBagCollectionItem* card = g::GiftBagCollectionInfo::CreatePrefab(kind);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->qualitys.size(), 4u);
    EXPECT_TRUE(card->bg && card->price && card->discount && card->countTime && card->itemIcon && card->manHead &&
                card->itemCount && card->tip);
    // The comparison works both ways: kind 2 must have the chapter part, and kinds 1, 3, 4 and 5
    // must not have it.
    EXPECT_EQ(static_cast<bool>(card->chapter), kind == 2) << "only a chapter card names its chapter";
  }
  EXPECT_EQ(g::GiftBagCollectionInfo::CreatePrefab(6), nullptr);
}

TEST_F(RechargeTemplatesTest, ThePackageScreensCoverTheHomeScreenAndTheCollectionLeadsOutFromEachPackage) {
  MakeTouchable(root);
  auto registry = g::GiftBagCollectionManager::Create(true);
  // The packages arrive as separate pushes with different ids and the same remaining time. The
  // second must add to the first and not replace it, since two infos are expected below.
  for (int id : {10, 11}) {
    l2c_time_limit_package_upd push;
    push.set_package_id(id);
    push.set_remain_time(3600);
    registry->SetInfos(&push);
  }
  auto* collection = Open<g::ui::GiftBagCollectionView>("GiftBagCollectionView");
  ASSERT_NE(collection, nullptr);
  // List mode is entered after both pushes, so `infos` holds both packages by the time the test
  // takes a pointer to its first element.
  collection->EnterGiftBagList();
  ASSERT_EQ(collection->infos.size(), 2u);
  EXPECT_EQ(Uncovered({collection->gameObject()}), std::vector<std::string>{}) << "the list";

  collection->EnterShowGift(&collection->infos[0], false);
  // The single-package mode shows the package in a view of its own, so it is fetched from ViewMgr
  // and not from the collection. Both objects are therefore named when checking what is left
  // uncovered.
  auto* package = g::ViewMgr::GetView<g::ValuePackageView>();
  ASSERT_TRUE(package && package->gameObject()->activeInHierarchy());
  engine::Transform* close = collection->showGift->Find("Close");
  ASSERT_NE(close, nullptr) << "the single-package mode's own way out";
  // The same checks run twice. CloseThisView at the end of the first pass changes the state for
  // the second, so the collection's own close button and its right arrow must be reachable with
  // the package open and after it has closed itself.
  for (const char* shown : {"with its package", "after the package's own close"}) {
    SCOPED_TRACE(shown);
    EXPECT_EQ(Uncovered({collection->gameObject(), package->gameObject()}), std::vector<std::string>{});
    EXPECT_TRUE(Reached(close));
    EXPECT_TRUE(Reached(collection->rightBtn.get())) << "the next package";
    package->CloseThisView();
  }
  // The click handler is invoked directly, as reaching the button by touch was checked in the
  // loop. It must hide the whole collection, not just return to the list.
  close->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(collection->gameObject()->activeInHierarchy());
  g::GiftBagCollectionManager::Clear();
}

}  // namespace
}  // namespace varel::testing
