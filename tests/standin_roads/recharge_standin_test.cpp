// Recharge through the real login on the stand-in. In the logic server's payment test mode (no SDK) the
// login loads the goods state, the top-up view's first product is bought and delivered, its double bonus
// is spent, and the first-recharge reward is claimed, which closes the offer. Through the overseas SDK the
// same product is paid in the fake Google Play and App Store billing of the host app.
#include <nlohmann/json.hpp>

#include "config/tables/recharge_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "frame/function/function_service.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/notices/tests/screen_support.h"
#include "account/sdk_manager.h"
#include "engine/platform/app.h"
#include "engine/platform/host.h"
#include "game/recharge/apple_purchase_proxy.h"
#include "game/recharge/chapter_gift_bag_service.h"
#include "game/recharge/first_recharge_view.h"
#include "game/recharge/chapter_gift_bag_view.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/gift_bag_collection_view.h"
#include "game/recharge/purchase_view.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/recharge_summary.h"
#include "game/recharge/value_package_service.h"
#include "game/recharge/versions_control.h"
#include "tests/support/fake_store.h"
#include "tests/support/login_services_support.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// Buys products in the server's payment test mode and through a fake phone store, and follows each
// order to its reward panel. The fixture creates tables and services, calls BeforeLogIn, then logs
// in, and tests read the result from the shared QiafanService in hub and from the popup queue.
// goodsUpdates is the clock for the top-ups: 1 after login, 2 after a delivered purchase, 3 after
// the first-recharge claim. The store fixture delays this set-up until a test has chosen its
// platform.
class RechargeStandInTest : public varel::testing::LoginServicesTest {
 protected:
  void SetUp() override {
    LoginServicesTest::SetUp();
    standIn->SetDevelopment(true);  // the recharge's payment test mode
    RechargeDB::Create();
    RechargeDB::gi()->Init(varel::testing::SampleConfigTable("Recharge"));
    ValuePackageDB::Create();
    ValuePackageDB::gi()->Init(varel::testing::SampleConfigTable("ValuePackage"));
    PopupMessageManager::needShows.clear();
    QiafanService::Create();
    ValuePackageService::Create();
    ChapterGiftBagService::Create();
    GiftBagCollectionManager::Create(true);
    ChapterGiftBagManager::Create(true);
    FunctionService::Create();
    // Prices are shown for this region, which is why the summaries read "HK$8"; TearDown clears it
    // because it is static.
    VersionsControl::countryCode = "HK";
    hub = QiafanService::gi();
    // Registered before the login, because the login's own goods push is the first one counted and
    // the login waits for it.
    Messenger::AddEventListener(Notif::PURCHASE_UPDATE, this, CallBack<>([this] { ++goodsUpdates; }));
    // Runs once the services exist but before the account logs in, so a derived fixture can set up
    // platform and store in time for the login.
    BeforeLogIn();
    ASSERT_TRUE(AddAccount("ria", account));
    ASSERT_TRUE(LogIn("ria", [&] { return completed == 1 && goodsUpdates == 1; }));
  }
  void TearDown() override {
    // The popup queue, the country code and both managers are static state, so they are emptied
    // before the base fixture goes down.
    PopupMessageManager::needShows.clear();
    VersionsControl::countryCode.clear();
    GiftBagCollectionManager::Clear();
    ChapterGiftBagManager::Clear();
    LoginServicesTest::TearDown();
  }
  virtual void BeforeLogIn() {}
  size_t Panels(PanelType type) const {
    size_t n = 0;
    for (const auto& r : PopupMessageManager::needShows) n += r->type == type;
    return n;
  }
  static bool Active(engine::Transform* root, const std::string& path) {
    // A missing root or path reads as inactive. The flag is the object's own, so a hidden parent
    // does not matter.
    auto* t = root ? root->Find(path) : nullptr;
    return t && t->gameObject()->activeSelf();
  }
  // The top-up view's first product bought from its confirmation.
  void BuyFirstTopUp() {
    testing::MakeScreenRoot();
    auto* view = ViewMgr::ShowView<PurchaseView>();
    ASSERT_NE(view, nullptr);
    // The argument is a position in the view's list; the product at position 0 has id 1, the
    // number IsDoubled and IsLocking take. The order starts only from the confirmation on the next
    // line.
    view->TryBuy(0);
    view->OnPopupClick(true);
  }
  std::shared_ptr<QiafanService> hub;
  int goodsUpdates = 0;
  // Read during SetUp, so a test that wants another starting state must assign it before the login
  // runs.
  std::string account = R"({"initialize": {"name": "Ria"}})";  // the player's state at login
};

// The overseas build on a phone: the SDK bridge reaches the host app's store.
class StoreBuyTest : public RechargeStandInTest {
 protected:
  // Called from the test body in place of the automatic SetUp. A failed ASSERT inside returns only
  // from the set-up itself, so callers check HasFatalFailure before going on.
  void StartOn(const std::string& platform, varel::testing::FakeStore::Kind kind) {
    platform_ = platform;
    kind_ = kind;
    RechargeStandInTest::SetUp();
  }
  // Left empty so that the framework's automatic call does not log in before the test has picked
  // platform and store.
  void SetUp() override {}
  void BeforeLogIn() override {
    store = varel::testing::FakeStore::Install(kind_);
    engine::AppSettings s = engine::app::Settings();
    // The previous platform is kept for TearDown, since the app settings are global.
    before_ = s.platform;
    s.platform = platform_;
    engine::app::Configure(s);
    auto sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = SDKType::VarelOversea;
    // The store's answers come back as a call to "OnResult" on the object with this name, so the
    // SDK manager has to exist first.
    engine::host::SetSdkReceiver(sdk->gameObject()->name(), "OnResult");
  }
  void TearDown() override {
    // The host is detached before the store is released, then the platform is restored, and the
    // base clean-up comes last.
    engine::host::Install(nullptr);
    store.reset();
    engine::AppSettings s = engine::app::Settings();
    s.platform = before_;
    engine::app::Configure(s);
    ApplePurchaseProxy::Clear();
    RechargeStandInTest::TearDown();
  }
  // The payment requests the store got, as JSON, and the consumed orders.
  std::vector<nlohmann::json> Payments() const {
    std::vector<nlohmann::json> out;
    // The first argument is the call's code and the second its payload, which for 103 is JSON.
    for (const auto& c : store->CallsNamed("SdkCall"))
      if (c.args[0] == "103") out.push_back(nlohmann::json::parse(c.args[1]));
    return out;
  }
  std::vector<std::string> Consumed() const {
    std::vector<std::string> out;
    // For 401 the payload is kept as the plain string it is, for example "1" for the first order.
    for (const auto& c : store->CallsNamed("SdkCall"))
      if (c.args[0] == "401") out.push_back(c.args[1]);
    return out;
  }

  std::shared_ptr<varel::testing::FakeStore> store;
  std::string platform_, before_;
  varel::testing::FakeStore::Kind kind_ = varel::testing::FakeStore::Kind::Google;
};

TEST_F(RechargeStandInTest, ATopUpIsDeliveredAndTheFirstRechargeClaimClosesTheOffer) {
  EXPECT_TRUE(hub->IsFirstRechargeOpen());
  EXPECT_FALSE(hub->isCost);
  EXPECT_TRUE(hub->IsDoubled(1));
  ASSERT_NE(std::dynamic_pointer_cast<FakePurchaseProxy>(hub->purchaseModule), nullptr) << "no SDK: the test mode";
  auto registry = GiftBagCollectionManager::gi();
  ASSERT_TRUE(Pump([&] { return registry->tempInfos.size() == 2; })) << "the time-limited and the chapter package";
  EXPECT_TRUE(registry->tipInfo) << "the new chapter package waits to be shown";
  const auto summary = RechargeLoginSummary();
  // One recharge line, six top-ups and two packages make 9, so the top-ups are at 1 to 6 and the
  // packages start at 7.
  ASSERT_EQ(summary.size(), 1u + 6u + 2u);
  EXPECT_EQ(summary[0], "recharge: never paid, first recharge open, no accumulated activity");
  EXPECT_EQ(summary[1], "top-up 1: HK$8, 60 diamonds +60, doubled");
  // rfind with position 0 is a starts-with test; the rest of the line is not compared.
  EXPECT_EQ(summary[7].rfind("package 1: kind 1, HK$38, ", 0), 0u) << summary[7];

  testing::MakeScreenRoot();
  auto* view = ViewMgr::ShowView<PurchaseView>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->content);
  // The same cell is read again after the purchase, so the view's redraw must update it in place.
  engine::Transform* first = view->content->GetChild(0);
  EXPECT_TRUE(Active(first, "double"));

  view->TryBuy(0);
  view->OnPopupClick(true);
  // Checked before any pumping: the lock is taken as the confirmation runs, not when an answer
  // comes.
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
  EXPECT_EQ(Panels(PanelType::RewardPanel), 2u);
  EXPECT_FALSE(hub->IsFirstRechargeOpen()) << "the entrance goes";
  // Either no shown view or an inactive one counts as closed.
  auto* shown = ViewMgr::GetShownView("FirstRechargeView");
  EXPECT_FALSE(shown && shown->activeInHierarchy()) << "closed after the claim";
}

TEST_F(RechargeStandInTest, ADiamondChapterPackageBoughtFromTheCollectionClosesBothScreens) {
  auto registry = GiftBagCollectionManager::gi();
  ASSERT_TRUE(Pump([&] { return registry->tempInfos.size() == 2; }));
  testing::MakeScreenRoot();
  // The home screen's package entrance.
  engine::GameObject* shown = ViewMgr::ShowView(ViewMap::GiftBagCollectionView);
  ASSERT_NE(shown, nullptr);
  auto* collection = shown->GetComponent<ui::GiftBagCollectionView>();
  ASSERT_NE(collection, nullptr);
  // Calls the method by name on the object's components, so renaming EnterGiftBagList has to be
  // matched here.
  shown->SendMessage("EnterGiftBagList");
  ASSERT_EQ(collection->infos.size(), 2u);
  EXPECT_TRUE(collection->giftBagList->gameObject()->activeSelf()) << "two packages: the list";
  ui::GiftBagCollectionItem* chapterCard = nullptr;
  // The chapter card is picked by its package type, not its position, so the list's order does not
  // matter.
  for (auto* card : shown->GetComponentsInChildren<ui::GiftBagCollectionItem>())
    if (card->tempInfo && card->tempInfo->type == GiftBagCollectionType::Chapter) chapterCard = card;
  ASSERT_NE(chapterCard, nullptr);
  EXPECT_EQ(chapterCard->gameObject()->name().rfind("ChapterGiftBag", 0), 0u) << "the chapter kind's card";

  // Emptied so that the single entry expected after the click can only be the purchase popup.
  PopupMessageManager::needShows.clear();
  chapterCard->Click();
  auto* chapterScreen = ViewMgr::GetShownView("ChapterGiftBagView");
  ASSERT_TRUE(chapterScreen && chapterScreen->activeInHierarchy());
  EXPECT_FALSE(collection->giftBagList->gameObject()->activeSelf());
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u) << "the purchase popup";
  ASSERT_EQ(PopupMessageManager::needShows[0]->type, PanelType::GiftBag);
  // The popup carries its confirm callback as argument 1; it is checked before the call because an
  // empty one could not be run.
  CallBack<> confirm = PopupMessageManager::needShows[0]->Action(1);
  ASSERT_TRUE(confirm);
  confirm();
  ASSERT_TRUE(Pump([&] { return Panels(PanelType::RewardPanel) == 1; }));
  EXPECT_FALSE(chapterScreen->activeInHierarchy()) << "the package screen closed";
  EXPECT_FALSE(shown->activeInHierarchy()) << "and the collection with it";
}

TEST_F(StoreBuyTest, GooglePlayPaysTheOrderTheTokenIsVerifiedAndThePurchaseConsumed) {
  StartOn("Android", varel::testing::FakeStore::Kind::Google);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(std::dynamic_pointer_cast<GooglePurchaseProxy>(hub->purchaseModule), nullptr);
  EXPECT_EQ(RechargeLoginSummary().at(1), "top-up 1: HK$8, 60 diamonds +60, doubled");

  BuyFirstTopUp();
  // Delivery and consumption are separate steps, so the wait covers both before the store's calls
  // are compared.
  ASSERT_TRUE(Pump([&] { return goodsUpdates == 2 && !Consumed().empty(); }));
  ASSERT_EQ(Payments().size(), 1u);
  EXPECT_EQ(Payments()[0], (nlohmann::json{{"PID", "bag6"}, {"orderNumber", "1"}})) << "the account's first order";
  EXPECT_EQ(Consumed(), std::vector<std::string>{"1"}) << "consumed once the server took the token";
  EXPECT_EQ(Panels(PanelType::RewardPanel), 1u);
  EXPECT_FALSE(hub->IsDoubled(1));
  EXPECT_TRUE(hub->isCost);
}

TEST_F(StoreBuyTest, TheAppStorePaysTheReceiptGoesInPagesAndTheTransactionIsFinished) {
  StartOn("iOS", varel::testing::FakeStore::Kind::Apple);
  ASSERT_FALSE(HasFatalFailure());
  auto apple = ApplePurchaseProxy::gi();
  ASSERT_TRUE(apple);
  ASSERT_EQ(hub->purchaseModule, apple);
  // The proxy already made one store request at start, so the list is not empty here and the
  // purchase below is entry 1.
  ASSERT_FALSE(Payments().empty());
  EXPECT_EQ(Payments()[0], (nlohmann::json{{"PayType", "0"}})) << "the store's unfinished work asked at start";
  EXPECT_EQ(RechargeLoginSummary().at(1), "top-up 1: HK$8, 60 diamonds +60, doubled");

  BuyFirstTopUp();
  ASSERT_TRUE(Pump([&] { return goodsUpdates == 2 && !store->finished().empty(); }));
  const auto paid = Payments().at(1);
  EXPECT_EQ(paid.at("PayType"), "1");
  EXPECT_EQ(paid.at("GoodID"), "bag6");
  // Only the order number in front of the "&" is compared.
  EXPECT_EQ(paid.at("Extra").get<std::string>().rfind("1&", 0), 0u) << "the account's first order: " << paid.dump();
  // Every store answer reached the proxy: the transaction and the receipt after "purchasing".
  const auto receipts = standIn->logic.Receipts();
  ASSERT_EQ(receipts.size(), 1u);
  // The receipt is sent in three pages, and the token the server put together from them must equal
  // the store's receipt.
  EXPECT_EQ(receipts[0].pages, 3);
  EXPECT_EQ(receipts[0].token, store->receipt());
  EXPECT_EQ(receipts[0].transactionIds, std::vector<std::string>{"apple-t1"});
  EXPECT_TRUE(receipts[0].faults.empty());
  EXPECT_EQ(store->finished(), std::vector<std::string>{"apple-t1"}) << "finished on the verdict";
  EXPECT_TRUE(apple->AppleOrders.empty());
  EXPECT_EQ(Panels(PanelType::RewardPanel), 1u);
  EXPECT_FALSE(hub->IsDoubled(1));
}

// The login's recovery over what the account left: the transaction the server settled is finished at the
// store and reported finished, and the order still open is reported failed.
TEST_F(StoreBuyTest, TheAppStoreRecoveryFinishesWhatWasSettledAndFailsWhatIsOpen) {
  // Two orders were made: one is settled under transaction apple-t0, and number 2 is still open.
  // This must be assigned before StartOn, which logs in with it.
  account = R"({"initialize": {"name": "Ria"}, "recharge": {"orders": 2, "settled": ["apple-t0"],
               "open": [{"no": 2, "product": 1, "store": "apple"}]}})";
  StartOn("iOS", varel::testing::FakeStore::Kind::Apple);
  ASSERT_FALSE(HasFatalFailure());
  // Parses the server's stored player anew at each call, because the recovery changes that record
  // while the test pumps.
  auto recharge = [&] { return nlohmann::json::parse(standIn->accounts.Find("ria")->player).value("recharge", nlohmann::json()); };
  ASSERT_TRUE(Pump([&] {
    const auto now = recharge();
    // A missing list counts as empty, so the wait ends when one transaction is reported finished
    // and no order is open.
    return now.value("finished", nlohmann::json::array()).size() == 1 && now.value("open", nlohmann::json::array()).empty();
  }, 5000));
  EXPECT_EQ(store->finished(), std::vector<std::string>{"apple-t0"});
  // The open order moves to the failed list with its number, product and store unchanged.
  EXPECT_EQ(recharge()["failed"], nlohmann::json::array({{{"no", 2}, {"product", 1}, {"store", "apple"}}}));
  EXPECT_EQ(Panels(PanelType::RewardPanel), 0u) << "nothing paid";
}

}  // namespace
}  // namespace varel::game
