// Mail, bulletins, sign-in and sharing over the network manager's receive path.
#include <nlohmann/json.hpp>

#include "config/tables/sign_in_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "config/tables/activity_tables.h"
#include "game/activities/activity_state_service.h"
#include "game/guide/player_guide_manager.h"
#include "game/notices/bulletin_sign_manager.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/mail_service.h"
#include "game/notices/share_service.h"
#include "config/tables/text_tables.h"
#include "core/time_service.h"
#include "core/utils/hash_random.h"
#include "net/auth_processor.h"
#include "resources/game_setting.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Plays the server's side towards the mail and bulletin services. A test calls a service, feeds a
// reply or an error through the network manager's receive path, and then checks the service's
// state, the packets sent, the events raised and the popups queued. Push and Error both step the
// driver, so handlers have run before the next expectation. The bulletin tests add stored
// preferences to this fixture; there a further InitializeData call on the same service stands for
// the next login, with the store carried over.
class NoticesTest : public varel::testing::GameTest {
 protected:
  // The listener counts MODULE_INIT_FINISHED, which is how tests see that a load has reported, and
  // that it did so once.
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    Messenger::AddEventListener("MODULE_INIT_FINISHED", CallBack<>([this] { ++finished; }));
  }
  // Takes the id of the server's message (L2C). The step lets the handler run on the driver's
  // thread before the test looks at the result.
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // Takes the id of the request that failed (C2L), not of the reply that was expected, because an
  // error answers a request.
  void Error(int requestId) {
    net->ReceiveError(requestId);
    driver.Step();
  }
  // Counts since the test began, so tests that care about one action compare against a count taken
  // before it.
  int SentCount(int id) const {
    int n = 0;
    for (const auto& sent : net->sentPackets) n += sent.proto == id;
    return n;
  }

  // Attachment ids are built as id * 10 + i, so a reward tells which mail it came from: mail 1
  // with two attachments gives 10 and 11, mail 2 with one gives 20. The tick is the time the mail
  // has left, where 0 is already expired.
  static MailInfo Mail(int id, int tick = 100, bool readDelete = false, int attachments = 0) {
    MailInfo mail;
    mail.set_id(id);
    mail.set_title("t" + std::to_string(id));
    mail.set_counter_tick(tick);
    mail.set_read_delete(readDelete);
    for (int i = 0; i < attachments; ++i) {
      auto* element = mail.add_attachment();
      element->set_etype(GAME_ELE_T_ITEM);
      element->set_nid(id * 10 + i);
      element->set_ncount(1);
    }
    return mail;
  }
  // Builds one page of the mailbox load. Page 0 of 0 is used by other tests as a complete mailbox
  // in a single message.
  static l2c_mail_init MailPage(int page, int total, std::vector<MailInfo> mails) {
    l2c_mail_init msg;
    msg.set_page_num(page);
    msg.set_total_page(total);
    for (auto& mail : mails) *msg.add_mails() = mail;
    return msg;
  }

  engine::Ref<NetworkManager> net;
  // Number of MODULE_INIT_FINISHED events seen so far.
  int finished = 0;
};

TEST_F(NoticesTest, TheMailboxLoadsInPagesAndReportsOnce) {
  MailService::Create();
  auto mail = MailService::gi();
  mail->InitializeData();
  // One request brings all pages; the client does not ask for them one by one.
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_MAIL_INIT), 1);
  // The second page comes first, so pages are counted and not expected in order. Its total of 2 is
  // the one the load goes by.
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(2, 2, {Mail(1), Mail(2)}));
  EXPECT_EQ(finished, 0);
  // Mail 1 is sent again on the other page with a new title. The later copy replaces the earlier
  // one, leaving two mails and not three.
  MailInfo replaced = Mail(1);
  replaced.set_title("again");
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(1, 7, {replaced}));  // a later page's total is not read
  EXPECT_EQ(finished, 1);
  ASSERT_EQ(mail->My_MailDic.size(), 2u);
  EXPECT_EQ((*mail->My_MailDic.Find(1))->title, "again");
  EXPECT_TRUE(mail->hasValidMail);
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(3, 2, {Mail(9)}));  // after completion: dropped
  EXPECT_EQ(mail->My_MailDic.size(), 2u);
}

// A creation time past the int is held to its ends, not cut to its low bits (2^32 + 5 read as 5).
TEST_F(NoticesTest, AMailsCreationTimePastTheIntIsHeldToItsEnds) {
  // A value within range passes unchanged, one above it becomes INT32_MAX and one below it
  // INT32_MIN. Dates decide the order in the mail list, so a wrapped value would put a mail in the
  // wrong place.
  for (const auto& [sent, kept] : std::vector<std::pair<int64_t, int32_t>>{
           {1700000000, 1700000000}, {(int64_t{1} << 32) + 5, INT32_MAX}, {INT64_MIN, INT32_MIN}}) {
    MailInfo info = Mail(1);
    info.set_create_time(sent);
    EXPECT_EQ(MailObject(info).date, kept) << sent;
  }
}

TEST_F(NoticesTest, AFailedMailLoadIsLoggedKeepsNothingAndStillReportsFinished) {
  MailService::Create();
  auto mail = MailService::gi();
  // Capture starts before the load so that the error line is in it.
  engine::LogCapture log;
  mail->InitializeData();
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(1, 2, {Mail(1)}));
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(1, 2, {Mail(2)}));  // a repeated page is ignored, not a failure
  // Page 1 has arrived twice out of two pages. Had the repeat been counted, the load would already
  // have reported here.
  EXPECT_EQ(finished, 0);
  Error(LOGIC_MSG_C2L_MAIL_INIT);
  // The failure still raises the event, so whoever waits for it is not held up. Mail 1, which had
  // arrived before the error, is thrown away with the rest of the partial load.
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(mail->My_MailDic.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "邮件初始化出错"));
}

TEST_F(NoticesTest, MailOperationsChangeOnlyTheMailTheReplyNames) {
  MailService::Create();
  auto mail = MailService::gi();
  mail->InitializeData();
  // Mail 1 is plain, mail 2 is read-delete with one attachment, and mail 3 is an ordinary mail
  // with one attachment.
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(0, 0, {Mail(1), Mail(2, 100, true, 1), Mail(3, 100, false, 1)}));
  // One operation and its answer: the mail asked for, the ids the reply names, whether an error
  // comes instead, and which of the two callbacks should run.
  struct Case {
    MailOptType opt;
    int id;
    std::vector<int> named;
    bool error;
    bool done, refused;
  };
  // The cases run in order on one mailbox and build on each other. Mail 3 becomes a favourite in
  // the fourth case after two attempts that change nothing, and is taken as a favourite in the
  // fifth. Reordering them changes what the final checks see.
  const Case cases[] = {
      {MAIL_OPT_READ_ONE, 1, {1}, false, true, false},
      {MAIL_OPT_COLLECT, 3, {}, false, false, true},   // not named: a refusal
      {MAIL_OPT_COLLECT, 3, {3}, true, false, false},  // an error runs neither path
      {MAIL_OPT_COLLECT, 3, {3}, false, true, false},
      {MAIL_OPT_HOLD_ONE, 3, {3}, false, true, false},  // a favourite stays, taken
      {MAIL_OPT_HOLD_ONE, 2, {2}, false, true, false},  // read-delete: gone
      {MAIL_OPT_UNCOLLECT, 3, {1}, false, false, false},  // another mail named: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.opt) + " on " + std::to_string(c.id));
    bool done = false, refused = false;
    // The callbacks write to locals of this pass, which works because the answer is delivered
    // before the pass ends.
    CallBack<> onDone([&] { done = true; });
    // Collecting is the one call here given a refusal callback, so refused can become true in
    // those cases alone.
    switch (c.opt) {
      case MAIL_OPT_READ_ONE: mail->ReadSelecteMail(c.id, onDone); break;
      case MAIL_OPT_COLLECT: mail->CollectSelectMail(c.id, onDone, CallBack<>([&] { refused = true; })); break;
      case MAIL_OPT_UNCOLLECT: mail->UnCollectSelectMail(c.id, onDone); break;
      default: mail->GetSelectMailItems(c.id, onDone); break;
    }
    // An error is matched to the request id and carries no mail ids, so the ids named in such a
    // case are not sent.
    if (c.error) {
      Error(LOGIC_MSG_C2L_MAIL_READ);
    } else {
      l2c_mail_read reply;
      reply.set_opt_type(c.opt);
      for (int id : c.named) reply.add_id(id);
      Push(LOGIC_MSG_L2C_MAIL_READ, reply);
    }
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(refused, c.refused);
  }
  // Mail 3 still being a favourite also shows that the last uncollect, answered with id 1, left it
  // alone.
  EXPECT_TRUE((*mail->My_MailDic.Find(1))->is_read);
  EXPECT_TRUE((*mail->My_MailDic.Find(3))->is_collect);
  EXPECT_TRUE((*mail->My_MailDic.Find(3))->is_hold);
  EXPECT_FALSE(mail->My_MailDic.Contains(2));
  // A read of a mail already read sends nothing.
  const auto sent = net->sentPackets.size();
  mail->ReadSelecteMail(1);
  EXPECT_EQ(net->sentPackets.size(), sent);
}

// A double tap asks once: a mail's attachments are asked for once until the answer, and never once taken.
TEST_F(NoticesTest, AMailsAttachmentsAreAskedForOnceAndNotAgainOnceTaken) {
  MailService::Create();
  auto mail = MailService::gi();
  mail->InitializeData();
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(0, 0, {Mail(3, 100, false, 1)}));
  // Nothing has been answered yet between the two calls that follow, so the second finds the first
  // still waiting and sends nothing.
  const int before = SentCount(LOGIC_MSG_C2L_MAIL_READ);
  mail->GetSelectMailItems(3);
  mail->GetSelectMailItems(3);
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_MAIL_READ), before + 1);
  l2c_mail_read reply;
  reply.set_opt_type(MAIL_OPT_HOLD_ONE);
  reply.add_id(3);
  Push(LOGIC_MSG_L2C_MAIL_READ, reply);
  // The mark must be set before the next call: the request is no longer waiting, so it is the
  // taken mark that now stops a second one.
  ASSERT_TRUE((*mail->My_MailDic.Find(3))->is_hold);
  mail->GetSelectMailItems(3);
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_MAIL_READ), before + 1) << "already taken";
  // Another operation on the same mail is its own request.
  mail->CollectSelectMail(3);
  // Neither the earlier take nor the taken mark blocks collecting; they hold back requests for the
  // attachments alone.
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_MAIL_READ), before + 2);
}

TEST_F(NoticesTest, TakingAllGathersTheNamedMailsRewardsAndTheServerPushesFollow) {
  MailService::Create();
  auto mail = MailService::gi();
  mail->InitializeData();
  // Mails 1 and 5 are read-delete, 1 with two attachments and 5 with none. Mail 2 has one
  // attachment and stays after reading. Mail 3 has nothing to take.
  Push(LOGIC_MSG_L2C_MAIL_INIT,
       MailPage(0, 0, {Mail(1, 100, true, 2), Mail(2, 100, false, 1), Mail(3), Mail(5, 100, true, 0)}));
  std::vector<int> rewards;
  // The callback gets the attachments of all named mails in one list. Their ids are noted in the
  // order received, so the order is checked too.
  mail->GetAllMailItems(CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> got) {
    for (const auto& element : got) rewards.push_back(element.nid());
  }));
  l2c_mail_read reply;
  reply.set_opt_type(MAIL_OPT_NULL);  // not looked at
  for (int id : {2, 1, 8}) reply.add_id(id);  // 8 is not held: no reward
  Push(LOGIC_MSG_L2C_MAIL_READ, reply);
  // Rewards follow the order of ids in the reply, not of the mailbox: mail 2 gives 20, then mail 1
  // gives 10 and 11, and the unknown 8 adds nothing.
  EXPECT_EQ(rewards, (std::vector<int>{20, 10, 11}));
  EXPECT_FALSE(mail->My_MailDic.Contains(1));
  EXPECT_FALSE(mail->My_MailDic.Contains(5)) << "read-delete, even unnamed and without attachments";
  EXPECT_TRUE((*mail->My_MailDic.Find(2))->is_hold);
  EXPECT_FALSE((*mail->My_MailDic.Find(3))->is_hold);  // nothing attached

  // The flag is cleared by hand so that the pushes below show which of them turns it on again.
  mail->hasValidMail = false;
  l2c_mail_send send;
  *send.mutable_mail() = Mail(3);
  send.mutable_mail()->set_is_read(true);
  Push(LOGIC_MSG_L2C_MAIL_SEND, send);
  EXPECT_FALSE(mail->hasValidMail);  // a mail held already is replaced, not new
  EXPECT_TRUE((*mail->My_MailDic.Find(3))->is_read);
  *send.mutable_mail() = Mail(4, 0);  // expired from the start
  Push(LOGIC_MSG_L2C_MAIL_SEND, send);
  // Mail 4 has no time left and still sets the flag, so a push of a new mail does so without
  // weighing its expiry.
  EXPECT_TRUE(mail->hasValidMail) << "a new mail lights the dot";
  // Withdrawing removes the mail and works the flag out again. Id 99 is not in the box, and
  // withdrawing it changes nothing.
  l2c_mail_withdraw withdraw;
  withdraw.set_id(4);
  Push(LOGIC_MSG_L2C_MAIL_WITHDRAW, withdraw);
  withdraw.set_id(99);
  Push(LOGIC_MSG_L2C_MAIL_WITHDRAW, withdraw);
  EXPECT_EQ(mail->My_MailDic.Keys(), (std::vector<int>{2, 3}));
  // Of the mails left, 2 has been taken and 3 is read with nothing attached, so neither keeps the
  // dot lit.
  EXPECT_FALSE(mail->hasValidMail) << "read, taken or without attachments";

  // A long counter does not wrap into the past.
  TimeService::Create();
  // With this server time the mail ends at 1767225600 + 2147483647 = 3914709247, past what 32 bits
  // signed can hold. Wrapped, it would be -380258049 and the mail would look long expired.
  TimeService::gi()->SetServerTime(1767225600);
  *send.mutable_mail() = Mail(6, 2147483647);
  Push(LOGIC_MSG_L2C_MAIL_SEND, send);
  EXPECT_GT((*mail->My_MailDic.Find(6))->expiretime, 2147483647LL);
  // Works the flag out again from the records. Mail 6 is unread and far from expiring, so the flag
  // holds; with a wrapped time it would drop.
  mail->UpdateValidMail();
  EXPECT_TRUE(mail->hasValidMail);
}

TEST_F(NoticesTest, TakeAllTappedTwiceAsksOnceUntilItsAnswerOrRefusal) {
  MailService::Create();
  auto mail = MailService::gi();
  mail->InitializeData();
  // Two mails hold attachments, so there is something to ask for when the taps come.
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(0, 0, {Mail(1, 100, false, 1), Mail(2, 100, false, 1)}));
  const int before = varel::testing::HeldCount(LOGIC_MSG_C2L_MAIL_READ);
  mail->GetAllMailItems();
  mail->GetAllMailItems();
  // The second call comes while the first is unanswered and adds no request.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MAIL_READ), before + 1);
  // An error has to end the waiting too, or take all would stay blocked after a single failure.
  Error(LOGIC_MSG_C2L_MAIL_READ);
  mail->GetAllMailItems();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MAIL_READ), before + 2) << "a refusal opens it";
  // The answer names no mails. It ends the waiting all the same, which the third request below
  // shows.
  l2c_mail_read reply;
  reply.set_opt_type(MAIL_OPT_HOLD_ALL);
  Push(LOGIC_MSG_L2C_MAIL_READ, reply);
  l2c_mail_send arrived;  // something to take again
  *arrived.mutable_mail() = Mail(3, 100, false, 1);
  Push(LOGIC_MSG_L2C_MAIL_SEND, arrived);
  mail->GetAllMailItems();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MAIL_READ), before + 3) << "so does the answer";
}

// Take all asks only for attachments still to take, as the mail records tell: an answer that came before the
// second tap has taken them all, and that tap sends nothing and says so.
TEST_F(NoticesTest, TakingAllWithNothingLeftToTakeSendsNothingAndSaysSo) {
  // The two texts tell the cases apart: one for a box with no mail at all, the other for mails
  // with nothing left to take.
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", {{{"Id", 2579}, {"Text", "no mail"}}, {{"Id", 2556}, {"Text", "nothing to take"}}}}});
  MailService::Create();
  auto mail = MailService::gi();
  // Collects the text messages queued since the last call and empties the queue, so each check
  // sees the tips of its own step. Panels without a string as first argument are left out.
  auto tips = [] {
    std::vector<std::string> out;
    for (const auto& shown : PopupMessageManager::needShows)
      if (const auto* text = shown->Get<std::string>(0)) out.push_back(*text);
    PopupMessageManager::needShows.clear();
    return out;
  };
  PopupMessageManager::needShows.clear();
  const int before = varel::testing::HeldCount(LOGIC_MSG_C2L_MAIL_READ);
  // The mailbox has not been loaded at this point, so it holds nothing.
  mail->GetAllMailItems();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MAIL_READ), before) << "an empty box";
  EXPECT_EQ(tips(), std::vector<std::string>{"no mail"});

  mail->InitializeData();
  // Only mail 1 has attachments. Mail 2 remains after the answer, which keeps the later tap on the
  // "nothing to take" path and off the empty-box one.
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(0, 0, {Mail(1, 100, false, 2), Mail(2), Mail(3, 100, true, 0)}));
  int answers = 0;
  // Counts how often the callback runs, to show that a tap which sends nothing does not call it.
  auto taken = CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement>) { ++answers; });
  mail->GetAllMailItems(taken);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MAIL_READ), before + 1);
  l2c_mail_read reply;
  reply.set_opt_type(MAIL_OPT_HOLD_ALL);
  reply.add_id(1);
  Push(LOGIC_MSG_L2C_MAIL_READ, reply);
  ASSERT_EQ(answers, 1);
  EXPECT_TRUE(tips().empty());
  ASSERT_FALSE(mail->My_MailDic.empty()) << "an unread mail without attachments stays";

  mail->GetAllMailItems(taken);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MAIL_READ), before + 1);
  // Mail 1 is marked taken and the other mails have no attachments. The request count and the
  // callback count both stay where they were, and the tip is the sole effect.
  EXPECT_EQ(tips(), std::vector<std::string>{"nothing to take"});
  EXPECT_EQ(answers, 1);
}

TEST_F(NoticesTest, QuestionnaireMarkersBecomeSignedLinksOnlyInTheFirstTag) {
  ConstantDB::Create();
  // There is an address row for number 2 and for no other, so <link2> can become a link while
  // <link3> has nothing to point to.
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "QuestionnaireOversea2"}, {"ValueStr", "https://q.example/s"}}}}});
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", {{{"Id", 240}, {"Text", "Answer"}}}}});
  auto settings = GameSetting::gi();
  ASSERT_TRUE(settings);
  settings->questionnaireKey = std::string(32, 'k');
  // The space and the angle bracket would break the address or the tag, so they must come out as
  // %20 and %3C.
  AuthProcessor::Account = "a b<c";
  // This id is above INT32_MAX; read as a signed 32-bit number it would print as -294967296.
  AuthProcessor::ID = 4000000000u;
  engine::LogCapture log;

  // The first tag decides which number is replaced, here 2. Both of its markers are turned into
  // links and <link1> is left as it was.
  const std::string body = MailService::ReplaceQALink("Hi <link2> and <link2>, not <link1>.");
  EXPECT_EQ(body.find("<link2>"), std::string::npos);
  EXPECT_NE(body.find("<link1>"), std::string::npos) << "other numbers stay";
  EXPECT_NE(body.find("<a href=https://q.example/s?sojumpparm=101025||"), std::string::npos);
  EXPECT_NE(body.find("||a%20b%3Cc||4000000000||"), std::string::npos) << "the account name fits the address";
  EXPECT_NE(body.find(">>>Answer<<</a>"), std::string::npos);
  // The key goes into the signature, so the capture is searched at three log levels for its plain
  // text.
  for (auto level : {engine::LogLevel::Info, engine::LogLevel::Warning, engine::LogLevel::Error})
    EXPECT_FALSE(log.Contains(level, std::string(32, 'k'))) << "the key is never logged";
  EXPECT_EQ(MailService::ReplaceQALink("x <link3> y"), "x  y") << "no address row: the marker goes";
  // In the first string the first tag is a colour, so the <link2> behind it is not looked at. The
  // others have brackets in the wrong order, the number 0, no number, or no tag at all; they come
  // back unchanged.
  for (const char* same : {"<color=red>hi</color> <link2>", "a > b < c", "<link0>", "<linkx>", "plain"})
    EXPECT_EQ(MailService::ReplaceQALink(same), same);

  // The signature joins cmd, time, uid, userid, zoneid and the key in that order.
  const std::string sign = MailService::Signature("1", "acc", 7, 3, "key");
  EXPECT_EQ(sign, Utils::GetMD5Key("101025" "1" "7" "acc" "3" "key"));
  EXPECT_NE(sign, MailService::Signature("1", "7", 0, 3, "key"));

  // Without a key no signature can be made, so the marker is dropped rather than turned into an
  // unsigned link.
  settings->questionnaireKey.clear();
  EXPECT_EQ(MailService::ReplaceQALink("<link2>"), "") << "no key: no link";
}

// Builds one page of the notice load. Pages are numbered from 0, so index 1 of 2 is the last.
l2c_notice_init NoticePage(int index, int total, uint32_t id, const std::string& title = "") {
  l2c_notice_init page;
  page.set_index(index);
  page.set_total_num(total);
  page.mutable_notice()->set_id(id);
  page.mutable_notice()->set_title(title);
  return page;
}

// Keeps the order of the list, since a replaced notice is expected to move.
std::vector<uint32_t> NoticeIds(const BulletinSignService& service) {
  std::vector<uint32_t> ids;
  for (const auto& notice : service.Notices) ids.push_back(notice->id());
  return ids;
}

// Builds a calendar for one day. A card's end time is 1000 plus its remaining seconds, so the end
// date shows which card was picked: 5 gives 1005 and -1 gives 999.
l2c_sign_in_upd Calendar(int month, int day, std::vector<int> cardSecs = {}) {
  l2c_sign_in_upd info;
  info.set_cur_month(month);
  info.set_cur_day(day);
  for (int secs : cardSecs) {
    auto* card = info.add_month_cards();
    card->set_month_card_end_time(1000 + secs);
    card->set_month_card_end_secs(secs);
  }
  return info;
}

// Adds an empty preference store, the bulletin service and a record of the tabs announced. The
// store outlives InitializeData, so a test can log in again and see what was kept.
class BulletinTest : public NoticesTest {
 protected:
  void SetUp() override {
    NoticesTest::SetUp();
    NativeDataManager::Create();
    // An empty JSON object, so there are no read marks or pending grants at the start of a test.
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    BulletinSignService::Create();
    bulletin = BulletinSignService::gi();
    // Each NEW_BULLETIN_DATA event notes its tab number, so a test can check both how many were
    // raised and for which tab.
    Messenger::AddEventListener("NEW_BULLETIN_DATA", CallBack<int>([this](int tab) { events.push_back(tab); }));
  }
  static l2c_sevenlogin_reward Seven(int day, std::vector<int> rewards) {
    l2c_sevenlogin_reward msg;
    msg.set_dayid(day);
    for (int id : rewards) Reward(msg.add_rewards(), id);
    return msg;
  }
  // Fills in an item reward in place; the id is what tests compare, and type and count stay the
  // same.
  static void Reward(PTGameElement* element, int id) {
    element->set_etype(GAME_ELE_T_ITEM);
    element->set_nid(id);
    element->set_ncount(1);
  }
  static std::vector<int> Ids(const std::vector<std::shared_ptr<PTGameElement>>& rewards) {
    std::vector<int> ids;
    for (const auto& element : rewards) ids.push_back(element->nid());
    return ids;
  }
  // Lists the day states in calendar order, so index 0 is day 1 and day n is at n - 1.
  std::vector<int32_t> States() const {
    std::vector<int32_t> states;
    for (const auto& [reward, state] : bulletin->calenderList) states.push_back(state);
    return states;
  }
  std::shared_ptr<BulletinSignService> bulletin;
  std::vector<int> events;
};

TEST_F(BulletinTest, NoticesLoadInArrivalOrderAndPushesAddReplaceAndRemove) {
  // The read mark is in the store before the load, so notice 7 arrives already read and does not
  // light the flag. Notice 5 has no mark and does.
  NativeDataManager::gi()->SetBool(BulletinSignService::NoticeKey(7), true);
  bulletin->InitializeData();
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_NOTICE_INIT), 1);
  Push(LOGIC_MSG_L2C_NOTICE_INIT, NoticePage(0, 2, 7));
  EXPECT_FALSE(bulletin->NewBulletin);  // stored as read
  Push(LOGIC_MSG_L2C_NOTICE_INIT, NoticePage(1, 2, 5));
  EXPECT_EQ(NoticeIds(*bulletin), (std::vector<uint32_t>{7, 5}));
  EXPECT_TRUE(bulletin->NewBulletin);
  // The load counts once, at its last page, not once for each page.
  EXPECT_EQ(bulletin->dataCounter, 1);

  l2c_notice_send push;
  push.mutable_notice()->set_id(7);
  push.mutable_notice()->set_title("again");
  // Type 1 adds a notice or replaces the one with the same id; type 2, used further down, removes
  // it.
  push.set_opt_type(1);
  Push(LOGIC_MSG_L2C_NOTICE_SEND, push);  // replaced, at the end
  EXPECT_EQ(NoticeIds(*bulletin), (std::vector<uint32_t>{5, 7}));
  EXPECT_EQ(bulletin->Notices.back()->title(), "again");
  push.mutable_notice()->set_id(99);
  push.set_opt_type(2);
  Push(LOGIC_MSG_L2C_NOTICE_SEND, push);  // not listed: nothing changes, still announced
  EXPECT_EQ(NoticeIds(*bulletin), (std::vector<uint32_t>{5, 7}));
  // Reading writes the mark under the notice's own key in the store. The flag stays lit until the
  // next removal works it out again.
  bulletin->SetNoticeRead(*bulletin->Notices.front());
  EXPECT_TRUE(NativeDataManager::gi()->GetBool(BulletinSignService::NoticeKey(5), false));
  EXPECT_TRUE(bulletin->NewBulletin);  // reading does not clear it
  // The push still carries type 2, so this removes notice 5. What remains is notice 7, whose mark
  // from the start still counts after its replacement.
  push.mutable_notice()->set_id(5);
  Push(LOGIC_MSG_L2C_NOTICE_SEND, push);
  EXPECT_FALSE(bulletin->NewBulletin);  // a removal that leaves nothing unread
  // One event for each of the three pushes, including the removal of the unknown 99. The two pages
  // of the load raised none.
  EXPECT_EQ(events, (std::vector<int>{0, 0, 0}));

  // One page of total 0 without a notice: an empty list that still counts.
  bulletin->InitializeData();
  // The counter is 1 again and not 2, because InitializeData starts it over for the new login.
  l2c_notice_init empty;
  Push(LOGIC_MSG_L2C_NOTICE_INIT, empty);
  EXPECT_TRUE(bulletin->Notices.empty());
  EXPECT_EQ(bulletin->dataCounter, 1);
  bulletin->InitializeData();
  Error(LOGIC_MSG_C2L_NOTICE_INIT);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LogicMsgL2CNoticeInit Error"));
  // A failed notice load is logged and does not count, so the counter stays at 0.
  EXPECT_EQ(bulletin->dataCounter, 0);
}

TEST_F(BulletinTest, TheSevenDayGrantIsKeptUntilShownAndEachReplyIsHandledOnce) {
  bulletin->InitializeData();
  // A reply with rewards is a new grant: it is stored, waits to be shown and is announced on tab
  // 2.
  Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, Seven(2, {11}));
  EXPECT_EQ(bulletin->SignData.TotalDay, 2);
  EXPECT_FALSE(bulletin->SignData.Showed);
  EXPECT_EQ(events, std::vector<int>{2});
  EXPECT_EQ(bulletin->dataCounter, 1);

  // The next login, not shown yet: a reply without rewards brings the stored grant back.
  bulletin->InitializeData();
  Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, Seven(3, {}));
  EXPECT_EQ(bulletin->dataCounter, 1);  // once, though the push handler of the first login stood
  // The reply said day 3, but the unseen grant of day 2 takes its place together with its reward.
  EXPECT_EQ(bulletin->SignData.TotalDay, 2);
  EXPECT_EQ(Ids(bulletin->SignData.Rewards), std::vector<int>{11});
  EXPECT_FALSE(bulletin->SignData.Showed);
  // Once marked as shown, the stored grant no longer comes back, so the next reply's own day 3 is
  // taken. With no rewards in it there is nothing to show and Showed is true.
  bulletin->SaveSignDataShowed();
  Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, Seven(3, {}));  // a later push
  // There was no new login in between, so this push counts on top of the earlier reply.
  EXPECT_EQ(bulletin->dataCounter, 2);
  EXPECT_EQ(bulletin->SignData.TotalDay, 3);
  EXPECT_TRUE(bulletin->SignData.Showed);

  // An error answer counts and changes no track.
  bulletin->InitializeData();
  Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, Seven(4, {12}));
  bulletin->InitializeData();
  // Unlike the notice load, a failed answer counts here. The total is 0 and not the 4 of the
  // previous login, so an error does not bring the stored grant back.
  Error(LOGIC_MSG_C2L_SEVENLOGIN_INIT);
  EXPECT_EQ(bulletin->dataCounter, 1);
  EXPECT_EQ(bulletin->SignData.TotalDay, 0);
  // The reply handler still answers after an error. A day of -3 leaves the total at 0, while the
  // message itself is counted.
  Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, Seven(-3, {13}));  // a push after the error reply stands registered
  EXPECT_EQ(bulletin->SignData.TotalDay, 0);
  EXPECT_EQ(bulletin->dataCounter, 2);
}

// prefs.json is hand-editable: a stored grant whose day is no int (or whose flag is no bool) is dropped, and a
// reward whose numbers are no int32 is skipped; a cast of 1e300 or 2^63 stopped the login.
TEST_F(BulletinTest, AStoredGrantWithNumbersThatAreNoIntIsDroppedOrLosesThatReward) {
  // Values that are valid JSON but no int32: 2^63, numbers far out of range on both sides, one
  // past either end of int32, a fraction, a string and a bool.
  const char* noInts[] = {"9223372036854775808", "1e300", "-1e300", "2147483648", "-2147483649", "1.5", "\"7\"", "true"};
  // Writes the record as raw text under the service's own key and then logs in, so the service has
  // to parse it as it would from the file.
  auto login = [&](const std::string& record) {
    NativeDataManager::gi()->SetString(BulletinSignService::kSignDataKey, record);
    bulletin->InitializeData();
    Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, Seven(3, {}));  // no rewards: the stored grant, if any, comes back
  };
  // Puts the record together from text so that numbers reach the parser as spelled. The second
  // reward, 12, is always valid, which shows whether one bad reward is skipped or the whole list
  // is lost.
  auto grant = [](const std::string& day, const std::string& count, const std::string& id = "11",
                  const std::string& showed = "false") {
    return R"({"TotalDay": )" + day + R"(, "Rewards": [{"etype": 1, "nid": )" + id + R"(, "ncount": )" + count +
           R"(}, {"etype": 1, "nid": 12, "ncount": 1}], "Showed": )" + showed + "}";
  };
  // A sound record first, to show that it does come back: the stored day 2 wins over the reply's
  // day 3, and both rewards are there.
  login(grant("2", "4"));
  EXPECT_EQ(bulletin->SignData.TotalDay, 2);
  EXPECT_EQ(Ids(bulletin->SignData.Rewards), (std::vector<int>{11, 12}));
  for (const char* value : noInts) {
    SCOPED_TRACE(value);
    // Each bad value is tried as the day, then as the first reward's count, then as its id. A bad
    // day drops the whole record; a bad count or id drops that reward and keeps the day.
    login(grant(value, "4"));
    EXPECT_EQ(bulletin->SignData.TotalDay, 3) << "dropped: the reply's day";
    EXPECT_TRUE(bulletin->SignData.Showed);
    login(grant("2", value));
    EXPECT_EQ(bulletin->SignData.TotalDay, 2);
    EXPECT_EQ(Ids(bulletin->SignData.Rewards), std::vector<int>{12});
    login(grant("2", "4", value));
    EXPECT_EQ(Ids(bulletin->SignData.Rewards), std::vector<int>{12});
  }
  // A 1 in place of true or false is not accepted as a flag, so the reply's day 3 stands.
  login(grant("2", "4", "11", "1"));
  EXPECT_EQ(bulletin->SignData.TotalDay, 3) << "a flag that is no bool drops the record";
}

TEST_F(BulletinTest, TheCalendarMarksDaysAndKeepsItsPendingRewardsAcrossLogins) {
  // Ids are month * 100 + day, so 203 is the third of February. February is given 29 rows, one
  // more than it has in the year set below.
  json rows = json::array();
  for (int month : {2, 3})
    for (int day = 1; day <= (month == 2 ? 29 : 31); ++day)
      rows.push_back({{"Id", month * 100 + day}, {"Month", month}, {"Day", day}, {"Reward", month * 100 + day}});
  DailySignInDB::Create();
  DailySignInDB::gi()->Init(json{{"DailySignIn", rows}});
  TimeService::Create();
  TimeService::gi()->SetServerTime(1677628800);  // 2023-03-01, not a leap year

  bulletin->InitializeData();
  l2c_sign_in_init init;
  *init.mutable_info() = Calendar(2, 4, {5, -1});
  // Days 1 and 3 are real punches. 0 and 40 lie outside the month and must be passed over without
  // touching an entry.
  for (int day : {1, 3, 0, 40}) init.add_punch_days(day);
  Reward(init.mutable_info()->add_eles(), 7);
  Reward(init.mutable_info()->add_month(), 8);
  Push(LOGIC_MSG_L2C_SIGN_IN_INIT, init);
  ASSERT_EQ(bulletin->calenderList.size(), 28u);  // the 29th row dropped
  auto states = States();
  // Punched days 1 and 3 read 0 and the missed day 2 reads 3. Day 4 is today but not punched, so
  // it reads 2 like day 5, which is still to come.
  EXPECT_EQ(std::vector<int32_t>(states.begin(), states.begin() + 5), (std::vector<int32_t>{0, 3, 0, 2, 2}));
  EXPECT_TRUE(bulletin->HasMonthCard);  // the first card alone counts
  EXPECT_EQ(bulletin->monthcardEndDate, 1005);
  EXPECT_EQ(Ids(bulletin->signInRewards), (std::vector<int>{7, 8}));

  // Same month, day 28, then an update whose day the short month has no entry for.
  Push(LOGIC_MSG_L2C_SIGN_IN_UPD, Calendar(2, 28));
  // An update within the same month moves the mark for today: day 28 reads 1, and the day before
  // it reads 0.
  EXPECT_EQ(States()[26], 0);
  EXPECT_EQ(States()[27], 1);
  EXPECT_TRUE(bulletin->signInRewards.empty());  // the push replaced what was still to show
  // The list has 28 entries, so day 31 has none to mark; the list must neither grow nor be written
  // past its end.
  Push(LOGIC_MSG_L2C_SIGN_IN_UPD, Calendar(2, 31));
  EXPECT_EQ(bulletin->calenderList.size(), 28u);
  // Outside the calendar: ignored.
  Push(LOGIC_MSG_L2C_SIGN_IN_UPD, Calendar(13, 1));
  EXPECT_EQ(bulletin->month, 2);
  // A new month on day 1: only today counts.
  Push(LOGIC_MSG_L2C_SIGN_IN_UPD, Calendar(3, 1));
  // A changed month rebuilds the list from that month's rows.
  EXPECT_EQ(States()[0], 1);
  Push(LOGIC_MSG_L2C_SIGN_IN_UPD, Calendar(3, 1));  // day 1 again: entry 0 ends as today
  EXPECT_EQ(States()[0], 1);
  auto upd = Calendar(3, 3);
  Reward(upd.add_eles(), 9);
  // A month that differs from the update's makes the service rebuild the list instead of moving
  // the mark.
  bulletin->month = 0;  // as if the month had turned
  Push(LOGIC_MSG_L2C_SIGN_IN_UPD, upd);
  states = States();
  // An update carries no punch days, so after the rebuild days 1 and 2 count as missed (3). Today,
  // day 3, reads 1 and day 4 reads 2.
  EXPECT_EQ(std::vector<int32_t>(states.begin(), states.begin() + 4), (std::vector<int32_t>{3, 3, 1, 2}));
  // Six updates were pushed and five events came: month 13 raised none, and neither did the load
  // at the start.
  EXPECT_EQ(events, (std::vector<int>{3, 3, 3, 3, 3}));

  // The next login's load brings no rewards: the pending one comes back from the store.
  bulletin->InitializeData();
  l2c_sign_in_init again;
  *again.mutable_info() = Calendar(3, 3);
  Push(LOGIC_MSG_L2C_SIGN_IN_INIT, again);
  EXPECT_EQ(Ids(bulletin->signInRewards), std::vector<int>{9});
  // Clears the pending rewards in the store as well as in memory; otherwise the following login
  // would bring reward 9 back again.
  bulletin->ClearCalenderReward();
  bulletin->InitializeData();
  Push(LOGIC_MSG_L2C_SIGN_IN_INIT, again);
  EXPECT_TRUE(bulletin->signInRewards.empty());
  bulletin->InitializeData();
  // A failed calendar load is logged and leaves the counter at 0, as with the notices and unlike
  // the seven-day reply.
  Error(LOGIC_MSG_C2L_SIGN_IN_INIT);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "拉取每日签到错误"));
  EXPECT_EQ(bulletin->dataCounter, 0);
}

TEST_F(BulletinTest, ActivitySignInsKeepUnseenGrantsAndGoWhenTheirActivityCannotBeEntered) {
  bulletin->InitializeData();
  l2c_activitylogin_upd upd;
  upd.set_activity_id(9);
  // Two days in total with a reward makes a grant to show, announced on tab 1.
  upd.set_total_days(2);
  Reward(upd.add_rewards(), 5);
  Push(LOGIC_MSG_L2C_ACTIVITYLOGIN_UPD, upd);
  EXPECT_TRUE(bulletin->needShowActivity());
  EXPECT_EQ(events, std::vector<int>{1});

  bulletin->InitializeData();  // the next login: nothing new granted
  l2c_activitylogin_init init;
  auto* same = init.add_infos();
  same->set_activity_id(9);
  // The total of 2 matches the stored grant, so the unseen reward is put back although this reply
  // brings none.
  same->set_total_days(2);
  auto* other = init.add_infos();
  other->set_activity_id(10);
  other->set_total_days(1);
  Push(LOGIC_MSG_L2C_ACTIVITYLOGIN_INIT, init);
  ASSERT_EQ(bulletin->activitySignData.size(), 2u);
  EXPECT_FALSE(bulletin->activitySignData.Find(9)->Showed);  // the earlier grant of that day is back
  EXPECT_EQ(Ids(bulletin->activitySignData.Find(9)->Rewards), std::vector<int>{5});
  // Activity 10 has no rewards in the reply and no grant in the store, so it counts as shown.
  EXPECT_TRUE(bulletin->activitySignData.Find(10)->Showed);
  // Activity 9 was the one entry still to show, so marking it is enough to turn the answer to
  // false.
  bulletin->MarkActivityRead(9);
  EXPECT_FALSE(bulletin->needShowActivity());

  auto activity = std::make_shared<ActivityInfo>();
  activity->Id = 10;
  activity->Model = std::make_shared<ActivitySummaryModel>();
  activity->Model->ActivityType = static_cast<int>(ActivityType::ContinualLogin);
  // The end lies an hour ahead, so it is the condition flag and not the time that decides below.
  activity->EndTimeStamp = Utils::SecondsTimeStamp() + 3600;
  activity->HasMetConditions = true;
  Messenger::DispatchEvent("ACTIVITY_INFO_REFRESH", activity);
  EXPECT_EQ(bulletin->activitySignData.size(), 2u);
  // The same object is sent twice with just this flag changed, which ties the removal of activity
  // 10 to it.
  activity->HasMetConditions = false;
  Messenger::DispatchEvent("ACTIVITY_INFO_REFRESH", activity);
  EXPECT_EQ(bulletin->activitySignData.size(), 1u);
  // The removal is announced with -1, which is none of the tab numbers used by the other events.
  EXPECT_EQ(events.back(), -1);
}

TEST_F(BulletinTest, TheBulletinOpensByItselfForWhatIsNewAndNeverDuringATutorial) {
  AccumulatingSignRewardDB::Create();
  // Three rows mean three days of rewards, so a grant of day 3 is the last that can be shown and
  // day 4 lies past them.
  AccumulatingSignRewardDB::gi()->Init(json{{"AccumulatingSignReward", {{{"Id", 1}}, {{"Id", 2}}, {{"Id", 3}}}}});
  FunctionService::Create();
  // A reference to the live table, so a case can close a function by writing to it and the manager
  // sees the change.
  auto& server = FunctionService::gi()->ServerFunctionStatus;
  auto manager = BulletinSignManager::Create(true);
  auto guide = PlayerGuideManager::Create(true);
  // A situation is described by the one change it makes to a neutral state, plus the answer
  // expected from the manager.
  struct Case {
    const char* name;
    std::function<void()> set;
    bool expect;
  };
  const std::vector<Case> cases = {
      {"nothing new", [] {}, false},
      {"new notice", [&] { bulletin->NewBulletin = true; }, true},
      {"new notice, function closed", [&] { bulletin->NewBulletin = true; server[3001] = false; }, false},
      {"7-day grant", [&] { bulletin->SignData = {3, {}, false}; }, true},
      {"7-day grant past the rows", [&] { bulletin->SignData = {4, {}, false}; }, false},
      {"calendar grant", [&] { bulletin->signInRewards.push_back(std::make_shared<PTGameElement>()); }, true},
      {"activity grant", [&] { bulletin->activitySignData.Set(3, SignData{1, {}, false}); }, true},
      {"during a tutorial", [&] { bulletin->NewBulletin = true; guide->inGuideProgressing = true; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All four functions are opened again before each case, since an earlier one closes 3001.
    for (int id : {3001, 3201, 3202, 3203}) server[id] = true;
    bulletin->NewBulletin = false;
    // Neutral means day 0 and already shown. The other sources are emptied as well, so the answer
    // depends on the single change made by set.
    bulletin->SignData = {0, {}, true};
    bulletin->signInRewards.clear();
    bulletin->activitySignData = {};
    guide->inGuideProgressing = false;
    // Must come after the resets above, which would otherwise wipe out the case's change.
    c.set();
    EXPECT_EQ(manager->IsNeedToShowBulletin(), c.expect);
  }
}

}  // namespace
}  // namespace varel::game
