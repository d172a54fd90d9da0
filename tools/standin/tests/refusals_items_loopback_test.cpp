// A cheating or broken client against the stand-in's items, outfits, fishing, messenger, friends, shop, store
// and payments: each row a request a server refuses, the refusal it gets, and every account as it was.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/crypto/crypto.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::standin {
namespace {

using game::NetworkManager;
using game::TcpClientEventArgs;
using nlohmann::json;

// The largest 32-bit signed int. Sent as a count, it overflows 32-bit arithmetic as soon as it is
// multiplied by a row's amount: 500 gold times kMax is about 1.07e12.
constexpr int kMax = 2147483647;

// By the sample tables: package 190001 is random (kind 1), 190002 a choice of 1_104001_5|1_104002_2|1_104003_1,
// 190003 fixed (3_0_500|1_10001_2); 10001 is the small vitality item (60); pool 1 draws with ticket 10003;
// backgrounds 1 and 2 and badges 1 and 2 exist, contacts are WeChatList 101 to 105; product 1 is "bag6".
constexpr const char* kPlayer = R"({
  "initialize": {"money": "1000", "diamond": 0, "freeDiamond": 100, "vitality": 10},
  "items": [{"id": 190001, "count": 5}, {"id": 190002, "count": 5}, {"id": 190003, "count": 5},
            {"id": 10001, "count": 2}, {"id": 104001, "count": 3}, {"id": 10003, "count": 600},
            {"id": 999999, "count": 5}],
  "equipments": [{"id": 30101, "level": 1, "count": 2}],
  "characters": [{"id": 1, "level": 1}],
  "options": {"ownBackground": [1]}})";

// Holds two accounts: "ada" sends the requests, while "bea" never logs on and stands for somebody
// else's payments and friendship. Both are in every snapshot, so a request of ada's that touched
// bea would show as well. GoogleTest builds a new fixture for each TEST_F, but within one test the
// account keeps what earlier requests did to it.
class RefusalsItemsLoopback : public testing::StandInTest {
 protected:
  // The base SetUp comes first because standIn and net are used from here on, and ada has to exist
  // before she can log on. A failed ASSERT here leaves SetUp, and GoogleTest then skips the test
  // body.
  void SetUp() override {
    StandInTest::SetUp();
    // Another account that was paid for transaction "t-bea" and Google Play token "tok-bea".
    const json bea = {{"recharge", {{"settled", {"t-bea"}}, {"tokens", {engine::crypto::Md5Hex("tok-bea")}}}}};
    // The settled transaction is stored as plain text but the token as its MD5 hex, so the row
    // that sends "tok-bea" is refused only if the server hashes a token before looking it up.
    ASSERT_TRUE(AddAccount("bea", bea.dump()));
    ASSERT_TRUE(AddAccount("ada", kPlayer));
    ASSERT_TRUE(LogInWithoutServices("ada")) << "logged on";
    // App Store verdicts arrive as a push and not through a callback of Receipt's, so this handler
    // stays registered for the whole test and collects them in verdicts.
    net->RegisterEventHandler(LOGIC_MSG_L2C_IOS_RECHARGE_REP,
                              NetworkManager::Handler([this](TcpClientEventArgs a) { verdicts.push_back(a); }));
  }

  // Turns the asynchronous call into a blocking one: the callback fills got while Pump runs until
  // it is set or gives up. An error answer fills it too, with hasErrors set, so nullopt means that
  // no answer came and must not be read as a refusal.
  std::optional<TcpClientEventArgs> Send(int request, const google::protobuf::Message& message, int reply) {
    std::optional<TcpClientEventArgs> got;
    net->SendPktWithCallback(request, message, reply, NetworkManager::Handler([&](TcpClientEventArgs a) { got = a; }));
    Pump([&] { return got.has_value(); });
    return got;
  }
  // A receipt of one page naming `transaction` for App Store order `order` of product 1; its verdict push.
  std::optional<TcpClientEventArgs> Receipt(const std::string& transaction, const std::string& order) {
    c2l_ios_recharge page;
    // A total of 1 and an index of 1 make this page the whole receipt, so no further page is
    // needed before a verdict.
    page.set_total_package(1);
    page.set_package_index(1);
    page.set_pay_token("receipt");
    auto* t = page.add_id_closed();
    t->set_transaction_id(transaction);
    t->set_commodity_id("bag6");
    t->set_num(1);
    t->set_order_index(order);
    // Earlier verdicts have to go first. With one left over, the Pump condition below would hold
    // at once and front() would return the previous receipt's verdict, as on the second
    // Receipt("t-ada", ...) of a test.
    verdicts.clear();
    net->SendPkt(LOGIC_MSG_C2L_IOS_RECHARGE, page);
    Pump([&] { return !verdicts.empty(); });
    // Pump may have given up with nothing received, and front() of an empty vector is undefined.
    if (verdicts.empty()) return std::nullopt;
    return verdicts.front();
  }
  // Opens an App Store order for product 1 and returns the index a receipt must quote. The check
  // is an EXPECT because an ASSERT cannot be used in a function that returns a value; after a
  // failure the index comes back empty.
  std::string AppStoreOrder() {
    c2l_recharge_commodity_ask ask;
    ask.set_commodity_id("1");
    ask.set_qutity(1);
    auto got = Send(LOGIC_MSG_C2L_RECHARGE_COMMODITY_ASK, ask, LOGIC_MSG_L2C_RECHARGE_COMMODITY_REP);
    l2c_recharge_commodity_rep order;
    EXPECT_TRUE(got && !got->hasErrors && order.ParseFromString(got->msg));
    return order.order_index();
  }
  // Opens a Google Play order for product 1. This adds an entry to recharge.open of the account,
  // so rows call it in their before step, ahead of the snapshot. If the request fails, the test is
  // marked failed and 0 is returned.
  int GoogleOrder() {
    c2l_google_purchase_create ask;
    ask.set_commodity_id(1);
    auto got = Send(LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE, ask, LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE);
    l2c_google_purchase_create order;
    EXPECT_TRUE(got && !got->hasErrors && order.ParseFromString(got->msg));
    return order.app_order_no();
  }
  // Reports a purchase token for an order. The order is named by its number and the product by
  // "bag6", where opening the order named the same product by the number 1.
  std::optional<TcpClientEventArgs> GoogleToken(int order, const std::string& token) {
    c2l_google_purchase_token report;
    report.set_app_order_no(order);
    report.set_product_id("bag6");
    report.set_token(token);
    return Send(LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN, report, LOGIC_MSG_L2C_GOOGLE_PURCHASE_TOKEN);
  }
  // Reads the stored account and not what the client was told, so it shows what was really paid.
  // The 100 freeDiamond of the start are a separate field and do not count here.
  int Diamonds() const {
    const json player = json::parse(standIn->accounts.Find("ada")->player);
    return player["initialize"].value("diamond", 0);
  }
  // Takes a copy of each account's player text by name. Comparing two such maps compares the whole
  // text, so a change to a field no row thought of still fails the test.
  std::map<std::string, std::string> Accounts() const {
    std::map<std::string, std::string> all;
    for (const auto& account : standIn->accounts.All()) all[account.name] = account.player;
    return all;
  }

  // Verdict pushes in order of arrival, filled by the handler from SetUp and emptied by Receipt
  // before it sends.
  std::vector<TcpClientEventArgs> verdicts;
};

// Gives the parsed message only for a good answer: no answer, an error and a payload that is no M
// all become nullopt. M has to be named by the caller, since it cannot be deduced from the event.
template <class M>
std::optional<M> ReplyOf(const std::optional<TcpClientEventArgs>& got) {
  M m;
  if (!got || got->hasErrors || !m.ParseFromString(got->msg)) return std::nullopt;
  return m;
}

// What the refusal is: the server's error, or a reply whose refusal field says so.
using Refused = std::function<bool(const std::optional<TcpClientEventArgs>&)>;
// Asks for an answer that is an error. A request left unanswered does not pass as refused.
const Refused kError = [](const auto& got) { return got && got->hasErrors; };
// Builds a refusal test for requests the server answers normally with a field that says no. An
// error answer does not satisfy it, so a row also fixes which way the refusal comes. Fields left
// out of the reply read as their protobuf defaults.
template <class M, class Check>
Refused ReplyThat(Check check) {
  return [check](const auto& got) {
    auto m = ReplyOf<M>(got);
    return m && check(*m);
  };
}

// Builds the message form of one entry of a package row, where 1_104001_5 reads as type, id and
// count: Element(GAME_ELE_T_ITEM, 104001, 5).
PTGameElement Element(GameElementType type, int id, int count) {
  PTGameElement e;
  e.set_etype(type);
  e.set_nid(id);
  e.set_ncount(count);
  return e;
}

// The rows run in order against one server and one logged-on account, so what a before step does
// stays for the rows after it: orders stay open and payments stay paid. Moving a row can therefore
// change why it is refused, or whether it is.
TEST_F(RefusalsItemsLoopback, EveryRequestNamingWhatIsNotHeldOrNotThereIsRefusedAndChangesNoAccount) {
  // With nullopt the element field stays unset, which differs from sending an element of zeros;
  // "naming none" depends on that.
  auto openPackage = [&](int id, int count, std::optional<PTGameElement> chosen) {
    c2l_open_package m;
    m.set_package_id(id);
    m.set_count(count);
    if (chosen) *m.mutable_element() = *chosen;
    return Send(LOGIC_MSG_C2L_OPEN_PACKAGE, m, LOGIC_MSG_L2C_OPEN_PACKAGE);
  };
  // The type is a parameter of its own so that a row can send the right id under the wrong kind,
  // as with 10001 named as gold.
  auto useVitality = [&](GameElementType type, int id, int count) {
    c2l_use_vit_prop m;
    m.set_cost_type(type);
    m.set_cost_id(id);
    m.set_cost_num(count);
    return Send(LOGIC_MSG_C2L_USE_VIT_PROP, m, LOGIC_MSG_L2C_USE_VIT_PROP);
  };
  // A failed use is a normal reply whose flag is not 1; the test of sound requests below sees 1 on
  // success.
  const Refused vitalityFailed = ReplyThat<l2c_use_vit_prop>([](const auto& m) { return m.success_flag() != 1; });
  auto useItem = [&](int id, int count) {
    c2l_use_item m;
    m.set_item_id(id);
    m.set_count(count);
    return Send(LOGIC_MSG_C2L_USE_ITEM, m, LOGIC_MSG_L2C_USE_ITEM);
  };
  // Pool 1 draws with ticket 10003, of which ada holds 600, so the draw of 500 is refused for its
  // count and not for want of tickets.
  auto draw = [&](int count) {
    c2l_lottery_cost m;
    m.set_pool_id(1);
    m.set_cost_cnts(count);
    return Send(LOGIC_MSG_C2L_LOTTERY_COST, m, LOGIC_MSG_L2C_LOTTERY_COST);
  };
  // Sends signature, background and badges together, so each row keeps the other parts harmless:
  // "hi" as signature when the background is at fault, an empty background when the signature or a
  // badge is.
  auto profile = [&](const std::string& signature, const std::string& background, std::vector<int> badges = {}) {
    c2l_friend_personal_data_modify m;
    m.set_signature(signature);
    m.set_background(background);
    for (int b : badges) m.add_show_badge(b);
    return Send(LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_MODIFY, m, LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_MODIFY);
  };
  // Captures type by value because the returned check is run long after this call has ended.
  auto profileType = [](int type) {
    return ReplyThat<l2c_friend_personal_data_modify>([type](const auto& m) { return m.type() == type; });
  };
  auto fish = [&](int space) {
    c2l_start_fishing m;
    m.set_fishing_space(space);
    return Send(LOGIC_MSG_C2L_START_FISHING, m, LOGIC_MSG_L2C_START_FISHING);
  };
  auto caught = [&](int space, int result) {
    c2l_fishing_success m;
    m.set_fishing_space(space);
    m.set_result(result);
    return Send(LOGIC_MSG_C2L_FISHING_SUCCESS, m, LOGIC_MSG_L2C_FISHING_SUCCESS);
  };
  auto swap = [&](int first, int second) {
    c2l_equip_replacement m;
    m.set_equip_first_id(first);
    m.set_equip_second_id(second);
    return Send(LOGIC_MSG_C2L_EQUIP_REPLACEMENT, m, LOGIC_MSG_L2C_EQUIP_REPLACEMENT);
  };
  // A retcode of 0 means the swap was made; any other code counts as refused.
  const Refused notSwapped = ReplyThat<l2c_equip_replacement>([](const auto& m) { return m.retcode() != 0; });
  auto grow = [&](int outfit) {
    c2l_strengthen_equipment m;
    m.set_op_type(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAGE);
    m.set_equipment_id(outfit);
    return Send(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT, m, LOGIC_MSG_L2C_STRENGTHEN_EQUIPMENT);
  };
  auto buy = [&](int store, int content, int count) {
    c2l_store_buy m;
    m.set_store_id(store);
    m.set_content_id(content);
    m.set_num(count);
    return Send(LOGIC_MSG_C2L_STORE_BUY, m, LOGIC_MSG_L2C_STORE_BUY);
  };
  // Filled by the before steps and read by the ask lambdas through their reference captures. When
  // the rows are built they are still empty and 0, so capturing them by value would send those
  // instead of the open order.
  std::string appStoreOrder;
  int googleOrder = 0, secondGoogleOrder = 0;

  struct Row {
    const char* what;
    // Kept as a function so that the request goes out when its row is reached, after the row's
    // preparation and the snapshot, and not while the array is being built.
    std::function<std::optional<TcpClientEventArgs>()> ask;
    Refused refused;
    std::function<void()> before = {};  // what the row needs first, changes made before the accounts are read
    bool development = false;           // asked with the development door open
  };
  const Row rows[] = {
      // Packages pay what their row lists, nothing the request names.
      {"a choice package naming an entry its row does not list",
       [&] { return openPackage(190002, 1, Element(GAME_ELE_T_ITEM, 104004, 1)); }, kError},
      {"a choice package naming a listed entry with another count",
       [&] { return openPackage(190002, 1, Element(GAME_ELE_T_ITEM, 104001, kMax)); }, kError},
      {"a random package naming 2147483647 free diamonds",
       [&] { return openPackage(190001, 1, Element(GAME_ELE_T_FREE_DIAMOND, 0, kMax)); }, kError},
      {"a fixed package naming an entry", [&] { return openPackage(190003, 1, Element(GAME_ELE_T_ITEM, 10001, 2)); },
       kError},
      {"a choice package naming none", [&] { return openPackage(190002, 1, std::nullopt); }, kError},
      {"a package opened -1 times", [&] { return openPackage(190003, -1, std::nullopt); }, kError},
      {"a package opened 0 times", [&] { return openPackage(190003, 0, std::nullopt); }, kError},
      {"a package opened 2147483647 times", [&] { return openPackage(190003, kMax, std::nullopt); }, kError},
      {"an item held that is no package", [&] { return openPackage(999999, 1, std::nullopt); }, kError},
      {"a package not held", [&] { return openPackage(190004, 1, std::nullopt); }, kError},
      // Vitality items: only the vitality items held, by their table's vitality.
      {"an item that gives no vitality", [&] { return useVitality(GAME_ELE_T_ITEM, 104001, 1); }, vitalityFailed},
      {"more vitality items than held", [&] { return useVitality(GAME_ELE_T_ITEM, 10001, 3); }, vitalityFailed},
      {"vitality items used 0 times", [&] { return useVitality(GAME_ELE_T_ITEM, 10001, 0); }, vitalityFailed},
      {"vitality items used -1 times", [&] { return useVitality(GAME_ELE_T_ITEM, 10001, -1); }, vitalityFailed},
      {"vitality items used 2147483647 times", [&] { return useVitality(GAME_ELE_T_ITEM, 10001, kMax); },
       vitalityFailed},
      {"a vitality item named as gold", [&] { return useVitality(GAME_ELE_T_COIN, 10001, 1); }, vitalityFailed},
      {"items used -1 times", [&] { return useItem(104001, -1); }, kError},
      {"items used 2147483647 times", [&] { return useItem(104001, kMax); }, kError},
      // Draws: the screen draws 1 or 10; 500 would take the tickets and not fit a frame.
      {"a draw of 500", [&] { return draw(500); }, kError},
      {"a draw of 11", [&] { return draw(11); }, kError},
      {"a draw of 0", [&] { return draw(0); }, kError},
      {"a draw of -1", [&] { return draw(-1); }, kError},
      // The profile: a signature that would not fit the friend list's pages, backgrounds and badges not there.
      {"a signature of 2,500 characters", [&] { return profile(std::string(2500, 's'), ""); },
       profileType(ENM_MODIFY_PERSONAL_DATA_ERR_SENSITIVE_WORD)},
      {"a background no table holds", [&] { return profile("hi", "0_99_-786.8"); },
       profileType(ENM_MODIFY_PERSONAL_DATA_ERR_NO_BACKGROUND)},
      {"a background not owned", [&] { return profile("hi", "0_2_-786.8"); },
       profileType(ENM_MODIFY_PERSONAL_DATA_ERR_NO_BACKGROUND)},
      {"a CG no table holds as background", [&] { return profile("hi", "1_999_0"); },
       profileType(ENM_MODIFY_PERSONAL_DATA_ERR_NO_BACKGROUND)},
      {"a background that is no setting", [&] { return profile("hi", "0_1"); },
       profileType(ENM_MODIFY_PERSONAL_DATA_ERR_NO_BACKGROUND)},
      {"a badge shown that is not owned", [&] { return profile("hi", "", {3}); },
       profileType(ENM_MODIFY_PERSONAL_DATA_ERR_BADGE_NO_GAIN)},
      {"a badge change to one not owned",
       [&] {
         // Two ids in one request: besides the false result, the account has to stay as it was, so
         // storing one of the two alone would fail the row.
         c2l_badge_changed m;
         m.add_changed_ids(1);
         m.add_changed_ids(7);
         return Send(LOGIC_MSG_C2L_BADGE_CHANGED, m, LOGIC_MSG_L2C_BADGE_CHANGED);
       },
       ReplyThat<l2c_badge_changed>([](const auto& m) { return !m.result(); })},
      {"an application answered with an option there is not",
       [&] {
         // Account 20001 has no application waiting either, so the expected WRONG_OPT also fixes
         // that the option is checked before the application is looked up.
         c2l_friend_opt_apply m;
         m.set_account_id(20001);
         m.set_type(static_cast<FriendApplyOptType>(7));
         return Send(LOGIC_MSG_C2L_FRIEND_OPT_APPLY, m, LOGIC_MSG_L2C_FRIEND_OPT_APPLY);
       },
       ReplyThat<l2c_friend_opt_apply>([](const auto& m) { return m.type() == ENM_APPLY_FRIEND_ERR_WRONG_OPT; })},
      {"an application answered that is not there",
       [&] {
         // The type is left at its default, which passes as an option, so the request gets as far
         // as the missing application.
         c2l_friend_opt_apply m;
         m.set_account_id(20001);
         return Send(LOGIC_MSG_C2L_FRIEND_OPT_APPLY, m, LOGIC_MSG_L2C_FRIEND_OPT_APPLY);
       },
       ReplyThat<l2c_friend_opt_apply>([](const auto& m) { return m.type() == ENM_APPLY_FRIEND_ERR_NO_THIS_APPLY; })},
      // Fishing, the messenger, outfits and the mall name only what the tables hold and the account owns.
      {"fishing at a space no table holds", [&] { return fish(42); },
       ReplyThat<l2c_start_fishing>([](const auto& m) { return !m.result(); })},
      {"a catch at a space no table holds", [&] { return caught(42, 1); }, kError},
      {"a catch of a result there is not", [&] { return caught(1, 9); }, kError},
      {"a nickname for a contact no table holds",
       [&] {
         // Contacts are 101 to 105 and the nickname is short, so the id is the one thing wrong
         // here; the next row turns this round with a real contact and too long a name.
         c2l_wechat_nickname_rename m;
         m.set_id(999);
         m.set_nickname("x");
         return Send(LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME, m, LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME);
       },
       ReplyThat<l2c_wechat_nickname_rename>([](const auto& m) { return m.result() != 1; })},
      {"a nickname of 2,500 characters",
       [&] {
         c2l_wechat_nickname_rename m;
         m.set_id(101);
         m.set_nickname(std::string(2500, 'n'));
         return Send(LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME, m, LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME);
       },
       ReplyThat<l2c_wechat_nickname_rename>([](const auto& m) { return m.result() != 1; })},
      {"an outfit swapped into one no table holds", [&] { return swap(30101, 39999); }, notSwapped},
      {"an outfit not owned swapped", [&] { return swap(31202, 31201); }, notSwapped},
      {"an outfit not owned grown", [&] { return grow(31202); }, kError},
      {"goods of a store there is not", [&] { return buy(999, 111, 1); }, kError},
      {"goods bought 0 times", [&] { return buy(11, 111, 0); }, kError},
      {"goods bought 2147483647 times", [&] { return buy(11, 111, kMax); }, kError},
      // Payments: a proof only the store could check pays nothing without the development door, the order
      // left open; behind it, what paid one account pays no other, and no token or receipt pays twice.
      {"a Google Play token for an open order, the development door shut",
       [&] { return GoogleToken(googleOrder, "tok-unchecked"); }, kError, [&] { googleOrder = GoogleOrder(); }},
      {"a sound App Store receipt for an open order, the development door shut",
       [&] {
         // Sent through Send and not Receipt, because the row expects an error answer to the
         // request, whereas Receipt waits for a verdict push.
         c2l_ios_recharge page;
         page.set_total_package(1);
         page.set_package_index(1);
         page.set_pay_token("made-up receipt");
         auto* t = page.add_id_closed();
         t->set_transaction_id("t-unchecked");
         t->set_commodity_id("bag6");
         t->set_num(1);
         // Read when the row is asked, after its before step has opened the order. The row with
         // the 3,000-character transaction id uses this same order again without opening one.
         t->set_order_index(appStoreOrder);
         return Send(LOGIC_MSG_C2L_IOS_RECHARGE, page, LOGIC_MSG_L2C_IOS_RECHARGE_REP);
       },
       kError, [&] { appStoreOrder = AppStoreOrder(); }},
      {"a development order, the development door shut",
       [&] {
         c2l_generate_recharge_order m;
         m.set_commodity_id(1);
         return Send(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER, m, LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER);
       },
       kError},
      {"an App Store transaction id of 3,000 characters",
       [&] { return Receipt(std::string(3000, '7'), appStoreOrder); },
       ReplyThat<l2c_ios_recharge_rep>([](const auto& m) {
         // Asks for the error result and for an empty id list: a verdict that named the
         // transaction would report it as closed.
         return m.recharge_result() == RECHARGE_ERROR && m.transaction_ids_size() == 0;
       }),
       {}, true},
      {"the first-recharge award before any recharge",
       [&] {
         // This row has to stay ahead of the one that pays "tok-ada", because that payment is a
         // recharge and the award would no longer come before any.
         c2l_recharge_get_sum_award m;
         m.set_active_id(-1);
         return Send(LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD, m, LOGIC_MSG_L2C_RECHARGE_GET_SUM_AWARD);
       },
       kError},
      {"a Google Play token that paid another account", [&] { return GoogleToken(googleOrder, "tok-bea"); }, kError,
       [&] { googleOrder = GoogleOrder(); }, true},
      {"a Google Play token that paid an order before",
       [&] { return GoogleToken(secondGoogleOrder, "tok-ada"); }, kError,
       [&] {
         // Two orders are opened and the first is paid with "tok-ada". The second is still open
         // when the row asks, so the used token is the one reason left to refuse it.
         const int first = GoogleOrder();
         secondGoogleOrder = GoogleOrder();
         // Paid before the snapshot, so these diamonds do not count as a change. A failed ASSERT
         // leaves only this lambda: the loop still goes on to ask the row, with the test already
         // marked failed.
         ASSERT_TRUE(ReplyOf<l2c_google_purchase_token>(GoogleToken(first, "tok-ada")));
       },
       true},
      {"a Google Play token for an order not open", [&] { return GoogleToken(9999, "tok-new"); }, kError, {}, true},
      {"an App Store transaction settled for another account", [&] { return Receipt("t-bea", appStoreOrder); },
       ReplyThat<l2c_ios_recharge_rep>([](const auto& m) {
         // The order is freshly opened and the development door is open, so the refusal can only
         // come from "t-bea" being settled in bea's account.
         return m.recharge_result() == RECHARGE_ERROR && m.transaction_ids_size() == 0;
       }),
       [&] { appStoreOrder = AppStoreOrder(); }, true},
      {"a receipt page that does not parse",
       [&] {
         c2l_ios_recharge page;
         page.set_total_package(1);
         page.set_package_index(1);
         page.set_pay_token(std::string("\xff\xfe", 2));  // no UTF-8: no message
         return Send(LOGIC_MSG_C2L_IOS_RECHARGE, page, LOGIC_MSG_L2C_IOS_RECHARGE_REP);
       },
       kError},
      {"a receipt of 0 pages",
       [&] {
         // The page total is left unset and so reads as 0, which puts page 1 outside the receipt.
         c2l_ios_recharge page;
         page.set_package_index(1);
         return Send(LOGIC_MSG_C2L_IOS_RECHARGE, page, LOGIC_MSG_L2C_IOS_RECHARGE_REP);
       },
       kError},
      {"an order for a product there is not",
       [&] {
         c2l_google_purchase_create m;
         m.set_commodity_id(999);
         return Send(LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE, m, LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE);
       },
       kError},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Set for each row, so a row asked with the door open does not leave it open for the next. It
    // has to come before row.before(), since one of those steps pays a token and needs the door.
    standIn->SetDevelopment(row.development);
    if (row.before) row.before();
    // The snapshot lies between preparation and request: taken earlier it would count the opened
    // orders and paid catches as changes, taken later it would miss what the request did.
    const auto before = Accounts();
    const auto got = row.ask();
    // An unanswered row ends the test here, while a row wrongly accepted or an account changed is
    // noted and the remaining rows still run.
    ASSERT_TRUE(got) << "no answer";
    EXPECT_TRUE(row.refused(got)) << "not refused";
    EXPECT_EQ(Accounts(), before) << "an account changed";
  }
}

// What the rows refuse is what the sound requests beside them are paid for: a package by its row, vitality
// items by their table, and after a page that did not parse, the next sound receipt.
TEST_F(RefusalsItemsLoopback, TheSoundRequestsBesideTheRefusedArePaidByTheTables) {
  c2l_open_package fixed;
  fixed.set_package_id(190003);
  fixed.set_count(2);
  auto opened = ReplyOf<l2c_open_package>(Send(LOGIC_MSG_C2L_OPEN_PACKAGE, fixed, LOGIC_MSG_L2C_OPEN_PACKAGE));
  ASSERT_TRUE(opened);
  // Entries are multiplied by the count and not repeated: 3_0_500|1_10001_2 opened twice gives two
  // elements, 2 x 500 = 1000 gold and 2 x 2 = 4 of item 10001.
  ASSERT_EQ(opened->element_size(), 2);
  EXPECT_EQ(opened->element(0).etype(), GAME_ELE_T_COIN);
  EXPECT_EQ(opened->element(0).ncount(), 1000);
  EXPECT_EQ(opened->element(1).nid(), 10001);
  EXPECT_EQ(opened->element(1).ncount(), 4);

  c2l_open_package random;
  random.set_package_id(190001);
  random.set_count(5);
  opened = ReplyOf<l2c_open_package>(Send(LOGIC_MSG_C2L_OPEN_PACKAGE, random, LOGIC_MSG_L2C_OPEN_PACKAGE));
  ASSERT_TRUE(opened);
  // The draw is random, so the sums are checked and not the entries. A gold entry adds 1000 and an
  // item entry adds 1: two of gold and three items give 2000 / 1000 + 3 = 5. The remainder check
  // catches gold paid in any other amount.
  int gold = 0, items = 0;
  for (const auto& e : opened->element()) (e.etype() == GAME_ELE_T_COIN ? gold : items) += e.ncount();
  EXPECT_EQ(gold / 1000 + items, 5) << "one entry of its row per package";
  EXPECT_EQ(gold % 1000, 0);

  c2l_use_vit_prop vitality;
  vitality.set_cost_type(GAME_ELE_T_ITEM);
  vitality.set_cost_id(10001);
  vitality.set_cost_num(6);  // 2 held + 4 from the fixed package
  auto used = ReplyOf<l2c_use_vit_prop>(Send(LOGIC_MSG_C2L_USE_VIT_PROP, vitality, LOGIC_MSG_L2C_USE_VIT_PROP));
  ASSERT_TRUE(used);
  EXPECT_EQ(used->success_flag(), 1);
  // Read from the stored account: 10 at the start and 6 items of 60 make 370. Using 6 also shows
  // that the fixed package's 4 items were really stored, since more than are held is refused.
  const json player = json::parse(standIn->accounts.Find("ada")->player);
  EXPECT_EQ(player["initialize"]["vitality"], 10 + 6 * 60);

  standIn->SetDevelopment(true);  // what pays a receipt
  c2l_ios_recharge broken;
  broken.set_total_package(1);
  broken.set_package_index(1);
  broken.set_pay_token(std::string("\xff", 1));
  EXPECT_TRUE(kError(Send(LOGIC_MSG_C2L_IOS_RECHARGE, broken, LOGIC_MSG_L2C_IOS_RECHARGE_REP)));
  // Opened after the broken page was refused, so a page that fails to parse must leave nothing
  // behind that spoils the receipt sent next.
  const std::string order = AppStoreOrder();
  auto verdict = ReplyOf<l2c_ios_recharge_rep>(Receipt("t-ada", order));
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->recharge_result(), RECHARGE_RECEIVE);
  EXPECT_EQ(Diamonds(), 120) << "product 1 doubled once";
  // The same transaction again, under another order: closed again, paid once.
  verdict = ReplyOf<l2c_ios_recharge_rep>(Receipt("t-ada", AppStoreOrder()));
  // The second receipt gets a verdict like the first, so the balance is what tells them apart: a
  // second payment would have raised it above 120.
  ASSERT_TRUE(verdict);
  EXPECT_EQ(Diamonds(), 120);
}

// A token refused while the development door is shut leaves its order open: behind the door it pays once. However
// many purchases are begun and never paid, the account keeps the last 32 open.
TEST_F(RefusalsItemsLoopback, AnOrderWhoseProofWasRefusedStaysOpenAndAtMost32AreKept) {
  // The door is still shut here, as this test has not opened it yet.
  const int order = GoogleOrder();
  EXPECT_TRUE(kError(GoogleToken(order, "tok-later")));
  EXPECT_EQ(Diamonds(), 0);
  standIn->SetDevelopment(true);
  // The same order and the same token as before, so the refusal must neither have closed the order
  // nor recorded the token as used.
  EXPECT_TRUE(ReplyOf<l2c_google_purchase_token>(GoogleToken(order, "tok-later")));
  EXPECT_EQ(Diamonds(), 120) << "product 1 doubled once";
  for (int i = 0; i < 40; ++i) GoogleOrder();
  const json player = json::parse(standIn->accounts.Find("ada")->player);
  ASSERT_EQ(player["recharge"]["open"].size(), 32u);
  // The paid order was number 1 and is no longer open, so the 40 begun here are 2 to 41. Keeping
  // the last 32 drops 2 to 9 and leaves 10 at the front, oldest first.
  EXPECT_EQ(player["recharge"]["open"].front()["no"], 10) << "the first 8 of the 40 dropped";
}

// A friend's signature kept long before its length was checked still lets the friend list go out in frames.
TEST_F(RefusalsItemsLoopback, AFriendsLongSignatureIsCutInTheFriendList) {
  // Friend entries name the other account by id and not by name, so both ids are needed before the
  // entries can be written.
  const uint32_t ada = standIn->accounts.Find("ada")->id, bea = standIn->accounts.Find("bea")->id;
  json mine = json::parse(standIn->accounts.Find("ada")->player);
  // The extra pair of braces makes the inner value an array holding one object, {"friends":
  // [{"with": id}]}; with one pair fewer, nlohmann would build a plain object.
  mine["friends"] = {{"friends", {{{"with", bea}}}}};
  ASSERT_TRUE(standIn->accounts.SetPlayer("ada", mine.dump()));
  json theirs = json::parse(standIn->accounts.Find("bea")->player);
  theirs["friends"] = {{"friends", {{{"with", ada}}}}, {"signature", std::string(2500, 's')}};
  // Written straight into the account because a profile request with 2,500 characters is refused.
  // The friendship is entered on both sides, as ada's entry was above.
  ASSERT_TRUE(standIn->accounts.SetPlayer("bea", theirs.dump()));
  auto list = ReplyOf<l2c_friend_init>(Send(LOGIC_MSG_C2L_FRIEND_INIT, c2l_friend_init(), LOGIC_MSG_L2C_FRIEND_INIT));
  ASSERT_TRUE(list) << "the list did not come";
  ASSERT_EQ(list->friend_data_size(), 1);
  // The signature is cut to its first 60 characters and the friend stays in the list, so one long
  // text costs neither the entry nor the whole reply.
  EXPECT_EQ(list->friend_data(0).data().signature(), std::string(60, 's'));
}

}  // namespace
}  // namespace varel::standin
