// The stand-in's answers to the shop, gacha, recharge, event and social requests as the client's network
// manager receives them: paged answers of one or several ids, pushes among them, replies under other names,
// the App Store receipt's pages and verdict, plain sends, and the login loads' records and errors.
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/base/text.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::standin {
namespace {

using game::NetworkManager;
using game::TcpClientEventArgs;

std::set<int> TableIds(const std::string& name) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::set<int> ids;
  for (const auto& row : doc.at(name)) ids.insert(row.at("Id").get<int>());
  return ids;
}

template <class M>
M Parsed(const TcpClientEventArgs& args) {
  M message;
  EXPECT_TRUE(message.ParseFromString(args.msg)) << args.msgId;
  return message;
}

class ShopEventsSocialLoopback : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ASSERT_TRUE(AddAccount("ada"));
    ASSERT_TRUE(LogInWithoutServices("ada")) << "logged on";
  }

  std::optional<TcpClientEventArgs> Ask(int request, const google::protobuf::Message& message, int reply) {
    std::optional<TcpClientEventArgs> got;
    net->SendPktWithCallback(request, message, reply, NetworkManager::Handler([&](TcpClientEventArgs a) { got = a; }));
    Pump([&] { return got.has_value(); });
    return got;
  }

  struct Paged {
    bool failed = false;
    NetworkManager::PagedResult pages;
    std::vector<std::pair<int, int>> arrivals;  // (reply id, page index) as the frames came
    std::string opId;                           // the request's
  };
  // A paged request (with an empty body) of several reply ids; nothing when no callback came within `ms`.
  std::optional<Paged> AskPaged(int request, const std::map<int, NetworkManager::FrameFunc>& funcs, int ms = 3000) {
    auto paged = std::make_shared<Paged>();
    bool called = false;
    std::vector<int> ids;
    std::map<int, NetworkManager::FrameFunc> recording;
    for (const auto& [id, func] : funcs) {
      ids.push_back(id);
      recording[id] = [paged, id = id, func = func](const TcpClientEventArgs& a) {
        auto page = func(a);
        paged->arrivals.emplace_back(id, page.first);
        return page;
      };
    }
    net->SendPktWithMultipleCallback(request, kEmpty, ids,
                                     NetworkManager::PagedCallback([&](bool failed, NetworkManager::PagedResult r) {
                                       called = true;
                                       paged->failed = failed;
                                       paged->pages = std::move(r);
                                     }),
                                     recording);
    paged->opId = net->sentPackets.back().guid;
    Pump([&] { return called; }, ms);
    if (!called) return std::nullopt;
    return *paged;
  }

  // Pumps until the stand-in has read `count` frames of `id`, then a little longer for anything it sends.
  bool Settle(int id, size_t count) {
    bool read = false;
    Pump([&] { return read = standIn->logic.WaitForReceived(id, count, std::chrono::milliseconds(0)); });
    Pump([] { return false; }, 100);
    return read;
  }

  const c2l_achievement_init kEmpty;  // a message without fields: a body of no bytes
};

template <class M>
NetworkManager::FrameFunc PageOf() {
  return [](const TcpClientEventArgs& a) {
    M m;
    m.ParseFromString(a.msg);
    return std::make_pair(m.page_num(), m.total_page());
  };
}
const NetworkManager::FrameFunc kSingle = [](const TcpClientEventArgs&) { return std::make_pair(0, 1); };

// The level's reply stands among the pages wherever it comes; a push of the same id between them comes
// without the request's op id, to the push handlers.
TEST_F(ShopEventsSocialLoopback, AchievementPagesAndLevelInAnyOrderWithAPushBetween) {
  const std::map<int, NetworkManager::FrameFunc> funcs = {
      {LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, PageOf<l2c_achievement_stage_init>()},
      {LOGIC_MSG_L2C_ACHIEVEMENT_UPD, kSingle}};
  auto files = AskPaged(LOGIC_MSG_C2L_ACHIEVEMENT_INIT, funcs);
  ASSERT_TRUE(files && !files->failed);
  EXPECT_EQ(files->arrivals, (std::vector<std::pair<int, int>>{{56002, 1}, {56011, 0}, {56002, 2}}));
  int stages = 0;
  for (const auto& [index, page] : files->pages.at(56002)) stages += Parsed<l2c_achievement_stage_init>(page).stage_size();
  EXPECT_EQ(stages, 3);

  standIn->logic.fixtures.Override(R"({"request": 56001, "replies": [
    {"message": "l2c_achievement_stage_init", "json": {"totalPage": 2, "pageNum": 2}},
    {"message": "l2c_achievement_upd", "json": {"nowLevel": 2, "exp": 150}},
    {"message": "l2c_achievement_upd", "push": true, "json": {"nowLevel": 3, "exp": 400}},
    {"message": "l2c_achievement_stage_init", "json": {"totalPage": 2, "pageNum": 1, "stage": [{"stageId": 1}]}}]})");
  std::vector<std::pair<std::string, int>> seen;  // (op id, level) of every 56011
  net->RegisterEventHandler(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, NetworkManager::Handler([&](TcpClientEventArgs a) {
                              seen.emplace_back(a.wrap.opId, Parsed<l2c_achievement_upd>(a).now_level());
                            }));
  auto mixed = AskPaged(LOGIC_MSG_C2L_ACHIEVEMENT_INIT, funcs);
  ASSERT_TRUE(mixed && !mixed->failed);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(mixed->opId, 2)) << "the reply carries the request's op id";
  EXPECT_EQ(seen[1], std::make_pair(std::string(), 3)) << "the push carries none";
  EXPECT_EQ(Parsed<l2c_achievement_upd>(mixed->pages.at(56011).begin()->second).now_level(), 2);
  EXPECT_EQ(mixed->pages.at(56002).size(), 2u);
}

// The messenger's four ids interleaved as the fixture has them; repeats, errors and silence as scripted.
TEST_F(ShopEventsSocialLoopback, MessengerAnswerOfFourIdsAsScripted) {
  const std::map<int, NetworkManager::FrameFunc> funcs = {
      {LOGIC_MSG_L2C_WECHAT_MSG_INIT, PageOf<l2c_wechat_msg_init>()},
      {LOGIC_MSG_L2C_WECHAT_VOICE_INIT, PageOf<l2c_wechat_voice_init>()},
      {LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT, PageOf<l2c_wechat_official_account_init>()},
      {LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT, kSingle}};
  auto files = AskPaged(LOGIC_MSG_C2L_WECHAT_INIT, funcs);
  ASSERT_TRUE(files && !files->failed);
  EXPECT_EQ(files->arrivals,
            (std::vector<std::pair<int, int>>{{58303, 1}, {58304, 1}, {58303, 2}, {58315, 0}, {58305, 1}}));
  const auto nicknames = Parsed<l2c_wechat_nickname_init>(files->pages.at(58315).begin()->second);
  ASSERT_EQ(nicknames.nicknames_size(), 1);
  EXPECT_EQ(nicknames.nicknames(0).nickname(), "小七");

  const std::string voice = R"({"message": "l2c_wechat_voice_init", "json": {"totalPage": 1, "pageNum": 1}})";
  const std::string article = R"({"message": "l2c_wechat_official_account_init", "json": {"totalPage": 1, "pageNum": 1}})";
  const std::string nick = R"({"message": "l2c_wechat_nickname_init"})";
  auto chat = [](int page) {
    return R"({"message": "l2c_wechat_msg_init", "json": {"totalPage": 2, "pageNum": )" + std::to_string(page) + "}}";
  };
  enum Outcome { Complete, Failed, Nothing };
  const struct {
    const char* name;
    std::string answer;
    Outcome outcome;
  } cases[] = {
      {"the nicknames first, chats last", "\"replies\": [" + nick + "," + article + "," + voice + "," + chat(2) + "," + chat(1) + "]",
       Complete},
      {"a page again adds nothing", "\"replies\": [" + chat(1) + "," + chat(1) + "," + voice + "," + nick + "," + article + "," + chat(2) + "]",
       Complete},
      {"an error after two pages", "\"replies\": [" + chat(1) + "," + voice +
                                       R"(, {"message": "l2c_error", "id": 60000, "json": {"id": "LOGIC_MSG_C2L_WECHAT_INIT"}}])",
       Failed},
      {"an error in place of the answer", "\"error\": true", Failed},
      {"a page short", "\"replies\": [" + chat(1) + "," + voice + "," + nick + "," + article + "]", Nothing},
      {"silence", "\"silence\": true", Nothing},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    standIn->logic.fixtures.ClearOverrides();
    standIn->logic.fixtures.Override(R"({"request": 58301, )" + k.answer + "}");
    auto got = AskPaged(LOGIC_MSG_C2L_WECHAT_INIT, funcs, k.outcome == Nothing ? 300 : 3000);
    if (k.outcome == Nothing) {
      EXPECT_FALSE(got);
      continue;  // (the last cases: the request left waiting takes no later answer)
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->failed, k.outcome == Failed);
    if (k.outcome == Complete) {
      EXPECT_EQ(got->pages.at(58303).size(), 2u);
      for (int id : {58304, 58305, 58315}) EXPECT_EQ(got->pages.at(id).size(), 1u) << id;
    }
  }
}

TEST_F(ShopEventsSocialLoopback, NoticesComeOnePerPageInTheirOrder) {
  std::optional<NetworkManager::Pages> pages;
  net->SendPktWithMultipleCallback(LOGIC_MSG_C2L_NOTICE_INIT, c2l_notice_init(), LOGIC_MSG_L2C_NOTICE_INIT,
                                   NetworkManager::OnePagedCallback([&](bool failed, NetworkManager::Pages p) {
                                     EXPECT_FALSE(failed);
                                     pages = std::move(p);
                                   }),
                                   [](const TcpClientEventArgs& a) {
                                     const auto page = Parsed<l2c_notice_init>(a);
                                     return std::make_pair(page.index(), page.total_num());
                                   });
  ASSERT_TRUE(Pump([&] { return pages.has_value(); }));
  std::vector<int> order;
  std::vector<uint32_t> notices;
  for (const auto& [index, page] : *pages) {
    order.push_back(index);
    notices.push_back(Parsed<l2c_notice_init>(page).notice().id());
  }
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(notices, (std::vector<uint32_t>{11, 13, 12}));
}

// Replies whose id is not their request's plus one, or whose message is named apart from their request's.
TEST_F(ShopEventsSocialLoopback, RepliesUnderTheirOwnIdsAndNames) {
  c2l_recharge_commodity_ask order;
  order.set_commodity_id("1001");
  order.set_qutity(1);
  c2l_minigame_cloth_star dress;
  dress.set_id(1);
  dress.add_cloth_id(31106);  // lent by the challenge, and wanted: a score that earns the reward
  const struct {
    int request;
    const google::protobuf::Message& message;
    int reply;
    std::function<void(const TcpClientEventArgs&)> check;
  } cases[] = {
      {LOGIC_MSG_C2L_SEVENLOGIN_INIT, c2l_sevenlogin_init(), LOGIC_MSG_L2C_SEVENLOGIN_REWARD,
       [](const TcpClientEventArgs& a) { EXPECT_EQ(Parsed<l2c_sevenlogin_reward>(a).dayid(), 1); }},
      {LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR, dress, LOGIC_MSG_L2C_MINIGAME_CLOTHCHANGING_SUCCESS,
       [](const TcpClientEventArgs& a) { EXPECT_EQ(Parsed<l2c_send_minigame_cloth_success>(a).rewards_size(), 2); }},
      {LOGIC_MSG_C2L_RECHARGE_COMMODITY_ASK, order, LOGIC_MSG_L2C_RECHARGE_COMMODITY_REP,
       [](const TcpClientEventArgs& a) {
         const auto rep = Parsed<l2c_recharge_commodity_rep>(a);
         EXPECT_EQ(rep.result(), RECHARGE_ASK_SUCCESS);
         EXPECT_EQ(rep.commodity_id(), "1001");
         EXPECT_EQ(rep.qutity(), 1);
         EXPECT_FALSE(rep.order_index().empty());
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.request);
    auto answer = Ask(k.request, k.message, k.reply);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->hasErrors);
    EXPECT_EQ(answer->msgId, k.reply);
    k.check(*answer);
  }
}

// A receipt in pages of 2000 text units, the transactions of product 1 on the last, each of its order:
// `units` characters of which the first is outside the Basic Multilingual Plane (two units).
std::vector<c2l_ios_recharge> ReceiptPages(size_t units, const std::vector<std::pair<std::string, std::string>>& transactions) {
  const std::string text = "\xF0\x9F\x98\x80" + std::string(units - 2, 'r');
  const int total = static_cast<int>((units + 1999) / 2000);
  std::vector<c2l_ios_recharge> pages;
  for (int i = 1; i <= total; ++i) {
    c2l_ios_recharge page;
    page.set_total_package(total);
    page.set_package_index(i);
    const size_t start = static_cast<size_t>(i - 1) * 2000;
    page.set_pay_token(engine::Utf16Substring(text, start, std::min<size_t>(2000, units - start)));
    if (i == total)
      for (const auto& [id, order] : transactions) {
        auto* t = page.add_id_closed();
        t->set_transaction_id(id);
        t->set_commodity_id("bag6");
        t->set_num(1);
        t->set_order_index(order);
      }
    pages.push_back(page);
  }
  return pages;
}

// Every page is read before the one verdict, which comes after the last: a sound set settles the orders its
// transactions name and names them; a bad set settles none and names none, so that the store keeps them.
TEST_F(ShopEventsSocialLoopback, ReceiptPagesGetOneVerdictAfterTheLast) {
  standIn->SetDevelopment(true);  // a receipt is judged and paid only behind the development door
  std::vector<l2c_ios_recharge_rep> verdicts;
  net->RegisterMsgHandler(LOGIC_MSG_L2C_IOS_RECHARGE_REP, NetworkManager::Handler([&](TcpClientEventArgs a) {
                            verdicts.push_back(Parsed<l2c_ios_recharge_rep>(a));
                          }));
  // An App Store order of product 1.
  auto order = [&] {
    c2l_recharge_commodity_ask ask;
    ask.set_commodity_id("1");
    ask.set_qutity(1);
    auto answer = Ask(LOGIC_MSG_C2L_RECHARGE_COMMODITY_ASK, ask, LOGIC_MSG_L2C_RECHARGE_COMMODITY_REP);
    EXPECT_TRUE(answer && !answer->hasErrors);
    return answer ? Parsed<l2c_recharge_commodity_rep>(*answer).order_index() : std::string();
  };
  const std::string held = order();
  auto transactionsOnFirst = ReceiptPages(2001, {{"t9", held}});
  *transactionsOnFirst[0].mutable_id_closed() = transactionsOnFirst[1].id_closed();
  auto shortPage = ReceiptPages(4000, {{"t9", held}});
  shortPage[0].mutable_pay_token()->pop_back();
  auto lastOnly = ReceiptPages(4000, {{"t9", held}});
  lastOnly.erase(lastOnly.begin());
  const struct {
    const char* name;
    std::vector<c2l_ios_recharge> pages;
    IOSRechargeResult verdict;
  } cases[] = {
      {"2000 units: one page", ReceiptPages(2000, {{"t1", order()}, {"t2", order()}}), RECHARGE_RECEIVE},
      {"2001 units: 2000 and 1", ReceiptPages(2001, {{"t3", order()}}), RECHARGE_RECEIVE},
      {"4000 units: two pages", ReceiptPages(4000, {{"t4", order()}}), RECHARGE_RECEIVE},
      {"transactions on a page but the last", transactionsOnFirst, RECHARGE_ERROR},
      {"a page short of 2000 but the last", shortPage, RECHARGE_ERROR},
      {"the last page alone", lastOnly, RECHARGE_ERROR},
  };
  size_t sent = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    verdicts.clear();
    standIn->logic.ClearReceipts();
    for (const auto& page : k.pages) {
      EXPECT_TRUE(verdicts.empty()) << "a verdict before the last page";
      net->SendPkt(LOGIC_MSG_C2L_IOS_RECHARGE, page);
      ASSERT_TRUE(Settle(LOGIC_MSG_C2L_IOS_RECHARGE, ++sent));
    }
    Pump([&] { return !verdicts.empty(); });  // the last page's verdict must come
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].recharge_result(), k.verdict);
    const auto& last = k.pages.back().id_closed();
    const auto receipts = standIn->logic.Receipts();
    ASSERT_EQ(receipts.size(), 1u);
    if (k.verdict == RECHARGE_RECEIVE) {
      ASSERT_EQ(verdicts[0].transaction_ids_size(), last.size());
      for (int i = 0; i < last.size(); ++i) EXPECT_EQ(verdicts[0].transaction_ids(i), last[i].transaction_id());
      std::string joined;
      for (const auto& page : k.pages) joined += page.pay_token();
      EXPECT_EQ(receipts[0].token, joined);
      EXPECT_TRUE(receipts[0].faults.empty());
    } else {
      EXPECT_EQ(verdicts[0].transaction_ids_size(), 0);
      EXPECT_FALSE(receipts[0].faults.empty());
    }
  }

  // The same pages twice (a resend, or the recovery's send after the next login): the same verdict again,
  // the pages not joined twice.
  verdicts.clear();
  standIn->logic.ClearReceipts();
  const auto again = ReceiptPages(2001, {{"t5", order()}});
  for (int round = 0; round < 2; ++round)
    for (const auto& page : again) {
      net->SendPkt(LOGIC_MSG_C2L_IOS_RECHARGE, page);
      ASSERT_TRUE(Settle(LOGIC_MSG_C2L_IOS_RECHARGE, ++sent));
    }
  ASSERT_EQ(verdicts.size(), 2u);
  for (const auto& verdict : verdicts) {
    EXPECT_EQ(verdict.recharge_result(), RECHARGE_RECEIVE);
    ASSERT_EQ(verdict.transaction_ids_size(), 1);
    EXPECT_EQ(verdict.transaction_ids(0), "t5");
  }
  EXPECT_EQ(standIn->logic.Receipts().size(), 1u);
}

// Plain sends get no frame at all, but for the fishing ones the server answers with a push; the end of a
// fishing game with a catch is answered.
TEST_F(ShopEventsSocialLoopback, PlainSendsGetNothing) {
  std::vector<int> arrived;
  for (int id : {58120, 58122, 58123, 58312, 58313, 58314, 58702, 58707, 58716, 58720, 58801, 58805, 60000})
    net->RegisterEventHandler(id, NetworkManager::Handler([&](TcpClientEventArgs a) { arrived.push_back(a.msgId); }));
  c2l_fishing_success away;
  away.set_fishing_space(1);
  const int silent[] = {58121, 58122, 58311, 58312, 58313, 58804};
  for (int id : silent) net->SendLogic(id, kEmpty);
  net->SendLogic(LOGIC_MSG_C2L_FISHING_SUCCESS, away);
  ASSERT_TRUE(Settle(LOGIC_MSG_C2L_FISHING_SUCCESS, 1));
  for (int id : silent) EXPECT_TRUE(standIn->logic.WaitForReceived(id, 1, std::chrono::milliseconds(0))) << id;
  EXPECT_TRUE(arrived.empty()) << arrived.front();

  // A tool change and a random stage's outcome are sends too; the server pushes its state and verdict back.
  // The outcome names the random fishing its first start began at the random space 2 (a loss: nothing paid).
  c2l_start_fishing random;
  random.set_fishing_space(2);
  random.mutable_random_info()->set_stage_id(2);  // RandomStageData's fishing stage
  random.mutable_random_info()->set_create_time(1000);
  random.set_is_random_init(true);
  ASSERT_TRUE(Ask(LOGIC_MSG_C2L_START_FISHING, random, LOGIC_MSG_L2C_START_FISHING));
  c2l_random_fishing_result lost;
  *lost.mutable_random_info() = random.random_info();
  net->SendLogic(LOGIC_MSG_C2L_UPD_FISHING_EQUIPMENTS, kEmpty);
  net->SendLogic(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT, lost);
  ASSERT_TRUE(Settle(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT, 1));
  EXPECT_EQ(arrived, (std::vector<int>{58702, 58720}));

  c2l_fishing_success caught = away;
  caught.set_result(2);
  c2l_start_fishing cast;  // the lost fish spent its start
  cast.set_fishing_space(1);
  ASSERT_TRUE(Ask(LOGIC_MSG_C2L_START_FISHING, cast, LOGIC_MSG_L2C_START_FISHING));
  auto answer = Ask(LOGIC_MSG_C2L_FISHING_SUCCESS, caught, LOGIC_MSG_L2C_FISHING_SUCCESS);
  ASSERT_TRUE(answer && !answer->hasErrors);
  EXPECT_EQ(Parsed<l2c_fishing_success>(*answer).fish_size(), 60);
}

// A catch's gold is the account's: its player push comes ahead of the answer, and each catch adds to what
// the account keeps for its next login.
TEST_F(ShopEventsSocialLoopback, ACatchsGoldIsKept) {
  std::vector<int64_t> money;
  bool answered = false;
  net->RegisterEventHandler(LOGIC_MSG_L2C_UPD_PLAYER, NetworkManager::Handler([&](TcpClientEventArgs a) {
                              EXPECT_FALSE(answered) << "the gold came after the answer";
                              money.push_back(Parsed<l2c_upd_player>(a).money());
                            }));
  // The purse the account logged in with (the fixtures' login purse, kept on the account).
  auto kept = [&]() -> int64_t {
    auto account = standIn->accounts.Find("ada");
    if (!account || account->player.empty()) return 0;
    const auto init = nlohmann::json::parse(account->player).value("initialize", nlohmann::json::object());
    return init.contains("money") ? std::stoll(init["money"].get<std::string>()) : 0;
  };
  const int64_t start = kept();
  c2l_fishing_success caught;
  caught.set_fishing_space(1);
  caught.set_result(1);
  c2l_start_fishing cast;
  cast.set_fishing_space(1);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Ask(LOGIC_MSG_C2L_START_FISHING, cast, LOGIC_MSG_L2C_START_FISHING));
    answered = false;
    auto answer = Ask(LOGIC_MSG_C2L_FISHING_SUCCESS, caught, LOGIC_MSG_L2C_FISHING_SUCCESS);
    answered = true;
    ASSERT_TRUE(answer && !answer->hasErrors);
  }
  EXPECT_EQ(money, (std::vector<int64_t>{start + 50, start + 100}));
  EXPECT_EQ(kept(), start + 100);
}

// The login's pool, mail and activity loads: records of the sample tables, or, from the fault set, errors.
TEST_F(ShopEventsSocialLoopback, LoginLoadsGetTableRecordsOrErrors) {
  auto pools = Ask(LOGIC_MSG_C2L_LOTTERY_POOL_INIT, c2l_lottery_pool_init(), LOGIC_MSG_L2C_LOTTERY_POOL_INIT);
  ASSERT_TRUE(pools && !pools->hasErrors);
  const auto poolList = Parsed<l2c_lottery_pool_init>(*pools);
  ASSERT_GT(poolList.infos_size(), 0);
  for (const auto& pool : poolList.infos()) EXPECT_TRUE(TableIds("GachaPoolInfo").count(pool.pool_id())) << pool.pool_id();

  auto activities = Ask(LOGIC_MSG_C2L_ACTIVITY_INIT, c2l_activity_init(), LOGIC_MSG_L2C_ACTIVITY_INIT);
  ASSERT_TRUE(activities && !activities->hasErrors);
  const auto activityList = Parsed<l2c_activity_init>(*activities);
  ASSERT_GT(activityList.infos_size(), 0);
  for (const auto& activity : activityList.infos())
    EXPECT_TRUE(TableIds("ActivitySummary").count(activity.id())) << activity.id();
  // The notices page of an activity sign-in reads both its summary and its track row.
  auto signIns =
      Ask(LOGIC_MSG_C2L_ACTIVITYLOGIN_INIT, c2l_activitylogin_init(), LOGIC_MSG_L2C_ACTIVITYLOGIN_INIT);
  ASSERT_TRUE(signIns && !signIns->hasErrors);
  const auto signInList = Parsed<l2c_activitylogin_init>(*signIns);
  ASSERT_GT(signInList.infos_size(), 0);
  for (const auto& track : signInList.infos()) {
    EXPECT_TRUE(TableIds("ActivitySummary").count(track.activity_id())) << track.activity_id();
    EXPECT_TRUE(TableIds("ContinuityActivity").count(track.activity_id())) << track.activity_id();
  }

  auto mails = AskPaged(LOGIC_MSG_C2L_MAIL_INIT, {{LOGIC_MSG_L2C_MAIL_INIT, PageOf<l2c_mail_init>()}});
  ASSERT_TRUE(mails && !mails->failed);
  EXPECT_EQ(mails->pages.at(57502).size(), 2u);
  std::set<int> ids;
  for (const auto& [index, page] : mails->pages.at(57502)) {
    const auto mailPage = Parsed<l2c_mail_init>(page);
    for (const auto& mail : mailPage.mails()) {
      EXPECT_TRUE(ids.insert(mail.id()).second) << "mail " << mail.id() << " twice";
      for (const auto& element : mail.attachment())
        if (element.etype() == GAME_ELE_T_ITEM) {
          EXPECT_TRUE(TableIds("Item").count(element.nid())) << element.nid();
        }
    }
  }
  EXPECT_EQ(ids.size(), 3u);

  standIn->logic.fixtures.OverrideFile(DefaultFixturesDirectory() + "/faults/login_init_errors.json");
  auto refused = Ask(LOGIC_MSG_C2L_ACTIVITY_INIT, c2l_activity_init(), LOGIC_MSG_L2C_ACTIVITY_INIT);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->hasErrors);
  auto failed = AskPaged(LOGIC_MSG_C2L_MAIL_INIT, {{LOGIC_MSG_L2C_MAIL_INIT, PageOf<l2c_mail_init>()}});
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->failed);
}

}  // namespace
}  // namespace varel::standin
