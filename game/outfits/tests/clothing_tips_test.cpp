// The outfit tip view's variants, lists and skill row, and the embedded info panel's marks and sources.
#include <any>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/outfits/clothing_tips_view.h"
#include "game/outfits/collection_clothing_tips.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/stats_bar.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/item_reference_renderer_model.h"
#include "ui/widgets/ui_scroll_view.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Outfits: 501 of character 2, position 3, success variant, skill 601 (type 7), two extra attributes;
// 502 of character 3, accident variant, skill 602 (type 1), none extra; 503 ordinary, skill without a row.
class ClothingTipsTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  // The tables are filled before a view exists, because the tests read finished texts, marks and
  // rows straight after Init. An outfit id is used in two tables: 501 is an item row for its name,
  // description and sources, and an equip row for its character, part, kind and skill.
  void SetUp() override {
    UiScreen::SetUp();
    TextDB::Create();
    // Text 6 carries its own values after the semicolon: "Deals #$0# more" is the wording and
    // "%15|x" the value list, so #$0# takes the first value without its percent sign and the tests
    // read "Deals 15 more".
    TextDB::gi()->Init(json{{"Text", {{{"Id", 1}, {"Text", "Red gown"}}, {{"Id", 2}, {"Text", "Made of silk"}},
                                      {{"Id", 3}, {"Text", "Attack"}}, {{"Id", 4}, {"Text", "Crit"}},
                                      {{"Id", 5}, {"Text", "Strike"}}, {{"Id", 6}, {"Text", "Deals #$0# more;%15|x"}},
                                      {{"Id", 2557}, {"Text", "Buy outfit"}}}}});
    ItemDB::Create();
    // A source is a list of groups split by "|", a function id with an optional level after the
    // underscore. Item 504 has no matching equip row below, which the last test depends on.
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 501}, {"Name", 1}, {"Desc", 2}, {"Type", 1}, {"Source", "100|101_20|500"}},
                                      {{"Id", 502}, {"Name", 1}, {"Type", 1}, {"Source", ""}},
                                      {{"Id", 503}, {"Name", 1}, {"Type", 1}, {"Source", "100|x_2|101_20"}},
                                      {{"Id", 504}, {"Name", 1}, {"Type", 1}},
                                      {{"Id", 108202}, {"Name", 1}, {"Type", 2}}}}});
    ItemEquipDB::Create();
    // The ratios of 501 name attributes 1, 24 and 2, which is not id order, so a list sorted by id
    // would fail the row test. Skill 699 has no row in the skill table below.
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", 501}, {"RoleId", 2}, {"Position", 3}, {"Type", 1}, {"SkillId", "1_601"},
                                    {"BaseAttrRatio", "1_1|24_1|2_1"}},
                                   {{"Id", 502}, {"RoleId", 3}, {"Position", 1}, {"Type", 2}, {"SkillId", "1_602"},
                                    {"BaseAttrRatio", "1_1"}},
                                   {{"Id", 503}, {"RoleId", 3}, {"Position", 2}, {"Type", 0}, {"SkillId", "1_699"}}}}});
    EquipBaseAttributeDB::Create();
    // Raw values: 12.9 is shown as 12, cut rather than rounded, and 1550 of the percent attribute
    // 24 is shown as 15.5%, a hundredth of the raw number.
    EquipBaseAttributeDB::gi()->Init(
        json{{"EquipBaseAttribute", {{{"Id", 1}, {"Exp", 0}, {"Attribute", "1_12.9|24_1550|2_7"}}}}});
    EquipExtraAttributeDB::Create();
    // Outfit 502 has no row here, which gives the tests an empty extra grid. The value 5 reads as
    // "5" for attribute 1 but as "0.05%" for attribute 24.
    EquipExtraAttributeDB::gi()->Init(
        json{{"EquipExtraAttribute", {{{"Id", 50100}, {"EquipId", 501}, {"ExtraAttr", "1_5|24_5"}}}}});
    AttributeDB::Create();
    // Attributes 1 and 2 share name text 3, so both rows read "Attack" and the numbers 12 and 7
    // tell them apart.
    AttributeDB::gi()->Init(json{{"Attribute", {{{"Id", 1}, {"Name", 3}, {"IsPercent", 0}},
                                                {{"Id", 2}, {"Name", 3}, {"IsPercent", 0}},
                                                {{"Id", 24}, {"Name", 4}, {"IsPercent", 1}}}}});
    SkillDB::Create();
    SkillDB::gi()->Init(json{{"Skill", {{{"Id", 601}, {"SkillType", 7}, {"Name", 5}, {"Desc", 6}},
                                        {{"Id", 602}, {"SkillType", 1}, {"Name", 5}, {"Desc", 6}}}}});
    auto* mid = Rect("Mid", canvas);
    // These two statics point into this test's own canvas. They must be set before View(), which
    // hangs the view's object under the mid holder.
    ViewMgr::uiRoot = canvas->transform();
    ViewMgr::vMidHolder = mid->transform();
    texture = engine::Object::New<engine::Texture2D>(8, 8);
    // Nine separate sprites over one texture. The tests compare sprite pointers, so a match shows
    // which index the code under test picked.
    for (int k = 0; k < 9; ++k) heads.push_back(engine::Sprite::Create(texture, engine::Rect(0, 0, 8, 8)));
  }
  void TearDown() override {
    // The statics are cleared before the base class tears the screen down, so no pointer to this
    // test's objects is carried into the next test.
    ViewMgr::vMidHolder = nullptr;
    ViewMgr::uiRoot = nullptr;
    UiScreen::TearDown();
  }

  // One panel's parts under `root` ("Content" or "window"), by the paths the screens look them up by.
  void Panel(engine::GameObject* owner, const std::string& root, const std::string& des) {
    // The main panel and the embedded one share this layout. They differ in the root's name and in
    // how deep the description sits inside a skill variant, which is why those two are parameters.
    engine::GameObject* panel = Rect(root, owner);
    Rect("Name", panel)->AddComponent<engine::Text>();
    Rect("ClothingName", panel)->AddComponent<engine::Text>();
    Rect("Icon", Rect("IconMask", panel))->AddComponent<engine::Image>();
    Rect("Des", panel)->AddComponent<engine::Text>();
    Rect("manHead", panel)->AddComponent<engine::Image>();
    Rect("ClothPartTag", panel)->AddComponent<engine::Image>();
    engine::GameObject* attr = Rect("Attr", panel);
    engine::GameObject* base = Rect("Scroll View", attr);
    base->AddComponent<engine::ScrollRect>();
    engine::GameObject* list = Rect("Content", Rect("Viewport", base));
    list->AddComponent<engine::VerticalLayoutGroup>();
    // This child has no StatsBar, so Rows reports it as "[block]". Its preferred height is what
    // reserves room for the extra attributes inside the scrolled list.
    Rect("Image", list)->AddComponent<engine::LayoutElement>();
    engine::GameObject* extra = Rect("Scroll View_Add", attr);
    extra->AddComponent<engine::ScrollRect>();
    Rect("Content", Rect("Viewport", extra))->AddComponent<engine::GridLayoutGroup>();
    // The row template sits beside the two lists, not in their Content, and is inactive, so Rows
    // does not count it. Its name and number texts are linked by hand here.
    engine::GameObject* item = Rect("AttrItem", attr);
    auto* bar = item->AddComponent<StatsBar>();
    bar->_name = Rect("Name", item)->AddComponent<engine::Text>();
    bar->_num = Rect("Num", item)->AddComponent<engine::Text>();
    item->SetActive(false);
    engine::GameObject* skillArea = Rect("Scroll View", panel);
    skillArea->AddComponent<engine::ScrollRect>();
    // The row starts 100 high, so the 230 expected later has to come from the view resizing it.
    engine::GameObject* skillItem = Rect("Item", Rect("Content", Rect("Viewport", skillArea)), {0, 0}, {500, 100});
    // Both variants get the same children, so a test learns which one was picked from their active
    // flags.
    for (const char* variant : {"SmallIcon", "BigIcon"}) {
      engine::GameObject* v = Rect(variant, skillItem, {0, 0}, {500, 100});
      Rect("Icon", v)->AddComponent<engine::Image>();
      engine::GameObject* left = Rect("Left", v);
      Rect("Name", left)->AddComponent<engine::Text>();
      engine::GameObject* at = left;
      // Builds the nested objects of the description path one level at a time. "Scroll
      // View/Viewport/Content/Des" makes Scroll View, Viewport and Content under Left and leaves
      // "Des" as the text's own name; plain "Des" skips the loop.
      std::string path = des;
      for (size_t slash; (slash = path.find('/')) != std::string::npos; path = path.substr(slash + 1))
        at = Rect(path.substr(0, slash), at);
      Rect(path, at, {0, 0}, {400, 400})->AddComponent<engine::Text>();
    }
  }

  ClothingTipsView* View() {
    engine::GameObject* go = Rect(ViewMap::ClothingTipsView, ViewMgr::vMidHolder->gameObject());
    // The object stays inactive while its parts are built and the view component comes last, so
    // the whole hierarchy is in place by the time ShowView brings it up.
    go->SetActive(false);
    Panel(go, "Content", "Des");
    // The confirm button with its fee belongs to the main panel; the embedded panel is built
    // without one.
    engine::GameObject* confirm = Rect("Confirm_YellowBtn", go->transform()->Find("Content")->gameObject());
    confirm->AddComponent<engine::Button>();
    Rect("FeeValue", confirm)->AddComponent<engine::Text>();
    Rect("FeeIcon", confirm)->AddComponent<engine::Image>();
    engine::GameObject* panelGo = Rect("ClothingTipsPanel", go);
    panelGo->SetActive(false);
    Panel(panelGo, "window", "Scroll View/Viewport/Content/Des");
    auto* panel = panelGo->AddComponent<CollectionClothingTips>();
    // The character marks are indexed by the character id itself, so character 2 gets heads[2].
    for (auto* s : heads) panel->belongTo.emplace_back(s);
    // The part marks are indexed from zero while positions count from one: position 3 gets entry
    // 2, and six entries cover positions 1 to 6.
    for (int k = 0; k < 6; ++k) panel->ClothPartSp.emplace_back(heads[static_cast<size_t>(k)]);
    panel->SucTag = Rect("Suc", panelGo);
    panel->AccTag = Rect("Acc", panelGo);
    auto* view = go->AddComponent<ClothingTipsView>();
    for (auto* s : heads) view->blongTo.emplace_back(s);
    return ViewMgr::ShowView<ClothingTipsView>();
  }
  static std::string TextAt(engine::Component* root, const std::string& path) {
    engine::Transform* at = root->transform()->Find(path);
    auto* text = at ? at->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  // Looks at the object's own active flag, not at its parents. A path that leads nowhere also
  // reads as not shown.
  static bool ShownAt(engine::Component* root, const std::string& path) {
    engine::Transform* at = root->transform()->Find(path);
    return at && at->gameObject()->activeSelf();
  }
  // The shown rows of a list: name and value.
  static std::vector<std::string> Rows(engine::Component* root, const std::string& list) {
    // Hidden children are skipped, so rows left inactive by an earlier Init do not count. The
    // order is sibling order, and a missing list gives an empty result.
    std::vector<std::string> out;
    engine::Transform* content = root->transform()->Find(list);
    for (int k = 0; content && k < content->childCount(); ++k) {
      engine::GameObject* row = content->GetChild(k)->gameObject();
      if (!row->activeSelf()) continue;
      if (auto* bar = row->GetComponent<StatsBar>()) out.push_back(bar->_name->text() + " " + bar->_num->text());
      else out.push_back("[block]");
    }
    return out;
  }

  engine::Texture2D* texture = nullptr;
  // The index in this list is what the tests check: a character id or a position less one.
  std::vector<engine::Sprite*> heads;
};

TEST_F(ClothingTipsTest, TheBuyingVariantsTitleThePurchaseAndRunTheCallersActionThenClose) {
  varel::testing::JoinReplacements replaced;
  ClothingTipsView* view = View();
  ASSERT_NE(view, nullptr);
  // Plain Init is the variant for looking only: the item's name is the title, the second name line
  // stays empty and no confirm button shows.
  view->Init(501);
  EXPECT_EQ(view->title->text(), "Red gown");
  EXPECT_EQ(view->clothingName->text(), "");
  EXPECT_FALSE(view->btnConfirm->gameObject()->activeSelf());
  EXPECT_EQ(view->manHead->sprite(), heads[2]);

  int confirmed = 0;
  // For a purchase the title becomes text 2557 and the outfit's name moves to the second line. The
  // same view is reused, so the button hidden by Init must come back and the head must change to
  // character 3's.
  view->InitGachaBuy(502, Resource(900, 0), 40, CallBack<>([&] { ++confirmed; }));
  EXPECT_EQ(view->title->text(), "Buy outfit");
  EXPECT_EQ(view->clothingName->text(), "Red gown");
  EXPECT_EQ(TextAt(view, "Content/Confirm_YellowBtn/FeeValue"), "40");
  EXPECT_EQ(view->manHead->sprite(), heads[3]);
  ASSERT_TRUE(view->btnConfirm->gameObject()->activeSelf());
  view->btnConfirm->onClick.Invoke();
  EXPECT_EQ(confirmed, 1);
  EXPECT_FALSE(view->gameObject()->activeSelf()) << "the tip closes after the caller's action";

  // Confirming closed the view, so it is shown again before the next variant is filled.
  view = ViewMgr::ShowView<ClothingTipsView>();
  // This action adds 10 where the first added 1. The total of 11 proves that one ran after the
  // other; had the old action still been attached, it would be 12.
  view->InitJiawawaStoreBuy(501, 7, CallBack<>([&] { confirmed += 10; }));
  EXPECT_TRUE(view->forJiawawaStore && !view->forGachaShop && !view->forShop);
  EXPECT_EQ(TextAt(view, "Content/Confirm_YellowBtn/FeeValue"), "7");
  view->btnConfirm->onClick.Invoke();
  EXPECT_EQ(confirmed, 11) << "only the last purchase's action runs";

  // The shop variant buys one through the mall and stays open.
  std::vector<int> bought;
  replaced.Replace(OutfitsJoins::Get().shopGoods,
                   [](const SupplyItemInfo&) { return std::make_shared<Resource>(501, 1); });
  replaced.Replace(OutfitsJoins::Get().shopCost,
                   [](const SupplyItemInfo&) { return std::make_shared<Resource>(900, 25); });
  replaced.Replace(OutfitsJoins::Get().shopBuyOne,
                   [&](std::shared_ptr<SupplyItemInfo>, int count) { bought.push_back(count); });
  view = ViewMgr::ShowView<ClothingTipsView>();
  // The pointer serves as a non-null handle that the three replaced joins never read. Its deleter
  // is empty because the address belongs to a local variable that the shared pointer must not
  // free.
  view->Init(std::shared_ptr<SupplyItemInfo>(reinterpret_cast<SupplyItemInfo*>(&bought), [](SupplyItemInfo*) {}));
  EXPECT_EQ(TextAt(view, "Content/Confirm_YellowBtn/FeeValue"), "25");
  view->btnConfirm->onClick.Invoke();
  // One press buys exactly one piece. The count of 11 below also shows that the previous variant's
  // action no longer hangs on the button.
  EXPECT_EQ(bought, std::vector<int>{1});
  EXPECT_EQ(confirmed, 11);
  EXPECT_TRUE(view->gameObject()->activeSelf());
}

TEST_F(ClothingTipsTest, AttributeRowsKeepTableOrderAndTheBlockTakesTheExtraGridsHeight) {
  ClothingTipsView* view = View();
  view->Init(501);
  // Base rows come in table order with the block behind them. Sorting by id would put "Attack 7"
  // before the crit row.
  EXPECT_EQ(Rows(view, "Content/Attr/Scroll View/Viewport/Content"),
            (std::vector<std::string>{"Attack 12", "Crit 15.5%", "Attack 7", "[block]"}));
  EXPECT_EQ(Rows(view, "Content/Attr/Scroll View_Add/Viewport/Content"),
            (std::vector<std::string>{"Attack 5", "Crit 0.05%"}));
  EXPECT_FLOAT_EQ(view->extraAttrBg->preferredHeight(), 113);
  // Filling the same view again must drop the earlier rows. The base attribute table still lists
  // three attributes, but the ratio of 502 names just attribute 1, so one row is left.
  view->Init(502);
  EXPECT_EQ(Rows(view, "Content/Attr/Scroll View/Viewport/Content"), (std::vector<std::string>{"Attack 12", "[block]"}));
  EXPECT_TRUE(Rows(view, "Content/Attr/Scroll View_Add/Viewport/Content").empty());
  EXPECT_FLOAT_EQ(view->extraAttrBg->preferredHeight(), 0);
}

TEST_F(ClothingTipsTest, TheSkillRowPicksItsVariantByTypeAndASkillWithoutARowHidesTheArea) {
  ClothingTipsView* view = View();
  view->Init(501);
  EXPECT_TRUE(ShownAt(view, "Content/Scroll View/Viewport/Content/Item/SmallIcon"));
  EXPECT_FALSE(ShownAt(view, "Content/Scroll View/Viewport/Content/Item/BigIcon"));
  EXPECT_EQ(TextAt(view, "Content/Scroll View/Viewport/Content/Item/SmallIcon/Left/Des"), "Deals 15 more");
  // The skill item is held as a plain transform, so it is cast to reach its size.
  auto* row = dynamic_cast<engine::RectTransform*>(view->skillItem.get());
  ASSERT_NE(row, nullptr);
  EXPECT_FLOAT_EQ(row->sizeDelta().y, 230) << "a short description";
  // The variant's own size is checked after a frame has passed, whereas the row's height above is
  // already right when Init returns.
  driver.Step();
  auto* variant = dynamic_cast<engine::RectTransform*>(view->skillItem->Find("SmallIcon"));
  EXPECT_FLOAT_EQ(variant->sizeDelta().y, view->constRect.y) << "the variant takes the row's first size";
  // Skill 602 has type 1 and takes the big variant. The small one shown for type 7 has to be
  // switched off again, as the view keeps both.
  view->Init(502);
  EXPECT_TRUE(ShownAt(view, "Content/Scroll View/Viewport/Content/Item/BigIcon"));
  EXPECT_FALSE(ShownAt(view, "Content/Scroll View/Viewport/Content/Item/SmallIcon"));
  view->Init(503);
  EXPECT_FALSE(ShownAt(view, "Content/Scroll View"));
}

TEST_F(ClothingTipsTest, TheInfoPanelMarksTheVariantAndPartAndListsTheSources) {
  ClothingTipsView* view = View();
  view->Init(503);
  // IsTip opens the embedded panel for another outfit on top of the view already filled with 503.
  view->IsTip(501);
  CollectionClothingTips* panel = view->tip.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_EQ(view->title->text(), "Red gown") << "the main panel is left as it was";
  EXPECT_EQ(panel->clothingName->text(), "Red gown");
  // The equip row's Type decides the tags: 1 shows the success tag, 2 the accident tag, and 0
  // neither, as the later calls on the same panel check.
  EXPECT_TRUE(panel->SucTag->activeSelf());
  EXPECT_FALSE(panel->AccTag->activeSelf());
  EXPECT_EQ(panel->ClothPartTag->sprite(), heads[2]) << "position 3: the third mark";
  // Again heads[2], but by the other rule: the head is indexed by character id 2, not by position
  // less one.
  EXPECT_EQ(panel->manHead->sprite(), heads[2]);
  EXPECT_EQ(TextAt(panel, "window/Scroll View/Viewport/Content/Item/SmallIcon/Left/Scroll View/Viewport/Content/Des"),
            "Deals 15 more");
  view->IsTip(502);
  EXPECT_FALSE(panel->SucTag->activeSelf());
  EXPECT_TRUE(panel->AccTag->activeSelf());
  view->IsTip(503);
  EXPECT_FALSE(panel->SucTag->activeSelf());
  EXPECT_FALSE(panel->AccTag->activeSelf());
  // Close hides the panel without resetting it, so the outfit last shown can still be read from
  // it.
  panel->Close();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_EQ(panel->resData.id, 503) << "closing keeps the content";
}

TEST_F(ClothingTipsTest, SourcesAreOneRowPerGroupInOrder) {
  engine::GameObject* go = Rect("Panel", canvas);
  // The panel is tested without the tip view around it. It stays inactive until its source list is
  // linked, so that activation finds the link in place.
  go->SetActive(false);
  Panel(go, "window", "Scroll View/Viewport/Content/Des");
  auto* panel = go->AddComponent<CollectionClothingTips>();
  auto* list = Rect("Sources", go)->AddComponent<ui::UIScrollView>();
  panel->uIScrollView = list;
  go->SetActive(true);
  panel->Init(501);
  ASSERT_EQ(list->array.size(), 3u);
  std::vector<std::pair<int, int>> got;
  for (const std::any& entry : list->array) {
    // The list holds its entries as std::any. The cast throws on another type, so it also checks
    // that the rows are ItemReferenceRendererModel values.
    const auto& model = std::any_cast<const ItemReferenceRendererModel&>(entry);
    got.emplace_back(model.functionId, model.levelId);
  }
  // "100|101_20|500" gives three rows; a group without an underscore gets level 0.
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{100, 0}, {101, 20}, {500, 0}}));
  // An empty source string empties the list, so nothing of 501's three rows stays behind.
  panel->Init(502);
  EXPECT_TRUE(list->array.empty());
  panel->Init(503);
  EXPECT_EQ(list->array.size(), 2u) << "a group that is not numbers is skipped";
}

TEST_F(ClothingTipsTest, AnOutfitWithoutItsOutfitRowShowsNoAttributesHeadOrPart) {
  ClothingTipsView* view = View();
  // Outfit 501 goes first so that the head is known to be showing; the checks after 504 then prove
  // that it was hidden again.
  view->IsTip(501);
  CollectionClothingTips* panel = view->tip.get();
  EXPECT_TRUE(panel->manHead->gameObject()->activeSelf());
  view->IsTip(504);
  EXPECT_FALSE(panel->manHead->gameObject()->activeSelf());
  EXPECT_FALSE(panel->ClothPartTag->gameObject()->activeSelf());
  // The attribute rows of 501 are gone as well, and the block stays because it is a fixed part of
  // the list.
  EXPECT_EQ(Rows(panel, "window/Attr/Scroll View/Viewport/Content"), std::vector<std::string>{"[block]"});
}

}  // namespace
}  // namespace varel::game
