/*
 * Opens the item popup and the special item card through the view manager and checks what their
 * widgets show. The first fixture fills the shared config tables and the inventory with a few
 * rows, so a test picks an id and compares texts, counts, tags and source entries with those rows.
 * The second fixture reuses the rows and gives the card its rarity sprites. Pop-ins, tags that
 * appear late and closings progress as the test steps the driver, so an expectation depends on how
 * many steps came before it.
 */
#include "config/country_db.h"
#include "config/function_open_db.h"
#include "config/item_db.h"
#include "config/item_tag_db.h"
#include "config/resource_enum_db.h"
#include "core/notif.h"
#include "frame/view/view_map.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/image.h"
#include "frame/items/fishing_result.h"
#include "game/items/inventory_service.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/special_item_pop_up_view.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/popup/ui_item_view.h"
#include "ui/widgets/ipad_adapter.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_scroll_view.h"

namespace varel::testing {
namespace {

using game::ResourceType;
using game::ui::SpecialItemPopUpView;
using game::ui::UIItemView;
using nlohmann::json;

// Items: 1 a material (tag 2_3), 2 a cloth, 3 a pattern, 4 a material whose name text is missing, 5 to 7
// of qualities 4, 0 and 7.
class ItemViewsTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    game::TextDB::gi()->Reset();
    game::TextDB::Create();
    // The other tables refer to these rows by id. Id 99 has no row, so item 4 and resource row 14
    // point at a missing text. Rows 105 and 305 are the two titles of the first-get card.
    game::TextDB::gi()->Init(json{{"Text",
                                   {{{"Id", 10}, {"Text", "丝线"}},
                                    {{"Id", 11}, {"Text", "织布用的丝线"}},
                                    {{"Id", 12}, {"Text", "材料"}},
                                    {{"Id", 13}, {"Text", "金币"}},
                                    {{"Id", 14}, {"Text", "通用货币"}},
                                    {{"Id", 15}, {"Text", "角色经验"}},
                                    {{"Id", 16}, {"Text", "提升角色等级"}},
                                    {{"Id", 17}, {"Text", "声望"}},
                                    {{"Id", 18}, {"Text", "提升国家等级"}},
                                    {{"Id", 20}, {"Text", "主线关卡"}},
                                    {{"Id", 21}, {"Text", "商城"}},
                                    {{"Id", 105}, {"Text", "首次获得"}},
                                    {{"Id", 305}, {"Text", "FIRST GET"}}}}});
    // Source entries are divided by a bar, and a level may follow the function id after an
    // underscore: 101_10203|500 is function 101 at level 10203, then function 500. Item 3 has
    // empty parts around its single entry, and item 2 has no Source.
    json items = json::array({{{"Id", 1}, {"Name", 10}, {"Desc", 11}, {"Type", 2}, {"Kind", 3}, {"Icon", "1"}, {"Quality", 1},
                               {"Source", "101_10203|500"}},
                              {{"Id", 2}, {"Name", 10}, {"Desc", 11}, {"Type", 1}, {"Kind", 3}, {"Icon", "1"}},
                              {{"Id", 3}, {"Name", 10}, {"Desc", 11}, {"Type", 6}, {"Kind", 3}, {"Icon", "1"}, {"Parm1", 2},
                               {"Source", "|500|"}},
                              {{"Id", 4}, {"Name", 99}, {"Desc", 11}, {"Type", 2}, {"Icon", "1"}},
                              {{"Id", 5}, {"Name", 10}, {"Type", 2}, {"Icon", "1"}, {"Quality", 4}},
                              {{"Id", 6}, {"Name", 10}, {"Type", 2}, {"Icon", "1"}, {"Quality", 0}},
                              {{"Id", 7}, {"Name", 10}, {"Type", 2}, {"Icon", "1"}, {"Quality", 7}}});
    game::ItemDB::Create();
    game::ItemDB::gi()->Init(json{{"Item", items}});
    game::ItemTagDB::Create();
    // A tag id is Type * 100 + Kind: item 1 has Type 2 and Kind 3, so its row is 203. Items 2 and
    // 3 give 103 and 603, and all three rows share text 12.
    game::ItemTagDB::gi()->Init(json{{"ItemTag", {{{"Id", 203}, {"Tag", 12}}, {{"Id", 103}, {"Tag", 12}}, {{"Id", 603}, {"Tag", 12}}}}});
    game::ResourceEnumDB::Create();
    // Row 3 serves gold, 12 role experience and 14 nation experience. Row 14 names the missing
    // text 99, so the nation texts expected below can only come from the Country table, while its
    // sources still come from here.
    game::ResourceEnumDB::gi()->Init(json{
        {"ResourceEnum",
         {{{"Id", 3}, {"Name", 13}, {"Desc", 14}, {"Icon", "0"}, {"Source", "500"}},
          {{"Id", 12}, {"Name", 15}, {"Desc", 16}, {"Source", "101_10203"}},
          {{"Id", 14}, {"Name", 99}, {"Desc", 99}, {"Source", "500|101_7"}}}}});
    game::CountryDB::Create();
    game::CountryDB::gi()->Init(json{{"Country", {{{"Id", 2}, {"ExpName", 17}, {"ExpDesc", 18}}}}});
    game::FunctionOpenDB::Create();
    game::FunctionOpenDB::gi()->Init(json{{"FunctionOpen", {{{"Id", 101}, {"Name", 20}}, {{"Id", 500}, {"Name", 21}}}}});
    game::InventoryService::Create();
    game::InventoryService::MaterialInventory[1] = 42;
    OpenView();
  }

  UIItemView* OpenItemView() {
    auto* v = game::ViewMgr::ShowView<UIItemView>();
    EXPECT_NE(v, nullptr);
    return v;
  }
  // The scroll view holds its entries as std::any, so the cast must name the exact stored type;
  // with another type any_cast throws std::bad_any_cast and the test fails.
  static std::vector<game::ItemReferenceRendererModel> Sources(UIItemView* v) {
    std::vector<game::ItemReferenceRendererModel> out;
    for (const std::any& entry : v->uIScrollView->array)
      out.push_back(std::any_cast<game::ItemReferenceRendererModel>(entry));
    return out;
  }
};

TEST_F(ItemViewsTest, SimplePanelOfAnItemShowsItsCountTextsAndTag) {
  UIItemView* v = OpenItemView();
  struct Case {
    int id, count;
    std::string amount;
    bool tagShown, tappable;
  };
  // A count of -1 asks for the owned amount, while 5 is shown as given, so item 1 reads 42 and
  // then 5. Items 2 and 3 are not in the inventory and read 0. The cloth hides its tag in this
  // panel, and the pattern is the one item here whose cell can be tapped.
  for (const Case& c : std::vector<Case>{{1, -1, "42", true, false}, {1, 5, "5", true, false},
                                         {2, -1, "0", false, false}, {3, -1, "0", true, true}}) {
    v->UpdateSimpleUI(c.id, ResourceType::TOOL, c.count);
    EXPECT_TRUE(Active(v->simpleView.get()));
    EXPECT_FALSE(Active(v->detailsView.get()));
    EXPECT_EQ(v->sUIGameItem->amount->text(), c.amount) << c.id;
    EXPECT_EQ(v->sTitle->text(), "丝线");
    EXPECT_EQ(v->sDesc->text(), "织布用的丝线");
    EXPECT_EQ(Active(v->sNum->gameObject()), c.tagShown) << c.id;
    EXPECT_EQ(v->sUIGameItem->canClick(), c.tappable) << c.id;
  }
  EXPECT_EQ(v->sNum->text(), "材料");
  // A missing row: error texts; a kind the view does not show keeps the content.
  v->UpdateSimpleUI(77, ResourceType::TOOL, -1);
  EXPECT_EQ(v->sTitle->text(), "错误物品");
  // The title still holds the error text of item 77 afterwards, which shows that this call left
  // the panel alone instead of filling in item 1.
  v->UpdateSimpleUI(1, ResourceType::ROLE, -1);
  EXPECT_EQ(v->sTitle->text(), "错误物品");
  v->UpdateSimpleUI(0, ResourceType::GOLD, -1);
  EXPECT_EQ(v->sTitle->text(), "金币");
  EXPECT_FALSE(Active(v->sNum->gameObject()));
  EXPECT_FALSE(v->sUIGameItem->canClick());
}

TEST_F(ItemViewsTest, AnItemCellsRequestOpensTheSimplePanel) {
  // The request travels as a std::any to a view opened by its map name. Its count of 7 takes
  // precedence over the 42 in the inventory.
  game::ViewMgr::ShowView(game::ViewMap::UIItemView, std::any(game::ui::UIGameItem::ItemViewRequest{1, ResourceType::TOOL, 7}));
  auto* v = game::ViewMgr::GetView<UIItemView>("UIItemView");
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(Active(v->simpleView.get()));
  EXPECT_EQ(v->sUIGameItem->amount->text(), "7");
  // It pops in over the fading mask.
  EXPECT_FLOAT_EQ(v->content->localScale().x, 0);
  driver.Step(3);
  EXPECT_FLOAT_EQ(v->content->localScale().x, 1);
  EXPECT_NEAR(v->maskBg->color().a, 0.85f, 1e-4);
}

TEST_F(ItemViewsTest, DetailPanelListsTheSourcesInCellOrder) {
  UIItemView* v = OpenItemView();
  int back = 0;
  // The second argument is the number required, not the amount shown: the cell reads the owned 42,
  // while the 3 reaches the source entries as numRequired. The callback is handed on to them as
  // jumpbackAction.
  v->UpdateUI(1, 3, ResourceType::TOOL, game::CallBack<>([&] { ++back; }));
  EXPECT_TRUE(Active(v->detailsView.get()));
  EXPECT_FALSE(Active(v->simpleView.get()));
  EXPECT_EQ(v->uIGameItem->amount->text(), "42");
  EXPECT_EQ(v->txtItemTitle->text(), "丝线");
  EXPECT_EQ(v->ItemTag->text(), "材料");
  auto sources = Sources(v);
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].functionId, 101);
  EXPECT_EQ(sources[0].levelId, 10203);
  EXPECT_EQ(sources[1].functionId, 500);
  EXPECT_EQ(sources[1].levelId, 0);
  EXPECT_EQ(sources[1].numRequired, 3);
  sources[1].jumpbackAction();
  EXPECT_EQ(back, 1);

  // The entries show their function's name; a tap goes to the installed jump.
  std::vector<int> jumped;
  const ReplaceJoin jump(game::PopupJoins::Get().itemReferenceJump,
                         [&](const game::ItemReferenceRendererModel& m) { jumped.push_back(m.functionId); });
  std::vector<game::ui::ItemReferenceRenderer*> entries;
  for (auto& r : *v->uIScrollView->items) entries.push_back(dynamic_cast<game::ui::ItemReferenceRenderer*>(r.get()));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->txtTitle->text(), "主线关卡");
  EXPECT_EQ(entries[1]->txtTitle->text(), "商城");
  Click(entries[1]->gameObject()->GetComponent<engine::Button>());
  EXPECT_EQ(jumped, std::vector<int>{500});

  // The source text |500| splits into an empty part, 500 and another empty part; the empty ones
  // are skipped, which leaves one entry. Each call replaces the list, so item 2, which has no
  // source, leaves it empty.
  v->UpdateUI(3, 0, ResourceType::TOOL, {});
  EXPECT_EQ(Sources(v).size(), 1u);
  v->UpdateUI(2, 0, ResourceType::TOOL, {});
  EXPECT_TRUE(Sources(v).empty());
  EXPECT_TRUE(Active(v->ItemTag->gameObject())) << "the detail panel shows a cloth's tag";
  v->UpdateUI(77, 0, ResourceType::TOOL, {});
  EXPECT_EQ(v->ItemTag->text(), "错误物品");
  EXPECT_TRUE(Sources(v).empty());
}

TEST_F(ItemViewsTest, CurrenciesAndExperienceKindsShowTheirKindsTextsAndSources) {
  UIItemView* v = OpenItemView();
  struct Case {
    ResourceType type;
    int id;
    std::string title, desc;
    std::vector<int> sources;
  };
  // Nation experience takes its texts from the nation and its sources from its kind's row; a kind or nation
  // without its row shows empty texts.
  for (const Case& c : std::vector<Case>{{ResourceType::GOLD, 0, "金币", "通用货币", {500}},
                                         {ResourceType::RoleExp, 3, "角色经验", "提升角色等级", {101}},
                                         {ResourceType::NationExp, 2, "声望", "提升国家等级", {500, 101}},
                                         {ResourceType::NationExp, 9, "", "", {500, 101}},
                                         {ResourceType::SP, 0, "", "", {}}}) {
    const std::string label = std::to_string(static_cast<int>(c.type)) + "/" + std::to_string(c.id);
    // Item 1 goes first so that its texts and visible tag are on the panel. A kind that failed to
    // replace or hide them would leave them behind and fail the checks below.
    v->UpdateSimpleUI(1, ResourceType::TOOL, -1);
    v->UpdateSimpleUI(c.id, c.type, -1);
    EXPECT_EQ(v->sTitle->text(), c.title) << label;
    EXPECT_EQ(v->sDesc->text(), c.desc) << label;
    EXPECT_FALSE(Active(v->sNum->gameObject())) << label;

    v->UpdateUI(1, 0, ResourceType::TOOL, {});
    v->UpdateUI(c.id, 4, c.type, {});
    EXPECT_EQ(v->txtItemTitle->text(), c.title) << label;
    EXPECT_EQ(v->txtItemDesc->text(), c.desc) << label;
    EXPECT_FALSE(Active(v->ItemTag->gameObject())) << label;
    std::vector<int> functions;
    for (const auto& source : Sources(v)) {
      functions.push_back(source.functionId);
      EXPECT_EQ(source.itemId, c.id) << label;
      EXPECT_EQ(source.numRequired, 4) << label;
    }
    EXPECT_EQ(functions, c.sources) << label;
  }
}

TEST_F(ItemViewsTest, ATapOnTheBackgroundClosesTheView) {
  UIItemView* v = OpenItemView();
  auto* trigger = v->gameObject()->GetComponent<engine::EventTrigger>();
  ASSERT_NE(trigger, nullptr);
  engine::PointerEventData data;
  // The trigger sits on the view's own object and is called directly, so the default event data is
  // enough. The view must be inactive right away, without a driver step.
  trigger->OnPointerClick(data);
  EXPECT_FALSE(v->gameObject()->activeSelf());
}

TEST_F(ItemViewsTest, TheEmptyAdapterScreenOpensByNameWithItsController) {
  auto* screen = game::ViewMgr::ShowView<game::ui::IpadAdapter>();
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(dynamic_cast<game::ui::IpadAdapterController*>(game::Facade::gi()->GetController(screen).get()), nullptr);
}

class SpecialItemTest : public ItemViewsTest {
 protected:
  SpecialItemPopUpView* Open() {
    auto* v = game::ViewMgr::ShowView<SpecialItemPopUpView>();
    EXPECT_NE(v, nullptr);
    // Each rarity field gets its own small sprite, so comparing pointers tells which tag the card
    // chose. This has to happen before LoadItem, which puts one of them on the tag image.
    for (auto* sp : {&v->NTagSp, &v->RTagSp, &v->SRTagSp, &v->SSRTagSp, &v->URTagSp}) {
      *sp = engine::Sprite::Create(engine::Object::New<engine::Texture2D>(4, 4), {0, 0, 4, 4});
    }
    return v;
  }
};

TEST_F(SpecialItemTest, ItemCardTitlesRarityTagsAndPopIn) {
  SpecialItemPopUpView* v = Open();
  // Item 5 has quality 4, which selects the SSR tag. The two common titles are not rows of the
  // fixture's text table, unlike those of the first-get card.
  v->LoadItem(5, SpecialItemPopUpView::TitleType::CommonTitle);
  EXPECT_EQ(v->TitleText->text(), "物品获得");
  EXPECT_EQ(v->EngTitleText->text(), "OBTAIN GOOD");
  EXPECT_EQ(v->ItemNameText->text(), "丝线");
  EXPECT_EQ(v->RalityTagImage->sprite(), v->SSRTagSp.get());
  EXPECT_FALSE(Active(v->flash.get()));
  auto* group = v->gameObject()->GetComponent<engine::CanvasGroup>();
  // While the card pops in, it takes no input and the flash stays hidden; five steps are enough to
  // finish the animation and switch both on.
  EXPECT_FALSE(group->interactable());
  driver.Step(5);
  EXPECT_TRUE(Active(v->flash.get()));
  EXPECT_TRUE(group->interactable());
  EXPECT_FLOAT_EQ(v->window->localScale().x, 1);

  // This check depends on item 5 having been loaded just before: quality 7 matches no tag, so the
  // SSR sprite from that load stays in place.
  v->LoadItem(7, SpecialItemPopUpView::TitleType::FirstGet);
  EXPECT_EQ(v->RalityTagImage->sprite(), v->SSRTagSp.get()) << "an unknown quality keeps the tag";
  EXPECT_EQ(v->TitleText->text(), "首次获得");
  EXPECT_EQ(v->EngTitleText->text(), "FIRST GET");
  v->LoadItem(6, SpecialItemPopUpView::TitleType::FirstGet);
  EXPECT_NE(v->RalityTagImage->sprite(), v->SSRTagSp.get());
  // No row: only logged.
  v->ItemNameText->text("kept");
  v->LoadItem(99, SpecialItemPopUpView::TitleType::CommonTitle);
  EXPECT_EQ(v->ItemNameText->text(), "kept");
}

TEST_F(SpecialItemTest, FishCardListsCatchesWithoutExperienceAndTagsAfterLanding) {
  SpecialItemPopUpView* v = Open();
  game::SingleFishingResult catchResult;
  // Three rewards give two drop cells: the item and the coins get one each, and the fishing
  // experience gets none.
  catchResult.FishingRewards = {{1, GAME_ELE_T_ITEM, 2}, {0, GAME_ELE_T_FISHING_EXP, 50}, {0, GAME_ELE_T_COIN, 9}};
  v->LoadFish(1, "大", true, true, false, 57, catchResult);
  EXPECT_EQ(v->FishDropContent->childCount(), 2);
  EXPECT_EQ(v->FishLengthText->text(), "57<size=26>CM</size>");
  EXPECT_TRUE(Active(v->MaxSizeTag.get()));
  EXPECT_FALSE(Active(v->NewFishTag.get()));
  // The largest-size tag shows at once, but the new-fish tag waits for the card to land. The
  // record tag stays hidden even then.
  driver.Step(5);
  EXPECT_TRUE(Active(v->NewFishTag.get()));
  EXPECT_FALSE(Active(v->RefreshRecordFishTag.get()));
  // This overload leaves the caller's reward list empty, so it comes last: a later load from the
  // same result would have no drops to show.
  v->LoadFish(1, "大", false, 57, 0, catchResult);
  EXPECT_TRUE(catchResult.FishingRewards.empty());
}

TEST_F(SpecialItemTest, ShowDropSwapsTheCardForTheCatchesOnlyInTheNormalMode) {
  SpecialItemPopUpView* v = Open();
  game::SingleFishingResult catchResult;
  v->LoadFish(1, "大", true, true, false, 57, catchResult);
  driver.Step(5);
  Click(v->ShowFishDropBtn->GetComponent<engine::Button>());
  EXPECT_FALSE(Active(v->NormalGroup.get()));
  EXPECT_TRUE(Active(v->FishDropGroup.get()));
  EXPECT_FALSE(Active(v->ShowFishDropBtn.get()));

  // A special space: the button closes the card instead.
  const ReplaceJoin specialSpace(game::PopupJoins::Get().fishingNormalMode, [] { return false; });
  v->LoadFish(1, "大", true, true, false, 57, catchResult);
  driver.Step(5);
  // Outside the normal mode the call starts the closing animation instead of swapping the groups,
  // and the steps below let it run until the view is deactivated.
  v->ShowFishDrop();
  driver.Step(6);
  EXPECT_FALSE(v->gameObject()->activeSelf());
}

TEST_F(SpecialItemTest, TheGuideLearnsOfTheCloseOnlyOnceTheCardHasShrunk) {
  SpecialItemPopUpView* v = Open();
  std::vector<int> signals;
  game::Messenger::AddEventListener(game::Notif::PLAYER_GUIDE_UI_ANIME_FINISH,
                                    game::CallBack<int>([&](int s) { signals.push_back(s); }));
  int closed = 0;
  v->closeCallCack = [&] { ++closed; };
  v->LoadItem(1, SpecialItemPopUpView::TitleType::CommonTitle);
  driver.Step(3);
  v->OnHidePopUpBtnClicked();
  // One step after the close the card is still shrinking, so no signal has gone out and the view
  // is active. Three more steps finish it, and by then the signal and the close callback have each
  // come exactly once.
  driver.Step();
  EXPECT_TRUE(signals.empty());
  EXPECT_TRUE(v->gameObject()->activeSelf());
  driver.Step(3);
  EXPECT_EQ(signals, std::vector<int>{5});
  EXPECT_FALSE(v->gameObject()->activeSelf());
  EXPECT_EQ(closed, 1);
}

TEST_F(SpecialItemTest, AutoCloseIsCancelledByDisabling) {
  SpecialItemPopUpView* v = Open();
  v->SetAutoClose(1);
  // Disabling the object drops the pending close, and enabling it again does not bring it back.
  // Fifteen steps are enough to prove this, because the same SetAutoClose(1) further down closes
  // the view within twelve.
  v->gameObject()->SetActive(false);
  v->gameObject()->SetActive(true);
  driver.Step(15);
  EXPECT_TRUE(v->gameObject()->activeSelf());
  v->SetAutoClose(1);
  driver.Step(12);
  EXPECT_FALSE(v->gameObject()->activeSelf());
}

}  // namespace
}  // namespace varel::testing
