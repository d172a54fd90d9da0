// The friend screen from its template: tabs and red dots, the list built a row a frame, the search, the
// sort control, the profile cards with their like and delete, the badge panel, the title wheel and the
// background setting's placing.
#include <nlohmann/json.hpp>

#include "config/tables/character_tables.h"
#include "config/tables/friend_tables.h"
#include "config/tables/profile_tables.h"
#include "account/setting_service.h"
#include "game/story/cg_list_service.h"
#include "core/main_thread_dispatcher.h"
#include "engine/platform/device.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "game/friends/friend_background.h"
#include "game/friends/friend_list.h"
#include "game/friends/friend_profile.h"
#include "game/friends/friend_service.h"
#include "game/friends/friend_view.h"
#include "game/missions/tab_button.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/empty_duve_helper.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
namespace gu = varel::game::ui;
using nlohmann::json;

// Tests drive the real view and service: server answers go in through Push, taps are made by
// calling the view's own methods, and requests are read back from the frames held by the test
// network.
class FriendViewTest : public PopupTest {
 protected:
  // The network, dispatcher and tables are in place before the service's Init and before the view
  // opens. Tests that need further tables or services create them before they call Screen().
  void SetUp() override {
    PopupTest::SetUp();
    net = g::NetworkManager::Create(true);
    g::MainThreadDispatcher::Create(true);
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    // These texts are what the tests compare against. 2330 and 2274 are prefixes, so "friends "
    // becomes "friends 3/50" and "asked " becomes "asked 2/10"; 2269 and 2271 are captions of sort
    // options 0 and 2, to which the arrow is added. Changing a text here means changing the
    // expectations too.
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 2269}, {"Text", "added"}}, {{"Id", 2270}, {"Text", "login"}},
                                         {{"Id", 2271}, {"Text", "level"}}, {{"Id", 2272}, {"Text", "active"}},
                                         {{"Id", 2330}, {"Text", "friends "}}, {{"Id", 2274}, {"Text", "asked "}},
                                         {{"Id", 2377}, {"Text", "four at most"}}, {{"Id", 901}, {"Text", "Star"}}}}});
    g::BadgeDB::Create();
    // All six badges share one name, so tests tell them apart by id. Badge 6 differs in its CchId,
    // and the badge panel test expects it in neither the owned nor the unowned list.
    g::BadgeDB::gi()->Init(json{{"Badge", {{{"Id", 1}, {"Name", 901}}, {{"Id", 2}, {"Name", 901}}, {{"Id", 3}, {"Name", 901}},
                                           {{"Id", 4}, {"Name", 901}}, {{"Id", 5}, {"Name", 901}}, {{"Id", 6}, {"Name", 901}, {"CchId", "77|78"}}}}});
    g::FriendService::Create();
    service = g::FriendService::gi();
    service->Init();
    OpenView();
  }
  // The name follows from the account, so 101 is called "p101". Whatever is not set here, such as
  // likes, stays at the protobuf default.
  static FriendRelationMsgData Relation(uint32_t account, int64_t time, int level = 1) {
    FriendRelationMsgData relation;
    relation.set_add_relation_time(time);
    relation.mutable_data()->set_account_id(account);
    relation.mutable_data()->set_name("p" + std::to_string(account));
    relation.mutable_data()->set_level(level);
    return relation;
  }
  // Delivers a message as the server would and then runs one frame, so a caller can check the
  // result on the next line. That frame also counts for work the screen spreads over frames, such
  // as building rows.
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // Friend i gets account 100 + i, add time i and level i; applicant i gets account 200 + i, time
  // i and level 1. LoadFriends(3, 2) thus gives friends 101 to 103 and applicants 201 and 202.
  // Time and level rise together, so both sorts put friends in the same order.
  void LoadFriends(int count, int applies = 0) {
    l2c_friend_init page;
    for (int i = 1; i <= count; ++i) *page.add_friend_data() = Relation(100 + i, i, i);
    for (int i = 1; i <= applies; ++i) *page.add_apply_data() = Relation(200 + i, i);
    Push(LOGIC_MSG_L2C_FRIEND_INIT, page);
    // The player's own data is a separate message. Account 1 lies outside the friend and applicant
    // numbers, so it can't be mistaken for either.
    l2c_friend_personal_data_init self;
    self.mutable_data()->set_account_id(1);
    self.mutable_data()->set_name("me");
    Push(LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_INIT, self);
  }
  // When the view can't be shown, the whole log is added to the test's failures, which tells why.
  // The result is then null, so callers assert on it before going on.
  gu::FriendView* Screen() {
    auto* screen = g::ViewMgr::ShowView<gu::FriendView>();
    if (!screen)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    return screen;
  }
  // Inactive children are skipped because the list keeps spare rows: three friends leave 50
  // children with three active. Rows come in child order. Take them again after a change, since an
  // earlier vector doesn't follow the list.
  static std::vector<gu::FriendItem*> Rows(gu::FriendList* list) {
    std::vector<gu::FriendItem*> rows;
    for (engine::Transform* row : list->scroll->content()->children())
      if (row->gameObject()->activeSelf()) rows.push_back(row->gameObject()->GetComponent<gu::FriendItem>());
    return rows;
  }
  // An empty reference counts as off, so EXPECT_FALSE(On(part)) also passes when the template
  // lacks the part. Only the object's own flag is read: a part under a hidden parent still counts
  // as on.
  static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
  template <class T>
  static bool On(const engine::Ref<T>& part) { return part && part->gameObject()->activeSelf(); }

  engine::Ref<g::NetworkManager> net;
  std::shared_ptr<g::FriendService> service;
};

TEST_F(FriendViewTest, TheFriendListBuildsARowAFrameAndTheTabsShowTheirLists) {
  LoadFriends(3, 2);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  auto* list = screen->friendList.get();
  EXPECT_EQ(screen->currentView, gu::FriendView::FriendSubView::FRIENDLIST);
  // The count is known from the data at once, before the first row has been built.
  EXPECT_EQ(list->pageSubTitle->text(), "friends 3/50");
  driver.Step();
  EXPECT_EQ(Rows(list).size(), 1u) << "one row a frame";
  // Sixty frames are more than the 50 rows need at one a frame. All 50 are made whatever the
  // number of friends, and those without a friend stay inactive.
  for (int i = 0; i < 60; ++i) driver.Step();
  EXPECT_EQ(list->scroll->content()->childCount(), 50);
  auto rows = Rows(list);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->uid, 101u);
  EXPECT_TRUE(On(rows[0]->delete_));
  EXPECT_TRUE(On(rows[0]->goProfile));
  EXPECT_FALSE(On(rows[0]->yes));
  EXPECT_EQ(rows[0]->level->text(), "Lv:1");

  // Tab 2 holds the applications. They use the same row type as the friends with other buttons:
  // yes and no instead of delete and profile.
  screen->SetTap(2);  // built in one frame, seen
  driver.Step();
  rows = Rows(list);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(On(rows[0]->yes) && On(rows[0]->no));
  EXPECT_FALSE(On(rows[0]->delete_) || On(rows[0]->goProfile) || On(rows[0]->package));
  EXPECT_EQ(list->applyLimit->text(), "asked 2/10");
  // Showing the tab is enough to mark the applications as viewed; none has to be answered.
  EXPECT_TRUE(service->applyViewed);
  EXPECT_TRUE(screen->taps[2]->displayImage != nullptr);

  // A removed application's row goes at once; the counts wait for the next refresh.
  l2c_friend_opt_apply ok;
  ok.set_type(ENM_APPLY_FRIEND_OPT_SUCCESS);
  // The request goes out before its answer is pushed, because the answer here carries a type and
  // no account. The success type means the request was carried out, so it also answers a refusal.
  rows[0]->ReplyFriend(false);
  Push(LOGIC_MSG_L2C_FRIEND_OPT_APPLY, ok);
  EXPECT_EQ(Rows(list).size(), 1u);
  EXPECT_EQ(list->applyLimit->text(), "asked 2/10");
}

// Each decimal digit switches one tab: ones for tab 0, tens for tab 1, hundreds for tab 2. So 101
// lights tabs 0 and 2 and leaves tab 1 dark.
TEST_F(FriendViewTest, TheTabsRedDotsFollowTheDigitsOfTheValue) {
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  // These are all eight combinations of three dots. One screen takes them in turn, so dots must
  // also go out again: from 11 to 101, tab 1 turns off while tab 2 turns on.
  const std::pair<int, std::array<bool, 3>> cases[] = {
      {0, {false, false, false}}, {1, {true, false, false}},  {10, {false, true, false}}, {100, {false, false, true}},
      {11, {true, true, false}},  {101, {true, false, true}}, {110, {false, true, true}}, {111, {true, true, true}}};
  for (const auto& [value, dots] : cases) {
    screen->HandleRedDot(value);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(On(screen->taps[i]->redDot), dots[i]) << value << " tab " << i;
  }
}

TEST_F(FriendViewTest, ASearchTakesOnlyAnUnsignedNumberAndShowsTheFoundPlayer) {
  uint32_t uid = 0;
  // 4294967296 is 2^32, one more than a uint32_t holds, so it must be refused and not wrapped to
  // 0. A leading space or plus sign is refused too, though many library parsers accept them.
  for (const char* bad : {"", "12a", "-1", "4294967296", " 5", "+5"}) EXPECT_FALSE(gu::FriendList::ParseUid(bad, uid)) << bad;
  ASSERT_TRUE(gu::FriendList::ParseUid("007", uid));
  EXPECT_EQ(uid, 7u);

  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  auto* list = screen->friendList.get();
  ASSERT_NE(list->searchBtn, nullptr);
  EXPECT_FALSE(list->searchBtn->interactable()) << "nothing typed yet";
  list->searchInput->text("abc");
  EXPECT_FALSE(list->searchBtn->interactable());
  // Called directly, past the disabled button: GoSearch has to check the text itself and send
  // nothing.
  list->GoSearch();
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_FRIEND_FIND), 0);
  list->searchInput->text("007");
  EXPECT_TRUE(list->searchBtn->interactable());
  list->GoSearch();
  // The list changes to its search state when the request is sent, not when the answer comes. A
  // search is a state of the friend list, so the screen's current view stays FRIENDLIST.
  EXPECT_EQ(list->currentStatus, gu::FriendList::FriendListStatus::SEARCH);
  EXPECT_EQ(screen->currentView, gu::FriendView::FriendSubView::FRIENDLIST);
  l2c_friend_find found;
  // Player 7 is not among the friends, so the row offers add and no delete.
  found.mutable_friend_data()->set_account_id(7);
  Push(LOGIC_MSG_L2C_FRIEND_FIND, found);
  auto rows = Rows(list);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(On(rows[0]->add));
  EXPECT_FALSE(On(rows[0]->delete_));
  EXPECT_FALSE(On(list->duve)) << "an empty search shows no figure either";
}

// A search tapped again while its answer is out asks nothing more, and the one answer shows the found player.
TEST_F(FriendViewTest, ASearchTappedTwiceBeforeItsAnswerAsksOnce) {
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  auto* list = screen->friendList.get();
  list->searchInput->text("007");
  list->GoSearch();
  list->GoSearch();
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_FRIEND_FIND), 1);
  l2c_friend_find found;
  found.mutable_friend_data()->set_account_id(7);
  Push(LOGIC_MSG_L2C_FRIEND_FIND, found);
  ASSERT_EQ(Rows(list).size(), 1u);
  EXPECT_EQ(Rows(list)[0]->uid, 7u);
  // HeldCount runs over the whole test, so 2 here is the first request plus this new one.
  list->GoSearch();
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_FRIEND_FIND), 2) << "answered: the next search is sent";
}

TEST_F(FriendViewTest, ChoosingTheCurrentSortAgainFlipsItsDirectionAndArrows) {
  LoadFriends(3);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  auto* list = screen->friendList.get();
  // The label shows the direction in force, while the matching option shows what choosing it would
  // give. The other options show the downward arrow they would start with.
  EXPECT_EQ(list->dropDownCurrent->text(), "added↓");
  EXPECT_EQ(list->dropdown->options[0].text, "added↑") << "the current option offers the other way";
  EXPECT_EQ(list->dropdown->options[2].text, "level↓");
  list->dropdown->Show();
  auto* content = list->dropdown->listObject()->transform()->Find("Viewport/Content");
  ASSERT_NE(content, nullptr);
  // Option n sits at child n + 1, as child 0 is not an option. Child 1 is therefore "added" and
  // child 3, used further down, is "level".
  auto* first = content->GetChild(1)->gameObject()->GetComponent<engine::Toggle>();
  EXPECT_FALSE(first->isOn()) << "no option shows a check";
  // As the option in force is left unchecked, turning it on is a change, and this is what lets the
  // same sort be chosen twice to flip it.
  first->isOn(true);  // the option already chosen
  EXPECT_TRUE(service->IsSortingIncrease());
  EXPECT_EQ(list->dropDownCurrent->text(), "added↑");
  // The new order is built a row a frame again, so the rows are read after enough frames for the
  // full list.
  for (int i = 0; i < 60; ++i) driver.Step();
  EXPECT_EQ(Rows(list)[0]->uid, 101u) << "oldest first";

  list->dropdown->Show();
  // The content is looked up again after each Show, as the list object of the earlier opening
  // can't be relied on.
  content = list->dropdown->listObject()->transform()->Find("Viewport/Content");
  content->GetChild(3)->gameObject()->GetComponent<engine::Toggle>()->isOn(true);
  EXPECT_EQ(service->CurrentSortOrder(), g::FriendService::SortOrder::Level);
  // Another sort starts downward, although the one before it was set upward: the direction isn't
  // carried over.
  EXPECT_FALSE(service->IsSortingIncrease());
  EXPECT_EQ(list->dropDownCurrent->text(), "level↓");
  EXPECT_EQ(list->dropdown->options[2].text, "level↑");
}

TEST_F(FriendViewTest, ProfileCardsShowTheirButtonsAndAFriendIsLikedOnce) {
  LoadFriends(2);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  // Tab 0 is the player's own card, which has the change buttons and no delete.
  screen->SetTap(0);
  auto* card = screen->profile.get();
  EXPECT_EQ(screen->currentView, gu::FriendView::FriendSubView::PROFILE);
  EXPECT_TRUE(card->isSelf);
  EXPECT_FALSE(On(card->deleteBtn));
  EXPECT_TRUE(On(card->changeTitleBtn) && On(card->changeBGBtn) && On(card->changeSignBtn));

  // The same card object now serves a friend, so what the own card showed has to be switched back
  // as well.
  screen->GoProfile(102);
  EXPECT_FALSE(card->isSelf);
  EXPECT_TRUE(On(card->deleteBtn));
  EXPECT_FALSE(On(card->changeTitleBtn));
  EXPECT_EQ(card->uid->text(), "102");
  EXPECT_TRUE(card->likeBtn->interactable());
  card->LikeOnClick();
  l2c_friend_thumb liked;
  liked.set_type(ENM_THUMB_FRIEND_SUCCESS);
  Push(LOGIC_MSG_L2C_FRIEND_THUMB, liked);
  EXPECT_FALSE(card->likeBtn->interactable());
  // The fixture gives friend 102 no likes, so this one like makes the count 1.
  EXPECT_EQ(card->like->text(), "1");

  // The signature field holds what the server keeps of a signature (60 characters) and no more.
  ASSERT_NE(card->signature, nullptr);
  card->signature->text(std::string(70, 'a'));
  EXPECT_EQ(card->signature->text(), std::string(60, 'a'));

  screen->GoProfile(999);  // not a friend (removed meanwhile): the card stays as it is
  EXPECT_EQ(card->uid->text(), "102");
  card->BackBtnClick();
  EXPECT_EQ(screen->currentView, gu::FriendView::FriendSubView::FRIENDLIST);
}

TEST_F(FriendViewTest, TheBadgePanelChoosesAtMostFourOwnBadgesAndAFriendsOnlyShows) {
  l2c_badge_init badges;
  // The ids come out of order on purpose: ownedList is expected sorted, 1 to 5.
  for (int id : {5, 1, 2, 3, 4}) badges.add_own_badge_ids(id);
  badges.add_cur_badge_ids(1);
  Push(LOGIC_MSG_L2C_BADGE_INIT, badges);
  LoadFriends(1);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  auto* panel = screen->popup->ChangeBadgeManager.get();
  // With -1 as the last argument the panel shows the player's own badges; an account such as 101
  // shows that friend's.
  screen->popup->ShowChangeBadge({}, {}, -1);
  EXPECT_EQ(panel->ownedList, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(panel->unownedList.empty()) << "badge 6 is another channel's";
  auto* frameButton = panel->SharedBG->transform()->Find("Button")->gameObject();
  EXPECT_TRUE(frameButton->activeSelf());
  // One button has two meanings: in view 0 it starts the choosing and moves to view 1, and there
  // it sends the choice.
  panel->ConfirmSelect();  // view 0 starts choosing
  EXPECT_EQ(panel->currentType, 1);
  // Badge 1 is already worn and so already chosen; adding 2, 3 and 4 fills the four places.
  for (int id : {2, 3, 4}) panel->OnClick(id);
  EXPECT_EQ(panel->selectText->text(), "4/4");
  // Cleared first, so that the size checked below counts just the message for the fifth badge.
  PopupMessageManager::needShows.clear();
  panel->OnClick(5);
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(PopupMessageManager::needShows[0]->Text(), "four at most");
  // Tapping a chosen badge takes it out and frees a place. The choice goes from 1, 2, 3, 4 to 2,
  // 3, 4, and badge 5 is then added at the end; the request keeps this order.
  panel->OnClick(1);
  panel->OnClick(5);
  EXPECT_EQ(panel->showingList, (std::vector<int>{2, 3, 4, 5}));
  panel->ConfirmSelect();
  c2l_badge_changed sent;
  ASSERT_TRUE(sent.ParseFromString(LastHeld(LOGIC_MSG_C2L_BADGE_CHANGED)));
  EXPECT_EQ(std::vector<int>(sent.changed_ids().begin(), sent.changed_ids().end()), (std::vector<int>{2, 3, 4, 5}));

  screen->popup->btnOnClick(false);
  screen->popup->ShowChangeBadge({}, {}, 101);  // a friend's card: nothing to choose
  EXPECT_FALSE(frameButton->activeSelf());
  // Changing the view must not bring the button back on a friend's panel.
  panel->SetType(2);
  EXPECT_FALSE(frameButton->activeSelf());
}

TEST_F(FriendViewTest, TheTitleWheelStartsAtItsEntryAndSnapsToTheCentre) {
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  auto* wheel = screen->popup->changeTitle->helper.get();
  ASSERT_NE(wheel, nullptr);
  screen->popup->changeTitle->gameObject()->SetActive(true);
  wheel->gameObject()->SetActive(true);
  // The wheel starts at index 2 of five entries, which is halfway: 1 - 2/4 gives the scroll
  // position 0.5.
  wheel->SetData(std::vector<int>{901, 901, 183178, 901, 901}, {}, 2, 72);
  EXPECT_FLOAT_EQ(wheel->scroll->verticalNormalizedPosition(), 0.5f);
  EXPECT_EQ(wheel->scroll->content()->childCount(), 5);
  EXPECT_TRUE(wheel->scroll->content()->GetChild(2)->Find("non")->gameObject()->activeSelf());
  std::vector<int> centred;
  wheel->selectCallback = g::CallBack<int>([&](int i) { centred.push_back(i); });
  // Entries are 105 apart. The offset is 315 - 40 = 275, and 275 / 105 is about 2.6, so entry 3 is
  // nearest and the wheel moves on to 315.
  wheel->scroll->content()->anchoredPosition({0, 3 * 105 - 40});
  wheel->OnFixedStep();
  EXPECT_EQ(centred, std::vector<int>{3});
  EXPECT_FLOAT_EQ(wheel->scroll->content()->anchoredPosition().y, 315.0f) << "snapped";
  wheel->SetData(std::vector<int>{}, {}, -1, 72);  // no titles: empty and silent
  wheel->OnFixedStep();
  // Still one call: the empty wheel reported no selection.
  EXPECT_EQ(centred.size(), 1u);
}

TEST_F(FriendViewTest, TheBackgroundSettingIsDrawnAndSavedFromTheScreensMiddle) {
  engine::device::SetResolution(1080, 1920, true);
  // The saved number is measured from the middle of a screen scaled to width 1080. Here the half
  // height is 1920 / 2 = 960, so -786.8 becomes 173.2.
  EXPECT_NEAR(gu::FriendBGHelper::ConvertFromSaver(-786.8f), 173.2f, 0.01f);
  engine::device::SetResolution(1000, 2000, true);
  // A width of 1000 scales to 1080, which makes the height 2000 * 1.08 = 2160 and its half 1080.
  // So 300 is saved as 300 - 1080 = -780.
  EXPECT_EQ(gu::FriendBGHelper::ConvertToSaver(300), "-780");
  // The setting reads type_id_position, and the position may be negative and have a fraction. The
  // bad cases below cover an empty text, a missing part and a non-number in each of the three
  // places.
  const auto read = gu::FriendBGHelper::Parse("2_5_-1.5");
  EXPECT_TRUE(read.usable);
  EXPECT_EQ(read.type, 2);
  EXPECT_EQ(read.id, 5);
  for (const char* bad : {"", "1_1", "a_1_2", "1_b_2", "1_1_x"}) EXPECT_FALSE(gu::FriendBGHelper::Parse(bad).usable) << bad;

  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  auto* helper = screen->bgHelper.get();
  helper->SetBG("1_1");  // another player's short setting: the default
  EXPECT_EQ(helper->type, 1);
  EXPECT_FLOAT_EQ(helper->pos, -786.8f);
  helper->Open();
  EXPECT_TRUE(helper->selecter->gameObject()->activeSelf());
  // The selecter's y is negative downward, so -300 is saved as a distance of 300. At the
  // resolution set above this gives the -780 expected in the request.
  helper->selecter->anchoredPosition({0, -300});
  // The player's own data has to be there for the last check, which reads the stored background
  // from it.
  l2c_friend_personal_data_init self;
  self.mutable_data()->set_account_id(1);
  Push(LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_INIT, self);
  helper->ConfirmSetting();
  c2l_friend_personal_data_modify sent;
  ASSERT_TRUE(sent.ParseFromString(LastHeld(LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_MODIFY)));
  EXPECT_EQ(sent.background(), "1_1_-780");
  net->ReceiveError(LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_MODIFY);  // refused: the placing still ends
  driver.Step();
  EXPECT_FALSE(helper->selecter->gameObject()->activeSelf());
  EXPECT_EQ(service->model->selfData->data->background(), "") << "nothing stored";
}

TEST_F(FriendViewTest, ThePicturePanelListsUnlockedFirstAndPreviewsTheChoice) {
  g::CGListDB::Create();
  // CGs 5 and 6 are unlocked below and 4 is not, so the panel lists 5 and 6 ahead of 4 although 4
  // has the lowest id.
  g::CGListDB::gi()->Init(json{{"CGList", {{{"Id", 4}, {"Type", 0}, {"Image", "cg_201"}},
                                            {{"Id", 5}, {"Type", 1}, {"Image", "cg_202"}},
                                            {{"Id", 6}, {"Type", 2}, {"Image", "cg_201"}}}}});
  g::BackgroundImageDB::Create();
  g::BackgroundImageDB::gi()->Init(json{{"BackgroundImage", {{{"Id", 1}}, {{"Id", 2}}}}});
  g::SettingService::Create();
  *g::SettingService::gi()->own_bg_list = {2};
  g::CGListService::Create();
  auto cgs = g::CGListService::gi();
  // Marking the list as received lets the panel open at once. Otherwise it would ask the server
  // and wait for the answer.
  cgs->isInited = true;
  cgs->UnlockCgIDs = {5, 6};
  l2c_friend_personal_data_init self;
  self.mutable_data()->set_account_id(1);
  // Type 1 is a CG and type 0 a background image, so the player wears CG 5.
  self.mutable_data()->set_background("1_5_-10");
  Push(LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_INIT, self);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  auto* panel = screen->popup->ChangeBgManager.get();
  bool placing = false;
  screen->popup->ShowChangeBG(g::CallBack<>([&] { placing = true; }), {});
  ASSERT_TRUE(panel->gameObject()->activeInHierarchy());
  EXPECT_EQ(panel->currentType, 0);
  EXPECT_EQ(panel->bgList[0].first->Id, 2) << "owned first";
  // currentID is a position in the list on show, not a table id, and -1 means nothing is chosen.
  // Further down, 0 stands for CG 5 and position 1 for CG 6.
  EXPECT_EQ(panel->currentID, -1) << "the current background is a CG";
  auto* confirm = panel->SharedBG->transform()->Find("Button")->GetComponent<engine::Button>();
  EXPECT_FALSE(confirm->interactable()) << "nothing chosen: confirming would do nothing";
  PopupMessageManager::needShows.clear();
  panel->ChildOnClick(1);  // background 1 is not owned
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(panel->currentID, -1);
  panel->SelectBGType(1);
  EXPECT_EQ(panel->cgList[0].first->Id, 5);
  EXPECT_EQ(panel->currentID, 0) << "CG 5 is the one worn";
  EXPECT_TRUE(confirm->interactable());
  panel->ChildOnClick(0);  // the selected one again: deselected
  EXPECT_EQ(panel->currentID, -1);
  EXPECT_FALSE(confirm->interactable());
  panel->ConfirmSelect();  // nothing chosen: nothing happens
  EXPECT_FALSE(placing);
  panel->ChildOnClick(1);
  EXPECT_TRUE(confirm->interactable());
  // Confirming hands CG 6 to the background helper, runs the callback given to ShowChangeBG and
  // closes the panel. The picture is then placed on the screen itself.
  panel->ConfirmSelect();
  EXPECT_TRUE(placing);
  EXPECT_EQ(screen->bgHelper->id, 6);
  EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
}

// A CG without a picture is no background to choose: not listed, not even as the one worn (here the default,
// CG 1), so the confirm takes no tap; a card naming it draws no picture, and none of it is an error.
TEST_F(FriendViewTest, ACgWithoutAPictureIsNotOffered) {
  g::CGListDB::Create();
  // CG 1 has empty picture fields and CG 7 has none at all; both must count as having no picture.
  // All three are unlocked below, so a lock can't be the reason one is left out.
  g::CGListDB::gi()->Init(json{{"CGList", {{{"Id", 1}, {"Type", 1}, {"Image", ""}, {"SmallPicPath", ""}},
                                            {{"Id", 5}, {"Type", 1}, {"Image", "cg_202"}, {"SmallPicPath", "cg_202"}},
                                            {{"Id", 7}, {"Type", 1}}}}});
  g::BackgroundImageDB::Create();
  g::BackgroundImageDB::gi()->Init(json{{"BackgroundImage", json::array()}});
  g::SettingService::Create();
  g::CGListService::Create();
  auto cgs = g::CGListService::gi();
  cgs->isInited = true;
  cgs->UnlockCgIDs = {1, 5, 7};
  l2c_friend_personal_data_init self;
  self.mutable_data()->set_account_id(1);
  Push(LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_INIT, self);  // no setting: the default, CG 1
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  auto* panel = screen->popup->ChangeBgManager.get();
  screen->popup->ShowChangeBG({}, {});
  ASSERT_TRUE(panel->gameObject()->activeInHierarchy());
  ASSERT_EQ(panel->cgList.size(), 1u);
  EXPECT_EQ(panel->cgList[0].first->Id, 5);
  panel->SelectBGType(1);
  EXPECT_EQ(panel->currentID, -1) << "the default CG is not in the list";
  auto* confirm = panel->SharedBG->transform()->Find("Button")->GetComponent<engine::Button>();
  EXPECT_FALSE(confirm->interactable());
  int shown = 0;
  // Active entries are counted, not children, so an entry kept in reserve doesn't matter.
  for (engine::Transform* entry : panel->scroll->content()->children()) shown += entry->gameObject()->activeSelf();
  EXPECT_EQ(shown, 1);

  screen->bgHelper->SetBG("1_1_-10");
  EXPECT_EQ(screen->bgHelper->targetImg->sprite(), nullptr);
  screen->bgHelper->SetBG("1_5_-10");
  EXPECT_NE(screen->bgHelper->targetImg->sprite(), nullptr) << "a CG with its picture draws it";
  for (const auto& e : log.Entries())  // the fixture's text table is short of the panel's captions
    if (e.level == engine::LogLevel::Error && e.text.find("TextModel") == std::string::npos) ADD_FAILURE() << e.text;
}

TEST_F(FriendViewTest, ABlockerTapClosesThePopupWhenTheCgListNeverCame) {
  g::CGListService::Create();  // not yet asked: the request goes out and stays unanswered
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  screen->popup->ShowChangeBG({}, {});
  auto* blocker = screen->popup->bg_raycast.get();
  // The blocker goes up as soon as the popup is asked for, before the list arrives. With no panel
  // to close, tapping it is the way out that this test checks.
  ASSERT_TRUE(blocker->activeSelf());
  EXPECT_FALSE(screen->popup->ChangeBgManager->gameObject()->activeInHierarchy());
  blocker->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(blocker->activeSelf());
}

// Screens are kept between openings. An answer that comes after the screen was closed and opened again changes
// nothing of it and gives back what its request held: the controls a background placing hid, the blocker a
// picture panel raised while its list was asked for. What it means for the account stays.
TEST_F(FriendViewTest, LateAnswersChangeNothingOfAReopenedScreenAndGiveBackWhatTheyHeld) {
  l2c_friend_personal_data_init own;
  own.mutable_data()->set_account_id(1);
  Push(LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_INIT, own);
  g::CGListService::Create();  // its list not asked yet
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  // A failed ASSERT in here leaves the lambda and not the test. The frames after closing and after
  // opening let each of them finish before the next step.
  const auto reopen = [&] {
    g::ViewMgr::CloseView<gu::FriendView>();
    driver.Step();
    ASSERT_EQ(Screen(), screen) << "the screen is kept";
    driver.Step();
  };

  {
    SCOPED_TRACE("a background placed");
    auto* helper = screen->bgHelper.get();
    helper->SetBG("0_2_-10");
    helper->Open();
    // Checks that the placing really hid the controls; without this, finding them shown at the end
    // would prove nothing.
    ASSERT_FALSE(On(helper->needToClose[0]));
    helper->ConfirmSetting();
    // The text is taken from the request itself, as its position comes from where the selecter
    // stands and is not a fixed value in this test.
    const std::string sent = [] {
      c2l_friend_personal_data_modify req;
      req.ParseFromString(LastHeld(LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_MODIFY));
      return req.background();
    }();
    reopen();
    // Id 3 differs from the 2 that was sent, so a late answer that redrew the background would
    // show up in the id.
    helper->SetBG("0_3_-10");  // the next opening draws its own
    l2c_friend_personal_data_modify done;
    done.set_type(ENM_MODIFY_PERSONAL_DATA_SUCCESS);
    Push(LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_MODIFY, done);
    EXPECT_EQ(helper->id, 3) << "the answer draws nothing into the new opening";
    for (const auto& part : helper->needToClose) EXPECT_TRUE(On(part)) << "the placing's hidden controls are back";
    EXPECT_FALSE(helper->selecter->gameObject()->activeSelf());
    // Screen and account part here: the helper goes on drawing id 3 while the account stores the
    // setting with id 2.
    EXPECT_EQ(service->model->selfData->data->background(), sent) << "the account keeps the setting";
  }
  {
    SCOPED_TRACE("the picture list");
    screen->popup->ShowChangeBG({}, {});
    auto* blocker = screen->popup->bg_raycast.get();
    ASSERT_TRUE(blocker->activeSelf());
    reopen();
    // The request was made by the opening that is now closed. Its answer fills the service's list,
    // but must not open a panel on the screen shown now.
    l2c_unlock_cg_rep list;
    list.add_cg_id(5);
    Push(LOGIC_MSG_L2C_UNLOCK_CG_REP, list);
    EXPECT_FALSE(screen->popup->ChangeBgManager->gameObject()->activeInHierarchy()) << "no panel pops up unasked";
    EXPECT_FALSE(blocker->activeSelf()) << "the blocker is given back";
    EXPECT_TRUE(g::CGListService::gi()->isInited) << "the list is kept for the next ask";
  }
}

}  // namespace
}  // namespace varel::testing
