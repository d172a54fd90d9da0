// The logic stand-in's answers to the two lists of things unlocked and read: the encyclopedia's entries and the
// voice review's lines. Each is the account's record ({"values": [...], "readValues": [...]} under
// "encyclopedia" or "voiceReview"), which a new account starts as the fixtures' login pages. The login's list
// goes out in pages of the server's page size, the read ones paged alongside; a read (a plain send, answered
// with nothing) marks what it names that the account has unlocked.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

using nlohmann::json;

// The requests of one list, its key in the account, the table of its entries and what a read names.
struct List {
  int init, reply, read;
  const char* key;
  const char* table;
  const char* what;
};
constexpr List kLists[] = {
    {LOGIC_MSG_C2L_ENCYCLOPEDIA_INIT, LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT, LOGIC_MSG_C2L_ENCYCLOPEDIA_READ, "encyclopedia",
     "WikiInfo", "encyclopedia entry"},
    {LOGIC_MSG_C2L_VOICE_REVIEW_INIT, LOGIC_MSG_L2C_VOICE_REVIEW_INIT, LOGIC_MSG_C2L_VOICE_REVIEW_READ, "voiceReview",
     "VoiceReview", "voice line"},
};

// The entries `key` of a list's record, each once, of its table; those read among those unlocked alone.
std::vector<int> Ids(const List& list, const json& record, const char* key,
                     const std::vector<int>& within = {}) {
  const auto it = record.is_object() ? record.find(key) : record.end();
  if (it == record.end()) return {};
  return state::Ints(*it, [&](int64_t id) {
    return tables::Row(list.table, id) &&
           (within.empty() || std::find(within.begin(), within.end(), id) != within.end());
  });
}

// The ids a read names; nullopt when it does not parse.
std::optional<std::vector<int>> ReadOf(const List& list, const std::string& body) {
  if (list.read == LOGIC_MSG_C2L_ENCYCLOPEDIA_READ) {
    c2l_encyclopedia_read read;
    if (!read.ParseFromString(body)) return std::nullopt;
    return std::vector<int>(read.read_node().begin(), read.read_node().end());
  }
  c2l_voice_review_read read;
  if (!read.ParseFromString(body)) return std::nullopt;
  return std::vector<int>{read.read_node()};
}

// The two lists' pages share their form.
template <class Page>
std::string PageOf(int num, int total, const std::vector<int>& values, const std::vector<int>& read) {
  Page page;
  page.set_total_page(total);
  page.set_page_num(num);
  for (int id : values) page.add_values(id);
  for (int id : read) page.add_read_values(id);
  return page.SerializeAsString();
}

template <class Page>
void AddPage(const std::string& body, std::vector<int>& values, std::vector<int>& read) {
  Page page;
  if (!page.ParseFromString(body)) return;
  values.insert(values.end(), page.values().begin(), page.values().end());
  read.insert(read.end(), page.read_values().begin(), page.read_values().end());
}

}  // namespace

bool LogicServer::AnswerCollection(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const List* list = nullptr;
  for (const List& l : kLists)
    if (envelope.id == l.init || envelope.id == l.read) list = &l;
  if (!list) return false;
  const bool encyclopedia = list->init == LOGIC_MSG_C2L_ENCYCLOPEDIA_INIT;
  std::optional<std::vector<int>> named;
  if (envelope.id == list->read && !(named = ReadOf(*list, envelope.msg))) return false;
  bool answered = false;
  std::vector<int> values, read;
  // One read-change-write of the account: the list seeded for a new account and what a read marks.
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    if (player.empty()) return false;
    bool changed = false;
    if (!player.contains(list->key)) {
      // A new account's list: the fixtures' login pages joined. A read before any list has nothing to mark.
      auto fixture = envelope.id == list->init ? fixtures.Find(envelope) : nullptr;
      if (!fixture) return false;
      std::vector<int> seeded, seededRead;
      for (const auto& reply : fixture->replies) {
        if (reply.id != list->reply) continue;
        if (encyclopedia)
          AddPage<l2c_encyclopedia_init>(reply.body, seeded, seededRead);
        else
          AddPage<l2c_voice_review_init>(reply.body, seeded, seededRead);
      }
      player[list->key] = {{"values", seeded}, {"readValues", seededRead}};
      changed = true;
    }
    answered = true;
    json& record = player[list->key];
    values = Ids(*list, record, "values");
    read = values.empty() ? std::vector<int>() : Ids(*list, record, "readValues", values);
    if (!named) return changed;
    for (int id : *named) {
      if (std::find(values.begin(), values.end(), id) == values.end()) {
        Warned(connection,
               std::string("a read of ") + list->what + " " + std::to_string(id) + ", not unlocked, ignored");
        continue;
      }
      if (std::find(read.begin(), read.end(), id) != read.end()) continue;
      read.push_back(id);
      changed = true;
    }
    if (changed) record["readValues"] = read;
    return changed;
  });
  if (!answered) return false;
  if (named) return AnswerKept(connection, envelope, kept, {});
  // The read ones are paged alongside the list (the client joins both from every page), so that no page
  // outgrows a frame.
  const size_t size = static_cast<size_t>(std::max(1, pageSize.load()));
  const size_t longest = std::max(values.size(), read.size());
  const int total = static_cast<int>(std::max<size_t>(1, (longest + size - 1) / size));
  auto slice = [&](const std::vector<int>& ids, int p) {
    return std::vector<int>(ids.begin() + std::min(ids.size(), p * size), ids.begin() + std::min(ids.size(), (p + 1) * size));
  };
  FrameServer::Replies replies;
  for (int p = 0; p < total; ++p)
    replies.emplace_back(list->reply,
                         encyclopedia ? PageOf<l2c_encyclopedia_init>(p + 1, total, slice(values, p), slice(read, p))
                                      : PageOf<l2c_voice_review_init>(p + 1, total, slice(values, p), slice(read, p)));
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

LogicServer::Routes LogicServer::CollectionRoutes() {
  Routes routes;
  for (const List& list : kLists)
    for (int id : {list.init, list.read}) routes.push_back({id, Stage::Account, &LogicServer::AnswerCollection});
  return routes;
}

}  // namespace varel::standin
