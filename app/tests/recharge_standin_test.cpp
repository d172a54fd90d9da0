// Recharge through the real login on the stand-in, in the logic server's payment test mode (no SDK): the
// login loads the goods state, the top-up view's first product is bought and delivered, its double bonus
// is spent, and the first-recharge reward is claimed, which closes the offer.
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/tests/login_services_support.h"
#include "config/tables/recharge_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "frame/function/function_service.h"
#include "frame/view/view_mgr.h"
#include "game/notices/tests/screen_support.h"
#include "game/recharge/chapter_gift_bag_service.h"
#include "game/recharge/first_recharge_view.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/purchase_view.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/recharge_summary.h"
#include "game/recharge/value_package_service.h"
#include "game/recharge/versions_control.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// A sample table of the client's assets.
nlohmann::json AssetTable(const std::string& name) {
  // A missing or malformed table makes the parse throw, so the test stops in set-up instead of
  // running on empty tables.
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
  return nlohmann::json::parse(in);
}

// Holds the logged-in player both halves of the test work on. goodsUpdates is its clock: the login
// makes it 1, the delivered order 2 and the claimed reward 3, and each stage pumps until the next
// number arrives.
class RechargeStandInTest : public varel::testing::LoginServicesTest {
 protected:
  void SetUp() override {
    LoginServicesTest::SetUp();
    // Tables and services come before the login below, because the login is what brings the goods
    // state they work with.
    RechargeDB::Create();
    RechargeDB::gi()->Init(AssetTable("Recharge"));
    ValuePackageDB::Create();
    ValuePackageDB::gi()->Init(AssetTable("ValuePackage"));
    // The queue is static, so it is emptied here and again in TearDown; otherwise Panels would
    // also count what another test left behind.
    PopupMessageManager::needShows.clear();
    QiafanService::Create();
    ValuePackageService::Create();
    ChapterGiftBagService::Create();
    GiftBagCollectionManager::Create(true);
    ChapterGiftBagManager::Create(true);
    FunctionService::Create();
    // The summary lines in the test expect HK$ prices. This is static as well, hence the clearing
    // in TearDown.
    VersionsControl::countryCode = "HK";
    hub = QiafanService::gi();
    // Registered before the login, so that the login's own goods push is counted as the first.
    Messenger::AddEventListener(Notif::PURCHASE_UPDATE, this, CallBack<>([this] { ++goodsUpdates; }));
    ASSERT_TRUE(AddAccount("ria", R"({"initialize": {"name": "Ria"}})"));
    ASSERT_TRUE(LogIn("ria", [&] { return completed == 1 && goodsUpdates == 1; }));
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    VersionsControl::countryCode.clear();
    GiftBagCollectionManager::Clear();
    ChapterGiftBagManager::Clear();
    LoginServicesTest::TearDown();
  }
  size_t Panels(PanelType type) const {
    size_t n = 0;
    for (const auto& r : PopupMessageManager::needShows) n += r->type == type;
    return n;
  }
  static bool Active(engine::Transform* root, const std::string& path) {
    // A null root or a path that isn't found reads as inactive, so a false result proves something
    // only after the same path has once read true.
    auto* t = root ? root->Find(path) : nullptr;
    return t && t->gameObject()->activeSelf();
  }
  std::shared_ptr<QiafanService> hub;
  int goodsUpdates = 0;
};

TEST_F(RechargeStandInTest, ATopUpIsDeliveredAndTheFirstRechargeClaimClosesTheOffer) {
  EXPECT_TRUE(hub->IsFirstRechargeOpen());
  EXPECT_FALSE(hub->isCost);
  EXPECT_TRUE(hub->IsDoubled(1));
  ASSERT_NE(std::dynamic_pointer_cast<FakePurchaseProxy>(hub->purchaseModule), nullptr) << "no SDK: the test mode";
  auto registry = GiftBagCollectionManager::gi();
  // The packages are not there at once after the login, so the loop is pumped until both are
  // registered.
  ASSERT_TRUE(Pump([&] { return registry->tempInfos.size() == 2; })) << "the time-limited and the chapter package";
  EXPECT_TRUE(registry->tipInfo) << "the new chapter package waits to be shown";
  const auto summary = RechargeLoginSummary();
  // One line for the state, six top-ups at indexes 1 to 6, then two packages at 7 and 8.
  ASSERT_EQ(summary.size(), 1u + 6u + 2u);
  EXPECT_EQ(summary[0], "recharge: never paid, first recharge open, no accumulated activity");
  EXPECT_EQ(summary[1], "top-up 1: HK$8, 60 diamonds +60, doubled");
  // Finding the text at position 0 is a prefix test; the rest of the line is left open.
  EXPECT_EQ(summary[7].rfind("package 1: kind 1, HK$38, ", 0), 0u) << summary[7];

  testing::MakeScreenRoot();
  auto* view = ViewMgr::ShowView<PurchaseView>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->content);
  engine::Transform* first = view->content->GetChild(0);
  EXPECT_TRUE(Active(first, "double"));

  // The buy takes the position in the list, here 0, while the hub is asked by product id, here 1.
  view->TryBuy(0);
  view->OnPopupClick(true);
  // Checked before the loop is pumped again, while the order can't yet have been delivered.
  EXPECT_TRUE(hub->IsLocking(1)) << "locked while the order runs";
  ASSERT_TRUE(Pump([&] { return goodsUpdates == 2; }));
  EXPECT_EQ(Panels(PanelType::RewardPanel), 1u) << "the delivered order's diamonds";
  EXPECT_FALSE(hub->IsLocking(1)) << "released by the delivered order";
  EXPECT_FALSE(hub->IsDoubled(1));
  EXPECT_TRUE(hub->isCost);
  EXPECT_FALSE(Active(first, "double")) << "the view redrew on the goods push";
  ViewMgr::CloseView<PurchaseView>();

  auto* offer = ViewMgr::ShowView<FirstRechargeView>();
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(offer->isCost);
  offer->TryCollect();
  ASSERT_TRUE(Pump([&] { return goodsUpdates == 3; }));
  // The count is cumulative: one panel from the order and one from the claim.
  EXPECT_EQ(Panels(PanelType::RewardPanel), 2u);
  EXPECT_FALSE(hub->IsFirstRechargeOpen()) << "the entrance goes";
  // Either outcome counts as closed: no view at all, or one kept but inactive.
  auto* shown = ViewMgr::GetShownView("FirstRechargeView");
  EXPECT_FALSE(shown && shown->activeInHierarchy()) << "closed after the claim";
}

}  // namespace
}  // namespace varel::game
