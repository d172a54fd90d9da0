// The logic stand-in's friends, kept per account as the server would: applications, friendships (both
// sides at once), likes and the own signature and background. A search finds every account the stand-in
// knows; an application to oneself is refused (7), to a stranger 4, to a friend 5, to a full inbox (10) 6;
// an answer to an application that is not there is 51, the agree of one from oneself (which an older file may
// hold) 7 and of one from no account 4, as the application would have been, nothing written; a like is 20 once a day and friend, 21 again, 23
// for a non-friend; a deletion of a non-friend is 11; an application answered with an option there is not,
// 52; a profile change with a signature too long to keep 41, a background no table holds or not owned 42, a
// badge not owned 43; a badge change to one not owned gets the failure. Accepting an application pushes the new friendship
// to the one who accepted. The lists go in pages of four, a friend listed once and only when it is another account. Titles, badges and packages keep the default
// answers; a test's own entries answer first. Each account's book is kept in its player state ("friends")
// and so survives a restart, the books a change touches (both sides of a friendship) in one write of the
// accounts file, all or none; a like lasts its day. The stand-in's own players start from the fixtures'
// search answer for their id (profile, level, likes), become accounts of their own the first time a request
// names them, and take an application at once.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/log_text.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

struct LogicServer::FriendBooks {
  struct Tie {
    uint32_t with = 0;
    int64_t since = 0;
    int64_t likedOn = 0;  // the day (state::Today) of the last like, 0: never
    bool LikedToday() const { return likedOn != 0 && likedOn == state::Today(); }
  };
  struct Book {
    std::vector<Tie> friends;
    std::vector<Tie> applies;  // applications received, oldest first
    std::string signature, background;
    int thumbs = 0;
  };
  std::mutex mutex;
  std::map<uint32_t, Book> books;  // as read from the accounts and changed since

  static nlohmann::json ToJson(const std::vector<Tie>& ties) {
    auto out = nlohmann::json::array();
    for (const auto& t : ties) out.push_back({{"with", t.with}, {"since", t.since}, {"likedOn", t.likedOn}});
    return out;
  }
  // The ties of `list` with accounts, each once; `stranger` says of an id whose tie is not read.
  static std::vector<Tie> TiesOf(const nlohmann::json& list, const std::function<bool(uint32_t)>& stranger) {
    std::vector<Tie> ties;
    if (!list.is_array()) return ties;
    for (const auto& t : list) {
      const auto with = static_cast<uint32_t>(state::IdField(t, "with", state::Within(1, UINT32_MAX)));
      if (with == 0 || In(ties, with) || stranger(with)) continue;
      ties.push_back({with, state::Field64(t, "since"), state::Field64(t, "likedOn")});
    }
    return ties;
  }
  static nlohmann::json ToJson(const Book& book) {
    return {{"friends", ToJson(book.friends)}, {"applies", ToJson(book.applies)}, {"signature", book.signature},
            {"background", book.background}, {"thumbs", book.thumbs}};
  }
  // The book of account `id` as `j` keeps it: friends that are other accounts, applications each once (one
  // from the account itself or from no account is held, to be refused as the application would have been,
  // but not listed).
  static Book BookOf(const nlohmann::json& j, uint32_t id, const AccountStore& accounts) {
    Book book;
    if (!j.is_object()) return book;
    book.friends = TiesOf(j.contains("friends") ? j["friends"] : nlohmann::json(),
                          [&](uint32_t with) { return with == id || !accounts.FindById(with); });
    book.applies = TiesOf(j.contains("applies") ? j["applies"] : nlohmann::json(), [](uint32_t) { return false; });
    book.signature = state::Text(j, "signature");
    book.background = state::Text(j, "background");
    book.thumbs = state::Field(j, "thumbs", 0, 0);
    return book;
  }

  // The book of `id` as its account keeps it; the caller holds the lock.
  Book& Of(uint32_t id, const AccountStore& accounts) {
    auto it = books.find(id);
    if (it != books.end()) return it->second;
    Book book;
    if (auto account = accounts.FindById(id); account && !account->player.empty()) {
      const auto player = nlohmann::json::parse(account->player, nullptr, false);
      if (player.is_object() && player.contains("friends")) book = BookOf(player["friends"], id, accounts);
    }
    return books.emplace(id, std::move(book)).first->second;
  }
  // The books of a change that spans accounts (a friendship has two sides), kept all or none.
  class Change {
   public:
    Change(FriendBooks& all, AccountStore& accounts) : all_(all), accounts_(accounts) {}
    // The book of `id`, to be changed: what it was is remembered first.
    Book& Touch(uint32_t id) {
      Book& book = all_.Of(id, accounts_);
      before_.emplace(id, book);
      return book;
    }
    // Writes the books touched into their accounts in one write (one with no account is kept in memory
    // only); when it cannot be kept, neither side is on file and each book goes back as it was: Lost.
    Kept Keep() {
      std::vector<uint32_t> ids;
      for (const auto& touched : before_) ids.push_back(touched.first);
      const Kept kept = accounts_.UpdateEach(ids, [&](uint32_t id, nlohmann::json& player) {
        const auto book = ToJson(all_.books.at(id));
        if (player.contains("friends") && player["friends"] == book) return false;
        player["friends"] = book;
        return true;
      });
      if (kept == Kept::Lost)
        for (const auto& [id, book] : before_) all_.books[id] = book;
      else if (kept == Kept::Changed)
        accounts_.OnUndone([&all = all_, before = before_] {
          std::lock_guard lock(all.mutex);
          for (const auto& [id, book] : before) all.books[id] = book;
        });
      return kept;
    }

   private:
    FriendBooks& all_;
    AccountStore& accounts_;
    std::map<uint32_t, Book> before_;
  };

  static Tie* In(std::vector<Tie>& ties, uint32_t with) {
    auto it = std::find_if(ties.begin(), ties.end(), [with](const Tie& t) { return t.with == with; });
    return it == ties.end() ? nullptr : &*it;
  }
  static void Drop(std::vector<Tie>& ties, uint32_t with) {
    std::erase_if(ties, [with](const Tie& t) { return t.with == with; });
  }
};

namespace {

constexpr size_t kApplyLimit = 10;
constexpr size_t kFriendPage = 4;
// The longest signature kept, in characters: a page of the friend list carries eight profiles, and with
// signatures of this length it still fits a frame.
constexpr size_t kSignatureCharacters = 60;

// The characters of UTF-8 `text`.
size_t Characters(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// `text` cut to its first `most` characters.
std::string FirstCharacters(const std::string& text, size_t most) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if ((text[i] & 0xC0) != 0x80 && seen++ == most) return text.substr(0, i);
  return text;
}

// A background setting, "type_id_offset": type 0 a BackgroundImage row, any other a CGList row; the offset a
// number. Empty: none chosen.
bool KnownBackground(const std::string& setting, const std::vector<int>& ownedImages) {
  if (setting.empty()) return true;
  const auto parts = tables::Split(setting, '_');
  if (parts.size() != 3) return false;
  try {
    size_t used = 0;
    const int type = std::stoi(parts[0], &used);
    if (used != parts[0].size()) return false;
    const int id = std::stoi(parts[1], &used);
    if (used != parts[1].size()) return false;
    (void)std::stod(parts[2], &used);
    if (used != parts[2].size()) return false;
    if (type != 0) return tables::Row("CGList", id) != nullptr;
    return tables::Row("BackgroundImage", id) != nullptr &&
           std::find(ownedImages.begin(), ownedImages.end(), id) != ownedImages.end();
  } catch (const std::exception&) {
    return false;
  }
}

// The background images `player` owns: its profile options, or a new account's from the options' answer.
std::vector<int> OwnedBackgrounds(const nlohmann::json& player, const FixtureTable& fixtures) {
  l2c_options_upd options;
  if (player.is_object() && player.contains("options")) {
    if (!state::OptionsOf(player, options)) options.Clear();
  } else {
    const Envelope asked{LOGIC_MSG_C2L_OPTIONS_INIT, "", 0, ""};
    if (auto fixture = fixtures.Find(asked))
      for (const auto& reply : FixtureTable::RepliesFor(*fixture, asked)) {
        l2c_options_init init;
        if (reply.id == LOGIC_MSG_L2C_OPTIONS_INIT && init.ParseFromString(reply.body)) options = init.infos();
      }
  }
  return {options.own_background().begin(), options.own_background().end()};
}

}  // namespace

LogicServer::FriendBooks& LogicServer::Friends() {
  std::call_once(friendBooksOnce_, [this] { friendBooks_ = std::make_shared<FriendBooks>(); });
  return *friendBooks_;
}

void LogicServer::ApplyForFriend(uint32_t from, uint32_t to) {
  auto& all = Friends();
  std::lock_guard lock(all.mutex);
  FriendBooks::Change change(all, accounts_);
  auto& inbox = change.Touch(to).applies;
  FriendBooks::Drop(inbox, from);
  inbox.push_back({from, state::Now(), 0});
  static_cast<void>(change.Keep());  // a test's sender: an application not kept is undone and logged
}

std::vector<uint32_t> LogicServer::FriendApplicants(uint32_t to) {
  auto& all = Friends();
  std::lock_guard lock(all.mutex);
  std::vector<uint32_t> ids;
  for (const auto& tie : all.Of(to, accounts_).applies) ids.push_back(tie.with);
  return ids;
}

void LogicServer::EnsureResident(uint32_t id) {
  if (id == 0 || accounts_.FindById(id)) return;
  c2l_friend_find ask;
  ask.set_account_id(id);
  const Envelope asked{LOGIC_MSG_C2L_FRIEND_FIND, "", 0, ask.SerializeAsString()};
  auto fixture = fixtures.Find(asked);
  if (!fixture) return;
  for (const auto& reply : FixtureTable::RepliesFor(*fixture, asked)) {
    l2c_friend_find found;
    if (reply.id != LOGIC_MSG_L2C_FRIEND_FIND || !found.ParseFromString(reply.body) || !found.has_friend_data() ||
        found.friend_data().account_id() != id)
      continue;
    const auto& data = found.friend_data();
    FriendBooks::Book book;
    book.signature = data.signature();
    book.background = data.background();
    book.thumbs = state::Plus(data.thumb_num(), 0);
    const nlohmann::json player = {{"friends", FriendBooks::ToJson(book)}, {"initialize", {{"level", data.level()}}}};
    try {
      accounts_.AddResident(id, data.name(), player.dump());
    } catch (const AccountWriteError&) {
      // Said by the store.
    } catch (const AccountFileError& e) {
      engine::console::Error("logicStandIn: " + std::string(e.what()));
    }
    return;
  }
}

bool LogicServer::AnswerFriends(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  auto& all = Friends();
  // The profile as others see it; the caller holds the lock.
  const auto profile = [&](uint32_t id) {
    FriendMsgData data;
    data.set_account_id(id);
    data.set_level(1);
    if (auto account = accounts_.FindById(id)) {
      data.set_name(account->name);
      const auto player = nlohmann::json::parse(account->player.empty() ? "{}" : account->player, nullptr, false);
      if (player.is_object() && player.contains("initialize"))
        data.set_level(static_cast<uint32_t>(state::Field64(player["initialize"], "level", 1, 0, UINT32_MAX)));
    }
    const auto& book = all.Of(id, accounts_);
    // A signature kept before its length was checked still goes out within a frame's page.
    data.set_signature(FirstCharacters(book.signature, kSignatureCharacters));
    data.set_background(book.background);
    data.set_thumb_num(book.thumbs);
    return data;
  };
  const auto relation = [&](uint32_t id, const FriendBooks::Tie& tie) {
    FriendRelationMsgData r;
    r.set_add_relation_time(tie.since);
    r.set_today_thumb(tie.LikedToday());
    *r.mutable_data() = profile(id);
    return r;
  };
  // The badges the account owns: the badge list's answer, badges the Badge table holds.
  const auto ownedBadges = [&] {
    std::vector<int> owned;
    const Envelope asked{LOGIC_MSG_C2L_BADGE_INIT, "", 0, ""};
    if (auto fixture = fixtures.Find(asked))
      for (const auto& reply : FixtureTable::RepliesFor(*fixture, asked)) {
        l2c_badge_init badges;
        if (reply.id != LOGIC_MSG_L2C_BADGE_INIT || !badges.ParseFromString(reply.body)) continue;
        for (int id : badges.own_badge_ids())
          if (tables::Row("Badge", id)) owned.push_back(id);
      }
    return owned;
  };
  // The answer of `type`, once what it reports is kept (`kept`), with the pushes `after` it.
  const auto answerType = [&](auto reply, int type, int replyId, Kept kept = Kept::Unchanged,
                              FrameServer::Replies after = {}) {
    reply.set_type(static_cast<FriendRetType>(type));
    FrameServer::Replies replies{{replyId, reply.SerializeAsString()}};
    for (auto& push : after) replies.push_back(std::move(push));
    return AnswerKept(connection, envelope, kept, std::move(replies));
  };

  // A request naming one of the stand-in's own players meets her account, made before her book is read.
  switch (envelope.id) {
    case LOGIC_MSG_C2L_FRIEND_FIND: case LOGIC_MSG_C2L_FRIEND_ADD: case LOGIC_MSG_C2L_FRIEND_THUMB: {
      c2l_friend_find named;  // the three requests carry the id as their first field
      if (named.ParseFromString(envelope.msg)) EnsureResident(named.account_id());
      break;
    }
    default:
      break;
  }
  std::lock_guard lock(all.mutex);
  auto& mine = all.Of(accountId, accounts_);
  switch (envelope.id) {
    case LOGIC_MSG_C2L_BADGE_CHANGED: {
      // Only badges owned may be shown; a change of those is the fixtures' answer.
      c2l_badge_changed req;
      if (!req.ParseFromString(envelope.msg)) return false;
      const std::vector<int> badges = ownedBadges();
      for (int id : req.changed_ids())
        if (std::find(badges.begin(), badges.end(), id) == badges.end()) {
          Warned(connection, "badge " + std::to_string(id) + " shown, not owned: refused");
          Answer(connection, envelope, {{LOGIC_MSG_L2C_BADGE_CHANGED, l2c_badge_changed().SerializeAsString()}});
          return true;
        }
      return false;
    }
    case LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_INIT: {
      l2c_friend_personal_data_init rep;
      *rep.mutable_data() = profile(accountId);
      rep.set_next_thumb_num(5);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_INIT, rep.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_FRIEND_INIT: {
      // In pages of kFriendPage friends and kFriendPage applications, as the real server pages its lists. An
      // application from the account itself or from no account is not listed.
      std::vector<FriendBooks::Tie> listed;
      std::copy_if(mine.applies.begin(), mine.applies.end(), std::back_inserter(listed),
                   [&](const FriendBooks::Tie& t) { return t.with != accountId && accounts_.FindById(t.with); });
      const size_t longest = std::max(mine.friends.size(), listed.size());
      const int pages = std::max(1, static_cast<int>((longest + kFriendPage - 1) / kFriendPage));
      FrameServer::Replies replies;
      for (int p = 0; p < pages; ++p) {
        l2c_friend_init page;
        page.set_total_page(pages);
        page.set_page_num(p + 1);
        const size_t from = static_cast<size_t>(p) * kFriendPage;
        for (size_t i = from; i < std::min(from + kFriendPage, mine.friends.size()); ++i)
          *page.add_friend_data() = relation(mine.friends[i].with, mine.friends[i]);
        for (size_t i = from; i < std::min(from + kFriendPage, listed.size()); ++i)
          *page.add_apply_data() = relation(listed[i].with, listed[i]);
        replies.emplace_back(LOGIC_MSG_L2C_FRIEND_INIT, page.SerializeAsString());
      }
      Answer(connection, envelope, std::move(replies));
      return true;
    }
    case LOGIC_MSG_C2L_FRIEND_FIND: {
      c2l_friend_find req;
      if (!req.ParseFromString(envelope.msg)) return false;
      l2c_friend_find rep;
      if (accounts_.FindById(req.account_id())) *rep.mutable_friend_data() = profile(req.account_id());
      Answer(connection, envelope, {{LOGIC_MSG_L2C_FRIEND_FIND, rep.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_FRIEND_ADD: {
      c2l_friend_add req;
      if (!req.ParseFromString(envelope.msg)) return false;
      const uint32_t to = req.account_id();
      int type = ENM_ADD_FRIEND_SUCCESS;
      if (to == accountId) type = ENM_ADD_FRIEND_ERR_TARGET_WRONG;
      else if (!accounts_.FindById(to)) type = ENM_ADD_FRIEND_ERR_NOT_FIND;
      else if (FriendBooks::In(mine.friends, to)) type = ENM_ADD_FRIEND_ERR_YET_FRIEND;
      else if (auto& inbox = all.Of(to, accounts_).applies; !FriendBooks::In(inbox, accountId) && inbox.size() >= kApplyLimit)
        type = ENM_ADD_FRIEND_ERR_TARGET_APPLY_FULL;
      else if (accounts_.FindById(to)->resident) {
        // The stand-in's own player accepts at once: the answer, then the friendship pushed.
        FriendBooks::Change change(all, accounts_);
        const FriendBooks::Tie tie{to, state::Now(), 0};
        change.Touch(accountId).friends.push_back(tie);
        FriendBooks::Drop(mine.applies, to);
        auto& theirs = change.Touch(to);
        FriendBooks::Drop(theirs.applies, accountId);
        theirs.friends.push_back({accountId, tie.since, 0});
        const Kept kept = change.Keep();
        l2c_friend_relation_upd push;
        *push.mutable_data() = relation(to, tie);
        return answerType(l2c_friend_add(), type, LOGIC_MSG_L2C_FRIEND_ADD, kept,
                          {{LOGIC_MSG_L2C_FRIEND_RELATION_UPD, push.SerializeAsString(), true}});
      } else if (!FriendBooks::In(inbox, accountId)) {
        FriendBooks::Change change(all, accounts_);
        change.Touch(to).applies.push_back({accountId, state::Now(), 0});
        return answerType(l2c_friend_add(), type, LOGIC_MSG_L2C_FRIEND_ADD, change.Keep());
      }
      return answerType(l2c_friend_add(), type, LOGIC_MSG_L2C_FRIEND_ADD);
    }
    case LOGIC_MSG_C2L_FRIEND_OPT_APPLY: {
      c2l_friend_opt_apply req;
      if (!req.ParseFromString(envelope.msg)) return false;
      const uint32_t from = req.account_id();
      if (req.type() != ENM_FRIEND_APPLY_OPT_AGREE && req.type() != ENM_FRIEND_APPLY_OPT_IGNORE) {
        Warned(connection, "an application answered with option " + std::to_string(req.type()) + ", refused");
        answerType(l2c_friend_opt_apply(), ENM_APPLY_FRIEND_ERR_WRONG_OPT, LOGIC_MSG_L2C_FRIEND_OPT_APPLY);
        return true;
      }
      if (req.type() == ENM_FRIEND_APPLY_OPT_AGREE && from == accountId) {
        Warned(connection, "an application from the account itself agreed to, refused");
        answerType(l2c_friend_opt_apply(), ENM_ADD_FRIEND_ERR_TARGET_WRONG, LOGIC_MSG_L2C_FRIEND_OPT_APPLY);
        return true;
      }
      if (!FriendBooks::In(mine.applies, from)) {
        answerType(l2c_friend_opt_apply(), ENM_APPLY_FRIEND_ERR_NO_THIS_APPLY, LOGIC_MSG_L2C_FRIEND_OPT_APPLY);
        return true;
      }
      if (req.type() == ENM_FRIEND_APPLY_OPT_AGREE && !accounts_.FindById(from)) {
        Warned(connection, "an application from account " + std::to_string(from) + ", which is none, agreed to, refused");
        answerType(l2c_friend_opt_apply(), ENM_ADD_FRIEND_ERR_NOT_FIND, LOGIC_MSG_L2C_FRIEND_OPT_APPLY);
        return true;
      }
      FriendBooks::Change change(all, accounts_);
      FriendBooks::Drop(change.Touch(accountId).applies, from);
      std::optional<FriendBooks::Tie> tie;  // the friendship made, pushed after the answer
      if (req.type() == ENM_FRIEND_APPLY_OPT_AGREE && !FriendBooks::In(mine.friends, from)) {
        tie = FriendBooks::Tie{from, state::Now(), 0};
        mine.friends.push_back(*tie);
        auto& theirs = change.Touch(from);
        theirs.friends.push_back({accountId, tie->since, 0});
        FriendBooks::Drop(theirs.applies, accountId);
      }
      const Kept kept = change.Keep();
      FrameServer::Replies pushes;
      if (tie && kept != Kept::Lost) {
        l2c_friend_relation_upd push;
        *push.mutable_data() = relation(from, *tie);
        pushes.emplace_back(LOGIC_MSG_L2C_FRIEND_RELATION_UPD, push.SerializeAsString(), true);
      }
      return answerType(l2c_friend_opt_apply(), ENM_APPLY_FRIEND_OPT_SUCCESS, LOGIC_MSG_L2C_FRIEND_OPT_APPLY, kept,
                        std::move(pushes));
    }
    case LOGIC_MSG_C2L_FRIEND_DELETE: {
      c2l_friend_delete req;
      if (!req.ParseFromString(envelope.msg)) return false;
      const uint32_t with = req.account_id();
      const bool friends = FriendBooks::In(mine.friends, with);
      Kept kept = Kept::Unchanged;
      if (friends) {
        FriendBooks::Change change(all, accounts_);
        FriendBooks::Drop(change.Touch(accountId).friends, with);
        FriendBooks::Drop(change.Touch(with).friends, accountId);
        kept = change.Keep();
      }
      return answerType(l2c_friend_delete(), friends ? ENM_DEL_FRIEND_SUCCESS : ENM_DEL_FRIEND_ERR_NOT_FRIEND,
                        LOGIC_MSG_L2C_FRIEND_DELETE, kept);
    }
    case LOGIC_MSG_C2L_FRIEND_THUMB: {
      c2l_friend_thumb req;
      if (!req.ParseFromString(envelope.msg)) return false;
      auto* tie = FriendBooks::In(mine.friends, req.account_id());
      int type = ENM_THUMB_FRIEND_SUCCESS;
      Kept kept = Kept::Unchanged;
      if (!tie) type = ENM_THUMB_FRIEND_ERR_NOT_FRIEND;
      else if (tie->LikedToday()) type = ENM_THUMB_FRIEND_ERR_YET_THUMB;
      else {
        FriendBooks::Change change(all, accounts_);
        FriendBooks::In(change.Touch(accountId).friends, req.account_id())->likedOn = state::Today();
        int& thumbs = change.Touch(req.account_id()).thumbs;
        thumbs = state::Plus(thumbs, 1);
        kept = change.Keep();
      }
      return answerType(l2c_friend_thumb(), type, LOGIC_MSG_L2C_FRIEND_THUMB, kept);
    }
    case LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_MODIFY: {
      c2l_friend_personal_data_modify req;
      if (!req.ParseFromString(envelope.msg)) return false;
      // Refused before anything changes: a signature longer than is kept, a background no table holds or
      // one not owned, a badge not owned. What the account owns is read in the update that keeps the change.
      int result = ENM_MODIFY_PERSONAL_DATA_SUCCESS;
      const std::vector<int> badges = ownedBadges();
      FriendBooks::Book changed = mine;
      changed.signature = req.signature();
      changed.background = req.background();
      const auto resultFor = [&](const nlohmann::json& player) -> int {
        if (Characters(req.signature()) > kSignatureCharacters) return ENM_MODIFY_PERSONAL_DATA_ERR_SENSITIVE_WORD;
        if (!KnownBackground(req.background(), OwnedBackgrounds(player, fixtures)))
          return ENM_MODIFY_PERSONAL_DATA_ERR_NO_BACKGROUND;
        if (std::any_of(req.show_badge().begin(), req.show_badge().end(), [&](int b) {
              return std::find(badges.begin(), badges.end(), b) == badges.end();
            }))
          return ENM_MODIFY_PERSONAL_DATA_ERR_BADGE_NO_GAIN;
        return ENM_MODIFY_PERSONAL_DATA_SUCCESS;
      };
      bool held = false;  // an account to keep it in (one with none keeps it in memory only)
      const Kept kept = accounts_.Update(accountId, [&](nlohmann::json& player) {
        held = true;
        if ((result = resultFor(player)) != ENM_MODIFY_PERSONAL_DATA_SUCCESS) return false;
        player["friends"] = FriendBooks::ToJson(changed);
        return true;
      });
      if (!held) result = resultFor(nlohmann::json::object());
      if (result != ENM_MODIFY_PERSONAL_DATA_SUCCESS) {
        Warned(connection, "a profile change (" + std::to_string(Characters(req.signature())) +
                               " characters, background \"" + LogText(req.background()) + "\") refused");
        return answerType(l2c_friend_personal_data_modify(), result, LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_MODIFY);
      }
      if (kept == Kept::Changed)  // put back should the answer's write lose it
        accounts_.OnUndone([&all, accountId, was = mine] {
          std::lock_guard again(all.mutex);
          all.books[accountId] = was;
        });
      if (kept != Kept::Lost) mine = std::move(changed);
      return answerType(l2c_friend_personal_data_modify(), ENM_MODIFY_PERSONAL_DATA_SUCCESS,
                        LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_MODIFY, kept);
    }
    default:
      return false;
  }
}

LogicServer::Routes LogicServer::FriendRoutes() {
  Routes routes;
  for (int id : {LOGIC_MSG_C2L_BADGE_CHANGED, LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_INIT, LOGIC_MSG_C2L_FRIEND_INIT, LOGIC_MSG_C2L_FRIEND_FIND, LOGIC_MSG_C2L_FRIEND_ADD, LOGIC_MSG_C2L_FRIEND_OPT_APPLY, LOGIC_MSG_C2L_FRIEND_DELETE, LOGIC_MSG_C2L_FRIEND_THUMB, LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_MODIFY})
    routes.push_back({id, Stage::Account, &LogicServer::AnswerFriends});
  return routes;
}

}  // namespace varel::standin
