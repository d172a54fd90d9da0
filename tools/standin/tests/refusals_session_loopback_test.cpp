// What a cheating or broken client asks of the stand-ins outside a session's rules is refused with the
// protocol's answer, never met with silence or a closed connection, and leaves the accounts file as it was:
// requests before the logon or of ids the protocol does not have, the development doors without
// --development, an answer too large for a frame, a registration's name or salt the account may not keep, a
// tutorial section no table holds. A second logon of an account ends the first as the client expects of a
// logon elsewhere. An accounts file the stand-in cannot take stops its start and stays as it is. What a client
// sends never forges a line of the log, and a refusal repeated is logged once.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/sys/socket.h"
#include "net/srp6.h"
#include "proto/auth.pb.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"
#include "tools/standin/log_text.h"
#include "tools/standin/raw_client.h"
#include "tools/standin/refusal_log.h"
#include "tools/standin/servers.h"
#include "tools/standin/tests/account_on_file.h"

namespace varel::standin {
namespace {

using namespace std::chrono_literals;
using game::SRP6;
namespace fs = std::filesystem;
using loopback::Contents;

// The warnings logged while it lives.
class Warnings {
 public:
  Warnings()
      : id_(engine::console::AddListener([this](const engine::LogEntry& e) {
          std::lock_guard lock(mutex_);
          if (e.level == engine::LogLevel::Warning || e.level == engine::LogLevel::Error) texts_.push_back(e.text);
        })) {}
  ~Warnings() { engine::console::RemoveListener(id_); }
  // How many name `part`.
  size_t Naming(const std::string& part) {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(texts_.begin(), texts_.end(),
                                             [&](const std::string& t) { return t.find(part) != std::string::npos; }));
  }
  std::vector<std::string> All() {
    std::lock_guard lock(mutex_);
    return texts_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> texts_;
  int id_;
};

// The SRP-6 logon of `name` (password "pw") on `c`, as the client's auth processor makes it; the session key
// is SRP6::K.
void AuthLogon(RawClient& c, const std::string& name = "eve") {
  c2a_logon_challenge challenge;
  challenge.set_username(name);
  c.SendMessage(AUTH_MSG_C2A_LOGON_CHALLENGE, challenge);
  const auto ask = c.ExpectMessage<a2c_logon_ask>(AUTH_MSG_A2C_LOGON_ASK);
  const auto proof = SRP6::Logon(name, "pw", ask.public_key(), ask.s());
  c2a_logon_proof p;
  p.set_a(proof.AText);
  p.set_m1(proof.M1Text);
  c.SendMessage(AUTH_MSG_C2A_LOGON_PROOF, p);
  ASSERT_EQ(c.ExpectMessage<a2c_logon_rep>(AUTH_MSG_A2C_LOGON_REP).result(), AOR_OK);
  c.Expect(AUTH_MSG_A2C_LOGON_REGION);
}

// A stand-in on an accounts file with one registered account, "eve" (password "pw"), whose state holds a
// little of everything; the client's SRP-6 group of the game settings.
class RefusalsSession : public loopback::ClientGroupTest {
 protected:
  RefusalsSession() {
    path_ = ::testing::TempDir() + "refusals_accounts_" + std::to_string(getpid()) + ".json";
    fs::remove(path_);
    standIn = std::make_unique<StandIn>(path_);
    const auto reg = SRP6::Register(SRP6::Group(), "pw");
    EXPECT_TRUE(standIn->accounts.Add("eve", reg.salt, reg.verifier));
    EXPECT_TRUE(standIn->accounts.SetPlayer(
        "eve", R"({"initialize": {"money": "100", "freeDiamond": 30}, "items": [{"id": 104001, "count": 3}]})"));
    standIn->Start();
  }
  ~RefusalsSession() override {
    standIn.reset();
    fs::remove(path_);
  }

  uint32_t Id() const { return standIn->accounts.Find("eve")->id; }
  // A logic connection logged on over the last auth logon's session, left after l2c_ready.
  std::unique_ptr<RawClient> LogicLogon() {
    return loopback::LogicLogon(standIn->logic.Port(), Id(), "eve", SRP6::ToBytes(SRP6::K));
  }
  // A fresh auth logon and a logic connection over it.
  std::unique_ptr<RawClient> LoggedOn() {
    RawClient auth(standIn->auth.Port());
    AuthLogon(auth);
    return LogicLogon();
  }

  std::unique_ptr<StandIn> standIn;
  std::string path_;
};

// Where a row's request goes: which server, and how far the connection has come before it.
enum class Where { LogicBeforeLogon, LogicLoggedOn, AuthFresh };

std::string Big(size_t bytes) { return std::string(bytes, 'x'); }

// A registration of `name` with a sound verifier and `salt` (hex).
std::string Registration(const std::string& name, const std::string& salt = "") {
  const auto reg = SRP6::Register(SRP6::Group(), "pw");
  c2a_register_req req;
  req.set_username(name);
  req.set_s(salt.empty() ? reg.saltText : salt);
  req.set_v(reg.verifierText);
  return req.SerializeAsString();
}

std::string GuideStep(int section, int step) {
  c2l_guide_section req;
  req.mutable_guide()->set_sectionid(section);
  req.mutable_guide()->set_stepid(step);
  return req.SerializeAsString();
}

TEST_F(RefusalsSession, WhatASessionDoesNotAllowIsRefusedAndChangesNothing) {
  c2a_logon_super nameOnly;
  nameOnly.set_username("eve");
  c2a_bind_req bind;
  bind.set_platform_userid("someone");
  bind.set_platform_token("made-up");
  c2l_generate_recharge_order order;
  order.set_commodity_id(1001);
  // A phone number of 5,000 digits on file: the profile options that carry it are larger than a frame.
  nlohmann::json stocked = nlohmann::json::parse(standIn->accounts.Find("eve")->player);
  stocked["options"]["phoneNum"] = std::string(5000, '1');
  // A name with a letter of its own code point, for the names that compose as it.
  const auto asa = SRP6::Register(SRP6::Group(), "pw");
  ASSERT_TRUE(standIn->accounts.Add("\u00c5sa", asa.salt, asa.verifier));
  struct Row {
    std::string what;
    Where where;
    int request;
    std::string body;
    std::string opId;
    // The refusal: l2c_error naming the request, or this reply id with this result.
    int reply = LOGIC_MSG_L2C_ERROR;
    int result = 0;
    std::function<void()> before = {};
  };
  std::vector<Row> rows = {
      {"a request before the logic logon", Where::LogicBeforeLogon, LOGIC_MSG_C2L_STORY_STAGE_INIT, "", "early"},
      {"a logon proof that does not parse", Where::LogicBeforeLogon, LOGIC_MSG_C2L_LOGON_PROOF, "\xff\xff", "proof"},
      {"an id the protocol does not have", Where::LogicLoggedOn, 12345, "", "unknown"},
      {"a server's message sent as a request", Where::LogicLoggedOn, LOGIC_MSG_L2C_INITIALIZE, "", "reply-id"},
      {"the server's error sent as a request", Where::LogicLoggedOn, LOGIC_MSG_L2C_ERROR, "", "error-id"},
      {"an op id no answer would fit around", Where::LogicLoggedOn, LOGIC_MSG_C2L_STORY_STAGE_INIT, "", Big(3000)},
      {"the recharge's test mode without --development", Where::LogicLoggedOn, LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER,
       order.SerializeAsString(), "order"},
      {"an answer larger than a frame", Where::LogicLoggedOn, LOGIC_MSG_C2L_OPTIONS_INIT, "", "options",
       LOGIC_MSG_L2C_ERROR, 0, [&] { ASSERT_TRUE(standIn->accounts.SetPlayer("eve", stocked.dump())); }},
      {"an id the auth protocol does not have", Where::AuthFresh, 61999, "", "auth-unknown"},
      {"a name-only logon without --development", Where::AuthFresh, AUTH_MSG_C2A_LOGON_SUPER,
       nameOnly.SerializeAsString(), "super", AUTH_MSG_A2C_LOGON_REP, AOR_PASS_WRONG_ERROR},
      {"a binding without a logon", Where::AuthFresh, AUTH_MSG_C2A_BIND_REQ, bind.SerializeAsString(), "bind",
       AUTH_MSG_A2C_BIND_REP, AOR_NAME_NOT_EXIST},
      // a2c_register_rep has the same form too.
      {"a registration salt of 12,000 bits", Where::AuthFresh, AUTH_MSG_C2A_REGISTER_REQ,
       Registration("mallory", std::string(3000, 'f')), "salt", AUTH_MSG_A2C_REGISTER_REP, AOR_PASS_WRONG_LENGTH},
      {"a registration name holding a newline", Where::AuthFresh, AUTH_MSG_C2A_REGISTER_REQ,
       Registration("mallory\n[error] forged"), "newline", AUTH_MSG_A2C_REGISTER_REP, AOR_NAME_WRONG_LENGTH},
      {"a registration name holding an escape", Where::AuthFresh, AUTH_MSG_C2A_REGISTER_REQ,
       Registration("mallory\x1b[2K"), "escape", AUTH_MSG_A2C_REGISTER_REP, AOR_NAME_WRONG_LENGTH},
      {"a registration name of 65 bytes", Where::AuthFresh, AUTH_MSG_C2A_REGISTER_REQ, Registration(Big(65)), "long",
       AUTH_MSG_A2C_REGISTER_REP, AOR_NAME_WRONG_LENGTH},
      // Names that show alike another: an invisible character, a direction mark, a direction override.
      {"a registration name holding a zero-width space", Where::AuthFresh, AUTH_MSG_C2A_REGISTER_REQ,
       Registration("eve\u200b"), "zero-width", AUTH_MSG_A2C_REGISTER_REP, AOR_NAME_WRONG_LENGTH},
      {"a registration name holding a right-to-left mark", Where::AuthFresh, AUTH_MSG_C2A_REGISTER_REQ,
       Registration("\u200feve"), "mark", AUTH_MSG_A2C_REGISTER_REP, AOR_NAME_WRONG_LENGTH},
      {"a registration name holding a right-to-left override", Where::AuthFresh, AUTH_MSG_C2A_REGISTER_REQ,
       Registration("\u202eeve"), "override", AUTH_MSG_A2C_REGISTER_REP, AOR_NAME_WRONG_LENGTH},
      // Åsa as another account may write it: decomposed, or with the Ångström sign, which composes as Å.
      {"a registration of a name taken, decomposed", Where::AuthFresh, AUTH_MSG_C2A_REGISTER_REQ,
       Registration("A\u030asa"), "decomposed", AUTH_MSG_A2C_REGISTER_REP, AOR_NAME_ALREADY_EXIST},
      {"a registration of a name taken, with a letter that composes as its own", Where::AuthFresh,
       AUTH_MSG_C2A_REGISTER_REQ, Registration("\u212bsa"), "singleton", AUTH_MSG_A2C_REGISTER_REP,
       AOR_NAME_ALREADY_EXIST},
      {"a tutorial section no table holds", Where::LogicLoggedOn, LOGIC_MSG_C2L_GUIDE_SECTION, GuideStep(600, 600001),
       "guide"},
      // Section 3 has two steps, 3001 and 3002.
      {"a tutorial step of 2147483647", Where::LogicLoggedOn, LOGIC_MSG_C2L_GUIDE_SECTION, GuideStep(3, 2147483647),
       "step-max"},
      {"a tutorial step of -1", Where::LogicLoggedOn, LOGIC_MSG_C2L_GUIDE_SECTION, GuideStep(3, -1), "step-negative"},
      {"a tutorial step past its section's count", Where::LogicLoggedOn, LOGIC_MSG_C2L_GUIDE_SECTION, GuideStep(3, 3003),
       "step-past"},
      {"a tutorial step of another section", Where::LogicLoggedOn, LOGIC_MSG_C2L_GUIDE_SECTION, GuideStep(3, 12001),
       "step-other"},
      {"a tutorial step given up for no reason the tutorial has", Where::LogicLoggedOn, LOGIC_MSG_C2L_GUIDE_SECTION,
       GuideStep(3, 3001123), "step-reason"},
      // l2c_options_modify's failure is its field 1 false, as a result of 0 reads it.
      {"a name holding a newline", Where::LogicLoggedOn, LOGIC_MSG_C2L_OPTIONS_MODIFY,
       [] {
         c2l_options_modify m;
         m.set_type(OPTIONS_NAME);
         m.set_value("Eve\n[error] forged");
         return m.SerializeAsString();
       }(),
       "rename", LOGIC_MSG_L2C_OPTIONS_MODIFY, 0},
  };
  // More names that show as another's: a taken one with an invisible character after it, one that Unicode keeps
  // unassigned for more invisible ones among them, and marks with no letter of the name to sit on.
  const std::pair<const char*, std::string> unseen[] = {
      {"the combining grapheme joiner", "eve\u034f"},
      {"a Hangul choseong filler", "eve\u115f"},
      {"a Hangul jungseong filler", "eve\u1160"},
      {"the Hangul filler", "eve\u3164"},
      {"the emoji variation selector", "eve\ufe0f"},
      {"a variation selector", "eve\ufe00"},
      {"a variation selector of the supplement", "eve\U000E0100"},
      {"an unassigned invisible operator", "eve\u2065"},
      {"an unassigned tag", "eve\U000E0002"},
      {"another unassigned tag", "eve\U000E001F"},
      {"an unassigned code point of the specials", "eve\ufff0"},
      {"combining marks alone", "\u0301\u0308"},
      {"a combining mark first", "\u0308eve"},
  };
  for (const auto& [what, name] : unseen)
    rows.push_back({std::string("a registration name holding ") + what, Where::AuthFresh, AUTH_MSG_C2A_REGISTER_REQ,
                    Registration(name), "unseen", AUTH_MSG_A2C_REGISTER_REP, AOR_NAME_WRONG_LENGTH});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.before) row.before();
    std::unique_ptr<RawClient> c;
    if (row.where == Where::LogicBeforeLogon) {
      c = std::make_unique<RawClient>(standIn->logic.Port());
      c->Expect(LOGIC_MSG_L2C_LOGON_ASK);
    } else if (row.where == Where::LogicLoggedOn) {
      c = LoggedOn();
    } else {
      c = std::make_unique<RawClient>(standIn->auth.Port());
    }
    const std::string fileBefore = Contents(path_);
    c->Send(row.request, row.body, row.opId);
    game::Envelope answer;
    try {
      answer = c->Expect(row.reply);
    } catch (const std::exception& e) {
      ADD_FAILURE() << row.what << ": not refused (" << e.what() << ")";
      continue;
    }
    if (row.reply == LOGIC_MSG_L2C_ERROR) {
      l2c_error error;
      ASSERT_TRUE(error.ParseFromString(answer.msg));
      EXPECT_EQ(static_cast<int>(error.id()), row.request);
      EXPECT_EQ(answer.opId, row.opId.substr(0, kMaxOpIdBytes));
    } else {
      a2c_logon_rep rep;  // a2c_bind_rep has the same form: the result, field 1
      ASSERT_TRUE(rep.ParseFromString(answer.msg));
      EXPECT_EQ(static_cast<int>(rep.result()), row.result);
    }
    EXPECT_EQ(Contents(path_), fileBefore) << "the accounts file changed";
    // The connection goes on: it answers what it is asked next.
    c->SendRaw("");
    EXPECT_TRUE(c->Read()) << "the connection was closed";
  }
}

// The same doors open in a development run.
TEST_F(RefusalsSession, TheDevelopmentDoorsOpenWithTheFlag) {
  standIn->SetDevelopment(true);
  {
    RawClient auth(standIn->auth.Port());
    c2a_logon_super nameOnly;
    nameOnly.set_username("eve");
    auth.SendMessage(AUTH_MSG_C2A_LOGON_SUPER, nameOnly);
    EXPECT_EQ(auth.ExpectMessage<a2c_logon_rep>(AUTH_MSG_A2C_LOGON_REP).result(), AOR_OK);
    auth.Expect(AUTH_MSG_A2C_LOGON_REGION);
  }
  {
    RawClient auth(standIn->auth.Port());
    auth.SendMessage(AUTH_MSG_C2A_BIND_REQ, c2a_bind_req());
    EXPECT_EQ(auth.ExpectMessage<a2c_bind_rep>(AUTH_MSG_A2C_BIND_REP).result(), AOR_OK);
  }
  auto c = LoggedOn();
  c2l_generate_recharge_order order;
  order.set_commodity_id(1001);
  c->SendMessage(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER, order, "order");
  EXPECT_EQ(c->ExpectMessage<l2c_generate_recharge_order>(LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER).commodity_id(), 1001);
  // A binding after a logon needs no door.
  standIn->SetDevelopment(false);
  RawClient auth(standIn->auth.Port());
  AuthLogon(auth);
  auth.SendMessage(AUTH_MSG_C2A_BIND_REQ, c2a_bind_req());
  EXPECT_EQ(auth.ExpectMessage<a2c_bind_rep>(AUTH_MSG_A2C_BIND_REP).result(), AOR_OK);
}

// A client that repeats what is refused is answered every time and logged once per connection.
TEST_F(RefusalsSession, RepeatedRefusalsAreLoggedOncePerConnection) {
  Warnings warnings;
  for (int connection = 0; connection < 2; ++connection) {
    RawClient c(standIn->logic.Port());
    c.Expect(LOGIC_MSG_L2C_LOGON_ASK);
    for (int i = 0; i < 20; ++i) {
      c.Send(LOGIC_MSG_C2L_STORY_STAGE_INIT, "", "early");
      c.Expect(LOGIC_MSG_L2C_ERROR);
    }
  }
  auto c = LoggedOn();
  for (int i = 0; i < 20; ++i) {
    c->Send(54321, "", "unknown");
    c->Expect(LOGIC_MSG_L2C_ERROR);
  }
  EXPECT_EQ(warnings.Naming("before the logon"), 1u) << "the second connection's within the minute";
  EXPECT_EQ(warnings.Naming("54321"), 1u) << "an unknown id is logged, once";

  // Each kind once, whatever the ids it names: mails not held, names refused, tutorial sections no table
  // holds, profiles whose signature is no UTF-8.
  struct Repeated {
    const char* what;
    int request;
    std::function<std::string(int)> body;
    const char* logged;  // what the kind's line names
  };
  const Repeated repeated[] = {
      {"mail claims", LOGIC_MSG_C2L_MAIL_READ,
       [](int i) {
         c2l_mail_read m;
         m.set_id(90000 + i);
         m.set_opt_type(MAIL_OPT_HOLD_ONE);
         return m.SerializeAsString();
       },
       "mail"},
      {"renames", LOGIC_MSG_C2L_OPTIONS_MODIFY,
       [](int i) {
         c2l_options_modify m;
         m.set_type(OPTIONS_NAME);
         m.set_value("name" + std::to_string(i) + "!");
         return m.SerializeAsString();
       },
       "options change"},
      {"tutorial sections", LOGIC_MSG_C2L_GUIDE_SECTION, [](int i) { return GuideStep(1000 + i, 1); },
       "tutorial section"},
      {"signatures of no UTF-8", LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_MODIFY,
       [](int i) { return std::string("\x0a\x02\xff") + static_cast<char>(0x80 + i % 64); }, "does not parse"},
  };
  for (const Repeated& r : repeated) {
    SCOPED_TRACE(r.what);
    const size_t before = warnings.Naming(r.logged);
    for (int i = 0; i < 50; ++i) {
      c->Send(r.request, r.body(i), "again");
      c->Expect(r.request == LOGIC_MSG_C2L_OPTIONS_MODIFY ? LOGIC_MSG_L2C_OPTIONS_MODIFY : LOGIC_MSG_L2C_ERROR);
    }
    EXPECT_EQ(warnings.Naming(r.logged) - before, 1u);
  }
}

// Reads what the server sends until the echo of a heartbeat sent now: every answer to what went before it has
// come.
void Drain(RawClient& c) {
  c.SendRaw("");
  for (;;) {
    auto frame = c.Read();
    ASSERT_TRUE(frame) << "the heartbeat's echo did not come";
    if (frame->heartbeat) return;
  }
}

// The refusals that came as plain warnings, or with their request id in their kind, or from many connections:
// each kind once a connection, and across connections once a minute, with the count of the rest in the kind's
// next line.
TEST_F(RefusalsSession, RefusalsFillNoLogHowEverManyCome) {
  Warnings warnings;
  auto c = LoggedOn();
  // Claims of the timed vitality: outside a period each is refused, within one all but the first.
  for (int i = 0; i < 10; ++i) c->Send(LOGIC_MSG_C2L_ONTIME_VIT_RECV, "", "vitality");
  // A body that does not parse, once to each request of the protocol but the logon.
  int requests = 0;
  for (int id = 0; id < 65536; ++id) {
    if (!LogicMsgID_IsValid(id) || id == LOGIC_MSG_C2L_LOGON_PROOF ||
        LogicMsgID_Name(static_cast<LogicMsgID>(id)).rfind("LOGIC_MSG_C2L_", 0) != 0)
      continue;
    c->Send(id, "\xff\xff", "garbage");
    ++requests;
  }
  ASSERT_GT(requests, 100);
  ASSERT_NO_FATAL_FAILURE(Drain(*c));
  EXPECT_EQ(warnings.Naming("timed vitality"), 1u) << "the first claim of a period pays, the rest are refused";
  EXPECT_EQ(warnings.Naming(") does not parse: refused"), 1u) << "one kind, whatever its request";
  EXPECT_LT(warnings.All().size(), 10u) << "a handful of kinds for the whole flood, not a line a request";

  // Development receipts whose transactions name no open order, each a set of its own.
  standIn->SetDevelopment(true);
  for (int i = 0; i < 5; ++i) {
    c2l_ios_recharge page;
    page.set_total_package(1);
    page.set_package_index(1);
    page.set_pay_token("receipt " + std::to_string(i));
    auto* t = page.add_id_closed();
    t->set_transaction_id("t-" + std::to_string(i));
    t->set_commodity_id("bag6");
    t->set_num(1);
    t->set_order_index(std::to_string(900 + i));
    c->SendMessage(LOGIC_MSG_C2L_IOS_RECHARGE, page, "receipt");
  }
  ASSERT_NO_FATAL_FAILURE(Drain(*c));
  EXPECT_EQ(warnings.Naming("not paid"), 1u);

  // Connections each sending one request before the logon, as many clients would: one line a minute by the
  // server's clock (seconds on from now, read on the connections' threads), the next one counting those held
  // back.
  auto passed = std::make_shared<std::atomic<int>>(0);
  standIn->logic.Refusals().SetClock([passed, start = std::chrono::steady_clock::now()] {
    return start + std::chrono::seconds(passed->load());
  });
  auto early = [&] {
    RawClient e(standIn->logic.Port());
    e.Expect(LOGIC_MSG_L2C_LOGON_ASK);
    e.Send(LOGIC_MSG_C2L_STORY_STAGE_INIT, "", "early");
    e.Expect(LOGIC_MSG_L2C_ERROR);
  };
  for (int i = 0; i < 5; ++i) early();
  EXPECT_EQ(warnings.Naming("before the logon"), 1u);
  *passed += 59;
  early();
  EXPECT_EQ(warnings.Naming("before the logon"), 1u) << "within the minute";
  *passed += 2;
  early();
  EXPECT_EQ(warnings.Naming("before the logon"), 2u) << "a minute on";
  EXPECT_EQ(warnings.Naming("5 more of the kind"), 1u) << "the count of those held back";
}

// The bound itself: once a connection, once a window across them, the rest counted into the next line.
TEST(StandInRefusalLog, EachKindOnceAConnectionAndOnceAMinute) {
  auto now = std::chrono::steady_clock::time_point{};
  RefusalLog log([&] { return now; });
  uint64_t held = 99;
  EXPECT_TRUE(log.Admit("a", true, held));
  EXPECT_EQ(held, 0u);
  EXPECT_FALSE(log.Admit("a", false, held)) << "a repeat on its connection";
  EXPECT_FALSE(log.Admit("a", true, held)) << "another connection within the minute";
  EXPECT_TRUE(log.Admit("b", true, held)) << "another kind";
  now += RefusalLog::kWindow;
  EXPECT_FALSE(log.Admit("a", false, held)) << "a connection that logged it stays quiet";
  EXPECT_TRUE(log.Admit("a", true, held));
  EXPECT_EQ(held, 3u);
  EXPECT_FALSE(log.Admit("a", true, held));
}

// What a client names is shown in the log escaped and cut short: no newline, no escape sequence, no line
// past a bound, whichever refusal quotes it.
TEST_F(RefusalsSession, ClientTextNeverForgesTheLog) {
  Warnings warnings;
  const std::string forged = "\n[error] forged\x1b[2K\r" + Big(3000);
  {
    RawClient auth(standIn->auth.Port());
    auth.Send(AUTH_MSG_C2A_REGISTER_REQ, Registration(forged.substr(0, 40)), "name");
    auth.Expect(AUTH_MSG_A2C_REGISTER_REP);
    c2a_logon_challenge challenge;
    challenge.set_username(forged);
    auth.SendMessage(AUTH_MSG_C2A_LOGON_CHALLENGE, challenge);
    auth.Expect(AUTH_MSG_A2C_LOGON_REP);
    auth.Send(AUTH_MSG_C2A_REGISTER_REQ, Registration("mallory", "zz" + forged.substr(0, 200)), "salt");
    auth.Expect(AUTH_MSG_A2C_REGISTER_REP);
  }
  auto c = LoggedOn();
  c2l_options_modify rename;
  rename.set_type(OPTIONS_NAME);
  rename.set_value(forged);
  c->SendMessage(LOGIC_MSG_C2L_OPTIONS_MODIFY, rename);
  c->Expect(LOGIC_MSG_L2C_OPTIONS_MODIFY);
  const std::vector<std::string> lines = warnings.All();
  ASSERT_GE(warnings.Naming("forged"), 3u) << "each refusal quotes what it was sent";
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(0, 200));
    EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos);
    EXPECT_LE(line.size(), kLogLineBytes + 120);
  }
}

// Names that show as they are written register, are kept and log on by the bytes they were registered with,
// composed or not; one registered decomposed takes its composed form too.
TEST_F(RefusalsSession, NamesThatShowAsWrittenRegisterAndLogOn) {
  const std::string names[] = {
      "\u540d\u5b57",            // CJK
      "\u674e\u5c0f\u9f8d",
      "Zo\u00eb Jos\u00e9",      // accents of the letters' own code points
      "ann\U0001F3AE\u2764",     // emoji without a variation selector
      "Nguye\u0302\u0303n",      // marks after their letter, as a decomposing keyboard sends them
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(LogText(name));
    {
      RawClient auth(standIn->auth.Port());
      auth.Send(AUTH_MSG_C2A_REGISTER_REQ, Registration(name));
      EXPECT_EQ(auth.ExpectMessage<a2c_register_rep>(AUTH_MSG_A2C_REGISTER_REP).result(), AOR_OK);
      auth.Expect(AUTH_MSG_A2C_LOGON_ASK);
    }
    const nlohmann::json file = nlohmann::json::parse(Contents(path_));
    EXPECT_TRUE(std::any_of(file["accounts"].begin(), file["accounts"].end(),
                            [&](const nlohmann::json& a) { return a["name"] == name; }))
        << "not on file as registered";
    RawClient auth(standIn->auth.Port());
    AuthLogon(auth, name);
  }
  const std::string before = Contents(path_);
  RawClient auth(standIn->auth.Port());
  auth.Send(AUTH_MSG_C2A_REGISTER_REQ, Registration("Nguy\u1ec5n"));
  EXPECT_EQ(auth.ExpectMessage<a2c_register_rep>(AUTH_MSG_A2C_REGISTER_REP).result(), AOR_NAME_ALREADY_EXIST);
  EXPECT_EQ(Contents(path_), before) << "the accounts file changed";
}

// Two accounts kept from before whose names compose alike each still log on, by its own name.
TEST_F(RefusalsSession, AccountsOnFileWhoseNamesComposeAlikeEachLogOn) {
  const auto reg = SRP6::Register(SRP6::Group(), "pw");
  ASSERT_TRUE(standIn->accounts.Add("\u00c5sa", reg.salt, reg.verifier));
  standIn.reset();
  nlohmann::json file = nlohmann::json::parse(Contents(path_));
  nlohmann::json twin;
  for (const nlohmann::json& a : file["accounts"])
    if (a["name"] == "\u00c5sa") twin = a;
  twin["name"] = "A\u030asa";
  twin["id"] = 20001;
  file["accounts"].push_back(twin);
  std::ofstream(path_) << file.dump();
  standIn = std::make_unique<StandIn>(path_);
  standIn->Start();
  for (const std::string name : {"\u00c5sa", "A\u030asa"}) {
    SCOPED_TRACE(LogText(name));
    RawClient auth(standIn->auth.Port());
    AuthLogon(auth, name);
  }
  const auto twinKept = standIn->accounts.Find("A\u030asa");
  ASSERT_TRUE(twinKept);
  EXPECT_EQ(twinKept->id, 20001u) << "the twin is an account of its own";
}

// Tutorial sections the tables do not hold are not kept, and an account whose file holds hundreds of them
// from before still logs in: the login's answer holds the tables' sections alone.
TEST_F(RefusalsSession, MadeUpTutorialSectionsAreNotKeptAndAStoredSurplusStillLogsIn) {
  auto c = LoggedOn();
  const std::string file = Contents(path_);
  for (int section = 1000; section < 1600; ++section) {
    c->Send(LOGIC_MSG_C2L_GUIDE_SECTION, GuideStep(section, section * 1000 + 1), "guide");
    c->Expect(LOGIC_MSG_L2C_ERROR);
  }
  EXPECT_EQ(Contents(path_), file);
  // A section of the tables is kept.
  c->Send(LOGIC_MSG_C2L_GUIDE_SECTION, GuideStep(12, 12003));
  c->Send(LOGIC_MSG_C2L_GUIDE_INIT, "", "init");
  l2c_guide_init kept;
  ASSERT_TRUE(kept.ParseFromString(c->Expect(LOGIC_MSG_L2C_GUIDE_INIT).msg));
  ASSERT_EQ(kept.guide_size(), 1);
  EXPECT_EQ(kept.guide(0).sectionid(), 12);
  EXPECT_EQ(kept.guide(0).stepid(), 12003);
  // So is a step given up, as the tutorial records one whose target it did not find.
  c->Send(LOGIC_MSG_C2L_GUIDE_SECTION, GuideStep(12, 12006777));
  c->Send(LOGIC_MSG_C2L_GUIDE_INIT, "", "init");
  ASSERT_TRUE(kept.ParseFromString(c->Expect(LOGIC_MSG_L2C_GUIDE_INIT).msg));
  ASSERT_EQ(kept.guide_size(), 1);
  EXPECT_EQ(kept.guide(0).stepid(), 12006777);
  c->Send(LOGIC_MSG_C2L_GUIDE_SECTION, GuideStep(12, 12003));
  c->Send(LOGIC_MSG_C2L_GUIDE_INIT, "", "init");
  c->Expect(LOGIC_MSG_L2C_GUIDE_INIT);

  // A file of before: 600 sections no table holds, section 12 twice.
  nlohmann::json player = nlohmann::json::parse(standIn->accounts.Find("eve")->player);
  for (int section = 1000; section < 1600; ++section)
    player["guide"].push_back({{"sectionID", section}, {"stepID", section * 1000 + 1}});
  player["guide"].push_back({{"sectionID", 12}, {"stepID", 12001}});
  ASSERT_TRUE(standIn->accounts.SetPlayer("eve", player.dump()));
  auto again = LoggedOn();
  again->Send(LOGIC_MSG_C2L_GUIDE_INIT, "", "init");
  ASSERT_TRUE(kept.ParseFromString(again->Expect(LOGIC_MSG_L2C_GUIDE_INIT).msg));
  ASSERT_EQ(kept.guide_size(), 1);
  EXPECT_EQ(kept.guide(0).stepid(), 12003) << "the first of the section's entries";
  // The next step kept leaves the surplus behind.
  again->Send(LOGIC_MSG_C2L_GUIDE_SECTION, GuideStep(12, 12004));
  again->Send(LOGIC_MSG_C2L_GUIDE_INIT, "", "init");
  ASSERT_TRUE(kept.ParseFromString(again->Expect(LOGIC_MSG_L2C_GUIDE_INIT).msg));
  EXPECT_EQ(nlohmann::json::parse(standIn->accounts.Find("eve")->player)["guide"].size(), 1u);
}

// A second logon of the account ends the first connection: its logon is refused unasked, it is closed, and
// what it still sends is not served; the second goes on. Nothing of it is kept in the file.
TEST_F(RefusalsSession, ASecondLogonEndsTheFirstConnection) {
  auto first = LoggedOn();
  const std::string file = Contents(path_);
  auto second = LoggedOn();
  EXPECT_EQ(first->ExpectMessage<l2c_logon_rep>(LOGIC_MSG_L2C_LOGON_REP).result(), COR_PASS_WRONG_ERROR);
  // Then closed by the server: the read finds the end, and nothing more is served to it.
  EXPECT_THROW(first->Read(), engine::sys::SocketError);
  EXPECT_EQ(standIn->logic.OpenConnections(), 1u);
  second->SendRaw("");
  EXPECT_TRUE(second->Read()) << "the second logon goes on";
  EXPECT_EQ(Contents(path_), file);
}

// The real client, logged on, told by the stand-in that the account logged on elsewhere.
class SecondLogonClient : public testing::StandInTest {};

TEST_F(SecondLogonClient, TheFirstClientSaysItLoggedInElsewhere) {
  ASSERT_TRUE(AddAccount("ann"));
  ASSERT_TRUE(LogInWithoutServices("ann")) << "logged on";
  dialogs.clear();
  // Another device's logon: its SRP-6 logon replaces the session, then its logic logon ends the first.
  RawClient auth(standIn->auth.Port());
  AuthLogon(auth, "ann");
  if (HasFatalFailure()) return;
  RawClient logic(standIn->logic.Port());
  ASSERT_EQ(loopback::ProveLogon(logic, standIn->accounts.Find("ann")->id, "ann", SRP6::ToBytes(SRP6::K)), COR_OK);
  ASSERT_TRUE(Pump([&] { return !dialogs.empty(); })) << "the first client was not told";
  EXPECT_EQ(dialogs.back().text, game::LogicProcessor::kLoggedInElsewhere);
}

// Client text as the log shows it.
TEST(StandInLogText, ControlsAndBytesOfNoUtf8AreEscapedAndTheTextCut) {
  struct Case {
    std::string text;
    size_t limit;
    std::string shown;
  };
  const Case cases[] = {
      {"plain", kLogTextBytes, "plain"},
      {"a\nb\r\tc", kLogTextBytes, "a\\nb\\r\\tc"},
      {"\x1b[2K\x7f", kLogTextBytes, "\\x1b[2K\\x7f"},
      {std::string("nul\0", 4), kLogTextBytes, "nul\\x00"},
      {"\xe5\x90\x8d\xe5\xad\x97", kLogTextBytes, "\xe5\x90\x8d\xe5\xad\x97"},  // sound UTF-8 kept
      {"\xff\xc0\xaf", kLogTextBytes, "\\xff\\xc0\\xaf"},                        // no UTF-8, an overlong '/'
      {"\xed\xa0\x80", kLogTextBytes, "\\xed\\xa0\\x80"},                        // a surrogate
      {"\xe5\x90", kLogTextBytes, "\\xe5\\x90"},                                    // cut midway
      {"\xc2\x9b" "31m", kLogTextBytes, "\\xc2\\x9b" "31m"},                        // a C1 control
      {"\xe2\x80\xa8", kLogTextBytes, "\\xe2\\x80\\xa8"},                        // a line separator
      {"a\u202eb", kLogTextBytes, "a\\xe2\\x80\\xaeb"},                                // a direction override
      {"\u200b\u2066\ufeff\u00ad", kLogTextBytes, "\\xe2\\x80\\x8b\\xe2\\x81\\xa6\\xef\\xbb\\xbf\\xc2\\xad"},  // invisible ones
      {"a\u034f\ufe0f\u3164", kLogTextBytes, "a\\xcd\\x8f\\xef\\xb8\\x8f\\xe3\\x85\\xa4"},  // and more of them
      {"e\u0301\u2764", kLogTextBytes, "e\u0301\u2764"},  // a mark on its letter and a symbol show
      {"abcdefghij", 4, "abcd...(10 bytes)"},
      {"ab\ncd", 3, "ab...(5 bytes)"},  // an escape is not cut in two
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LogText(c.text, c.limit), c.shown);
    EXPECT_EQ(LogText(LogText(c.text)), LogText(c.text)) << "escaped once";
  }
  // The invisible characters: the default-ignorable code points, assigned or not, and the format characters
  // (category Cf) that are none; and their neighbours that show.
  for (char32_t c : {0x00AD, 0x034F, 0x061C, 0x115F, 0x1160, 0x180E, 0x200B, 0x200F, 0x202A, 0x202E, 0x2060, 0x2064,
                     0x2065, 0x2066, 0x2069, 0x3164, 0xFE00, 0xFE0F, 0xFEFF, 0xFFA0, 0xFFF0, 0xE0001, 0xE0002,
                     0xE001F, 0xE007F, 0xE0100, 0xE01EF, 0xE0FFF, 0x0600, 0xFFF9, 0x110BD})
    EXPECT_TRUE(InvisibleCharacter(c)) << std::hex << static_cast<uint32_t>(c);
  for (char32_t c : {0x0041, 0x00A0, 0x00AC, 0x0301, 0x200A, 0x2010, 0x3000, 0x540D, 0xFEFE, 0xFFFD, 0x1F600, 0xE1000})
    EXPECT_FALSE(InvisibleCharacter(c)) << std::hex << static_cast<uint32_t>(c);
  EXPECT_EQ(LogKind("taking mail 90012's attachments, taken before"), "taking mail #'s attachments, taken before");
  EXPECT_EQ(LogKind("App Store transaction \"t-1\" finished"), LogKind("App Store transaction \"x\\n\" finished"));
  EXPECT_EQ(LogKind("name \"a\"b 'c\" refused"), LogKind("name \"d\" refused")) << "a quote in the client's text";
  EXPECT_NE(LogKind("mail 1, not held"), LogKind("mail 1, taken before"));
}

// Texts that show alike by Unicode's canonical equivalence compose alike; what is no UTF-8 is kept.
TEST(StandInLogText, TextsThatShowAlikeComposeAlike) {
  const std::pair<std::string, std::string> composed[] = {
      {"e\u0301", "\u00e9"},                // a letter and its accent
      {"\u212b", "\u00c5"},                 // the Ångström sign
      {"a\u0307\u0323", "\u1ea1\u0307"},    // marks in either order
      {"a\u0323\u0307", "\u1ea1\u0307"},
      {"Nguye\u0302\u0303n", "Nguy\u1ec5n"},
      {"\u540d\u5b57 eve", "\u540d\u5b57 eve"},
      {"e\u0301\xff", "\u00e9\xff"},        // a byte of no UTF-8 kept
  };
  for (const auto& [text, form] : composed) EXPECT_EQ(Composed(text), form) << LogText(text);
  // Marks of each kind (Mn, Mc, Me, one past the first plane) first, and texts that do not begin with one.
  for (const char* text : {"\u0301e", "\u0903x", "\u20dd", "\U0001D165"}) EXPECT_TRUE(BeginsWithCombiningMark(text)) << text;
  for (const char* text : {"", "eve", "e\u0301", "\u00e9", "\xcc"}) EXPECT_FALSE(BeginsWithCombiningMark(text)) << text;
}

// An accounts file the stand-in cannot take stops its start with the reason, and is left as it was; only a
// missing one starts empty.
TEST(StandInAccountsFile, OnlyAMissingFileStartsEmptyAnyOtherFaultStopsTheStart) {
  const std::string dir = ::testing::TempDir() + "refusals_files_" + std::to_string(getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = dir + "/accounts.json";
  auto account = [](const std::string& name, const std::string& id, const std::string& player = "{}") {
    return R"({"name": ")" + name + R"(", "salt": "01", "verifier": "02", "id": )" + id + R"(, "guid": 5, "player": )" +
           player + "}";
  };
  auto accounts = [](const std::vector<std::string>& list) {
    std::string out = R"({"accounts": [)";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + list[i];
    return out + "]}";
  };
  std::string deep = R"({"a": )";
  for (int i = 0; i < 200000; ++i) deep += "[";
  for (int i = 0; i < 200000; ++i) deep += "]";
  deep += "}";
  std::string sixtyFive = "{\"a\": ";
  for (int i = 0; i < kMaxStateDepth; ++i) sixtyFive += "[";
  for (int i = 0; i < kMaxStateDepth; ++i) sixtyFive += "]";
  sixtyFive += "}";
  struct Row {
    std::string what;
    std::function<std::string()> make;  // the path, the file made
    std::string reason;                // what the refusal names; empty: it loads
  };
  const std::vector<Row> rows = {
      {"a file under a path that is no folder",
       [&] {
         std::ofstream(dir + "/plain") << "x";
         return dir + "/plain/accounts.json";
       },
       "cannot read the accounts file"},
      {"a folder", [&] { fs::create_directories(file); return file; }, "is no regular file"},
      {"a name twice", [&] { std::ofstream(file) << accounts({account("eve", "10001"), account("eve", "10002")}); return file; },
       "the name eve is there twice"},
      {"an id twice", [&] { std::ofstream(file) << accounts({account("eve", "10001"), account("ann", "10001")}); return file; },
       "is both"},
      {"an id beyond 32 bits", [&] { std::ofstream(file) << accounts({account("eve", "4294977297")}); return file; },
       "out of range"},
      {"a negative id", [&] { std::ofstream(file) << accounts({account("eve", "-3")}); return file; }, "out of range"},
      {"a state nested 200,000 deep", [&] { std::ofstream(file) << accounts({account("eve", "10001", deep)}); return file; },
       "nests deeper"},
      {"a state nested one deeper than kept", [&] { std::ofstream(file) << accounts({account("eve", "10001", sixtyFive)}); return file; },
       "nests deeper"},
      {"a sound file", [&] { std::ofstream(file) << accounts({account("eve", "10001", R"({"a": [[1]]})")}); return file; }, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(file);
    const std::string path = row.make();
    const std::string before = fs::is_regular_file(path) ? Contents(path) : "";
    if (row.reason.empty()) {
      EXPECT_EQ(AccountStore(path).Size(), 1u);
      continue;
    }
    try {
      AccountStore store(path);
      ADD_FAILURE() << "started";
    } catch (const AccountFileError& e) {
      EXPECT_NE(std::string(e.what()).find(row.reason), std::string::npos) << e.what();
    }
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(Contents(path), before) << "the file changed";
    }
  }
  // Unreadable by its permissions (meaningful only when not run by the superuser, who reads any file).
  if (::geteuid() != 0) {
    fs::remove_all(file);
    std::ofstream(file) << accounts({account("eve", "10001")});
    ::chmod(file.c_str(), 0);
    EXPECT_THROW(AccountStore{file}, AccountFileError);
    ::chmod(file.c_str(), 0600);
  }
  fs::remove_all(file);
  EXPECT_EQ(AccountStore(file).Size(), 0u) << "a missing file is a first run";
  fs::remove_all(dir);
}

// What the store is asked to keep is held to the same limits, and the account stays as it was.
TEST(StandInAccountsFile, AStateTooDeepOrTooLargeIsNotKept) {
  AccountStore store;
  ASSERT_TRUE(store.Add("eve", game::BigInt(1), game::BigInt(2)));
  ASSERT_TRUE(store.SetPlayer("eve", R"({"money": 1})"));
  const uint32_t id = store.Find("eve")->id;
  std::string deep = R"({"a": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_THROW(store.SetPlayer("eve", deep), AccountFileError);
  EXPECT_EQ(store.Update(id,
                         [](nlohmann::json& player) {
                           nlohmann::json* at = &player;
                           for (int i = 0; i < 200000; ++i) at = &((*at)["a"] = nlohmann::json::object());
                           return true;
                         }),
            Kept::Lost);
  EXPECT_EQ(store.Update(id,
                         [](nlohmann::json& player) {
                           player["big"] = std::string(kMaxStateBytes, 'x');
                           return true;
                         }),
            Kept::Lost);
  EXPECT_EQ(store.Find("eve")->player, R"({"money":1})");
}

}  // namespace
}  // namespace varel::standin
