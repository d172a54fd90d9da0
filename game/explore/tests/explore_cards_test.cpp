// Skill cards from their templates: the forms of the card, the choice of a task's cards with its order and
// maximum, and the overview's way to the detail and unlock screens.
#include <nlohmann/json.hpp>

#include "config/tables/explore_tables.h"
#include "config/tables/item_tables.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "config/tables/nation_tables.h"
#include "game/activities/nation_service.h"
#include "game/activities/public_opinion_manager.h"
#include "game/explore/explore_cards.h"
#include "game/explore/explore_info_view.h"
#include "game/explore/explore_manager.h"
#include "game/explore/explore_service.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
namespace gu = varel::game::ui;
using nlohmann::json;

// Gives each test fresh tables, an exploration service that owns four cards, and a manager with
// room for two chosen cards.
class ExploreCardsTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // The text table is reset and made again so that it holds these rows alone. Card refers to
    // them: title 1, description 2, skill title 3.
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 1}, {"Text", "Card"}}, {{"Id", 2}, {"Text", "About"}}, {{"Id", 3}, {"Text", "Luck"}}}}});
    // 11: quality 3, role 5; 12: quality 3, role 2; 13: quality 1; 14: quality 4, bound; 15: a story card.
    g::DiscoverySkillDB::Create();
    g::DiscoverySkillDB::gi()->Init(json{{"DiscoverySkill",
                                          {Card(11, 3, 5, "0"), Card(12, 3, 2, "0"), Card(13, 1, 0, "1"),
                                           Card(14, 4, 0, "0"), Card(15, 2, 0, "0", 1, "Story/CG/cg_07.png"),
                                           Card(16, 2, 0, "0", 0, "", "8_901|1_3|8_902"), Card(17, 2, 0, "0", 0, "", "")}}});
    g::ItemDB::Create();
    g::ItemDB::gi()->Init(json{{"Item", {{{"Id", 901}, {"Name", 1}}, {{"Id", 902}, {"Name", 2}}}}});
    g::ExploreService::Create();
    service = g::ExploreService::gi();
    // The order is mixed deliberately for the sorting test. Cards 15, 16 and 17 are in the table
    // but not owned.
    service->UnlockCards = {13, 14, 11, 12};
    service->UsingCards = {14};
    manager = g::ExploreManager::Create(false).get();
    manager->MacCardCount = 2;
    manager->CurTaskDropKeys = std::set<int>{2};
    OpenView();
  }
  // `parm` becomes the first part of SkillParm1: "0" gives "0_5". The defaults make a plain card
  // without picture or unlock conditions.
  static json Card(int id, int quality, int role, std::string parm, int type = 0, std::string icon = "", std::string limit = "") {
    return {{"Id", id},     {"Type", type},          {"Quality", quality}, {"Title", 1}, {"Desc", 2}, {"SkillTitle", 3},
            {"SkillType", 2}, {"SkillParm1", parm + "_5"}, {"Icon", icon},       {"RoleId", role}, {"Limit", limit}};
  }
  // Id 0 leaves Cfg null, which is the form of an empty slot.
  static std::shared_ptr<gu::ExploreCardModel> Model(gu::ExploereCardUIType type, int id, bool got = true) {
    auto m = std::make_shared<gu::ExploreCardModel>();
    m->UIType = type;
    m->Cfg = id ? g::DiscoverySkillDB::gi()->GetDataById(id) : nullptr;
    m->isGot = got;
    return m;
  }
  // Builds the card from its real template, so the tests also cover the template's parts. Null
  // means the template or its component is missing.
  gu::ExploreCard* NewCard() {
    auto* go = engine::Instantiate(engine::resources::Load<engine::GameObject>(gu::ExploreCard::kTemplate), root->transform());
    return go ? go->GetComponent<gu::ExploreCard>() : nullptr;
  }
  // A part that was not found counts as off, so EXPECT_FALSE on it passes for a missing part too.
  static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
  template <class T>
  static bool On(const engine::Ref<T>& part) { return part && part->gameObject()->activeSelf(); }

  std::shared_ptr<g::ExploreService> service;
  g::ExploreManager* manager = nullptr;
};

TEST_F(ExploreCardsTest, CardFormsShowTheirParts) {
  auto* card = NewCard();
  ASSERT_NE(card, nullptr);
  // The same card object is filled again and again below, so each form must also undo what the one
  // before it showed.
  card->SetData(Model(gu::ExploereCardUIType::List, 11, false));
  EXPECT_EQ(card->bottomName->text(), "???????");
  EXPECT_FALSE(On(card->picture)) << "an unowned card shows no picture";
  card->SetData(Model(gu::ExploereCardUIType::List, 11));
  EXPECT_EQ(card->bottomName->text(), "Card");
  EXPECT_TRUE(On(card->picture));

  card->SetData(Model(gu::ExploereCardUIType::Choose, 15));
  auto size = card->picture->gameObject()->rectTransform()->sizeDelta();
  EXPECT_FLOAT_EQ(size.y, 921.6f) << "a story card shows its thumbnail in the lists";
  card->SetData(Model(gu::ExploereCardUIType::Large, 15));
  size = card->picture->gameObject()->rectTransform()->sizeDelta();
  EXPECT_FLOAT_EQ(size.y, 1121.6f);
  EXPECT_EQ(card->cardName->text(), "Card");

  card->SetData(Model(gu::ExploereCardUIType::Process, 0));
  EXPECT_TRUE(On(card->add)) << "an empty slot";
  EXPECT_FALSE(On(card->up));

  // Drop key 2 is raised by cards whose first parameter is 0 and skill type 2; 13 has 1 (key 12).
  card->SetData(Model(gu::ExploereCardUIType::Choose, 11));
  // The skill line is a separate call after SetData, and it depends on the drop keys set in SetUp.
  card->SetSkillName();
  EXPECT_TRUE(On(card->skill));
  EXPECT_EQ(card->skillName->text(), "Luck");
  card->SetData(Model(gu::ExploereCardUIType::Choose, 13));
  card->SetSkillName();
  EXPECT_FALSE(On(card->skill));
}

TEST_F(ExploreCardsTest, ChoiceSortsFreeAndBetterCardsFirstAndKeepsTheMaximum) {
  std::vector<int> ids{13, 14, 11, 12};
  // Card 14 is bound and goes last despite its quality 4. Cards 11 and 12 both have quality 3, so
  // role 2 puts 12 before role 5's 11; card 13 has quality 1.
  gu::ExploreCardChooseView::SortCards(ids, {14}, 0);
  EXPECT_EQ(ids, (std::vector<int>{12, 11, 13, 14})) << "bound last, quality, then lower character";
  ids = {13, 14, 11, 12};
  // With character 5 planned, card 11 passes 12, but the bound card and the lower quality stay
  // behind.
  gu::ExploreCardChooseView::SortCards(ids, {14}, 5);
  EXPECT_EQ(ids, (std::vector<int>{11, 12, 13, 14})) << "the planned character's card first among equals";

  // The task already has card 11, so the screen opens with one of its two places taken.
  manager->CurTaskCards = {11};
  auto* view = g::ViewMgr::ShowView<gu::ExploreCardChooseView>();
  ASSERT_NE(view, nullptr);
  driver.Step();
  ASSERT_EQ(view->cards.size(), 4u);
  // Opening the screen sorts the service's own list. The presses below rely on this order:
  // cards[0] is 12, cards[1] is 11, cards[2] is 13 and cards[3] is 14.
  EXPECT_EQ(service->UnlockCards, (std::vector<int>{12, 11, 13, 14}));
  EXPECT_EQ(view->preview->model->Cfg->Id, 12);
  EXPECT_TRUE(view->cards[1]->model->isChoosed);
  EXPECT_TRUE(view->cards[3]->model->isUsing);

  view->cards[3]->btn->Press();  // bound to another task: nothing, not even the preview
  EXPECT_EQ(view->preview->model->Cfg->Id, 12);
  view->cards[0]->btn->Press();
  // Chosen cards keep the order of choice, not the order of the list.
  EXPECT_EQ(view->Model()->CurChoosedCards, (std::vector<int>{11, 12}));
  view->cards[2]->btn->Press();  // the maximum is reached: only the preview
  EXPECT_EQ(view->preview->model->Cfg->Id, 13);
  EXPECT_EQ(view->Model()->CurChoosedCards, (std::vector<int>{11, 12}));
  EXPECT_FALSE(view->cards[2]->model->isChoosed);
  view->cards[1]->btn->Press();  // a chosen card frees its place
  EXPECT_EQ(view->Model()->CurChoosedCards, (std::vector<int>{12}));
  EXPECT_EQ(manager->CurTaskCards, (std::vector<int>{11})) << "nothing is written back before the confirm";

  int refreshed = 0;
  // Counts the event to show that the confirm raises it exactly once.
  g::Messenger::AddEventListener("REFRESH_EXPLORE_CARDS", this, g::CallBack<>([&] { ++refreshed; }));
  view->btnConfirm->Press();
  EXPECT_EQ(manager->CurTaskCards, (std::vector<int>{12}));
  EXPECT_EQ(refreshed, 1);
  // The listener refers to the local `refreshed`, so it has to go before the test returns.
  g::Messenger::ClearListener(this);
}

TEST_F(ExploreCardsTest, OverviewCardsOpenTheDetailOrTheUnlockConditions) {
  auto* card = NewCard();
  ASSERT_NE(card, nullptr);
  card->SetData(Model(gu::ExploereCardUIType::List, 11));
  card->btn->Press();
  EXPECT_NE(g::ViewMgr::GetShownView("ExploreCardInfoView"), nullptr);

  // Card 16 has the limit "8_901|1_3|8_902", and it is passed as not owned, so the press leads to
  // the unlock conditions instead of the detail.
  card->SetData(Model(gu::ExploereCardUIType::List, 16, false));
  card->btn->Press();
  auto* shown = g::ViewMgr::GetShownView("ExploreCardUnlockView");
  ASSERT_NE(shown, nullptr);
  auto* unlock = shown->GetComponent<gu::ExploreCardUnlockView>();
  driver.Step();
  EXPECT_TRUE(On(unlock->clothesGroup));
  EXPECT_FALSE(On(unlock->conditionGroup));
  // There is one child for each of the three groups in the limit; the middle one, of kind 1, is
  // made but switched off, so the indexes still match the groups.
  ASSERT_EQ(unlock->clothesItems->childCount(), 3);
  EXPECT_TRUE(unlock->clothesItems->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(unlock->clothesItems->GetChild(1)->gameObject()->activeSelf()) << "a group of another kind";
  EXPECT_TRUE(unlock->clothesItems->GetChild(2)->gameObject()->activeSelf());
  EXPECT_FALSE(unlock->card->btn->enabled()) << "the unlock form does not react";
}

// Checks the overview's country bars, the owned count and the card order, then the use of the same
// country cell outside the overview.
TEST_F(ExploreCardsTest, OverviewShowsUnlockedCountriesAndOwnedCardsFirst) {
  g::TextDB::gi()->Reset();
  g::TextDB::Create();
  // Replaces the fixture's texts, since the counter needs text 2148 as its prefix.
  g::TextDB::gi()->Init(json{{"Text", {{{"Id", 2148}, {"Text", "owned "}}, {{"Id", 1}, {"Text", "Card"}}}}});
  g::CountryDB::Create();
  // The rows are out of order, while the expectations below need the cells by country id: 1, 2, 3.
  g::CountryDB::gi()->Init(json{{"Country", {{{"Id", 3}, {"Name", 1}}, {{"Id", 1}, {"Name", 1}}, {{"Id", 2}, {"Name", 1}}}}});
  g::CountryExpDB::Create();
  g::CountryExpDB::gi()->Init(json{{"CountryExp", {{{"Id", 1}, {"CountryId", 1}, {"Level", 4}, {"Exp", 600}}}}});
  g::NationService::Create();
  // Country 1 has 150 of the 600 that level 4 needs, which gives the bar 0.25.
  g::NationService::gi()->Countrys[1] = {1, 150, 4};
  g::NationService::gi()->Countrys[3] = {3, 10, 9};  // a level without its row
  // Card 14 is no longer owned here, so its quality 4 places it first among the missing cards and
  // not among the owned.
  service->UnlockCards = {13, 11};
  auto* view = g::ViewMgr::ShowView<gu::ExploreInfoView>(std::any(g::VModel::New<gu::ExploreInfoViewModel>()));
  ASSERT_NE(view, nullptr);
  driver.Step();
  ASSERT_GE(view->prestiges.size(), 3u);
  EXPECT_TRUE(view->prestiges[0]->gameObject()->activeSelf());
  EXPECT_FALSE(view->prestiges[1]->gameObject()->activeSelf()) << "country 2 is locked";
  EXPECT_TRUE(view->prestiges[2]->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(view->prestiges[0]->bar->fillAmount(), 0.25f);
  EXPECT_EQ(view->prestiges[0]->value->text(), "150/600");
  EXPECT_EQ(view->prestiges[0]->level->text(), "") << "no public-opinion record";
  EXPECT_FLOAT_EQ(view->prestiges[2]->bar->fillAmount(), 1) << "no need: full, no division by zero";
  // Two owned cards out of the seven rows in the fixture's table.
  EXPECT_EQ(view->countText->text(), "owned 2/7");
  auto order = [&] {
    std::vector<int> ids;
    // Reads the ids from the list's children, so it tests the order on screen and not that of a
    // container.
    for (int i = 0; i < view->cardList->childCount(); ++i)
      ids.push_back(view->cardList->GetChild(i)->gameObject()->GetComponent<gu::ExploreCard>()->model->Cfg->Id);
    return ids;
  };
  // Owned 11 and 13 come by quality 3 and 1. Then follow 14 with quality 4, 12 with 3, and the
  // three cards of quality 2 without a character, by id.
  EXPECT_EQ(order(), (std::vector<int>{11, 13, 14, 12, 15, 16, 17})) << "owned first, then quality, then character";
  EXPECT_TRUE(view->cardsDict[11]->model->isGot);
  EXPECT_FALSE(view->cardsDict[12]->model->isGot);

  // The public-opinion screen's nation items are drawn by the same cell, added where an item has none.
  g::PublicOpinionInfo nation(1);
  nation.exp = 300;
  nation.curLevel = 4;
  // The cell is already filled with 150, so this also shows that new numbers replace the old: 300
  // of 600 is 0.5.
  gu::ExplorePrestige::ShowNation(view->prestiges[0]->gameObject(), nation);
  EXPECT_EQ(view->prestiges[0]->value->text(), "300/600");
  EXPECT_FLOAT_EQ(view->prestiges[0]->bar->fillAmount(), 0.5f);
  auto* bare = engine::GameObject::Create("NationItem");
  gu::ExplorePrestige::ShowNation(bare, nation);
  EXPECT_NE(bare->GetComponent<gu::ExplorePrestige>(), nullptr);
}

TEST_F(ExploreCardsTest, OverviewShowsThePanelItsToggleChooses) {
  auto* view = g::ViewMgr::ShowView<gu::ExploreInfoView>(std::any(g::VModel::New<gu::ExploreInfoViewModel>()));
  ASSERT_NE(view, nullptr);
  driver.Step();
  // A panel counts as shown when it is active and its scroll is enabled; either one alone would
  // not let the player use the list.
  auto shown = [&](const char* panel) {
    auto* t = view->transform()->Find(panel);
    auto* scroll = t ? t->Find("View")->gameObject()->GetComponent<engine::ScrollRect>() : nullptr;
    return t && t->gameObject()->activeSelf() && scroll && scroll->enabled();
  };
  EXPECT_TRUE(shown("Countries"));
  EXPECT_FALSE(shown("Cards")) << "the two lie in one place";
  // Just the one toggle is set; the countries' panel has to close in response.
  view->cardsTgl->isOn(true);
  EXPECT_FALSE(shown("Countries"));
  EXPECT_TRUE(shown("Cards"));

  // Hidden and shown again with its data, the chosen list scrolls again.
  view->gameObject()->SetActive(false);
  EXPECT_FALSE(shown("Cards"));
  view->gameObject()->SetActive(true);
  // The view gets a new model after it is shown again, and the choice of the cards' panel must
  // survive that.
  view->SetData(std::any(g::VModel::New<gu::ExploreInfoViewModel>()));
  EXPECT_TRUE(shown("Cards"));
}

}  // namespace
}  // namespace varel::testing
