// The gacha screen from its template: the endless page strip with one to four pools, the draw checks,
// the confirmations and ticket shortage, a refused draw, the ticket offer and the popups' text elements.
#include "game/gacha/gacha_view.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/tables/gacha_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/render/material.h"
#include "engine/ui/events/hit_test.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/view/view_mgr.h"
#include "game/gacha/gacha_effect_controller.h"
#include "game/gacha/gacha_mall.h"
#include "game/gacha/gacha_page.h"
#include "game/gacha/gacha_pop_ups.h"
#include "game/gacha/gacha_preview.h"
#include "game/gacha/gacha_progress.h"
#include "game/gacha/gacha_service.h"
#include "game/guide/player_guide_manager.h"
#include "game/missions/tab_button.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/mesh_gradients.h"

namespace varel::game {
namespace {

using nlohmann::json;

class GachaViewTest : public varel::testing::UiScreen<testing::NetTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    PopupMessageManager::needShows.clear();
    PopupMessageManager::showSwitch.clear();
    TextDB::Create();
    json texts = json::array();
    for (int id : {84, 2395, 2517, 2354, 2011, 344, 2012, 2013, 2014, 2015, 600, 2384, 2385, 2516}) texts.push_back({{"Id", id}, {"Text", "t" + std::to_string(id)}});
    texts.push_back({{"Id", 2016}, {"Text", "#{current}/{total}"}});
    texts.push_back({{"Id", 2017}, {"Text", "${diamond}:{ticket}"}});
    texts.push_back({{"Id", 601}, {"Text", "SSR 2%|SR|R 80%"}});
    texts.push_back({{"Id", 602}, {"Text", "A 5%"}});
    TextDB::gi()->Init(json{{"Text", texts}});
    json rows = json::array();
    // Pool 3's RuleTextId is short: no rate table.
    const char* rules[] = {"", "600|601", "600|602", "600", ""};
    for (int id = 1; id <= 4; ++id)
      rows.push_back({{"Id", id}, {"PoolType", 1}, {"ItemId", 900}, {"ResId", id % 2 + 1}, {"RuleTextId", rules[id]}});
    GachaPoolInfoDB::Create();
    GachaPoolInfoDB::gi()->Init(json{{"GachaPoolInfo", rows}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 900}, {"Parm1", 150}}}}});
    joins.Replace(FrameJoins::Get().diamond, [this] { return diamonds; });
    GachaService::Create();
    gacha = GachaService::gi();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    PopupMessageManager::showSwitch.clear();
    Messenger::Cleanup();
    UiScreen::TearDown();
  }
  // Pools 1..n, active, with `tickets` each, in id order.
  void Pools(int n, int tickets = 10) {
    auto& m = *gacha->viewModel;
    m.pools.clear();
    for (int id = 1; id <= n; ++id) {
      GaChaPool p;
      p.id = id;
      p.type = 10 - id;
      p.amount = tickets;
      p.itemId = 900;
      p.cost = 150;
      m.UpdatePool(p);
    }
    m.SortPool();
  }
  void Open(int enter) {
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/GachaView");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* copy = engine::Instantiate(prefab, canvas->transform());
    copy->SetActive(true);
    view = copy->GetComponent<GachaView>();
    ASSERT_NE(view, nullptr);
    const size_t before = log.Entries().size();
    view->SetEnterPage(enter);
    const auto entries = log.Entries();
    for (size_t i = before; i < entries.size(); ++i)
      if (entries[i].level == engine::LogLevel::Error) ADD_FAILURE() << entries[i].text;
  }
  std::vector<int> Order() const {
    std::vector<int> ids;
    for (auto& [id, page] : view->pages) ids.push_back(id);
    return ids;
  }
  std::vector<int> Mounted() const {
    std::vector<int> ids;
    for (auto& [id, page] : view->pages)
      if (page) ids.push_back(id);
    return ids;
  }
  std::vector<std::string> Infos() const {
    std::vector<std::string> out;
    for (const auto& r : PopupMessageManager::needShows)
      if (r->type == PanelType::INFO) out.push_back(r->Text(0));
    return out;
  }
  bool Held() const { return PopupMessageManager::showSwitch[PanelType::GaChaCouponTips]; }
  bool DialogShown() const { return view->popups->Dialog()->activeSelf(); }

  // The tables of a draw of one new card (item 101), and the draw's answer.
  static void OneCardTables() {
    ItemDB::gi()->Reset();  // a table is read once
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 900}, {"Parm1", 150}}, {{"Id", 101}, {"Quality", 2}}}}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 101}, {"RoleId", 1}, {"Position", 1}, {"Quality", 2}}}}});
  }
  void AnswerOneCard() {
    l2c_lottery_cost drawn;
    drawn.set_is_enable(true);
    drawn.set_result(1);
    auto* card = drawn.add_results();
    card->mutable_items()->set_nid(101);
    card->set_is_new(true);
    net->Receive(LOGIC_MSG_L2C_LOTTERY_COST, drawn.SerializeAsString());
    driver.Step();
  }

  int diamonds = 5000;
  std::shared_ptr<GachaService> gacha;
  GachaView* view = nullptr;
};

TEST_F(GachaViewTest, OnlyTheCurrentPageAndItsNeighboursAreMounted) {
  struct Case {
    int pools, enter;
    std::vector<int> mounted;
    bool arrows;
  } cases[] = {
      {1, 1, {1}, false},
      {2, 1, {1, 2}, true},
      {3, 2, {1, 2, 3}, true},
      {4, 1, {1, 2, 4}, true},
      {4, 9, {1, 2, 4}, true},  // not active: the first page
  };
  for (const auto& c : cases) {
    Pools(c.pools);
    Open(c.enter);
    EXPECT_EQ(Mounted(), c.mounted) << c.pools << " pools";
    EXPECT_EQ(view->btnNext->gameObject()->activeSelf(), c.arrows) << c.pools;
    EXPECT_EQ(view->currentPool(), c.enter > c.pools ? 1 : c.enter);
    EXPECT_TRUE(view->MainPage() && view->MainPage()->isMain);
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

TEST_F(GachaViewTest, PagingPastEitherEndRotatesTheStrip) {
  Pools(3);
  Open(1);
  view->MovePage(false);  // from the first page back: the last comes to the front
  EXPECT_EQ(Order(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(view->currentPool(), 3);
  view->MovePage(true);  // a second move completes the first at once
  EXPECT_EQ(view->currentPool(), 1);
  view->MovePage(true);
  view->MovePage(true);
  EXPECT_EQ(view->currentPool(), 3);
  view->MovePage(true);  // past the last: the first goes to the end
  EXPECT_EQ(view->currentPool(), 1);
  EXPECT_EQ(Order().back(), 1);
  for (int i = 0; i < 10; ++i) driver.Step();
  EXPECT_EQ(view->MainPage()->ID(), 1);
  int mains = 0;
  for (auto& [id, page] : view->pages) mains += page && page->isMain;
  EXPECT_EQ(mains, 1);

  Pools(1);
  Open(1);
  view->MovePage(true);
  EXPECT_EQ(view->currentPool(), 1);
}

TEST_F(GachaViewTest, DrawChecksRefuseBeforeAnythingIsSent) {
  Pools(2);
  Open(1);
  auto& pool = *gacha->viewModel->GetPool(1);
  pool.totalDraw = 5;
  pool.drawCount = 5;
  view->Btn_Gacha(1);
  pool.totalDraw = 0;  // no limit never refuses
  pool.countDown = 0;
  pool.endTime = 100;  // ended
  view->Btn_Gacha(1);
  EXPECT_EQ(Infos(), (std::vector<std::string>{"t2517", "t2395"}));
  PopupMessageManager::needShows.clear();
  view->Btn_BuyTicket();
  EXPECT_EQ(Infos(), std::vector<std::string>{"t2395"});
  EXPECT_TRUE(net->sentPackets.empty());
  EXPECT_FALSE(view->btnLock);
}

TEST_F(GachaViewTest, ASingleDrawGoesAtOnceATenDrawAsksFirst) {
  Pools(2);
  Open(1);
  view->Btn_Gacha(1);
  ASSERT_EQ(net->sentPackets.size(), 1u);
  EXPECT_EQ(net->sentPackets[0].proto, LOGIC_MSG_C2L_LOTTERY_COST);
  EXPECT_TRUE(Held());
  EXPECT_TRUE(view->btnLock);
  view->MovePage(true);
  EXPECT_EQ(view->currentPool(), 1) << "locked while the draw runs";

  // Refused: the held kinds open and the screen goes home.
  net->ReceiveError(LOGIC_MSG_C2L_LOTTERY_COST);
  driver.Step();
  EXPECT_FALSE(Held());
  EXPECT_FALSE(view->btnLock);

  net->sentPackets.clear();
  Open(1);
  view->Btn_Gacha(10);
  EXPECT_TRUE(net->sentPackets.empty());
  EXPECT_TRUE(DialogShown());
  view->popups->Cancel();
  EXPECT_FALSE(view->btnLock);
  view->Btn_Gacha(10);
  view->popups->Confirm();
  ASSERT_EQ(net->sentPackets.size(), 1u);
  c2l_lottery_cost sent;
  sent.ParseFromString(net->sentPackets[0].bytes);
  EXPECT_EQ(sent.pool_id(), 1);
}

TEST_F(GachaViewTest, ADrawOfNothingShowsNoPresentationAndFreesEverything) {
  Pools(1);
  Open(1);
  view->Btn_Gacha(1);
  l2c_lottery_cost empty;
  empty.set_is_enable(true);
  empty.set_result(1);
  net->Receive(LOGIC_MSG_L2C_LOTTERY_COST, empty.SerializeAsString());
  driver.Step();
  EXPECT_FALSE(view->btnLock);
  EXPECT_FALSE(Held());
  EXPECT_TRUE(view->pageRoot->gameObject()->activeSelf());
  ASSERT_TRUE(view->progress);
  EXPECT_FALSE(view->progress->holding());
}

TEST_F(GachaViewTest, TooFewTicketsOfferExactlyTheMissingOnes) {
  Pools(1, 3);
  Open(1);
  view->Btn_Gacha(10);
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(view->popups->text_confirm->text(), "1050");
  EXPECT_TRUE(view->popups->text_confirm->transform()->parent()->Find("Image")->gameObject()->activeSelf());
  // "#{current}/{total}" -> ticket icon, "3", "/", "1", "0".
  engine::Transform* line = view->popups->type1_text1.get();
  ASSERT_EQ(line->childCount(), 5);
  EXPECT_EQ(line->GetChild(0)->gameObject()->name(), "ticket(Clone)");
  EXPECT_EQ(line->GetChild(1)->GetComponent<engine::Text>()->text(), "3");
  EXPECT_EQ(line->GetChild(2)->gameObject()->name(), "Text(Clone)");
  EXPECT_EQ(line->GetChild(1)->gameObject()->name(), "Number(Clone)");
  view->popups->Confirm();
  EXPECT_EQ(line->childCount(), 0);
  ASSERT_EQ(net->sentPackets.size(), 1u);
  c2l_lottery_add sent;
  sent.ParseFromString(net->sentPackets[0].bytes);
  EXPECT_EQ(sent.add_cnts(), 7);
  // A refused purchase frees the buttons and shows the fallback text.
  net->ReceiveError(LOGIC_MSG_C2L_LOTTERY_ADD);
  driver.Step();
  EXPECT_FALSE(view->btnLock);
  EXPECT_EQ(Infos(), std::vector<std::string>{"t2354"});
}

TEST_F(GachaViewTest, TheTicketOfferNeedsTheDiamondsForOne) {
  Pools(1);
  Open(1);
  diamonds = 149;
  view->Btn_BuyTicket();
  EXPECT_EQ(Infos(), std::vector<std::string>{"t84"});
  std::vector<PanelTipInfoPtr> shown;
  Messenger::AddEventListener("POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([&](PanelTipInfoPtr info) { shown.push_back(info); }));
  diamonds = 450;
  view->Btn_BuyTicket();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->type, PanelType::BuyTip);
  EXPECT_EQ(shown[0]->Int(1), 3);
}

TEST_F(GachaViewTest, ShowingAgainDropsEndedPoolsAndKeepsTheCurrentOneInRange) {
  Pools(3);
  Open(3);
  EXPECT_EQ(view->currentPool(), 3);
  view->gameObject()->SetActive(false);
  gacha->viewModel->GetPool(3)->endTime = 100;  // ended meanwhile
  gacha->viewModel->GetPool(3)->countDown = 0;
  gacha->viewModel->SortPool();
  gacha->viewModel->activePools = {1, 2};
  view->gameObject()->SetActive(true);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
  EXPECT_LT(view->currentPoolIndex, 2);
  EXPECT_NE(view->currentPool(), 3);
  EXPECT_EQ(view->pageRoot->transform()->childCount(), 2);
}

TEST_F(GachaViewTest, AFadeInAskedDuringAFadeOutWaitsForItsEnd) {
  Pools(1);
  Open(1);
  std::vector<std::string> steps;
  view->FadeOut(CallBack<>([&] { steps.push_back("out"); }));
  view->FadeIn(CallBack<>([&] { steps.push_back("in"); }));
  for (int i = 0; i < 10; ++i) driver.Step();
  EXPECT_EQ(steps, (std::vector<std::string>{"out", "in"}));
  EXPECT_FLOAT_EQ(view->cover->color().a, 0.f);
  EXPECT_FALSE(view->cover->raycastTarget());
}

TEST_F(GachaViewTest, ThePoolsRateTableShowsItsOwnRowsOnly) {
  Pools(3);
  Open(1);
  view->popups->OpenInfo();
  engine::Transform* grid = view->popups->grid->transform();
  auto shownRows = [&] {
    std::vector<std::string> rows;
    for (int i = 1; i < grid->childCount(); ++i)
      if (grid->GetChild(i)->gameObject()->activeSelf()) rows.push_back(grid->GetChild(i)->GetComponent<engine::Text>()->text());
    return rows;
  };
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"SSR 2%", "SR", "R 80%"}));
  engine::Color percent, plain;
  engine::ParseHtmlColor("#c4c8f4", percent);
  engine::ParseHtmlColor("#7a849e", plain);
  EXPECT_EQ(grid->GetChild(1)->GetComponent<engine::Text>()->color(), percent);
  EXPECT_EQ(grid->GetChild(2)->GetComponent<engine::Text>()->color(), plain);
  view->MovePage(true);
  view->popups->OpenInfo();
  EXPECT_EQ(shownRows(), std::vector<std::string>{"A 5%"});
  view->MovePage(true);  // a short RuleTextId: no table, no rules
  view->popups->OpenInfo();
  EXPECT_TRUE(shownRows().empty());
}

TEST_F(GachaViewTest, TheInformationTabsShowWhichOneIsOpen) {
  Pools(1);
  Open(1);
  auto first = [](AchievementTap* tab) { return engine::Color32(tab->gra->EffectGradient().colorKeys()[0].color); };
  view->popups->Show(2);
  EXPECT_EQ(first(view->popups->infoTap_L.get()), engine::Color32(255, 255, 255)) << "the preview opens first";
  view->popups->OpenInfo();
  EXPECT_EQ(first(view->popups->infoTap_R.get()), engine::Color32(255, 255, 255));
  EXPECT_EQ(first(view->popups->infoTap_L.get()), engine::Color32(181, 178, 226));
  view->popups->OpenPreview();
  EXPECT_EQ(first(view->popups->infoTap_L.get()), engine::Color32(255, 255, 255));
  EXPECT_EQ(first(view->popups->infoTap_R.get()), engine::Color32(181, 178, 226));
}

// Every pool ended (a server's times at their far past): the information popup's preview has nothing to show and
// says no error, as its rules page shows none.
TEST_F(GachaViewTest, WithNoPoolOpenThePreviewShowsNothingAndSaysNoError) {
  Pools(0);
  Open(0);
  const size_t before = log.Entries().size();
  view->popups->Show(2);
  view->popups->OpenPreview();
  const auto entries = log.Entries();
  for (size_t i = before; i < entries.size(); ++i)
    if (entries[i].level == engine::LogLevel::Error) ADD_FAILURE() << entries[i].text;
  // Its role heads still answer a finger.
  auto* preview = view->popups->previewPanel->GetComponent<ui::GachaPreview>();
  engine::Transform* heads = preview->headScroll->content();
  ASSERT_GT(heads->childCount(), 0);
  for (int i = 0; i < heads->childCount(); ++i)
    if (auto* head = heads->GetChild(i)->GetComponent<engine::Button>())
      EXPECT_GT(head->onClick.listenerCount(), 0) << heads->GetChild(i)->gameObject()->name();
}

TEST_F(GachaViewTest, AnEndedPoolsTipLeavesForHome) {
  Pools(1);
  Open(1);
  view->TimeEnd();
  view->TimeEnd();  // queued once
  int tips = 0;
  for (const auto& r : PopupMessageManager::needShows) tips += r->type == PanelType::SmallTip;
  EXPECT_EQ(tips, 1);
}

TEST_F(GachaViewTest, TheInformationPopupCoversTheScreenAndItsCloseLeadsBackToIt) {
  Pools(1);
  Open(1);
  engine::GameObject* info = view->popups->Info();
  engine::GameObject* back = view->transform()->Find("Top/Back")->gameObject();
  engine::Canvas::ForceUpdateCanvases();
  ASSERT_TRUE(engine::CheckTouch(back).reached);
  input.Tap(view->transform()->Find("Top/InfoBtn")->gameObject());
  ASSERT_TRUE(info->activeSelf());
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_FALSE(engine::CheckTouch(back).reached) << "the popup lies over the top bar";
  input.Tap(info->transform()->Find("Close")->gameObject());
  EXPECT_FALSE(info->activeSelf());
  EXPECT_NEAR(view->popups->matSR->GetColor(GachaPopUps::kTint).b, 0.16f, 1e-6) << "the glows are restored";
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_TRUE(engine::CheckTouch(back).reached);
}

// While a draw waits for the player's answer the strip is locked: its controls lie under the dialog, so the
// screen can neither page nor be left with the question open; its own buttons answer it.
TEST_F(GachaViewTest, TheDrawDialogCoversTheScreenUntilItIsAnswered) {
  Pools(2, 0);
  Open(1);
  auto covered = [this] {
    engine::Canvas::ForceUpdateCanvases();
    std::vector<std::string> out;
    for (const char* part : {"Top/Back", "Top/InfoBtn", "Next", "Last", "Pages/1/GachaBtn_1"})
      if (!engine::CheckTouch(view->transform()->Find(part)->gameObject()).reached) out.push_back(part);
    return out;
  };
  ASSERT_TRUE(covered().empty());
  view->Btn_Gacha(1);
  ASSERT_TRUE(DialogShown());
  driver.StepSeconds(1);  // the dialog's pop-in
  EXPECT_EQ(covered(), (std::vector<std::string>{"Top/Back", "Top/InfoBtn", "Next", "Last", "Pages/1/GachaBtn_1"}));
  input.Tap(view->popups->Dialog()->transform()->Find("Cancel")->gameObject());
  EXPECT_FALSE(DialogShown());
  EXPECT_FALSE(view->btnLock);
  EXPECT_TRUE(covered().empty());
}

// A screen closed by any way (a close of all screens closes it too, at a return to login) stops ticking its
// presentation: what the screen held ends with the close, and it opens again as new.
TEST_F(GachaViewTest, ClosingTheScreenGivesBackWhatItsDrawHeld) {
  OneCardTables();
  auto close = [this] {
    ViewMgr::CloseView(view->transform());
    ASSERT_FALSE(view->gameObject()->activeSelf());
  };
  auto reopen = [this] {
    view->gameObject()->SetActive(true);
    view->SetEnterPage(1);
  };
  Pools(1);
  Open(1);

  // The presentation under way, its cover still fading.
  view->Btn_Gacha(1);
  AnswerOneCard();
  ASSERT_TRUE(view->progress && view->progress->holding());
  engine::GameObject* scene = view->progress->effectController->gameObject();
  ASSERT_TRUE(scene->activeSelf());
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), GachaProgress::kDrawTimeScale);
  close();
  EXPECT_FALSE(Held());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(scene->activeSelf()) << "the effect scene lies outside the screen";
  EXPECT_FALSE(view->progress->panel->activeSelf());
  EXPECT_FALSE(view->btnLock);
  EXPECT_FALSE(view->cover->raycastTarget());
  reopen();
  driver.StepSeconds(1);
  EXPECT_TRUE(view->pageRoot->gameObject()->activeSelf()) << "the ended fade hides nothing later";
  EXPECT_FLOAT_EQ(view->cover->color().a, 0.f);

  // A draw whose answer comes to the closed screen presents nothing.
  net->sentPackets.clear();
  view->Btn_Gacha(1);
  ASSERT_EQ(net->sentPackets.size(), 1u);
  ASSERT_TRUE(Held());
  close();
  EXPECT_FALSE(Held());
  EXPECT_TRUE(view->btnLock) << "until the answer";
  AnswerOneCard();
  EXPECT_FALSE(view->btnLock);
  EXPECT_FALSE(Held());
  EXPECT_FALSE(view->progress->holding());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

  // A dialog left open is answered no.
  reopen();
  view->Btn_Gacha(10);
  ASSERT_TRUE(DialogShown());
  close();
  reopen();
  EXPECT_FALSE(DialogShown());
  EXPECT_FALSE(view->btnLock);
  net->sentPackets.clear();
  view->Btn_Gacha(1);
  EXPECT_EQ(net->sentPackets.size(), 1u) << "the draw buttons work again";
}

// Opened again before the answer came: the answer is the earlier opening's. A draw's presents nothing on the
// screen shown now and frees its buttons; a ticket purchase's draws nothing the player did not ask for here.
TEST_F(GachaViewTest, AnAnswerToAnEarlierOpeningChangesNothingOfTheScreenShownNow) {
  OneCardTables();
  Pools(1, 0);
  Open(1);
  auto again = [this] {
    ViewMgr::CloseView(view->transform());
    view->gameObject()->SetActive(true);
    view->SetEnterPage(1);
  };

  net->sentPackets.clear();
  view->Btn_Gacha(1);  // no ticket: one is bought first
  ASSERT_TRUE(DialogShown());
  view->popups->Confirm();
  ASSERT_EQ(net->sentPackets.size(), 1u);
  ASSERT_EQ(net->sentPackets.back().proto, LOGIC_MSG_C2L_LOTTERY_ADD);
  again();
  EXPECT_FALSE(view->btnLock) << "the close freed the buttons: no draw was under way";
  l2c_lottery_add bought;
  bought.set_is_enable(true);
  bought.set_result(1);
  net->Receive(LOGIC_MSG_L2C_LOTTERY_ADD, bought.SerializeAsString());
  driver.Step();
  EXPECT_EQ(net->sentPackets.size(), 1u) << "no draw for the opening that bought";
  EXPECT_FALSE(view->btnLock);

  gacha->viewModel->GetPool(1)->amount = 1;
  view->Btn_Gacha(1);
  ASSERT_EQ(net->sentPackets.size(), 2u);
  again();
  EXPECT_TRUE(view->btnLock) << "the draw still awaited holds the buttons";
  AnswerOneCard();
  EXPECT_FALSE(view->progress && view->progress->holding()) << "nothing presented";
  EXPECT_FALSE(view->progress && view->progress->panel && view->progress->panel->activeSelf());
  EXPECT_FALSE(Held());
  EXPECT_FALSE(view->btnLock);
  EXPECT_TRUE(view->pageRoot->gameObject()->activeSelf());
  EXPECT_EQ(gacha->viewModel->currentGacha.size(), 1u) << "the drawn card is the account's";
  view->Btn_Gacha(1);
  EXPECT_EQ(net->sentPackets.size(), 3u) << "the screen shown now draws";
}

// A draw's answer presents only on the opening that asked while no other screen lies over it. Answered after
// Back, after the screen was opened again, or with another screen opened over it meanwhile (the top-up from the
// diamond bar), it presents nothing there: the cards are told by the reward tip, and the buttons and the held
// popups are given back. A screen over it closed again before the answer leaves the presentation its own.
TEST_F(GachaViewTest, ADrawAnsweredOnceItsScreenWasLeftOrCoveredPresentsNothingAndTellsTheCards) {
  OneCardTables();
  Pools(1);
  Open(1);
  engine::GameObject* over = engine::GameObject::Create("PurchaseView");
  over->AddComponent<View>();
  over->transform()->SetParent(canvas->transform(), false);
  over->SetActive(false);
  auto rewards = [] {
    int n = 0;
    for (const auto& r : PopupMessageManager::needShows) n += r->type == PanelType::RewardPanel;
    return n;
  };
  // The tutorial's overlay lies over the screen by design: its guided draw presents.
  enum class Fate { Stays, Closed, ClosedAndShownAgain, Covered, CoveredAndUncovered, CoveredByTheTutorial };
  for (Fate fate : {Fate::Stays, Fate::Closed, Fate::ClosedAndShownAgain, Fate::Covered, Fate::CoveredAndUncovered,
                    Fate::CoveredByTheTutorial}) {
    SCOPED_TRACE("fate " + std::to_string(static_cast<int>(fate)));
    if (fate == Fate::CoveredByTheTutorial) PlayerGuideManager::Create(true)->inGuideProgressing = true;
    net->sentPackets.clear();
    view->Btn_Gacha(1);
    ASSERT_EQ(net->sentPackets.size(), 1u);
    if (fate == Fate::Closed || fate == Fate::ClosedAndShownAgain) ViewMgr::CloseView(view->transform());
    if (fate == Fate::ClosedAndShownAgain) {
      view->gameObject()->SetActive(true);
      view->SetEnterPage(1);
    }
    if (fate == Fate::Covered || fate == Fate::CoveredAndUncovered || fate == Fate::CoveredByTheTutorial)
      ASSERT_NE(ViewMgr::ShowView(over->transform(), {}), nullptr);
    if (fate == Fate::CoveredAndUncovered) ViewMgr::CloseView(over->transform());
    const int told = rewards();
    AnswerOneCard();
    const bool presents = fate == Fate::Stays || fate == Fate::CoveredAndUncovered || fate == Fate::CoveredByTheTutorial;
    EXPECT_EQ(view->progress && view->progress->holding(), presents);
    EXPECT_EQ(view->progress && view->progress->panel && view->progress->panel->activeSelf(), presents);
    EXPECT_EQ(rewards(), told + (presents ? 0 : 1)) << "the cards are told once, by the presentation or the tip";
    EXPECT_FALSE(Held() && !presents) << "the held popups are given back";
    EXPECT_EQ(gacha->viewModel->currentGacha.size(), 1u) << "the drawn card is the account's";
    if (!presents) {
      EXPECT_FALSE(view->btnLock);
      EXPECT_FALSE(gacha->requests.AnyAwaited());
      EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    }
    EXPECT_EQ(over->activeSelf(), fate == Fate::Covered || fate == Fate::CoveredByTheTutorial)
        << "the screen over it is left as the player has it";
    // Back to the strip with nothing held, for the next row.
    if (view->progress) view->progress->Close();
    driver.StepSeconds(1);
    ViewMgr::CloseView(over->transform());
    if (!view->gameObject()->activeSelf()) {
      view->gameObject()->SetActive(true);
      view->SetEnterPage(1);
    }
    ASSERT_FALSE(view->btnLock);
    ASSERT_FALSE(Held());
  }
}

// The exchange asks for its stores once while they are awaited, however often its button is tapped, and opens
// with their answer only on its page's opening while no other screen lies over the gacha screen: the exchange
// draws over its screen, so it would come over that one.
TEST_F(GachaViewTest, TheExchangeOpensWithItsStoresOnlyOverItsOwnScreen) {
  Pools(1);
  Open(1);
  GachaPage* page = view->MainPage();
  ASSERT_NE(page, nullptr);
  engine::GameObject* over = engine::GameObject::Create("PurchaseView");
  over->AddComponent<View>();
  over->transform()->SetParent(canvas->transform(), false);
  over->SetActive(false);
  auto storeAsks = [this] {
    int n = 0;
    for (const auto& sent : net->sentPackets) n += sent.proto == LOGIC_MSG_C2L_STORE_INIT;
    return n;
  };
  enum class Fate { Stays, Covered, Closed };
  for (Fate fate : {Fate::Stays, Fate::Covered, Fate::Closed}) {
    SCOPED_TRACE("fate " + std::to_string(static_cast<int>(fate)));
    const int before = storeAsks();
    page->OpenGachaMall();
    page->OpenGachaMall();
    EXPECT_EQ(storeAsks(), before + 1) << "tapped again while the stores are awaited";
    if (fate == Fate::Covered) ASSERT_NE(ViewMgr::ShowView(over->transform(), {}), nullptr);
    if (fate == Fate::Closed) ViewMgr::CloseView(view->transform());
    net->Receive(LOGIC_MSG_L2C_STORE_INIT, l2c_store_init().SerializeAsString());
    driver.Step();
    const bool opened = view->gachaMall && view->gachaMall->gameObject()->activeInHierarchy();
    EXPECT_EQ(opened, fate == Fate::Stays);
    if (view->gachaMall) view->gachaMall->gameObject()->SetActive(false);
    ViewMgr::CloseView(over->transform());
  }
}

// The client's stop frees the screen and the effect scene of its draw in whatever order their slots fall: here
// the scene's object in a slot freed before the screen's was made, its controller after the screen's, as slots
// handed back by earlier screens leave them. Nothing destroyed at the stop reaches one freed already. Mid-draw,
// or after a close (as a way home leaves the screen, its presentation ended and the scene kept).
class GachaViewStopTest : public GachaViewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GachaViewStopTest, StoppingTheEngineWithADrawShownFreesTheScreenAndItsEffect) {
  const bool closed = GetParam();
  OneCardTables();
  engine::Ref<engine::GameObject> spare(engine::GameObject::Create("spare"));
  Pools(1);
  Open(1);
  engine::Ref<GachaView> screen(view);
  view->Btn_Gacha(1);
  engine::Object::Destroy(spare.get());
  driver.Step();  // its slots are free for the effect scene's object
  AnswerOneCard();
  ASSERT_TRUE(view->progress && view->progress->holding());
  engine::Ref<engine::GameObject> scene = view->progress->effectScene;
  engine::Ref<GachaEffectController> controller = view->progress->effectController;
  ASSERT_TRUE(scene && controller);
  ASSERT_EQ(controller->gameObject(), scene.get());
  ASSERT_LT(scene.link().slot, screen.link().slot);
  ASSERT_GT(controller.link().slot, screen.link().slot);
  if (closed) {
    ViewMgr::CloseView(view->transform());
    driver.Step();
    ASSERT_TRUE(scene) << "kept with the closed screen";
  }

  const size_t errors = log.Count(engine::LogLevel::Error);  // the panel's texts this table lacks
  engine::StopEngine();
  EXPECT_FALSE(screen);
  EXPECT_FALSE(scene);
  EXPECT_FALSE(controller);
  EXPECT_FALSE(Held());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  // The next run starts clean.
  engine::InstallEngineHooks();
  driver.Step();
  EXPECT_EQ(engine::GameObject::Find("GachaEffect(Clone)"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), errors) << "nothing at the stop or after it went wrong";
}

INSTANTIATE_TEST_SUITE_P(Ways, GachaViewStopTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("AfterAClose") : std::string("MidDraw");
                         });

}  // namespace
}  // namespace varel::game
