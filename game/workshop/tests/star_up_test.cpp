// The star-up and skill stage-up panels: star marks, the greyed button's message from the star half then the cost half, the
// attribute rows, the material cells and their counts, the refill on a required material, and the
// success presentation.
#include "core/notif.h"
#include "frame/frame_joins.h"
#include "game/workshop/star_up.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/function_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/stage_tables.h"
#include "account/account_data_service.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/items/equip_item.h"
#include "game/outfits/outfits_joins.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "game/workshop/workshop_joins.h"
#include "game/workshop/workshop_panels.h"
#include "tools/replace_join.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Star rows use id * 100 + star, so kCoat spans 60100 to 60105, of which stars 0, 1 and 5 are
// filled in.
constexpr int kCoat = 601, kScarf = 602, kMaterial = 102001, kLongName = 102002;

// The fixture builds the star panel's two halves, the star display and the cost, around one pair
// of buttons. Both halves decide whether the button is greyed and why, so most tests fill both and
// read the combined result. Stock, gold and owned outfits are members that the joins read live.
class StarUpTest : public varel::testing::UiScreen<varel::testing::PopupTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    ItemEquipDB::Create();
    // A ratio of 0.1 on the table's 999 gives 99.9, which the rows show as 99: the fraction is
    // cut, not rounded.
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", kCoat}, {"BaseAttrRatio", "1_0.1"}}, {{"Id", kScarf}}}}});
    EquipBaseAttributeDB::Create();
    EquipBaseAttributeDB::gi()->Init(json{{"EquipBaseAttribute", {{{"Id", 1}, {"Attribute", "1_999"}}, {{"Id", 10}, {"Attribute", "1_999"}}}}});
    EquipExtraAttributeDB::Create();
    EquipExtraAttributeDB::gi()->Init(json{
        {"EquipExtraAttribute",
         {{{"Id", kCoat * 100 + 0}, {"MaxLevel", 10}, {"Consume", "1_602_2|1_102001_3|3_0_500"}, {"ExtraAttr", "24_1000|2_5"}},
          {{"Id", kCoat * 100 + 1}, {"MaxLevel", 20}, {"Consume", "1_102002_1|x_1|9_9_9"}, {"ExtraAttr", "24_1250|3_7"}},
          {{"Id", kCoat * 100 + 5}, {"MaxLevel", 60}, {"ExtraAttr", "24_1250"}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item",
                             {{{"Id", kScarf}, {"Type", 1}, {"Name", 901}},
                              {{"Id", kMaterial}, {"Type", 2}, {"Name", 902}},
                              {{"Id", kLongName}, {"Type", 2}, {"Name", 903}}}}});
    AttributeDB::Create();
    AttributeDB::gi()->Init(json{{"Attribute", {{{"Id", 1}, {"IsPercent", 0}}, {{"Id", 24}, {"IsPercent", 1}}}}});
    json texts = json::array();
    for (int id : {84, 85, 87, 92, 111, 128}) texts.push_back({{"Id", id}, {"Text", "t" + std::to_string(id)}});
    // The names are six and seven characters long, one on each side of the length at which a cell
    // shortens them.
    texts.push_back({{"Id", 901}, {"Text", "scarf!"}});
    texts.push_back({{"Id", 902}, {"Text", "thread"}});
    texts.push_back({{"Id", 903}, {"Text", "needles"}});
    TextDB::gi()->Reset();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", texts}});
    joins.Replace(OutfitsJoins::Get().ownedOutfits, [this] { return owned; });
    joins.Replace(FrameJoins::Get().gold, [this] { return gold; });
    // Any material other than kMaterial counts as 9 owned, so a test controls one stock and the
    // rest suffice.
    joins.Replace(OutfitsJoins::Get().materialCount, [this](int id) { return id == kMaterial ? materials : 9; });
    // The signals are collected in order, so a test can check both that one was sent and that none
    // came early.
    Messenger::AddEventListener(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, this,
                                CallBack<int>([this](int signal) { signals.push_back(signal); }));

    engine::GameObject* panel = Rect("StarPanel", canvas);
    stats = Rect("Stats", panel)->AddComponent<StarItemStatsControl>();
    stats->OriginStar0 = Rect("Star0", panel);
    for (int i = 0; i < 5; ++i) {
      stats->OriginStar.push_back(Rect("Origin" + std::to_string(i), panel));
      stats->TargetStar.push_back(Rect("Target" + std::to_string(i), panel));
      stats->SuccessTargetStar.push_back(Rect("SuccessTarget" + std::to_string(i), panel));
    }
    stats->StatsChangingLayout = Rect("Rows", panel)->transform();
    engine::GameObject* row = Rect("Row", panel);
    auto* bar = row->AddComponent<UpgradeStatsChangingBar>();
    bar->OriginNum = Rect("Origin", row)->AddComponent<engine::Text>();
    bar->NumChanged = Rect("Change", row)->AddComponent<engine::Text>();
    bar->Sign = Rect("Sign", row)->AddComponent<engine::Text>();
    row->SetActive(false);
    stats->_starStatsPrefab = row;
    engine::GameObject* button = Rect("StarUpBtn", panel);
    stats->StarUpBtn = button->AddComponent<engine::Button>();
    engine::GameObject* greyed = Rect("Greyed", panel);
    greyed->AddComponent<MatsNotEnough>();
    stats->DisabledStarUpBtn = greyed;
    stats->sign = Rect("Sign", panel);
    stats->LevelText = Rect("Level", panel)->AddComponent<engine::Text>();

    cost = Rect("Cost", panel)->AddComponent<StarUpMaterialControl>();
    // The cost half gets the very same button and greyed object as the star half, so whichever
    // runs later sees and can change the other's verdict.
    cost->StarUpBtn = stats->StarUpBtn;
    cost->DisabledStarUpBtn = greyed;
    cost->CoinText = Rect("Coins", panel)->AddComponent<engine::Text>();
    cost->OneClickSweepBtn = Rect("Sweep", panel);
    engine::GameObject* cell = Rect("Cell", panel);
    auto* material = cell->AddComponent<StarUpMaterial>();
    material->count = Rect("Count", cell)->AddComponent<engine::Text>();
    material->ItemName = Rect("Name", cell)->AddComponent<engine::Text>();
    // The cell is an inactive template kept outside the cost control, whose own children are the
    // filled cells.
    cell->SetActive(false);
    cost->StarUpMatPrefab = cell;
  }
  void TearDown() override {
    // The listener's callback captures this fixture, so it has to be removed before the fixture
    // goes away.
    Messenger::ClearListener(this);
    UiScreen::TearDown();
  }
  // The order matters: the star half sets its message first, and the cost half may then replace it
  // with a more urgent one.
  void Fill(const std::shared_ptr<EquipItem>& item) {
    stats->InitStarItemStats(item);
    cost->Init(item);
  }
  std::string Message() const { return stats->DisabledStarUpBtn->GetComponent<MatsNotEnough>()->LogText; }
  // Exactly one of the two buttons must show, so a state with both visible doesn't pass as greyed.
  bool Greyed() const { return stats->DisabledStarUpBtn->activeSelf() && !stats->StarUpBtn->gameObject()->activeSelf(); }
  static int Shown(const std::vector<engine::Ref<engine::GameObject>>& marks) {
    int n = 0;
    for (const auto& m : marks) n += m->activeSelf() ? 1 : 0;
    return n;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    engine::Transform* layout = stats->StatsChangingLayout.get();
    for (int k = 0; k < layout->childCount(); ++k) {
      auto* bar = layout->GetChild(k)->gameObject()->GetComponent<UpgradeStatsChangingBar>();
      rows.push_back(bar->OriginNum->text() + " " + bar->Sign->text() + bar->NumChanged->text());
    }
    return rows;
  }
  // 0 reads the counts and any other value the names, both in the order of the cost's entries.
  std::vector<std::string> Cells(int what) const {
    std::vector<std::string> texts;
    for (int k = 0; k < cost->transform()->childCount(); ++k) {
      auto* m = cost->transform()->GetChild(k)->gameObject()->GetComponent<StarUpMaterial>();
      texts.push_back(what == 0 ? m->count->text() : m->ItemName->text());
    }
    return texts;
  }
  // Experience stays 0 and the skill stage 1, since the star tests vary neither.
  static std::shared_ptr<EquipItem> Piece(int id, int level, int star, int amount = 1) {
    return std::make_shared<EquipItem>(id, level, star, amount, 0, 1);
  }

  std::vector<std::shared_ptr<EquipItem>> owned;
  int64_t gold = 1000;
  int materials = 5;
  std::vector<int> signals;
  StarItemStatsControl* stats = nullptr;
  StarUpMaterialControl* cost = nullptr;
};

TEST_F(StarUpTest, TheGreyedButtonSaysWhyCostFirstThenGoldThenLevel) {
  owned = {Piece(kScarf, 1, 0, 3)};
  struct Case {
    const char* what;
    int level, scarves, thread;
    int64_t gold;
    std::string message;  // empty: the button is active
  };
  for (const Case& c : {Case{"all there", 10, 3, 5, 1000, ""}, Case{"level short", 9, 3, 5, 1000, "t85"},
                        Case{"gold short", 9, 3, 5, 499, "t128"}, Case{"thread short", 10, 3, 2, 100, "t84"},
                        Case{"level and thread short", 9, 3, 2, 1000, "t84"},
                        Case{"outfit copies: one stays", 10, 2, 5, 1000, "t84"}}) {
    SCOPED_TRACE(c.what);
    owned = {Piece(kScarf, 1, 0, c.scarves)};
    gold = c.gold;
    materials = c.thread;
    Fill(Piece(kCoat, c.level, 0));
    EXPECT_EQ(Greyed(), !c.message.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(Message(), c.message);
    }
  }
  // These cells come from the last case. The count shows all owned copies, so "2/2" stands beside
  // a greyed button.
  EXPECT_EQ(Cells(0), (std::vector<std::string>{"2/2", "5/3"})) << "enough to show, not to spend";
  EXPECT_EQ(cost->CoinText->text(), "500");
}

TEST_F(StarUpTest, StarMarksAndRowsAtStarZeroAndAtTheTop) {
  Fill(Piece(kCoat, 10, 0));
  EXPECT_TRUE(stats->OriginStar0->activeSelf());
  EXPECT_EQ(Shown(stats->OriginStar), 0);
  EXPECT_EQ(Shown(stats->TargetStar), 1);
  // The base row stays at +0 because stars don't change it. Attribute 24 goes from 1000 to 1250,
  // shown as 10% and +2.5%, while attributes 2 and 3 appear at one star each and get no row.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"99 +0", "10% +2.5%"})) << "only attributes both stars list change";

  // At five stars there is no next star: no target marks, a success view with all five, and rows
  // that repeat the current values with no change.
  Fill(Piece(kCoat, 10, 5));
  EXPECT_FALSE(stats->OriginStar0->activeSelf());
  EXPECT_EQ(Shown(stats->OriginStar), 5);
  EXPECT_EQ(Shown(stats->TargetStar), 0);
  EXPECT_EQ(Shown(stats->SuccessTargetStar), 5);
  EXPECT_TRUE(Greyed());
  EXPECT_EQ(Message(), "t92");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"99 +0", "12.5% +0%"}));

  // Star 3 has no row, so it is treated like the top instead of offering a step with an empty
  // cost.
  Fill(Piece(kCoat, 10, 3));
  EXPECT_TRUE(Greyed()) << "no star row: no step offered";
  EXPECT_EQ(Message(), "t92");

  // Filling with null after a real outfit must clear the old rows and coins and hide the sweep
  // button too.
  Fill(nullptr);
  EXPECT_EQ(Message(), "t111");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(cost->CoinText->text(), "0");
  EXPECT_FALSE(cost->OneClickSweepBtn->activeSelf());
}

TEST_F(StarUpTest, AStarBeyondTheTableShowsAtItsEdge) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int star, origin, target, success;
    bool greyed;
  };
  owned = {Piece(kScarf, 1, 0, 3)};
  // The marks clamp to 0 and 5, so the largest int lights five marks, not more than exist. Below
  // zero the success view still shows one star, although no step is offered.
  for (auto t : {Case{kMax, 5, 0, 5, true}, Case{kMin, 0, 0, 1, true}, Case{-1, 0, 0, 1, true},
                 Case{0, 0, 1, 1, false}, Case{5, 5, 0, 5, true}}) {
    SCOPED_TRACE(t.star);
    Fill(Piece(kCoat, 10, t.star));
    EXPECT_EQ(Shown(stats->OriginStar), t.origin);
    EXPECT_EQ(Shown(stats->TargetStar), t.target);
    EXPECT_EQ(Shown(stats->SuccessTargetStar), t.success);
    EXPECT_EQ(Greyed(), t.greyed) << "no star row: no step offered";
  }
}

TEST_F(StarUpTest, ACostWithoutGoldAndMalformedEntriesAndShortenedNames) {
  // The first fill leaves two cells and 500 coins behind, so the next one must replace them and
  // not add to them.
  Fill(Piece(kCoat, 10, 0));
  gold = 0;
  // Level 20 meets star 1's requirement and nine needles cover the one asked for, so only the
  // empty purse could grey the button.
  Fill(Piece(kCoat, 20, 1));
  EXPECT_EQ(cost->CoinText->text(), "0");
  EXPECT_FALSE(Greyed()) << "gold never blocks a cost without gold";
  // One cell proves that the malformed entries produced none.
  ASSERT_EQ(Cells(1).size(), 1u);
  EXPECT_EQ(Cells(1)[0], "needl...");
  owned = {Piece(kScarf, 1, 0, 3)};
  Fill(Piece(kCoat, 10, 0));
  EXPECT_EQ(Cells(1)[0], "scarf!") << "six characters stay whole";
}

TEST_F(StarUpTest, ARequiredMaterialRefillsThePanelAndAnotherDoesNot) {
  auto controller = UpgradeController::Create(true);
  // The controller refills whatever halves it holds, so both must be set before RefreshPanel runs.
  controller->starItemStatsControl = stats;
  controller->starUpMaterialControl = cost;
  owned = {Piece(kScarf, 1, 0, 3)};
  materials = 1;
  controller->m_equipItem = Piece(kCoat, 10, 0);
  controller->RefreshPanel();
  ASSERT_TRUE(Greyed());
  // The stock is raised before the unrelated event, so a needless refill would show at once as an
  // active button.
  materials = 5;
  Messenger::DispatchEvent<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
      "ITEM_INFO_UPDATED", nullptr, std::make_shared<Materials>(kLongName, 5));
  EXPECT_TRUE(Greyed()) << "not needed at this star";
  Messenger::DispatchEvent<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
      "ITEM_INFO_UPDATED", nullptr, std::make_shared<Materials>(kMaterial, 5));
  EXPECT_FALSE(Greyed());
  EXPECT_EQ(Cells(0)[1], "5/3");
}

TEST_F(StarUpTest, SuccessShowsTheOverlayThenRefillsFromTheInventory) {
  auto controller = UpgradeController::Create(true);
  controller->starItemStatsControl = stats;
  controller->starUpMaterialControl = cost;
  controller->m_equipItem = Piece(kCoat, 10, 0);
  auto raised = Piece(kCoat, 10, 1);
  // The inventory holds the raised outfit from the start, so its arrival in the controller marks
  // the moment of the refill.
  owned = {raised};
  engine::GameObject* overlay = Rect("Overlay", canvas);
  overlay->AddComponent<engine::CanvasGroup>()->alpha(0);
  auto* btn = Rect("Action", canvas)->AddComponent<UpgradeBtn>();
  btn->StarUpSuccess = overlay->AddComponent<PanelController>();
  btn->ClothStarUpSuccess();
  EXPECT_FLOAT_EQ(overlay->GetComponent<engine::CanvasGroup>()->alpha(), 1);
  // Nothing is signalled after 2.0 s. By 2.4 s the refill, the signal and the overlay's release
  // have all happened.
  driver.StepSeconds(2.0f);
  EXPECT_TRUE(signals.empty());
  driver.StepSeconds(0.4f);
  EXPECT_EQ(controller->m_equipItem, raised);
  EXPECT_EQ(signals, std::vector<int>{4});
  EXPECT_FALSE(overlay->GetComponent<engine::CanvasGroup>()->blocksRaycasts());
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

// kThread isn't the stock-controlled kMaterial, so the materials join reports 9 of it throughout.
constexpr int kGown = 701, kThread = 501, kOutfitCost = 702;

// The skill tests reuse the star fixture for its joins, texts and cell template, but replace the
// outfit table and add a panel of their own with separate buttons and coins.
class SkillUpTest : public StarUpTest {
 protected:
  void SetUp() override {
    StarUpTest::SetUp();
    // The base fixture has already filled this table, so it is reset and built again with the
    // skill columns.
    ItemEquipDB::gi()->Reset();
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", kGown}, {"RoleId", 2}, {"Position", 3}, {"MaxSkillLevel", 5},
                                    {"SkillLevelUpCost", "1_501_3|3_0_200;1_501_5|3_0_400"},
                                    {"SkillId", "1_9001|2_9002|5_9005"}},
                                   {{"Id", kOutfitCost}, {"RoleId", 2}, {"Position", 4}, {"MaxSkillLevel", 5},
                                    {"SkillLevelUpCost", "1_602_1"}},
                                   {{"Id", kScarf}, {"RoleId", 3}, {"Position", 2}}}}});
    engine::GameObject* panel = Rect("SkillPanel", canvas);
    skill = panel->AddComponent<SkillLevelUpMaterialControl>();
    skill->content = Rect("Cells", panel)->transform();
    skill->CoinText = Rect("Coins", panel)->AddComponent<engine::Text>();
    skill->SkillUpBtn = Rect("SkillUpBtn", panel)->AddComponent<engine::Button>();
    engine::GameObject* greyed = Rect("Greyed", panel);
    greyed->AddComponent<MatsNotEnough>();
    skill->DisabledSkillUpBtn = greyed;
    skill->StarUpMatPrefab = cost->StarUpMatPrefab;
  }
  // As on the star panel, the state counts only when one button replaced the other.
  bool Off() const { return skill->DisabledSkillUpBtn->activeSelf() && !skill->SkillUpBtn->gameObject()->activeSelf(); }
  std::string Tip() const { return skill->DisabledSkillUpBtn->GetComponent<MatsNotEnough>()->LogText; }
  std::vector<std::string> Counts() const {
    std::vector<std::string> texts;
    for (int k = 0; k < skill->content->childCount(); ++k)
      texts.push_back(skill->content->GetChild(k)->gameObject()->GetComponent<StarUpMaterial>()->count->text());
    return texts;
  }
  static std::shared_ptr<EquipItem> AtStage(int id, int stage, int amount = 1) {
    return std::make_shared<EquipItem>(id, 1, 0, amount, 0, stage);
  }

  SkillLevelUpMaterialControl* skill = nullptr;
};

TEST_F(SkillUpTest, TheNextStagesCostFromItsEntryAndTheLastStageCostsNothing) {
  materials = 9;
  gold = 1000;
  skill->Init(AtStage(kGown, 2));
  // The dictionary lookup may find nothing, so a missing thread reads as 0 here instead of a
  // dereferenced null.
  EXPECT_EQ(skill->matRequireDic.Find(kThread) ? *skill->matRequireDic.Find(kThread) : 0, 5);
  EXPECT_EQ(skill->CoinText->text(), "400");
  EXPECT_FALSE(Off());
  // Stage 3 is below the last stage but has no cost entry, so the step stays open and free, and
  // the cells of stage 2 are gone.
  skill->Init(AtStage(kGown, 3));
  EXPECT_EQ(skill->CoinText->text(), "0");
  EXPECT_TRUE(Counts().empty());
  EXPECT_FALSE(Off()) << "a cost without gold needs none";
  skill->Init(AtStage(kGown, 5));
  EXPECT_TRUE(Off());
  EXPECT_EQ(Tip(), "t87");
  // Stage 1 needs 200 gold. With 100 the gold message shows, and EnoughMats is false although
  // there is thread enough, so that check covers gold as well.
  gold = 100;
  skill->Init(AtStage(kGown, 1));
  EXPECT_EQ(Tip(), "t128");
  EXPECT_FALSE(skill->EnoughMats());
  skill->Init(nullptr);
  EXPECT_EQ(Tip(), "t111");
}

TEST_F(SkillUpTest, AnOutfitInTheCostKeepsItsOwnCopy) {
  struct Case {
    int copies;
    std::string shown;
    bool off;
  };
  // This panel subtracts the copy that must stay before it shows the count: two owned read "1/1"
  // and one reads a coloured 0. The star panel shows the owned number instead.
  for (const Case& c : {Case{2, "1/1", false}, Case{1, "<color=#e28f7dff>0</color>/1", true}}) {
    owned = {Piece(kScarf, 1, 0, c.copies)};
    skill->Init(AtStage(kOutfitCost, 1));
    EXPECT_EQ(Counts(), std::vector<std::string>{c.shown}) << c.copies;
    EXPECT_EQ(Off(), c.off) << c.copies;
    if (c.off) {
      EXPECT_EQ(Tip(), "t84");
    }
  }
}

TEST_F(SkillUpTest, RedDotsLightWhereAStageCanBeRaisedUnlessTheFunctionIsLocked) {
  FunctionService::Create();
  auto controller = UpgradeController::Create(true);
  controller->SelectedRoleID = 2;
  engine::GameObject* holder = Rect("Dots", canvas);
  auto* dots = holder->AddComponent<SkillLevelUpRedDotControl>();
  // The dots are indexed by the outfit's Position, so indices 0 to 6 exist and the gown at
  // position 3 lights entry 3.
  for (int part = 0; part <= 6; ++part) dots->EquipPositionRedDots.push_back(Rect("Part" + std::to_string(part), holder));
  dots->skillLevelUpTagRedDot = Rect("Tab", holder);
  struct Case {
    int stage, copies;
    bool dot;
  };
  // Stage 4 has no cost entry, so what decides is the spare copy: two copies light the dot and one
  // doesn't. Stage 5 is the last and stays dark with two copies.
  for (const Case& c : {Case{4, 2, true}, Case{5, 2, false}, Case{4, 1, false}}) {
    owned = {AtStage(kGown, c.stage, c.copies)};
    dots->ReCalculateRedDot();
    EXPECT_TRUE(dots->NeedShowItemBtnRedDot);
    EXPECT_EQ(dots->EquipPositionRedDots[3]->activeSelf(), c.dot) << c.stage << " " << c.copies;
    EXPECT_EQ(dots->skillLevelUpTagRedDot->activeSelf(), c.dot);
  }
  FunctionOpenDB::Create();
  // Before this row existed the function counted as open. With it the requirement isn't met, and
  // the recalculation withdraws the dots.
  FunctionOpenDB::gi()->Init(json{{"FunctionOpen", {{{"Id", 306}, {"Level", 50}, {"StageId", 0}}}}});
  dots->ReCalculateRedDot();
  EXPECT_FALSE(dots->NeedShowItemBtnRedDot);
}

TEST_F(SkillUpTest, TheNextStagesChangesAreMarkedBehindTheCurrentValues) {
  json texts = json::array();
  for (int id : {84, 87, 111, 128}) texts.push_back({{"Id", id}, {"Text", "t" + std::to_string(id)}});
  const std::vector<std::pair<int, std::string>> descs = {
      {9001, "Deals #$0# #$1# damage;120|%fire"}, {9002, "Deals #$0# #$1# damage;150|%fire"},
      {9003, "Deals #$0# #$1# damage;150|%ice"},  {9004, "Deals #$2#;1|2"},
      {9006, "Plain words"},                      {9007, "Rank #$0#;A"},
      {9008, "Rank #$0#;B"},                      {9009, "One;two;three"}};
  json skills = json::array();
  for (const auto& [id, text] : descs) {
    texts.push_back({{"Id", id}, {"Text", text}});
    skills.push_back({{"Id", id}, {"Desc", id}});
  }
  TextDB::gi()->Reset();
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", texts}});
  SkillDB::Create();
  SkillDB::gi()->Init(json{{"Skill", skills}});
  struct Case {
    int now, next;
    std::string shown;
  };
  // Both templates agree and argument 0 goes from 120 to 150, so the current number is followed by
  // the signed difference. The word is the same in both and gets no mark.
  for (const Case& c : {Case{9001, 9002, "Deals 120<color=#d3cec5>(+30)</color> fire damage"},
                        Case{9002, 9001, "Deals 150<color=#d3cec5>(-30)</color> fire damage"},
                        Case{9002, 9003, "Deals 150 fire<color=#d3cec5>(ice)</color> damage"},
                        Case{9001, 9004, ""}, Case{9001, 9006, "Plain words"},
                        Case{9007, 9008, "Rank A<color=#d3cec5>(B)</color>"}, Case{9009, 9001, ""},
                        Case{9001, 424242, ""}})
    EXPECT_EQ(SkillLevelUpStatsControl::getCanSkillUpDes(c.now, c.next), c.shown) << c.now << " -> " << c.next;
}

TEST_F(SkillUpTest, TheSkillHalfShowsBothStagesUntilTheLastAndSwitchesTheArt) {
  json texts = json::array();
  for (auto [id, text] : std::vector<std::pair<int, std::string>>{
           {801, "Deals #$0#;120"}, {802, "Deals #$0#;150"}, {805, "Deals #$0# always;%all"}})
    texts.push_back({{"Id", id}, {"Text", text}});
  // The base texts are replaced because the skill rows below refer to the descriptions by text id.
  TextDB::gi()->Reset();
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", texts}});
  SkillDB::Create();
  SkillDB::gi()->Init(json{{"Skill", {{{"Id", 9001}, {"Desc", 801}}, {{"Id", 9002}, {"Desc", 802}}, {{"Id", 9005}, {"Desc", 805}}}}});
  engine::GameObject* panel = Rect("SkillHalf", canvas);
  auto* half = panel->AddComponent<SkillLevelUpStatsControl>();
  auto text = [&](const char* name) { return Rect(name, panel)->AddComponent<engine::Text>(); };
  half->SkilllevelObject = Rect("Stages", panel);
  half->SkillOrgLevelText = text("Org");
  half->SkillTarLevelText = text("Tar");
  half->SkillDesText = text("Desc");
  half->arrowImage = Rect("Arrow", panel);
  half->beforeSkillUp = Rect("Before", panel);
  half->afterSkillUp = Rect("After", panel);

  // Stages 1 and 2 have different skills, so both numbers, the arrow and the marked change from
  // 120 to 150 appear. The art starts in its earlier form.
  half->Init(AtStage(kGown, 1));
  EXPECT_EQ(half->SkillOrgLevelText->text(), "1");
  EXPECT_EQ(half->SkillTarLevelText->text(), "2");
  EXPECT_TRUE(half->arrowImage->activeSelf());
  EXPECT_EQ(half->SkillDesText->text(), "Deals 120<color=#d3cec5>(+30)</color>");
  EXPECT_TRUE(half->beforeSkillUp->activeSelf());
  EXPECT_FALSE(half->currentImageMaxRankState);
  // The switch swaps the two art objects, so one of them must go off as the other comes on.
  half->OnSwitchImageBtnClicked();
  EXPECT_TRUE(half->afterSkillUp->activeSelf());
  EXPECT_FALSE(half->beforeSkillUp->activeSelf());

  // The last stage has nothing to compare with: the target text and arrow go, the description is
  // plain, and the art is the later form.
  half->Init(AtStage(kGown, 5));
  EXPECT_EQ(half->SkillTarLevelText->text(), "");
  EXPECT_FALSE(half->arrowImage->activeSelf());
  EXPECT_EQ(half->SkillDesText->text(), "Deals all always");
  EXPECT_TRUE(half->afterSkillUp->activeSelf());

  half->Init(AtStage(kGown, 3));
  EXPECT_FALSE(half->SkilllevelObject->activeSelf()) << "no skill at this stage";
  EXPECT_FALSE(half->SkillDesText->gameObject()->activeSelf());

  half->Init(nullptr);
  EXPECT_EQ(half->SkillOrgLevelText->text(), "-");
  EXPECT_EQ(half->SkillTarLevelText->text(), "-");
}

// The one-click sweep over scripted stages: which stage is swept, when the run stops and what it shows.
class SweepTest : public StarUpTest {
 protected:
  // The base fills the item table without sources, so it is built again here with stages to sweep.
  // All joins answer at once unless a test holds the answer, so a whole run finishes inside the
  // call that starts it.
  void SetUp() override {
    StarUpTest::SetUp();
    ItemDB::gi()->Reset();
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item",
                             {{{"Id", kScarf}, {"Type", 1}, {"Source", "1_3001"}},
                              {{"Id", kMaterial}, {"Type", 2}, {"Source", "1_1001|1_1002"}},
                              {{"Id", kLongName}, {"Type", 2}, {"Source", "1_1003"}}}}});
    StageDataDB::Create();
    StageDataDB::gi()->Init(json{{"StageData",
                                  {{{"Id", 1001}, {"Cost", 6}}, {{"Id", 1002}, {"Cost", 6}}, {{"Id", 1003}, {"Cost", 6}},
                                   {{"Id", 3001}, {"Cost", 6}}}}});
    AccountDataService::Create();
    // At 6 a sweep, 100 vitality pays for far more sweeps than any cost here needs, so only tests
    // that lower it run short.
    AccountDataService::gi()->getAccountData().vitality = 100;
    texts();
    joins.Replace(WorkshopJoins::Get().canSweep, [this](int id) { return sweepable.count(id) > 0; });
    joins.Replace(WorkshopJoins::Get().sweep, [this](int id, auto done, auto failed) {
      // The id is recorded before the outcome is decided, so a refused sweep is counted in swept
      // but not in the results.
      swept.push_back(id);
      if (holdAnswer) {
        // The answer is stored and not given, which lets a test close the panel while the sweep is
        // still out.
        held = [done, id] { done({{{kMaterial, 1}}}, std::any(id)); };
        return;
      }
      // With failAfter at 1 the first sweep succeeds and the second is refused; -1 means that none
      // is.
      if (failAfter >= 0 && static_cast<int>(swept.size()) > failAfter) return failed();
      done({{{kMaterial, dropPerSweep}, {kLongName, 1}}}, std::any(id));
    });
    joins.Replace(WorkshopJoins::Get().showResults,
                  [this](const std::vector<std::any>& results, Opening<engine::Component> asker) {
                    shownResults = static_cast<int>(results.size());
                    shownOver = asker;
                  });
    // The requirement is set directly, so these tests don't depend on a star row's cost.
    cost->matRequireDic.Clear();
    cost->matRequireDic[kScarf] = 5;  // an outfit in the cost: never swept
    cost->matRequireDic[kMaterial] = 5;
    // The rewards never raise this number. Two owned out of five leave a gap of three that the run
    // has to close by counting its own drops.
    materials = 2;
  }
  void texts() {
    json t = json::array();
    for (int id : {2589, 2590, 2591, 2679}) t.push_back({{"Id", id}, {"Text", "t" + std::to_string(id)}});
    TextDB::gi()->Reset();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", t}});
  }

  std::vector<int> loaded, swept;
  varel::testing::ReplaceJoin<decltype(FrameJoins::loadStages)> load{
      FrameJoins::Get().loadStages, [this](const std::vector<int>& ids, std::function<void()> done) {
        loaded.insert(loaded.end(), ids.begin(), ids.end());
        // The stages are reported as loaded at once, so the run goes on without waiting for a
        // frame.
        done();
      }};
  std::set<int> sweepable{1001, 1002, 3001};
  int dropPerSweep = 1;
  int failAfter = -1;
  int shownResults = -1;
  Opening<engine::Component> shownOver;
  bool holdAnswer = false;
  std::function<void()> held;
};

TEST_F(SweepTest, TheLastSweepableSourceIsSweptUntilTheMaterialIsComplete) {
  cost->OneClickGetAllRequiredMats();
  EXPECT_EQ(loaded, (std::vector<int>{1001, 1002}));
  // Both stages can be swept and the later one is taken. Three drops of 1 close the gap from 2 to
  // 5 and cost 18 of the 100 vitality.
  EXPECT_EQ(swept, (std::vector<int>{1002, 1002, 1002}));
  EXPECT_EQ(shownResults, 3);
  EXPECT_EQ(cost->localVitality, 82);
  EXPECT_TRUE(Queued().empty());
}

// The result view is asked over the control's opening when the run began: a run whose panel was closed while a
// sweep's answer was out ends there, and its result goes to the view's join with that ended opening, which
// tells the paid rewards in a tip instead of opening over wherever the player went.
TEST_F(SweepTest, TheResultViewIsAskedOverTheRunsOpeningWhichALeftPanelHasEnded) {
  cost->OneClickGetAllRequiredMats();
  EXPECT_EQ(shownOver.get(), cost) << "a run seen through shows its results over the panel";

  // The first run's records are cleared, so the checks below concern the held run alone.
  shownResults = -1;
  shownOver = {};
  swept.clear();
  holdAnswer = true;
  cost->OneClickGetAllRequiredMats();
  ASSERT_TRUE(held);
  cost->gameObject()->SetActive(false);  // Back, with the first sweep out
  // Opening the panel again must not revive the old run: the object is active once more, yet the
  // run's own opening is over.
  cost->gameObject()->SetActive(true);   // and opened again for something else
  // The answer brings one of the three missing materials. A run still alive would send another
  // sweep here.
  held();
  EXPECT_EQ(swept.size(), 1u) << "no more sweeps are sent for a run that was left";
  EXPECT_EQ(shownResults, 1) << "the paid sweep is still told";
  // The ended opening still knows its screen, which tells it apart from one that was never set.
  EXPECT_NE(shownOver.screen(), nullptr);
  EXPECT_FALSE(shownOver.ShownOrNone()) << "the run's opening has ended: the view's join tips, opens nothing";
}

TEST_F(SweepTest, RunsEndWithATipWhenNothingCanBeSweptOrVitalityRunsShort) {
  struct Case {
    const char* what;
    int owned, vitality, failAfter;
    std::set<int> sweepable;
    size_t sweeps;
    int results;  // -1: no result view
    std::vector<std::string> tips;
  };
  for (const Case& c : {Case{"all owned", 5, 100, -1, {1001, 1002}, 0, -1, {"t2590"}},
                        Case{"vitality short at once", 2, 5, -1, {1001, 1002}, 0, -1, {"t2589"}},
                        Case{"vitality short after some", 0, 20, -1, {1001, 1002}, 3, 3, {"t2589"}},
                        Case{"no three-star source", 2, 100, -1, {}, 0, -1, {"t2590"}},
                        Case{"a refused sweep ends the run", 0, 100, 1, {1001, 1002}, 2, 1, {}},
                        Case{"refused at once", 0, 100, 0, {1001, 1002}, 1, -1, {"t2590"}}}) {
    SCOPED_TRACE(c.what);
    // Tips and records outlast a case, so they are cleared before the next run is counted.
    PopupMessageManager::needShows.clear();
    loaded.clear();
    swept.clear();
    shownResults = -1;
    materials = c.owned;
    sweepable = c.sweepable;
    failAfter = c.failAfter;
    AccountDataService::gi()->getAccountData().vitality = c.vitality;
    cost->OneClickGetAllRequiredMats();
    EXPECT_EQ(swept.size(), c.sweeps);
    EXPECT_EQ(shownResults, c.results);
    EXPECT_EQ(Queued(), c.tips);
    if (c.owned >= 5) {
      // With nothing missing, the run ends before it asks for stage data.
      EXPECT_TRUE(loaded.empty()) << "nothing to fetch";
    }
  }
}

TEST_F(SweepTest, AGivenUpMaterialLetsTheNextOneBeSwept) {
  cost->matRequireDic[kLongName] = 10;  // 9 owned
  // None of kMaterial's stages can be swept, so it is marked finished without a sweep. The run
  // goes on to the next material, which lacks one and gets it from a single sweep of 1003.
  sweepable = {1003};
  materials = 0;
  cost->OneClickGetAllRequiredMats();
  EXPECT_EQ(cost->FinishItemID, std::set<int>{kMaterial});
  EXPECT_EQ(swept, std::vector<int>{1003});
  EXPECT_EQ(shownResults, 1);
}

}  // namespace
}  // namespace varel::game
