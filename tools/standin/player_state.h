#pragma once
// The account's player state as the logic stand-in's answers change it: item counts, the currencies of the
// "initialize" block, and the pushes that announce a change.
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/base/saturate.h"

class l2c_initialize;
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
// An id kept as an object's key ("12": {...}): its decimal number in the int's range, else `first`.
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

// A message from the JSON the account keeps of it; false when the JSON does not fit the message.
bool ReadMessage(const nlohmann::json& value, google::protobuf::Message& message);
// The JSON of a message to keep in the account (an empty object when it cannot be written); `withDefaults`
// writes the fields at their default values too.
nlohmann::json WriteMessage(const google::protobuf::Message& message, bool withDefaults = false);

// The count of `id` in the player's "items"; 0 when absent.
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
// The account's entry of character `id` in the player's "characters"; null when it does not hold the character.
nlohmann::json* CharacterEntry(nlohmann::json& player, int id);
const nlohmann::json* CharacterEntry(const nlohmann::json& player, int id);
// A kept character entry as the character's record (blank when the JSON does not fit).
l2c_upd_character CharacterRecord(const nlohmann::json& entry);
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
