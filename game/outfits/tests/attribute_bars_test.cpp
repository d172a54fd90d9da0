// The attribute rows: value texts, a change row's roll, blink and clear, the change lists of a swap with
// their grid adjustments, and the triangle's corner lengths.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "game/outfits/stats_bar.h"
#include "game/outfits/wardrobe_panels.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

TEST(OutfitValueText, FormatsOfTheRows) {
  struct Case {
    float value;
    bool percent;
    std::string plain, bonus, change, detailed;
  };
  // With percent set, a value counts hundredths of a percent, so 1234 reads 12.34% and trailing
  // zeros drop (1200 is 12%). The detailed column keeps one decimal, which turns 4 (0.04%) into
  // 0%. The bonus column puts its plus in front without looking at the sign, so -1255 comes out as
  // +-12.55%.
  const std::vector<Case> cases = {
      {1234, true, "12.34%", "+12.34%", "12.34%", "12.3%"},
      {1200, true, "12%", "+12%", "12%", "12%"},
      {1250, true, "12.5%", "+12.5%", "12.5%", "12.5%"},
      {1255, true, "12.55%", "+12.55%", "12.55%", "12.6%"},  // half away from zero
      {-1255, true, "-12.55%", "+-12.55%", "-12.55%", "-12.6%"},
      {4, true, "0.04%", "+0.04%", "0.04%", "0%"},
      {37, false, "37", "+37", "37", "37"},
  };
  for (const auto& c : cases) {
    // Plain and Bonus take whole numbers while the two change-row formats take the fractional
    // value of a running roll. The table holds whole values, so the cast loses nothing.
    const int whole = static_cast<int>(c.value);
    EXPECT_EQ(outfit_text::Plain(whole, c.percent), c.plain) << c.value;
    EXPECT_EQ(outfit_text::Bonus(whole, c.percent), c.bonus) << c.value;
    EXPECT_EQ(outfit_text::ChangeRow(c.value, c.percent), c.change) << c.value;
    EXPECT_EQ(outfit_text::DetailedChangeRow(c.value, c.percent), c.detailed) << c.value;
  }
  // Truncated toward zero, saturating.
  EXPECT_EQ(outfit_text::ChangeRow(-10.7f, false), "-10");
  // 3e12 does not fit an int, and a bare C++ cast of it would be undefined. The text has to stop
  // at the largest int instead.
  EXPECT_EQ(outfit_text::ChangeRow(3e12f, false), "2147483647");
}

// Fixture with small attribute and outfit tables, in which maps take the place of the attribute
// grids. A test sets finals and bases directly, runs a spawner or the triangle, and reads back
// both the rows and what was written to the grids.
class AttributeBarsTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    AttributeDB::Create();
    AttributeDB::gi()->Init(json{{"Attribute",
                                  {{{"Id", 1}, {"Name", 901}, {"IsPercent", 0}},
                                   {{"Id", 2}, {"Name", 902}, {"IsPercent", 0}},
                                   {{"Id", 10}, {"Name", 910}, {"IsPercent", 1}},
                                   {{"Id", 11}, {"Name", 911}, {"IsPercent", 1}}}}});
    TextDB::Create();
    // Of the attribute names 901, 902, 910 and 911 only 901 has a text here, so HP is the one name
    // a test can compare.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 901}, {"Text", "HP"}}, {{"Id", 181}, {"Text", "Physical"}}}}});
    // Outfit 301 at level 1: hp 3.9, hp bonus 5 %, attack 40, physical damage 3.9.
    EquipBaseAttributeDB::Create();
    EquipBaseAttributeDB::gi()->Init(
        json{{"EquipBaseAttribute", {{{"Id", 1}, {"Exp", 0}, {"Attribute", "1_3.9|24_500|2_40|10_3.9"}}}}});
    ItemEquipDB::Create();
    // The ratio is 1 for each of the four attributes, so the base values above reach the outfit
    // unscaled.
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 301}, {"RoleId", 2}, {"Position", 1},
                                                 {"BaseAttrRatio", "1_1|24_1|2_1|10_1"}}}}});
    ClothEquipping::Create();

    auto& grids = OutfitsJoins::Get();
    // Reading through operator[] gives 0 for an attribute that no test has set, so a missing entry
    // acts as a zero stat.
    joins.Replace(grids.finalAttribute, [this](int role, int attr) { return finals[{role, attr}]; });
    joins.Replace(grids.baseAttribute, [this](int role, int attr) { return bases[{role, attr}]; });
    // A change is booked twice: into the total, and into clothShare, which starts at 0 and so
    // shows the outfit's part alone. Taking off 53 hp from 2000 leaves 1947 in finals and -53 in
    // clothShare.
    joins.Replace(grids.addTryOn, [this](int role, int attr, int32_t change) {
      finals[{role, attr}] += change;
      clothShare[{role, attr}] += change;
    });
  }

  // A change row with every part bound; `parent` null puts it on the canvas.
  StatsChangingBar* MainRow(engine::GameObject* parent = nullptr) {
    engine::GameObject* row = Rect("Row", parent ? parent : canvas);
    auto* bar = row->AddComponent<StatsChangingBar>();
    bar->_icon = Rect("Icon", row)->AddComponent<engine::Image>();
    bar->_name = Rect("Name", row)->AddComponent<engine::Text>();
    bar->_origNumText = Rect("Orig", row)->AddComponent<engine::Text>();
    bar->_sign = Rect("Sign", row)->AddComponent<engine::Text>();
    bar->_changeNumText = Rect("Change", row)->AddComponent<engine::Text>();
    bar->_signImage = Rect("Arrow", row)->AddComponent<engine::Image>();
    return bar;
  }
  // Icon, name and both arrow images stay unbound. The test that uses this row reads the change
  // numbers and whether the second value is visible.
  DetailedStatsChangingBar* DetailedRow(engine::GameObject* parent) {
    engine::GameObject* row = Rect("Row", parent);
    auto* bar = row->AddComponent<DetailedStatsChangingBar>();
    bar->_origNumText = Rect("Orig", row)->AddComponent<engine::Text>();
    bar->_sign = Rect("Sign", row)->AddComponent<engine::Text>();
    bar->_changeNumText = Rect("Change", row)->AddComponent<engine::Text>();
    bar->_origNumTextSEC = Rect("Orig2", row)->AddComponent<engine::Text>();
    bar->_signSEC = Rect("Sign2", row)->AddComponent<engine::Text>();
    bar->_changeNumTextSEC = Rect("Change2", row)->AddComponent<engine::Text>();
    bar->nothaveSecNumSign = Rect("None", row);
    return bar;
  }
  static std::shared_ptr<EquipItem> Piece(int id) { return std::make_shared<EquipItem>(id, 1, 1, 1, 0, 1); }

  // Keyed by character, then attribute id.
  std::map<std::pair<int, int>, int32_t> finals, bases, clothShare;
};

TEST_F(AttributeBarsTest, ARiseRollsToItsTargetBlinksAndClearsItsChange) {
  StatsChangingBar* bar = MainRow();
  bar->inil(nullptr, "HP", 100, 37, false);
  EXPECT_EQ(bar->_origNumText->text(), "100");
  EXPECT_EQ(bar->_sign->text(), "+");
  EXPECT_EQ(bar->_changeNumText->text(), "0");
  EXPECT_FLOAT_EQ(bar->_signImage->color().a, 1);

  // 0.4 s lies before the half second of delay and the further 0.2 s lies past it, so the two
  // steps pin the start from both sides.
  driver.StepSeconds(0.4f);
  EXPECT_FALSE(bar->startRolling) << "the roll waits half a second";
  driver.StepSeconds(0.2f);
  EXPECT_TRUE(bar->startRolling);
  // startRolling drops back to false when the roll reaches its target. Waiting on the flag keeps
  // the test independent of changingDuration.
  ASSERT_TRUE(driver.StepUntil([&] { return !bar->startRolling; }, 30));
  EXPECT_EQ(bar->_origNumText->text(), "137");
  EXPECT_EQ(bar->_changeNumText->text(), "37");
  // The change must still be readable 0.9 s after the roll and be gone by 1.4 s. The arrow's alpha
  // is left unchecked here and read once the blink is over.
  driver.StepSeconds(0.9f);
  EXPECT_EQ(bar->_sign->text(), "+");
  EXPECT_EQ(bar->_changeNumText->text(), "37");
  driver.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(bar->_signImage->color().a, 0) << "the blink ended, the arrow gone";
  EXPECT_EQ(bar->_changeNumText->text(), "");
  EXPECT_EQ(bar->_sign->text(), "");
  EXPECT_EQ(bar->_origNumText->text(), "137");
}

TEST_F(AttributeBarsTest, AFallShowsItsMagnitudeAndNoChangeNeverRolls) {
  StatsChangingBar* fall = MainRow();
  // 1500 is 15% and -250 is 2.5 points down, so the row ends at 12.5%. The minus lives in the sign
  // text and the change text counts up from 0% without one.
  fall->inil(nullptr, "Crit", 1500, -250, true);
  EXPECT_EQ(fall->_sign->text(), "-");
  EXPECT_EQ(fall->_changeNumText->text(), "0%");
  // The flag is also false during the delay. Waiting for the end alone would succeed at once,
  // before the roll has begun.
  ASSERT_TRUE(driver.StepUntil([&] { return fall->startRolling; }, 30));
  ASSERT_TRUE(driver.StepUntil([&] { return !fall->startRolling; }, 30));
  EXPECT_EQ(fall->_origNumText->text(), "12.5%");
  EXPECT_EQ(fall->_changeNumText->text(), "2.5%");

  StatsChangingBar* still = MainRow();
  still->inil(nullptr, "HP", 100, 0, false);
  EXPECT_EQ(still->_sign->text(), "");
  EXPECT_EQ(still->_changeNumText->text(), "");
  EXPECT_FLOAT_EQ(still->_signImage->color().a, 0);
  // Three seconds cover the delay, a roll of the default one second and the blink, so a roll
  // started by mistake would show.
  driver.StepSeconds(3);
  EXPECT_EQ(still->_origNumText->text(), "100");
  EXPECT_EQ(still->_changeNumText->text(), "");
}

TEST_F(AttributeBarsTest, TakingOffShowsTheWornValuesAsFallsAndLowersTheGrids) {
  engine::GameObject* list = Rect("Main", canvas);
  auto* spawn = list->AddComponent<SpawnAttrChangeBar>();
  // The template hangs on the canvas, not under the list, so the child counts below see spawned
  // rows alone.
  engine::GameObject* prefab = MainRow()->gameObject();
  prefab->SetActive(false);
  spawn->changeBarPrefab = prefab;
  ClothEquipping::gi()->roleEquipping[2][1] = Piece(301);
  bases[{2, 1}] = 1000;  // the 5 % bonus is 50 flat
  finals[{2, 1}] = 2000;
  finals[{2, 2}] = 300;

  // An empty attribute map means nothing is put on, so the worn piece counts fully as a loss.
  spawn->SpawnChangeBar(2, 1, {});
  ASSERT_EQ(list->transform()->childCount(), 5);
  auto* hp = list->transform()->GetChild(0)->gameObject()->GetComponent<StatsChangingBar>();
  EXPECT_EQ(hp->_name->text(), "HP");
  // The row shows the total from before the change, although the grid already holds 1947 when the
  // call returns.
  EXPECT_EQ(hp->_origNumText->text(), "2000");
  EXPECT_EQ(hp->_sign->text(), "-");
  // 500 hundredths of a percent of the base 1000 is 50, and 53.9 is cut to 53, where rounding
  // would give 54.
  EXPECT_FLOAT_EQ(hp->_changingNum2, -53);  // trunc(3.9 + 50)
  auto* atk = list->transform()->GetChild(1)->gameObject()->GetComponent<StatsChangingBar>();
  EXPECT_FLOAT_EQ(atk->_changingNum2, -40);
  auto* def = list->transform()->GetChild(2)->gameObject()->GetComponent<StatsChangingBar>();
  EXPECT_EQ(def->_sign->text(), "") << "held by neither";
  EXPECT_EQ(finals[(std::pair{2, 1})], 2000 - 53);
  EXPECT_EQ(clothShare[(std::pair{2, 1})], -53);
  EXPECT_EQ(finals[(std::pair{2, 2})], 260);

  // Wearing it again into the now empty slot: rises of the same size; the rows rebuilt, not added.
  ClothEquipping::gi()->roleEquipping[2][1] = nullptr;
  auto overall = ItemEquipDB::gi()->GetItemEquipOverAllAttr(*Piece(301));
  spawn->SpawnChangeBar(2, 1, overall);
  // No frame passes between the call and this count, so the old rows must leave the list within
  // the call itself.
  ASSERT_EQ(list->transform()->childCount(), 5);
  EXPECT_FLOAT_EQ(list->transform()->GetChild(0)->gameObject()->GetComponent<StatsChangingBar>()->_changingNum2, 53);
  // Both directions cut 53.9 to 53, so taking off and wearing again cancel out and the grid does
  // not drift.
  EXPECT_EQ(finals[(std::pair{2, 1})], 2000);
}

TEST_F(AttributeBarsTest, TheMainListTruncatesEachSideTheDetailedListTheDifference) {
  ClothEquipping::gi()->roleEquipping[2][1] = Piece(301);  // 3.9 of hp and of physical damage
  AttrMap next;
  next[1] = 10.2f;
  next[10] = 10.2f;

  engine::GameObject* main = Rect("Main", canvas);
  auto* mainSpawn = main->AddComponent<SpawnAttrChangeBar>();
  engine::GameObject* mainPrefab = MainRow()->gameObject();
  mainPrefab->SetActive(false);
  mainSpawn->changeBarPrefab = mainPrefab;
  mainSpawn->SpawnChangeBar(2, 1, next);
  // Each side is cut first: 10.2 becomes 10, 3.9 becomes 3, and the row shows 7. No base health is
  // set here, so the worn 5 % bonus adds nothing to the hp side.
  EXPECT_FLOAT_EQ(main->transform()->GetChild(0)->gameObject()->GetComponent<StatsChangingBar>()->_changingNum2, 7);

  engine::GameObject* detailed = Rect("Detailed", canvas);
  auto* detailedSpawn = detailed->AddComponent<SpawnDetailedStatsChanging>();
  engine::GameObject* detailedPrefab = DetailedRow(canvas)->gameObject();
  detailedPrefab->SetActive(false);
  detailedSpawn->changeBarPrefab = detailedPrefab;
  detailedSpawn->SpawnChangeBar(2, 1, next);
  ASSERT_EQ(detailed->transform()->childCount(), 11);
  auto* physical = detailed->transform()->GetChild(0)->gameObject()->GetComponent<DetailedStatsChangingBar>();
  // Here the difference is taken first: 10.2 - 3.9 = 6.3, cut to 6. The same swap therefore reads
  // 7 in one list and 6 in the other.
  EXPECT_FLOAT_EQ(physical->_changingNum2, 6);
  EXPECT_TRUE(physical->_origNumTextSEC->gameObject()->activeSelf());
  EXPECT_FALSE(physical->nothaveSecNumSign->activeSelf());
  // The healing rows have one value.
  auto* healing = detailed->transform()->GetChild(9)->gameObject()->GetComponent<DetailedStatsChangingBar>();
  EXPECT_FALSE(healing->_origNumTextSEC->gameObject()->activeSelf());
  EXPECT_TRUE(healing->nothaveSecNumSign->activeSelf());

  // A character outside the grids gets no rows.
  engine::LogCapture log;
  mainSpawn->SpawnChangeBar(12, 1, next);
  // The rows of the earlier call for character 2 must go too, or the list would show another
  // character's changes.
  EXPECT_EQ(main->transform()->childCount(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "12"));
}

TEST_F(AttributeBarsTest, TriangleCornersFromTheAttributesNeverPastFullLength) {
  ConstantDB::Create();
  // A corner's length is base + dynamic * value / maximum, and these constants make a full corner
  // exactly 0.2 + 0.8 = 1.
  ConstantDB::gi()->Init(json{{"Constant",
                               {{{"Id", "BaseLength"}, {"ValueFloat", 0.2}},
                                {{"Id", "DynamicLength"}, {"ValueFloat", 0.8}},
                                {{"Id", "MaxAtk"}, {"Value", 1000}},
                                {{"Id", "MaxEHp"}, {"Value", 10000}},
                                {{"Id", "MaxSpd"}, {"Value", 0}}}}});
  engine::GameObject* go = Rect("Triangle", canvas);
  auto* triangle = go->AddComponent<StatsTrianglePointControl>();
  // point2 is left unbound, so Calculate has to work with a missing corner, and the speed length
  // is still computed.
  triangle->point1 = Rect("P1", go)->rectTransform();
  triangle->point3 = Rect("P3", go)->rectTransform();
  finals[{3, 2}] = 500;
  finals[{3, 1}] = 1000000;
  triangle->Calculate(3);
  // 0.2 + 0.8 * 500 / 1000 = 0.6. The lengths are ready as soon as Calculate returns, while the
  // points need the one-second move to get there.
  EXPECT_FLOAT_EQ(triangle->atkLength, 0.6f);
  // Health of 1000000 is far past the maximum of 10000, so the length is held at 1.
  EXPECT_FLOAT_EQ(triangle->ehpLength, 1.0f);
  EXPECT_FLOAT_EQ(triangle->spdLength, 0.2f) << "a maximum of 0 leaves the base length";
  driver.StepSeconds(1.2f);
  EXPECT_FLOAT_EQ(triangle->point3->anchoredPosition().x, 114 * 0.6f);
  EXPECT_FLOAT_EQ(triangle->point1->anchoredPosition().y, 130);

  // With the map empty each attribute reads 0, so a second Calculate must bring the corners back
  // to the base length rather than leave them where the first one put them.
  finals.clear();
  triangle->Calculate(3);
  driver.StepSeconds(1.2f);
  EXPECT_FLOAT_EQ(triangle->point1Percentage, 0.2f);
  EXPECT_FLOAT_EQ(triangle->point3Percentage, 0.2f);
}

}  // namespace
}  // namespace varel::game
