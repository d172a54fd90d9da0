// Mail, bulletins, sign-in and sharing over the network manager's receive path.
#include <nlohmann/json.hpp>

#include "config/tables/sign_in_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/base/log.h"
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

namespace varel::game {
namespace {

using nlohmann::json;

class NoticesTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    Messenger::AddEventListener("MODULE_INIT_FINISHED", CallBack<>([this] { ++finished; }));
  }
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  void Error(int requestId) {
    net->ReceiveError(requestId);
    driver.Step();
  }
  int SentCount(int id) const {
    int n = 0;
    for (const auto& sent : net->sentPackets) n += sent.proto == id;
    return n;
  }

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
  static l2c_mail_init MailPage(int page, int total, std::vector<MailInfo> mails) {
    l2c_mail_init msg;
    msg.set_page_num(page);
    msg.set_total_page(total);
    for (auto& mail : mails) *msg.add_mails() = mail;
    return msg;
  }

  engine::Ref<NetworkManager> net;
  int finished = 0;
};

TEST_F(NoticesTest, TheMailboxLoadsInPagesAndReportsOnce) {
  MailService::Create();
  auto mail = MailService::gi();
  mail->InitializeData();
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_MAIL_INIT), 1);
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(2, 2, {Mail(1), Mail(2)}));
  EXPECT_EQ(finished, 0);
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

TEST_F(NoticesTest, AFailedMailLoadIsLoggedKeepsNothingAndStillReportsFinished) {
  MailService::Create();
  auto mail = MailService::gi();
  engine::LogCapture log;
  mail->InitializeData();
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(1, 2, {Mail(1)}));
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(1, 2, {Mail(2)}));  // a repeated page is ignored, not a failure
  EXPECT_EQ(finished, 0);
  Error(LOGIC_MSG_C2L_MAIL_INIT);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(mail->My_MailDic.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "邮件初始化出错"));
}

TEST_F(NoticesTest, MailOperationsChangeOnlyTheMailTheReplyNames) {
  MailService::Create();
  auto mail = MailService::gi();
  mail->InitializeData();
  Push(LOGIC_MSG_L2C_MAIL_INIT, MailPage(0, 0, {Mail(1), Mail(2, 100, true, 1), Mail(3, 100, false, 1)}));
  struct Case {
    MailOptType opt;
    int id;
    std::vector<int> named;
    bool error;
    bool done, refused;
  };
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
    CallBack<> onDone([&] { done = true; });
    switch (c.opt) {
      case MAIL_OPT_READ_ONE: mail->ReadSelecteMail(c.id, onDone); break;
      case MAIL_OPT_COLLECT: mail->CollectSelectMail(c.id, onDone, CallBack<>([&] { refused = true; })); break;
      case MAIL_OPT_UNCOLLECT: mail->UnCollectSelectMail(c.id, onDone); break;
      default: mail->GetSelectMailItems(c.id, onDone); break;
    }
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
  EXPECT_TRUE((*mail->My_MailDic.Find(1))->is_read);
  EXPECT_TRUE((*mail->My_MailDic.Find(3))->is_collect);
  EXPECT_TRUE((*mail->My_MailDic.Find(3))->is_hold);
  EXPECT_FALSE(mail->My_MailDic.Contains(2));
  // A read of a mail already read sends nothing.
  const auto sent = net->sentPackets.size();
  mail->ReadSelecteMail(1);
  EXPECT_EQ(net->sentPackets.size(), sent);
}

TEST_F(NoticesTest, TakingAllGathersTheNamedMailsRewardsAndTheServerPushesFollow) {
  MailService::Create();
  auto mail = MailService::gi();
  mail->InitializeData();
  Push(LOGIC_MSG_L2C_MAIL_INIT,
       MailPage(0, 0, {Mail(1, 100, true, 2), Mail(2, 100, false, 1), Mail(3), Mail(5, 100, true, 0)}));
  std::vector<int> rewards;
  mail->GetAllMailItems(CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> got) {
    for (const auto& element : got) rewards.push_back(element.nid());
  }));
  l2c_mail_read reply;
  reply.set_opt_type(MAIL_OPT_NULL);  // not looked at
  for (int id : {2, 1, 8}) reply.add_id(id);  // 8 is not held: no reward
  Push(LOGIC_MSG_L2C_MAIL_READ, reply);
  EXPECT_EQ(rewards, (std::vector<int>{20, 10, 11}));
  EXPECT_FALSE(mail->My_MailDic.Contains(1));
  EXPECT_FALSE(mail->My_MailDic.Contains(5)) << "read-delete, even unnamed and without attachments";
  EXPECT_TRUE((*mail->My_MailDic.Find(2))->is_hold);
  EXPECT_FALSE((*mail->My_MailDic.Find(3))->is_hold);  // nothing attached

  mail->hasValidMail = false;
  l2c_mail_send send;
  *send.mutable_mail() = Mail(3);
  send.mutable_mail()->set_is_read(true);
  Push(LOGIC_MSG_L2C_MAIL_SEND, send);
  EXPECT_FALSE(mail->hasValidMail);  // a mail held already is replaced, not new
  EXPECT_TRUE((*mail->My_MailDic.Find(3))->is_read);
  *send.mutable_mail() = Mail(4, 0);  // expired from the start
  Push(LOGIC_MSG_L2C_MAIL_SEND, send);
  EXPECT_TRUE(mail->hasValidMail) << "a new mail lights the dot";
  l2c_mail_withdraw withdraw;
  withdraw.set_id(4);
  Push(LOGIC_MSG_L2C_MAIL_WITHDRAW, withdraw);
  withdraw.set_id(99);
  Push(LOGIC_MSG_L2C_MAIL_WITHDRAW, withdraw);
  EXPECT_EQ(mail->My_MailDic.Keys(), (std::vector<int>{2, 3}));
  EXPECT_FALSE(mail->hasValidMail) << "read, taken or without attachments";

  // A long counter does not wrap into the past.
  TimeService::Create();
  TimeService::gi()->SetServerTime(1767225600);
  *send.mutable_mail() = Mail(6, 2147483647);
  Push(LOGIC_MSG_L2C_MAIL_SEND, send);
  EXPECT_GT((*mail->My_MailDic.Find(6))->expiretime, 2147483647LL);
  mail->UpdateValidMail();
  EXPECT_TRUE(mail->hasValidMail);
}

TEST_F(NoticesTest, TakingAllFromAnEmptyMailboxSendsNothing) {
  MailService::Create();
  const auto sent = net->sentPackets.size();
  MailService::gi()->GetAllMailItems();
  EXPECT_EQ(net->sentPackets.size(), sent);
}

TEST_F(NoticesTest, QuestionnaireMarkersBecomeSignedLinksOnlyInTheFirstTag) {
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "QuestionnaireOversea2"}, {"ValueStr", "https://q.example/s"}}}}});
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", {{{"Id", 240}, {"Text", "Answer"}}}}});
  auto settings = GameSetting::gi();
  ASSERT_TRUE(settings);
  settings->questionnaireKey = std::string(32, 'k');
  AuthProcessor::Account = "a b<c";
  AuthProcessor::ID = 4000000000u;
  engine::LogCapture log;

  const std::string body = MailService::ReplaceQALink("Hi <link2> and <link2>, not <link1>.");
  EXPECT_EQ(body.find("<link2>"), std::string::npos);
  EXPECT_NE(body.find("<link1>"), std::string::npos) << "other numbers stay";
  EXPECT_NE(body.find("<a href=https://q.example/s?sojumpparm=101025||"), std::string::npos);
  EXPECT_NE(body.find("||a%20b%3Cc||4000000000||"), std::string::npos) << "the account name fits the address";
  EXPECT_NE(body.find(">>>Answer<<</a>"), std::string::npos);
  for (auto level : {engine::LogLevel::Info, engine::LogLevel::Warning, engine::LogLevel::Error})
    EXPECT_FALSE(log.Contains(level, std::string(32, 'k'))) << "the key is never logged";
  EXPECT_EQ(MailService::ReplaceQALink("x <link3> y"), "x  y") << "no address row: the marker goes";
  for (const char* same : {"<color=red>hi</color> <link2>", "a > b < c", "<link0>", "<linkx>", "plain"})
    EXPECT_EQ(MailService::ReplaceQALink(same), same);

  // The signature joins cmd, time, uid, userid, zoneid and the key in that order.
  const std::string sign = MailService::Signature("1", "acc", 7, 3, "key");
  EXPECT_EQ(sign, Utils::GetMD5Key("101025" "1" "7" "acc" "3" "key"));
  EXPECT_NE(sign, MailService::Signature("1", "7", 0, 3, "key"));

  settings->questionnaireKey.clear();
  EXPECT_EQ(MailService::ReplaceQALink("<link2>"), "") << "no key: no link";
}

l2c_notice_init NoticePage(int index, int total, uint32_t id, const std::string& title = "") {
  l2c_notice_init page;
  page.set_index(index);
  page.set_total_num(total);
  page.mutable_notice()->set_id(id);
  page.mutable_notice()->set_title(title);
  return page;
}

std::vector<uint32_t> NoticeIds(const BulletinSignService& service) {
  std::vector<uint32_t> ids;
  for (const auto& notice : service.notices) ids.push_back(notice->id());
  return ids;
}

TEST_F(NoticesTest, NoticesLoadInArrivalOrderAndPushesApplyTheirOperation) {
  BulletinSignService::Create();
  auto bulletin = BulletinSignService::gi();
  bulletin->InitializeData();
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_NOTICE_INIT), 1);
  Push(LOGIC_MSG_L2C_NOTICE_INIT, NoticePage(0, 3, 5));
  Push(LOGIC_MSG_L2C_NOTICE_INIT, NoticePage(2, 3, 7));
  EXPECT_TRUE(bulletin->notices.empty());
  Push(LOGIC_MSG_L2C_NOTICE_INIT, NoticePage(1, 3, 5, "later"));  // the same id: the later one, at its place
  EXPECT_EQ(NoticeIds(*bulletin), (std::vector<uint32_t>{7, 5}));
  EXPECT_EQ(bulletin->notices.back()->title(), "later");
  EXPECT_TRUE(bulletin->hasNewNotice);

  int changes = 0;
  Messenger::AddEventListener("NEW_BULLETIN_DATA", CallBack<int>([&](int value) { changes += value == 0; }));
  l2c_notice_send push;
  push.mutable_notice()->set_id(7);
  push.set_opt_type(1);
  Push(LOGIC_MSG_L2C_NOTICE_SEND, push);  // moves to the end
  EXPECT_EQ(NoticeIds(*bulletin), (std::vector<uint32_t>{5, 7}));
  push.set_opt_type(0);
  Push(LOGIC_MSG_L2C_NOTICE_SEND, push);  // no operation, still announced
  bulletin->MarkNoticeOpened(7);
  push.mutable_notice()->set_id(5);
  push.set_opt_type(2);
  Push(LOGIC_MSG_L2C_NOTICE_SEND, push);
  EXPECT_EQ(NoticeIds(*bulletin), (std::vector<uint32_t>{7}));
  EXPECT_FALSE(bulletin->hasNewNotice);  // every notice left is opened
  EXPECT_EQ(changes, 3);
}

TEST_F(NoticesTest, AFailedNoticeLoadKeepsTheListAndIsLogged) {
  BulletinSignService::Create();
  auto bulletin = BulletinSignService::gi();
  engine::LogCapture log;
  bulletin->InitializeData();
  Push(LOGIC_MSG_L2C_NOTICE_INIT, NoticePage(4, 2, 5));
  Error(LOGIC_MSG_C2L_NOTICE_INIT);
  EXPECT_TRUE(bulletin->notices.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LogicMsgL2CNoticeInit Error"));
}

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

TEST_F(NoticesTest, TheCalendarChecksTheServersMonthAndDaysBeforeUsingThem) {
  BulletinSignService::Create();
  auto bulletin = BulletinSignService::gi();
  bulletin->InitializeData();
  engine::LogCapture log;
  l2c_sign_in_init init;
  *init.mutable_info() = Calendar(3, 4, {5, -1});
  for (int day : {1, 2, 0, 40, 4}) init.add_punch_days(day);
  init.mutable_info()->add_eles()->set_nid(7);
  init.mutable_info()->add_month()->set_nid(8);
  Push(LOGIC_MSG_L2C_SIGN_IN_INIT, init);
  EXPECT_EQ(bulletin->signedDays, (std::set<int>{1, 2, 4}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "signed day 40"));
  EXPECT_TRUE(bulletin->hasMonthCard);  // the first card alone counts
  EXPECT_EQ(bulletin->monthCardEndTime, 1005);
  ASSERT_EQ(bulletin->signRewards.size(), 2u);
  EXPECT_EQ(bulletin->signRewards[0]->nid(), 7);  // eles first

  struct Case {
    int month, day;
    std::set<int> signedAfter;
    int curMonth;
  };
  const Case cases[] = {
      {13, 5, {1, 2, 4}, 3},  // outside 1 to 12: ignored
      {0, 5, {1, 2, 4}, 3},
      {3, 6, {1, 2, 4, 5, 6}, 3},  // the same month: today and the day before
      {4, 1, {1}, 4},              // a new month starts with today alone
      {4, 31, {1}, 4},             // April has no 31st: not marked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day));
    Push(LOGIC_MSG_L2C_SIGN_IN_UPD, Calendar(c.month, c.day));
    EXPECT_EQ(bulletin->signedDays, c.signedAfter);
    EXPECT_EQ(bulletin->curMonth, c.curMonth);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "month 13 outside 1 to 12"));
  EXPECT_FALSE(bulletin->hasMonthCard);
  EXPECT_EQ(bulletin->monthCardEndTime, -1);
  EXPECT_TRUE(bulletin->signRewards.empty());  // a push replaces what was still to show
}

TEST_F(NoticesTest, TheLoginBonusChecksItsDayAndKeepsAnUnseenRecord) {
  AccumulatingSignRewardDB::Create();
  AccumulatingSignRewardDB::gi()->Init(json{{"AccumulatingSignReward", {{{"Id", 1}}, {{"Id", 2}}, {{"Id", 3}}}}});
  BulletinSignService::Create();
  auto bulletin = BulletinSignService::gi();
  bulletin->InitializeData();
  auto bonus = [](int day, bool reward) {
    l2c_sevenlogin_reward msg;
    msg.set_dayid(day);
    if (reward) msg.add_rewards()->set_nid(day);
    return msg;
  };
  Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, bonus(2, true));  // the reply; then the push handler stands
  EXPECT_EQ(bulletin->loginBonus.days, 2);
  EXPECT_FALSE(bulletin->loginBonus.shown);
  Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, bonus(3, false));  // the unseen record stays
  EXPECT_EQ(bulletin->loginBonus.days, 2);
  engine::LogCapture log;
  Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, bonus(4, true));  // beyond the configured days
  Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, bonus(-1, true));
  EXPECT_EQ(bulletin->loginBonus.days, 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
  bulletin->loginBonus.shown = true;
  Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, bonus(3, false));
  EXPECT_EQ(bulletin->loginBonus.days, 3);
  EXPECT_TRUE(bulletin->loginBonus.shown);
}

TEST_F(NoticesTest, ActivitySignInsKeepUnseenRewardsAcrossTheLoginReply) {
  BulletinSignService::Create();
  auto bulletin = BulletinSignService::gi();
  bulletin->InitializeData();
  l2c_activitylogin_upd upd;
  upd.set_activity_id(9);
  upd.set_total_days(2);
  upd.add_rewards()->set_nid(5);
  Push(LOGIC_MSG_L2C_ACTIVITYLOGIN_UPD, upd);
  EXPECT_FALSE(bulletin->activitySigns.Find(9)->shown);

  bulletin->InitializeData();  // the next login
  l2c_activitylogin_init init;
  auto* same = init.add_infos();
  same->set_activity_id(9);
  same->set_total_days(2);
  auto* other = init.add_infos();
  other->set_activity_id(10);
  other->set_total_days(1);
  Push(LOGIC_MSG_L2C_ACTIVITYLOGIN_INIT, init);
  ASSERT_EQ(bulletin->activitySigns.size(), 2u);
  EXPECT_FALSE(bulletin->activitySigns.Find(9)->shown);  // the earlier grant is still to be seen
  EXPECT_EQ(bulletin->activitySigns.Find(9)->rewards.size(), 1u);
  EXPECT_TRUE(bulletin->activitySigns.Find(10)->shown);
}

TEST_F(NoticesTest, DataCountsAsCollectedAfterMoreThanTwoReplies) {
  BulletinSignService::Create();
  auto bulletin = BulletinSignService::gi();
  bulletin->InitializeData();
  Push(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, l2c_sevenlogin_reward());
  Error(LOGIC_MSG_C2L_SIGN_IN_INIT);
  EXPECT_FALSE(bulletin->HasDataCollected);
  Push(LOGIC_MSG_L2C_ACTIVITYLOGIN_INIT, l2c_activitylogin_init());
  EXPECT_TRUE(bulletin->HasDataCollected);
}

TEST_F(NoticesTest, ASuccessfulShareClaimsOnlyACollectableCoveredEntry) {
  ShareDB::Create();
  ShareDB::gi()->Init(json{{"Share", {{{"Id", 1}, {"FunctionId", "3|4"}}, {{"Id", 2}, {"FunctionId", "5"}}}}});
  ShareService::Create();
  auto share = ShareService::gi();
  share->InitializeData();
  l2c_share_init init;
  auto* info = init.add_infos();
  info->set_id(2);
  info->set_is_reward(false);
  Push(LOGIC_MSG_L2C_SHARE_INIT, init);

  std::vector<int> shown;
  auto onRewards = CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> got) {
    for (const auto& element : got) shown.push_back(element.nid());
  });
  share->OnShareSucceeded(5, onRewards);  // its entry is spent
  share->OnShareSucceeded(9, onRewards);  // no entry covers it
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_SHARE_REWARD), 0);
  share->OnShareSucceeded(4, onRewards);  // entry 1 was not named: collectable
  ASSERT_EQ(SentCount(LOGIC_MSG_C2L_SHARE_REWARD), 1);
  c2l_share_reward sent;
  ASSERT_TRUE(sent.ParseFromString(net->sentPackets.back().bytes));
  EXPECT_EQ(sent.id(), 1);
  l2c_share_reward reply;
  reply.add_awards()->set_nid(77);
  Push(LOGIC_MSG_L2C_SHARE_REWARD, reply);  // result false: nothing shown
  share->OnShareSucceeded(3, onRewards);
  reply.set_result(true);
  Push(LOGIC_MSG_L2C_SHARE_REWARD, reply);
  EXPECT_EQ(shown, (std::vector<int>{77}));

  l2c_share_upd upd;
  upd.set_id(1);
  Push(LOGIC_MSG_L2C_SHARE_UPD, upd);
  EXPECT_FALSE(share->IsCollectable(1));
}

}  // namespace
}  // namespace varel::game
