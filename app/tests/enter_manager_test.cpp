/*
 * Exercises the entry manager, which counts and names typed resources, starts the unlocking of a
 * locked stage and turns function ids into screen jumps. The fixture fills config tables from
 * inline JSON and creates the singleton services, so a test changes a row, an amount or a stage
 * record and then calls the manager. Results are read from outside: queued popups, the lists of
 * opened and closed views, log lines and the frames in sentPackets. Server replies are fed in
 * through the network manager and followed by a driver step before their effect is checked.
 */
#include "app/entry/enter_manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/reflect/register.h"

#include "account/account_data_service.h"
#include "app/entry/big_item_scripts.h"
#include "app/entry/small_item_scripts.h"
#include "app/entry/unlocking_view.h"
#include "config/activity_stage_data_db.h"
#include "config/country_db.h"
#include "config/function_open_db.h"
#include "config/item_db.h"
#include "config/resource_enum_db.h"
#include "config/stage_data_db.h"
#include "config/store_db.h"
#include "config/text_db.h"
#include "core/main_thread_dispatcher.h"
#include "engine/templates/template.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/tests/view_support.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shopping_mall_service.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/stages_joins.h"
#include "game/stages/stage_map_manager.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/towers_joins.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "tools/replace_join.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

// Stands for the home view's level-map entrance.
class HomeProbe : public engine::Component {
 public:
  // Counts the calls, so a test can tell a jump that goes on to the level map from one that stops
  // at the home view.
  int entered = 0;
  void EnterLevelMap() { ++entered; }
};

}  // namespace varel::game

// Registers the method under its string name. The type exists in this test alone, so the code
// under test cannot name it and has to reach EnterLevelMap through reflection.
ENGINE_REGISTER(varel::game::HomeProbe, engine::Component) {
  t.Method("EnterLevelMap", &varel::game::HomeProbe::EnterLevelMap);
}

namespace varel::game {
namespace {

using nlohmann::json;

// Builds one cost entry. The type picks the resource and the id narrows it within that type, such
// as item 9001 for type 1; types that have a single pool, like gold (3) or vitality (7), are given
// id 0.
PTGameElement Element(int type, int id, int count) {
  PTGameElement e;
  e.set_etype(static_cast<GameElementType>(type));
  e.set_nid(id);
  e.set_ncount(count);
  return e;
}

class EnterManagerTest : public varel::testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 85}, {"Text", "经验"}},
                              {{"Id", 91}, {"Text", "体力"}},
                              {{"Id", 128}, {"Text", "金币"}},
                              {{"Id", 24}, {"Text", "主角<p1>级"}},
                              {{"Id", 203}, {"Text", "<p1>级开放"}},
                              {{"Id", 2203}, {"Text", "关卡未解锁"}},
                              {{"Id", 3001}, {"Text", "活动进行中解锁"}},
                              {{"Id", 9001}, {"Text", "星尘"}}}}});
    ItemDB::Create();
    // Three sources separated by "|", each with up to three numbers joined by "_". The Name is a
    // text id, so the item's name comes out of TextDB row 9001 above.
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 9001}, {"Name", 9001}, {"Source", "101_1005|500_3_2|700"}}}}});
    ActivityStageDataDB::Create();
    ActivityStageDataDB::gi()->Init(json{{"ActivityStageData", {{{"Id", 8001}, {"SpecialUnlockText", 3001}}}}});
    FunctionOpenDB::Create();
    // The level is one more than the player's 9 set below, so the gate of function 1000 starts
    // closed. StageId 0 asks for no stage.
    FunctionOpenDB::gi()->Init(json{{"FunctionOpen", {{{"Id", 1000}, {"Level", 10}, {"StageId", 0}}}}});
    // Left without rows here; the tests that need stage titles or types fill it with their own
    // Init.
    StageDataDB::Create();

    InventoryService::Create();
    inventory = InventoryService::gi();
    // Three pieces fall short of the cost of 10 used later, which gives the "3/10" row; the test
    // for covered costs overwrites this with 10.
    InventoryService::MaterialInventory[9001] = 3;
    AccountDataService::Create();
    account = AccountDataService::gi();
    CharacterService::Create();
    player = std::make_shared<CharacterInfo>();
    player->Id(1);
    player->Level(9);
    CharacterService::gi()->characterDatas.Set(1, player);
    ChapterService::Create();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    FunctionService::Create();
    StageMapManager::Create(true);
    DailyMissionManager::Create(true);
    ShoppingMallManager::Create(true);
    IndividualTowerManager::Create(true);
    // The queue is static, so it outlives a single test. Clearing it last also drops whatever the
    // set-up above may have queued, and Tips() then holds just what the test caused.
    PopupMessageManager::needShows.clear();
  }

  // Texts of the plain information popups in queue order. The unlock confirmation has another
  // panel type and is left out, so a test can find Tips() empty while a confirmation is waiting.
  std::vector<std::string> Tips() const {
    std::vector<std::string> out;
    for (const auto& e : PopupMessageManager::needShows)
      if (e->type == PanelType::INFO) out.push_back(e->Text());
    return out;
  }

  // Files the record under chapter 1 whatever its map type, replacing one with the same id. The
  // returned pointer shares the object held by the chapter service, so a test can still edit its
  // costs or conditions and can compare records by identity.
  std::shared_ptr<StageData> Stage(int id, StageState state = StageState::Lock,
                                   StageMapType map = StageMapType::Main) {
    auto stage = std::make_shared<StageData>();
    stage->StageID = id;
    stage->State = state;
    stage->MapType = map;
    ChapterService::gi()->ChapterDataDict[1][id] = stage;
    return stage;
  }

  std::shared_ptr<EnterManager> enter() { return EnterManager::gi(); }
  // The lines logged that hold the fragment.
  size_t Logged(const std::string& fragment) const {
    // Kept in a local so that begin and end belong to the same container. Lines are counted, not
    // hits within a line, which lets a test prove that two taps were both handled.
    const auto entries = log.Entries();
    return std::count_if(entries.begin(), entries.end(),
                         [&](const auto& e) { return e.text.find(fragment) != std::string::npos; });
  }

  // The client's own requirement screen template, ready for the next opening.
  static void PreloadUnlockingView() {
    // Loads the prefab kept in the source tree instead of a hand-built one, so the tests also
    // cover the references between the view, its two row templates and their texts.
    ViewMgr::Add2Prefabs(engine::templates::LoadFile(
        std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Prefabs/UI/MVCUI/UnlockingView.prefab", nullptr));
  }
  static ui::UnlockingView* Unlocking() { return ViewMgr::GetView<ui::UnlockingView>("UnlockingView"); }
  // Each row's title and description, then its source rows' index and description texts.
  static std::vector<std::vector<std::string>> Rows(ui::UnlockingView* view) {
    // An item row reads like {"星尘", "3/10", "1 第一章 第五关", ...}; a row without sources gives just
    // its two texts, so comparing whole lists also proves that no source was added.
    std::vector<std::vector<std::string>> out;
    for (auto& row : view->Items) {
      auto* big = row->GetComponent<BigItemScripts>();
      std::vector<std::string> texts{big->Title_Text->text(), big->Dec_Text->text()};
      for (auto& source : big->Items) {
        auto* small = source->GetComponent<SmallItemScripts>();
        texts.push_back(small->Index_Txt->text() + " " + small->Dec_Txt->text());
      }
      out.push_back(texts);
    }
    return out;
  }

  std::shared_ptr<InventoryService> inventory;
  std::shared_ptr<AccountDataService> account;
  // The same object that characterDatas holds under id 1, so a Level set through this pointer is
  // what the function gate sees next.
  std::shared_ptr<CharacterInfo> player;
  engine::Ref<NetworkManager> net;

  void TearDown() override { ViewTest::TearDown(); }
};

TEST_F(EnterManagerTest, CountsEveryElementTypeThatHoldsAnAmount) {
  // The amounts are all different, so a type that reads the wrong pool fails by its value. Paid 7
  // and free 33 add up to the 40 diamonds.
  inventory->Gold(500);
  inventory->Diamond(40);
  inventory->PaidDiamond = 7;
  inventory->FreeDiamond = 33;
  account->getAccountData().vitality = 12;
  account->getAccountData().exp = 900;
  account->getAccountData().fishExp = 30;
  account->getAccountData().nationExp[2] = 77;
  auto role = std::make_shared<CharacterInfo>();
  role->Id(5);
  // A character carries two experiences, both looked up by character id: type 10 reads this one,
  // type 12 the level experience. Character 6 does not exist and counts as 0.
  role->FavouriteExp(60);
  role->LevelExp(450);
  CharacterService::gi()->characterDatas.Set(5, role);

  // Two kinds of nothing are kept apart: 0 for a countable type where none is held, such as item
  // 4242 or country 3, and -1 for a type that has no amount at all. Type 2 with id 5 gives -1
  // although character 5 exists.
  struct Case {
    int type, id;
    int64_t count;
  } cases[] = {{1, 9001, 3}, {1, 4242, 0}, {3, 0, 500}, {4, 0, 40}, {5, 0, 7},   {6, 0, 33},  {7, 0, 12},
               {10, 5, 60},  {11, 0, 900}, {12, 5, 450}, {12, 6, 0}, {13, 0, 30}, {14, 2, 77}, {14, 3, 0},
               {0, 0, -1},   {2, 5, -1},   {8, 0, -1},   {15, 0, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(enter()->GetCountByTypeAndType(c.type, c.id), c.count) << "type " << c.type << " id " << c.id;

  // Names: items by their text, gold, vitality and both experiences by fixed texts, others none.
  EXPECT_EQ(enter()->GetNameByTypeAndID(1, 9001), "星尘");
  EXPECT_EQ(enter()->GetNameByTypeAndID(1, 4242), "");
  EXPECT_EQ(enter()->GetNameByTypeAndID(3, 0), "金币");
  // Diamonds have a count but no name, which is why their row on the requirement screen has an
  // empty title.
  EXPECT_EQ(enter()->GetNameByTypeAndID(4, 0), "");
  EXPECT_EQ(enter()->GetNameByTypeAndID(7, 0), "体力");
  EXPECT_EQ(enter()->GetNameByTypeAndID(11, 0), "经验");
  EXPECT_EQ(enter()->GetNameByTypeAndID(12, 5), "经验");
}

TEST_F(EnterManagerTest, IconsGoThroughTheSpriteLoaderByIconId) {
  // The fixture's item row has no Icon, so that table is dropped and built again before the
  // lookup.
  ItemDB::gi()->Reset();
  ItemDB::Create();
  ItemDB::gi()->Init(json{{"Item", {{{"Id", 9001}, {"Icon", 77}}}}});
  ResourceEnumDB::Create();
  // The row is found by the element type itself (3 for gold), not by the element's id, which is 0
  // here. Items go by their own Icon number and countries by ResourceIcon, so each case takes its
  // path from a different table.
  ResourceEnumDB::gi()->Init(json{{"ResourceEnum", {{{"Id", 3}, {"Icon", "coin"}}}}});
  CountryDB::Create();
  CountryDB::gi()->Init(json{{"Country", {{{"Id", 2}, {"ResourceIcon", "flag"}}}}});
  // No pictures ship with the tests: each lookup names the path it tried.
  struct Case {
    int type, id;
    const char* path;
  } cases[] = {{1, 9001, "Icons/Icon/77.png"}, {3, 0, "Icons/Icon/coin.png"}, {14, 2, "Icons/Icon/flag.png"}};
  for (const auto& c : cases) {
    // The result is null in each case, so the logged path is what proves which table and column
    // were used.
    EXPECT_EQ(enter()->GetIconSpriteByTypeAndID(c.type, c.id), nullptr);
    EXPECT_TRUE(log.Contains(std::string("没有找到图片，路径： ") + c.path)) << c.path;
  }
  EXPECT_EQ(enter()->GetIconSpriteByTypeAndID(1, 4242), nullptr);
  EXPECT_TRUE(log.Contains("物品表没有找到ID4242"));
  // A type without an icon source gives null as well, just as an item id that has no row does.
  EXPECT_EQ(enter()->GetIconSpriteByTypeAndID(15, 0), nullptr);
}

TEST_F(EnterManagerTest, LockedStageWithoutCostExplainsItsConditions) {
  auto stage = Stage(1005);
  // Each inner list is joined with "且", and the lists with "、" and a line break. "4_1" becomes
  // text 24 with 1 in place of <p1>, so the whole reads "主角1级且主角2级、\n主角3级".
  stage->UnlockCondStrs = {{"4_1", "4_2"}, {"4_3"}};
  // The stage has no Element, so there is nothing to pay: the call queues a tip and returns false.
  EXPECT_FALSE(enter()->NeedUnLock(stage));
  // The manager keeps the stage it was last asked about; the mall jump later reads this field to
  // decide whether to enter a shop.
  EXPECT_EQ(enter()->stageData, stage);

  // An activity stage with its own lock text shows that instead; one without falls back to the conditions.
  auto special = Stage(8001, StageState::Lock, StageMapType::Activity);
  // Set so that the text could come from here too; the result shows that text 3001 from the
  // ActivityStageData row wins over "主角8级".
  special->UnlockCondStrs = {{"4_8"}};
  EXPECT_FALSE(enter()->NeedUnLock(special));
  // Id 8002 has no ActivityStageData row, so the lock text is built from the conditions even
  // though this is an activity stage.
  auto plain = Stage(8002, StageState::Lock, StageMapType::Activity);
  plain->UnlockCondStrs = {{"4_9"}};
  EXPECT_FALSE(enter()->NeedUnLock(plain));

  EXPECT_EQ(Tips(), (std::vector<std::string>{"主角1级且主角2级、\n主角3级", "活动进行中解锁", "主角9级"}));
  EXPECT_TRUE(opened.empty());
}

TEST_F(EnterManagerTest, MissingCostsOpenTheRequirementScreenWithWhatIsMissing) {
  TextDB::gi()->Reset();
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text",
                           {{{"Id", 91}, {"Text", "体力"}},
                            {{"Id", 9001}, {"Text", "星尘"}},
                            {{"Id", 7005}, {"Text", "第一章 第五关"}},
                            {{"Id", 501}, {"Text", "商城"}},
                            {{"Id", 701}, {"Text", "金币副本"}}}}});
  FunctionOpenDB::gi()->Reset();
  FunctionOpenDB::Create();
  // Names for the item's sources that are not stages. Function 500 is followed by store 3, which
  // has no store row here, so its source shows the function's own name.
  FunctionOpenDB::gi()->Init(json{{"FunctionOpen", {{{"Id", 500}, {"Name", 501}}, {{"Id", 700}, {"Name", 701}}}}});
  StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 1005}, {"Title", 7005}}}}});
  inventory->Gold(100);
  inventory->Diamond(40);
  account->getAccountData().vitality = 12;
  PreloadUnlockingView();

  auto stage = Stage(8003, StageState::Lock, StageMapType::Activity);
  // Held against needed: item 3 of 10, gold 100 of 50, diamonds 40 of 50, vitality 12 of 20, paid
  // diamonds 0 of 1. Gold alone is met, so four rows are expected in this order.
  stage->Element = {Element(1, 9001, 10), Element(3, 0, 50), Element(4, 0, 50), Element(7, 0, 20),
                    Element(5, 0, 1)};
  // True means the stage has a cost and the manager took the request over, not that the stage is
  // open: covered and missing costs both return it.
  EXPECT_TRUE(enter()->NeedUnLock(stage));
  EXPECT_EQ(opened, (std::vector<std::string>{"UnlockingView"}));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
  EXPECT_TRUE(log.Contains("---Element-->["));

  // Gold is covered; the others each get a row, and only the item has sources (numbered from 1).
  auto* view = Unlocking();
  ASSERT_NE(view, nullptr);
  using Texts = std::vector<std::string>;
  EXPECT_EQ(Rows(view), (std::vector<Texts>{{"星尘", "3/10", "1 第一章 第五关", "2 商城", "3 金币副本"},
                                            {"", "40/50"},
                                            {"体力", "12/20"},
                                            {"", "0/1"}}));  // paid diamonds counted too
  // The two row templates stay hidden while the rows made for this opening are active; a visible
  // template would appear as an extra blank row.
  EXPECT_FALSE(view->BigItem->activeSelf());
  EXPECT_FALSE(view->SmallItem->activeSelf());
  for (auto& row : view->Items) EXPECT_TRUE(row->activeSelf());

  // A source row's buttons jump by its own ids: the daily raid entry has no level.
  auto* big = view->Items[0]->GetComponent<BigItemScripts>();
  auto* daily = big->Items[2]->GetComponent<SmallItemScripts>();
  // The source text is a bare "700", so the level falls back to -1 and the shop to 0.
  EXPECT_EQ(daily->levelId, -1);
  EXPECT_EQ(daily->shopId, 0);
  // Icon button and text button must do the same. The daily kind is the function id minus 700, so
  // 700 gives kind 0, which the daily manager logs and refuses; two log lines mean two working
  // buttons.
  daily->Go_Btn->onClick.Invoke();
  daily->Go_Txt_Btn->onClick.Invoke();
  EXPECT_EQ(Logged("DailyMissionManager: no daily kind 0"), 2u)
      << "both reach the daily jump, function 700 itself";

  // Closing the screen drops its rows; the next opening shows only the new ones.
  std::vector<engine::Ref<engine::GameObject>> old = view->Items;
  old.push_back(big->Items[0]);
  ViewMgr::CloseView("UnlockingView");
  driver.Step();
  EXPECT_TRUE(view->Items.empty());
  for (auto& row : old) EXPECT_FALSE(row);
  stage->Element = {Element(7, 0, 30)};
  EXPECT_TRUE(enter()->NeedUnLock(stage));
  // The same view object serves the second opening, so rows left over from the first would show up
  // in the list below.
  ASSERT_EQ(Unlocking(), view);
  EXPECT_EQ(Rows(view), (std::vector<Texts>{{"体力", "12/30"}}));
}

TEST_F(EnterManagerTest, CoveredCostsAskToConfirmAndASuccessfulUnlockRefreshesTheNode) {
  // Exactly the needed amount, the boundary case: holding 10 for a cost of 10 counts as covered.
  InventoryService::MaterialInventory[9001] = 10;
  PreloadUnlockingView();
  auto stage = Stage(8004, StageState::Lock, StageMapType::Activity);
  stage->Element = {Element(1, 9001, 10)};
  std::vector<std::shared_ptr<StageData>> refreshed;
  // Listens for the refresh that a successful unlock sends out. The records are collected so that
  // both their number and their identity can be checked.
  Messenger::AddEventListener(Notif::UPDATE_STAGE_NODE, CallBack<std::shared_ptr<StageData>>(
                                                            [&](std::shared_ptr<StageData> s) { refreshed.push_back(s); }));

  EXPECT_TRUE(enter()->NeedUnLock(stage));
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  auto tip = PopupMessageManager::needShows[0];
  ASSERT_EQ(tip->type, PanelType::UnLockingTip);
  // The popup carries the cost list as argument 0 and the confirm action as argument 1, so the
  // request goes out when the player confirms and not when NeedUnLock is called.
  EXPECT_EQ(std::any_cast<std::vector<PTGameElement>>(*tip->Get<std::any>(0)).size(), 1u);
  PopupMessageManager::needShows.clear();

  auto confirm = tip->Action(1);
  // Plays one round: confirm, check that the newest frame is the unlock request for stage 8004,
  // then answer it. An error is delivered under the request's number 54209, a normal answer under
  // the reply's number 54210.
  auto reply = [&](bool error, int ret) {
    confirm();
    ASSERT_FALSE(net->sentPackets.empty());
    const auto& sent = net->sentPackets.back();
    EXPECT_EQ(sent.proto, 54209);
    c2l_activity_story_use_prop_unlock req;
    ASSERT_TRUE(req.ParseFromString(sent.bytes));
    EXPECT_EQ(req.stage_id(), 8004);
    if (error) {
      net->ReceiveError(54209, 5);
    } else {
      l2c_activity_story_use_prop_unlock msg;
      msg.set_ret(ret);
      net->Receive(54210, msg.SerializeAsString());
    }
    driver.Step();
  };

  reply(true, 0);  // an error answer is ignored
  EXPECT_FALSE(log.Contains("l2c_activity_story_use_prop_unlock"));
  reply(false, 0);  // a refusal is only logged
  // A ret of 0 is left out of the printed message, so the refusal is logged with empty braces.
  EXPECT_TRUE(log.Contains("l2c_activity_story_use_prop_unlock{}"));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(stage->State, StageState::Lock);
  EXPECT_TRUE(refreshed.empty());
  EXPECT_TRUE(Tips().empty());

  reply(false, 1);
  EXPECT_TRUE(log.Contains("l2c_activity_story_use_prop_unlock{\"ret\":1}"));
  // The same record that NeedUnLock received is changed in place and then sent with the refresh
  // event, so holders of this pointer see it open.
  EXPECT_EQ(stage->State, StageState::Open);
  EXPECT_EQ(refreshed, (std::vector<std::shared_ptr<StageData>>{stage}));
  EXPECT_EQ(Tips(), (std::vector<std::string>{"解锁成功"}));
  EXPECT_TRUE(opened.empty());  // no empty requirement screen

  // The props are spent once: a second confirm while the unlock is awaited sends nothing.
  varel::testing::ExpectOneRequestUntilAnswered(*net, [this] { driver.Step(); }, EnterManager::kUnlockRequest,
                                                EnterManager::kUnlockReply, confirm);
}

TEST_F(EnterManagerTest, SourceTextGivesLevelAndShopDefaults) {
  // The numbers are function, level and shop in that order. "500_3_2" has all three, "101_1005"
  // lacks the shop and gets 0, and "700" also lacks the level and gets -1.
  auto sources = EnterManager::ParseSource("101_1005|500_3_2|700");
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources[0].functionId, 101);
  EXPECT_EQ(sources[0].levelId, 1005);
  EXPECT_EQ(sources[0].shopId, 0);
  EXPECT_EQ(sources[1].levelId, 3);
  EXPECT_EQ(sources[1].shopId, 2);
  EXPECT_EQ(sources[2].functionId, 700);
  EXPECT_EQ(sources[2].levelId, -1);
  EXPECT_EQ(sources[2].shopId, 0);
}

TEST_F(EnterManagerTest, JumpsThatCloseAllViewsOpenTheHomeView) {
  auto* home = Show("MainView")->gameObject()->AddComponent<HomeProbe>();
  // 100 is the story jump and 500 the mall jump. Both first close what is open and bring up the
  // home view, so one loop checks their common part.
  for (int functionId : {100, 500}) {
    SCOPED_TRACE(functionId);
    opened.clear();
    Show("OtherView");
    enter()->stageData = Stage(1005);  // a main-map stage: the mall jump opens no shop
    enter()->ChangeViewByFunID(functionId, 3, 2);
    EXPECT_EQ(std::count(closed.begin(), closed.end(), "OtherView"), 1);
    // The first entry is the test's own Show above, the second the home view opened by the jump.
    EXPECT_EQ(opened, (std::vector<std::string>{"OtherView", "MainView"}));
    // Emptied so that the second round again counts a single closing of "OtherView".
    closed.clear();
  }
  EXPECT_EQ(ShoppingMallManager::gi()->advanceView, "");
  EXPECT_EQ(home->entered, 1);  // only the story jump goes on to the level map

  // From an activity map the jump enters the store's shop: an activity store asks for the activity stores.
  ShoppingMallService::Create();
  StoreGroupDB::Create();
  // Group 5 lists store 3, the store the jump names with its second number, and that makes it an
  // activity store.
  StoreGroupDB::gi()->Init(nlohmann::json{{"StoreGroup", {{{"Id", 5}, {"StoreId", "3|4"}}}}});
  enter()->stageData = Stage(8001, StageState::Lock, StageMapType::Activity);
  const size_t sent = NetworkManager::gi()->sentPackets.size();
  enter()->ChangeViewByFunID(500, 3, 2);
  ASSERT_EQ(NetworkManager::gi()->sentPackets.size(), sent + 1);
  EXPECT_EQ(NetworkManager::gi()->sentPackets.back().proto, LOGIC_MSG_C2L_STORE_INIT);
  EXPECT_EQ(ShoppingMallManager::gi()->advanceView, "") << "the shop is entered once the stores are in";
  // Switched on before the reply arrives, because the shop is entered from the handling of that
  // reply.
  FunctionService::gi()->ServerFunctionStatus[ShoppingMallManager::kActivityShopFunction] = true;
  l2c_store_init stores;
  for (int id : {3, 4}) {
    auto* store = stores.add_infos();
    store->set_store_id(id);
    store->set_remaintimes(3600);
  }
  NetworkManager::gi()->Receive(LOGIC_MSG_L2C_STORE_INIT, stores.SerializeAsString());
  driver.Step();
  EXPECT_EQ(ShoppingMallManager::gi()->advanceView, "ActivityMapView");
}

TEST_F(EnterManagerTest, StageAndDailyJumps) {
  varel::testing::JoinReplacements replaced;
  StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 1005}, {"Type", 0}}}}});
  std::vector<std::shared_ptr<StageData>> preBattles;
  // The pre-battle screen's hook alone: the battle files' check and the stage maps' other ways have their tests.
  replaced.Replace(StagesJoins::Get().battleResourceKey, nullptr);
  replaced.Replace(StagesJoins::Get().openPreBattle,
                   [&](std::shared_ptr<StageData> s) { preBattles.push_back(s); });
  DailyMissionService::Create();
  // A record with its fight row, as the chapter service files them.
  auto open = std::make_shared<StageData>(StageMapType::Main, 1005);
  open->State = StageState::Finish;
  ChapterService::gi()->ChapterDataDict[1][1005] = open;
  // Exists but is locked, unlike 4444, which has no record; the two log different lines and queue
  // one tip between them.
  Stage(1006, StageState::Lock);
  Show("OtherView");
  PreloadUnlockingView();
  Show<ui::UnlockingView>("UnlockingView");
  enter()->ChangeViewByFunID(101, 1005, 0);
  // A stage jump closes the requirement screen and leaves "OtherView" beneath it open, unlike the
  // story and mall jumps.
  EXPECT_EQ(closed, (std::vector<std::string>{"UnlockingView"}));
  EXPECT_EQ(preBattles, (std::vector<std::shared_ptr<StageData>>{open})) << "the fight's pre-battle screen";

  enter()->ChangeViewByFunID(102, 1006, 0);
  EXPECT_TRUE(log.Contains("未解锁该关卡"));
  enter()->ChangeViewByFunID(101, 4444, 0);
  EXPECT_TRUE(log.Contains("尚未解锁的关卡"));
  EXPECT_EQ(Tips(), (std::vector<std::string>{"关卡未解锁"}));
  EXPECT_EQ(preBattles.size(), 1u);

  // 700 names no kind; 703 opens kind 3's view, whose records are asked for first.
  for (int f : {700, 703}) enter()->ChangeViewByFunID(f, -1, 0);
  enter()->ChangeViewByFunID(704, -1, 0);  // not a source: nothing
  EXPECT_EQ(Logged("DailyMissionManager: no daily kind"), 1u);
  const auto& sent = net->sentPackets;
  // Counted by number, since the frame list is shared by everything that sends; exactly one proves
  // that neither 700 nor 704 asked.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                          [](const auto& p) { return p.proto == LOGIC_MSG_C2L_DAILY_STAGE_INIT; }),
            1);
}

// A daily jump holds the opening of the screen whose source row was tapped: the daily records coming after the
// player left it open no daily view over wherever the player went, and the view's claim is let go.
TEST_F(EnterManagerTest, ADailyJumpOpensNothingOnceTheScreenThatAskedWasLeft) {
  DailyMissionService::Create();
  auto* asking = Show("OtherView");
  ASSERT_NE(asking, nullptr);
  // The last argument names the screen the jump belongs to; the opening depends on that screen
  // still being there when the records arrive.
  enter()->ChangeViewByFunID(703, -1, 0, asking);
  EXPECT_TRUE(ViewMgr::OpeningUnderWay()) << "the daily view is on its way";
  EXPECT_TRUE(asking->gameObject()->activeInHierarchy()) << "the screens the jump leaves close only once it opens";
  ViewMgr::CloseView("OtherView");
  // An empty set of records is enough, since their arrival is what lets the pending opening go on.
  net->Receive(LOGIC_MSG_L2C_DAILY_STAGE_INIT, l2c_daily_stage_init().SerializeAsString());
  driver.Step();
  EXPECT_TRUE(log.Contains("not opened: the screen that asked for it was left"));
  EXPECT_FALSE(ViewMgr::OpeningUnderWay()) << "the claim is let go";
  EXPECT_EQ(ViewMgr::GetShownView("DailyMissionView"), nullptr);
}

TEST_F(EnterManagerTest, TowerJumpIsGatedAndNeedsAFightingCharacter) {
  // The screen's opening itself is the towers' (their tests); here only what the jump asks for.
  std::vector<int> opens;
  varel::testing::ReplaceJoin opening(
      TowersJoins::Get().openIndividualView,
      [&](IndividualTowerManager&, bool enterRoloLevel, CallBack<>, Opening<engine::Component>) {
        // The flag is stored as 0 or 1, so one list shows both how often the tower opened and
        // whether it went straight to a character's level.
        opens.push_back(enterRoloLevel);
      });
  enter()->ChangeViewByFunID(1000, 0, 0);  // level 9 of 10: the gate's tip, then the stage tip
  EXPECT_EQ(Tips(), (std::vector<std::string>{"10级开放", "关卡未解锁"}));
  EXPECT_TRUE(opens.empty());
  PopupMessageManager::needShows.clear();

  player->Level(10);
  auto friendRole = std::make_shared<CharacterInfo>();
  friendRole->Id(5);
  // This relation is what sets character 5 apart from character 6, which keeps the default one and
  // is turned away.
  friendRole->Ralation(CharacterRelation::Bosom);
  CharacterService::gi()->characterDatas.Set(5, friendRole);
  CharacterService::gi()->characterDatas.Set(6, std::make_shared<CharacterInfo>());

  // Id 0 names no character and opens the tower with the flag off. Id 6 gives the stage tip and
  // opens nothing. Id 5 opens with the flag on and becomes CurRoleID.
  enter()->ChangeViewByFunID(1000, 0, 0);
  enter()->ChangeViewByFunID(1000, 6, 0);  // cannot fight
  enter()->ChangeViewByFunID(1000, 5, 0);
  EXPECT_EQ(opens, (std::vector<int>{0, 1}));
  EXPECT_EQ(IndividualTowerManager::gi()->CurRoleID, 5);
  EXPECT_EQ(Tips(), (std::vector<std::string>{"关卡未解锁"}));
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

TEST_F(EnterManagerTest, SourceRowsNameTheirPlace) {
  TextDB::gi()->Reset();
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text",
                           {{{"Id", 7005}, {"Text", "第一章 第五关"}},
                            {{"Id", 501}, {"Text", "商城"}},
                            {{"Id", 503}, {"Text", "活动商店"}},
                            {{"Id", 701}, {"Text", "金币副本"}}}}});
  FunctionOpenDB::gi()->Reset();
  FunctionOpenDB::Create();
  FunctionOpenDB::gi()->Init(json{{"FunctionOpen", {{{"Id", 500}, {"Name", 501}}, {{"Id", 701}, {"Name", 701}}}}});
  StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 1005}, {"Title", 7005}}}}});
  StoreDB::Create();
  StoreDB::gi()->Init(json{{"Store", {{{"Id", 3}, {"Name", 503}}}}});

  // Functions 101 and 102 take the stage's title, and a stage without a row leaves the text as it
  // was. For 500 the second number is a store id: store 3 gives its own name, while store 9 has no
  // row and falls back to the function's name, as 701 does.
  struct Case {
    int functionId, levelId;
    std::string dec;
  } cases[] = {{101, 1005, "第一章 第五关"}, {102, 4444, "before"}, {500, 3, "活动商店"},
               {500, 9, "商城"},            {701, -1, "金币副本"}};
  int index = 0;
  for (const auto& c : cases) {
    auto* go = engine::GameObject::Create("Row");
    auto* indexText = engine::GameObject::Create("Index")->AddComponent<engine::Text>();
    auto* decText = go->AddComponent<engine::Text>();
    // A marker text, so that a description left alone can be told from one that was cleared.
    decText->text("before");
    auto* row = go->AddComponent<SmallItemScripts>();
    row->Index_Txt = indexText;
    row->Dec_Txt = decText;
    row->SetItemTypeAndID(++index, c.functionId, c.levelId, 0);
    EXPECT_EQ(decText->text(), c.dec) << c.functionId << "_" << c.levelId;
    // The number is written even for the row whose description found no stage.
    EXPECT_EQ(indexText->text(), std::to_string(index));
  }
}

}  // namespace
}  // namespace varel::game
