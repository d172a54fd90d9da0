// The level-up panel: the level model and its room, counted and overflowing experience, the predicted
// level against the animated one, the bar's timing, hold-to-repeat, the one-click plan, the cost and the
// button's state, and the request with its success and refusal.
#include "game/workshop/level_up.h"

#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/items/equip_item.h"
#include "frame/items/materials.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/outfits_joins.h"
#include "game/workshop/star_up.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "game/workshop/workshop_panels.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "tests/support/ui_fixture.h"
#include "tools/waits.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

// The ids differ in their cap and cost ratio. The star table below is keyed by id * 100 + star, so
// kCoat at star 0 reads row 60100.
constexpr int kCoat = 601, kCapped = 602, kPricey = 603, kTen = 604;

// The fixture builds the two halves of the panel by hand: the stats half, which holds the level
// model, and the item counters, which feed it taps. Tables, gold and stock are fakes, and the
// tests read both the model's fields and the texts it writes.
class LevelUpTest : public varel::testing::UiScreen<varel::testing::PopupTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    ItemEquipDB::Create();
    // The ratio scales the level table's experience: at 10.0 level 1 needs 1000 instead of 100.
    // The last two outfits have no BaseAttrRatio.
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", kCoat}, {"LevelUpCostRatio", 1.0}, {"BaseAttrRatio", "1_1"}},
                                   {{"Id", kCapped}, {"LevelUpCostRatio", 1.0}, {"BaseAttrRatio", "1_1"}},
                                   {{"Id", kPricey}, {"LevelUpCostRatio", 10.0}},
                                   {{"Id", kTen}, {"LevelUpCostRatio", 10.0}}}}});
    // need(1) = 100, need(2) = 50, need(3) = 100 ... at ratio 1; attribute 1 grows 10 per level.
    json levels = json::array();
    for (int level = 1; level <= 10; ++level)
      levels.push_back({{"Id", level}, {"Exp", level == 2 ? 50 : 100}, {"Attribute", "1_" + std::to_string(level * 10)}});
    EquipBaseAttributeDB::Create();
    EquipBaseAttributeDB::gi()->Init(json{{"EquipBaseAttribute", levels}});
    EquipExtraAttributeDB::Create();
    // MaxLevel is the level cap at that star. Rows exist for star 0 alone, and an extra attribute
    // of 1250 on percent attribute 24 reads as 12.5%.
    EquipExtraAttributeDB::gi()->Init(json{{"EquipExtraAttribute",
                                            {{{"Id", kCoat * 100}, {"MaxLevel", 2}, {"ExtraAttr", "24_1250"}},
                                             {{"Id", kCapped * 100}, {"MaxLevel", 1}},
                                             {{"Id", kPricey * 100}, {"MaxLevel", 10}},
                                             {{"Id", kTen * 100}, {"MaxLevel", 2}}}}});
    ConstantDB::Create();
    // Coins are the counted experience times this ratio, so 30 experience cost 60.
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "EquipCoinRatio"}, {"ValueFloat", 2.0}}}}});
    ItemDB::Create();
    json items = json::array();
    for (int k = 0; k < 4; ++k) items.push_back({{"Id", 102001 + k}, {"Type", 2}, {"Parm1", exp[k]}, {"Name", 900 + k}});
    ItemDB::gi()->Init(json{{"Item", items}});
    AttributeDB::Create();
    AttributeDB::gi()->Init(json{{"Attribute", {{{"Id", 1}, {"IsPercent", 0}}, {{"Id", 24}, {"IsPercent", 1}}}}});
    json texts = json::array();
    // Each text is "t" plus its id, so an expected "t93" names exactly which message was chosen.
    for (int id : {84, 86, 93, 111, 128}) texts.push_back({{"Id", id}, {"Text", "t" + std::to_string(id)}});
    TextDB::gi()->Reset();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", texts}});
    // The joins read the fixture's members at the time of the call, so a test can change gold or
    // stock midway. The panel notices such a change only when something makes it read again.
    joins.Replace(FrameJoins::Get().gold, [this] { return gold; });
    // The range check keeps the array index within 0 to 3, and any other id counts as not owned.
    joins.Replace(OutfitsJoins::Get().materialCount, [this](int id) { return id >= 102001 && id <= 102004 ? owned[id - 102001] : 0; });
    joins.Replace(OutfitsJoins::Get().ownedOutfits, [this] { return outfits; });

    engine::GameObject* panel = Rect("UpgradePanel", canvas);
    panel->AddComponent<engine::CanvasGroup>();
    stats = panel->AddComponent<ItemStatsControl>();
    auto text = [&](const char* name) { return Rect(name, panel)->AddComponent<engine::Text>(); };
    stats->OriginLevelText = text("Origin");
    stats->TargetLevelText = text("Target");
    stats->LimitLevelText = text("Limit");
    stats->CostText = text("Cost");
    stats->GoldText = text("Gold");
    stats->SuccessOriginLevelText = text("SuccessOrigin");
    stats->SuccesstargetLevelText = text("SuccessTarget");
    stats->_EXPBar = Rect("Bar", panel)->AddComponent<UpgradeEXPBar>();
    stats->_OriginEXPBar = Rect("Backdrop", panel)->AddComponent<UpgradeEXPBar>();
    stats->StatsChangingLayout = Rect("Rows", panel)->transform();
    engine::GameObject* row = Rect("Row", panel);
    auto* bar = row->AddComponent<UpgradeStatsChangingBar>();
    bar->OriginNum = Rect("O", row)->AddComponent<engine::Text>();
    bar->NumChanged = Rect("C", row)->AddComponent<engine::Text>();
    bar->Sign = Rect("S", row)->AddComponent<engine::Text>();
    // The row is a template that stays inactive and outside the layout, so Rows() counts only what
    // the panel put there.
    row->SetActive(false);
    stats->_upgradeStatsPrefab = row;
    stats->EXPItemBtns = Rect("ItemBtns", panel)->AddComponent<engine::CanvasGroup>();
    stats->OneClickMatBtn = Rect("OneClick", panel)->AddComponent<engine::Button>();
    stats->UpgradeBtn = Rect("UpgradeBtn", panel)->AddComponent<engine::Button>();
    stats->DisabledUpgradeBtn = Rect("Greyed", panel)->AddComponent<engine::Button>();
    // The greyed button carries the message it would show, which Tooltip() reads back as the
    // reason for the refusal.
    stats->DisabledUpgradeBtn->gameObject()->AddComponent<MatsNotEnough>();
    stats->sign = Rect("Arrow", panel);

    engine::GameObject* counters = Rect("Items", canvas);
    items_ = counters->AddComponent<UpgradeEXPItemControl>();
    items_->EXPItem1Count = Rect("C1", counters)->AddComponent<engine::Text>();
    items_->EXPItem2Count = Rect("C2", counters)->AddComponent<engine::Text>();
    items_->EXPItem3Count = Rect("C3", counters)->AddComponent<engine::Text>();
    items_->EXPItem4Count = Rect("C4", counters)->AddComponent<engine::Text>();
    items_->EXPItem1MinusGroup = Rect("M1", counters);
    // The two halves point at each other: taps go from the counters to the stats, and the
    // one-click plan goes from the stats back to the counters.
    items_->_itemStatsControl = stats;
    stats->m_upgradeEXPItemControl = items_;
    driver.Step();  // first frames: the items' amounts
  }
  // Init on the counters starts the selection again, so Load can be called repeatedly within one
  // test. The experience argument is the outfit's total, not the part inside its level.
  void Load(int id, int level, int expTotal) {
    items_->Init();
    stats->InitItemStats(std::make_shared<EquipItem>(id, level, 0, 1, expTotal, 1));
  }
  std::string Tooltip() const { return stats->DisabledUpgradeBtn->gameObject()->GetComponent<MatsNotEnough>()->LogText; }
  // An active button that can't be pressed doesn't count, so both conditions are needed.
  bool CanLevelUp() const { return stats->UpgradeBtn->gameObject()->activeSelf() && stats->UpgradeBtn->interactable(); }
  std::vector<std::string> Tips() { return Queued(); }
  // Each row is flattened to "origin signchange", as in "10 +0", read in the layout's child order.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    engine::Transform* layout = stats->StatsChangingLayout.get();
    for (int k = 0; k < layout->childCount(); ++k) {
      auto* b = layout->GetChild(k)->gameObject()->GetComponent<UpgradeStatsChangingBar>();
      rows.push_back(b->OriginNum->text() + " " + b->Sign->text() + b->NumChanged->text());
    }
    return rows;
  }
  float Bar() const { return stats->_EXPBar->ExpPercentage; }

  int exp[4] = {10, 30, 100, 500};
  // Entry k belongs to item 102001 + k, the same order as the experience amounts above.
  int owned[4] = {5, 5, 5, 5};
  int64_t gold = 100000;
  std::vector<std::shared_ptr<EquipItem>> outfits;
  ItemStatsControl* stats = nullptr;
  UpgradeEXPItemControl* items_ = nullptr;
};

TEST_F(LevelUpTest, OneItemMovesTheBarAtTheSetSpeedAndCostsItsExperience) {
  Load(kCoat, 1, 0);
  EXPECT_FLOAT_EQ(Bar(), 0);
  EXPECT_EQ(stats->LimitLevelText->text(), "2");
  // The cap's own level counts towards the room: 100 for level 1 plus 50 for level 2.
  EXPECT_EQ(stats->_EXPToLevelLimit, 150);
  EXPECT_EQ(Tooltip(), "t86") << "nothing chosen";
  // Attribute 1 at level 1 is 10 with a ratio of 1. The second row is the star's extra attribute,
  // which levels don't change.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"10 +0", "12.5% +0%"}));
  items_->OnEXPItem2Click();  // 30
  EXPECT_EQ(items_->tmpItem2Count, 4);
  EXPECT_EQ(items_->EXPItem2Count->text(), "4");
  EXPECT_EQ(stats->CalFinalLvl, 1);
  EXPECT_EQ(stats->CostText->text(), "60");
  EXPECT_TRUE(CanLevelUp());
  // At speed 2 the fill is near 0.2 after 0.1 s, hence the loose bounds. The next step runs past
  // 0.15 s, so the bar must have stopped exactly on its target.
  driver.StepSeconds(0.1f);
  EXPECT_GT(Bar(), 0.1f);
  EXPECT_LT(Bar(), 0.3f);
  driver.StepSeconds(0.1f);
  EXPECT_FLOAT_EQ(Bar(), 0.3f) << "30 of 100 at speed 2 takes 0.15 s";
  EXPECT_FALSE(stats->InProcessing);
}

// The outfit's level, experience and star come from the server: the levels below it are one pass over the
// level table (no lookup, so no error, per level), and its star row's id cannot wrap onto another row.
TEST_F(LevelUpTest, AServersLevelWalksTheLevelTableOnceAndItsStarNamesNoOtherRow) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int id, level, star, exp;
    int64_t inLevel;  // the total less the rows below the level (100, 50, then 100 each up to level 10)
  } cases[] = {{kCoat, kMax, 0, 1000, 50},         {kCoat, kMin, 0, 40, 40},        {kCoat, -1, 0, 40, 40},
               {kCoat, 0, 0, 40, 40},              {kCoat, 10, 0, 900, 50},         {kCoat, 11, 0, 1000, 50},
               {kCoat, kMax, 0, kMin, kMin - 950LL}, {kCoat, 1, kMax, kMax, kMax},   {kMax, kMax, kMax, 0, 0},
               {kMin, 2, kMin, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.level) + " " + std::to_string(c.star));
    engine::LogCapture capture;
    const auto started = std::chrono::steady_clock::now();
    items_->Init();
    stats->InitItemStats(std::make_shared<EquipItem>(c.id, c.level, c.star, 1, c.exp, 1));
    // A tap and two seconds of animation follow the load, so the edge levels also pass through
    // prediction and the bar's movement, not just the first fill.
    items_->OnEXPItem1Click();
    driver.StepSeconds(2);
    // A loop that ran once per level up to the largest int would miss this time limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, varel::testing::kMustCome)
        << "a pass for each level";
    EXPECT_EQ(stats->_originEXP, c.inLevel);
    // Absent rows may log a few errors. The bound rules out one for each level walked.
    EXPECT_LT(capture.Count(engine::LogLevel::Error), 10u);
  }
}

TEST_F(LevelUpTest, TheLastItemOverflowsTheRoomUncountedAndRemovingItUncountsWhatCounted) {
  Load(kCoat, 1, 90);  // cap 2: room 10 + 50
  EXPECT_EQ(stats->_EXPToLevelLimit, 60);
  // The one-click target is the 10 missing from the level plus 1, just enough to pass the exactly
  // full state.
  EXPECT_EQ(stats->_EXPToLevelLimitForOneClick, 11);
  items_->OnEXPItem3Click();  // 100
  // The room drops by the item's whole 100 to -40, while only the 60 that fit are counted and paid
  // for: 60 * 2 = 120 coins. The prediction ends at level 2 with its 50 full.
  EXPECT_EQ(stats->_EXPToLevelLimit, -40);
  EXPECT_EQ(stats->_totalEXPGet, 60);
  EXPECT_EQ(stats->CostText->text(), "120");
  EXPECT_EQ(stats->CalFinalLvl, 2);
  EXPECT_EQ(stats->CalFinalEXP, 50);
  // The room is already negative, so this tap is refused before it touches stock or selection.
  items_->OnEXPItem1Click();
  EXPECT_EQ(Tips(), std::vector<std::string>{"t93"});
  EXPECT_EQ(items_->tmpItem1Count, 5) << "a refused tap takes nothing";
  // Removal has to take back the 60 that counted, not the item's 100, or the total would fall to
  // -40. The room regains the full 100 and returns to 60.
  items_->OnEXPItem3Remove();
  EXPECT_EQ(stats->_totalEXPGet, 0);
  EXPECT_EQ(stats->_EXPToLevelLimit, 60);
  EXPECT_EQ(stats->_targetLevel, 1);
  EXPECT_FLOAT_EQ(Bar(), 0.9f);
  EXPECT_TRUE(stats->OneClickMatBtn->gameObject()->activeSelf());
  items_->OnEXPItem3Remove();
  EXPECT_EQ(stats->_totalEXPGet, 0) << "nothing left to remove";
}

TEST_F(LevelUpTest, AnExactlyFullBarAnimatesTheNextLevelWhileThePredictionStays) {
  Load(kCoat, 1, 0);
  items_->OnEXPItem3Click();  // exactly need(1)
  // At exactly 100 of 100 the predicted level stays 1, and the success text follows that
  // prediction. The animated target moves on to 2, so the two must not be read as one value.
  EXPECT_EQ(stats->CalFinalLvl, 1);
  EXPECT_EQ(stats->SuccesstargetLevelText->text(), "1");
  driver.StepSeconds(1.0f);
  EXPECT_EQ(stats->TargetLevelText->text(), "2");
  EXPECT_EQ(Rows()[0], "10 +10") << "the rows follow the animated level";
}

TEST_F(LevelUpTest, AnOutfitAtItsCapRefusesEveryTapAndAMissingStarRowActsAsACap) {
  // 602 stands at its cap of 1, and 699 has no star row at all. Both get a room of 0, although 40
  // of level 1's 100 leaves the bar short of full.
  for (int id : {kCapped, 699}) {
    SCOPED_TRACE(id);
    // The tip queue is static and outlasts an iteration, so it is emptied to keep the first id's
    // tip out of the second check.
    PopupMessageManager::needShows.clear();
    Load(id, 1, 40);
    EXPECT_EQ(stats->_EXPToLevelLimit, 0);
    EXPECT_FALSE(CanLevelUp());
    EXPECT_EQ(Tooltip(), "t93");
    EXPECT_FALSE(stats->OneClickMatBtn->gameObject()->activeSelf());
    items_->OnEXPItem4Click();
    EXPECT_EQ(Tips(), std::vector<std::string>{"t93"});
  }
}

TEST_F(LevelUpTest, GoldDecidesTheButtonAndNoOutfitEmptiesThePanel) {
  Load(kCoat, 1, 0);
  gold = 59;
  items_->OnEXPItem2Click();  // costs 60
  EXPECT_FALSE(CanLevelUp());
  EXPECT_EQ(Tooltip(), "t128");
  gold = 60;
  // Raising the gold alone changes nothing on the panel; the event makes it compare the cost of 60
  // with the purse again.
  Messenger::DispatchEvent("GOLD_UPDATE");
  EXPECT_TRUE(CanLevelUp());
  // A null outfit is a valid input that empties and hides the panel, with its own message on the
  // greyed button.
  stats->InitItemStats(nullptr);
  EXPECT_EQ(Tooltip(), "t111");
  EXPECT_EQ(stats->OriginLevelText->text(), "-");
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(stats->EXPItemBtns->interactable());
  EXPECT_FALSE(stats->gameObject()->activeSelf());
}

TEST_F(LevelUpTest, HoldingRepeatsFasterTheLongerItIsHeldOneStepAFrameAtMost) {
  // At ratio 10 the ten levels need 1000 + 500 + 8 * 1000 = 9500 experience, which is 950 items of
  // 10. The room therefore can't end the hold early.
  Load(kPricey, 1, 0);  // room for 950 of item 1
  owned[0] = 1000;
  // The stock changed after Load, so the counters are initialised again to work with 1000.
  items_->Init();
  items_->OnEXPItem1KeyDown();
  EXPECT_EQ(items_->Selected(1), 1) << "the first at once";
  driver.StepDelta(0.04f, 3);
  EXPECT_EQ(items_->Selected(1), 1) << "the next after 0.1 s";
  driver.StepDelta(0.04f);
  EXPECT_EQ(items_->Selected(1), 2);
  // The four frames so far make 0.16 s, and these 1.88 s bring the hold to 2.04 s, just past the
  // change of pace.
  driver.StepDelta(0.01f, 188);  // to 2 s held
  int before = items_->Selected(1);
  // One second at 0.05 s a step is 20 choices. The tolerance of 1 absorbs where the timer stood at
  // the start.
  driver.StepDelta(0.01f, 100);
  EXPECT_NEAR(items_->Selected(1) - before, 20, 1) << "every 0.05 s from 2 s";
  driver.StepDelta(0.01f, 200);  // to 5 s
  driver.StepDelta(0.05f);       // the timer now holds at least one interval
  before = items_->Selected(1);
  // Each 0.05 s frame holds two intervals of 0.025 s, so without the limit of one a frame this
  // would give 20.
  driver.StepDelta(0.05f, 10);
  EXPECT_EQ(items_->Selected(1) - before, 10) << "every 0.025 s from 5 s, yet one a frame";
  items_->OnEXPItem1KeyUp();
  before = items_->Selected(1);
  // After release, time alone must not choose anything more.
  driver.StepDelta(0.05f, 5);
  EXPECT_EQ(items_->Selected(1), before);
}

TEST_F(LevelUpTest, HoldingWithNoneLeftRepeatsTheTipUntilRelease) {
  Load(kPricey, 1, 0);
  owned[1] = 0;
  items_->Init();
  items_->OnEXPItem2KeyDown();
  // The key stays down although nothing can be chosen, so refusals go on at the repeat pace. The
  // three frames after the release must add none.
  driver.StepDelta(0.1f, 3);
  items_->OnEXPItem2KeyUp();
  driver.StepDelta(0.1f, 3);
  int refused = 0;
  // Refusals are counted in the log because the tip queue keeps one entry however often the same
  // tip is raised.
  for (const auto& e : log.Entries()) refused += e.text.find("Materials Not Enough!") != std::string::npos;
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(Tips(), std::vector<std::string>{"t84"}) << "the queue holds one of a kind";
}

TEST_F(LevelUpTest, OneClickPlansLargestFirstThenOneMoreOfTheFirstLeft) {
  struct Case {
    const char* what;
    int counts[4];
    int64_t gold;
    std::vector<int> chosen;
    std::vector<std::string> tips;
  };
  // Items of 10, 50, 100, 500; kTen at 381 of 1000 with cap 2: room 1119, one-click target 620.
  for (const Case& c : {Case{"enough gold", {5, 5, 5, 5}, 100000, {3, 0, 1, 1}, {}},
                        Case{"gold for 310 experience", {5, 5, 5, 5}, 620, {1, 0, 3, 0}, {}},
                        Case{"no items, gold short", {0, 0, 0, 0}, 20, {0, 0, 0, 0}, {"t128"}},
                        Case{"no items, gold enough", {0, 0, 0, 0}, 100000, {0, 0, 0, 0}, {}}}) {
    SCOPED_TRACE(c.what);
    PopupMessageManager::needShows.clear();
    const int amounts[4] = {10, 50, 100, 500};
    for (int k = 0; k < 4; ++k) {
      exp[k] = amounts[k];
      owned[k] = c.counts[k];
    }
    items_->FillItems();
    gold = c.gold;
    // Loading comes after stock and gold are set, and it clears the previous case's selection
    // before the plan is made.
    Load(kTen, 1, 381);
    ASSERT_EQ(stats->_EXPToLevelLimitForOneClick, 620);
    stats->JumpToFullEXP();
    EXPECT_EQ((std::vector<int>{items_->Selected(1), items_->Selected(2), items_->Selected(3), items_->Selected(4)}),
              c.chosen);
    EXPECT_EQ(Tips(), c.tips);
  }
  // The one-click path leaves the bar five times faster than the speed of 2 used by single taps.
  EXPECT_FLOAT_EQ(stats->SPEED, 10);
}

TEST_F(LevelUpTest, OnlyTheExperienceItemsRefreshTheCounts) {
  Load(kCoat, 1, 0);
  items_->OnEXPItem1Click();
  // The stock changes first, so a refresh on the unrelated item 555 would already show 8 instead
  // of 4.
  owned[0] = 9;
  Messenger::DispatchEvent<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
      "ITEM_INFO_UPDATED", nullptr, std::make_shared<Materials>(555, 1));
  EXPECT_EQ(items_->EXPItem1Count->text(), "4");
  Messenger::DispatchEvent<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
      "ITEM_INFO_UPDATED", nullptr, std::make_shared<Materials>(102001, 9));
  EXPECT_EQ(items_->EXPItem1Count->text(), "8") << "owned less selected";
}

TEST_F(LevelUpTest, AServersItemCountAtTheIntsEdgesNeitherWrapsNorLetsAnItemBeChosen) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int owned;
    std::string shown;  // owned less the one chosen
    int chosen;         // after another tap
  };
  // The smallest int less one chosen stays at the smallest int instead of wrapping to a huge
  // stock. At -1 and 0 the shown count goes negative and the second tap is refused, so the
  // selection remains 1.
  for (auto t : {Case{kMax, std::to_string(kMax - 1), 2}, Case{kMin, std::to_string(kMin), 1},
                 Case{-1, "-2", 1}, Case{0, "-1", 1}, Case{5, "4", 2}}) {
    SCOPED_TRACE(t.owned);
    // Five are owned at first so that the first tap succeeds; the edge value arrives afterwards,
    // as an update would bring it.
    owned[0] = 5;
    Load(kCoat, 1, 0);
    items_->OnEXPItem1Click();
    owned[0] = t.owned;
    Messenger::DispatchEvent<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
        "ITEM_INFO_UPDATED", nullptr, std::make_shared<Materials>(102001, t.owned));
    EXPECT_EQ(items_->EXPItem1Count->text(), t.shown);
    items_->OnEXPItem1Click();
    EXPECT_EQ(items_->Selected(1), t.chosen);
    // Removal works whatever the stock now says, because it depends on the selection.
    items_->OnEXPItem1Remove();
    EXPECT_EQ(items_->Selected(1), t.chosen - 1);
  }
}

// The request tests add the network, the controller and the action button to the panel above. The
// controller and the button share the same two halves, so a request, its answer and the refill all
// act on what the tests read.
class LevelUpRequestTest : public LevelUpTest {
 protected:
  void SetUp() override {
    LevelUpTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ClothService::Create();
    controller = UpgradeController::Create(true);
    controller->itemStatsControl = stats;
    controller->upgradeEXPItemControl = items_;
    engine::GameObject* overlay = Rect("Success", canvas);
    success = overlay->AddComponent<engine::CanvasGroup>();
    success->alpha(0);
    // The action component needs a Button on its own object, which the first test reads to see
    // that it is disabled while waiting.
    engine::GameObject* action = Rect("Action", canvas);
    action->AddComponent<engine::Button>();
    button = action->AddComponent<UpgradeBtn>();
    button->_itemStatsControl = stats;
    button->_upgradeEXPItemControl = items_;
    button->UpgradeSuccess = success;
  }
  // The outfit goes in through the controller, then two taps on item 2 and the button press send
  // one request with a count of 2.
  void Pick(const std::shared_ptr<EquipItem>& outfit) {
    controller->InitUpgradeItemStats(outfit);
    items_->OnEXPItem2Click();
    items_->OnEXPItem2Click();
    button->OnUpgradeBtnClicked();
  }

  engine::Ref<NetworkManager> net;
  engine::Ref<UpgradeController> controller;
  engine::CanvasGroup* success = nullptr;
  UpgradeBtn* button = nullptr;
};

TEST_F(LevelUpRequestTest, ATapSendsTheSelectionAndARefusalRebuildsFromTheInventory) {
  auto before = std::make_shared<EquipItem>(kCoat, 1, 0, 1, 0, 1);
  auto after = std::make_shared<EquipItem>(kCoat, 1, 0, 1, 70, 1);
  // The inventory already holds the newer outfit under the same id, so a rebuild from it can be
  // told from keeping the old pointer.
  outfits = {after};
  Pick(before);
  c2l_strengthen_equipment sent;
  // Parsing the frame held for this message id checks what would go out, not just that the button
  // was pressed.
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT)));
  ASSERT_EQ(sent.consumables_size(), 1);
  EXPECT_EQ(sent.consumables(0).item_id(), 102002);
  EXPECT_EQ(sent.consumables(0).item_count(), 2);
  EXPECT_EQ(items_->Selected(2), 0) << "the selection starts again at once";
  EXPECT_FALSE(button->gameObject()->GetComponent<engine::Button>()->interactable());
  // The refusal is simulated on the client's side, and the frame after it lets the handler run
  // before the panel is read.
  net->ReceiveError(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT);
  driver.Step();
  EXPECT_EQ(stats->_equipItem, after);
  EXPECT_FLOAT_EQ(success->alpha(), 0) << "no success shown";
}

TEST_F(LevelUpRequestTest, SuccessShowsThePanelForThreeSecondsThenReloads) {
  auto after = std::make_shared<EquipItem>(kCoat, 2, 0, 1, 110, 1);
  outfits = {after};
  Pick(std::make_shared<EquipItem>(kCoat, 1, 0, 1, 0, 1));
  // The success handler is called directly, without a server answer. It shows the overlay at once
  // and leaves the reload for later.
  button->ClothUpgradeSuccess();
  EXPECT_FLOAT_EQ(success->alpha(), 1);
  EXPECT_TRUE(success->blocksRaycasts());
  // At 2.5 s the old outfit must still be in place; 0.7 s later the total is 3.2 s, past the three
  // seconds.
  driver.StepSeconds(2.5f);
  EXPECT_NE(stats->_equipItem, after);
  driver.StepSeconds(0.7f);
  EXPECT_EQ(stats->_equipItem, after);
  EXPECT_FALSE(success->blocksRaycasts());
  EXPECT_EQ(stats->OriginLevelText->text(), "2");
}

}  // namespace
}  // namespace varel::game
