// The bulletin and sign-in screen: its pages and the walk through what is new, the notice entries, and
// the sign-in pages' stamps, scrolls and grants.
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "config/tables/activity_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/sign_in_tables.h"
#include "config/tables/text_tables.h"
#include "core/extend.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/layout.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "game/notices/bulletin_sign_manager.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/bulletin_sign_view.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "game/notices/tests/screen_support.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_root.h"
#include "frame/items/resource.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/link_image_text.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Tab = BulletinSignViewModel::BulletinTabType;
using FT = FunctionService::FunctionType;

// One unit of the item with this id; the tests recognise a grant by that id in the reward panel.
std::shared_ptr<PTGameElement> Item(int id) {
  auto element = std::make_shared<PTGameElement>();
  element->set_etype(GAME_ELE_T_ITEM);
  element->set_nid(id);
  element->set_ncount(1);
  return element;
}

// The title is derived from the id, so a test chooses only the id and the body.
std::shared_ptr<NoticeInfo> Notice(uint32_t id, const std::string& content) {
  auto notice = std::make_shared<NoticeInfo>();
  notice->set_id(id);
  notice->set_title("title " + std::to_string(id));
  notice->set_content(content);
  return notice;
}

// Builds the service, the manager and small tables for every test, and records the reward panels
// raised, so a test sets the service's data, opens the screen and reads the result from its
// objects.
class BulletinViewTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    NativeDataManager::Create();
    // An empty record, so no read state or shown mark is carried in from local data.
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    FunctionService::Create();
    // All five functions start open; a test that wants fewer pages switches some off before it
    // opens the screen.
    for (int f : {FT::Bulletin, FT::ActivitySign, FT::FirstSign, FT::DailySign, FT::MonthCard})
      FunctionService::gi()->ServerFunctionStatus[f] = true;
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2129}, {"Text", "got"}}, {{"Id", 2130}, {"Text", "soon"}},
                                      {{"Id", 2642}, {"Text", "day <day>"}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(json{{"Reward", {{{"Id", 10}, {"Type", 1}, {"Num", 1}, {"ItemId", 5}},
                                          {{"Id", 11}, {"Type", 1}, {"Num", 2}, {"ItemId", 6}}}}});
    RewardGroupDB::Create();
    // Group 2 begins with a piece that is no number on purpose: the calendar test expects the
    // parse error it causes.
    RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 1}, {"RewardId", "10|11"}}, {{"Id", 2}, {"RewardId", "x|10"}}}}});
    json days = json::array();
    // Seven days make the 7-day table, so a sign-in day of 8 lies past its last row.
    for (int i = 1; i <= 7; ++i) days.push_back({{"Id", i}, {"Reward", 1}});
    AccumulatingSignRewardDB::Create();
    AccumulatingSignRewardDB::gi()->Init(json{{"AccumulatingSignReward", days}});
    ContinuityActivityDB::Create();
    // Activity 501 has a target of 7 and seven rewards, which is why its list is expected to hold
    // seven children. Activity 502 is deliberately absent, for the test of a failing page.
    ContinuityActivityDB::gi()->Init(json{{"ContinuityActivity", {{{"Id", 501}, {"Target", 7}, {"ActivityReward", "1_1|1_1|1_1|1_1|1_1|1_1|1_1"}}}}});
    ActivitySummaryDB::Create();
    ActivitySummaryDB::gi()->Init(json{{"ActivitySummary", {{{"Id", 501}, {"ActivityBeginDate", 0}, {"ActivityEndDate", 86400}}}}});
    BulletinSignService::Create();
    data = BulletinSignService::gi();

    testing::MakeScreenRoot();
    manager = BulletinSignManager::Create(true);
    // Stands in for the popup layer: it keeps only reward panels marked to show immediately and
    // ignores other popups.
    Messenger::AddEventListener("POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([this](PanelTipInfoPtr info) {
      if (info->type != PanelType::RewardPanel || !info->isShowImmediately) return;
      std::vector<int> ids;
      // A panel without a resource list is still recorded, with no ids, so the count of panels
      // stays right.
      if (const auto* list = info->Get<std::vector<std::shared_ptr<Resource>>>(0))
        for (const auto& r : *list) ids.push_back(r->id);
      rewardPanels.push_back(ids);
    }));
  }
  // Null both when the view was never built and when it is hidden, so the tests read a null as
  // "closed".
  BulletinSignView* Screen() const {
    engine::GameObject* go = ViewMgr::GetView(std::string("BulletinSignView"));
    return go && go->activeInHierarchy() ? go->GetComponent<BulletinSignView>() : nullptr;
  }
  // Shows the screen and runs one frame; the result is null when the screen closed itself while
  // opening.
  BulletinSignView* Open() {
    manager->ShowView();
    driver.Step();
    return Screen();
  }
  // The index of the tab switched on, -1 for none.
  static int On(const BulletinSignView& view) {
    // Returns the first tab that is on and passes over empty toggle slots.
    for (size_t i = 0; i < view.toggles.size(); ++i)
      if (view.toggles[i] && view.toggles[i]->isOn()) return static_cast<int>(i);
    return -1;
  }
  // Reward panels raised at once (not queued), with the ids they list.
  std::vector<std::vector<int>> rewardPanels;
  size_t RewardPanels() const { return rewardPanels.size(); }
  // Twenty frames by default, enough for the stamp and unfold movements in these tests to finish.
  void Settle(int frames = 20) { driver.Step(frames); }

  std::shared_ptr<BulletinSignService> data;
  engine::Ref<BulletinSignManager> manager;
};

TEST_F(BulletinViewTest, PagesFollowTheOpenFunctionsAndWhatIsNew) {
  // Day 3 with no items and already marked as shown, so the page is listed without asking to be
  // shown.
  data->activitySignData[501] = SignData{3, {}, true};
  data->SignData = SignData{8, {}, false};  // past the table's 7 rows: no 7-day page
  // An item waiting from the daily sign-in is what gives the calendar page something new.
  data->signInRewards = {Item(5)};
  // With the month card closed and the 7-day page out of range, three of the five possible pages
  // remain.
  FunctionService::gi()->ServerFunctionStatus[FT::MonthCard] = false;
  BulletinSignViewModel pages;
  pages.Init();
  ASSERT_EQ(pages.pageList.size(), 3u);
  EXPECT_EQ(pages.pageList[0].pageType, Tab::Bulletin);
  EXPECT_TRUE(pages.pageList[0].isMustShow);
  EXPECT_EQ(pages.pageList[1].pageType, Tab::ActivitySign);
  EXPECT_EQ(pages.pageList[1].id, 501);
  EXPECT_FALSE(pages.pageList[1].isMustShow);  // already shown
  EXPECT_EQ(pages.pageList[2].pageType, Tab::DailySign);
  EXPECT_EQ(pages.pageList[2].id, -2);
  EXPECT_TRUE(pages.pageList[2].isMustShow);
  // Refresh takes a tab type, not an index; afterwards the page asks to be shown although its
  // record says it was.
  pages.Refresh(static_cast<int>(Tab::ActivitySign));
  EXPECT_TRUE(pages.pageList[1].isMustShow);
  pages.Refresh(-1);  // no such page: nothing changes
  // The month card is a real tab type but is not in the list, so this too must neither add nor
  // change a page.
  pages.Refresh(static_cast<int>(Tab::MonthCard));
  EXPECT_EQ(pages.pageList.size(), 3u);
}

// Opened by itself the screen walks every page with something new; a tap during a page's stamp does
// nothing, and the tap after the last new page closes the screen.
TEST_F(BulletinViewTest, ATapOutsideWalksThePagesWithSomethingNewThenCloses) {
  // Three pages have something new: the notices, activity 501 with item 5 and the 7-day page with
  // item 6. The expected walk is tab 0, 1, 2, then closed.
  data->Notices = {Notice(1, "hello")};
  data->NewBulletin = true;
  data->activitySignData[501] = SignData{6, {Item(5)}, false};
  data->SignData = SignData{2, {Item(6)}, false};
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->toggles.size(), 5u);  // notices, activity 501, 7-day, calendar, month card
  EXPECT_EQ(On(*view), 0);
  EXPECT_FALSE(data->NewBulletin) << "the notice page was shown";
  EXPECT_FALSE(view->toggleLock);

  // The notice page has no stamp, so the lock is off and this tap moves on at once.
  view->TryClse();
  EXPECT_EQ(On(*view), 1);
  EXPECT_TRUE(view->toggleLock);
  EXPECT_TRUE(data->activitySignData[501].Showed) << "marked at the opening, before the stamp";
  auto* list = view->transform()->Find("ActivitySign/View/Port/Content");
  ASSERT_NE(list, nullptr);
  // Each row past the fourth scrolls the list by 200, so day 6 gives (6 - 4) * 200 = 400.
  EXPECT_EQ(list->gameObject()->GetComponent<UIPositionEffect>()->endPos.y, 400);  // day 6: two rows past four
  EXPECT_EQ(list->childCount(), 7);
  view->TryClse();
  EXPECT_EQ(On(*view), 1) << "the stamp still runs";
  Settle();
  EXPECT_FALSE(view->toggleLock);
  ASSERT_EQ(RewardPanels(), 1u);
  // The activity's own item and no other: the 7-day page's item 6 must wait for its own stamp.
  EXPECT_EQ(rewardPanels[0], (std::vector<int>{5}));

  view->TryClse();
  EXPECT_EQ(On(*view), 2);
  EXPECT_TRUE(data->SignData.Showed);
  Settle();
  EXPECT_FALSE(view->toggleLock);
  ASSERT_EQ(RewardPanels(), 2u);
  EXPECT_EQ(rewardPanels[1], (std::vector<int>{6}));

  // Declared just before the closing tap, so the message it looks for can only come from that tap.
  engine::LogCapture log;
  view->TryClse();  // the calendar has nothing new, the month card never has
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_TRUE(log.Contains("Closing!!!"));

  // Reopened with nothing new: the notice page is shown first, and the first tap closes.
  view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->toggles.size(), 5u) << "the strip is built anew";
  view->TryClse();
  // Every page was marked as shown in the first walk, so one tap is enough here.
  EXPECT_EQ(Screen(), nullptr);
}

// Closed by another screen's jump rather than its own close, it opens again with its tabs.
TEST_F(BulletinViewTest, ClosedFromOutsideItOpensAgainWithItsTabs) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // The tab count of the first opening is kept to compare with the second: tabs left over from the
  // first would make it larger.
  const size_t tabs = view->toggles.size();
  ASSERT_GT(tabs, 0u);
  // Goes straight to the view manager and bypasses TryClse, so nothing the screen does in its own
  // close has run.
  ViewMgr::CloseView(std::string("BulletinSignView"));
  driver.Step();
  // Drops what the first opening logged, so the error check below covers the second one only.
  log.Clear();
  view = Open();
  ASSERT_NE(view, nullptr) << "hidden again by a second build of its tabs";
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "toggle 初始化出现错误"));
  EXPECT_EQ(view->toggles.size(), tabs);
  EXPECT_EQ(On(*view), 0);
}

// The 7-day page scrolls to its day, which a kept record may hold at the int's bottom (below the rows it lists
// the page): held to the rows, never wrapped (the sanitizer build stops at a wrapped sum).
TEST_F(BulletinViewTest, TheSevenDayPageScrollsToItsDayHeldToItsRows) {
  // Five rows fit without scrolling and each further one moves the list by 180: day 6 gives 180
  // and day 7 gives 2 * 180 = 360. Smaller days, down to the lowest int, must give 0.
  const struct {
    int day;
    float scrolled;
  } cases[] = {{std::numeric_limits<int>::min(), 0}, {0, 0}, {5, 0}, {6, 180}, {7, 360}};
  // The screen opens with the lowest day already set, which also proves that such a record still
  // lists the page.
  data->SignData = SignData{cases[0].day, {}, true};
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  const auto& pages = view->pages()->pageList;
  // The tab's position depends on which pages are listed, so it is searched for by type rather
  // than written as a number.
  const auto page = std::find_if(pages.begin(), pages.end(), [](const auto& p) { return p.pageType == Tab::InitSign; });
  ASSERT_NE(page, pages.end()) << "a day below the rows lists the page";
  view->ToggleOnClick(static_cast<int>(page - pages.begin()), true);
  auto* content = view->transform()->Find("Sign/View/Port/Content");
  ASSERT_NE(content, nullptr);
  for (const auto& c : cases) {
    // The record is replaced and the page opened again on the same view, so each day must set its
    // own scroll position whatever the day before left.
    data->SignData = SignData{c.day, {}, true};
    view->OpenInitSignPanel();
    EXPECT_EQ(content->gameObject()->GetComponent<UIPositionEffect>()->endPos.y, c.scrolled) << c.day;
  }
}

TEST_F(BulletinViewTest, NewDataClosesTheOpenScreen) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // The event is handled inside the dispatch: the screen is checked with no frame in between. The
  // opening that follows shows that the close leaves it usable.
  Messenger::DispatchEvent<int>("NEW_BULLETIN_DATA", 3);
  EXPECT_EQ(Screen(), nullptr);
  ASSERT_NE(Open(), nullptr);
}

// A page that cannot open closes the screen, logs why and clears the new-notice flag and its own grant, so the
// home screen does not reopen it each frame; the error goes no further (from a tap it would end the client).
TEST_F(BulletinViewTest, AFailedPageClosesTheScreenAndClearsTheNewNoticeFlag) {
  // Without the notice page the first page to open is the activity's, and 502 has no table row to
  // build it from.
  FunctionService::gi()->ServerFunctionStatus[FT::Bulletin] = false;
  data->activitySignData[502] = SignData{1, {}, false};  // no ContinuityActivity row
  // Takes the 7-day page out of the question, so only activity 502 and the new-notice flag could
  // still ask for the screen.
  data->SignData.Showed = true;
  data->NewBulletin = true;
  engine::LogCapture log;
  // The failure happens inside the opening itself, so Open has to return normally with the screen
  // already closed.
  EXPECT_NO_THROW(Open());
  EXPECT_TRUE(log.Contains("公告出现错误，强制关闭"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "502"));
  EXPECT_FALSE(data->NewBulletin);
  EXPECT_TRUE(data->activitySignData[502].Showed) << "the failing page's grant no longer asks for the screen";
  // This is the answer that would otherwise bring the screen back, so it is checked apart from the
  // two flags behind it.
  EXPECT_FALSE(manager->IsNeedToShowBulletin());
  EXPECT_EQ(Screen(), nullptr);
}

TEST_F(BulletinViewTest, NoticeEntriesKeepTheirOrderUnfoldAndMarkRead) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->noticeItems.empty());
  data->NewBulletin = true;
  view->RefreshBulletin(0);  // no notices: the flag stays
  EXPECT_TRUE(data->NewBulletin);

  // The ids run 9 then 3, so a list sorted by id would fail the order check below.
  data->Notices = {Notice(9, "a b"), Notice(3, "c")};
  data->NoticesReadState = {{9, false}, {3, false}};
  view->RefreshBulletin(0);
  EXPECT_FALSE(data->NewBulletin);
  ASSERT_EQ(view->noticeItems.size(), 2u);
  EXPECT_EQ(view->noticeItems[0]->notice->id(), 9u);
  // The body's space is shown as a no-break space, C2 A0 in UTF-8. The literal is split because b
  // is a hex digit and would otherwise be read as part of the escape.
  EXPECT_EQ(view->noticeItems[0]->unfoldContent->text(), "a\xC2\xA0" "b");
  EXPECT_FALSE(view->noticeItems[0]->unfold);
  view->noticeItems[0]->Unfold();
  // Only the entry that was unfolded is marked as read; notice 3 stays unread.
  EXPECT_TRUE(data->NoticesReadState[9]);
  EXPECT_FALSE(data->NoticesReadState[3]);
  EXPECT_FALSE(view->noticeItems[0]->listBtn->interactable()) << "refused while it moves";
  Settle();
  EXPECT_TRUE(view->noticeItems[0]->listBtn->interactable());
  // The same call folds an open entry. It comes after Settle because the button is refused during
  // the movement.
  view->noticeItems[0]->Unfold();  // fold
  Settle();
  EXPECT_FALSE(view->noticeItems[0]->unfoldGo->activeSelf());
  EXPECT_TRUE(view->noticeItems[0]->frame1->activeSelf());

  // One notice after two: noticeItems shrinks to one, while the list keeps both children for
  // reuse.
  data->Notices = {Notice(4, "d")};
  view->RefreshBulletin(0);
  ASSERT_EQ(view->noticeItems.size(), 1u);
  EXPECT_EQ(view->transform()->Find("Bulletin/View/Port/Content")->childCount(), 2) << "the surplus entry is hidden";
}

TEST_F(BulletinViewTest, BodyTextKeepsWebLinksAndBreaksNoLine) {
  struct Case {
    const char* content;
    const char* shown;
  };
  // Covers plain text, both web schemes, two other schemes and an unclosed tag. Spaces in the
  // words become no-break spaces, but the one inside a kept tag stays ordinary so the tag can
  // still be read; an unclosed tag counts as words, so its space changes too.
  for (const Case& c : {
           Case{"two words", "two\xC2\xA0words"},
           Case{"see <a href=https://x.org/a>the page</a> now",
                "see\xC2\xA0<a href=https://x.org/a>the\xC2\xA0page</a>\xC2\xA0now"},
           Case{"<a href=http://x.org>x</a>", "<a href=http://x.org>x</a>"},
           // Any other address keeps its words and loses its link.
           Case{"<a href=file:///etc/passwd>open</a> me", "open\xC2\xA0me"},
           Case{"<a href=javascript:alert(1)>x</a>", "x"},
           Case{"broken <a href=https://x.org>tag", "broken\xC2\xA0<a\xC2\xA0href=https://x.org>tag"},
       })
    EXPECT_EQ(BulletinItem::BodyText(c.content), c.shown) << c.content;
}

TEST_F(BulletinViewTest, TheCalendarShowsDayStatesAndTheMonthCardBlock) {
  // With the notice and 7-day pages closed and no activity data, the calendar is the first page
  // listed and opens by itself.
  FunctionService::gi()->ServerFunctionStatus[FT::Bulletin] = false;
  FunctionService::gi()->ServerFunctionStatus[FT::FirstSign] = false;
  // Each pair is a reward group and a day state. Four days make a four-day month, so the fifth
  // cell and the whole second row must be hidden.
  data->calenderList = {{1, BulletinSignService::kSignedEarlier}, {2, BulletinSignService::kMissed},
                        {1, BulletinSignService::kSignedToday}, {1, BulletinSignService::kNotSigned}};
  for (bool card : {false, true}) {
    data->HasMonthCard = card;
    // A new capture for each pass, so the parse error must be logged again on the second opening.
    engine::LogCapture log;
    auto* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->toggleLock);
    engine::Transform* grid = view->transform()->Find("Calender/View/Port/Content");
    ASSERT_NE(grid, nullptr);
    engine::Transform* row0 = grid->GetChild(0);
    EXPECT_TRUE(row0->GetChild(0)->Find("flag_1")->gameObject()->activeSelf());
    // A day already signed is faded to 0.2 and flagged; a missed one is faded alike but has no
    // flag, and today's stays at full strength.
    EXPECT_EQ(row0->GetChild(0)->Find("UIItem")->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.2f);
    EXPECT_FALSE(row0->GetChild(1)->Find("flag_1")->gameObject()->activeSelf());  // missed: faded, no flag
    EXPECT_EQ(row0->GetChild(1)->Find("UIItem")->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.2f);
    EXPECT_EQ(row0->GetChild(2)->Find("UIItem")->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
    EXPECT_FALSE(row0->GetChild(4)->gameObject()->activeSelf());  // past the month
    EXPECT_FALSE(grid->GetChild(1)->gameObject()->activeSelf());
    // Cells count from 0 and dates from 1 with two digits, so the third cell reads "03".
    EXPECT_EQ(row0->GetChild(2)->Find("Date")->gameObject()->GetComponent<engine::Text>()->text(), "03");
    EXPECT_TRUE(log.Contains("每日签到reward解析错误"));  // group 2's first reward is not a number
    EXPECT_EQ(view->transform()->Find("Calender/Month")->gameObject()->activeSelf(), card);
    // The month card block takes 210 of the list's height: 1000 without it, 790 with it.
    EXPECT_EQ(view->transform()->Find("Calender/View")->gameObject()->rectTransform()->sizeDelta().y, card ? 790 : 1000);
    // Today's cell carries the stamp even with nothing new.
    EXPECT_EQ(view->transform()->Find("Calender/View/Mark"), nullptr);
    EXPECT_NE(row0->GetChild(2)->Find("Mark"), nullptr);
    // Nothing is new, so one tap closes the screen and the next pass starts from a closed one.
    view->TryClse();
    EXPECT_EQ(Screen(), nullptr);
  }
}

}  // namespace
}  // namespace varel::game
