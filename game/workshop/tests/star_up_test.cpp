// The star-up and skill stage-up panels: star marks, the greyed button's message from the star half then the cost half, the
// attribute rows, the material cells and their counts, the refill on a required material, and the
// success presentation.
#include "game/workshop/star_up.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/function_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "core/messenger.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/items/equip_item.h"
#include "game/outfits/outfit_hooks.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "game/workshop/workshop_panels.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {
namespace {

using nlohmann::json;

constexpr int kCoat = 601, kScarf = 602, kMaterial = 102001, kLongName = 102002;

class StarUpTest : public varel::testing::UiScreen<varel::testing::PopupTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    ItemEquipDB::Create();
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
    texts.push_back({{"Id", 901}, {"Text", "scarf!"}});
    texts.push_back({{"Id", 902}, {"Text", "thread"}});
    texts.push_back({{"Id", 903}, {"Text", "needles"}});
    TextDB::gi()->Reset();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", texts}});
    ScreenHooks().ownedOutfits = [this] { return owned; };
    ScreenHooks().gold = [this] { return gold; };
    ScreenHooks().materialCount = [this](int id) { return id == kMaterial ? materials : 9; };
    ScreenHooks().animationFinished = [this](int signal) { signals.push_back(signal); };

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
    cost->StarUpBtn = stats->StarUpBtn;
    cost->DisabledStarUpBtn = greyed;
    cost->CoinText = Rect("Coins", panel)->AddComponent<engine::Text>();
    cost->OneClickSweepBtn = Rect("Sweep", panel);
    engine::GameObject* cell = Rect("Cell", panel);
    auto* material = cell->AddComponent<StarUpMaterial>();
    material->count = Rect("Count", cell)->AddComponent<engine::Text>();
    material->ItemName = Rect("Name", cell)->AddComponent<engine::Text>();
    cell->SetActive(false);
    cost->StarUpMatPrefab = cell;
  }
  void TearDown() override {
    ScreenHooks() = {};
    UiScreen::TearDown();
  }
  void Fill(const std::shared_ptr<EquipItem>& item) {
    stats->InitStarItemStats(item);
    cost->Init(item);
  }
  std::string Message() const { return stats->DisabledStarUpBtn->GetComponent<MatsNotEnough>()->LogText; }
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
  std::vector<std::string> Cells(int what) const {
    std::vector<std::string> texts;
    for (int k = 0; k < cost->transform()->childCount(); ++k) {
      auto* m = cost->transform()->GetChild(k)->gameObject()->GetComponent<StarUpMaterial>();
      texts.push_back(what == 0 ? m->count->text() : m->ItemName->text());
    }
    return texts;
  }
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
  EXPECT_EQ(Cells(0), (std::vector<std::string>{"2/2", "5/3"})) << "enough to show, not to spend";
  EXPECT_EQ(cost->CoinText->text(), "500");
}

TEST_F(StarUpTest, StarMarksAndRowsAtStarZeroAndAtTheTop) {
  Fill(Piece(kCoat, 10, 0));
  EXPECT_TRUE(stats->OriginStar0->activeSelf());
  EXPECT_EQ(Shown(stats->OriginStar), 0);
  EXPECT_EQ(Shown(stats->TargetStar), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"99 +0", "10% +2.5%"})) << "only attributes both stars list change";

  Fill(Piece(kCoat, 10, 5));
  EXPECT_FALSE(stats->OriginStar0->activeSelf());
  EXPECT_EQ(Shown(stats->OriginStar), 5);
  EXPECT_EQ(Shown(stats->TargetStar), 0);
  EXPECT_EQ(Shown(stats->SuccessTargetStar), 5);
  EXPECT_TRUE(Greyed());
  EXPECT_EQ(Message(), "t92");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"99 +0", "12.5% +0%"}));

  Fill(Piece(kCoat, 10, 3));
  EXPECT_TRUE(Greyed()) << "no star row: no step offered";
  EXPECT_EQ(Message(), "t92");

  Fill(nullptr);
  EXPECT_EQ(Message(), "t111");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(cost->CoinText->text(), "0");
  EXPECT_FALSE(cost->OneClickSweepBtn->activeSelf());
}

TEST_F(StarUpTest, ACostWithoutGoldAndMalformedEntriesAndShortenedNames) {
  Fill(Piece(kCoat, 10, 0));
  gold = 0;
  Fill(Piece(kCoat, 20, 1));
  EXPECT_EQ(cost->CoinText->text(), "0");
  EXPECT_FALSE(Greyed()) << "gold never blocks a cost without gold";
  ASSERT_EQ(Cells(1).size(), 1u);
  EXPECT_EQ(Cells(1)[0], "needl...");
  owned = {Piece(kScarf, 1, 0, 3)};
  Fill(Piece(kCoat, 10, 0));
  EXPECT_EQ(Cells(1)[0], "scarf!") << "six characters stay whole";
}

TEST_F(StarUpTest, ARequiredMaterialRefillsThePanelAndAnotherDoesNot) {
  auto controller = UpgradeController::Create(true);
  controller->starItemStatsControl = stats;
  controller->starUpMaterialControl = cost;
  owned = {Piece(kScarf, 1, 0, 3)};
  materials = 1;
  controller->m_equipItem = Piece(kCoat, 10, 0);
  controller->RefreshPanel();
  ASSERT_TRUE(Greyed());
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
  owned = {raised};
  engine::GameObject* overlay = Rect("Overlay", canvas);
  overlay->AddComponent<engine::CanvasGroup>()->alpha(0);
  auto* btn = Rect("Action", canvas)->AddComponent<UpgradeBtn>();
  btn->StarUpSuccess = overlay->AddComponent<PanelController>();
  btn->ClothStarUpSuccess();
  EXPECT_FLOAT_EQ(overlay->GetComponent<engine::CanvasGroup>()->alpha(), 1);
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

constexpr int kGown = 701, kThread = 501, kOutfitCost = 702;

class SkillUpTest : public StarUpTest {
 protected:
  void SetUp() override {
    StarUpTest::SetUp();
    ItemEquipDB::gi()->Reset();
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", kGown}, {"RoleId", 2}, {"Position", 3}, {"MaxSkillLevel", 5},
                                    {"SkillLevelUpCost", "1_501_3|3_0_200;1_501_5|3_0_400"}},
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
  EXPECT_EQ(skill->matRequireDic.Find(kThread) ? *skill->matRequireDic.Find(kThread) : 0, 5);
  EXPECT_EQ(skill->CoinText->text(), "400");
  EXPECT_FALSE(Off());
  skill->Init(AtStage(kGown, 3));
  EXPECT_EQ(skill->CoinText->text(), "0");
  EXPECT_TRUE(Counts().empty());
  EXPECT_FALSE(Off()) << "a cost without gold needs none";
  skill->Init(AtStage(kGown, 5));
  EXPECT_TRUE(Off());
  EXPECT_EQ(Tip(), "t87");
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
  for (int part = 0; part <= 6; ++part) dots->EquipPositionRedDots.push_back(Rect("Part" + std::to_string(part), holder));
  dots->skillLevelUpTagRedDot = Rect("Tab", holder);
  struct Case {
    int stage, copies;
    bool dot;
  };
  for (const Case& c : {Case{4, 2, true}, Case{5, 2, false}, Case{4, 1, false}}) {
    owned = {AtStage(kGown, c.stage, c.copies)};
    dots->ReCalculateRedDot();
    EXPECT_TRUE(dots->NeedShowItemBtnRedDot);
    EXPECT_EQ(dots->EquipPositionRedDots[3]->activeSelf(), c.dot) << c.stage << " " << c.copies;
    EXPECT_EQ(dots->skillLevelUpTagRedDot->activeSelf(), c.dot);
  }
  FunctionOpenDB::Create();
  FunctionOpenDB::gi()->Init(json{{"FunctionOpen", {{{"Id", 306}, {"Level", 50}, {"StageId", 0}}}}});
  dots->ReCalculateRedDot();
  EXPECT_FALSE(dots->NeedShowItemBtnRedDot);
}

}  // namespace
}  // namespace varel::game
