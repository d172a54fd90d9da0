// The mall screen from its template: the recommendation page it opens on, its sub-tabs and red dots,
// the picture jumps, the purchase tips and where leaving it goes.
#include "game/shop/shopping_mall.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/time_service.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/hit_test.h"
#include "engine/ui/text.h"
#include "game/gacha/gacha_view.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/tests/mall_screen_support.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "net/auth_processor.h"
#include "net/network_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/toggel_extend.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Order matters in this fixture: SetUp fills the tables and calls MakeManagers, a test then adds
// its rows with Recommend, and Open builds the display table from them and opens the screen.
class MallScreenTest : public varel::testing::MallScreen {
 protected:
  void SetUp() override {
    MallScreen::SetUp();
    TextDB::Create();
    // Each text is a short distinct word, so an assertion on a caption or a tip also tells which
    // text id the screen took.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2788}, {"Text", "Now"}}, {{"Id", 2789}, {"Text", "Events"}},
                                      {{"Id", 2372}, {"Text", "Month card"}}, {{"Id", 2783}, {"Text", "Fund"}},
                                      {{"Id", 2370}, {"Text", "Get the card"}},
                                      {{"Id", 2620}, {"Text", "ended"}}, {{"Id", 148}, {"Text", "soon"}}}}});
    StoreGroupDB::Create();
    // Group 1 holds a single store, which is what the supply page test relies on when it expects
    // index 0.
    StoreGroupDB::gi()->Init(json{{"StoreGroup", {{{"Id", 1}, {"StoreId", "1"}}, {{"Id", 5}, {"StoreId", "11"}}}}});
    StoreDB::Create();
    StoreDB::gi()->Init(json{{"Store", {{{"Id", 1}}, {{"Id", 11}}}}});
    MakeManagers();
  }
  // Adds one row in two places: the manager's list at once, and displayRows for the table that
  // Open builds. A row added after Open therefore reaches the manager's list alone. An end of 0
  // means the row has no end.
  void Recommend(int id, int type, const std::string& jump, int end = 0) {
    auto row = std::make_shared<StoreActivityDisplayModel>();
    row->Id = id;
    row->Type = type;
    row->Pic = "Atlas/none.png";
    row->Jump = jump;
    row->EndTime = end;
    mall->allRecommends.push_back(row);
    displayRows.push_back({{"Id", id}, {"Type", type}, {"Pic", row->Pic}, {"Jump", jump}, {"EndTime", end}});
  }
  void Open() {
    // The table is created here and not in SetUp, because its rows are only known once the test
    // has made its Recommend calls.
    StoreActivityDisplayDB::Create();
    StoreActivityDisplayDB::gi()->Init(json{{"StoreActivityDisplay", displayRows}});
    OpenMall();
  }
  // Collects the texts of the queued INFO popups in order. Reading does not empty the queue, so
  // the lists expected within one test are cumulative.
  std::vector<std::string> Infos() const {
    std::vector<std::string> out;
    for (const auto& r : PopupMessageManager::needShows)
      if (r->type == PanelType::INFO) out.push_back(r->Text(0));
    return out;
  }
  // A null reference counts as off. activeSelf is the object's own flag, so a page can be on while
  // the screen around it is hidden.
  static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
  // How often the activity map was asked for: with no activity current here, each ask is refused and logged.
  size_t ActivityMapAsks() const {
    // Counting goes by the wording of the log line: if that text changes, this returns 0 and the
    // expectations on it fail.
    const auto entries = log.Entries();
    return std::count_if(entries.begin(), entries.end(), [](const auto& e) {
      return e.text.find("no current activity, its map does not open") != std::string::npos;
    });
  }
  void Select(int i) { view->toggles[i]->isOn(true); }

  // Starts as an empty array and not as a null json, so that Open without any Recommend still
  // gives the table a list.
  json displayRows = json::array();
};

TEST_F(MallScreenTest, EveryShowingOpensTheRecommendationPageOnItsFirstSubTab) {
  Recommend(1, 1, "");
  Open();
  // A row of type 1 brings "Now". With no row of type 2 there is no "Events", so the month card
  // sits at index 1, which Select(1) relies on below.
  EXPECT_EQ(SubTabs(), (std::vector<std::string>{"Now", "Month card"}));
  EXPECT_TRUE(On(view->recommendPage));
  EXPECT_TRUE(On(view->current.root));
  EXPECT_TRUE(On(view->playerProperty));
  EXPECT_TRUE(view->togglesBig[0]->isOn());
  EXPECT_TRUE(view->togglesBig[0]->transform()->Find("Label")->gameObject()->activeSelf()) << "first";
  EXPECT_EQ(view->togglesBig.size(), 7u);

  Select(1);
  EXPECT_TRUE(On(view->monthPanel));
  EXPECT_FALSE(On(view->current.root));
  view->togglesBig[5]->isOn(true);  // exchange: a tip, no page of its own
  // Both the sub-tab and the big tab were moved away from their first entries, so hiding and
  // showing again proves that each is reset, labels included.
  view->gameObject()->SetActive(false);
  view->gameObject()->SetActive(true);
  EXPECT_TRUE(view->toggles[0]->isOn());
  EXPECT_TRUE(On(view->current.root));
  EXPECT_TRUE(view->togglesBig[0]->isOn());
  EXPECT_FALSE(view->togglesBig[5]->isOn());
  EXPECT_TRUE(view->togglesBig[0]->transform()->Find("Label")->gameObject()->activeSelf());
  EXPECT_FALSE(view->togglesBig[5]->transform()->Find("Label")->gameObject()->activeSelf());
  // One "soon" in total: the tap on the exchange tab gave it, and the reset on showing adds no
  // second one.
  EXPECT_EQ(Infos(), std::vector<std::string>{"soon"});
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "toggle group"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "no fund panel"));
}

TEST_F(MallScreenTest, WithNothingToRecommendOneSubTabOpensTheMonthCard) {
  Open();
  EXPECT_EQ(SubTabs(), std::vector<std::string>{"Month card"});
  EXPECT_TRUE(On(view->monthPanel));
  EXPECT_TRUE(On(view->npcPicture));
  auto* caption = view->monthPanel->transform()->Find("MonthCard/Content/statics/Text_Buy");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetComponent<engine::Text>()->text(), "Get the card") << "the month card filled as it shows";
  // Rebuilt for fewer captions, the row hides what it does not need.
  Recommend(1, 1, "");
  Recommend(2, 2, "");
  // Called directly to rebuild the row of sub-tabs without reopening. The display table was built
  // empty by Open, so the two new captions come from the manager's list.
  view->EnterRecommend();
  EXPECT_EQ(SubTabs(), (std::vector<std::string>{"Now", "Events", "Month card"}));
  mall->allRecommends.clear();
  view->EnterRecommend();
  EXPECT_EQ(SubTabs(), std::vector<std::string>{"Month card"});
}

TEST_F(MallScreenTest, PicturesAreNamedByTheirJumpAndTapsFollowIt) {
  StoreActivityDisplayModel row;
  row.Id = 4;
  EXPECT_EQ(ShoppingMall::PictureName(row), "-1");
  row.Jump = "1_7";
  // The name is the row's id, an underscore and its Jump, so row 4 with "1_7" becomes "4_1_7"; an
  // empty Jump gives "-1". The tap handler later reads the same parts back out of the name.
  EXPECT_EQ(ShoppingMall::PictureName(row), "4_1_7");
  TimeService::Create();
  // Time 10 lies before row 5's end at 50, so that row is still running when the page is built.
  TimeService::gi()->SetServerTime(10);
  Recommend(4, 1, "3_0");
  Recommend(5, 1, "3_0", 50);
  Recommend(6, 1, "");
  Recommend(7, 1, "2_999");
  Open();
  engine::Transform* content = view->current.content->transform();
  ASSERT_GE(content->childCount(), 4);
  EXPECT_EQ(content->GetChild(2)->gameObject()->name(), "-1");
  TimeService::gi()->SetServerTime(60);  // row 5 has ended since it was shown

  // Both expectations are running totals, since the log and the popup queue are not cleared
  // between cases. "5_3_0" adds "ended" but no map request, and the cases after it keep both
  // values.
  struct Case {
    const char* name;
    size_t mapAsks;
    std::vector<std::string> infos;
  } cases[] = {
      {"-1", 0, {}},
      {"4_3", 0, {}},       // too few parts
      {"x_3_0", 0, {}},     // no number
      {"4_3_0", 1, {}},     // EndTime 0 never ends
      {"5_3_0", 1, {"ended"}},
      {"7_2_999", 1, {"ended"}},  // no such bag: logged, nothing shown
      {"4_9_0", 1, {"ended"}},
  };
  for (const auto& c : cases) {
    // The same child is renamed for each case, so the outcome depends on the name alone: its first
    // part finds the row, the rest is the jump.
    content->GetChild(0)->gameObject()->name(c.name);
    view->OpenOtherFunction(content->GetChild(0)->gameObject());
    EXPECT_EQ(ActivityMapAsks(), c.mapAsks) << c.name;
    EXPECT_EQ(Infos(), c.infos) << c.name;
  }
  EXPECT_TRUE(log.Contains("找不到礼包ID：999"));
}

TEST_F(MallScreenTest, SwitchingSubTabsPlaysTheTabSoundOnEachChange) {
  AudioManager::Create(false);
  Recommend(1, 1, "");
  Open();
  const auto sounds = [this] {
    const auto entries = log.Entries();
    return std::count_if(entries.begin(), entries.end(),
                         [](const auto& e) { return e.text.find("sound_effect_Cancel.ogg") != std::string::npos; });
  };
  // Opening the screen may already have played the sound, so only the difference from here on is
  // compared.
  const auto before = sounds();
  Select(1);
  // One selection changes two toggles, the new one going on and the old one going off, and each
  // change plays the sound.
  EXPECT_EQ(sounds() - before, 2);
  EXPECT_FALSE(view->toggles[0]->isOn());
}

TEST_F(MallScreenTest, LeavingGoesWhereTheMallWasEnteredFrom) {
  auto net = NetworkManager::Create(true);
  ChapterService::Create();
  Open();
  // The main map first asks for its furthest chapter's records.
  mall->advanceView = "StageMapView";
  view->Back();
  EXPECT_EQ(ChapterLoads(net->sentPackets), std::vector<int>{1});
  EXPECT_TRUE(view->togglesBig[0]->isOn());
  mall->advanceView = "ActivityMapView";
  // The screen is activated again before the second leave, so that Back runs on a shown mall with
  // the other origin set.
  view->gameObject()->SetActive(true);
  view->Back();
  EXPECT_EQ(ActivityMapAsks(), 1u);
  // sentPackets keeps growing, so the unchanged list means that leaving for the activity map asked
  // for no chapter records.
  EXPECT_EQ(ChapterLoads(net->sentPackets), std::vector<int>{1});
  EXPECT_TRUE(view->togglesBig[0]->isOn());
}

TEST_F(MallScreenTest, TheManagersEntriesReachTheScreenWhileItLives) {
  Open();
  ShoppingMallManager::ShowSupplyPage(3);
  EXPECT_EQ(view->shopTypeIndex, 0) << "one supply store: the page opens on it";
  EXPECT_TRUE(On(view->supplyPage));
  engine::Object::Destroy(view->gameObject());
  driver.Step();
  ShoppingMallManager::ShowSupplyPage(5);  // nothing left to reach: no crash
}

TEST_F(MallScreenTest, TheCommonTipGrowsWholeCoversTheMallAndAGoodsUpdateClosesIt) {
  Open();
  auto goods = std::make_shared<SupplyItemInfo>(101, 2);
  Messenger::DispatchEvent(Notif::SHOPPINGMALL_COMMONTIP, goods);
  EXPECT_TRUE(On(view->commonTip));
  EXPECT_EQ(view->tipGoods, goods);
  // The tip grows in from nothing, and ends whole: its confirm button has somewhere to be tapped.
  engine::Transform* holder = view->commonTip->transform()->Find("Holder");
  ASSERT_TRUE(holder);
  // One second of frames lets the growing animation finish before the scale is read.
  driver.StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(holder->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(holder->localScale().y, 1.0f);
  // While it shows, the mall beneath takes no touch: only the tip's own controls.
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_FALSE(engine::CheckTouch(view->togglesBig[1]->gameObject()).reached);
  EXPECT_TRUE(engine::CheckTouch(view->commonTip->transform()->Find("Holder/Close")->gameObject()).reached);
  EXPECT_TRUE(engine::CheckTouch(view->commonTip->transform()->Find("Holder/bg/ConfirmBtn")->gameObject()).reached);
  Messenger::DispatchEvent(Notif::SHOPPINGMALL_BUYONESUPPLYITEM_SUCCESS);
  EXPECT_FALSE(On(view->commonTip));
  // A hidden mall must not react to the tip event, or the tip would already be open at the next
  // showing.
  view->gameObject()->SetActive(false);
  Messenger::DispatchEvent(Notif::SHOPPINGMALL_COMMONTIP, goods);
  EXPECT_FALSE(On(view->commonTip));
}

}  // namespace
}  // namespace varel::game
