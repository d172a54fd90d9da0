// The gift-bag registry, the value-package service and the chapter gift bags on the package messages.
#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account/sdk_manager.h"
#include "config/tables/recharge_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/platform/prefs.h"
#include "game/recharge/chapter_gift_bag_service.h"
#include "game/recharge/chapter_gift_bag_view.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/gift_bag_collection_view.h"
#include "game/recharge/recharge_summary.h"
#include "game/recharge/tests/recharge_test_support.h"
#include "game/recharge/value_package_service.h"
#include "game/recharge/value_package_view.h"
#include "game/recharge/versions_control.h"
#include "net/auth_processor.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Fixture that loads five small config tables, stops the device clock and builds the registry, the
// chapter manager and the services anew for each test. Tests feed messages either straight into
// the registry with Merge, or over the network path with Reply, which also passes through the
// services.
class PackageTest : public RechargeTest {
 protected:
  void SetUp() override {
    RechargeTest::SetUp();
    SetClock(1'700'000'000);
    ValuePackageDB::Create();
    // Package 1 is PackageType 1, the kind the value-package service takes as its active one. 7
    // and 8 are PackageType 2, the chapter kind: 7 is paid by its Cost, 8 through the top-up row
    // 80 named in RechargeId. 10 and 100 are there for their digits, which both occur inside 1001.
    ValuePackageDB::gi()->Init(json{{"ValuePackage",
                                     {{{"Id", 1}, {"PackageType", 1}, {"TruePrice", "30"}, {"InitialPrice", "60"},
                                       {"TruePriceMOP", "32"}, {"InitialPriceMOP", "64"}, {"Discount", "5"}},
                                      {{"Id", 7}, {"PackageType", 2}, {"PurchaseType", 2}, {"Type", 2},
                                       {"Limit", "1_1003"}, {"Cost", "7_0"}, {"ChapterText", 5001}},
                                      {{"Id", 8}, {"PackageType", 2}, {"PurchaseType", 1}, {"RechargeId", 80},
                                       {"Limit", "1_x"}, {"InitialPriceHKD", "99"}},
                                      {{"Id", 10}, {"PackageType", 3}},
                                      {{"Id", 100}, {"PackageType", 4}}}}});
    StageDataDB::Create();
    // Stage 1003 is the second piece of package 7's Limit "1_1003"; through this row the package
    // finds chapter 3.
    StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 1003}, {"Chapter", 3}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 192003}, {"Text", "Pack"}}, {{"Id", 2250}, {"Text", "off"}},
                                      {{"Id", 2249}, {"Text", "Chapter <p1>"}}, {{"Id", 5001}, {"Text", "Ch3"}}}}});
    ConstantDB::Create();
    // Split at "|", this list holds the ids 1001 and 7. A plain substring search would find 10 and
    // 100 in it as well, which the new-mark test rules out.
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "StorePackageRedPointId"}, {"ValueStr", "1001|7"}}}}});
    RechargeDB::Create();
    RechargeDB::gi()->Init(json{{"Recharge", {{{"Id", 80}, {"PriceHKD", 6.5}, {"TWD", 30}}}}});
    // The account name is the front of the saved marks' keys, as in "acct_GiftBagTip_7".
    AuthProcessor::Account = "acct";
    // A static that several tests overwrite, so it is set again before each one.
    VersionsControl::countryCode = "TW";
    ValuePackageService::Create();
    ChapterGiftBagService::Create();
    registry = GiftBagCollectionManager::Create(true);
    chapters = ChapterGiftBagManager::Create(true);
    packages = ValuePackageService::gi();
  }
  // The managers and the clock function are global and would reach into the next test, so they are
  // taken back here, before the base fixture comes down.
  void TearDown() override {
    GiftBagCollectionManager::Clear();
    ChapterGiftBagManager::Clear();
    Utils::SetDeviceClockForTesting({});
    RechargeTest::TearDown();
  }
  // The closure copies the value, so it stays valid after this call. Time stands still until the
  // next SetClock, which makes the countdowns of device-clock rows exact.
  static void SetClock(int64_t unix) {
    Utils::SetDeviceClockForTesting([unix] { return std::chrono::system_clock::time_point(std::chrono::seconds(unix)); });
  }
  static l2c_time_limit_package_upd Push(int id, int remain, TimeLimitPackageUpdType type = TIME_LIMIT_UPD_OPTION_OPEN) {
    l2c_time_limit_package_upd push;
    push.set_package_id(id);
    push.set_remain_time(remain);
    push.set_type(type);
    return push;
  }
  // Entries go in as listed, with repeats and unknown ids, so that a test can show which of two
  // equal ids counts.
  static l2c_chapter_package_init Chapters(std::initializer_list<std::pair<int, int>> list) {
    l2c_chapter_package_init msg;
    for (auto [id, remain] : list) {
      auto* info = msg.add_infos();
      info->set_package_id(id);
      info->set_remain_time(remain);
    }
    return msg;
  }
  // Goes past the network and the services: only the registry hears of the message.
  void Merge(const google::protobuf::Message& msg) { registry->SetInfos(&msg); }
  // The ids in the registry's own order, so a comparison checks the order as well as the members.
  // Ended entries leave this list but stay in tempInfos.
  std::vector<int> Running() const {
    std::vector<int> ids;
    for (const auto& info : *registry->infos) ids.push_back(info.id);
    return ids;
  }
  engine::Ref<GiftBagCollectionManager> registry;
  engine::Ref<ChapterGiftBagManager> chapters;
  std::shared_ptr<ValuePackageService> packages;
};

// The steps build on each other: the list left by one is the start of the next, so moving a step
// changes the expected values after it.
TEST_F(PackageTest, TheRegistryMergesRepliesAndPushesByPackageId) {
  int updates = 0;
  CallBack<> counted([&] { ++updates; });
  Messenger::AddEventListener(Notif::GIFTBAGCOLLECTION_UPDATE, counted);

  packages->InitializeData();
  l2c_time_limit_package_init init;
  init.set_package_id(1);
  init.set_remain_time(100);
  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_INIT, init);
  EXPECT_TRUE(packages->ActiveState());
  // The stopped clock's 1'700'000'000 plus the 100 s remaining.
  EXPECT_EQ(packages->ExpireTime(), 1'700'000'100);
  EXPECT_EQ(Running(), std::vector<int>{1});
  EXPECT_FALSE(registry->tipInfo) << "the init reply arms no tip";

  // The chapter reply repeats package 1 and lists 8 twice and a package without a row: one new entry, 8.
  Merge(Chapters({{8, 50}, {1, 10}, {8, 70}, {99, 10}, {0, 10}}));
  EXPECT_EQ(Running(), (std::vector<int>{1, 8}));
  ASSERT_TRUE(registry->tipInfo);
  EXPECT_EQ(registry->tipInfo->id, 8);
  // The shortest time left among the running packages: 1 still has its 100 s and 8 has 50. Had the
  // repeats been taken, this would be 10 from package 1, or 70 from the second 8.
  EXPECT_EQ(registry->shortTime, 50);

  struct Case {
    const char* name;
    l2c_time_limit_package_upd push;
    std::vector<int> running;
  };
  // Package 1 is ended and later comes back with 20 s in the same entry; 7 then joins between 1
  // and 8, which shows the list sorted by id and not by arrival.
  for (const Case& c : {Case{"an END ends the one entry", Push(1, 0, TIME_LIMIT_UPD_OPTION_END), {8}},
                        Case{"an END of an unknown id changes nothing", Push(55, 0, TIME_LIMIT_UPD_OPTION_END), {8}},
                        Case{"an unknown kind of update changes nothing", Push(10, 30, static_cast<TimeLimitPackageUpdType>(7)), {8}},
                        Case{"an OPEN of a known id restarts its countdown", Push(1, 20), {1, 8}},
                        Case{"an OPEN of a new id adds it in id order", Push(7, 40), {1, 7, 8}},
                        Case{"an OPEN below 1 is ignored", Push(0, 40), {1, 7, 8}}}) {
    const int before = updates;
    Merge(c.push);
    EXPECT_EQ(Running(), c.running) << c.name;
    // One event goes out per message, also when the message changed nothing, so a listener can't
    // read it as proof of a change.
    EXPECT_EQ(updates, before + 1) << c.name;
  }
  // 7 is the latest new package and holds the tip, while the shortest time belongs to package 1:
  // 20 s, against 40 for 7 and 50 for 8.
  EXPECT_EQ(registry->tipInfo->id, 7);
  EXPECT_EQ(registry->shortTime, 20);

  // A value reply for a package whose entry has run out adds a second entry; the running one is found.
  Merge(Push(8, 0, TIME_LIMIT_UPD_OPTION_END));
  l2c_time_limit_package_init again;
  again.set_package_id(8);
  again.set_remain_time(5);
  Merge(again);
  // The entries are 1, 8, 7 and the second 8: ended ones are kept, and restarting package 1 added
  // none.
  EXPECT_EQ(registry->tempInfos.size(), 4u);
  // Two entries now share the id 8, one at 0 and one at 5; the lookup has to pass over the ended
  // one.
  EXPECT_EQ(registry->GetGiftBagCollectionInfo(8)->CountTime(), 5);

  registry->SetInfos(nullptr);
  EXPECT_EQ(registry->tempInfos.size(), 4u) << "no message: nothing merged";
  // The callback writes to the local counter by reference, so it must be off the messenger before
  // the test returns.
  Messenger::RemoveEventListener(Notif::GIFTBAGCOLLECTION_UPDATE, counted);
}

TEST_F(PackageTest, EntriesFillTheirTextsFromTheRowAndTheRegion) {
  struct Case {
    const char* country;
    int id;
    std::string price, discount, plain;
  };
  // Each country reads its own columns: TW the plain pair 30 and 60, MO the MOP pair 32 and 64.
  // Package 8 has an initial price for HK but no true one, so its price is the bare currency sign.
  for (const Case& c : {Case{"TW", 1, "<size=50>NT$</size>30", "NT$60", "NT$30"},
                        Case{"MO", 1, "<size=50>MOP$</size>32", "MOP$64", "MOP$32"},
                        Case{"HK", 8, "<size=50>HK$</size>", "HK$99", "HK$"}}) {
    VersionsControl::countryCode = c.country;
    auto entry = GiftBagCollectionInfo::Make(c.id, 10);
    ASSERT_TRUE(entry) << c.country;
    EXPECT_EQ(entry->price, c.price) << c.country;
    EXPECT_EQ(entry->discount, c.discount) << c.country;
    EXPECT_EQ(entry->priceWhitoutFlag, c.plain) << c.country;
    EXPECT_TRUE(entry->isMoneyBuyType);
    EXPECT_FALSE(entry->isLimitBuy);
  }
  auto limit = GiftBagCollectionInfo::Make(1, 10);
  EXPECT_EQ(limit->name, "Pack");
  // The row's Discount "5" joined with text 2250, "off". Package 7 has no Discount, hence its
  // isDiscount is false below.
  EXPECT_EQ(limit->discountPersent, "5off");
  EXPECT_TRUE(limit->isDiscount);
  EXPECT_EQ(limit->chapterIndex, 0);
  EXPECT_FALSE(limit->chapter.has_value()) << "no ChapterText row";
  EXPECT_EQ(limit->rarity(), 1);
  EXPECT_EQ(limit->count(), 0);
  auto chapter = GiftBagCollectionInfo::Make(7, 10);
  // Limit "1_1003" gives stage 1003, whose row gives chapter 3. The chapter's text takes another
  // way, through ChapterText 5001.
  EXPECT_EQ(chapter->chapterIndex, 3);
  EXPECT_EQ(chapter->chapter, "Ch3");
  EXPECT_FALSE(chapter->isDiscount);
  EXPECT_EQ(GiftBagCollectionInfo::Make(8, 10)->chapterIndex, 0) << "a Limit piece that is no number";
  // No row, no entry: Make returns null, so its result has to be tested before use.
  EXPECT_EQ(GiftBagCollectionInfo::Make(99, 10), nullptr);
  EXPECT_GT(chapter->index, limit->index);
}

TEST_F(PackageTest, CountdownsFollowTheirRowsClockAndSaturate) {
  auto device = GiftBagCollectionInfo::Make(1, 100);  // Type 0: device clock
  auto running = GiftBagCollectionInfo::Make(7, 100);  // Type 2: unscaled clock
  // 60 of the 100 s pass on the device clock, which leaves 40.
  SetClock(1'700'000'060);
  EXPECT_EQ(device->CountTime(), 40);
  EXPECT_EQ(running->CountTime(), 100) << "the device clock does not move it";
  Seconds(30.5f);
  // 100 - 30.5 leaves 69.5, cut to the whole second below.
  EXPECT_EQ(running->CountTime(), 69);
  SetClock(1'700'000'200);
  // 100 s past its end, the countdown is held at 0 and does not read -100.
  EXPECT_EQ(device->CountTime(), 0);

  // The end would be 1'700'000'200 + 2'147'483'647, more than 32 bits hold. Kept at the top of the
  // range it still leaves 447'483'447 s; a wrapped sum would be negative and end the package at
  // once.
  device->SetCountTime(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(device->tempcountTime, std::numeric_limits<int32_t>::max()) << "saturated, not wrapped";
  EXPECT_GT(device->CountTime(), 0);
  device->SetTimeBeyond();
  EXPECT_EQ(device->CountTime(), 0);
}

// The login summary's "s left" of a package at a server's extreme: the running clock's INT_MAX is 2^31 in the
// float the entry keeps, shown at the int's top; a device clock's end is held to the int range's last second
// (what is left, 447483647 s, is 447483648 in that float); a time past is no running package.
TEST_F(PackageTest, TheLoginSummaryShowsAServersExtremeTimeAtItsBound) {
  constexpr int top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
  struct Case {
    int id;  // 1: device clock, 7: unscaled clock
    int remain;
    // Empty means that the summary must hold no line for the package.
    std::vector<std::string> left;
  } cases[] = {
      {7, top, {"2147483647 s left"}},
      {1, top, {"447483648 s left"}},
      {7, 90, {"90 s left"}},
      {7, bottom, {}},
      {1, bottom, {}},
      {7, -1, {}},
  };
  for (const Case& c : cases) {
    // Each case needs an empty registry, or a package from the case before would still be running.
    // The member is replaced too, because Merge writes through it.
    GiftBagCollectionManager::Clear();
    registry = GiftBagCollectionManager::Create(true);
    Merge(Push(c.id, c.remain));
    std::vector<std::string> left;
    // The colon keeps "package 1:" from matching package 10; the time is whatever follows the
    // line's last ", ".
    for (const std::string& line : RechargeLoginSummary())
      if (line.starts_with("package " + std::to_string(c.id) + ":"))
        left.push_back(line.substr(line.rfind(", ") + 2));
    // Floats of this size lie 32 apart, which is why 447483647 turns into 447483648.
    EXPECT_EQ(left, c.left) << "package " << c.id << ", remain " << c.remain;
  }
}

TEST_F(PackageTest, TheNewMarkNeedsTheWholeIdUnseenAndRunning) {
  // The marks live in Prefs, so one kept for package 7 from earlier would make the first check
  // fail.
  engine::Prefs::DeleteAll();
  // 7, 10 and 100 all run, so for the last two only the id list can turn the mark down.
  Merge(Push(7, 30));
  Merge(Push(10, 30));
  Merge(Push(100, 30));
  EXPECT_TRUE(registry->GetLocalGiftBagTip(7));
  EXPECT_FALSE(registry->GetLocalGiftBagTip(10)) << "10 is inside 1001 but no whole id of the list";
  EXPECT_FALSE(registry->GetLocalGiftBagTip(100));
  EXPECT_FALSE(registry->GetLocalGiftBagTip(1001)) << "not running";
  EXPECT_TRUE(registry->HaveNewGiftBag());
  // 7 is the one package that qualifies, so marking it seen also turns off the overall flag.
  registry->SaveLocalGiftBagTip(7);
  EXPECT_EQ(engine::Prefs::GetInt("acct_GiftBagTip_7"), 1);
  EXPECT_FALSE(registry->HaveNewGiftBag());

  registry->ClearData();
  registry->Refresh();
  EXPECT_EQ(registry->shortTime, 0);
  EXPECT_TRUE(registry->infos->empty());

  // This tip has a key of its own and does not ask whether the package runs: 7 was just cleared
  // from the registry and marked seen under the other key, and still counts as new here.
  EXPECT_TRUE(registry->GetLocalTip(7));
  registry->SaveLocalTip(7);
  EXPECT_FALSE(registry->GetLocalTip(7));
  EXPECT_EQ(engine::Prefs::GetInt("acct_GiftBagTipShow_7"), 1);
}

TEST_F(PackageTest, TheTipWaitsOffTheHomeScreen) {
  Merge(Push(7, 30));
  ASSERT_TRUE(registry->tipInfo);
  registry->OpenView();
  EXPECT_TRUE(registry->tipInfo) << "not on the home scene: kept";
}

TEST_F(PackageTest, PushesRouteByTheRowsKindAndEveryOneReachesTheRegistry) {
  packages->InitializeData();
  // Without a row there is no PackageType to route by, and the registry takes no entry either.
  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, Push(99, 50));
  EXPECT_FALSE(packages->ActiveState()) << "no row: of no kind";
  EXPECT_TRUE(registry->tempInfos.empty());

  // Kind 2 arrives on the value-package service's message and lands in both the chapter list and
  // the registry, although ChapterGiftBagService was not initialized in this test.
  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, Push(7, 50));
  ASSERT_EQ(chapters->chapterGiftBagInfoList.size(), 1u);
  EXPECT_EQ(Running(), std::vector<int>{7});
  EXPECT_FALSE(packages->ActiveState());

  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, Push(1, 60));
  EXPECT_TRUE(packages->ActiveState());
  EXPECT_EQ(packages->Active_Package_ID(), 1);
  // An END clears the active state and the expiry but keeps the id, which still reads 1 at the end
  // of the test.
  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, Push(1, 60, TIME_LIMIT_UPD_OPTION_END));
  EXPECT_FALSE(packages->ActiveState());
  EXPECT_EQ(packages->ExpireTime(), 0);
  EXPECT_EQ(Running(), std::vector<int>{7});

  // An error in place of the init reply changes nothing.
  packages->InitializeData();
  Error(LOGIC_MSG_C2L_TIME_LIMIT_PACKAGE_INIT);
  EXPECT_EQ(packages->Active_Package_ID(), 1);
}

TEST_F(PackageTest, ChapterPackagesKeepTheirFirstCountdownAndFindTheirChapter) {
  packages->InitializeData();
  ChapterGiftBagService::gi()->InitializeData();
  // Of the two entries for 7 the first, with 100 s, counts; the 5 is dropped.
  Reply(LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT, Chapters({{7, 100}, {7, 5}, {8, 50}}));
  ASSERT_EQ(chapters->chapterGiftBagInfoList.size(), 2u);
  EXPECT_EQ(chapters->GetOneChapterGiftBagInfoInTime(3)->id, 7);
  EXPECT_EQ(chapters->GetOneChapterGiftBagInfoInTime(4), nullptr);
  EXPECT_EQ(registry->tipInfo->id, 8);

  int lastChapter = -1;
  CallBack<int> onChapter([&](int chapter) { lastChapter = chapter; });
  Messenger::AddEventListener(Notif::CHAPTERGIFTBAG_UPDATE, onChapter);
  // Called on the manager itself, so the registry does not hear of this END. The event carries the
  // chapter, 3, and not the package id, 7.
  chapters->UpdateChapterGiftBagInfoList(Push(7, 0, TIME_LIMIT_UPD_OPTION_END));
  EXPECT_EQ(lastChapter, 3);
  EXPECT_EQ(chapters->GetOneChapterGiftBagInfoInTime(3), nullptr);
  // Opened again with the same id: ended here until the next login, while the registry restarts it.
  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, Push(7, 0, TIME_LIMIT_UPD_OPTION_END));
  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, Push(7, 80));
  // The current package is picked by valuePackageID: with none set there is no entry; with 7 the
  // kept entry is found, out of time.
  EXPECT_TRUE(chapters->CurChapterGiftBagInfo() == nullptr);
  chapters->valuePackageID = 7;
  EXPECT_TRUE(chapters->CurChapterGiftBagInfo()->isBeyondTime());
  ASSERT_TRUE(registry->GetGiftBagCollectionInfo(7));
  EXPECT_NEAR(registry->GetGiftBagCollectionInfo(7)->CountTime(), 80, 1) << "the running clock moved a little";
  Messenger::RemoveEventListener(Notif::CHAPTERGIFTBAG_UPDATE, onChapter);

  auto* info = chapters->chapterGiftBagInfoList[0].get();
  EXPECT_EQ(info->chapterTxt(), "Chapter 3");
  EXPECT_EQ(info->FeeIconKind(), 1) << "cost type 7: diamonds";
  EXPECT_FALSE(info->isMoneyFee());
  // The country changes after the entries were made, so the prices below must be built when asked
  // for. The price is PriceHKD of top-up row 80, the discountPrice comes from the package's own
  // row.
  VersionsControl::countryCode = "HK";
  auto* money = chapters->chapterGiftBagInfoList[1].get();
  EXPECT_EQ(money->showPrice(), "<size=32>HK$</size>6.5");
  EXPECT_EQ(money->discountPrice(), "<size=26>HK$</size>99");
}

TEST_F(PackageTest, AChapterPackageIsBoughtThroughTheHub) {
  hub->Init(SDKType::None);
  ChapterGiftBagService::gi()->InitializeData();
  Reply(LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT, Chapters({{7, 100}, {8, 100}}));
  int ok = 0, failed = 0;
  auto buy = [&] {
    ChapterGiftBagService::gi()->C2S_BuyChapterGiftBag(CallBack<>([&] { ++ok; }), CallBack<>([&] { ++failed; }));
  };
  const size_t sent = net->sentPackets.size();
  buy();
  EXPECT_EQ(net->sentPackets.size(), sent) << "no current package: nothing bought";
  EXPECT_EQ(ok + failed, 0);

  chapters->valuePackageID = 7;
  buy();
  // On the wire 08 07 is field 1 with the package id 7, and 10 02 is field 2 with 2, equal to the
  // row's PurchaseType.
  EXPECT_EQ(SentOf<c2l_value_package_buy>(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY).back().SerializeAsString(),
            std::string("\x08\x07\x10\x02", 4));
  // An unset result reads as false, so the default reply is a refusal.
  l2c_value_package_buy refused;
  Reply(LOGIC_MSG_L2C_VALUE_PACKAGE_BUY, refused);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(RewardPanels(), 0u);

  chapters->valuePackageID = 8;
  buy();
  // PurchaseType 1 takes the money path: the order names the top-up row 80, not the package 8.
  EXPECT_EQ(SentOf<c2l_generate_recharge_order>(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER).back().commodity_id(), 80);
}

TEST_F(PackageTest, TheValuePackageCountdownReadsDaysOrAClockAndEndsBelowASecond) {
  struct Case {
    int64_t remaining;
    std::string text;
  };
  // Above one day only whole days are shown, so 86401 s is 1; exactly 86400 still reads as a
  // clock. 3661 is an hour, a minute and a second.
  for (const Case& c : {Case{86401, "P1D"}, Case{86400, "P:24:00:00"}, Case{59, "P:00:00:59"}, Case{3661, "P:01:01:01"},
                        Case{0, ""}, Case{-5, ""}})
    EXPECT_EQ(ValuePackageView::CountDownText(c.remaining, "P", "D"), c.text) << c.remaining;
  // Rewards 1..4 sit in slots 3, 4, 2, 1.
  EXPECT_EQ(ValuePackageView::kSlotOfReward, (std::array<int, 4>{2, 3, 1, 0}));
}

TEST_F(PackageTest, TheCollectionViewsArrowsFollowThePickedPackageAndStrayStepsDoNothing) {
  Merge(Push(1, 30));
  Merge(Push(7, 30));
  Merge(Push(10, 30));
  auto* go = engine::GameObject::Create("GiftBagCollectionView");
  auto* view = go->AddComponent<ui::GiftBagCollectionView>();
  auto* left = engine::GameObject::Create("Left");
  auto* right = engine::GameObject::Create("Right");
  view->leftBtn = left->transform();
  view->rightBtn = right->transform();
  view->infos = *registry->infos;
  ASSERT_EQ(view->infos.size(), 3u);
  struct Case {
    int index;
    bool left, right;
  };
  for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
    view->RefreshBtn(c.index);
    EXPECT_EQ(left->activeSelf(), c.left) << c.index;
    EXPECT_EQ(right->activeSelf(), c.right) << c.index;
  }
  view->infos.resize(1);
  view->RefreshBtn(0);
  EXPECT_FALSE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
  view->selectIndex = 0;
  // A step from 0 would reach index 1 in a list of one.
  view->ClickRightBtn();
  EXPECT_EQ(view->selectIndex, 0) << "past the list: nothing";
}

TEST_F(PackageTest, TheChapterScreenBuysItsPackageClosesOnSuccessAndTellsWhenItRanOut) {
  hub->Init(SDKType::None);
  packages->InitializeData();
  ChapterGiftBagService::gi()->InitializeData();
  Reply(LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT, Chapters({{7, 100}}));
  chapters->valuePackageID = 7;
  int afterBuy = 0;
  CallBack<> counted([&] { ++afterBuy; });
  Messenger::AddEventListener(Notif::GIFTBAGCOLLECTION_AFTERBUY, counted);
  auto* go = engine::GameObject::Create("ChapterGiftBagView");
  auto* view = go->AddComponent<ui::ChapterGiftBagView>();

  PopupMessageManager::needShows.clear();
  // BuyGift only queues the question; the purchase itself is started by Buy, called directly
  // below.
  view->BuyGift();
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(PopupMessageManager::needShows[0]->type, PanelType::GiftBag);

  view->Buy();
  l2c_value_package_buy refused;
  Reply(LOGIC_MSG_L2C_VALUE_PACKAGE_BUY, refused);
  EXPECT_TRUE(go->activeSelf()) << "a failed purchase leaves the screen";
  EXPECT_EQ(afterBuy, 0);
  view->Buy();
  l2c_value_package_buy bought;
  bought.set_result(true);
  Reply(LOGIC_MSG_L2C_VALUE_PACKAGE_BUY, bought);
  EXPECT_EQ(afterBuy, 1);
  EXPECT_FALSE(go->activeSelf());

  go->SetActive(true);
  chapters->UpdateChapterGiftBagInfoList(Push(7, 0, TIME_LIMIT_UPD_OPTION_END));
  // Two buys went out above, so the count is taken before the third try.
  const size_t sent = SentOf<c2l_value_package_buy>(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY).size();
  view->Buy();
  EXPECT_EQ(SentOf<c2l_value_package_buy>(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY).size(), sent) << "run out: nothing bought";
  EXPECT_FALSE(go->activeSelf());
  Messenger::RemoveEventListener(Notif::GIFTBAGCOLLECTION_AFTERBUY, counted);
}

}  // namespace
}  // namespace varel::game
