#include "tools/standin/servers.h"

#include <google/protobuf/stubs/common.h>
#include <google/protobuf/util/json_util.h>
#if GOOGLE_PROTOBUF_VERSION < 4022000
#include <google/protobuf/stubs/logging.h>
#endif

#include <algorithm>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "proto/auth.pb.h"
#include "proto/logic.pb.h"
#include "tools/standin/log_text.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/web_api.h"

namespace varel::standin {

using game::Bytes;
using game::SRP6;

namespace {

template <typename M>
std::string Encode(const M& message) {
  return message.SerializeAsString();
}

template <typename M>
bool Decode(const Envelope& envelope, M& message) {
  return message.ParseFromString(envelope.msg);
}

// The name-only logon's key: MD5 of the name and the guid in decimal, bytes reversed.
Bytes NameOnlySessionKey(const Account& account) {
  auto digest = engine::crypto::Md5(account.name + std::to_string(account.guid));
  return Bytes(digest.rbegin(), digest.rend());
}

struct AuthState {
  std::optional<Account> account;
  SRP6::Challenge challenge;
  bool loggedOn = false;  // a logon was accepted on this connection
};

AuthState& AuthOf(Connection& c) {
  if (!c.state) c.state = std::make_shared<AuthState>();
  return *std::static_pointer_cast<AuthState>(c.state);
}

struct LogicState {
  uint32_t keySeed = 0;
  // Read by the reader of a later logon's connection, which may end this one's.
  std::atomic<bool> loggedOn{false};
  std::atomic<bool> ended{false};  // a later logon of the account ended this one
  bool waitingForCharacter = false;
  std::atomic<uint32_t> accountId{0};
  std::string name;
  LogicServer::VerifyState verify;
  uint64_t logon = 0;  // the server's number of this connection's accepted logon (0: none yet)
};

LogicState& LogicOf(Connection& c) {
  if (!c.state) c.state = std::make_shared<LogicState>();
  return *std::static_pointer_cast<LogicState>(c.state);
}

constexpr size_t kMaxNameBytes = 64;
// The client's salt is 32 random bytes; twice that leaves room and keeps the account's record small.
constexpr size_t kMaxSaltBytes = 64;

// A name as a log line or a later answer may carry it: sound UTF-8 without control or invisible characters,
// not beginning with a combining mark (an invisible or direction-turning character, or a mark that lands on
// what stands before the name, would let two accounts show alike).
bool PrintableName(const std::string& name) {
  return LogText(name, name.size() * 4 + 16) == name && !BeginsWithCombiningMark(name);
}

// What the servers parse is the client's: a request that does not parse is refused and logged once per
// connection by the server, not by the parser on every try (its line for a string of no UTF-8 names nothing of
// the request, and came once for each parse of it).
class QuietParsing {
#if GOOGLE_PROTOBUF_VERSION < 4022000
  google::protobuf::LogSilencer silence_;
#endif
};

// The request this thread is handling (LogicServer::OnMessage), for the answer's commit in Answered.
struct InRequest {
  InRequest(const Envelope& request, std::string digest, AccountStore::Held* held, bool copy)
      : request(request), digest(std::move(digest)), held(held), copy(copy), outer(current) {
    current = this;
  }
  ~InRequest() { current = outer; }
  InRequest(const InRequest&) = delete;
  InRequest& operator=(const InRequest&) = delete;
  // The one `request` is, if this thread is handling it.
  static InRequest* Of(const Envelope& request) {
    return current && current->request.id == request.id && current->request.opId == request.opId ? current : nullptr;
  }
  // The record of the request's answer, its replies (a server's Replies) in order; none for a plain send.
  AnsweredRequest Record() const { return {request.opId, request.id, digest, {}}; }
  template <class Replies>
  AnsweredRequest Record(const Replies& replies) const {
    AnsweredRequest record = Record();
    for (const auto& r : replies) record.messages.push_back({r.id, r.body, r.push});
    return record;
  }
  const Envelope& request;
  const std::string digest;  // of its body (AccountStore::BodyDigest)
  AccountStore::Held* held;  // null for a copy
  bool copy;
  bool answered = false;
  InRequest* outer;
  static thread_local InRequest* current;
};
thread_local InRequest* InRequest::current = nullptr;

// A request of the logic protocol: an id it names as one the client sends.
bool IsRequest(int id) {
  return LogicMsgID_IsValid(id) && LogicMsgID_Name(static_cast<LogicMsgID>(id)).rfind("LOGIC_MSG_C2L_", 0) == 0;
}

}  // namespace

// ---- Auth

AuthServer::AuthServer(AccountStore& accounts, SessionStore& sessions, game::Srp6Group group)
    : FrameServer("authStandIn"), accounts_(accounts), sessions_(sessions), group_(std::move(group)) {}

std::string AuthServer::ErrorBody(int requestId) const {
  l2c_error error;
  error.set_id(static_cast<LogicMsgID>(requestId));
  return Encode(error);
}

void AuthServer::Refuse(Connection& connection, const Envelope& request, int result) {
  a2c_logon_rep rep;
  rep.set_result(static_cast<AccountOpResult>(result));
  Answer(connection, request, {{AUTH_MSG_A2C_LOGON_REP, Encode(rep)}});
}

void AuthServer::Challenge(Connection& connection, const Envelope& request, const Account& account,
                           FrameServer::Replies first) {
  AuthState& state = AuthOf(connection);
  state.account = account;
  state.challenge = SRP6::MakeChallenge(group_, account.verifier);
  a2c_logon_ask ask;
  ask.set_public_key(SRP6::Hex(state.challenge.B));
  ask.set_s(SRP6::Hex(account.salt));
  first.emplace_back(AUTH_MSG_A2C_LOGON_ASK, Encode(ask));
  Answer(connection, request, std::move(first));
}

void AuthServer::Accept(Connection& connection, const Envelope& request, const Account& account, Bytes key) {
  sessions_.Put(account.id, {account.name, std::move(key)});
  AuthOf(connection).loggedOn = true;
  a2c_logon_rep rep;
  rep.set_result(AOR_OK);
  rep.set_username(account.name);
  rep.set_account_id(account.id);
  rep.set_guid(account.guid);
  a2c_logon_region region;
  region.set_ip(logicHost);
  region.set_port(logicPort);
  region.set_http_upload(httpUpload);
  region.set_http_download(httpDownload);
  Answer(connection, request, {{AUTH_MSG_A2C_LOGON_REP, Encode(rep)}, {AUTH_MSG_A2C_LOGON_REGION, Encode(region)}});
}

void AuthServer::OnMessage(Connection& connection, const Envelope& envelope) {
  QuietParsing quiet;
  auto unreadable = [&] {
    RefuseLogged(connection, envelope, "unreadable",
                 "message " + std::to_string(envelope.id) + " does not parse: refused");
  };
  switch (envelope.id) {
    case AUTH_MSG_C2A_REGISTER_REQ: {
      c2a_register_req req;
      if (!Decode(envelope, req)) return unreadable();
      a2c_register_rep rep;
      const std::string& name = req.username();
      std::optional<Account> created;
      if (name.empty() || name.size() > kMaxNameBytes || !PrintableName(name)) {
        LogRefusal(connection, "registration name",
                   "a registration name of " + std::to_string(name.size()) + " bytes, \"" + LogText(name) +
                       "\" (1 to " + std::to_string(kMaxNameBytes) +
                       " bytes of UTF-8 without control, invisible or direction characters, not beginning"
                       " with a combining mark): refused");
        rep.set_result(AOR_NAME_WRONG_LENGTH);
      } else {
        try {
          const game::BigInt salt = SRP6::Parse(req.s());
          const game::BigInt verifier = SRP6::Parse(req.v());
          if (salt.ToBytesLE().size() > kMaxSaltBytes)
            throw game::Srp6Error("a salt of " + std::to_string(salt.ToBytesLE().size()) + " bytes, over " +
                                  std::to_string(kMaxSaltBytes));
          if (verifier.IsZero() || verifier >= group_.N) throw game::Srp6Error("verifier out of range");
          rep.set_result(accounts_.Add(name, salt, verifier) ? AOR_OK : AOR_NAME_ALREADY_EXIST);
          if (rep.result() == AOR_OK) created = accounts_.Find(name);
          else
            LogRefusal(connection, "registration taken", "a registration of a name taken: refused");
        } catch (const game::Srp6Error& e) {
          LogRefusal(connection, "registration secret",
                     "registration refused: " + LogText(e.what(), kLogLineBytes));
          rep.set_result(AOR_PASS_WRONG_LENGTH);
        } catch (const AccountWriteError&) {
          // Said by the store, once for a run of refused writes.
          rep.set_result(AOR_DB_INTERNAL_ERROR);
        }
      }
      // The client sends no second challenge after registering: the logon goes on from here, as the next
      // part of the same answer (a second answer with the request's op id and part 0 is a duplicate).
      if (created) return Challenge(connection, envelope, *created, {{AUTH_MSG_A2C_REGISTER_REP, Encode(rep)}});
      Answer(connection, envelope, {{AUTH_MSG_A2C_REGISTER_REP, Encode(rep)}});
      return;
    }
    case AUTH_MSG_C2A_LOGON_CHALLENGE: {
      c2a_logon_challenge req;
      if (!Decode(envelope, req)) return unreadable();
      std::optional<Account> account = accounts_.Find(req.username());
      if (!account) {
        // The client's way to a registration: no warning.
        LogRefusal(connection, "unknown name",
                   "a logon of \"" + LogText(req.username()) + "\", no account (yet): refused",
                   engine::LogLevel::Info);
        return Refuse(connection, envelope, AOR_NAME_NOT_EXIST);
      }
      return Challenge(connection, envelope, *account);
    }
    case AUTH_MSG_C2A_LOGON_PROOF: {
      c2a_logon_proof req;
      if (!Decode(envelope, req)) return unreadable();
      AuthState& state = AuthOf(connection);
      if (!state.account) {
        LogRefusal(connection, "proof without a challenge",
                   "a logon proof with no challenge before it: refused");
        return Refuse(connection, envelope, AOR_NAME_NOT_EXIST);
      }
      const Account account = *state.account;
      state.account.reset();  // one proof per challenge
      try {
        const game::BigInt A = SRP6::Parse(req.a());
        const game::BigInt K = SRP6::ServerSessionKey(group_, A, state.challenge, account.verifier);
        const game::BigInt expected =
            SRP6::ClientProof(group_, account.name, account.salt, A, state.challenge.B, K);
        if (SRP6::Parse(req.m1()) != expected) {
          LogRefusal(connection, "wrong proof",
                     "a logon proof of \"" + LogText(account.name) + "\" that is wrong: refused");
          return Refuse(connection, envelope, AOR_PASS_WRONG_ERROR);
        }
        return Accept(connection, envelope, account, SRP6::ToBytes(K));
      } catch (const game::Srp6Error& e) {
        LogRefusal(connection, "proof", "proof refused: " + LogText(e.what(), kLogLineBytes));
        return Refuse(connection, envelope, AOR_PASS_WRONG_ERROR);
      }
    }
    case AUTH_MSG_C2A_LOGON_SUPER: {
      c2a_logon_super req;
      if (!Decode(envelope, req)) return unreadable();
      // A logon by the name alone takes any account: a door of development runs only.
      if (!development) {
        LogRefusal(connection, "name-only logon", "a name-only logon, open only with --development: refused");
        return Refuse(connection, envelope, AOR_PASS_WRONG_ERROR);
      }
      std::optional<Account> account = accounts_.Find(req.username());
      if (!account) {
        LogRefusal(connection, "unknown name",
                   "a logon of \"" + LogText(req.username()) + "\", no account: refused");
        return Refuse(connection, envelope, AOR_NAME_NOT_EXIST);
      }
      return Accept(connection, envelope, *account, NameOnlySessionKey(*account));
    }
    case AUTH_MSG_C2A_LOGON_SDK:
    case AUTH_MSG_C2A_LOGON_APPLE:
    case AUTH_MSG_C2A_LOGON_APPLE_GAMECENTER:
    case AUTH_MSG_C2A_LOGON_GOOGLE:
    case AUTH_MSG_C2A_LOGON_FACEBOOK:
      LogRefusal(connection, "platform logon", "platform logon " + std::to_string(envelope.id) + " refused");
      return Refuse(connection, envelope, AOR_BIND_SDK_ILLEGAL);
    case AUTH_MSG_C2A_BIND_REQ: {
      c2a_bind_req req;
      if (!Decode(envelope, req)) return unreadable();
      a2c_bind_rep rep;
      // A binding names the account it binds by the logon before it on the connection; without one it
      // would bind nothing, and only a development run lets it through.
      const bool allowed = AuthOf(connection).loggedOn || development;
      if (!allowed)
        LogRefusal(connection, "binding without a logon",
                   "a binding without a logon, open only with --development: refused");
      rep.set_result(allowed ? AOR_OK : AOR_NAME_NOT_EXIST);
      return Answer(connection, envelope, {{AUTH_MSG_A2C_BIND_REP, Encode(rep)}});
    }
    default:
      RefuseLogged(connection, envelope, "unknown id",
                   "message " + std::to_string(envelope.id) + ", no request of the auth protocol: refused");
  }
}

// ---- Logic

LogicServer::LogicServer(AccountStore& accounts, SessionStore& sessions)
    : FrameServer("logicStandIn"), dispatch_(AllRoutes()), accounts_(accounts), sessions_(sessions) {}

LogicServer::Routes LogicServer::AllRoutes() {
  Routes all;
  for (Routes (*file)() : {PlayerRoutes, StateRoutes, FishingRoutes, StageRoutes, TowerRoutes, ShopRoutes, MinigameRoutes,
                           ClaimRoutes, CharacterRoutes, CollectionRoutes, EngagementRoutes, StoreRoutes, RechargeRoutes,
                           FriendRoutes, MessengerRoutes, OwnRoutes, GuideRoutes, ExplorationRoutes, OutfitRoutes,
                           OptionsRoutes})
    for (Dispatch::Route& route : file()) {
      // A route of a reply or of no message at all would never be taken: a slip in its file.
      if (!IsRequest(route.request))
        throw std::logic_error("logicStandIn: route of " + std::to_string(route.request) + ", no request of the protocol");
      all.push_back(route);
    }
  return all;
}

bool LogicServer::Dispatched(Stage stage, Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const Handler* handler = dispatch_.Find(stage, envelope.id);
  return handler && (this->**handler)(connection, envelope, accountId);
}

bool LogicServer::Refused(Connection& connection, const Envelope& envelope, const std::string& why) {
  RefuseLogged(connection, envelope, "refused " + std::to_string(envelope.id) + ": " + LogKind(why), why);
  return true;
}

void LogicServer::Warned(Connection& connection, const std::string& why) {
  LogRefusal(connection, LogKind(why), why);
}

LogicServer::VerifyState& LogicServer::VerifyOf(Connection& connection) { return LogicOf(connection).verify; }

LogicServer::Routes LogicServer::PlayerRoutes() {
  Routes routes;
  for (int id : {LOGIC_MSG_C2L_INITIALIZE_ITEM, LOGIC_MSG_C2L_INITIALIZE_EQUIP, LOGIC_MSG_C2L_INITIALIZE_CHARACTER,
                 LOGIC_MSG_C2L_OPTIONS_INIT, LOGIC_MSG_C2L_GUIDE_INIT, LOGIC_MSG_C2L_READY})
    routes.push_back({id, Stage::Player, &LogicServer::AnswerFromPlayer});
  return routes;
}

namespace {

// A message from its JSON form (the messages' own field names); a part that does not fit is logged and
// left out rather than answering with made-up data.
template <class M>
M FromJson(const nlohmann::json& value, const char* what) {
  M message;
  if (value.is_null()) return message;
  const auto status = google::protobuf::util::JsonStringToMessage(value.dump(), &message);
  if (!status.ok()) {
    engine::console::Warning(std::string("logicStandIn: the player's \"") + what + "\" does not fit: " +
                             std::string(status.message()));
    return M();
  }
  return message;
}

// Pages of at most `size` of the entries, each made into its page by `add`; no entries is one page with no
// count.
template <class Page, class Add>
std::vector<std::string> Paged(const std::vector<const nlohmann::json*>& entries, int size, Add add) {
  size = std::max(size, 1);
  const int total = static_cast<int>((entries.size() + size - 1) / size);
  if (total == 0) return {std::string()};
  std::vector<std::string> bodies;
  for (int p = 0; p < total; ++p) {
    Page page;
    for (size_t i = static_cast<size_t>(p) * size; i < entries.size() && i < static_cast<size_t>(p + 1) * size; ++i)
      add(page, *entries[i]);
    page.set_total_page(total);
    page.set_page_num(p);
    bodies.push_back(page.SerializeAsString());
  }
  return bodies;
}

}  // namespace

bool LogicServer::AnswerFromPlayer(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const nlohmann::json player = accounts_.PlayerOf(accountId);
  auto part = [&](const char* key) { return player.contains(key) ? player[key] : nlohmann::json(); };
  switch (envelope.id) {
    case LOGIC_MSG_C2L_INITIALIZE_ITEM: {
      if (!player.contains("items") && fixtures.Find(envelope)) return false;  // a new account: the fixtures' stock
      FrameServer::Replies replies;
      const auto item = [](l2c_initialize_item& page, const nlohmann::json& entry) {
        auto* shown = page.add_items();
        shown->set_id(state::Field(entry, "id"));
        shown->set_count(state::Field(entry, "count", 0, 0));
      };
      for (auto& body : Paged<l2c_initialize_item>(state::Items(player), pageSize, item))
        replies.emplace_back(LOGIC_MSG_L2C_INITIALIZE_ITEM, std::move(body));
      Answer(connection, envelope, std::move(replies));
      return true;
    }
    case LOGIC_MSG_C2L_INITIALIZE_EQUIP: {
      if (!player.contains("equipments") && fixtures.Find(envelope)) return false;
      FrameServer::Replies replies;
      // Each piece as its change's push has it (the same fields).
      const auto piece = [](l2c_initialize_equip& page, const nlohmann::json& entry) {
        page.add_equipments()->ParseFromString(state::OutfitPush(entry));
      };
      for (auto& body : Paged<l2c_initialize_equip>(state::OutfitPieces(player), pageSize, piece))
        replies.emplace_back(LOGIC_MSG_L2C_INITIALIZE_EQUIP, std::move(body));
      Answer(connection, envelope, std::move(replies));
      return true;
    }
    case LOGIC_MSG_C2L_INITIALIZE_CHARACTER: {
      if (!script().BodyFor(LOGIC_MSG_L2C_INITIALIZE_CHARACTER).empty()) return false;
      if (!player.contains("characters")) return false;  // a new account: the fixtures' roster
      // A record that does not fit its message is shown blank but for its id.
      l2c_initialize_character roster;
      for (const nlohmann::json* entry : state::Characters(player)) {
        auto* shown = roster.add_characters();
        if (!state::ReadMessage(*entry, *shown)) shown->Clear();
        shown->set_id(state::Field(*entry, "id"));
      }
      Answer(connection, envelope, {{LOGIC_MSG_L2C_INITIALIZE_CHARACTER, Encode(roster)}});
      return true;
    }
    case LOGIC_MSG_C2L_OPTIONS_INIT: {
      if (!player.contains("options") || !script().BodyFor(LOGIC_MSG_L2C_OPTIONS_INIT).empty()) return false;
      l2c_options_init reply;
      if (!state::OptionsOf(player, *reply.mutable_infos())) {
        engine::console::Warning(
            "logicStandIn: the player's \"options\" do not fit their message, answered blank");
        reply.clear_infos();
      }
      Answer(connection, envelope, {{LOGIC_MSG_L2C_OPTIONS_INIT, Encode(reply)}});
      return true;
    }
    case LOGIC_MSG_C2L_GUIDE_INIT: {
      if (!script().BodyFor(LOGIC_MSG_L2C_GUIDE_INIT).empty()) return false;
      if (!player.contains("guide")) return false;  // a new account: the fixtures' progress
      // A file written before its sections were checked may hold more than a frame's answer.
      auto guide = FromJson<l2c_guide_init>(nlohmann::json{{"guide", GuideOfTables(part("guide"))}}, "guide");
      Answer(connection, envelope, {{LOGIC_MSG_L2C_GUIDE_INIT, Encode(guide)}});
      return true;
    }
    case LOGIC_MSG_C2L_READY: {
      const nlohmann::json start = player.contains("initialize") ? part("initialize") : KeepFixtureStart(accountId, envelope);
      l2c_initialize init = FromJson<l2c_initialize>(start, "initialize");
      if (init.name().empty()) init.set_name(LogicOf(connection).name);
      if (!start.contains("maxnomal")) init.set_maxnomal(HighestPassed(player));
      state::NewAccountDefaults(start, init);
      std::string body = script().BodyFor(LOGIC_MSG_L2C_INITIALIZE);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_INITIALIZE, body.empty() ? Encode(init) : body}});
      return true;
    }
    default:
      return false;
  }
}

void LogicServer::AnswerFixture(Connection& connection, const Envelope& envelope, const Fixture& fixture) {
  if (fixture.silence) {
    script().Take(envelope.id);  // a scripted rule has nothing to act on
    return;
  }
  if (fixture.error) return AnswerError(connection, envelope);
  FrameServer::Replies replies;
  for (auto& reply : FixtureTable::RepliesFor(fixture, envelope)) {
    std::optional<std::string> delivered = reply.id == LOGIC_MSG_L2C_RECHARGE_ORDER_UPD
                                               ? DeliverOrder(LogicOf(connection).accountId, reply.body)
                                               : std::string();
    if (!delivered) return AnswerError(connection, envelope);
    replies.emplace_back(reply.id, std::move(reply.body), reply.push);
    if (!delivered->empty()) replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, std::move(*delivered), true);
  }
  Answer(connection, envelope, std::move(replies));
}

std::string LogicServer::ErrorBody(int requestId) const {
  l2c_error error;
  error.set_id(static_cast<LogicMsgID>(requestId));
  return Encode(error);
}

std::vector<int> LogicServer::ReplyIds(int requestId) {
  static const std::map<int, std::vector<int>> kPaired = {
      {53402, {54303}},        {55302, {55304}}, {57403, {57401}}, {59301, {59802}},
      {59610, {59802}},        {59709, {59730}}, {59710, {59703}}, {56001, {56002, 56011}},
      {58301, {58303, 58304, 58305, 58315}},
      // Sent without waiting for anything.
      {55105, {}}, {55504, {}}, {56810, {}}, {57603, {}}, {58121, {}}, {58122, {}},
      {58311, {}}, {58312, {}}, {58313, {}}, {58504, {}}, {58706, {}}, {58719, {}}, {58804, {}},
      {58119, {}},  // answered by the push 58120 once the receipt's last page is in
  };
  if (auto it = kPaired.find(requestId); it != kPaired.end()) return it->second;
  if (LogicMsgID_IsValid(requestId + 1)) return {requestId + 1};
  return {};
}

void LogicServer::OnConnected(Connection& connection) {
  LogicState& state = LogicOf(connection);
  const Bytes seed = SRP6::SecureRandom(4);
  state.keySeed = static_cast<uint32_t>(seed[0] | seed[1] << 8 | seed[2] << 16 | static_cast<uint32_t>(seed[3]) << 24);
  l2c_logon_ask ask;
  ask.set_key_seed(state.keySeed);
  connection.Send(LOGIC_MSG_L2C_LOGON_ASK, Encode(ask));
}

void LogicServer::SendReady(Connection& connection) {
  l2c_ready ready;
  ready.set_local_time(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
  connection.Send(LOGIC_MSG_L2C_READY, Encode(ready));
}

void LogicServer::OnMessage(Connection& connection, const Envelope& envelope) {
  QuietParsing quiet;
  LogicState& state = LogicOf(connection);
  if (envelope.id == LOGIC_MSG_C2L_LOGON_PROOF) {
    c2l_logon_proof req;
    if (!Decode(envelope, req))
      return RefuseLogged(connection, envelope, "unreadable", "a logon proof that does not parse: refused");
    std::optional<SessionStore::Session> session = sessions_.Get(req.account_id());
    l2c_logon_rep rep;
    const bool good = session && SRP6::LogicProof(session->name, req.client_seed(), state.keySeed, session->key) ==
                                     req.proof();
    rep.set_result(good ? COR_OK : COR_PASS_WRONG_ERROR);
    FrameServer::Replies replies{{LOGIC_MSG_L2C_LOGON_REP, Encode(rep)}};
    if (!good)
      LogRefusal(connection, "wrong logon proof",
                 "a logon proof of account " + std::to_string(req.account_id()) +
                     (session ? " that is wrong" : " with no session") + ": refused");
    if (good) {
      state.accountId = req.account_id();
      state.logon = ++logons_;
      state.name = session->name;
      state.ended = false;
      state.loggedOn = true;
      EndEarlierLogons(connection, req.account_id());
      if (noCharacter) {
        state.waitingForCharacter = true;
        replies.emplace_back(LOGIC_MSG_L2C_NO_CHARACTER, "");
      }
    }
    Answer(connection, envelope, std::move(replies));
    if (good && !state.waitingForCharacter) SendReady(connection);
    return;
  }
  if (!state.loggedOn) {
    const bool ended = state.ended;
    return RefuseLogged(connection, envelope, ended ? "after the logon" : "before the logon",
                        "request " + std::to_string(envelope.id) +
                            (ended ? " after the logon ended (the account logged on again)" : " before the logon") +
                            ": refused");
  }
  if (!IsRequest(envelope.id))
    return RefuseLogged(connection, envelope, "unknown id",
                        "message " + std::to_string(envelope.id) + ", no request of the protocol: refused");
  if (journal && journal->On()) {
    std::string type;
    nlohmann::json fields = MessageJson(envelope.id, envelope.msg, &type);
    // A request whose message is named otherwise than its id: as the fixtures name it.
    if (type.empty())
      if (auto fixture = fixtures.Find(envelope); fixture && !fixture->requestType.empty())
        fields = MessageJson(envelope.id, envelope.msg, &type, fixture->requestType);
    Record(connection, {{"request", envelope.id}, {"message", type}, {"fields", std::move(fields)}});
  }
  // The client sends a request again under its op id when its answer is late: a copy of one acted on is
  // answered as the first was and changes nothing; one that comes while the first is still being handled
  // (on another connection of the account) waits for it.
  const uint32_t accountId = state.accountId;
  const InFlight flight(*this, accountId, envelope.opId);
  std::string digest = envelope.opId.empty() ? std::string() : AccountStore::BodyDigest(envelope.msg);
  if (std::optional<AnsweredRequest> first = accounts_.AnsweredFor(accountId, envelope.opId, envelope.id, digest)) {
    if (first->messages.empty()) return;  // a plain send's: it gets nothing
    Replies replies;
    for (auto& m : first->messages) replies.emplace_back(m.id, std::move(m.body), m.push);
    InRequest copy{envelope, std::move(digest), nullptr, true};
    return Answer(connection, envelope, std::move(replies));
  }
  // What the request changes is kept with its answer, in one write with its op id, or not at all (a refusal);
  // an exception out of its handling drops it (Dispatch answers l2c_error).
  AccountStore::Held held(accounts_, accountId);
  InRequest handling{envelope, std::move(digest), &held, false};
  Handle(connection, envelope);
  // A plain send's change, or one made after its answer.
  if (held.Staged()) {
    const AnsweredRequest record = handling.Record();
    static_cast<void>(held.Commit(envelope.opId.empty() || handling.answered ? nullptr : &record));
  }
}

void LogicServer::Handle(Connection& connection, const Envelope& envelope) {
  LogicState& state = LogicOf(connection);
  if (envelope.id == LOGIC_MSG_C2L_CREATE_CHARACTER_REQ && state.waitingForCharacter) {
    state.waitingForCharacter = false;
    Answer(connection, envelope, {{LOGIC_MSG_L2C_CREATE_CHARACTER_REP, script().BodyFor(59912)}});
    return SendReady(connection);
  }
  // A scripted refusal comes before anything of the success: no pushes, no change to the account.
  if (script().Refuses(envelope.id)) return Answer(connection, envelope, {});
  if (Dispatched(Stage::Player, connection, envelope, state.accountId)) return;
  {
    // A test's own entry answers before the account's state does.
    auto fixture = fixtures.Find(envelope);
    if (!(fixture && fixture->overriding && fixture->Answers()) &&
        Dispatched(Stage::Account, connection, envelope, state.accountId))
      return;
  }
  if (Dispatched(Stage::Rules, connection, envelope, state.accountId)) return;
  if (auto fixture = fixtures.Find(envelope)) {
    // Kept before anything of it goes out: a keep the store loses throws, answered with l2c_error alone.
    KeepFixtureState(state.accountId, envelope, *fixture);
    // Pushes go first, unasked; an entry of pushes alone leaves the answer to the server.
    for (const auto& push : fixture->pushes) {
      if (push.id != LOGIC_MSG_L2C_RECHARGE_ORDER_UPD) {
        connection.Send(push.id, push.body);
        continue;
      }
      // An order is announced only once its diamonds are kept.
      const std::optional<std::string> delivered = DeliverOrder(state.accountId, push.body);
      if (!delivered) return AnswerError(connection, envelope);
      connection.Send(push.id, push.body);
      if (!delivered->empty()) connection.Send(LOGIC_MSG_L2C_UPD_PLAYER, *delivered);
    }
    if (fixture->Answers()) return AnswerFixture(connection, envelope, *fixture);
  }
  if (Dispatched(Stage::Own, connection, envelope, state.accountId)) return;
  // The end of a fishing game without a catch is reported without waiting for anything.
  c2l_fishing_success fished;
  const bool plain = envelope.id == LOGIC_MSG_C2L_FISHING_SUCCESS && fished.ParseFromString(envelope.msg) &&
                     fished.result() < 1;
  const std::vector<int> replyIds = plain ? std::vector<int>() : ReplyIds(envelope.id);
  FrameServer::Replies replies;
  for (int id : replyIds)
    if (std::string body = script().BodyFor(id); !body.empty()) replies.emplace_back(id, std::move(body));
  // A test may script the answer's bodies; anything else unanswered is a gap in the server, said loudly.
  if (replies.size() == replyIds.size()) return Answer(connection, envelope, std::move(replies));
  // One that does not parse is the client's fault; one that parses and finds no answer is the server's gap.
  std::string type;
  if (MessageJson(envelope.id, envelope.msg, &type).is_null() && !type.empty())
    return RefuseLogged(connection, envelope, "unreadable request",
                        "request " + std::to_string(envelope.id) + " (" + type + ") does not parse: refused");
  LogRefusal(connection, "no answer " + std::to_string(envelope.id),
             "request " + std::to_string(envelope.id) + " (" +
                 (type.empty() ? "no message of that id" : type) + ") has no answer: refused",
             engine::LogLevel::Error);
  AnswerError(connection, envelope);
}

uint64_t LogicServer::LogonOf(Connection& connection) { return LogicOf(connection).logon; }

LogicServer::InFlight::InFlight(LogicServer& server, uint32_t accountId, const std::string& opId)
    : server_(server), key_(accountId, opId) {
  if (opId.empty()) return;
  std::unique_lock lock(server_.flightMutex_);
  server_.flightDone_.wait(lock, [&] { return !server_.inFlight_.count(key_); });
  server_.inFlight_.insert(key_);
}

LogicServer::InFlight::~InFlight() {
  if (key_.second.empty()) return;
  {
    std::lock_guard lock(server_.flightMutex_);
    server_.inFlight_.erase(key_);
  }
  server_.flightDone_.notify_all();
}

void LogicServer::EndEarlierLogons(const Connection& connection, uint32_t accountId) {
  int ended = 0;
  ForEachOtherConnection(connection, [&](Connection& other) {
    auto* state = static_cast<LogicState*>(other.state.get());
    if (!state || !state->loggedOn || state->accountId != accountId) return;
    // Its requests from now on are refused; the logon's refusal unasked is what the client takes for
    // "logged in elsewhere", and its reconnect's proof, over the session replaced, is refused alike.
    state->ended = true;
    state->loggedOn = false;
    l2c_logon_rep rep;
    rep.set_result(COR_PASS_WRONG_ERROR);
    other.SendThenClose(LOGIC_MSG_L2C_LOGON_REP, Encode(rep));
    ++ended;
  });
  if (ended)
    engine::console::Log("logicStandIn: account " + std::to_string(accountId) + " logged on again: " +
                         std::to_string(ended) + " earlier connection(s) ended");
}

void LogicServer::Record(const Connection& connection, nlohmann::json entry) {
  if (!journal || !journal->On()) return;
  const auto* state = static_cast<const LogicState*>(connection.state.get());
  entry["account"] = state ? state->accountId.load() : 0u;
  journal->Write(std::move(entry));
}

void LogicServer::Answered(Connection& connection, const Envelope& request, Replies& replies) {
  InRequest* handling = InRequest::Of(request);
  if (handling && handling->held) {
    AccountStore::Held& held = *handling->held;
    // Recorded for the request's first answer only; a later one keeps what was staged after it.
    const bool recorded = !request.opId.empty() && !handling->answered;
    const AnsweredRequest record = recorded ? handling->Record(replies) : AnsweredRequest{};
    const bool refusal = replies.size() == 1 && replies.front().id == kErrorId;
    if (refusal && held.KeepsRefused()) {
      // A marker read anew stands (KeepRefused); the refusal stays the answer, its copy refused alike.
      static_cast<void>(held.Commit(recorded && !held.LostOne() ? &record : nullptr));
    } else if (refusal) {
      // A refusal keeps nothing; its copy gets the same refusal, unless a change was lost (a resend may do).
      held.Drop(recorded && !held.LostOne() ? &record : nullptr);
    } else if (held.Commit(recorded ? &record : nullptr) == Kept::Lost) {
      replies = {{kErrorId, ErrorBody(request.id)}};
    }
    handling->answered = true;
  }
  if (!journal || !journal->On()) return;
  nlohmann::json list = nlohmann::json::array();
  bool refused = false;
  for (const Reply& r : replies) {
    std::string type;
    nlohmann::json fields = MessageJson(r.id, r.body, &type);
    refused = refused || r.id == kErrorId;
    list.push_back({{"id", r.id}, {"message", type}, {"fields", std::move(fields)}});
  }
  nlohmann::json entry = {{"answer", request.id}, {"refused", refused}, {"replies", std::move(list)}};
  if (handling && handling->copy) entry["copy"] = true;
  Record(connection, std::move(entry));
}

// ---- Both

game::Srp6Group GroupFromSettingsFile(const std::string& path) {
  const std::string text = GameSettingsText(path);
  try {
    const nlohmann::json settings = nlohmann::json::parse(text);
    const int64_t generator = state::Id(settings.at("srpG"), state::Within(2, UINT32_MAX), 0);
    if (generator == 0) throw std::runtime_error("srpG " + settings.at("srpG").dump() + " is no generator");
    return SRP6::MakeGroup(settings.at("srpN").get<std::string>(), static_cast<uint32_t>(generator));
  } catch (const std::exception& e) {
    throw std::runtime_error("no SRP-6 group in the game settings " + path + ": " + e.what());
  }
}

StandIn::StandIn(const std::string& accountsFile, game::Srp6Group group, const std::string& fixturesDirectory,
                 const std::string& journalFile)
    : journal(journalFile), accounts(accountsFile), auth(accounts, sessions, std::move(group)), logic(accounts, sessions) {
  if (!fixturesDirectory.empty()) logic.fixtures.LoadDirectory(fixturesDirectory);
  accounts.SetJournal(&journal);
  logic.journal = &journal;
}

StandIn::~StandIn() { Stop(); }

void StandIn::Start(uint16_t authPort, uint16_t logicPort) {
  // A journal kept across runs tells each run's part by this mark, the accounts as they start it after it.
  journal.Write({{"started", std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count()}});
  if (journal.On())
    for (const Account& account : accounts.All())
      journal.Write({{"account", account.id},
                     {"snapshot", account.player.empty() ? nlohmann::json::object() : nlohmann::json::parse(account.player)}});
  logic.Start(logicPort);
  auth.logicPort = logic.Port();
  auth.Start(authPort);
}

void StandIn::Stop() {
  auth.Stop();
  logic.Stop();
  journal.Flush();
}

}  // namespace varel::standin
