// The dating screen over its shipped template: the fixed-date pages and sub-lists, the chapter carousel and
// its slots, the unlock tip, the fate timeline and the ways out.
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_view.h"

#include <nlohmann/json.hpp>

#include "config/tables/engagement_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/text_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/materials.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/engagement/engagement_cells.h"
#include "game/engagement/engagement_fate_info.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/tests/engagement_screen_support.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/inventory_service.h"
#include "game/notices/tests/screen_support.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/change_page.h"
#include "ui/widgets/ui_center_on_child.h"

namespace varel::game {
namespace {

using nlohmann::json;
using ui::EngagementView;

// The ItemCost strings in the tests spell this id out, as in "1_108301_2", so a change here has to
// be made there too.
constexpr int kItem = 108301;

// The keys in extra are written last and so replace the defaults. StoryId keeps the last three
// digits of the id: 2103 gives 9103. Ids 101 and 2101 therefore share story 9101, which matters to
// a test that looks a date up by story.
json Date(int id, int type, json extra = json::object(), int role = 2) {
  json row{{"Id", id}, {"RoleId", role}, {"Type", type}, {"StoryId", 9000 + id % 1000}};
  for (auto& [k, v] : extra.items()) row[k] = v;
  return row;
}

// Opens the real screen over small tables. The usual order is Dates, which builds the table and
// the manager, then State and the inventory, then Open, so that the first fill of the view reads
// finished data. Texts are short stand-alone phrases, so a tip can be compared as a whole.
class EngagementViewTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeDatingScreens();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 234}, {"Text", "no fixed dates"}}, {{"Id", 2787}, {"Text", "no clothing dates"}},
                              {{"Id", 141}, {"Text", "no chapter"}}, {{"Id", 316}, {"Text", "no time"}},
                              {{"Id", 84}, {"Text", "not enough"}}, {{"Id", 2037}, {"Text", "unlock?"}},
                              {{"Id", 10}, {"Text", "after date <p1>"}}, {{"Id", 2519}, {"Text", "level <p1>"}},
                              {{"Id", 22}, {"Text", "<p1> favour <p2>"}}, {{"Id", 7001}, {"Text", "Rain"}},
                              {{"Id", 7002}, {"Text", "Snow"}}, {{"Id", 801}, {"Text", "1719|11/5"}},
                              {{"Id", 802}, {"Text", "1720|1/2"}}, {{"Id", 803}, {"Text", "1720|3/4"}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", kItem}, {"Type", 1}}}}});
  }
  void TearDown() override {
    // The inventory and the tip queue are static and outlive the test. Left as they are, stock
    // would change the next test's unlock checks, and old tips would break its exact comparison of
    // Tips().
    InventoryService::MaterialInventory = {};
    PopupMessageManager::needShows.clear();
    GameTest::TearDown();
  }

  // Role 2's dates: `fixed` plain fixed dates, and two chapters of five scene dates (tags 1 and 2).
  void Dates(int fixed, json sceneExtra = json::object()) {
    // Tag 1 gives dates 2101 to 2105 in group 21 with title 7001, and tag 2 gives 2201 to 2205 in
    // group 22 with title 7002. The fixed dates start at 101, share group 50, and 101 alone costs
    // vitality, 5 points. sceneExtra is keyed by the date id as text and may override these
    // fields.
    json rows = json::array();
    for (int i = 1; i <= fixed; ++i) rows.push_back(Date(100 + i, 1, {{"Kind", 1}, {"GroupId", 50}, {"Cost", i == 1 ? 5 : 0}}));
    for (int tag = 1; tag <= 2; ++tag)
      for (int i = 1; i <= 5; ++i) {
        const int id = 2000 + tag * 100 + i;
        json extra{{"Tag", tag}, {"GroupId", 20 + tag}, {"Title", 7000 + tag}};
        if (sceneExtra.contains(std::to_string(id)))
          for (auto& [k, v] : sceneExtra[std::to_string(id)].items()) extra[k] = v;
        rows.push_back(Date(id, 2, extra));
      }
    EngagementDB::Create();
    EngagementDB::gi()->Init(json{{"Engagement", rows}});
    dates = EngagementManager::Create(true);
    dates->InitLocalDates();
    dates->SelectRoleID = 2;
  }
  // Writes into the entry directly, past the receive path and without an event, so tests call it
  // before Open. The id must be in the table, as the entry is not checked for null.
  void State(int id, int state) { dates->GetInfo(id)->SerData->state = state; }
  // A gtest ASSERT needs a function returning void, so a failed open is reported with EXPECT and
  // handed back as null. Callers check the pointer with ASSERT_NE before they use it.
  EngagementView* Open() {
    auto* view = ViewMgr::ShowView<EngagementView>();
    EXPECT_NE(view, nullptr) << "the template opens";
    if (view) view->EnteRoleView();
    return view;
  }
  // True when the object and its parents are active. A null part counts as not shown, so a false
  // result does not prove that the part exists.
  static bool Shown(engine::Transform* t) { return t && t->gameObject()->activeInHierarchy(); }
  static std::string TextOf(engine::Transform* root, const char* path) {
    auto* t = root ? root->Find(path) : nullptr;
    auto* text = t ? t->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  // Copies the texts in queue order and leaves the queue as it is, so a test clears needShows
  // before it checks a later tip.
  static std::vector<std::string> Tips() {
    std::vector<std::string> out;
    for (const auto& tip : PopupMessageManager::needShows) out.push_back(tip->Text());
    return out;
  }
  // The shown cells of the fixed-date pages, in order: their date ids, 0 for an empty cell.
  static std::vector<int> ConstCells(EngagementView* view) {
    std::vector<int> out;
    engine::Transform* content = view->constGridlayout->transform();
    for (int p = 0; p < content->childCount(); ++p) {
      engine::Transform* page = content->GetChild(p);
      // Pages can stay in the grid switched off, and their cells would otherwise be listed after
      // the current ones.
      if (!page->gameObject()->activeSelf()) continue;
      for (int c = 0; c < page->childCount(); ++c) {
        auto* cell = page->GetChild(c)->GetComponent<ConstDataItemUI>();
        // A cell with a date shows either its picture or its lock. With neither on, the cell is
        // taken as empty and its curData is not read.
        const bool empty = !cell->bg->gameObject()->activeSelf() && !cell->lockBg->gameObject()->activeSelf();
        out.push_back(empty ? 0 : cell->curData->LocalData->Id);
      }
    }
    return out;
  }

  engine::Ref<EngagementManager> dates;
  // Replaces the name lookup for the life of the fixture, so role 3 reads "R3" in the unlock tip
  // without a character table.
  varel::testing::ReplaceJoin<decltype(EngagementJoins::actorName)> names{
      EngagementJoins::Get().actorName, [](int role) { return "R" + std::to_string(role); }};
};

// Pages are padded to five cells: 1 date gives one page with four empty cells, 6 dates give two
// pages, and 10 dates fill two pages without adding an empty third. Role 2 gets just the scene
// date 2101, so its fixed list is empty and the tab has to refuse.
TEST_F(EngagementViewTest, FixedDatesFillPagesOfFiveAndRefuseAnEmptyList) {
  struct Case {
    int role, fixed;
    std::vector<int> cells;
  };
  const std::vector<Case> cases{{3, 1, {301, 0, 0, 0, 0}}, {4, 6, {401, 402, 403, 404, 405, 406, 0, 0, 0, 0}},
                                {5, 10, {501, 502, 503, 504, 505, 506, 507, 508, 509, 510}}};
  json rows = json::array();
  for (const Case& c : cases)
    for (int i = 1; i <= c.fixed; ++i) rows.push_back(Date(c.role * 100 + i, 1, {{"Kind", 1}}, c.role));
  rows.push_back(Date(2101, 2, {{"Tag", 1}}));
  EngagementDB::Create();
  EngagementDB::gi()->Init(json{{"Engagement", rows}});
  dates = EngagementManager::Create(true);
  dates->InitLocalDates();
  for (const Case& c : cases) {
    dates->SelectRoleID = c.role;
    dates->SetSelectType(c.role, EngagementType::ConstDate);
    auto* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Shown(view->constData.get())) << c.fixed;
    EXPECT_EQ(ConstCells(view), c.cells) << c.fixed;
    EXPECT_EQ(view->changePage->pageCount(), static_cast<int>(c.cells.size()) / 5);
    ViewMgr::CloseView<EngagementView>();
  }

  // No plain fixed dates: the tab refuses and the scene tab stays.
  dates->SelectRoleID = 2;
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Shown(view->sceneData.get()));
  view->SelectConstData();
  EXPECT_EQ(Tips(), std::vector<std::string>{"no fixed dates"});
  EXPECT_FALSE(Shown(view->constData.get()));
  EXPECT_EQ(dates->GetSelectType(2), EngagementType::SceneDate);
}

TEST_F(EngagementViewTest, AFixedDateCellShowsItsStateCostAndAsksForVitality) {
  Dates(2);
  State(101, 0);
  dates->SetSelectType(2, EngagementType::ConstDate);
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  auto* content = view->constGridlayout->transform()->GetChild(0);
  auto* first = content->GetChild(0)->GetComponent<ConstDataItemUI>();
  auto* second = content->GetChild(1)->GetComponent<ConstDataItemUI>();
  EXPECT_TRUE(first->newTip->gameObject()->activeSelf()) << "state 0 is new";
  EXPECT_EQ(first->power->text(), "-5");
  EXPECT_TRUE(first->powerRoot->gameObject()->activeSelf());
  EXPECT_FALSE(second->powerRoot->gameObject()->activeSelf()) << "no cost, none shown";
  EXPECT_TRUE(second->lockBg->gameObject()->activeSelf()) << "no record: locked";
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, ": no ")) << "the template carries every part a cell binds";
  // A reused cell whose new date has no picture shows none, not the last date's.
  first->bg->sprite(engine::Sprite::Create(engine::Object::New<engine::Texture2D>(4, 4), {0, 0, 4, 4}));
  first->CurData(dates->GetInfo(102));
  EXPECT_EQ(first->bg->sprite(), nullptr);
  // Puts date 101 back, because the click below needs its cost of 5 to be refused for vitality.
  first->CurData(dates->GetInfo(101));

  first->ClickButton();  // vitality 0 < 5
  EXPECT_EQ(Tips(), std::vector<std::string>{"One Tip:91"});
  std::shared_ptr<EngagementInfo> asked;
  Messenger::AddEventListener("ENGAGEMENT_CLICKCONSTITEM", CallBack<std::shared_ptr<EngagementInfo>>(
                                                               [&](std::shared_ptr<EngagementInfo> info) { asked = info; }));
  // Date 102 is locked but costs nothing, and the click still sends it out. The cell itself checks
  // vitality and leaves the lock to whoever listens.
  second->ClickButton();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->LocalData->Id, 102);

  // The clothing sub-list has no dates: its tip, and the plain list is on again.
  PopupMessageManager::needShows.clear();
  view->dataToggle->isOn(true);
  EXPECT_EQ(Tips(), std::vector<std::string>{"no clothing dates"});
  EXPECT_TRUE(view->constToggle->isOn());
}

// The chosen tab is kept in the manager, by role, and not in the view, so it survives CloseWindow
// and a second Open. Calling Dates again in between would make a new manager.
TEST_F(EngagementViewTest, ATabChosenInTheRunIsWhereTheNextVisitStarts) {
  Dates(3);
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Shown(view->sceneData.get())) << "first visit: scene dates";
  EXPECT_TRUE(Shown(view->sceneButton->Find("Select")));
  view->SelectConstData();
  view->CloseWindow();
  view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Shown(view->constData.get()));
  EXPECT_FALSE(Shown(view->sceneData.get()));
  EXPECT_TRUE(Shown(view->constButton->Find("Select")));
  EXPECT_FALSE(Shown(view->sceneButton->Find("Select")));
}

TEST_F(EngagementViewTest, ChaptersFillTheirSlotsInReverseAndTheCarouselMovesTheChoiceByOne) {
  // Date 2103 asks for one unit of the item and for date 2102 to be finished. State 2 on 2102 and
  // a stock of 1 meet both, so it can be bought open. Date i sits in slot 5 - i, which puts 2103
  // in slot 2 and the still closed 2104 in slot 1.
  Dates(0, {{"2103", {{"ItemCost", "1_108301_1"}, {"MainStageId", "5_2102"}}}});
  State(2101, 2);
  State(2102, 2);
  InventoryService::MaterialInventory.Set(kItem, 1);
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->list.size(), 2u);
  EngageRoleItemUI* card = view->list[0];
  ASSERT_EQ(card->curData->LocalData->Tag, 1) << "the unfinished chapter first";
  ASSERT_EQ(card->sceneDataChapters.size(), 5u);
  EXPECT_EQ(card->sceneDataChapters[4]->curData->LocalData->Id, 2101) << "date 1 in the last slot";
  EXPECT_EQ(card->sceneDataChapters[0]->curData->LocalData->Id, 2105);
  EXPECT_TRUE(card->feeObj->gameObject()->activeSelf());
  EXPECT_EQ(card->FeeText->text(), "1");
  EXPECT_TRUE(card->sceneDataChapters[2]->checkMark->gameObject()->activeSelf()) << "date 3 can be bought open";
  EXPECT_FALSE(card->sceneDataChapters[1]->checkMark->gameObject()->activeSelf());
  EXPECT_EQ(view->title->text(), dates->CurRoleClothingData()->at(0)->ClothName());
  EXPECT_FALSE(Shown(view->leftBtn.get()));
  EXPECT_TRUE(Shown(view->rightBtn.get()));

  std::vector<int> selected;
  Messenger::AddEventListener("ENGAGEMENT_SELECT", CallBack<int>([&](int at) { selected.push_back(at); }));
  // The carousel counts pages from 0 while the manager counts chapters from 1, so page 1 becomes
  // chapter 2. IsCentered is called by hand to commit the page as the new choice, in place of
  // waiting for the movement to end.
  view->centerOnChild->SetCurrentPageIndex(1);
  view->IsCentered();
  EXPECT_EQ(dates->SelectSceneClothingIndex(), 2);
  EXPECT_TRUE(Shown(view->leftBtn.get()));
  EXPECT_FALSE(Shown(view->rightBtn.get()));
  EXPECT_TRUE(Shown(view->dots[1]->Find("DotFull")));
  EXPECT_FALSE(Shown(view->dots[0]->Find("DotFull")));
  EXPECT_EQ(selected, std::vector<int>{2});

  // Off the list, the title names no chapter; a choice outside the list is refused.
  view->RefreshSceneDataChapter(0);
  EXPECT_EQ(view->title->text(), "no chapter");
  EXPECT_EQ(view->unlockTime->text(), "no time");
  dates->SelectSceneClothingIndex(3);
  EXPECT_EQ(dates->SelectSceneClothingIndex(), 2);
}

// State 0 marks 2101 as new. Its slot keeps the locked look until the carousel rests on its own
// chapter; then the date is marked at once, and the effect and the picture follow between 0.5 and
// 1 second later. Because the mark comes first, a refill after that shows the slot open without
// playing the effect again.
TEST_F(EngagementViewTest, ADateJustUnlockedPlaysItsEffectOnceWhenItsChapterComesToRest) {
  Dates(0);
  State(2101, 0);
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  SceneDateItemUI* slot = view->list[0]->sceneDataChapters[4].get();
  ASSERT_EQ(slot->curData->LocalData->Id, 2101);
  EXPECT_FALSE(slot->backGround->gameObject()->activeSelf()) << "locked look until the effect";
  // The event names chapter 2, so a slot of chapter 1 has to ignore it and leave its date
  // unmarked.
  Messenger::DispatchEvent("ENGAGEMENT_SELECT", 2);  // another chapter
  EXPECT_FALSE(slot->curData->IsShowUnlockEffect());
  driver.Step();  // the carousel comes to rest on chapter 1
  EXPECT_TRUE(slot->curData->IsShowUnlockEffect()) << "marked as it starts";
  driver.StepSeconds(0.5f);
  EXPECT_FALSE(slot->effect->gameObject()->activeSelf());
  EXPECT_FALSE(slot->backGround->gameObject()->activeSelf());
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(slot->effect->gameObject()->activeSelf());
  EXPECT_TRUE(slot->backGround->gameObject()->activeSelf());
  EXPECT_TRUE(slot->checkMark->gameObject()->activeSelf()) << "new";

  // A later fill shows it open at once.
  view->SetRole();
  EXPECT_TRUE(view->list[0]->sceneDataChapters[4]->backGround->gameObject()->activeSelf());
}

TEST_F(EngagementViewTest, TheUnlockTipListsEachConditionAndBuysTheDateOpen) {
  // Conditions are joined by "&", and the first number picks the kind: 5 needs a finished date, 4
  // a level, 2 a role's favour and 1 a stage. So "2_3_4" reads as role 3 with favour 4, shown as
  // "R3 favour 4".
  Dates(0, {{"2103", {{"ItemCost", "1_108301_2"}, {"MainStageId", "5_2102&4_30&2_3_4&1_999"}}}});
  State(2101, 2);
  State(2102, 2);
  InventoryService::MaterialInventory.Set(kItem, 1);
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  auto info = dates->GetInfo(2103);
  info->Index = 3;
  view->OpenUnLockTip(info);
  ASSERT_TRUE(Shown(view->unLockTip.get()));
  std::vector<std::string> rows;
  // The clothing tip hangs under the same root as the condition rows, so it is skipped by pointer
  // when the rows are collected.
  engine::Transform* list = view->unLockTipListRoot.get();
  for (int i = 0; i < list->childCount(); ++i)
    if (list->GetChild(i)->gameObject()->activeSelf() && list->GetChild(i) != view->clothingLockTip.get())
      rows.push_back(TextOf(list->GetChild(i), "txtDetail"));
  // The stage 999 is not in the table: its row is left out and the others start at row 0.
  EXPECT_EQ(rows, (std::vector<std::string>{"after date 2", "level 30", "R3 favour 4"}));
  EXPECT_TRUE(Shown(list->GetChild(0)->Find("BlackBg"))) << "the front date is finished";
  EXPECT_TRUE(Shown(list->GetChild(1)->Find("GrayBg")));
  EXPECT_TRUE(Shown(view->unLockTip->Find("Holder/Tip")));
  // The cost is 2 and the stock is 1, so the number shown here is the stock and not the price.
  EXPECT_EQ(TextOf(view->unLockTip.get(), "Holder/Tip/Fee"), "1");

  // The grey button answers while the conditions do not hold; the unlock button checks the count kept.
  auto* grey = view->unLockTip->Find("Holder/ButtonGray")->GetComponent<engine::Button>();
  ASSERT_TRUE(Shown(grey->transform()));
  grey->onClick.Invoke();
  EXPECT_EQ(Tips(), std::vector<std::string>{"前置条件未开启"});
  PopupMessageManager::needShows.clear();
  // Invoke runs the handler whether or not the button is shown, so the stock check is reached
  // although the conditions do not hold: 1 unit against a cost of 2.
  view->unLockTip->Find("Holder/Button")->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(Tips(), std::vector<std::string>{"not enough"});

  view->CloseUnLockTip();
  EXPECT_FALSE(Shown(view->unLockTip.get()));
  // Neither counted conditions nor clothing: the tip stays hidden.
  view->OpenUnLockTip(dates->GetInfo(2105));
  EXPECT_FALSE(Shown(view->unLockTip.get()));
}

// The event carries the old and the new stack, and the old one may be null. Item 5 is ignored. For
// kItem the shown count becomes 7 although the inventory still holds 3, so the label takes its
// number from the event.
TEST_F(EngagementViewTest, TheUnlockItemCountFollowsOnlyItsOwnItem) {
  Dates(0, {{"2103", {{"ItemCost", "1_108301_2"}}}});
  InventoryService::MaterialInventory.Set(kItem, 3);
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->itemFee->text(), "3");
  Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::shared_ptr<Materials>(), std::make_shared<Materials>(5, 9));
  EXPECT_EQ(view->itemFee->text(), "3");
  Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::shared_ptr<Materials>(), std::make_shared<Materials>(kItem, 7));
  EXPECT_EQ(view->itemFee->text(), "7");
}

TEST_F(EngagementViewTest, HidingClosesTheFastEnterPanelAndClosingWithNothingBehindGoesHome) {
  Dates(0);
  int home = 0;
  varel::testing::ReplaceJoin homing(EngagementJoins::Get().homeWithDates, [&] { ++home; });
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  view->ClickFastBtn();
  EXPECT_TRUE(Shown(view->fastEnterBg.get()));
  EXPECT_FALSE(Shown(view->fastEnterBtn.get()));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, ": no ")) << "every card and slot finds its parts";
  view->gameObject()->SetActive(false);
  // The whole view is inactive here, so Shown would be false for both parts. Their own active
  // flags tell that the panel was closed and the button put back.
  EXPECT_FALSE(view->fastEnterBg->gameObject()->activeSelf());
  EXPECT_TRUE(view->fastEnterBtn->gameObject()->activeSelf());
  view->gameObject()->SetActive(true);
  view->CloseWindow();
  EXPECT_EQ(home, 1);
}

TEST_F(EngagementViewTest, TheWorkshopsBondRewardOpensOnTheChapterOrFixedListOfItsDateGroup) {
  Dates(2);
  // During the tutorial the picture check answers at once.
  PlayerGuideManager::Create(true)->inGuideProgressing = true;
  // The group decides the tab. Group 22 belongs to the scene dates of tag 2, so chapter 2 is
  // chosen; the chapter index starts at 1, hence the - 1 in the lookup below. Group 50 belongs to
  // the fixed dates and leads to their list.
  dates->EnterEngagementViewWithCG(static_cast<BaseView*>(nullptr), 2, 22);
  auto* view = ViewMgr::GetView<EngagementView>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Shown(view->sceneData.get()));
  EXPECT_EQ(dates->CurRoleClothingData()->at(dates->SelectSceneClothingIndex() - 1)->LocalData->GroupId, 22);

  dates->EnterEngagementViewWithCG(static_cast<BaseView*>(nullptr), 2, 50);
  EXPECT_TRUE(Shown(view->constData.get()));
  EXPECT_TRUE(view->constToggle->isOn()) << "a plain fixed date: the plain list";
  EXPECT_FALSE(view->dataToggle->isOn());

  // An unknown group opens nothing new; a role without date pictures is never entered.
  view->SelectSceneData();
  dates->EnterEngagementViewWithCG(static_cast<BaseView*>(nullptr), 2, 99);
  EXPECT_TRUE(Shown(view->sceneData.get()));
  // The flag has to be off before the next call; while it is on the picture check answers at once,
  // and role 7 would not be tested. For that role the callback does not run at all, not even with
  // false.
  PlayerGuideManager::gi()->inGuideProgressing = false;
  bool called = false;
  dates->EnterEngagementWithLoadRes(7, CallBack<bool>([&](bool) { called = true; }));
  EXPECT_FALSE(called);
}

// Adds fate records to the screen tests. Fates has to follow Dates, because it uses the manager
// that Dates makes, and it has to come before the fate page is entered.
class EngagementFateViewTest : public EngagementViewTest {
 protected:
  void Fates(json rows) {
    DestinyDB::Create();
    DestinyDB::gi()->Init(json{{"Destiny", rows}});
    dates->InitEnagementFateInfos({});
  }
};

// Three records give left, right, left, and the "Image" part is on for each item but the last. The
// four dates of the first record are a mix: 2201, 2202 and 2203 are scene dates, while 101 is a
// fixed one.
TEST_F(EngagementFateViewTest, TheTimelineAlternatesSidesAndTheStripLeadsToTheDatesChapter) {
  Dates(1);
  Fates({{{"Id", 1}, {"RoleID", 2}, {"Engagement", "a_2201|a_2202|a_101|a_2203"}, {"Time", "801"}},
         {{"Id", 2}, {"RoleID", 2}, {"Engagement", "a_2101"}, {"Time", "802"}},
         {{"Id", 3}, {"RoleID", 2}, {"Engagement", "a_2102"}, {"Time", "803"}}});
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  view->EnterBrandDate();
  engine::Transform* grid = view->timeLineGrid.get();
  std::vector<std::string> sides;
  for (int i = 0; i < grid->childCount(); ++i) {
    engine::Transform* item = grid->GetChild(i);
    if (!item->gameObject()->activeSelf()) continue;
    // "RigthItem" is the path the template uses, so the spelling has to stay the same here or Find
    // will miss it.
    const bool right = item->Find("RigthItem")->gameObject()->activeSelf();
    engine::Transform* side = item->Find(right ? "RigthItem" : "LeftItem");
    sides.push_back(std::string(right ? "R" : "L") + (side->Find("Image")->gameObject()->activeSelf() ? "-" : "."));
  }
  EXPECT_EQ(sides, (std::vector<std::string>{"L-", "R-", "L."}));
  ASSERT_TRUE(view->fateinfo);
  EXPECT_EQ(view->fateinfo->id, 1) << "the first record is chosen";
  EXPECT_TRUE(grid->GetChild(0)->Find("LeftItem/Toggle")->GetComponent<engine::Toggle>()->isOn());
  // A spacer stands at each end, so date n of the record is at index n of cgTrans, while the
  // centring control counts it as page n - 1. The third date is therefore cgTrans[3] and page 2.
  ASSERT_EQ(view->cgTrans.size(), 6u) << "four dates and two spacers";
  EXPECT_EQ(TextOf(view->cgTrans[3].get(), "CG/Maks/Text"), "101|3");
  EXPECT_TRUE(Shown(view->cgTrans[3]->Find("CG/ChpaterIcon")));
  EXPECT_FALSE(Shown(view->fateRewardBtn.get()));
  EXPECT_TRUE(Shown(view->fateRewardCannotBtn.get()));

  // Tapping the third date brings it to the centre; tapping it again opens its chapter.
  engine::Transform* third = view->cgTrans[3]->Find("CG/Maks/Image");
  view->EnterSceneDate(third);
  EXPECT_EQ(view->uiCenter->GetCurrentPageIndex(), 2);
  engine::Transform* fourth = view->cgTrans[4]->Find("CG/Maks/Image");
  view->EnterSceneDate(fourth);
  EXPECT_EQ(view->uiCenter->GetCurrentPageIndex(), 3);
  // The first tap only centred this date, and a tap on the centred one opens its chapter. The
  // fourth date is used because 2203 lies in group 22, while the third, 101, is a fixed date and
  // has no chapter.
  view->EnterSceneDate(fourth);
  EXPECT_TRUE(Shown(view->sceneData.get()));
  EXPECT_EQ(dates->CurRoleClothingData()->at(dates->SelectSceneClothingIndex() - 1)->LocalData->GroupId, 22);
}

TEST_F(EngagementFateViewTest, ACharacterWithoutFatesShowsNoneAndClaimsNone) {
  Dates(1);
  Fates({{{"Id", 1}, {"RoleID", 2}, {"Engagement", "a_2101"}}});
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  view->EnterBrandDate();
  ASSERT_TRUE(view->fateinfo);
  view->RefreshOneTime(77);  // unknown: nothing changes
  EXPECT_EQ(view->fateinfo->id, 1);
  // The role is changed in the manager as well as passed to the refresh, so both agree on role 3,
  // which has no fate record. The fate chosen for role 2 must be dropped, or its name and reward
  // would stay on the page.
  dates->SelectRoleID = 3;
  view->RefreshBranchDate(3);
  EXPECT_FALSE(view->fateinfo);
  EXPECT_FALSE(Shown(view->fateRewardBtn.get()));
  EXPECT_FALSE(Shown(view->fateRewardCannotBtn.get()));
  EXPECT_EQ(view->fateName->text(), "");
  // No fate is chosen at this point, so the handler has to return before it reads fateinfo, and
  // the reward tip stays hidden.
  view->ClickGetReward();
  EXPECT_FALSE(Shown(view->rewardTip.get()));
}

}  // namespace
}  // namespace varel::game
