#pragma once
// The account's player state as the logic stand-in's answers change it: item counts, the currencies of the
// "initialize" block, and the pushes that announce a change.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/saturate.h"

class l2c_initialize;
class l2c_memory_power_rep;
class l2c_options_upd;
class l2c_sign_in_upd;
class l2c_upd_character;

namespace google::protobuf {
class Message;
}

namespace varel::standin::state {

// `value + step` held to int64's range (the gold), and to the int's (every other count, record or amount): the
// one way an answer adds to what the account keeps, which a file may hold at its extremes; never wrapped.
constexpr int64_t Plus64(int64_t value, int64_t step) { return engine::saturate::Add(value, step); }
constexpr int Plus(int64_t value, int64_t step) { return engine::saturate::ToInt(engine::saturate::Add(value, step)); }

// ---- The one reader of what an account keeps: the file may hold any JSON at all (a careless hand, an older
// stand-in), and a read of it changes nothing. A number is read as the widest type it is (a float through the
// engine's saturating conversions) and held to its field's range `least..most`: past an end is that end. A
// value of another type, or none, reads as `first`: what a new account starts with. An id (a table's row, an
// account, an index) is read as `first` unless `known` holds it.
inline constexpr int64_t kLeast64 = std::numeric_limits<int64_t>::min(), kMost64 = std::numeric_limits<int64_t>::max();
inline constexpr int kLeast = std::numeric_limits<int>::min(), kMost = std::numeric_limits<int>::max();
int64_t Read64(const nlohmann::json& value, int64_t first = 0, int64_t least = kLeast64, int64_t most = kMost64);
int Read(const nlohmann::json& value, int first = 0, int least = kLeast, int most = kMost);
// The field `key` of `object` so read (`first` when `object` is no object or has no such field).
int64_t Field64(const nlohmann::json& object, const std::string& key, int64_t first = 0, int64_t least = kLeast64,
                int64_t most = kMost64);
int Field(const nlohmann::json& object, const std::string& key, int first = 0, int least = kLeast, int most = kMost);
bool Flag(const nlohmann::json& object, const std::string& key, bool first = false);
std::string Text(const nlohmann::json& object, const std::string& key, const std::string& first = "");
// A whole number `known` holds (null: any in int64's range; a float is no id), else `first`.
int64_t Id(const nlohmann::json& value, const std::function<bool(int64_t)>& known, int64_t first = 0);
int64_t IdField(const nlohmann::json& object, const std::string& key, const std::function<bool(int64_t)>& known,
                int64_t first = 0);
// An id kept as an object's key ("12": {...}): its decimal number in the int's range, spelled as the number
// is written ("012" is none), else `first`.
int KeyId(const std::string& key, int first = 0);
// The field `key` of `object` is the whole number `id` (an entry's own id, matched).
bool IsId(const nlohmann::json& object, const std::string& key, int64_t id);
// What holds the ids `least..most`, for a field whose ids are numbers of a range.
std::function<bool(int64_t)> Within(int64_t least, int64_t most);
// The whole numbers of `list` in `least..most`, in order, each once (or as often as listed, `once` false):
// others (and a list that is none) dropped.
std::vector<int> Ints(const nlohmann::json& list, int least = kLeast, int most = kMost, bool once = true);
// The field `key` of `object` so read.
std::vector<int> IntsField(const nlohmann::json& object, const std::string& key, int least = kLeast, int most = kMost);

// ---- A list the account keeps is read as the server holds it: each entry once, by its id, the first entry
// of an id being the one shown, paid and changed; an id no table (or, for accounts, the store) holds is
// dropped, and so is an entry of the wrong kind. Every answer that walks such a list reads it through these,
// so that what is shown is what is paid: a file may list an entry twice, or ids that name nothing.

// What holds the ids of the rows of the sample table `name` (sample_tables.h).
std::function<bool(int64_t)> InTable(std::string name);
// Tells, entry by entry, whether an id is one the list holds: one `known` holds (null: any) and no entry
// before it had.
class Once {
 public:
  explicit Once(std::function<bool(int64_t)> known = nullptr) : known_(std::move(known)) {}
  bool operator()(int64_t id) { return (!known_ || known_(id)) && seen_.insert(id).second; }

 private:
  std::function<bool(int64_t)> known_;
  std::set<int64_t> seen_;
};
// The entries of `list` that are objects whose field `key` is a whole number `known` holds, each id once, in
// order; the rest, and all of a list that is none, dropped.
std::vector<const nlohmann::json*> Entries(const nlohmann::json& list, const std::string& key,
                                           const std::function<bool(int64_t)>& known);
std::vector<nlohmann::json*> Entries(nlohmann::json& list, const std::string& key,
                                     const std::function<bool(int64_t)>& known);
// The whole numbers of `list` that `known` holds, each once, in order.
std::vector<int> Ints(const nlohmann::json& list, const std::function<bool(int64_t)>& known);
// A list read into a message (a repeated field of records or of ids) kept so: each entry once by `idOf` of it
// (an entry's own id), one `known` does not hold dropped, in order.
template <class List, class IdOf>
void KeepOnce(List& list, IdOf idOf, const std::function<bool(int64_t)>& known) {
  Once once(known);
  const auto dropped = [&](const auto& entry) { return !once(idOf(entry)); };
  list.erase(std::remove_if(list.begin(), list.end(), dropped), list.end());
}
// A list of rewards (game elements) kept each once by its kind and its id, the first kept: two kinds with one id
// are two entries.
template <class Rewards>
void KeepRewardsOnce(Rewards& list) {
  const auto kindAndId = [](const auto& e) { return (int64_t{e.etype()} << 32) | static_cast<uint32_t>(e.nid()); };
  KeepOnce(list, kindAndId, nullptr);
}
// Whether `object` keeps at `key` something that is not the list (an array; for `keyed`, an object of entries
// by id) kept there, nor null (none): a value on file that cannot be read. It is no new account's: what a new
// account is dealt is not dealt over it, and what it records as given counts as all given.
bool UnreadList(const nlohmann::json& object, const std::string& key, bool keyed = false);

// ---- What comes once a period (a day's attempts, a period's vitality, a week's award) or once at all (a
// first pass's drop, a card's extra attempts for the day) is told by a marker the account keeps. A marker none
// keeps (a new account's) tells that nothing was given; one that cannot be read tells that it was, so that a
// value on file that cannot be read never pays a second time.

// The period (a day or a week number) at `key` of `object` in which it was last given: the whole number kept
// up to `current`; `never` when none is kept; `current` for one that cannot be read (another type, one past
// `current`, or an `object` that is none but null).
int64_t Period(const nlohmann::json& object, const std::string& key, int64_t current,
               int64_t never = kLeast64);
// Period, a marker that cannot be read written over as `current` for the answer to keep, with its own change
// or alone: read as `current` for ever, it would hold back every period after it.
int64_t KeepPeriod(nlohmann::json& object, const std::string& key, int64_t current);
// Whether the mark `key` of `object` says it was given: the flag kept; false when none is kept; true for one
// that cannot be read (no flag, or an `object` that is none but null).
bool Marked(const nlohmann::json& object, const std::string& key);

// A message from the JSON the account keeps of it, value by value as the reader above reads them: a number held
// to its field's range (a text that spells one too), a value of the wrong kind or a key of no field left at
// the default, so that one value past its field loses none of the others; a list's entries each on their
// own, one of the wrong kind (a list nested in it among them) or, for numbers, outside the field's range
// dropped. Each entry of a list of records once by its id is the caller's (KeepOnce). False, the message blank,
// when the JSON is no object.
bool ReadMessage(const nlohmann::json& value, google::protobuf::Message& message);
// The JSON of a message to keep in the account (an empty object when it cannot be written); `withDefaults`
// writes the fields at their default values too.
nlohmann::json WriteMessage(const google::protobuf::Message& message, bool withDefaults = false);

// The count of `id` in the player's "items" (the entry Items reads); 0 when absent.
int CountOf(const nlohmann::json& player, int id);
// Changes the count of `id` by `delta` (kept within 0..int32); the item push's body.
std::string ItemChange(nlohmann::json& player, int id, int64_t delta);
// The account's random-stage offer `id` made at `created`, of its "randomStages"; null when it holds none.
nlohmann::json* OfferOf(nlohmann::json& player, int id, int64_t created);
// A new account starts with full vitality: level 1's cap in the level table. An "initialize" block without
// "vitality" is such an account's.
inline constexpr int kNewAccountVitality = 120;
// A new account's gift of free diamonds, enough for the mall's first purchases and refresh. An "initialize"
// block that names no currency ("money", "diamond", "freeDiamond") is such an account's.
inline constexpr int kNewAccountFreeDiamonds = 300;
// Gives `state` the new account's vitality and diamonds where `init` (an "initialize" block) names none.
void NewAccountDefaults(const nlohmann::json& init, l2c_initialize& state);
// The player's "initialize" block as the login message, blank when it does not fit.
l2c_initialize PlayerState(nlohmann::json& player);
// Writes the currencies and vitality of `state` back into the player's "initialize" block.
void KeepPlayerState(nlohmann::json& player, const l2c_initialize& state);
// The account's characters (its "characters", of the Role table), outfit pieces ("equipments", ItemEquip) and
// items ("items", Item), as Entries reads them.
std::vector<const nlohmann::json*> Characters(const nlohmann::json& player);
std::vector<const nlohmann::json*> OutfitPieces(const nlohmann::json& player);
std::vector<const nlohmann::json*> Items(const nlohmann::json& player);
// The account's entry of character `id` in the player's "characters" (the one Characters reads); null when it
// does not hold the character.
nlohmann::json* CharacterEntry(nlohmann::json& player, int id);
const nlohmann::json* CharacterEntry(const nlohmann::json& player, int id);
// A kept character entry as the character's record (blank when the JSON does not fit).
l2c_upd_character CharacterRecord(const nlohmann::json& entry);
// The account's memory cards and slots ("memory"), each card and each slot once; false when it keeps none, or
// none that fits the message.
bool MemoryOf(const nlohmann::json& player, l2c_memory_power_rep& memory);
// The account's profile options ("options"), each avatar, frame and background owned once, of its table;
// false when it keeps none, or none that fits the message.
bool OptionsOf(const nlohmann::json& player, l2c_options_upd& options);
// The player push a server sends after a currency or vitality change.
std::string PlayerPush(const l2c_initialize& state, const std::string& accountName);
// The month card the player holds ("monthCard": its Recharge row "id" and "endTime", the server's seconds).
// A purchase runs it kMonthCardDays more from its end, or from now when there is none or it has ended: the
// tables mark the card's row (RechargeType 2) but give no length, so the server's is a month.
inline constexpr int64_t kMonthCardDays = 30;
int64_t Now();  // the server's clock (purse.h)
void ExtendMonthCard(nlohmann::json& player, int rechargeId, int64_t now = Now());
bool MonthCardRuns(const nlohmann::json& player);
// Today on the server's calendar (its month and day) with the player's card while it runs: the sign-in
// answer's state, and the push that tells the client of a card bought (given the purchase's `now`, so that
// the card's seconds left are the month bought).
void SignInToday(const nlohmann::json& player, l2c_sign_in_upd& info, int64_t now = Now());

}  // namespace varel::standin::state
