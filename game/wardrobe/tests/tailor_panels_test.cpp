// The tailoring screen's stats preview (held count, fresh-outfit attributes, skill box) and result panel
// (titles by outcome, rarity tag, the missing row, the way to the wardrobe).
#include "game/wardrobe/tailor_panels.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/items/tmp_static_data_save.h"
#include "game/outfits/clothing_tips_view.h"
#include "game/outfits/collection_clothing_tips.h"
#include "resources/resource_manager.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/ui_scroll_view.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds both panels from bare objects instead of templates, giving each the fields its test
// reads. The tables are small enough that every expected string can be worked out from the rows in
// SetUp.
class TailorPanelsTest : public varel::testing::UiScreen<varel::testing::PopupTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    ItemEquipDB::Create();
    // The ratio list pairs an attribute id with a factor, and its order, 1, 24, 2, 3, is the order
    // of the preview's lines. Outfit 702 has no list and so yields no lines.
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 701}, {"RoleId", 3}, {"BaseAttrRatio", "1_1|24_1|2_1|3_1"}},
                                                {{"Id", 702}, {"RoleId", 2}}}}});
    EquipBaseAttributeDB::Create();
    // With a factor of 1 these become the shown values: 318.7 is cut to 318, 1250 on a percent
    // attribute reads 12.5%, and both 0.4 and 0 leave the line's text empty.
    EquipBaseAttributeDB::gi()->Init(
        json{{"EquipBaseAttribute", {{{"Id", 1}, {"Exp", 0}, {"Attribute", "1_318.7|24_1250|2_0.4|3_0"}}}}});
    EquipExtraAttributeDB::Create();
    // Id 70100 is outfit 701 times 100 plus star 0. Its zero is for a percent attribute and prints
    // as 0%, unlike the empty text of a plain zero.
    EquipExtraAttributeDB::gi()->Init(json{{"EquipExtraAttribute", {{{"Id", 70100}, {"ExtraAttr", "24_0"}}}}});
    AttributeDB::Create();
    AttributeDB::gi()->Init(json{{"Attribute", {{{"Id", 1}, {"Name", 0}, {"IsPercent", 0}},
                                                {{"Id", 2}, {"Name", 0}, {"IsPercent", 0}},
                                                {{"Id", 3}, {"Name", 0}, {"IsPercent", 0}},
                                                {{"Id", 24}, {"Name", 0}, {"IsPercent", 1}}}}});
    json texts = json::array({{{"Id", 1}, {"Text", "Gown"}}, {{"Id", 2}, {"Text", "Silk"}}});
    // Titles come in pairs 200 apart, the main title and the second one: 106 with 306, 107 with
    // 307, 109 with 309.
    for (int id : {106, 306, 107, 307, 109, 309}) texts.push_back({{"Id", id}, {"Text", "t" + std::to_string(id)}});
    if (auto loaded = TextDB::gi()) loaded->Reset();  // the popup fixture's texts
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", texts}});
    json items = json::array();
    // The last digit of the item id is its quality, so 711 has quality 1 and 715 has quality 5,
    // for which the panel has no tag sprite.
    for (int q = 1; q <= 5; ++q) items.push_back({{"Id", 710 + q}, {"Name", 1}, {"Desc", 2}, {"Type", 1}, {"Quality", q}});
    if (auto loaded = ItemDB::gi()) loaded->Reset();
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", items}});
    auto* texture = engine::Object::New<engine::Texture2D>(8, 8);
    // Four separate sprites, so that comparing pointers tells which tag was chosen. Quality q from
    // 1 to 4 maps to index q - 1.
    for (int k = 0; k < 4; ++k) tags.push_back(engine::Sprite::Create(texture, engine::Rect(0, 0, 8, 8)));
  }

  // The line that serves as the model for the preview's rows sits beside StatsLayout, not under
  // it, and is inactive. That keeps it out of what Lines counts.
  TailorItemStatsControl* Preview() {
    engine::GameObject* go = Rect("Stats", canvas);
    auto* stats = go->AddComponent<TailorItemStatsControl>();
    stats->ItemHoldText = Rect("Hold", go)->AddComponent<engine::Text>();
    stats->StatsLayout = Rect("Layout", go)->transform();
    engine::GameObject* line = Rect("Line", go);
    auto* bar = line->AddComponent<TailorItemStatsBar>();
    bar->OriginNum = Rect("Num", line)->AddComponent<engine::Text>();
    line->SetActive(false);
    stats->_tailorStatsPrefab = line;
    stats->skillBtn = Rect("Skill", go);
    return stats;
  }
  // Child order is display order. Every child of the layout must carry a TailorItemStatsBar with
  // its OriginNum set, since neither is checked for null.
  std::vector<std::string> Lines(TailorItemStatsControl* stats) {
    std::vector<std::string> out;
    engine::Transform* layout = stats->StatsLayout.get();
    for (int k = 0; k < layout->childCount(); ++k)
      out.push_back(layout->GetChild(k)->gameObject()->GetComponent<TailorItemStatsBar>()->OriginNum->text());
    return out;
  }
  // The canvas group is added before the panel, so it is already there whenever the panel looks
  // for it. The tests read alpha, interactable and blocksRaycasts from it.
  TailorSuccessPanel* Result() {
    engine::GameObject* go = Rect("Result", canvas);
    go->AddComponent<engine::CanvasGroup>();
    auto* panel = go->AddComponent<TailorSuccessPanel>();
    panel->TitleText = Rect("Title", go)->AddComponent<engine::Text>();
    panel->EngTitleText = Rect("Eng", go)->AddComponent<engine::Text>();
    panel->ItemNameText = Rect("Name", go)->AddComponent<engine::Text>();
    panel->RalityTagImage = Rect("Tag", go)->AddComponent<engine::Image>();
    panel->NTagSp = tags[0];
    panel->RTagSp = tags[1];
    panel->SRTagSp = tags[2];
    panel->SSRTagSp = tags[3];
    panel->window = Rect("Window", go)->GetComponent<engine::RectTransform>();
    panel->flash = Rect("Flash", go);
    return panel;
  }

  std::vector<engine::Sprite*> tags;
};

// The piece passed in has level 9, star 3 and skill level 2, yet the preview shows what a newly
// made one would have: level 1, star 0, skill level 1. Only the held count is taken from the piece
// itself.
TEST_F(TailorPanelsTest, ThePreviewShowsAFreshOutfitsValuesAndHidesAMissingSkill) {
  TailorItemStatsControl* stats = Preview();
  stats->InitItemStats(EquipItem(701, 9, 3, 0, 50, 2));
  EXPECT_EQ(stats->ItemHoldText->text(), "0") << "not owned";
  // Base attributes at level 1 in table order, then the star-0 extra ones.
  EXPECT_EQ(Lines(stats), (std::vector<std::string>{"318", "12.5%", "", "", "0%"}));
  EXPECT_FALSE(stats->skillBtn->activeSelf()) << "no skill at skill level 1";
  // No frame is stepped between the two calls, so the earlier five lines must be gone from the
  // layout as soon as InitItemStats returns.
  stats->InitItemStats(EquipItem(702, 1, 0, 4, 0, 1));
  EXPECT_EQ(stats->ItemHoldText->text(), "4");
  EXPECT_TRUE(Lines(stats).empty()) << "the lines are replaced";
}

TEST_F(TailorPanelsTest, ResultTitlesFollowTheOutcomeAndTheTagTheQuality) {
  TailorSuccessPanel* panel = Result();
  struct Case {
    int item, kind;
    std::string title, eng;
    engine::Sprite* tag;
  };
  // The order matters: 715 comes straight after 712 because it is expected to keep that item's
  // tag, tags[1]. Outcomes 2 and 3 share one pair of titles.
  const std::vector<Case> cases = {{711, 0, "t106", "t306", tags[0]}, {714, 1, "t107", "t307", tags[3]},
                                   {712, 2, "t109", "t309", tags[1]}, {715, 3, "t109", "t309", tags[1]}};
  for (const Case& c : cases) {
    panel->LoadItemAndShowPanel(c.item, c.kind);
    EXPECT_EQ(panel->TitleText->text(), c.title) << c.item;
    EXPECT_EQ(panel->EngTitleText->text(), c.eng) << c.item;
    EXPECT_EQ(panel->RalityTagImage->sprite(), c.tag) << "quality 5 keeps the tag it had";
  }
  // Right after the call the card has yet to grow, so the flash is off and the panel takes no
  // input. At 0.2 seconds the flash is still off; by 0.5 seconds both are on and the card is at
  // full scale.
  EXPECT_FALSE(panel->flash->activeSelf());
  EXPECT_FALSE(panel->GetComponent<engine::CanvasGroup>()->interactable());
  driver.StepSeconds(0.2f);
  EXPECT_FALSE(panel->flash->activeSelf()) << "the card is still growing";
  driver.StepSeconds(0.3f);
  EXPECT_TRUE(panel->flash->activeSelf()) << "once the card is in place";
  EXPECT_TRUE(panel->GetComponent<engine::CanvasGroup>()->interactable());
  EXPECT_EQ(panel->window->localScale().x, 1.0f);

  // A result without an item row hides the panel rather than show the earlier craft as this one.
  panel->LoadItemAndShowPanel(999, 1);
  // The id is recorded even though no item row is found; the hiding is done through the canvas
  // group, which goes transparent and lets clicks through.
  EXPECT_EQ(panel->my_itemID, 999);
  EXPECT_FLOAT_EQ(panel->GetComponent<engine::CanvasGroup>()->alpha(), 0);
  EXPECT_FALSE(panel->GetComponent<engine::CanvasGroup>()->blocksRaycasts());
  // The next result with an item row must undo that hiding, or one bad id would leave the panel
  // invisible for later crafts.
  panel->LoadItemAndShowPanel(711, 0);
  EXPECT_FLOAT_EQ(panel->GetComponent<engine::CanvasGroup>()->alpha(), 1);
}

TEST_F(TailorPanelsTest, TheWardrobeButtonOpensTheOutfitsOwnerOnTheStorySet) {
  TailorSuccessPanel* panel = Result();
  // The id is set directly, as the button needs just the outfit, whose row names character 3.
  panel->my_itemID = 701;
  // Both values start opposite to what is expected afterwards, so the checks below fail if the
  // button leaves them alone.
  TmpStaticDataSave::isBattleClothingView = true;
  TmpStaticDataSave::ClothCraftFlag(2);
  panel->OnTailorSuccessGotoClothChangeViewBtnClicked();
  EXPECT_EQ(TmpStaticDataSave::ClothingChangeRoleID(), 3);
  EXPECT_EQ(TmpStaticDataSave::CharacterRoleID(), 3);
  EXPECT_FALSE(TmpStaticDataSave::isBattleClothingView);
  EXPECT_EQ(TmpStaticDataSave::ClothCraftFlag(), 0);
}

// The outfit tip view and the two screens embedding its info panel, from their templates.
TEST_F(TailorPanelsTest, TheOutfitTipTemplatesFindTheirPanelsParts) {
  // The table is replaced so that 711 exists both as an item, from SetUp, and as an outfit. The
  // name shown, Gown, comes from the item row's text 1.
  ItemEquipDB::gi()->Reset();
  ItemEquipDB::Create();
  ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 711}, {"RoleId", 3}, {"Position", 2}, {"Type", 1}}}}});
  OpenView();
  auto* tips = ViewMgr::ShowView<ClothingTipsView>();
  // A template that fails to load returns null, and the logged entries are added as failures so
  // the cause appears in the test output.
  if (!tips)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_NE(tips, nullptr);
  ASSERT_NE(tips->btnConfirm.get(), nullptr);
  ASSERT_NE(tips->tip.get(), nullptr);
  tips->Init(711);
  EXPECT_EQ(tips->title->text(), "Gown");
  // Init hides the confirm button, and IsTip then brings up the embedded info panel for the same
  // outfit.
  EXPECT_FALSE(tips->btnConfirm->gameObject()->activeSelf());
  tips->IsTip(711);
  CollectionClothingTips* panel = tips->tip.get();
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_EQ(panel->clothingName->text(), "Gown");
  ASSERT_NE(panel->SucTag.get(), nullptr);
  EXPECT_TRUE(panel->SucTag->activeSelf());
  EXPECT_NE(panel->uIScrollView.get(), nullptr);
  for (const char* screen : {"BackpackView", "DecomposeView"}) {
    // The loaded prefab is a shared resource, so the test works on an instantiated copy.
    auto* loaded = ResourceManager::gi()->LoadResources<engine::GameObject>(std::string("Prefabs/UI/MVCUI/") + screen + ".prefab");
    ASSERT_NE(loaded, nullptr) << screen;
    engine::GameObject* copy = engine::Instantiate(loaded, canvas->transform());
    // The argument includes inactive children, since the info panel may start hidden in its
    // screen. It is switched on before Init for the same reason.
    auto* embedded = copy->GetComponentInChildren<CollectionClothingTips>(true);
    ASSERT_NE(embedded, nullptr) << screen;
    embedded->gameObject()->SetActive(true);
    embedded->Init(711);
    ASSERT_NE(embedded->clothingName.get(), nullptr) << screen;
    EXPECT_EQ(embedded->clothingName->text(), "Gown") << screen;
  }
}

}  // namespace
}  // namespace varel::game
