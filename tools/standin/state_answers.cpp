// The logic stand-in's answers that change the account: a package opened (paid by its ItemPackage row: one
// entry at random per package, the entry chosen, or every entry, by its Item row's Kind; an entry the request
// names must be one its row lists, for a package with a choice only), an item used, vitality or gold bought or
// vitality items used (the Constant table's two vitality items, each its Item row's Parm1), a memory-power card set into a slot (or taken off for the Constant table's
// MemoryPowerDismountCost), a suit's nodes claimed, the timed vitality collected. Each change is kept
// in the account's player state and brings the pushes a server sends for it (items 59804, the player 59801,
// slots 54607, the suit 59615) before the reply. A suit's claim pays each claimed node's reward group
// (EquipSuitReward's Reward, a row of RewardGroup).
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <utility>

#include "engine/base/math.h"
#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

using nlohmann::json;

int64_t Saturated(int64_t value, int64_t low, int64_t high) { return std::clamp(value, low, high); }

}  // namespace

namespace state {

int64_t Read64(const json& value, int64_t first, int64_t least, int64_t most) {
  int64_t read = first;
  if (value.is_number_unsigned()) {
    const uint64_t whole = value.get_ref<const json::number_unsigned_t&>();
    read = whole > static_cast<uint64_t>(kMost64) ? kMost64 : static_cast<int64_t>(whole);
  } else if (value.is_number_integer()) {
    read = value.get_ref<const json::number_integer_t&>();
  } else if (value.is_number_float()) {
    const double real = value.get_ref<const json::number_float_t&>();
    if (std::isnan(real)) return first;
    read = engine::mathf::TruncToLong(real);
  } else {
    return first;
  }
  return std::clamp(read, least, std::max(least, most));
}

int Read(const json& value, int first, int least, int most) {
  return static_cast<int>(Read64(value, first, least, most));
}

int64_t Field64(const json& object, const std::string& key, int64_t first, int64_t least, int64_t most) {
  if (!object.is_object()) return first;
  const auto it = object.find(key);
  return it == object.end() ? first : Read64(*it, first, least, most);
}

int Field(const json& object, const std::string& key, int first, int least, int most) {
  return static_cast<int>(Field64(object, key, first, least, most));
}

bool Flag(const json& object, const std::string& key, bool first) {
  if (!object.is_object()) return first;
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() ? it->get_ref<const json::boolean_t&>() : first;
}

std::string Text(const json& object, const std::string& key, const std::string& first) {
  if (!object.is_object()) return first;
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ref<const json::string_t&>() : first;
}

namespace {

// The whole number `value` is, when int64 holds it: an id is never held to a range, nor read from a float.
std::optional<int64_t> WholeId(const json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned() && value.get_ref<const json::number_unsigned_t&>() > static_cast<uint64_t>(kMost64))
    return std::nullopt;
  return Read64(value);
}

}  // namespace

int64_t Id(const json& value, const std::function<bool(int64_t)>& known, int64_t first) {
  const std::optional<int64_t> id = WholeId(value);
  return id && (!known || known(*id)) ? *id : first;
}

int64_t IdField(const json& object, const std::string& key, const std::function<bool(int64_t)>& known, int64_t first) {
  if (!object.is_object()) return first;
  const auto it = object.find(key);
  return it == object.end() ? first : Id(*it, known, first);
}

int KeyId(const std::string& key, int first) {
  int id = 0;
  const char* end = key.data() + key.size();
  const auto [stop, fault] = std::from_chars(key.data(), end, id);
  // Only the id's own spelling: "012" beside "12" would be one id kept twice, and no lookup finds it.
  return fault == std::errc() && stop == end && !key.empty() && std::to_string(id) == key ? id : first;
}

bool IsId(const json& object, const std::string& key, int64_t id) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  return it != object.end() && WholeId(*it) == id;
}

std::function<bool(int64_t)> Within(int64_t least, int64_t most) {
  return [least, most](int64_t id) { return id >= least && id <= most; };
}

std::vector<int> Ints(const json& list, int least, int most, bool once) {
  if (once) return Ints(list, Within(least, most));
  std::vector<int> out;
  if (!list.is_array()) return out;
  for (const auto& value : list)
    if (const std::optional<int64_t> id = WholeId(value); id && *id >= least && *id <= most)
      out.push_back(static_cast<int>(*id));
  return out;
}

std::vector<int> IntsField(const json& object, const std::string& key, int least, int most) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it == object.end() ? std::vector<int>() : Ints(*it, least, most);
}

std::function<bool(int64_t)> InTable(std::string name) {
  return [name = std::move(name)](int64_t id) { return tables::Row(name, id) != nullptr; };
}

std::vector<const json*> Entries(const json& list, const std::string& key,
                                 const std::function<bool(int64_t)>& known) {
  std::vector<const json*> out;
  if (!list.is_array()) return out;
  Once first(known);
  for (const auto& entry : list) {
    const auto it = entry.is_object() ? entry.find(key) : entry.end();
    if (it == entry.end()) continue;
    if (const std::optional<int64_t> id = WholeId(*it); id && first(*id)) out.push_back(&entry);
  }
  return out;
}

std::vector<json*> Entries(json& list, const std::string& key, const std::function<bool(int64_t)>& known) {
  std::vector<json*> out;
  for (const json* entry : Entries(std::as_const(list), key, known)) out.push_back(const_cast<json*>(entry));
  return out;
}

std::vector<int> Ints(const json& list, const std::function<bool(int64_t)>& known) {
  std::vector<int> out;
  if (!list.is_array()) return out;
  // Ids of the int's range alone: a list kept in a message holds no other.
  Once first([&](int64_t id) { return id >= kLeast && id <= kMost && (!known || known(id)); });
  for (const auto& value : list)
    if (const std::optional<int64_t> id = WholeId(value); id && first(*id))
      out.push_back(static_cast<int>(*id));
  return out;
}

bool UnreadList(const json& object, const std::string& key, bool keyed) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  return it != object.end() && !it->is_null() && !(keyed ? it->is_object() : it->is_array());
}

int64_t Period(const json& object, const std::string& key, int64_t current, int64_t never) {
  if (object.is_null()) return never;
  if (!object.is_object()) return current;
  const auto it = object.find(key);
  if (it == object.end()) return never;
  const std::optional<int64_t> period = WholeId(*it);
  return period && *period <= current ? *period : current;
}

int64_t KeepPeriod(json& object, const std::string& key, int64_t current) {
  const int64_t period = Period(object, key, current);
  if (period == current && !IsId(object, key, current)) {
    if (!object.is_object()) object = json::object();
    object[key] = current;
  }
  return period;
}

bool Marked(const json& object, const std::string& key) {
  if (object.is_null()) return false;
  if (!object.is_object()) return true;
  const auto it = object.find(key);
  return it != object.end() && (!it->is_boolean() || it->get_ref<const json::boolean_t&>());
}

namespace {

// The account's list `key`, each entry once, of the table `table`.
std::vector<const json*> Listed(const json& player, const char* key, const char* table) {
  const auto it = player.is_object() ? player.find(key) : player.end();
  return it == player.end() ? std::vector<const json*>() : Entries(*it, "id", InTable(table));
}

// The first entry of `id` in the account's list `key`: the one Listed reads, for an id of `table`.
const json* EntryOf(const json& player, const char* key, const char* table, int id) {
  const auto it = player.is_object() ? player.find(key) : player.end();
  if (it == player.end() || !it->is_array() || !tables::Row(table, id)) return nullptr;
  for (const auto& entry : *it)
    if (IsId(entry, "id", id)) return &entry;
  return nullptr;
}

}  // namespace

std::vector<const json*> Characters(const json& player) { return Listed(player, "characters", "Role"); }
std::vector<const json*> OutfitPieces(const json& player) { return Listed(player, "equipments", "ItemEquip"); }
std::vector<const json*> Items(const json& player) { return Listed(player, "items", "Item"); }

const json* CharacterEntry(const json& player, int id) { return EntryOf(player, "characters", "Role", id); }

json* CharacterEntry(json& player, int id) { return const_cast<json*>(CharacterEntry(std::as_const(player), id)); }

l2c_upd_character CharacterRecord(const json& entry) {
  l2c_upd_character record;
  if (!ReadMessage(entry, record)) record.Clear();
  return record;
}

// The count of `id` in the player's "items", inserted at 0 when absent.
json& ItemEntry(json& player, int id) {
  if (!player.contains("items") || !player["items"].is_array()) player["items"] = json::array();
  for (auto& entry : player["items"])
    if (IsId(entry, "id", id)) return entry;
  player["items"].push_back({{"id", id}, {"count", 0}});
  return player["items"].back();
}

namespace {

using google::protobuf::FieldDescriptor;

// The number a value on file is: a number, or a text that spells one (the stand-in writes 64-bit numbers as
// texts, as the protocol's JSON does); null for anything else.
json NumberIn(const json& value) {
  if (value.is_number()) return value;
  if (!value.is_string()) return nullptr;
  json spelled = json::parse(value.get_ref<const json::string_t&>(), nullptr, false);
  return spelled.is_number() ? spelled : json();
}

// The range of an integer field's type.
std::pair<int64_t, int64_t> RangeOf(const FieldDescriptor& field) {
  switch (field.cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return {kLeast, kMost};
    case FieldDescriptor::CPPTYPE_UINT32: return {0, std::numeric_limits<uint32_t>::max()};
    case FieldDescriptor::CPPTYPE_UINT64: return {0, kMost64};
    default: return {kLeast64, kMost64};
  }
}

float FloatHeld(double real) {
  constexpr double kTop = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(real, -kTop, kTop));
}

// The enum value a value on file names (its name, or its number); null when it names none.
const google::protobuf::EnumValueDescriptor* EnumIn(const FieldDescriptor& field, const json& value) {
  if (value.is_string()) return field.enum_type()->FindValueByName(value.get_ref<const json::string_t&>());
  const std::optional<int64_t> number = WholeId(value);
  return number && *number >= kLeast && *number <= kMost
             ? field.enum_type()->FindValueByNumber(static_cast<int>(*number))
             : nullptr;
}

// One value of `field` from its value on file: set, or for a list added; none for a value of the wrong kind.
// A whole number past the field's range is held to that end, but as a list's entry it is none: held, two
// entries of a list could become one.
void PutValue(const json& value, google::protobuf::Message& message, const FieldDescriptor& field) {
  const google::protobuf::Reflection& r = *message.GetReflection();
  const bool add = field.is_repeated();
  switch (field.cpp_type()) {
    case FieldDescriptor::CPPTYPE_MESSAGE:
      if (value.is_object())
        ReadMessage(value, add ? *r.AddMessage(&message, &field) : *r.MutableMessage(&message, &field));
      return;
    case FieldDescriptor::CPPTYPE_ENUM:
      if (const auto* named = EnumIn(field, value))
        add ? r.AddEnum(&message, &field, named) : r.SetEnum(&message, &field, named);
      return;
    case FieldDescriptor::CPPTYPE_BOOL:
      if (value.is_boolean())
        add ? r.AddBool(&message, &field, value.get<bool>()) : r.SetBool(&message, &field, value.get<bool>());
      return;
    case FieldDescriptor::CPPTYPE_STRING:
      if (value.is_string())
        add ? r.AddString(&message, &field, value.get<std::string>())
            : r.SetString(&message, &field, value.get<std::string>());
      return;
    case FieldDescriptor::CPPTYPE_DOUBLE:
    case FieldDescriptor::CPPTYPE_FLOAT: {
      const json number = NumberIn(value);
      if (!number.is_number()) return;
      const double real = number.get<double>();
      if (field.cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE)
        add ? r.AddDouble(&message, &field, real) : r.SetDouble(&message, &field, real);
      else
        add ? r.AddFloat(&message, &field, FloatHeld(real)) : r.SetFloat(&message, &field, FloatHeld(real));
      return;
    }
    default: {
      const json number = NumberIn(value);
      const auto [least, most] = RangeOf(field);
      int64_t whole = 0;
      if (add) {
        const std::optional<int64_t> entry = WholeId(number);
        if (!entry || *entry < least || *entry > most) return;
        whole = *entry;
      } else {
        if (!number.is_number()) return;
        whole = Read64(number, 0, least, most);
      }
      switch (field.cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
          add ? r.AddInt32(&message, &field, static_cast<int32_t>(whole))
              : r.SetInt32(&message, &field, static_cast<int32_t>(whole));
          break;
        case FieldDescriptor::CPPTYPE_UINT32:
          add ? r.AddUInt32(&message, &field, static_cast<uint32_t>(whole))
              : r.SetUInt32(&message, &field, static_cast<uint32_t>(whole));
          break;
        case FieldDescriptor::CPPTYPE_UINT64:
          add ? r.AddUInt64(&message, &field, static_cast<uint64_t>(whole))
              : r.SetUInt64(&message, &field, static_cast<uint64_t>(whole));
          break;
        default: add ? r.AddInt64(&message, &field, whole) : r.SetInt64(&message, &field, whole);
      }
    }
  }
}

// The field read from its value on file: a value of the wrong kind leaves it at its default; a list's entries
// each on their own (one of the wrong kind, a list nested in it among them, dropped).
void ReadField(const json& value, google::protobuf::Message& message, const FieldDescriptor& field) {
  const google::protobuf::Reflection& r = *message.GetReflection();
  if (field.is_map() || field.type() == FieldDescriptor::TYPE_BYTES) {
    // No kept record holds one: the protocol's own reading of the field alone, or its default.
    std::unique_ptr<google::protobuf::Message> alone(message.New());
    if (google::protobuf::util::JsonStringToMessage(json{{field.json_name(), value}}.dump(), alone.get()).ok())
      r.SwapFields(&message, alone.get(), {&field});
    return;
  }
  if (!field.is_repeated()) {
    PutValue(value, message, field);
    return;
  }
  if (value.is_array())
    for (const json& entry : value) PutValue(entry, message, field);
}

// A field of a kept record that says a thing was given (taken, finished, claimed, collected, passed, chosen,
// used), and the value that says so: a flag, an enum's number, or a state of a plain number `least..most`.
struct Mark {
  int given = 1;
  int least = 0, most = 0;
};

// Every such field of the records the answers read, by its descriptor.
const std::map<const FieldDescriptor*, Mark>& Marks() {
  static const std::map<const FieldDescriptor*, Mark> marks = [] {
    std::map<const FieldDescriptor*, Mark> m;
    const auto mark = [&m](const google::protobuf::Descriptor* type, const char* name, Mark given) {
      m[type->FindFieldByName(name)] = given;
    };
    mark(MailInfo::descriptor(), "is_hold", {1});                                    // its attachments taken
    mark(l2c_engagement_upd::descriptor(), "state", {ENGA_FINISHED});                // its first finish paid
    mark(l2c_daily_task_upd::descriptor(), "status", {TASK_STATUS_END});             // its reward claimed
    mark(TaskActivityProgressInfo::descriptor(), "status", {TASK_ACTIVITY_STATUS_END});
    mark(l2c_achievement_stage_upd::descriptor(), "status", {ACHIEVEMENT_STATUS_END});
    mark(ExplorationInfo::descriptor(), "status", {3, 0, 3});                        // collected
    mark(SingleStageInfo::descriptor(), "is_finish", {1});                           // the level passed
    mark(SingleStageLastAward::descriptor(), "is_award", {0});                       // none left to claim
    mark(MultiTowerStageInfo::descriptor(), "is_finish", {1});
    mark(MultiTowerStageBuffInfo::descriptor(), "choose_state", {1});                // the wish taken
    mark(MultiTowerClothesInfo::descriptor(), "cloth_use", {MultiTowerClothesInfo::CLOTH_STATE_USED});
    mark(l2c_options_upd::descriptor(), "is_first_rename", {0});                     // the free rename spent
    return m;
  }();
  return marks;
}

// A mark read as Marked reads a flag: a value that cannot be read (another type, null, a number or name of no
// state) says it was given, so that no value on file pays a second time.
void ReadMark(const json& value, google::protobuf::Message& message, const FieldDescriptor& field, const Mark& mark) {
  const google::protobuf::Reflection& r = *message.GetReflection();
  if (field.cpp_type() == FieldDescriptor::CPPTYPE_BOOL) {
    r.SetBool(&message, &field, value.is_boolean() ? value.get<bool>() : mark.given != 0);
  } else if (field.cpp_type() == FieldDescriptor::CPPTYPE_ENUM) {
    const auto* named = EnumIn(field, value);
    r.SetEnumValue(&message, &field, named ? named->number() : mark.given);
  } else {
    const std::optional<int64_t> state = WholeId(value);
    const bool known = state && *state >= mark.least && *state <= mark.most;
    r.SetInt32(&message, &field, known ? static_cast<int>(*state) : mark.given);
  }
}

}  // namespace

bool ReadMessage(const json& value, google::protobuf::Message& message) {
  message.Clear();
  if (!value.is_object()) return false;
  const google::protobuf::Descriptor& type = *message.GetDescriptor();
  for (int i = 0; i < type.field_count(); ++i) {
    const FieldDescriptor& field = *type.field(i);
    // By the name the protocol's JSON writes, or the field's own as an older file may hold it.
    auto it = value.find(field.json_name());
    if (it == value.end()) it = value.find(field.name());
    if (it == value.end()) continue;
    if (const auto mark = Marks().find(&field); mark != Marks().end())
      ReadMark(*it, message, field, mark->second);
    else if (!it->is_null())
      ReadField(*it, message, field);
  }
  return true;
}

json WriteMessage(const google::protobuf::Message& message, bool withDefaults) {
  std::string text;
  google::protobuf::util::JsonPrintOptions options;
  options.always_print_primitive_fields = withDefaults;
  if (!google::protobuf::util::MessageToJsonString(message, &text, options).ok()) return json::object();
  return json::parse(text);
}

int CountOf(const json& player, int id) {
  const json* entry = EntryOf(player, "items", "Item", id);
  return entry ? Field(*entry, "count", 0, 0) : 0;
}

// Changes the count of `id` by `delta` (kept within 0..int32); the item push's body.
std::string ItemChange(json& player, int id, int64_t delta) {
  json& entry = ItemEntry(player, id);
  const int64_t count = std::max(0, Plus(Field64(entry, "count", 0, 0), delta));
  entry["count"] = count;
  l2c_upd_item item;
  item.set_id(id);
  item.set_count(static_cast<int32_t>(count));
  return item.SerializeAsString();
}

void NewAccountDefaults(const json& init, l2c_initialize& state) {
  if (!init.is_object() || !init.contains("vitality")) state.set_vitality(kNewAccountVitality);
  // A snapshot that names only the gold (a fixture's login purse) still gets the gift of diamonds.
  const bool namesDiamonds = init.is_object() && (init.contains("diamond") || init.contains("freeDiamond") ||
                                                  init.contains("free_diamond"));
  if (!namesDiamonds) state.set_free_diamond(kNewAccountFreeDiamonds);
}

// The player's "initialize" block as the login message, blank when it does not fit.
l2c_initialize PlayerState(json& player) {
  json& init = player["initialize"];
  if (!init.is_object()) init = json::object();
  l2c_initialize state;
  if (!state::ReadMessage(init, state)) state.Clear();
  NewAccountDefaults(init, state);
  return state;
}

// Writes the currencies and vitality of `state` back into the player's "initialize" block.
void KeepPlayerState(json& player, const l2c_initialize& state) {
  json& init = player["initialize"];
  init["money"] = std::to_string(state.money());
  init.erase("free_diamond");
  init["freeDiamond"] = state.free_diamond();
  init["diamond"] = state.diamond();
  init["vitality"] = state.vitality();
}

// The player push a server sends after a currency or vitality change.
std::string PlayerPush(const l2c_initialize& state, const std::string& accountName) {
  l2c_upd_player update;
  update.set_name(state.name().empty() ? accountName : state.name());
  update.set_icon(state.icon());
  update.set_icon_rim(state.icon_rim());
  update.set_money(state.money());
  update.set_diamond(state.diamond());
  update.set_free_diamond(state.free_diamond());
  update.set_vitality(state.vitality());
  update.set_maxnomal(state.maxnomal());
  return update.SerializeAsString();
}

bool MemoryOf(const json& player, l2c_memory_power_rep& memory) {
  if (!player.is_object() || !player.contains("memory") || !ReadMessage(player["memory"], memory))
    return false;
  // Of any id: the sample tables hold one card, fewer than a client's own tables may give an account.
  KeepOnce(*memory.mutable_cg_infos(), [](const auto& card) { return card.cgid(); }, nullptr);
  KeepOnce(*memory.mutable_pos_infos(), [](const auto& slot) { return slot.position_id(); }, nullptr);
  return true;
}

bool OptionsOf(const json& player, l2c_options_upd& options) {
  if (!player.is_object() || !player.contains("options") || !ReadMessage(player["options"], options))
    return false;
  const auto id = [](int picture) { return picture; };
  KeepOnce(*options.mutable_own_head_image(), id, InTable("HeadImagePic"));
  KeepOnce(*options.mutable_own_head_frame(), id, InTable("HeadFramePic"));
  KeepOnce(*options.mutable_own_background(), id, InTable("BackgroundImage"));
  return true;
}

void ExtendMonthCard(json& player, int rechargeId, int64_t now) {
  json& card = player["monthCard"];
  const int64_t end = Field64(card, "endTime");
  card = {{"id", rechargeId}, {"endTime", Plus64(std::max(end, now), kMonthCardDays * 86400)}};
}

bool MonthCardRuns(const json& player) {
  const auto card = player.find("monthCard");
  return card != player.end() && Field64(*card, "endTime") > Now();
}

void SignInToday(const json& player, l2c_sign_in_upd& info, int64_t now) {
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{now / 86400}}};
  info.set_cur_month(static_cast<int>(static_cast<unsigned>(date.month())));
  info.set_cur_day(static_cast<int>(static_cast<unsigned>(date.day())));
  const auto card = player.find("monthCard");
  const int64_t end = card != player.end() ? Field64(*card, "endTime") : 0;
  if (end <= now) return;
  auto* running = info.add_month_cards();
  running->set_month_card_id(Field(*card, "id"));
  running->set_month_card_end_time(end);
  running->set_month_card_end_secs(static_cast<int32_t>(std::min<int64_t>(end - now, std::numeric_limits<int32_t>::max())));
}

}  // namespace state

namespace {

using namespace state;

// The account's offer of a resource for diamonds: "resourcePurchase" {"vitality"|"gold": {"left", "cost",
// "gain"}}. Null when the account sets none (the fixtures answer then).
const json* Offer(const json& player, GameElementType kind) {
  const char* key = kind == GAME_ELE_T_VITALITY ? "vitality" : kind == GAME_ELE_T_COIN ? "gold" : nullptr;
  if (!key || !player.contains("resourcePurchase") || !player["resourcePurchase"].is_object()) return nullptr;
  const json& offers = player["resourcePurchase"];
  if (!offers.contains(key) || !offers[key].is_object()) return nullptr;
  return &offers[key];
}

int OfferValue(const json& offer, const char* key) {
  return state::Field(offer, key);
}

// The account's suits ("suits"), each once by its EquipSuit row, its nodes claimed and active each once; false
// when it keeps none that fit.
bool SuitsOf(const json& player, l2c_suit_init& suits) {
  if (!player.contains("suits") || state::UnreadList(player, "suits") ||
      !state::ReadMessage(json{{"suits", player["suits"]}}, suits))
    return false;
  state::KeepOnce(*suits.mutable_suits(), [](const auto& suit) { return suit.suit_id(); },
                  state::InTable("EquipSuit"));
  for (auto& suit : *suits.mutable_suits()) {
    state::KeepOnce(*suit.mutable_nodes(), [](int node) { return node; }, nullptr);
    state::KeepOnce(*suit.mutable_actives(), [](int node) { return node; }, nullptr);
  }
  // Nodes claimed that cannot be read are every node active: none is paid a second time.
  for (const json& kept : player["suits"])
    if (state::UnreadList(kept, "nodes"))
      for (auto& suit : *suits.mutable_suits())
        if (IsId(kept, "suitId", suit.suit_id()) || IsId(kept, "suit_id", suit.suit_id()))
          *suit.mutable_nodes() = suit.actives();
  return true;
}

}  // namespace

// ---- The timed vitality: two periods a day, the Constant table's DailyVitalityMorning and
// DailyVitalityAfternoon ("start_end" hours of the server's day in ValueStr, the vitality in Value). A period's
// vitality is collected once; the period collected last is the account's "timedVitality".

namespace {

struct VitalityPeriod {
  OntimeVitUpdateType type = ONTIME_VIT_TYPE_END;
  int64_t key = 0;  // the period's own number: day and period
  int vitality = 0;
};

VitalityPeriod OpenPeriod() {
  const int64_t now = state::Now();
  const int64_t hour = now % 86400 / 3600;
  const std::pair<const char*, OntimeVitUpdateType> periods[] = {{"DailyVitalityMorning", ONTIME_VIT_TYPE_MORNING_OPEN},
                                                                 {"DailyVitalityAfternoon", ONTIME_VIT_TYPE_AFTERNOON_OPEN}};
  for (const auto& [name, type] : periods) {
    int start = 0, end = 0;
    char tail = 0;
    if (std::sscanf(tables::ConstantText(name).c_str(), "%d_%d%c", &start, &end, &tail) != 2 || hour < start || hour >= end)
      continue;
    return {type, now / 86400 * 2 + (type == ONTIME_VIT_TYPE_MORNING_OPEN ? 0 : 1),
            static_cast<int>(tables::ConstantValue(name))};
  }
  return {};
}

// What the account may collect now: nothing outside a period or once its period's vitality is collected (or
// when the period collected last cannot be read).
int Collectable(const json& player, const VitalityPeriod& period) {
  if (period.type == ONTIME_VIT_TYPE_END) return 0;
  const json& kept = player.contains("timedVitality") ? player["timedVitality"] : json();
  return state::Period(kept, "collected", period.key) == period.key ? 0 : period.vitality;
}

template <class Message>
std::string VitalityState(const VitalityPeriod& period, int collectable) {
  Message state;
  state.set_type(period.type);
  state.set_vit_num(collectable);
  return state.SerializeAsString();
}

}  // namespace

bool LogicServer::AnswerTimedVitality(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const std::string name = NameOf(accountId);
  if (name.empty()) return false;
  const VitalityPeriod period = OpenPeriod();
  FrameServer::Replies replies;
  bool collected = false;
  bool late = false;  // outside a period or collected before: refused, logged after the change
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    const int collectable = Collectable(player, period);
    // A period collected last that cannot be read is this one's from now on.
    bool marked = false;
    if (period.type != ONTIME_VIT_TYPE_END && player.contains("timedVitality")) {
      const json was = player["timedVitality"];
      state::KeepPeriod(player["timedVitality"], "collected", period.key);
      marked = player["timedVitality"] != was;
    }
    if (envelope.id == LOGIC_MSG_C2L_ONTIME_VIT_INIT) {
      replies.emplace_back(LOGIC_MSG_L2C_ONTIME_VIT_INIT, VitalityState<l2c_ontime_vit_init>(period, collectable));
      return marked;
    }
    // Outside a period, or collected already in this one: the failure flag, nothing changed.
    l2c_ontime_vit_recv reply;
    state::Purse purse(player, name);
    if (collectable > 0 && purse.Give({GAME_ELE_T_VITALITY, 0, collectable})) {
      player["timedVitality"] = {{"collected", period.key}};
      reply.set_success_flag(1);
      collected = true;
    } else {
      late = true;
    }
    AddPushes(replies, purse.TakePushes());
    replies.emplace_back(LOGIC_MSG_L2C_ONTIME_VIT_RECV, reply.SerializeAsString());
    replies.emplace_back(LOGIC_MSG_L2C_ONTIME_VIT_UPD, VitalityState<l2c_ontime_vit_upd>(period, Collectable(player, period)), true);
    return collected || marked;
  });
  if (late)
    Warned(connection, period.type == ONTIME_VIT_TYPE_END
                           ? "timed vitality outside its periods, refused"
                           : "the period's timed vitality collected before, refused");
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

std::optional<std::string> LogicServer::DeliverOrder(uint32_t accountId, const std::string& orderBody) {
  l2c_recharge_order_upd order;
  const std::string name = NameOf(accountId);
  if (name.empty() || !order.ParseFromString(orderBody)) return std::string();
  int64_t paid = 0;
  for (const auto& e : order.eles())
    if (e.etype() == GAME_ELE_T_RECHARGE_DIAMOND) paid += std::max<int64_t>(0, e.ncount());
  if (paid == 0) return std::string();
  std::string push;
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    l2c_initialize state = PlayerState(player);
    state.set_diamond(std::max(0, state::Plus(state.diamond(), paid)));
    KeepPlayerState(player, state);
    push = PlayerPush(state, name);
    return true;
  });
  // Diamonds not kept are not announced.
  if (kept == Kept::Lost) return std::nullopt;
  return push;
}

namespace {

constexpr int kPackageItemType = 19;
enum PackageKind { kRandomContent = 1, kChosenContent = 2, kFixedContent = 3 };

// What opening `count` of the package `id` pays by its Item and ItemPackage rows, `chosen` being the entry the
// request names; empty when the package is unknown, the request names an entry of a package that has no
// choice or one its row does not list, or names none for a package with a choice.
std::vector<tables::Element> PackageContents(int id, int count, const PTGameElement* chosen) {
  const json* item = tables::Row("Item", id);
  const json* package = tables::Row("ItemPackage", id);
  if (tables::Number(item, "Type") != kPackageItemType || !package) return {};
  const auto listed = tables::Elements(package, "PackageReward");
  if (listed.empty()) return {};
  const int64_t kind = tables::Number(item, "Kind");
  std::vector<tables::Element> paid;
  if (kind == kChosenContent) {
    // The entry as the row lists it, its three fields unchanged.
    if (!chosen) return {};
    auto entry = std::find_if(listed.begin(), listed.end(), [&](const tables::Element& e) {
      return e.type == chosen->etype() && e.id == chosen->nid() && e.count == chosen->ncount();
    });
    if (entry == listed.end()) return {};
    paid.push_back({entry->type, entry->id, entry->count * count});
  } else if (kind == kFixedContent && !chosen) {
    for (const auto& e : listed) paid.push_back({e.type, e.id, e.count * count});
  } else if (kind == kRandomContent && !chosen) {
    // One listed entry per package opened, each as likely: drawn entry by entry from what is left, so that a
    // large count costs no more than a small one.
    static std::mt19937 random{std::random_device{}()};
    static std::mutex randomMutex;
    std::map<std::pair<int, int>, int64_t> drawn;
    std::lock_guard lock(randomMutex);
    int64_t left = count;
    for (size_t i = 0; i < listed.size() && left > 0; ++i) {
      const int64_t n = i + 1 == listed.size()
                            ? left
                            : std::binomial_distribution<int64_t>(left, 1.0 / static_cast<double>(listed.size() - i))(random);
      left -= n;
      if (n > 0) drawn[{listed[i].type, listed[i].id}] += n * listed[i].count;
    }
    for (const auto& [kindAndId, total] : drawn) paid.push_back({kindAndId.first, kindAndId.second, total});
  }
  return paid;
}

// A vitality item's vitality: the account's own "vitalityItems" name it, else the Constant table's small and
// big vitality items give their Item row's Parm1. 0 for any other item.
int64_t VitalityOfItem(const json& player, int id) {
  if (player.contains("vitalityItems") && player["vitalityItems"].is_object()) {
    const json& gains = player["vitalityItems"];
    const std::string key = std::to_string(id);
    // Within the vitality's int, so that a use of many is counted in int64.
    return state::Field(gains, key, 0, 0);
  }
  if (id == 0 || (id != tables::ConstantValue("VitalityItemId") && id != tables::ConstantValue("VitalityItemIdBig")))
    return 0;
  return std::max<int64_t>(0, tables::Number(tables::Row("Item", id), "Parm1"));
}

}  // namespace

bool LogicServer::AnswerFromState(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const std::string name = NameOf(accountId);
  if (name.empty()) return false;
  enum class Outcome { Unhandled, Refused, Answered } outcome = Outcome::Answered;
  FrameServer::Replies replies;
  std::string refusal;
  auto refuse = [&](std::string why) {
    refusal = std::move(why);
    outcome = Outcome::Refused;
    return false;
  };
  auto unhandled = [&] {
    outcome = Outcome::Unhandled;
    return false;
  };
  const Kept kept = accounts_.Update(accountId, [&](json& player) -> bool {
    // A new player's vitality items are answered from the tables; the rest wait for a state of its own.
    if (player.empty() && envelope.id != LOGIC_MSG_C2L_USE_VIT_PROP) return unhandled();
    // The fixtures' login answer that a new account's record starts as (then its own); null when there is none.
    auto fixtureStart = [&](auto message, int reply) -> json {
      if (auto fixture = fixtures.Find(envelope))
        for (const auto& r : fixture->replies)
          if (r.id == reply && message.ParseFromString(r.body)) return state::WriteMessage(message, true);
      return nullptr;
    };
    // The record `key` started as `start` for an account that keeps none: whether it was.
    auto started = [&](const char* key, json start) {
      if (player.contains(key) || start.is_null()) return false;
      player[key] = std::move(start);
      return true;
    };
    // The player's `key` as `read` reads it, the whole answer `reply`, blank when it does not fit; false when
    // the player keeps none.
    auto answerKept = [&](const char* key, auto message, int reply, auto read) {
      if (!player.contains(key)) return false;
      if (!read(player, message)) {
        Warned(connection, std::string("the player's \"") + key + "\" does not fit its message, answered blank");
        message.Clear();
      }
      replies.emplace_back(reply, message.SerializeAsString());
      return true;
    };
    switch (envelope.id) {
      case LOGIC_MSG_C2L_MEMORY_POWER_INIT: {
        const int reply = LOGIC_MSG_L2C_MEMORY_POWER_REP;
        const bool fresh = started("memory", fixtureStart(l2c_memory_power_rep(), reply));
        if (!answerKept("memory", l2c_memory_power_rep(), reply, state::MemoryOf)) return unhandled();
        return fresh;
      }
      case LOGIC_MSG_C2L_SET_MEMORY_POWER_POS: {
        if (!player.contains("memory")) return unhandled();
        c2l_set_memory_power_pos request;
        l2c_memory_power_rep memory;
        if (!request.ParseFromString(envelope.msg) || !MemoryOf(player, memory)) return unhandled();
        l2c_set_memory_power_pos reply;
        reply.set_position_id(request.position_id());
        auto slot = std::find_if(memory.mutable_pos_infos()->begin(), memory.mutable_pos_infos()->end(),
                                 [&](const auto& p) { return p.position_id() == request.position_id(); });
        const bool owned = std::any_of(memory.cg_infos().begin(), memory.cg_infos().end(),
                                       [&](const auto& c) { return c.cgid() == request.cgid(); });
        const int power = request.power_type();
        if (slot == memory.mutable_pos_infos()->end() || !slot->unlock()) {
          reply.set_result(l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_POSITION);
        } else if (request.cgid() != 0 && !owned) {
          reply.set_result(l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_CG);
        } else if (request.cgid() != 0 && (power < 1 || power >= c2l_set_memory_power_pos::POWER_TYPE_MAX)) {
          reply.set_result(l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_POWER_TYPE);
        } else if (request.cgid() == 0 && slot->cgid() == 0) {
          reply.set_result(l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_DIS_NOTHING);
        }
        // Taking a card off costs the Constant table's MemoryPowerDismountCost.
        state::Purse purse(player, name);
        if (reply.result() == l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_SUCCEED && request.cgid() == 0) {
          const auto cost = tables::Elements(tables::ConstantRow("MemoryPowerDismountCost"), "ValueStr");
          if (!cost.empty() && !purse.Take(cost))
            reply.set_result(l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_CONSUMABLES_DEFICIENCY);
        }
        AddPushes(replies, purse.TakePushes());
        const bool set = reply.result() == l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_SUCCEED;
        if (set) {
          // A card sits in one slot at a time: set elsewhere, it leaves the slot it held.
          l2c_unlock_memory_power_pos changed;
          for (auto& other : *memory.mutable_pos_infos()) {
            if (&other == &*slot || request.cgid() == 0 || other.cgid() != request.cgid()) continue;
            other.set_cgid(0);
            other.set_power_type(0);
            *changed.add_pos_infos() = other;
          }
          slot->set_cgid(request.cgid());
          slot->set_power_type(request.cgid() ? power : 0);
          *changed.add_pos_infos() = *slot;
          player["memory"] = state::WriteMessage(memory, true);
          replies.emplace_back(LOGIC_MSG_L2C_UNLOCK_MEMORY_POWER_POS, changed.SerializeAsString(), true);
        }
        replies.emplace_back(LOGIC_MSG_L2C_SET_MEMORY_POWER_POS, reply.SerializeAsString());
        return set;
      }
      case LOGIC_MSG_C2L_SUIT_INIT: {
        const json start = fixtureStart(l2c_suit_init(), LOGIC_MSG_L2C_SUIT_INIT);
        const bool fresh = started("suits", start.is_object() ? start.value("suits", json()) : json());
        if (!answerKept("suits", l2c_suit_init(), LOGIC_MSG_L2C_SUIT_INIT, SuitsOf)) return unhandled();
        return fresh;
      }
      case LOGIC_MSG_C2L_SUIT_REWARD: {
        if (!player.contains("suits")) return unhandled();
        c2l_suit_reward request;
        l2c_suit_init suits;
        if (!request.ParseFromString(envelope.msg) || !SuitsOf(player, suits)) return unhandled();
        auto suit = std::find_if(suits.mutable_suits()->begin(), suits.mutable_suits()->end(),
                                 [&](const auto& s) { return s.suit_id() == request.suit_id(); });
        std::vector<int> claimed;
        if (suit != suits.mutable_suits()->end())
          for (int node : suit->actives())
            if (std::find(suit->nodes().begin(), suit->nodes().end(), node) == suit->nodes().end()) {
              suit->add_nodes(node);
              claimed.push_back(node);
            }
        // Nothing active is left to claim: refused.
        if (claimed.empty())
          return refuse("the claim of suit " + std::to_string(request.suit_id()) + ", nothing active left to claim, refused");
        state::Purse purse(player, name);
        l2c_suit_reward paid;
        for (const json* row : tables::Rows("EquipSuitReward")) {
          if (tables::Number(row, "SuitId") != request.suit_id() ||
              std::find(claimed.begin(), claimed.end(), tables::Number(row, "Sort")) == claimed.end())
            continue;
          for (const auto& reward : tables::RewardGroup(tables::Number(row, "Reward"))) {
            if (!GameElementType_IsValid(reward.type) || !purse.Give(reward)) continue;
            PTGameElement* given = paid.add_eles();
            given->set_etype(static_cast<GameElementType>(reward.type));
            given->set_nid(reward.id);
            given->set_ncount(static_cast<int32_t>(std::min<int64_t>(reward.count, std::numeric_limits<int32_t>::max())));
          }
        }
        player["suits"] = state::WriteMessage(suits, true)["suits"];
        AddPushes(replies, purse.TakePushes());
        l2c_suit_upd update;
        *update.mutable_suit() = *suit;
        replies.emplace_back(LOGIC_MSG_L2C_SUIT_UPD, update.SerializeAsString(), true);
        replies.emplace_back(LOGIC_MSG_L2C_SUIT_REWARD, paid.SerializeAsString());
        return true;
      }
      case LOGIC_MSG_C2L_OPEN_PACKAGE: {
        // What is paid is the package's row's: the request names only which package, how many, and the entry
        // chosen where the package has a choice.
        c2l_open_package request;
        if (!player.contains("items") || !request.ParseFromString(envelope.msg)) return unhandled();
        const PTGameElement* chosen =
            request.has_element() && request.element().etype() != GAME_ELE_T_NULL ? &request.element() : nullptr;
        const int held = CountOf(player, request.package_id());
        const auto contents =
            request.count() < 1 || held < request.count() ? std::vector<tables::Element>()
                                                          : PackageContents(request.package_id(), request.count(), chosen);
        state::Purse purse(player, name);
        l2c_open_package opened;
        bool paid = !contents.empty() && purse.Take({{GAME_ELE_T_ITEM, request.package_id(), request.count()}});
        for (const auto& e : contents) {
          if (!paid) break;
          paid = GameElementType_IsValid(e.type) && purse.Give(e);
          auto* given = opened.add_element();
          given->set_etype(static_cast<GameElementType>(e.type));
          given->set_nid(e.id);
          given->set_ncount(static_cast<int32_t>(Saturated(e.count, 0, std::numeric_limits<int32_t>::max())));
        }
        if (!paid) {
          return refuse("opening " + std::to_string(request.count()) + " of package " + std::to_string(request.package_id()) +
                        " (held " + std::to_string(held) + (chosen ? ", an entry named" : "") + ") refused");
        }
        AddPushes(replies, purse.TakePushes());
        replies.emplace_back(LOGIC_MSG_L2C_OPEN_PACKAGE, opened.SerializeAsString());
        return true;
      }
      case LOGIC_MSG_C2L_USE_ITEM: {
        c2l_use_item request;
        if (!player.contains("items") || !request.ParseFromString(envelope.msg)) return unhandled();
        const int held = CountOf(player, request.item_id());
        if (request.count() < 1 || held < request.count()) {
          return refuse("using " + std::to_string(request.count()) + " of item " + std::to_string(request.item_id()) +
                        " (held " + std::to_string(held) + ") refused");
        }
        replies.emplace_back(LOGIC_MSG_L2C_UPD_ITEM, ItemChange(player, request.item_id(), -request.count()), true);
        replies.emplace_back(LOGIC_MSG_L2C_USE_ITEM, l2c_use_item().SerializeAsString());
        return true;
      }
      case LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT: {
        c2l_resource_purchase_init request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        const json* offer = Offer(player, request.type_id());
        if (!offer) return unhandled();
        l2c_resource_purchase_init reply;
        reply.set_type_id(request.type_id());
        reply.set_id(request.id());
        reply.set_resource_num(OfferValue(*offer, "gain"));
        reply.set_cost(OfferValue(*offer, "cost"));
        reply.set_res_num(OfferValue(*offer, "left"));
        replies.emplace_back(LOGIC_MSG_L2C_RESOURCE_PURCHASE_INIT, reply.SerializeAsString());
        return false;
      }
      case LOGIC_MSG_C2L_RESOURCE_PURCHASE_BUY: {
        // Paid from the free diamonds first, then the paid ones; a purchase that cannot be paid or has none left
        // is answered with the failure flag and changes nothing.
        c2l_resource_purchase_buy request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        const json* offer = Offer(player, request.type_id());
        if (!offer) return unhandled();
        const int left = OfferValue(*offer, "left"), cost = std::max(0, OfferValue(*offer, "cost"));
        const int64_t gain = std::max(0, OfferValue(*offer, "gain"));
        l2c_initialize state = PlayerState(player);
        l2c_resource_purchase_buy reply;
        bool bought = false;
        if (left >= 1 && int64_t{state.free_diamond()} + state.diamond() >= cost) {
          const int fromFree = std::min(cost, std::max(0, state.free_diamond()));
          state.set_free_diamond(state.free_diamond() - fromFree);
          state.set_diamond(state.diamond() - (cost - fromFree));
          if (request.type_id() == GAME_ELE_T_VITALITY)
            state.set_vitality(std::max(0, state::Plus(state.vitality(), gain)));
          else
            state.set_money(std::max<int64_t>(0, state::Plus64(state.money(), gain)));
          KeepPlayerState(player, state);
          player["resourcePurchase"][request.type_id() == GAME_ELE_T_VITALITY ? "vitality" : "gold"]["left"] = left - 1;
          replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPush(state, name), true);
          reply.set_success_flag(1);
          bought = true;
        }
        replies.emplace_back(LOGIC_MSG_L2C_RESOURCE_PURCHASE_BUY, reply.SerializeAsString());
        return bought;
      }
      case LOGIC_MSG_C2L_USE_VIT_PROP: {
        // Each vitality item used gives its vitality; an item that gives none, a count below 1 or more than
        // held gets the failure flag and changes nothing.
        c2l_use_vit_prop request;
        if (!request.ParseFromString(envelope.msg)) return refuse("a use of vitality items that does not parse, refused");
        const int64_t each = request.cost_type() == GAME_ELE_T_ITEM ? VitalityOfItem(player, request.cost_id()) : 0;
        state::Purse purse(player, name);
        l2c_use_vit_prop reply;
        const bool used = each > 0 && request.cost_num() >= 1 &&
                          purse.Take({{GAME_ELE_T_ITEM, request.cost_id(), request.cost_num()}}) &&
                          purse.Give({GAME_ELE_T_VITALITY, 0, each * request.cost_num()});
        if (used) {
          AddPushes(replies, purse.TakePushes());
          reply.set_success_flag(1);
        } else {
          Warned(connection, "using " + std::to_string(request.cost_num()) + " of vitality item " +
                                 std::to_string(request.cost_id()) + " refused");
        }
        replies.emplace_back(LOGIC_MSG_L2C_USE_VIT_PROP, reply.SerializeAsString());
        return used;
      }
      default:
        return unhandled();
    }
  });
  if (outcome == Outcome::Unhandled) return false;
  if (outcome == Outcome::Refused) return Refused(connection, envelope, refusal);
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

LogicServer::Routes LogicServer::StateRoutes() {
  Routes routes;
  for (int id : {LOGIC_MSG_C2L_MEMORY_POWER_INIT, LOGIC_MSG_C2L_SET_MEMORY_POWER_POS, LOGIC_MSG_C2L_SUIT_INIT, LOGIC_MSG_C2L_SUIT_REWARD, LOGIC_MSG_C2L_OPEN_PACKAGE, LOGIC_MSG_C2L_USE_ITEM, LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT, LOGIC_MSG_C2L_RESOURCE_PURCHASE_BUY, LOGIC_MSG_C2L_USE_VIT_PROP})
    routes.push_back({id, Stage::Account, &LogicServer::AnswerFromState});
  for (int id : {LOGIC_MSG_C2L_ONTIME_VIT_INIT, LOGIC_MSG_C2L_ONTIME_VIT_RECV})
    routes.push_back({id, Stage::Account, &LogicServer::AnswerTimedVitality});
  return routes;
}

}  // namespace varel::standin
