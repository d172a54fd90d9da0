// The mail screen: the two tabs' order and counts, expiry texts, the detail popup and its take states,
// and entries following the mailbox.
#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/tables/text_tables.h"
#include "core/extend.h"
#include "core/main_thread_dispatcher.h"
#include "core/time_service.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/hit_test.h"
#include "engine/ui/text.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "game/notices/mail_service.h"
#include "game/notices/mail_view.h"
#include "game/workshop/upgrade_bottom_btn_highlight.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "game/notices/tests/screen_support.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_root.h"
#include "frame/items/resource.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/empty_duve_helper.h"
#include "ui/widgets/link_image_text.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Exercises the mail screen from mailbox to widgets. Tests put mail records straight into the mail
// service's dictionary, open the screen through the view manager and read the rows, tabs and popup
// back. Server answers are serialized replies handed to the network manager, and a driver step
// afterwards lets them reach the service and the open view. Expiry times are counted from the one
// fixed server time below, so the expected texts do not depend on the machine's clock.
constexpr int64_t kNow = 1'700'000'000;

// Builds a mail that expires three days after kNow, so it counts as live unless a test overrides
// expiretime. Attachments differ by type alone, with the same nid and count. The items vector is
// allocated even when no types are given, so "nothing attached" here means empty and not null.
// Favourites are made by setting is_collect afterwards.
std::shared_ptr<MailObject> Mail(int id, int date, bool read, std::vector<int> itemTypes = {}, bool hold = false) {
  auto mail = std::make_shared<MailObject>();
  mail->mailid = id;
  mail->title = "mail " + std::to_string(id);
  mail->content = "body";
  mail->date = date;
  mail->expiretime = kNow + 3 * 86400;
  mail->is_read = read;
  mail->is_hold = hold;
  mail->items = std::make_shared<std::vector<PTGameElement>>();
  for (int type : itemTypes) {
    PTGameElement element;
    element.set_etype(static_cast<GameElementType>(type));
    element.set_nid(7);
    element.set_ncount(2);
    mail->items->push_back(element);
  }
  return mail;
}

// Builds the services the mail screen reads from anew for each test, with a mailbox that starts
// empty.
class MailViewTest : public varel::testing::GameTest {
 protected:
  // The clock and both tables are in place before the mail service is created and before a screen
  // is opened, since the rows and the popup take their texts, limits and expiry from them.
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    TimeService::Create();
    TimeService::gi()->SetServerTime(kNow);
    TextDB::Create();
    // Short made-up texts let an expectation show which rows were used: "1d1h1m" can only come
    // from the day, hour and minute units joined together.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2244}, {"Text", "d"}}, {{"Id", 2371}, {"Text", "h"}}, {{"Id", 2461}, {"Text", "m"}},
                                      {{"Id", 2082}, {"Text", "expired"}}, {{"Id", 2440}, {"Text", "kept"}},
                                      {{"Id", 100}, {"Text", "forever"}}, {{"Id", 2080}, {"Text", "read"}},
                                      {{"Id", 2081}, {"Text", "taken"}}, {{"Id", 2556}, {"Text", "nothing"}}}}});
    ConstantDB::Create();
    // These two limits are the right-hand side of the tab counters, as in "5/100" on the mail tab
    // and "1/20" on the favourites tab.
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "MaxMailNum"}, {"Value", 100}}, {{"Id", "MailKeepMaxNum"}, {"Value", 20}}}}});
    MailService::Create();
    mails = MailService::gi();
    testing::MakeScreenRoot();
  }
  // Goes around the paged load from the server, so filling the mailbox sends no packet and a test
  // can expect sentPackets to stay empty.
  void Add(std::shared_ptr<MailObject> mail) { mails->My_MailDic.Set(mail->mailid, mail); }
  // The step after showing gives the view its frame to build the rows, so Entries can be read as
  // soon as this returns. Callers check for null before using the view.
  MailView* Open() {
    auto* view = ViewMgr::ShowView<MailView>();
    driver.Step();
    return view;
  }
  // Returns the rows in child order, which is the order on screen, so entries[0] is the top row.
  // Children without the row component are passed over.
  static std::vector<MailItemPrefabControl*> Entries(const MailView& view) {
    std::vector<MailItemPrefabControl*> out;
    for (engine::Transform* child : view.MailObjLoadTarget->children())
      if (auto* entry = child->gameObject()->GetComponent<MailItemPrefabControl>()) out.push_back(entry);
    return out;
  }
  // Reduces the rows to their mail ids, so that order and membership are checked in one
  // comparison.
  static std::vector<int> Ids(const MailView& view) {
    std::vector<int> ids;
    for (auto* entry : Entries(view)) ids.push_back(entry->m_mailid);
    return ids;
  }
  engine::Ref<NetworkManager> net;
  std::shared_ptr<MailService> mails;
};

// Unread or untaken mail first, then the done ones, each newest first; favourites in their own tab.
TEST_F(MailViewTest, TheTabsListPendingMailBeforeDoneMailNewestFirst) {
  Add(Mail(1, 500, true));                 // read, nothing attached: done
  Add(Mail(2, 100, false));                // unread
  Add(Mail(3, 900, true, {1}, true));      // taken: done, newest
  Add(Mail(4, 300, true, {1}));            // read, not taken: pending
  // Read and without attachments, so this one is done as well as being a favourite.
  auto kept = Mail(5, 200, true);
  kept->is_collect = true;
  Add(kept);
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // Pending mails come first by date, 4 (300) then 2 (100), followed by the done ones, 3 (900), 1
  // (500) and 5 (200). Mail 3 is the newest of all and still sits below both pending ones. Being a
  // favourite does not take 5 off this tab, and the counter includes it.
  EXPECT_EQ(Ids(*view), (std::vector<int>{4, 2, 3, 1, 5}));
  EXPECT_EQ(view->MailCountText->text(), "5/100");
  EXPECT_TRUE(view->defaultMailBtn->highlighted);
  EXPECT_FALSE(view->tips->gameObject()->activeSelf());
  auto entries = Entries(*view);
  // Rows are addressed by position from here on: entries[2] is mail 3, entries[3] is mail 1 and
  // entries[4] is the favourite.
  EXPECT_EQ(entries[2]->TextUnderIcon->text(), "taken");
  EXPECT_FLOAT_EQ(entries[2]->canvasG->alpha(), MailItemPrefabControl::ReadAlpha);
  EXPECT_EQ(entries[3]->TextUnderIcon->text(), "read");
  EXPECT_FLOAT_EQ(entries[1]->canvasG->alpha(), 1);
  EXPECT_EQ(entries[0]->iconloadTarget->childCount(), 1) << "the first attachment's icon";
  EXPECT_EQ(entries[4]->ExpireTimeText->text(), "kept");

  // Switching tabs rebuilds the same list container, so the rows must be fetched again after the
  // step; the earlier pointers belong to the other tab's list.
  view->loadCollectList();
  driver.Step();
  EXPECT_EQ(Ids(*view), (std::vector<int>{5}));
  EXPECT_EQ(view->MailCountText->text(), "1/20");
  EXPECT_TRUE(view->collectMailBtn->highlighted);
  EXPECT_FALSE(view->defaultMailBtn->highlighted);

  // The dictionary is replaced underneath the open view, so the list is reloaded by hand. With no
  // rows left the empty hint appears, which was hidden while mails were listed.
  mails->My_MailDic = {};
  view->loadMailList();
  driver.Step();
  EXPECT_TRUE(Ids(*view).empty());
  EXPECT_TRUE(view->tips->gameObject()->activeSelf());
}

TEST_F(MailViewTest, ExpiryTextsInTheListAndThePopup) {
  struct Case {
    // Seconds left counted from kNow; zero or less means the mail has run out.
    int64_t left;
    const char* list;
    const char* popup;
  };
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // The first case is 90061 seconds: one day, one hour, one minute and a second that is dropped.
  // The list shows the largest unit alone, "1d", while the popup joins them. 18120 seconds has no
  // day part, so the popup starts at "5h". At 59 seconds both still show "0m", and exactly 0
  // already counts as expired.
  for (const Case& c : {Case{86400 + 3600 + 60 + 1, "1d", "1d1h1m"}, Case{3600 * 5 + 120, "5h", "5h2m"},
                        Case{59, "0m", "0m"}, Case{0, "expired", "expired"}, Case{-10, "expired", "expired"}}) {
    auto mail = Mail(1, 100, false);
    mail->expiretime = kNow + c.left;
    EXPECT_EQ(MailItemPrefabControl::ExpiryText(*mail, kNow), c.list) << c.left;
    EXPECT_EQ(view->DetailExpiryText(*mail, kNow), c.popup) << c.left;
  }
  auto forever = Mail(1, 100, false);
  // An expiry time of -1 stands for a mail without an end.
  forever->expiretime = -1;
  EXPECT_EQ(view->DetailExpiryText(*forever, kNow), "forever");
  forever->expiretime = 50;  // before its creation
  EXPECT_EQ(view->DetailExpiryText(*forever, kNow), "forever");
  // The favourite mark is looked at before the expiry time: 50 lies far before kNow, yet the text
  // is "kept" and not "expired".
  forever->is_collect = true;
  EXPECT_EQ(MailItemPrefabControl::ExpiryText(*forever, kNow), "kept");
}

TEST_F(MailViewTest, ATitleWithTwoPartsShowsOnePartInTheListAndAllInThePopup) {
  // The flag picks the side of the bar, false for the first part and true for the second. A title
  // without a bar is returned whole, whichever side is asked for.
  EXPECT_EQ(MailItemPrefabControl::ShownPart("home|abroad", false), "home");
  EXPECT_EQ(MailItemPrefabControl::ShownPart("home|abroad", true), "abroad");
  EXPECT_EQ(MailItemPrefabControl::ShownPart("whole", true), "whole");
  auto mail = Mail(1, 100, true);
  mail->title = "home|abroad";
  Add(mail);
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // The popup is given the mail record itself, so its title keeps the bar and both parts.
  view->loadMailDetail(mail, Entries(*view)[0]);
  EXPECT_EQ(view->PopUpMailTitleText->text(), "home|abroad");
}

// Only the attachment kinds the popup can show count: a mail holding none of them reads as text only.
TEST_F(MailViewTest, ThePopupShowsTheTakeStateAndFitsItsHeight) {
  struct Case {
    std::vector<int> types;
    bool hold;
    bool take, taken;
    // Expected height of the popup window: 1175 when attachments are shown, 1365 when the mail
    // reads as text only.
    float window;
  };
  // Types 1 and 3 not yet taken offer the take button, and type 4 already taken shows the taken
  // mark. Type 2 is not shown by the popup, so that mail looks just like one with no attachments:
  // neither control and the tall window.
  for (const Case& c : {Case{{1, 3}, false, true, false, 1175}, Case{{4}, true, false, true, 1175},
                        Case{{2}, false, false, false, 1365}, Case{{}, false, false, false, 1365}}) {
    // Each case reuses mail id 1, so the previous case's mail is cleared out first.
    mails->My_MailDic = {};
    auto mail = Mail(1, 100, true, c.types, c.hold);
    Add(mail);
    auto* view = Open();
    ASSERT_NE(view, nullptr);
    view->loadMailDetail(mail, Entries(*view)[0]);
    EXPECT_EQ(view->GetThisMailBtn->activeSelf(), c.take);
    EXPECT_EQ(view->AlreadyGotMailBtn->activeSelf(), c.taken);
    EXPECT_EQ(view->PopUpWindow->sizeDelta().y, c.window);
    // In the 1175 cases each listed type gets one icon, two for {1, 3} and one for {4}. The count
    // must also fall back to 0 in the later cases, so icons of an earlier mail may not linger.
    EXPECT_EQ(view->PopUpMaterialLoadTarget->childCount(), c.window == 1175 ? static_cast<int>(c.types.size()) : 0);
    EXPECT_TRUE(net->sentPackets.empty()) << "a read mail is not read again";
    ViewMgr::CloseView<MailView>();
  }
}

TEST_F(MailViewTest, EntriesFollowTheMailboxAndOpeningAnUnreadMailReadsIt) {
  Add(Mail(1, 100, false));
  Add(Mail(2, 200, false));
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  auto entries = Entries(*view);
  ASSERT_EQ(entries.size(), 2u);
  // Mail 2 is newer and takes the top row, so mail 1 is entries[1]. Opening it while unread asks
  // the server to mark it, and the row changes once the reply names its id.
  view->loadMailDetail((*mails->My_MailDic.Find(1)), entries[1]);
  l2c_mail_read reply;
  reply.set_opt_type(MAIL_OPT_READ_ONE);
  reply.add_id(1);
  net->Receive(LOGIC_MSG_L2C_MAIL_READ, reply.SerializeAsString());
  driver.Step();
  EXPECT_EQ(entries[1]->TextUnderIcon->text(), "read");
  EXPECT_FLOAT_EQ(entries[1]->canvasG->alpha(), MailItemPrefabControl::ReadAlpha);

  mails->CancelMail(2);  // withdrawn: its entry goes at once
  driver.Step();
  EXPECT_EQ(Ids(*view), (std::vector<int>{1}));
}

TEST_F(MailViewTest, TakingOneMailQueuesItsRewardsAndTurnsItsEntryToTheTakenLook) {
  Add(Mail(1, 100, true, {1, 3}));
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  view->loadMailDetail(*mails->My_MailDic.Find(1), Entries(*view)[0]);
  // The popup queue is static and shared, so it is emptied here to leave just what the take puts
  // in.
  PopupMessageManager::needShows.clear();
  view->OnGetThisMailItemBtnClicked();
  l2c_mail_read reply;
  reply.set_opt_type(MAIL_OPT_HOLD_ONE);
  // The reply carries an id and no items. The two rewards expected below come from the attachments
  // of the mail record already held.
  reply.add_id(1);
  net->Receive(LOGIC_MSG_L2C_MAIL_READ, reply.SerializeAsString());
  driver.Step();
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(PopupMessageManager::needShows[0]->type, PanelType::RewardPanel);
  // The panel's first argument is fetched by type, and the null check covers an argument of
  // another type.
  const auto* rewards = PopupMessageManager::needShows[0]->Get<std::vector<std::shared_ptr<Resource>>>(0);
  ASSERT_NE(rewards, nullptr);
  EXPECT_EQ(rewards->size(), 2u);
  // The row is looked up again after the answer rather than kept from before, so the check holds
  // even if the list was rebuilt.
  auto* entry = Entries(*view)[0];
  EXPECT_EQ(entry->TextUnderIcon->text(), "taken");
  EXPECT_FALSE(entry->iconloadTarget->gameObject()->activeSelf());
}

TEST_F(MailViewTest, TakingAllThatGetsNothingTipsAndReturnsToTheMailTab) {
  auto kept = Mail(1, 100, true);
  kept->is_collect = true;
  Add(kept);
  Add(Mail(2, 100, false, {1}));  // something to take, which the answer does not name
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // Starting on the favourites tab makes the return to the mail tab visible in the highlight and
  // in the two rows.
  view->loadCollectList();
  PopupMessageManager::needShows.clear();
  view->OnGetAllMailItemBtnClicked();
  l2c_mail_read reply;
  // The reply names no mail, so nothing is gathered as a reward even though mail 2 has an
  // attachment.
  reply.set_opt_type(MAIL_OPT_HOLD_ALL);
  net->Receive(LOGIC_MSG_L2C_MAIL_READ, reply.SerializeAsString());
  driver.Step();
  EXPECT_TRUE(view->defaultMailBtn->highlighted);
  EXPECT_EQ(Ids(*view).size(), 2u);
  size_t panels = 0;
  bool tip = false;
  for (const auto& shown : PopupMessageManager::needShows) {
    // The comparison adds 0 or 1, so this counts the reward panels in the queue. The tip is told
    // apart by carrying a string as its first argument.
    panels += shown->type == PanelType::RewardPanel;
    if (const auto* text = shown->Get<std::string>(0)) tip = tip || *text == "nothing";
  }
  EXPECT_EQ(panels, 1u) << "the empty reward panel is still queued";
  EXPECT_TRUE(tip);
}

// The screen's own controls close it: the popup's close hides the popup, the back control leaves the screen.
TEST_F(MailViewTest, TheTemplatesCloseControlsHideThePopupAndLeaveTheScreen) {
  auto mail = Mail(1, 100, true);
  Add(mail);
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  view->loadMailDetail(mail, Entries(*view)[0]);
  // The popup is shown and hidden through its canvas group, so interactable is what tells whether
  // it is open; its object being active would not.
  auto* popup = view->PopUpMailDetailWindowPanel->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(popup->interactable());
  auto* close = view->transform()->Find("Detail/Window/Close");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->gameObject()->GetComponent<engine::Button>()->Press());
  EXPECT_FALSE(popup->interactable());
  auto* back = view->transform()->Find("Back");
  ASSERT_NE(back, nullptr);
  // The reference is taken before the press, because leaving may either destroy the screen or just
  // deactivate it. The last check accepts both outcomes.
  engine::Ref<MailView> screen(view);
  ASSERT_TRUE(back->gameObject()->GetComponent<engine::Button>()->Press());
  driver.Step();
  EXPECT_TRUE(!screen || !screen->gameObject()->activeInHierarchy());
}

// The screen is opened over the home screen: no touch anywhere on it may fall through to the home screen's
// buttons, which would open a screen over the mail with no way back to it.
TEST_F(MailViewTest, ATouchAnywhereLandsOnTheScreen) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  engine::GameObject* root = view->transform()->root()->gameObject();
  // Hit testing needs a canvas with a graphic raycaster above the graphics, so the test root is
  // given both.
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();
  // The holder spans the screen, as the client's do.
  auto* holder = view->transform()->parent()->gameObject()->rectTransform();
  holder->anchorMin({0, 0});
  holder->anchorMax({1, 1});
  holder->sizeDelta({0, 0});
  // The holder's anchors have just changed; the layout is brought up to date before screen points
  // are tested against it.
  engine::Canvas::ForceUpdateCanvases();
  const float w = static_cast<float>(engine::device::ScreenWidth()), h = static_cast<float>(engine::device::ScreenHeight());
  // Nine points: the centre, and the corners and edge middles 5 pixels inside the border, where a
  // background that is too small would let a touch through.
  for (float x : {5.f, w / 2, w - 5})
    for (float y : {5.f, h / 2, h - 5}) {
      engine::GameObject* hit = engine::TopmostHit({x, y}).gameObject.get();
      EXPECT_TRUE(hit && hit->transform()->IsChildOf(view->transform())) << "(" << x << ", " << y << ")";
    }
}

// Screens are kept between openings: answers that come after the screen was closed (or closed and opened again)
// change nothing of it, while what they mean for the mailbox (the marks, the rewards) stays.
TEST_F(MailViewTest, LateAnswersLeaveAClosedOrReopenedScreenAsItIs) {
  for (const bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "opened again" : "closed");
    // Both rounds share one mailbox, and the first leaves mail 1 taken and a favourite. A new id
    // gives the second round an untouched mail, which is pending and so takes the top row,
    // entries[0].
    const int id = reopen ? 2 : 1;
    Add(Mail(id, 100, true, {1}));
    auto* view = Open();
    ASSERT_NE(view, nullptr);
    view->loadMailDetail(*mails->My_MailDic.Find(id), Entries(*view)[0]);
    auto* popup = view->PopUpMailDetailWindowPanel->gameObject()->GetComponent<engine::CanvasGroup>();
    PopupMessageManager::needShows.clear();
    // Both requests go out while the popup is open, and the screen closes before either is
    // answered.
    view->OnCollectPopupMail();
    view->OnGetThisMailItemBtnClicked();
    ViewMgr::CloseView<MailView>();
    driver.Step();
    if (reopen) ASSERT_EQ(Open(), view) << "the screen is kept";
    // What the closed or reopened screen shows is recorded just before the answers arrive. The
    // test then asks that nothing moved, whatever the state was.
    const bool collectShown = view->PopUpCollectOn->activeSelf();
    const bool popupShown = popup->interactable();

    l2c_mail_read collected;
    collected.set_opt_type(MAIL_OPT_COLLECT);
    collected.add_id(id);
    net->Receive(LOGIC_MSG_L2C_MAIL_READ, collected.SerializeAsString());
    l2c_mail_read taken;
    taken.set_opt_type(MAIL_OPT_HOLD_ONE);
    taken.add_id(id);
    net->Receive(LOGIC_MSG_L2C_MAIL_READ, taken.SerializeAsString());
    driver.Step();

    EXPECT_EQ(view->PopUpCollectOn->activeSelf(), collectShown);
    EXPECT_EQ(popup->interactable(), popupShown);
    const auto& mail = *mails->My_MailDic.Find(id);
    EXPECT_TRUE(mail->is_collect);
    EXPECT_TRUE(mail->is_hold);
    // Collecting queues no panel, so the single entry belongs to the take.
    ASSERT_EQ(PopupMessageManager::needShows.size(), 1u) << "what was taken is still shown";
    EXPECT_EQ(PopupMessageManager::needShows[0]->type, PanelType::RewardPanel);

    // The next opening reads the mailbox whole.
    ViewMgr::CloseView<MailView>();
    driver.Step();
    ASSERT_EQ(Open(), view);
    // The row is searched for by id, since the second round lists two mails and the position is
    // not what is being checked.
    MailItemPrefabControl* entry = nullptr;
    for (auto* shown : Entries(*view))
      if (shown->m_mailid == id) entry = shown;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->TextUnderIcon->text(), "taken");
    ViewMgr::CloseView<MailView>();
    driver.Step();
  }
}

}  // namespace
}  // namespace varel::game
