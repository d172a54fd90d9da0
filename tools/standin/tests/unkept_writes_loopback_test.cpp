// A change the stand-in cannot keep is never acknowledged: while another stand-in holds the accounts file,
// each request that would change the account gets l2c_error alone (no answer, no push, nothing before it),
// the accounts file and the account stay as they were, and what the server keeps beside the file does not
// move on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/srp6.h"
#include "proto/logic.pb.h"
#include "tools/standin/tests/account_on_file.h"

namespace varel::standin::unkept_writes {

using game::SRP6;

// A stand-in on a file of its own with kim logged on over a raw connection and bea beside her (someone to
// befriend). Its development doors are open: an exploration is pushed finished at once, a receipt is paid.
class UnkeptWrites : public loopback::AccountOnFile {
 protected:
  UnkeptWrites() { development = true; }

  void Open(const std::string& player) {
    AccountOnFile::Open(player);
    if (!HasFatalFailure()) Register("bea");
  }
  // Another stand-in takes the file and writes it. Whether the first would take a lock found gone back or not,
  // the file is no longer its own.
  void HandFileToAnother() {
    TakeTheFile();
    const auto reg = SRP6::Register(SRP6::Group(), "pw");
    ASSERT_TRUE(other->Add("ivy", reg.salt, reg.verifier));
  }
};

// A request's body, made when it is sent (it may name what the stand-in holds by then).
using Made = std::function<std::string()>;
template <class M, class F>
Made Body(F fill) {
  return [fill] {
    M m;
    fill(m);
    return m.SerializeAsString();
  };
}

// The messages of `frames`, by id.
std::vector<int> Ids(const std::vector<game::Envelope>& frames) {
  std::vector<int> ids;
  for (const auto& f : frames) ids.push_back(f.id);
  return ids;
}

// Each row: the account before, what is asked while the file is still the stand-in's own (a start the request
// ends, an order it pays), the request, and what the server must still hold of the account afterwards.
TEST_F(UnkeptWrites, AChangeAnotherStandInsFileWillNotTakeIsRefusedAloneAndNothingMovesOn) {
  struct Asked {
    int request;
    Made message;
  };
  struct Row {
    std::string what;
    std::string player;
    std::vector<Asked> before;
    Asked request;
    std::function<void()> after;  // a look at what the server keeps beside the file
  };
  const Asked fishAtOne{LOGIC_MSG_C2L_START_FISHING,
                        Body<c2l_start_fishing>([](auto& m) { m.set_fishing_space(1); })};
  const Asked order{LOGIC_MSG_C2L_RECHARGE_COMMODITY_ASK, Body<c2l_recharge_commodity_ask>([](auto& m) {
                      m.set_commodity_id("1");
                      m.set_qutity(1);
                    })};
  // By the sample tables: recharge product 1 is the App Store's "bag6"; store 1's goods 101 cost 20 diamonds;
  // a catch pays 50 gold and 10 fishing experience; role 2's gift 220001 gives 10 favour; items 10001 give an
  // outfit 60 experience.
  const std::vector<Row> rows = {
      {"a mail's attachments claimed",
       R"({"initialize": {"money": "0"}, "mails": [{"id": 1, "attachment": [{"eType": "GAME_ELE_T_COIN", "nCount": 50}]}]})",
       {},
       {LOGIC_MSG_C2L_MAIL_READ, Body<c2l_mail_read>([](auto& m) {
          m.set_id(1);
          m.set_opt_type(MAIL_OPT_HOLD_ONE);
        })},
       {}},
      {"an exploration started",
       R"({"characters": [{"id": 1, "level": 1}]})",
       {},
       {LOGIC_MSG_C2L_EXPLORATION_START, Body<c2l_exploration_start>([](auto& m) {
          m.set_index(0);
          m.set_refresh_time(1767225600);
          m.set_character_id(1);
        })},
       {}},
      {"a fish caught",
       R"({"initialize": {"money": "0"}})",
       {fishAtOne},
       {LOGIC_MSG_C2L_FISHING_SUCCESS, Body<c2l_fishing_success>([](auto& m) {
          m.set_fishing_space(1);
          m.set_result(1);
        })},
       [this] {
         // The fishing kept beside the file has not taken the catch up either.
         const auto got = Ask(LOGIC_MSG_C2L_FISH_INFO, "");
         ASSERT_EQ(Ids(got), (std::vector<int>{LOGIC_MSG_L2C_FISH_INFO, LOGIC_MSG_L2C_FISH_RECORD}));
         l2c_fish_info info;
         ASSERT_TRUE(info.ParseFromString(got[0].msg));
         EXPECT_EQ(info.fishing_exp(), 350) << "experience of a catch not kept";
         l2c_fish_record records;
         ASSERT_TRUE(records.ParseFromString(got[1].msg));
         ASSERT_EQ(records.records_size(), 1);
         EXPECT_EQ(records.records(0).amount(), 2) << "a catch not kept in the fish's record";
       }},
      {"a store's goods bought",
       R"({"initialize": {"money": "100", "freeDiamond": 30, "diamond": 0}})",
       {},
       {LOGIC_MSG_C2L_STORE_BUY, Body<c2l_store_buy>([](auto& m) {
          m.set_store_id(1);
          m.set_content_id(101);
          m.set_num(1);
        })},
       {}},
      {"a recharge ordered", R"({"initialize": {"money": "0"}})", {}, order, {}},
      {"an App Store receipt paid",
       R"({"initialize": {"money": "0"}})",
       {order},
       {LOGIC_MSG_C2L_IOS_RECHARGE, Body<c2l_ios_recharge>([](auto& m) {
          m.set_total_package(1);
          m.set_package_index(1);
          m.set_pay_token("receipt");
          auto* paid = m.add_id_closed();
          paid->set_transaction_id("t-1");
          paid->set_commodity_id("bag6");
          paid->set_num(1);
          paid->set_order_index("1");  // the account's first order
        })},
       [this] {
         EXPECT_TRUE(s->logic.Receipts().empty()) << "a receipt recorded whose payment was not kept";
       }},
      {"a gift given on a date",
       R"({"characters": [{"id": 1, "level": 10}, {"id": 2, "level": 1, "favourite": 1, "favouriteExp": 95}],
           "items": [{"id": 220001, "count": 3}]})",
       {{LOGIC_MSG_C2L_START_ENGAGEMENT,
         Body<c2l_start_engagement>([](auto& m) { m.set_engagement_id(20101); })}},
       {LOGIC_MSG_C2L_ENGAGEMENT_PRESENT, Body<c2l_engagement_present>([](auto& m) {
          m.set_engagement_id(20101);
          m.set_charater_id(2);
          m.set_item_id(220001);
          m.set_item_cnts(2);
        })},
       {}},
      {"an outfit raised",
       R"({"initialize": {"money": "1000"}, "items": [{"id": 10001, "count": 5}],
           "equipments": [{"id": 11, "level": 1, "count": 1}]})",
       {},
       {LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT, Body<c2l_strengthen_equipment>([](auto& m) {
          m.set_op_type(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_EXP);
          m.set_equipment_id(11);
          auto* item = m.add_consumables();
          item->set_item_id(10001);
          item->set_item_count(2);
        })},
       {}},
      {"a friend applied to",
       R"({})",
       {},
       {LOGIC_MSG_C2L_FRIEND_ADD,
        Body<c2l_friend_add>([this](auto& m) { m.set_account_id(s->accounts.Find("bea")->id); })},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Once with the file its own, so that the row is a change the stand-in acknowledges; then while another
    // stand-in holds it.
    for (const bool handedOver : {false, true}) {
      Open(row.player);
      if (HasFatalFailure()) return;
      for (const Asked& ask : row.before) {
        const auto got = Ask(ask.request, ask.message());
        ASSERT_FALSE(got.empty());
        ASSERT_NE(got.back().id, LOGIC_MSG_L2C_ERROR) << "a preparation refused";
      }
      if (handedOver) HandFileToAnother();
      const std::string onDisk = File(), kept = State();
      const auto got = Ask(row.request.request, row.request.message());
      if (!handedOver) {
        ASSERT_FALSE(got.empty());
        EXPECT_NE(got.back().id, LOGIC_MSG_L2C_ERROR) << "refused with the file its own";
        EXPECT_NE(File(), onDisk) << "nothing to keep with the file its own";
        continue;
      }
      ASSERT_EQ(Ids(got), std::vector<int>{LOGIC_MSG_L2C_ERROR}) << "l2c_error alone";
      l2c_error error;
      ASSERT_TRUE(error.ParseFromString(got[0].msg));
      EXPECT_EQ(static_cast<int>(error.id()), row.request.request);
      EXPECT_EQ(File(), onDisk) << "the other stand-in's file written";
      EXPECT_EQ(State(), kept) << "the change kept in memory";
      if (row.after) row.after();
    }
  }
}

}  // namespace varel::standin::unkept_writes
