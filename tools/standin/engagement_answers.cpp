// The logic stand-in's dates, kept in the account's "engagement" record as the server keeps them: each open
// date's record (its state, the nodes reached, the choices unlocked, when it opened), the date under way with
// the gifts given in it, and the fates claimed. Favour is the roles' own ("favourite" and "favouriteExp" of
// the account's characters, the level from the FavorabilityExp table); gifts are the account's items.
//
// A date opens by itself for a role the account holds once its advance conditions hold (MainStageId) and,
// when its Limit names conditions, one of them does; a date with an ItemCost and no Limit opens only when
// paid for (58804, a plain send). Every role's list checks what has come due before it is sent, and a date's
// first finish opens the dates that waited for it, announcing each with a push of state 0.
// A start needs an open date (one whose conditions came due since its role's list opens then) and its
// vitality (a fixed date's always, a scene date's until it is finished); it makes the date the one under way.
// A gift needs the date under way, its role, a Present row of that role and the items held: they are taken,
// their favour goes to the role at once (pushed), and the reply names the favour and the ReturnPresent row's
// return gift. An end needs the date under way and names only gifts given in it; it keeps the nodes reached,
// finishes the date, pays its Reward group on the first finish and settles on the role's favour. A choice
// needs the date under way and an EngagementChoice row whose Limit holds, paid for from its ItemCost (retcode
// 2 when either fails, 1 when unlocked before). A fate pays its Reward group once, when every one of its
// dates is finished. Everything else named wrongly is refused with l2c_error, changing nothing.
#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"
#include "tools/standin/story_tables.h"

namespace varel::standin {
namespace {

using nlohmann::json;

// Far above any date's nodes or any stack of gifts.
constexpr int kMaxCount = 1'000'000;
constexpr int kPlayerCharacter = 1;

bool InRange(int count) { return count >= 0 && count <= kMaxCount; }

std::optional<int> Int(const std::string& text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// The account's record of its dates, made empty when it has none; null when what it keeps cannot be read (no
// record, its dates by id or its fates no list): that is no new account's, whose dates would open and pay
// their first finish again, and nothing is written over it.
json* Book(json& player) {
  if (state::UnreadList(player, "engagement", true)) return nullptr;
  json& book = player["engagement"];
  if (!book.is_object()) book = json::object();
  if (state::UnreadList(book, "dates", true) || state::UnreadList(book, "fates")) return nullptr;
  if (!book.contains("dates")) book["dates"] = json::object();
  if (!book.contains("fates")) book["fates"] = json::array();
  return &book;
}

// The fates the account has claimed, each once.
std::vector<int> Claimed(const json& book) { return state::Ints(book["fates"], state::InTable("Destiny")); }

l2c_engagement_upd RecordOf(const json& record) {
  l2c_engagement_upd upd;
  if (!state::ReadMessage(record, upd)) upd.Clear();
  return upd;
}

// The account's date records, indexed once per answer: each date by every record that names it, by its key
// (the date's id as it is written) or by the id it holds, read as the record's other fields are ("20101" and
// 20101.0 name 20101). A record filed under another spelling, or under one date's key with another's id, is
// the date's all the same (a record may so name two), and one under its key that cannot be read is a finished
// one's, so that no date opens or pays its first finish again.
class Dates {
 public:
  explicit Dates(json& book) : dates_(book["dates"]) {
    for (auto it = dates_.begin(); it != dates_.end(); ++it) {
      const int byKey = state::KeyId(it.key());
      if (byKey > 0 && !it->is_null()) named_[byKey].byKey = &*it;
      if (!it->is_object()) continue;
      if (const int byId = RecordOf(*it).id(); byId > 0 && byId != byKey) named_[byId].byId.push_back(&*it);
    }
  }

  // The record date `id` is found by, the one its answers change: the one under its key, else the first in
  // key order that holds its id; null when none names it.
  json* Record(int id) {
    const auto it = named_.find(id);
    if (it == named_.end()) return nullptr;
    return it->second.byKey ? it->second.byKey : it->second.byId.front();
  }

  // Date `id` as its record holds it, with the furthest state and every choice unlocked of any record that
  // names it: finished when one says so. Blank for a date none names.
  l2c_engagement_upd Read(int id) {
    json* record = Record(id);
    if (!record) return l2c_engagement_upd();
    l2c_engagement_upd upd = RecordOf(*record);
    // One that cannot be read is no new date's: finished, its first finish paid.
    if (!record->is_object()) {
      upd.set_id(id);
      upd.set_state(ENGA_FINISHED);
    }
    for (const json* other : named_[id].byId) {
      if (other == record) continue;
      const l2c_engagement_upd more = RecordOf(*other);
      if (more.state() > upd.state()) upd.set_state(more.state());
      for (int node : more.unlock_nodes()) upd.add_unlock_nodes(node);
    }
    state::KeepOnce(*upd.mutable_unlock_nodes(), [](int node) { return node; }, nullptr);
    return upd;
  }

  // The date's state; -1 when no record names it.
  int StateOf(int id) { return Record(id) ? Read(id).state() : -1; }

  // Every date a record names, in id order.
  std::vector<int> Named() const {
    std::vector<int> ids;
    for (const auto& [id, records] : named_) ids.push_back(id);
    return ids;
  }

  // A new record of date `id`, just opened.
  json& Open(int id) {
    l2c_engagement_upd record;
    record.set_id(id);
    record.set_state(ENGA_NULL);
    record.set_unlock_time(state::Now());
    json& kept = dates_[std::to_string(id)];
    kept = state::WriteMessage(record);
    named_[id].byKey = &kept;
    return kept;
  }

 private:
  struct Names {
    json* byKey = nullptr;
    std::vector<json*> byId;
  };
  json& dates_;
  std::map<int, Names> named_;
};

// The favour level a total of favour reaches: the FavorabilityExp row (in Level order) whose Exp it is still
// filling; the table's top level once it has filled them all, and never above the constant MaxFavorLevel.
int FavourLevel(int64_t total) {
  std::vector<const json*> rows = tables::Rows("FavorabilityExp");
  std::stable_sort(rows.begin(), rows.end(),
                   [](const json* a, const json* b) { return tables::Number(a, "Level") < tables::Number(b, "Level"); });
  int64_t sum = 0;
  int level = 1;
  for (const json* row : rows) {
    level = static_cast<int>(tables::Number(row, "Level"));
    if (total < sum + tables::Number(row, "Exp")) break;
    sum += tables::Number(row, "Exp");
  }
  const int64_t top = tables::ConstantValue("MaxFavorLevel");
  return top > 0 ? static_cast<int>(std::min<int64_t>(level, top)) : level;
}

bool StagePassed(const json& player, int stage) {
  const std::string key = std::to_string(stage);
  return player.contains("stages") && player["stages"].is_object() && player["stages"].contains(key) &&
         state::Text(player["stages"][key], "state") == "STAGE_STATE_FINISH";
}

// Whether the account meets one condition; `kind` numbers as UnlockType does (1 stage passed, 2 favour, 3
// outfit stars, 4 player level, 5 date finished, 6 stage entered, 7 date entered, 8 outfit held).
bool Meets(json& player, Dates& dates, int kind, int a, int b) {
  auto favour = [&](int role) {
    json* c = state::CharacterEntry(player, role);
    return c ? std::max(1, state::CharacterRecord(*c).favourite()) : 0;
  };
  auto outfit = [&](int id) { return state::Outfit(player, id); };
  switch (kind) {
    case 1: return StagePassed(player, a);
    case 2: return favour(a) >= b;
    case 3: return outfit(a) && state::Field(*outfit(a), "stars", 0, 0) >= b;
    case 4: {
      json* own = state::CharacterEntry(player, kPlayerCharacter);
      return own && state::CharacterRecord(*own).level() >= a;
    }
    case 5: return dates.StateOf(a) >= ENGA_FINISHED;
    case 6: {
      const std::string key = std::to_string(a);
      return player.contains("stages") && player["stages"].is_object() && player["stages"].contains(key);
    }
    case 7: return dates.StateOf(a) >= ENGA_ACCESSED;
    case 8: return outfit(a) && state::Field(*outfit(a), "count", 0, 0) > 0;
    default: return false;
  }
}

// The advance conditions of a date row ("kind_values" joined by '&'; the first of each kind counts): 1 a stage
// passed, 2 a role's favour level, 4 the player's level, 5 a date finished.
bool AdvanceHolds(json& player, Dates& dates, const json* row) {
  std::vector<int> seen;
  for (const std::string& condition : tables::Split(tables::Text(row, "MainStageId"), '&')) {
    std::vector<std::string> parts = tables::Split(condition, '_');
    if (parts.size() < 2) continue;
    auto kind = Int(parts[0]);
    if (!kind || std::count(seen.begin(), seen.end(), *kind)) continue;
    seen.push_back(*kind);
    auto a = Int(parts[1]);
    auto b = parts.size() > 2 ? Int(parts[2]) : std::optional<int>(0);
    if (!a || !b) return false;
    if (*kind == 1 && !Meets(player, dates, 1, *a, 0)) return false;
    if (*kind == 2 && !Meets(player, dates, 2, *a, *b)) return false;
    if (*kind == 4 && !Meets(player, dates, 4, *a, 0)) return false;
    if (*kind == 5 && !Meets(player, dates, 5, *a, 0)) return false;
  }
  return true;
}

// The unlock conditions of a date row's Limit, each (UnlockType kind, value, value); the date row names its
// kinds as EngagementUnlockType does (a number or its name).
std::vector<std::array<int, 3>> LimitOf(const json* row) {
  static const std::map<std::string, int> names = {
      {"Level", 1}, {"LikeGrade", 2}, {"ClothingStar", 3}, {"MainActorGrade", 4}, {"GetClothing", 8}};
  const int role = static_cast<int>(tables::Number(row, "RoleId"));
  std::vector<std::array<int, 3>> out;
  const std::string limit = tables::Text(row, "Limit");
  if (limit.empty()) return out;
  for (const std::string& group : tables::Split(limit, '|')) {
    std::vector<std::string> parts = tables::Split(group, '_');
    auto named = names.find(parts[0]);
    std::optional<int> type = named != names.end() ? std::optional<int>(named->second) : Int(parts[0]);
    std::vector<int> values;
    for (size_t i = 1; i < parts.size(); ++i)
      if (auto v = Int(parts[i])) values.push_back(*v);
    if (!type) continue;
    if (*type == 3) {
      for (size_t i = 0; i + 1 < values.size(); i += 2) out.push_back({3, values[i], values[i + 1]});
      continue;
    }
    for (int v : values) {
      if (*type == 1) out.push_back({1, v, 0});
      if (*type == 2) out.push_back({2, role, v});
      if (*type == 4) out.push_back({4, v, 0});
      if (*type == 8) out.push_back({8, v, 0});
    }
  }
  return out;
}

std::vector<tables::Element> ItemCost(const json* row) {
  std::vector<std::string> parts = tables::Split(tables::Text(row, "ItemCost"), '_');
  if (parts.size() < 3) return {};
  auto id = Int(parts[1]);
  auto count = Int(parts[2]);
  if (!id || !count || *count < 1) return {};
  return {{GAME_ELE_T_ITEM, *id, *count}};
}

bool RoleHeld(json& player, const json* row) {
  return state::CharacterEntry(player, static_cast<int>(tables::Number(row, "RoleId")));
}

// Whether the date opens by itself now: its role held, its conditions met, and not one that is only bought.
bool OpensNow(json& player, Dates& dates, const json* row) {
  const auto limit = LimitOf(row);
  if (!RoleHeld(player, row) || (limit.empty() && !ItemCost(row).empty()) || !AdvanceHolds(player, dates, row))
    return false;
  if (limit.empty()) return true;
  return std::any_of(limit.begin(), limit.end(), [&](const auto& c) { return Meets(player, dates, c[0], c[1], c[2]); });
}

// Whether a date row's advance conditions name `date` as the one to finish first.
bool AfterDate(const json* row, int date) {
  for (const std::string& condition : tables::Split(tables::Text(row, "MainStageId"), '&')) {
    std::vector<std::string> parts = tables::Split(condition, '_');
    if (parts.size() > 1 && Int(parts[0]) == 5 && Int(parts[1]) == date) return true;
  }
  return false;
}

// Opens the dates of `role` that have come due, or with `role` 0 those that wait for `front` to be finished;
// their records.
std::vector<l2c_engagement_upd> OpenDue(json& player, Dates& dates, int role, int front = 0) {
  std::vector<l2c_engagement_upd> opened;
  for (const json* row : tables::Rows("Engagement")) {
    const int id = static_cast<int>(tables::Number(row, "Id"));
    const bool asked = role != 0 ? tables::Number(row, "RoleId") == role : AfterDate(row, front);
    if (!asked || dates.Record(id) || !OpensNow(player, dates, row)) continue;
    opened.push_back(RecordOf(dates.Open(id)));
  }
  return opened;
}

// The Reward group of a row paid into the account; what it paid.
std::vector<tables::Element> Pay(state::Purse& purse, const json* row) {
  std::vector<tables::Element> paid;
  for (const auto& e : tables::RewardGroup(tables::Number(row, "Reward")))
    if (purse.Give(e)) paid.push_back(e);
  return paid;
}

void AddElements(google::protobuf::RepeatedPtrField<PTGameElement>& list, const std::vector<tables::Element>& elements) {
  for (const auto& e : elements) {
    PTGameElement* added = list.Add();
    added->set_etype(static_cast<GameElementType>(e.type));
    added->set_nid(e.id);
    added->set_ncount(static_cast<int32_t>(std::min<int64_t>(e.count, kMaxCount)));
  }
}

// The Present row of `item` for `role`; null when the role takes no such gift.
const json* PresentFor(int item, int64_t role) {
  for (const json* row : tables::Rows("Present"))
    if (tables::Number(row, "Id") == item && tables::Number(row, "RoleId") == role) return row;
  return nullptr;
}

// The ReturnPresent row of `role` for its favour level: the one of the highest Level not above it.
const json* ReturnFor(int64_t role, int level) {
  const json* best = nullptr;
  for (const json* row : tables::Rows("ReturnPresent"))
    if (tables::Number(row, "RoleId") == role && tables::Number(row, "Level") <= level &&
        (!best || tables::Number(row, "Level") > tables::Number(best, "Level")))
      best = row;
  return best;
}

const json* ChoiceRow(int date, int node) {
  for (const json* row : tables::Rows("EngagementChoice"))
    if (tables::Number(row, "EngagementId") == date && tables::Number(row, "Nodes") == node) return row;
  return nullptr;
}

std::vector<int> DatesOfFate(const json* row) {
  std::vector<int> dates;
  for (const std::string& piece : tables::Split(tables::Text(row, "Engagement"), '|')) {
    std::vector<std::string> parts = tables::Split(piece, '_');
    if (parts.size() > 1)
      if (auto id = Int(parts[1])) dates.push_back(*id);
  }
  return dates;
}

}  // namespace

bool LogicServer::AnswerEngagement(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const std::string name = NameOf(accountId);
  if (name.empty()) return false;
  enum class Outcome { Unhandled, Refused, Answered } outcome = Outcome::Answered;
  FrameServer::Replies replies;
  std::string refusal, ignored;  // logged once the account's update is done
  bool unread = false;
  const Kept kept = accounts_.Update(accountId, [&](json& player) -> bool {
    json* found = Book(player);
    if (!found) {
      // The lists show none of it; anything else is refused.
      c2l_engagement_init asked;
      if (envelope.id == LOGIC_MSG_C2L_ENGAGEMENT_INIT && asked.ParseFromString(envelope.msg)) {
        l2c_engagement_init page;
        page.set_role(asked.role());
        page.set_total_page(1);
        page.set_page_num(1);
        replies.emplace_back(LOGIC_MSG_L2C_ENGAGEMENT_INIT, page.SerializeAsString());
      } else if (envelope.id == LOGIC_MSG_C2L_DESTINY_REWARD_STATUS) {
        replies.emplace_back(LOGIC_MSG_L2C_DESTINY_REWARD_STATUS,
                             l2c_destiny_reward_status().SerializeAsString());
      }
      unread = replies.empty();
      return false;
    }
    json& book = *found;
    Dates dates(book);
    state::Purse purse(player, name);
    bool changed = false;
    auto unhandled = [&] {
      outcome = Outcome::Unhandled;
      return false;
    };
    auto refuse = [&](const std::string& why) {
      refusal = why + ", refused";
      outcome = Outcome::Refused;
      return false;
    };
    auto keep = [&] { changed = true; };
    auto push = [&](int id, std::string body) { replies.emplace_back(id, std::move(body), true); };
    auto pushPurse = [&] {
      for (auto& [id, body] : purse.TakePushes()) push(id, std::move(body));
    };
    auto underWay = [&] { return state::Field(book, "underWay"); };

    switch (envelope.id) {
      case LOGIC_MSG_C2L_ENGAGEMENT_INIT: {
        c2l_engagement_init request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        const bool opened = request.role() > 0 && !OpenDue(player, dates, request.role()).empty();
        std::vector<l2c_engagement_upd> records;
        for (const int id : dates.Named()) {
          // Each date once, as the answers find it; a date no table holds is none.
          const json* row = tables::Row("Engagement", id);
          if (!row || tables::Number(row, "RoleId") != request.role()) continue;
          l2c_engagement_upd upd = dates.Read(id);
          upd.set_id(id);
          const auto choice = [&](int64_t node) {
            return ChoiceRow(upd.id(), static_cast<int>(node)) != nullptr;
          };
          state::KeepOnce(*upd.mutable_unlock_nodes(), [](int node) { return node; }, choice);
          // The nodes of its story alone: a file of before may hold more than a page's answer.
          const std::vector<int> nodes =
              tables::StoryMarks(tables::StoryOf(tables::Number(row, "StoryId")), {upd.nodes().begin(), upd.nodes().end()});
          upd.clear_nodes();
          for (int mark : nodes) upd.add_nodes(mark);
          records.push_back(upd);
        }
        const size_t size = static_cast<size_t>(std::max(1, pageSize.load()));
        const int total = static_cast<int>(std::max<size_t>(1, (records.size() + size - 1) / size));
        for (int p = 0; p < total; ++p) {
          l2c_engagement_init page;
          page.set_role(request.role());
          page.set_total_page(total);
          page.set_page_num(p + 1);
          for (size_t i = p * size; i < std::min(records.size(), (p + 1) * size); ++i) *page.add_engagement() = records[i];
          replies.emplace_back(LOGIC_MSG_L2C_ENGAGEMENT_INIT, page.SerializeAsString());
        }
        if (opened) keep();
        return changed;
      }
      case LOGIC_MSG_C2L_ENGAGEMENT_UNLOCK: {
        c2l_engagement_unlock request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        // A plain send: a refusal is only logged, and the date stays as it was.
        auto ignore = [&](const std::string& why) {
          ignored = "the unlock of date " + std::to_string(request.id()) + ", " + why + ", ignored";
          replies.clear();
          return false;
        };
        const json* row = tables::Row("Engagement", request.id());
        if (!row) return ignore("not one");
        if (dates.Record(request.id())) return ignore("open already");
        const auto cost = ItemCost(row);
        if (cost.empty()) return ignore("not one bought");
        const auto& ele = request.ele();
        if (ele.etype() != GAME_ELE_T_ITEM || ele.nid() != cost[0].id || ele.ncount() != cost[0].count)
          return ignore("with a price that is not its own");
        if (!RoleHeld(player, row) || !AdvanceHolds(player, dates, row)) return ignore("its conditions not met");
        if (!purse.Take(cost)) return ignore("its price not held");
        pushPurse();
        push(LOGIC_MSG_L2C_ENGAGEMENT_UPD, RecordOf(dates.Open(request.id())).SerializeAsString());
        keep();
        return changed;
      }
      case LOGIC_MSG_C2L_START_ENGAGEMENT: {
        c2l_start_engagement request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        const int id = request.engagement_id();
        const std::string what = "the start of date " + std::to_string(id);
        const json* row = tables::Row("Engagement", id);
        if (!row) return refuse(what + ", not one,");
        // A date whose conditions came due since the role's list was sent opens now.
        json* record = dates.Record(id);
        if (!record && OpensNow(player, dates, row)) record = &dates.Open(id);
        if (!record) return refuse(what + ", not open,");
        l2c_engagement_upd upd = dates.Read(id);
        const int64_t cost = tables::Number(row, "Cost");
        const bool paysVitality = tables::Number(row, "Type") == 1 || upd.state() < ENGA_FINISHED;
        if (paysVitality && cost > 0 && !purse.Take({{GAME_ELE_T_VITALITY, 0, cost}}))
          return refuse(what + " without its " + std::to_string(cost) + " vitality");
        pushPurse();
        if (upd.state() == ENGA_NULL) {
          upd.set_state(ENGA_ACCESSED);
          *record = state::WriteMessage(upd);
          push(LOGIC_MSG_L2C_ENGAGEMENT_UPD, upd.SerializeAsString());
        }
        book["underWay"] = id;
        book["given"] = json::array();
        keep();
        l2c_start_engagement start;
        start.set_engagement_id(id);
        start.set_result(true);
        replies.emplace_back(LOGIC_MSG_L2C_START_ENGAGEMENT, start.SerializeAsString());
        return changed;
      }
      case LOGIC_MSG_C2L_ENGAGEMENT_PRESENT: {
        c2l_engagement_present request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        const std::string what = "a gift of " + std::to_string(request.item_cnts()) + " of item " +
                                 std::to_string(request.item_id()) + " in date " + std::to_string(request.engagement_id());
        if (request.item_cnts() < 1 || request.item_cnts() > kMaxCount) return refuse(what + ", a count out of range,");
        const json* row = tables::Row("Engagement", request.engagement_id());
        if (!row || underWay() != request.engagement_id()) return refuse(what + ", not under way,");
        const int64_t role = tables::Number(row, "RoleId");
        if (request.charater_id() != role) return refuse(what + " to role " + std::to_string(request.charater_id()) + ", not the date's,");
        const json* present = PresentFor(request.item_id(), role);
        if (!present) return refuse(what + ", no present for its role,");
        json* character = state::CharacterEntry(player, static_cast<int>(role));
        if (!character) return refuse(what + ", its role not held,");
        if (!purse.Take({{GAME_ELE_T_ITEM, request.item_id(), request.item_cnts()}})) return refuse(what + ", not held,");
        pushPurse();
        const int64_t favour = tables::Number(present, "FavorNum") * request.item_cnts();
        l2c_upd_character record = state::CharacterRecord(*character);
        const int total = state::Plus(record.favourite_exp(), std::max<int64_t>(0, favour));
        record.set_favourite_exp(total);
        record.set_favourite(FavourLevel(total));
        (*character)["favourite"] = record.favourite();
        (*character)["favouriteExp"] = total;
        character->erase("favourite_exp");
        push(LOGIC_MSG_L2C_UPD_CHARACTER, record.SerializeAsString());
        for (int i = 0; i < request.item_cnts(); ++i) book["given"].push_back(request.item_id());
        l2c_return_present back;
        if (favour > 0) AddElements(*back.mutable_rewards(), {{GAME_ELE_T_FAVOURITE, static_cast<int>(role), favour}});
        if (const json* answer = ReturnFor(role, record.favourite())) {
          back.set_role_stage_id(static_cast<int>(tables::Number(answer, "Id")));
          std::vector<tables::Element> returned;
          for (const auto& e : tables::RewardGroup(tables::Number(answer, "RewardGroupId")))
            if (purse.Give(e)) returned.push_back(e);
          back.set_is_stage_present(!returned.empty());
          AddElements(*back.mutable_rewards(), returned);
          pushPurse();
        }
        keep();
        replies.emplace_back(LOGIC_MSG_L2C_RETURN_PRESENT, back.SerializeAsString());
        return changed;
      }
      case LOGIC_MSG_C2L_ENDS_ENGAGEMENT: {
        c2l_ends_engagement request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        const int id = request.engagement_id();
        const std::string what = "the end of date " + std::to_string(id);
        if (!InRange(request.finish_count())) return refuse(what + " with " + std::to_string(request.finish_count()) + " nodes read,");
        const json* row = tables::Row("Engagement", id);
        if (!row) return refuse(what + ", not one,");
        if (underWay() != id) return refuse(what + ", not under way,");
        // The gifts it names must have been given in it, unit by unit.
        std::vector<int> given = state::Ints(book["given"], state::kLeast, state::kMost, false);
        for (const auto& gift : request.gifts()) {
          for (int unit = 0; unit < gift.count(); ++unit) {
            auto it = std::find(given.begin(), given.end(), gift.id());
            if (it == given.end() || gift.count() > kMaxCount)
              return refuse(what + " with gift " + std::to_string(gift.id()) + ", not given in it,");
            given.erase(it);
          }
        }
        json* record = dates.Record(id);
        if (!record) return refuse(what + ", not open,");
        l2c_engagement_upd upd = dates.Read(id);
        // The nodes reached are marks of the date's story; the record's own, sent back, are no fault.
        const tables::StoryNodes* story = tables::StoryOf(tables::Number(row, "StoryId"));
        std::vector<int> named, held(upd.nodes().begin(), upd.nodes().end());
        for (uint32_t node : request.choosed_nodes())
          if (node > 0) named.push_back(node > INT32_MAX ? -1 : static_cast<int>(node));
        if (std::string wrong = tables::ReadFault(story, named, 0, held); !wrong.empty())
          return refuse(what + " naming " + wrong + ",");
        std::vector<int> reached = tables::StoryMarks(story, held);
        for (int mark : tables::StoryMarks(story, named))
          if (std::find(reached.begin(), reached.end(), mark) == reached.end()) reached.push_back(mark);
        upd.clear_nodes();
        for (int mark : reached) upd.add_nodes(mark);
        const bool firstFinish = upd.state() < ENGA_FINISHED;
        if (firstFinish) upd.set_state(ENGA_FINISHED);
        *record = state::WriteMessage(upd);
        book.erase("underWay");
        book.erase("given");
        push(LOGIC_MSG_L2C_ENGAGEMENT_UPD, upd.SerializeAsString());
        l2c_ends_engagement settled;
        settled.set_engagement_id(id);
        if (firstFinish) {
          AddElements(*settled.mutable_rewards(), Pay(purse, row));
          pushPurse();
          for (const auto& opened : OpenDue(player, dates, 0, id))
            push(LOGIC_MSG_L2C_ENGAGEMENT_UPD, opened.SerializeAsString());
        }
        json* character = state::CharacterEntry(player, static_cast<int>(tables::Number(row, "RoleId")));
        const l2c_upd_character role = character ? state::CharacterRecord(*character) : l2c_upd_character();
        settled.set_favor_level(std::max(1, role.favourite()));
        settled.set_favor_exp(role.favourite_exp());
        keep();
        replies.emplace_back(LOGIC_MSG_L2C_ENDS_ENGAGEMENT, settled.SerializeAsString());
        return changed;
      }
      case LOGIC_MSG_C2L_UNLOCK_ENGAGEMENT_NODE: {
        c2l_unlock_engagement_node request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        const int id = request.engagement_id();
        const std::string what = "the choice " + std::to_string(request.node_id()) + " of date " + std::to_string(id);
        if (!tables::Row("Engagement", id)) return refuse(what + ", not one,");
        json* record = dates.Record(id);
        if (!record || underWay() != id) return refuse(what + ", its date not under way,");
        const json* row = ChoiceRow(id, request.node_id());
        if (!row) return refuse(what + ", not one of its choices,");
        l2c_engagement_upd upd = dates.Read(id);
        l2c_unlock_engagement_node unlocked;
        const auto& held = upd.unlock_nodes();
        if (std::find(held.begin(), held.end(), request.node_id()) != held.end()) {
          unlocked.set_retcode(1);
        } else {
          // Its Limit (UnlockType kinds) must hold, and its price be paid.
          bool met = true;
          const std::string limit = tables::Text(row, "Limit");
          if (!limit.empty())
            for (const std::string& group : tables::Split(limit, '|')) {
              std::vector<std::string> parts = tables::Split(group, '_');
              auto kind = Int(parts[0]);
              auto a = parts.size() > 1 ? Int(parts[1]) : std::nullopt;
              auto b = parts.size() > 2 ? Int(parts[2]) : std::optional<int>(0);
              met = met && kind && a && b && Meets(player, dates, *kind, *a, *b);
            }
          const auto cost = ItemCost(row);
          if (!met || (!cost.empty() && !purse.Take(cost))) {
            ignored = what + ", its conditions or price not met, refused";
            unlocked.set_retcode(2);
          } else {
            pushPurse();
            upd.add_unlock_nodes(request.node_id());
            *record = state::WriteMessage(upd);
            keep();
          }
        }
        replies.emplace_back(LOGIC_MSG_L2C_UNLOCK_ENGAGEMENT_NODE, unlocked.SerializeAsString());
        return changed;
      }
      case LOGIC_MSG_C2L_DESTINY_REWARD: {
        c2l_destiny_reward request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        const std::string what = "the claim of fate " + std::to_string(request.id());
        const json* row = tables::Row("Destiny", request.id());
        if (!row) return refuse(what + ", not one,");
        const std::vector<int> claimed = Claimed(book);
        if (std::find(claimed.begin(), claimed.end(), request.id()) != claimed.end())
          return refuse(what + ", claimed before,");
        for (int date : DatesOfFate(row))
          if (dates.StateOf(date) < ENGA_FINISHED)
            return refuse(what + " before date " + std::to_string(date) + " is finished,");
        l2c_destiny_reward reward;
        reward.set_result(true);
        AddElements(*reward.mutable_reward(), Pay(purse, row));
        pushPurse();
        book["fates"] = claimed;
        book["fates"].push_back(request.id());
        keep();
        replies.emplace_back(LOGIC_MSG_L2C_DESTINY_REWARD, reward.SerializeAsString());
        return changed;
      }
      case LOGIC_MSG_C2L_DESTINY_REWARD_STATUS: {
        l2c_destiny_reward_status status;
        for (int claimed : Claimed(book)) status.add_id(claimed);
        replies.emplace_back(LOGIC_MSG_L2C_DESTINY_REWARD_STATUS, status.SerializeAsString());
        return changed;
      }
      default: return unhandled();
    }
  });
  if (outcome == Outcome::Unhandled) return false;
  if (unread)
    return Refused(connection, envelope,
                   "the dates of account " + std::to_string(accountId) + " cannot be read, refused");
  if (!ignored.empty()) Warned(connection, ignored);
  if (outcome == Outcome::Refused) return Refused(connection, envelope, refusal);
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

LogicServer::Routes LogicServer::EngagementRoutes() {
  Routes routes;
  for (int id : {LOGIC_MSG_C2L_ENGAGEMENT_INIT, LOGIC_MSG_C2L_ENGAGEMENT_UNLOCK, LOGIC_MSG_C2L_START_ENGAGEMENT, LOGIC_MSG_C2L_ENDS_ENGAGEMENT, LOGIC_MSG_C2L_ENGAGEMENT_PRESENT, LOGIC_MSG_C2L_UNLOCK_ENGAGEMENT_NODE, LOGIC_MSG_C2L_DESTINY_REWARD, LOGIC_MSG_C2L_DESTINY_REWARD_STATUS})
    routes.push_back({id, Stage::Account, &LogicServer::AnswerEngagement});
  return routes;
}

}  // namespace varel::standin
