// The logic stand-in's messenger: the progress reports (chats, calls, articles) and renames are kept per
// account and laid over the login answer of the fixtures the next time the account asks for it, the way
// the real server keeps the player's progress. Reports get no answer, as on the real server. A report or rename
// naming a record no table holds is not kept, and a rename of one, or a nickname too long to keep, is refused.
#include <algorithm>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {
namespace {

template <class Page, class Apply>
std::string Rewrite(const std::string& body, Apply&& apply) {
  Page page;
  if (!page.ParseFromString(body)) return body;
  apply(page);
  return page.SerializeAsString();
}

void Merge(google::protobuf::RepeatedField<int32_t>& to, const google::protobuf::RepeatedField<int32_t>& from) {
  for (int value : from)
    if (std::find(to.begin(), to.end(), value) == to.end()) to.Add(value);
}

// Finds the record with `id` in any page of `pages` of type Page; null when none holds it.
template <class Page, class Record>
Record* FindRecord(std::vector<Page>& pages, int id) {
  for (auto& page : pages)
    for (auto& record : *page.mutable_records())
      if (record.id() == id) return &record;
  return nullptr;
}

// The longest nickname kept, in characters: the nicknames of every contact go out in one page of the login's
// answer, and with nicknames of this length they fit a frame.
constexpr size_t kNicknameCharacters = 64;

size_t NicknameCharacters(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The table whose rows a report or a rename names: chats, calls and articles by their own rows, nicknames by
// the contact's WeChatList row.
const char* NamedTable(int request) {
  switch (request) {
    case LOGIC_MSG_C2L_WECHAT_MSG_UPD: return "WeChatMessage";
    case LOGIC_MSG_C2L_WECHAT_VOICE_UPD: return "WeChatVoice";
    case LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD: return "WeChatOfficialAccounts";
    default: return "WeChatList";
  }
}

}  // namespace

bool LogicServer::AnswerMessenger(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  switch (envelope.id) {
    case LOGIC_MSG_C2L_WECHAT_MSG_UPD:
    case LOGIC_MSG_C2L_WECHAT_VOICE_UPD:
    case LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD: {
      // The three reports carry the record's id as their first field; one no table holds is not kept.
      c2l_wechat_msg_upd named;
      if (!named.ParseFromString(envelope.msg) || !tables::Row(NamedTable(envelope.id), named.id())) {
        Warned(connection, "messenger report " + std::to_string(envelope.id) + " of record " +
                               std::to_string(named.id()) + ", which no table holds, not kept");
        return true;
      }
      std::lock_guard lock(messengerMutex_);
      messengerReports_[accountId].push_back({envelope.id, envelope.msg});
      return true;
    }
    case LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME: {
      c2l_wechat_nickname_rename req;
      if (!req.ParseFromString(envelope.msg)) return false;
      if (!tables::Row(NamedTable(envelope.id), req.id()) || NicknameCharacters(req.nickname()) > kNicknameCharacters) {
        Warned(connection, "a nickname of " + std::to_string(NicknameCharacters(req.nickname())) +
                               " characters for contact " + std::to_string(req.id()) + " refused");
        l2c_wechat_nickname_rename rep;
        rep.set_id(req.id());
        Answer(connection, envelope, {{LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME, rep.SerializeAsString()}});
        return true;
      }
      auto fixture = fixtures.Find(envelope);
      if (fixture && fixture->Answers()) {
        // Scripted results; only a success is kept.
        auto replies = FixtureTable::RepliesFor(*fixture, envelope);
        l2c_wechat_nickname_rename rep;
        if (!fixture->error && !replies.empty() && rep.ParseFromString(replies.front().body) && rep.result() == 1) {
          std::lock_guard lock(messengerMutex_);
          messengerReports_[accountId].push_back({envelope.id, envelope.msg});
        }
        return false;
      }
      {
        std::lock_guard lock(messengerMutex_);
        messengerReports_[accountId].push_back({envelope.id, envelope.msg});
      }
      l2c_wechat_nickname_rename rep;
      rep.set_id(req.id());
      rep.set_result(1);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME, rep.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_WECHAT_INIT:
      break;
    default:
      return false;
  }

  auto fixture = fixtures.Find(envelope);
  if (fixture && (fixture->error || fixture->silence)) return false;
  std::vector<Fixture::Message> replies;
  if (fixture) {
    for (const auto& push : fixture->pushes) connection.Send(push.id, push.body);
    replies = FixtureTable::RepliesFor(*fixture, envelope);
  }
  std::vector<std::pair<int, std::string>> reports;
  {
    std::lock_guard lock(messengerMutex_);
    reports = messengerReports_[accountId];
  }
  // The pages as the fixture has them, each kept in its place among the replies.
  std::vector<l2c_wechat_msg_init> chats;
  std::vector<l2c_wechat_voice_init> calls;
  std::vector<l2c_wechat_official_account_init> articles;
  std::vector<l2c_wechat_nickname_init> names;
  for (const auto& reply : replies) {
    if (reply.id == LOGIC_MSG_L2C_WECHAT_MSG_INIT) chats.emplace_back().ParseFromString(reply.body);
    if (reply.id == LOGIC_MSG_L2C_WECHAT_VOICE_INIT) calls.emplace_back().ParseFromString(reply.body);
    if (reply.id == LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT) articles.emplace_back().ParseFromString(reply.body);
    if (reply.id == LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT) names.emplace_back().ParseFromString(reply.body);
  }
  auto first = [](auto& pages) -> auto& {
    if (pages.empty()) pages.emplace_back();
    return pages.front();
  };
  for (const auto& [id, body] : reports) {
    if (id == LOGIC_MSG_C2L_WECHAT_MSG_UPD) {
      c2l_wechat_msg_upd upd;
      if (!upd.ParseFromString(body)) continue;
      auto* record = FindRecord<l2c_wechat_msg_init, l2c_wechat_msg>(chats, upd.id());
      if (!record) (record = first(chats).add_records())->set_id(upd.id());
      record->set_complete(upd.complete());
      *record->mutable_nodes() = upd.nodes();
      *record->mutable_choices() = upd.choices();
    } else if (id == LOGIC_MSG_C2L_WECHAT_VOICE_UPD) {
      c2l_wechat_voice_upd upd;
      if (!upd.ParseFromString(body)) continue;
      auto* record = FindRecord<l2c_wechat_voice_init, l2c_wechat_voice>(calls, upd.id());
      if (!record) (record = first(calls).add_records())->set_id(upd.id());
      record->set_complete(std::max(record->complete(), upd.complete()));
      Merge(*record->mutable_nodes(), upd.nodes());
      Merge(*record->mutable_choices(), upd.choices());
    } else if (id == LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD) {
      c2l_wechat_official_account_upd upd;
      if (!upd.ParseFromString(body)) continue;
      auto* record = FindRecord<l2c_wechat_official_account_init, l2c_wechat_official_account>(articles, upd.id());
      if (!record) continue;  // only unlocked articles are read or liked
      if (upd.is_read()) record->set_is_read(true);
      if (!upd.tap_state()) continue;
      l2c_wechat_official_account::TapInfo* tap = nullptr;
      for (auto& t : *record->mutable_tapinfo())
        if (t.comment() == upd.comment()) tap = &t;
      if (!tap) (tap = record->add_tapinfo())->set_comment(upd.comment());
      if (!tap->tap_state()) {
        tap->set_tap_state(true);
        tap->set_tap_num(state::Plus(tap->tap_num(), 1));
      }
    } else if (id == LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME) {
      c2l_wechat_nickname_rename upd;
      if (!upd.ParseFromString(body)) continue;
      auto& list = first(names);
      auto* entries = list.mutable_nicknames();
      for (int i = entries->size() - 1; i >= 0; --i)
        if (entries->Get(i).id() == upd.id()) entries->DeleteSubrange(i, 1);
      if (!upd.nickname().empty()) {
        auto* info = list.add_nicknames();
        info->set_id(upd.id());
        info->set_nickname(upd.nickname());
      }
    }
  }
  FrameServer::Replies out;
  size_t chat = 0, call = 0, article = 0, name = 0;
  for (const auto& reply : replies) {
    if (reply.id == LOGIC_MSG_L2C_WECHAT_MSG_INIT) out.emplace_back(reply.id, chats[chat++].SerializeAsString());
    else if (reply.id == LOGIC_MSG_L2C_WECHAT_VOICE_INIT) out.emplace_back(reply.id, calls[call++].SerializeAsString());
    else if (reply.id == LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT)
      out.emplace_back(reply.id, articles[article++].SerializeAsString());
    else if (reply.id == LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT) out.emplace_back(reply.id, names[name++].SerializeAsString());
    else out.emplace_back(reply.id, reply.body, reply.push);
  }
  // Every reply id answers once at least; a page made here for a report stands alone.
  if (chat < chats.size() || chats.empty()) out.emplace_back(LOGIC_MSG_L2C_WECHAT_MSG_INIT, first(chats).SerializeAsString());
  if (call < calls.size() || calls.empty()) out.emplace_back(LOGIC_MSG_L2C_WECHAT_VOICE_INIT, first(calls).SerializeAsString());
  if (article < articles.size() || articles.empty())
    out.emplace_back(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT, first(articles).SerializeAsString());
  if (name < names.size() || names.empty()) out.emplace_back(LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT, first(names).SerializeAsString());
  Answer(connection, envelope, std::move(out));
  return true;
}

LogicServer::Routes LogicServer::MessengerRoutes() {
  Routes routes;
  for (int id : {LOGIC_MSG_C2L_WECHAT_MSG_UPD, LOGIC_MSG_C2L_WECHAT_VOICE_UPD, LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD, LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME, LOGIC_MSG_C2L_WECHAT_INIT})
    routes.push_back({id, Stage::Rules, &LogicServer::AnswerMessenger});
  return routes;
}

}  // namespace varel::standin
