// From the side-stage hub to the reputation screen on the stand-in, with the real login and the start-up's
// hooks: last week's reward pops up once, the tours come a moment after the last main refresh, a purchase in
// a nation's store is redrawn by its goods push, and a tour starts its story. The exploration screen's shop
// control opens the same screen as a shop; its goods' answer coming after Back leaves the screen as it is.
#include <nlohmann/json.hpp>

#include "app/start/stage_map_hooks.h"
#include "config/story_db.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/nation_tables.h"
#include "config/tables/store_tables.h"
#include "config/tables/text_tables.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/view_mgr.h"
#include "game/activities/public_opinion_manager.h"
#include "game/activities/public_opinion_service.h"
#include "game/activities/public_opinion_view.h"
#include "game/explore/explore_view.h"
#include "game/explore/explore_view_model.h"
#include "game/notices/tests/screen_support.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shopping_mall_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/hub/zhixian_view.h"
#include "game/stages/stages_joins.h"
#include "game/stages/zhixian_manager.h"
#include "game/story/game_story_manager.h"
#include "net/game_tcp_client.h"
#include "proto/logic.pb.h"
#include "tests/support/login_services_support.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/popup_view.h"

namespace varel::game {
namespace {

using nlohmann::json;

template <class DB>
void Sample(const char* name) {
  DB::Create();
  DB::gi()->Init(varel::testing::SampleConfigTable(name));
}

class OpinionHubStandInTest : public varel::testing::LoginServicesTest {
 protected:
  void SetUp() override {
    LoginServicesTest::SetUp();
    PopupMessageManager::needShows.clear();
    Sample<CountryDB>("Country");
    Sample<CountryExpDB>("CountryExp");
    Sample<StoreDB>("Store");
    Sample<StoreGroupDB>("StoreGroup");
    Sample<StoreGoodsDB>("StoreGoods");
    Sample<ItemDB>("Item");
    Sample<TextDB>("Text");
    Sample<StoryDB>("Story");
    Sample<DailyStageDB>("DailyStage");
    // Tour 1 plays the sample chapter's story, so that its start reaches a story the player knows.
    json tours = varel::testing::SampleConfigTable("Speech");
    for (auto& row : tours["Speech"])
      if (row["Id"] == 1) row["LoadFile"] = 101;
    SpeechDB::Create();
    SpeechDB::gi()->Init(tours);
    FunctionService::Create();
    ChapterService::Create();
    ShoppingMallManager::Create(true);
    ShoppingMallService::Create();
    PublicOpinionService::Create();
    manager = PublicOpinionManager::Create(true);
    GameStoryManager::Create();
    ZhixianManager::Create(true);  // the screen's Back opens the hub through it, as the modules make it
    joins.Keep(StagesJoins::Get());
    WireStageMapHooks();
    Messenger::AddEventListener("POPUPVEIW_SHOW", this, CallBack<PanelTipInfoPtr>([this](PanelTipInfoPtr info) {
                                  immediate.push_back(info);
                                }));
    ASSERT_TRUE(AddAccount("ivy", R"({
      "initialize": {"name": "Ivy", "vitality": 50,
                     "nationExp": [{"id": 1, "exp": 50, "level": 2}, {"id": 3, "exp": 10, "level": 2}]},
      "items": [{"id": 108301, "count": 30}]})"));
    // The login's own tour request answered first, so that the screen's does not cross it.
    ASSERT_TRUE(LogIn("ivy", [&] { return completed == 1 && manager->activityInfosTemp.size() == 3; }));
    // The login read its settings from the resource root; the screens' templates come from the assets.
    testing::MakeScreenRoot();
    auto functions = FunctionService::gi();
    functions->ServerFunctionStatus[Zhixian::kOpinionFunction] = true;
    functions->ServerFunctionStatus[PublicOpinionView::kShopFunction] = true;
  }
  void TearDown() override {
    DumpLogIfFailed();
    PopupMessageManager::needShows.clear();
    LoginServicesTest::TearDown();
  }
  int RewardPanels() const {
    int n = 0;
    for (const auto& info : PopupMessageManager::needShows) n += info->type == PanelType::RewardPanel;
    return n;
  }
  static std::vector<engine::Transform*> Shown(engine::Transform* list) {
    std::vector<engine::Transform*> out;
    for (int i = 0; list && i < list->childCount(); ++i)
      if (list->GetChild(i)->gameObject()->activeSelf()) out.push_back(list->GetChild(i));
    return out;
  }
  static std::string TextAt(engine::Transform* root, std::string_view path) {
    auto* part = root ? root->Find(path) : nullptr;
    auto* text = part ? part->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }

  // The hub shown by the stand-in's answer, as the screen's Back opens it.
  static ZhixianView* ShownHub() {
    auto* go = ViewMgr::GetShownView("ZhixianView");
    return go && go->activeInHierarchy() ? go->GetComponent<ZhixianView>() : nullptr;
  }
  // The hub's public-opinion entry tapped: it closes the hub and the start-up's hook shows the screen.
  void OpenFromTheHub() {
    driver.Step();
    auto* hub = ShownHub();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->m_Zhixian && hub->m_Zhixian->yulun);
    auto* entry = hub->m_Zhixian->yulun->GetComponent<engine::Button>();
    ASSERT_NE(entry, nullptr);
    entry->Press();
    driver.Step();
  }
  // The request's answer has reached its callback (a resend keeps the op id).
  bool Answered(const std::string& guid) const {
    auto tcp = GameTcpClient::gi();
    return !tcp || !tcp->HasMsgHandle(guid) || tcp->GetMsgHandleState(guid) == MsgHandle::MsgHandleState::IS_OVER;
  }
  // The store requests sent so far, in order.
  std::vector<std::string> StoreRequests() const {
    std::vector<std::string> guids;
    for (const auto& sent : net->sentPackets)
      if (sent.proto == LOGIC_MSG_C2L_STORE_INIT) guids.push_back(sent.guid);
    return guids;
  }
  // The exploration screen's shop control with the store's answer held back (the stand-in drops the first
  // send; the client sends again after its wait), then the main page's Back, which opens the hub. Returns the
  // op id of the shop's own request.
  std::string ShopFromExplorationThenBack() {
    // The login's own store request answered first: while it is out the screen's ask would share it, and its
    // answer would open the shop at once.
    for (const std::string& login : StoreRequests())
      EXPECT_TRUE(Pump([&] { return Answered(login); })) << "the login's store answer comes";
    driver.Step();
    // The goods not in yet: the shop must ask for them.
    manager->shoppingInfos.clear();
    auto* explore = ViewMgr::ShowView<ui::ExploreView>(std::any(VModel::New<ExploreViewModel>()));
    EXPECT_NE(explore, nullptr);
    if (!explore || !explore->btnShop) return "";
    driver.Step();
    // The main page's refresh and the shop both ask for the list: one request goes, and they share its answer.
    const size_t before = StoreRequests().size();
    standIn->logic.script().Drop(LOGIC_MSG_C2L_STORE_INIT, 1);
    explore->btnShop->Press();
    view = ViewMgr::GetView<PublicOpinionView>();
    EXPECT_TRUE(view && view->gameObject()->activeInHierarchy());
    const std::vector<std::string> sent = StoreRequests();
    EXPECT_EQ(sent.size(), before + 1) << "the showing and the tap ask once";
    const std::string guid = sent.size() > before ? sent.back() : "";
    EXPECT_FALSE(guid.empty());
    driver.Step();
    EXPECT_FALSE(Answered(guid));
    auto* back = view ? view->mainPage->Find("Top/Back") : nullptr;
    auto* button = back ? back->GetComponent<engine::Button>() : nullptr;
    EXPECT_NE(button, nullptr);
    if (!button) return guid;
    button->Press();
    EXPECT_FALSE(view->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Pump([&] { return ShownHub() != nullptr; })) << "Back leads to the hub";
    EXPECT_FALSE(Answered(guid));
    return guid;
  }
  // The client's wait passes, it sends again, and the stand-in answers.
  void LetTheAnswerCome(const std::string& guid) {
    Seconds(NetworkManager::WAIT_TIME + 0.2f);
    ASSERT_TRUE(Pump([&] { return Answered(guid); }));
    driver.Step();
  }
  // The screen shows its main page, not the shop, and stays open with its Back reachable.
  void ExpectTheMainPageStaysOpen(const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(view);
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(view->gameObject()->activeInHierarchy()) << "the screen is still open";
      EXPECT_FALSE(view->fromOutSide);
      EXPECT_TRUE(view->mainPage->gameObject()->activeSelf());
      EXPECT_FALSE(view->shopPanel->gameObject()->activeSelf());
      auto* back = view->mainPage->Find("Top/Back");
      ASSERT_NE(back, nullptr);
      EXPECT_TRUE(back->gameObject()->activeInHierarchy());
      auto* button = back->GetComponent<engine::Button>();
      EXPECT_TRUE(button && button->IsInteractable());
      Seconds(2);  // the tour bar's delay and whatever else the opening waits for
    }
    EXPECT_TRUE(view->tourBar->gameObject()->activeSelf()) << "the main page went on as an opening does";
  }

  engine::Ref<PublicOpinionManager> manager;
  engine::Ref<PublicOpinionView> view;
  std::vector<PanelTipInfoPtr> immediate;
};

TEST_F(OpinionHubStandInTest, TheHubOpensTheScreenWhereTheWeekTheToursTheStoreAndATourStartComeFromTheServer) {
  auto model = VModel::New<ZhixianViewModel>();
  model->constantModel = std::make_shared<l2c_stage_branchmodel>();
  auto* hub = ViewMgr::ShowView<ZhixianView>(std::any(model));
  ASSERT_NE(hub, nullptr);
  driver.Step();
  ASSERT_TRUE(hub->m_Zhixian && hub->m_Zhixian->yulun);
  auto* entry = hub->m_Zhixian->yulun->GetComponent<engine::Button>();
  ASSERT_NE(entry, nullptr);
  entry->Press();
  driver.Step();
  auto* view = ViewMgr::GetView<PublicOpinionView>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->gameObject()->activeInHierarchy());
  EXPECT_FALSE(hub->gameObject()->activeInHierarchy()) << "the hub closes behind it";
  EXPECT_TRUE(manager->isFromPublic);

  // Last week's settlement: one reward popup, and a main refresh while its countdown runs asks nothing.
  ASSERT_TRUE(Pump([&] { return manager->isPastReward; }));
  driver.Step();
  EXPECT_EQ(RewardPanels(), 1);
  ASSERT_EQ(manager->ptGameElements.size(), 1u);
  ASSERT_TRUE(Pump([&] { return manager->activityInfosTemp.size() == 3; }))
      << "the screen asked for the tours: " << manager->activityInfosTemp.size();
  Messenger::DispatchEvent("PUBLICOPINION_UPDATEACTIVITYINFOS");
  driver.Step();
  EXPECT_EQ(RewardPanels(), 1) << "the popup shows once";

  // The tour bar waits 1.5 s from the last main refresh, then lists the three tours once.
  Seconds(1.2f);
  EXPECT_FALSE(view->tourBar->gameObject()->activeSelf());
  Seconds(0.4f);
  ASSERT_TRUE(view->tourBar->gameObject()->activeSelf());
  auto tours = Shown(view->tourList.get());
  ASSERT_EQ(tours.size(), 3u);
  EXPECT_EQ(tours[0]->gameObject()->name(), "1");
  ASSERT_TRUE(view->curInfo);
  EXPECT_EQ(view->curInfo->id, 1);

  // The login's store request shares its answer id with the mall's, so the goods may only come with the
  // screen's own request. Nation 1's store: goods 421 bought once; the purchase answer, then the goods push redraws the cell.
  ASSERT_TRUE(Pump([&] { return manager->GetPublicOpinionShoppingInfo(421) != nullptr; }));
  view->EnterShopFromMain();
  ASSERT_TRUE(Pump([&] { return view->shopPanel->gameObject()->activeSelf(); }));
  auto* grid = view->shopPage->Find("Scroll View/Viewport/Content");
  auto cells = Shown(grid);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells[0]->gameObject()->name(), "421");
  EXPECT_EQ(TextAt(cells[0], "BuyTimes"), "5/5");
  view->SelectOneShopItem(cells[0]);
  ASSERT_EQ(immediate.size(), 1u);
  ASSERT_EQ(immediate[0]->type, PanelType::BuyTip);
  auto chosen = std::any_cast<std::shared_ptr<BuyTipInfo>>(*immediate[0]->Get<std::any>(0));
  chosen->buyNum = 1;
  int bought = 0;
  Messenger::AddEventListener("SHOPPINGMALL_BUYPUBLICOPINION_SUCCESS", this, CallBack<>([&] { ++bought; }));
  std::any_cast<ui::PopupView::BuyTipAction>(*immediate[0]->Get<std::any>(2))(chosen);
  ASSERT_TRUE(Pump([&] { return bought == 1 && manager->GetPublicOpinionShoppingInfo(421)->restcount == 4; }));
  driver.Step();
  EXPECT_EQ(RewardPanels(), 2) << "the goods bought";
  cells = Shown(grid);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(TextAt(cells[0], "BuyTimes"), "4/5") << "redrawn by the push";

  // Back to the main page and the first tour started: vitality 50 is enough, its story is entered.
  view->ExitShop();
  driver.Step();
  ASSERT_TRUE(view->mainPage->gameObject()->activeSelf());
  Seconds(1.6f);
  ASSERT_TRUE(view->curInfo);
  view->EnterSpeechGame();
  EXPECT_EQ(GameStoryManager::gi()->StoryID, 101);
  EXPECT_FALSE(GameStoryManager::gi()->isMainStageSpeech);
}

// The shop's answer comes while the screen is closed: the next opening, from the hub, is the main page.
TEST_F(OpinionHubStandInTest, AShopAnswerAfterBackChangesNothingOfTheNextOpeningFromTheHub) {
  const std::string guid = ShopFromExplorationThenBack();
  ASSERT_FALSE(guid.empty());
  LetTheAnswerCome(guid);
  EXPECT_FALSE(view->gameObject()->activeInHierarchy());
  EXPECT_FALSE(view->fromOutSide) << "the closed screen took no shop";
  EXPECT_FALSE(manager->shoppingInfos.empty()) << "the goods are the account's and kept";
  OpenFromTheHub();
  ExpectTheMainPageStaysOpen("opened from the hub after the answer");
}

// The screen is opened again from the hub first; the shop's answer comes while that opening is shown.
TEST_F(OpinionHubStandInTest, AShopAnswerAfterBackLeavesTheScreenOpenedAgainFromTheHubAsItIs) {
  const std::string guid = ShopFromExplorationThenBack();
  ASSERT_FALSE(guid.empty());
  OpenFromTheHub();
  ASSERT_TRUE(view->gameObject()->activeInHierarchy());
  ASSERT_FALSE(Answered(guid));
  LetTheAnswerCome(guid);
  ExpectTheMainPageStaysOpen("the answer came into the opening from the hub");
}

}  // namespace
}  // namespace varel::game
