#include "tools/standin/hostile_values.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <stdexcept>

#include "proto/logic.pb.h"
#include "tools/standin/fixtures.h"
#include "tools/standin/frame_server.h"
#include "tools/standin/sample_tables.h"

namespace varel::standin {

namespace pb = google::protobuf;

namespace {

struct KindName {
  FieldKind kind;
  const char* name;
};
constexpr KindName kKindNames[] = {
    {FieldKind::Levels, "levels"},           {FieldKind::Stars, "stars"},
    {FieldKind::Stages, "stages"},           {FieldKind::Indices, "indices"},
    {FieldKind::Experiences, "experiences"}, {FieldKind::Favours, "favours"},
    {FieldKind::Counts, "counts"},           {FieldKind::Currencies, "currencies"},
    {FieldKind::Times, "times"},             {FieldKind::Ids, "ids"},
};

bool Has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
bool Ends(std::string_view s, std::string_view end) { return s.size() >= end.size() && s.substr(s.size() - end.size()) == end; }
bool AnyOf(std::string_view s, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return Has(s, p); });
}

// The logon's messages and the error: what the client needs to be in the game at all, and the error's id names
// the request it answers.
bool LeftAlone(int id) {
  switch (id) {
    case LOGIC_MSG_L2C_ERROR:
    case LOGIC_MSG_L2C_LOGON_ASK:
    case LOGIC_MSG_L2C_LOGON_REP:
    case LOGIC_MSG_L2C_READY:
    case LOGIC_MSG_L2C_NO_CHARACTER:
    case LOGIC_MSG_L2C_CREATE_CHARACTER_REP:
      return true;
    default:
      return false;
  }
}

// The values a field of the kind may get besides its type's bounds, -1 and 0: past the top of the table the
// kind counts in, where there is one.
std::optional<int64_t> PastTheTop(FieldKind kind) {
  auto top = [](const char* table, const char* column, bool sum) {
    int64_t value = 0;
    for (const auto* row : tables::Rows(table))
      value = sum ? value + tables::Number(row, column) : std::max(value, tables::Number(row, column));
    return value + 1;
  };
  switch (kind) {
    case FieldKind::Levels:
      return top("LevelInfo", "Level", false);
    case FieldKind::Experiences:
      return top("LevelInfo", "AccountExp", true);  // the experience past the last level's
    case FieldKind::Favours:
      return top("FavorabilityExp", "Exp", true);
    case FieldKind::Stages:
      return top("StageData", "Id", false);
    case FieldKind::Stars:
      return 4;  // a stage gives three stars at most
    default:
      return std::nullopt;
  }
}

enum class Extreme { Max, Min, MinusOne, Zero, PastTop };

struct ExtremeName {
  Extreme extreme;
  const char* name;
};
constexpr ExtremeName kExtremeNames[] = {
    {Extreme::Max, "max"}, {Extreme::Min, "min"}, {Extreme::MinusOne, "-1"}, {Extreme::Zero, "0"}, {Extreme::PastTop, "top"},
};

// Whether a message of the logic server's schema, a nested record's included, has an integer field of this name.
bool AnIntegerFieldNamed(std::string_view name) {
  std::function<bool(const pb::Descriptor*)> has = [&](const pb::Descriptor* type) {
    for (int i = 0; i < type->field_count(); ++i)
      if (type->field(i)->name() == name && IsInteger(type->field(i))) return true;
    for (int i = 0; i < type->nested_type_count(); ++i)
      if (has(type->nested_type(i))) return true;
    return false;
  };
  const pb::FileDescriptor* schema = l2c_upd_player::descriptor()->file();
  for (int i = 0; i < schema->message_type_count(); ++i)
    if (has(schema->message_type(i))) return true;
  return false;
}

}  // namespace

const std::vector<FieldKind>& AllFieldKinds() {
  static const std::vector<FieldKind> kinds = [] {
    std::vector<FieldKind> all;
    for (const auto& k : kKindNames) all.push_back(k.kind);
    return all;
  }();
  return kinds;
}

// By the name's parts, the first rule that matches (a name of both kinds, an experience's level, is the first's).
// Types, seeds, flags and a page's numbering have no kind, nor do verdicts (result, ret_code), which match no
// rule.
std::optional<FieldKind> KindOfField(std::string_view fieldName) {
  std::string lower(fieldName);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string_view n = lower;
  if (AnyOf(n, {"type", "seed", "page", "flag"})) return std::nullopt;
  if (AnyOf(n, {"favo", "intimacy"})) return FieldKind::Favours;
  if (n == "exp" || Ends(n, "_exp") || Has(n, "experience")) return FieldKind::Experiences;
  if (Has(n, "star") && !Has(n, "start")) return FieldKind::Stars;
  if (Has(n, "level") || n == "lv") return FieldKind::Levels;
  if (AnyOf(n, {"idx", "index", "wave"}) || n == "cur_round" || n == "position") return FieldKind::Indices;
  if (AnyOf(n, {"stage", "chapter"})) return FieldKind::Stages;
  if (AnyOf(n, {"money", "diamond", "gold", "coin", "vitality", "point"}) || n.rfind("vit_", 0) == 0)
    return FieldKind::Currencies;
  if (AnyOf(n, {"secs", "deadline", "tick", "cool_down"}) || Ends(n, "_sec") || (Has(n, "time") && !Has(n, "times")))
    return FieldKind::Times;
  if (Ends(n, "id") || Ends(n, "ids")) return FieldKind::Ids;  // before the counts: an account's id
  if (AnyOf(n, {"count", "cnt", "times", "amount", "qutity", "quantity", "limit", "round"}) || Ends(n, "num"))
    return FieldKind::Counts;
  if (AnyOf(n, {"day", "month"})) return FieldKind::Times;  // after the ids and counts: a month card's, today's
  return std::nullopt;
}

struct HostileValues::State {
  std::vector<FieldKind> kinds;
  std::set<std::string, std::less<>> fields;  // named, beside the kinds
  std::optional<Extreme> fixed;               // every field taken at this extreme, else one drawn
  double chance;
  std::mutex mutex;
  std::mt19937_64 rng;
  std::map<int, const pb::Descriptor*> types;  // by message id, null for none
  std::map<FieldKind, std::optional<int64_t>> tops;
  std::atomic<uint64_t> rewritten{0};

  const pb::Descriptor* TypeOf(int id) {
    std::lock_guard lock(mutex);
    auto [it, added] = types.try_emplace(id, nullptr);
    if (added) {
      // The fixtures' reading of an id as its message, asked with an empty body for the name alone.
      std::string name;
      (void)MessageJson(id, "", &name);
      if (!name.empty()) it->second = pb::DescriptorPool::generated_pool()->FindMessageTypeByName(name);
    }
    return it->second;
  }

  // The extreme for the next field of `kind` (if it has one) and this name, or none when it is passed over.
  std::optional<std::pair<Extreme, int64_t>> Draw(std::optional<FieldKind> kind, std::string_view name) {
    const bool ofAKind = kind && std::find(kinds.begin(), kinds.end(), *kind) != kinds.end();
    if (!ofAKind && !fields.contains(name)) return std::nullopt;
    std::lock_guard lock(mutex);
    if (chance < 1 && std::uniform_real_distribution<double>(0, 1)(rng) >= chance) return std::nullopt;
    std::optional<int64_t> top;
    if (kind) {
      auto [it, added] = tops.try_emplace(*kind);
      if (added) it->second = PastTheTop(*kind);
      top = it->second;
    }
    if (fixed) return std::pair(*fixed, top.value_or(0));
    const int choices = top ? 5 : 4;
    const auto pick = static_cast<Extreme>(std::uniform_int_distribution<int>(0, choices - 1)(rng));
    return std::pair(pick, top.value_or(0));
  }

  // The field's value for the extreme, in the field's own type: a signed type's bounds, an unsigned one's
  // INT_MAX and INT_MIN as a signed reader would take its bits, -1 all bits set.
  template <typename T>
  static T ValueOf(Extreme e, int64_t top) {
    using Signed = std::make_signed_t<T>;
    switch (e) {
      case Extreme::Max:
        return static_cast<T>(std::numeric_limits<Signed>::max());
      case Extreme::Min:
        return static_cast<T>(std::numeric_limits<Signed>::min());
      case Extreme::MinusOne:
        return static_cast<T>(-1);
      case Extreme::Zero:
        return 0;
      case Extreme::PastTop:
        return static_cast<T>(std::clamp<int64_t>(top, 0, std::numeric_limits<Signed>::max()));
    }
    return 0;
  }

  void Field(pb::Message& m, const pb::FieldDescriptor* f, std::optional<FieldKind> kind) {
    const pb::Reflection* r = m.GetReflection();
    const int n = f->is_repeated() ? r->FieldSize(m, f) : 1;
    for (int i = 0; i < n; ++i) {
      auto drawn = Draw(kind, f->name());
      if (!drawn) continue;
      const auto [e, top] = *drawn;
      switch (f->cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32:
          f->is_repeated() ? r->SetRepeatedInt32(&m, f, i, ValueOf<int32_t>(e, top))
                           : r->SetInt32(&m, f, ValueOf<int32_t>(e, top));
          break;
        case pb::FieldDescriptor::CPPTYPE_INT64:
          f->is_repeated() ? r->SetRepeatedInt64(&m, f, i, ValueOf<int64_t>(e, top))
                           : r->SetInt64(&m, f, ValueOf<int64_t>(e, top));
          break;
        case pb::FieldDescriptor::CPPTYPE_UINT32:
          f->is_repeated() ? r->SetRepeatedUInt32(&m, f, i, ValueOf<uint32_t>(e, top))
                           : r->SetUInt32(&m, f, ValueOf<uint32_t>(e, top));
          break;
        case pb::FieldDescriptor::CPPTYPE_UINT64:
          f->is_repeated() ? r->SetRepeatedUInt64(&m, f, i, ValueOf<uint64_t>(e, top))
                           : r->SetUInt64(&m, f, ValueOf<uint64_t>(e, top));
          break;
        default:
          continue;
      }
      ++rewritten;
    }
  }

  // The login roster's entry of the player (character 1): a level past the tutorials' there would start each
  // level's tutorial on the home screen, in front of every walk. Its later updates are rewritten.
  static bool ThePlayersAtLogin(const pb::Message& m) {
    if (m.GetDescriptor() != l2c_initialize_character::CharacterInfo::descriptor()) return false;
    return static_cast<const l2c_initialize_character::CharacterInfo&>(m).id() == 1;
  }

  // The notice list numbers its pages by index and total_num, names of other kinds: a page's numbering all the
  // same, which a total past the pages sent would leave awaited for good.
  static bool ThePagesNumbering(const pb::Message& m, const pb::FieldDescriptor* f) {
    return m.GetDescriptor() == l2c_notice_init::descriptor() && (f->name() == "index" || f->name() == "total_num");
  }

  void Message(pb::Message& m) {
    const pb::Descriptor* type = m.GetDescriptor();
    const pb::Reflection* r = m.GetReflection();
    if (ThePlayersAtLogin(m)) return;
    for (int i = 0; i < type->field_count(); ++i) {
      const pb::FieldDescriptor* f = type->field(i);
      if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
        // Only the records that were sent: none is made up.
        if (f->is_repeated()) {
          for (int j = 0; j < r->FieldSize(m, f); ++j) Message(*r->MutableRepeatedMessage(&m, f, j));
        } else if (r->HasField(m, f)) {
          Message(*r->MutableMessage(&m, f));
        }
        continue;
      }
      // Only integers are numbers here: enums, flags, floats and texts stay.
      if (!IsInteger(f)) continue;
      // Setting a member of a oneof would drop the member that was sent.
      if (f->containing_oneof() && !r->HasField(m, f)) continue;
      if (ThePagesNumbering(m, f)) continue;
      Field(m, f, KindOfField(f->name()));
    }
  }
};

HostileValues::HostileValues(std::vector<FieldKind> kinds, uint64_t seed, double chance)
    : s_(std::make_unique<State>()) {
  s_->kinds = std::move(kinds);
  s_->chance = chance;
  s_->rng.seed(seed);
}

HostileValues::~HostileValues() = default;

std::string HostileValues::KindsHelp() {
  std::string names;
  for (const auto& k : kKindNames) names += std::string(names.empty() ? "" : ", ") + k.name;
  return names + ", all or random";
}

std::unique_ptr<HostileValues> HostileValues::Parse(const std::string& spec) {
  if (const size_t equals = spec.find('='); equals != std::string::npos) return ParseFixed(spec, equals);
  const size_t colon = spec.find(':');
  const std::string name = spec.substr(0, colon);
  uint64_t seed = 1;
  if (colon != std::string::npos) {
    const std::string text = spec.substr(colon + 1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
      throw std::invalid_argument("the seed of --hostile-values " + spec + " is no whole number");
  }
  if (name == "all") return std::make_unique<HostileValues>(AllFieldKinds(), seed);
  if (name == "random") return std::make_unique<HostileValues>(AllFieldKinds(), seed, 0.25);
  for (const auto& k : kKindNames)
    if (name == k.name) return std::make_unique<HostileValues>(std::vector{k.kind}, seed);
  throw std::invalid_argument("--hostile-values names no kind \"" + name + "\" (the kinds: " + KindsHelp() + ")");
}

std::unique_ptr<HostileValues> HostileValues::ParseFixed(const std::string& spec, size_t equals) {
  const std::string value = spec.substr(equals + 1);
  const ExtremeName* extreme = nullptr;
  for (const auto& e : kExtremeNames)
    if (value == e.name) extreme = &e;
  if (!extreme)
    throw std::invalid_argument("--hostile-values " + spec + " sets no value of max, min, -1, 0 or top");
  std::vector<FieldKind> kinds;
  std::set<std::string, std::less<>> fields;
  const std::string names = spec.substr(0, equals);
  for (size_t at = 0; at <= names.size();) {
    const size_t comma = std::min(names.find(',', at), names.size());
    const std::string name = names.substr(at, comma - at);
    at = comma + 1;
    if (name == "all") {
      // Every kind; at the top, the kinds that count in a table.
      for (FieldKind k : AllFieldKinds())
        if (extreme->extreme != Extreme::PastTop || PastTheTop(k)) kinds.push_back(k);
      continue;
    }
    std::optional<FieldKind> kind;
    for (const auto& k : kKindNames)
      if (name == k.name) kind = k.kind;
    if (!kind && !AnIntegerFieldNamed(name))
      throw std::invalid_argument("--hostile-values " + spec + " names neither a kind nor an integer field of the logic "
                                  "server's messages: \"" + name + "\" (the kinds: " + KindsHelp() + ")");
    if (extreme->extreme == Extreme::PastTop) {
      const auto own = kind ? kind : KindOfField(name);
      if (!own || !PastTheTop(*own))
        throw std::invalid_argument("--hostile-values " + spec + ": \"" + name + "\" counts in no table, it has no top");
    }
    if (kind)
      kinds.push_back(*kind);
    else
      fields.insert(name);
  }
  auto hostile = std::make_unique<HostileValues>(std::move(kinds), 1);
  hostile->s_->fields = std::move(fields);
  hostile->s_->fixed = extreme->extreme;
  return hostile;
}

std::string HostileValues::Rewrite(int id, const std::string& body) {
  if (LeftAlone(id)) return body;
  const pb::Descriptor* type = s_->TypeOf(id);
  if (!type) return body;
  std::unique_ptr<pb::Message> message(pb::MessageFactory::generated_factory()->GetPrototype(type)->New());
  if (!message->ParseFromString(body)) return body;
  s_->Message(*message);
  std::string out = message->SerializeAsString();
  // Longer numbers take more bytes: an answer that would no longer fit goes out as the stand-in made it.
  return FitsFrame(out) ? out : body;
}

uint64_t HostileValues::Rewritten() const { return s_->rewritten; }

}  // namespace varel::standin
