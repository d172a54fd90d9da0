/*
 * Looks through a journal of requests, changes and answers for one request that bears out each
 * fact of the played walks. ReadJournal and WalksPlayed turn text into the inputs of CheckPlay,
 * which cuts the journal to its last run and asks FactFault about each fact. FactFault tries
 * matching requests in journal order and hands ChangeFault the account's entries before the
 * request and up to its answer. Faults travel as an optional string, where no value means the
 * check holds. The helpers pass pointers into the journal, so it must stay unchanged during a
 * check.
 */
#include "tools/standin/play_check.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>

#include "engine/platform/files.h"
#include "tools/standin/player_state.h"

namespace varel::standin {

using nlohmann::json;

namespace {

// The part of `value` at a dotted path ("a.b.0"), null when there is none.
const json* At(const json& value, const std::string& path) {
  // An empty path yields no parts, so the value itself comes back.
  const json* here = &value;
  std::stringstream parts(path);
  for (std::string part; std::getline(parts, part, '.');) {
    // The container decides what a part means: "103" is a key in an object but an index in an
    // array, where only digits below the size are accepted.
    if (here->is_object() && here->contains(part)) {
      here = &(*here)[part];
    } else if (here->is_array() && !part.empty() && part.find_first_not_of("0123456789") == std::string::npos &&
               std::stoul(part) < here->size()) {
      here = &(*here)[std::stoul(part)];
    } else {
      return nullptr;
    }
  }
  return here;
}

// The JSON form leaves out a field at its zero value: asked for, it counts as that value.
bool Holds(const json* actual, const json& expected) {
  // A number written as a string also counts: "103" holds for an expected 103, since the text is
  // compared with the number's dump.
  if (actual) return *actual == expected || (actual->is_string() && expected.is_number() && actual->get<std::string>() == expected.dump());
  return expected == false || expected == 0 || expected == "" || (expected.is_array() && expected.empty());
}

// All the paths in `where` must hold and other fields are ignored; a `where` that is no object
// asks for nothing.
bool Matches(const json& fields, const json& where) {
  if (!where.is_object()) return true;
  for (const auto& [path, expected] : where.items())
    if (!Holds(At(fields, path), expected)) return false;
  return true;
}

// "{stageId}" in a path becomes the request's field.
std::string Filled(std::string path, const json& fields) {
  static const std::regex field(R"(\{([A-Za-z0-9_.]+)\})");
  std::smatch m;
  // Each round replaces the first placeholder left, so a path may have several: with stageId 103,
  // "stages.{stageId}.state" becomes "stages.103.state".
  while (std::regex_search(path, m, field)) {
    const json* value = At(fields, m[1].str());
    // Strings are taken raw because dump would put quotes into the path. A missing field becomes
    // empty text.
    const std::string text = !value ? "" : value->is_string() ? value->get<std::string>() : value->dump();
    path.replace(m.position(0), m.length(0), text);
  }
  return path;
}

// Takes numbers and strings that start with one; anything else gives no value, which lets the
// caller fall back on a default.
std::optional<double> Number(const json* value) {
  if (!value) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  if (value->is_string()) {
    try {
      return std::stod(value->get<std::string>());
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// The part `path` of the account as `entries` (its snapshot at the run's start, then its changes) left it.
const json* PartAt(const std::vector<const json*>& entries, const std::string& path) {
  const std::string top = path.substr(0, path.find('.'));
  const json* part = nullptr;
  bool known = false;
  for (const json* e : entries) {
    // Callers pass only entries that have a snapshot or a change, so one of the two keys is there
    // to read.
    const json& whole = e->contains("snapshot") ? (*e)["snapshot"] : (*e)["change"];
    // The latest entry naming the top-level part wins whole, with no merging below it. After a
    // snapshot with "gold" 5 and "stages", a change of "gold" to 3 gives 3, while "stages" still
    // comes from the snapshot.
    if (!whole.is_object() || !whole.contains(top)) continue;
    part = &whole;
    known = true;
  }
  return known ? At(*part, path) : nullptr;
}

// Why a change does not hold; nothing when it does. `before` are the account's entries up to the request,
// `after` those up to its answer.
std::optional<std::string> ChangeFault(const json& want, const std::vector<const json*>& before,
                                       const std::vector<const json*>& after, const json& fields) {
  const std::string path = Filled(want.value("path", ""), fields);
  const json* was = PartAt(before, path);
  const json* now = PartAt(after, path);
  if (want.contains("equals") && !Holds(now, want["equals"])) return path + " is " + (now ? now->dump() : "absent");
  // A null "from" demands that the part was absent, whereas a "from" of 0 accepts both an absent
  // part and a zero.
  if (want.contains("from") && (want["from"].is_null() ? was != nullptr : !Holds(was, want["from"])))
    return path + " was " + (was ? was->dump() : "absent") + " before";
  // The list has to be there: an absent one fails even for size 0, though "equals" with an empty
  // list accepts it.
  if (want.contains("size") && (!now || !now->is_array() || static_cast<int64_t>(now->size()) != state::Id(want["size"], state::Within(0, state::kMost64), -1)))
    return path + " holds " + (now ? now->dump() : "nothing");
  if (want.contains("contains")) {
    const bool held = now && now->is_array() &&
                      std::any_of(now->begin(), now->end(), [&](const json& entry) {
                        // An object needs only its named fields to match, so an entry may hold
                        // more; any other value must equal the entry exactly.
                        return want["contains"].is_object() ? Matches(entry, want["contains"]) : entry == want["contains"];
                      });
    if (!held) return path + " holds no " + want["contains"].dump();
  }
  for (const char* way : {"decreased", "increased"}) {
    if (!want.value(way, false)) continue;
    std::optional<double> from = Number(was), to = Number(now);
    if (!from && want.contains("default")) from = want["default"].get<double>();
    if (!to && want.contains("default")) to = want["default"].get<double>();  // spent to nothing: left out
    // From 100 to 70 is a decrease "by" 30; it passes "over" 29 but not "over" 30, as the bound
    // itself is excluded. No movement fails both ways.
    if (!from || !to || (std::string(way) == "decreased" ? *to >= *from : *to <= *from) ||
        (want.contains("by") && std::abs(*to - *from) != want["by"].get<double>()) ||
        (want.contains("over") && std::abs(*to - *from) <= want["over"].get<double>()))
      return path + " went from " + (was ? was->dump() : "nothing") + " to " + (now ? now->dump() : "nothing") +
             ", not " + way + (want.contains("by") ? " by " + want["by"].dump() : "") +
             (want.contains("over") ? " by over " + want["over"].dump() : "");
  }
  return std::nullopt;
}

// Why a fact does not hold over the journal; nothing when it does.
std::optional<std::string> FactFault(const json& fact, const std::vector<json>& journal) {
  if (fact.contains("any")) {
    // A walk that goes one of several ways: one of them holds.
    std::string faults;
    for (const json& way : fact["any"]) {
      auto fault = FactFault(way, journal);
      if (!fault) return std::nullopt;
      faults += (faults.empty() ? "" : "; or ") + *fault;
    }
    return faults;
  }
  // The conditional yields a temporary copy, which this reference keeps alive to the end of the
  // function.
  const json& request = fact.contains("request") ? fact["request"] : json::object();
  const std::string message = request.value("message", "");
  // Replaced each time a matching request falls short, so the failure reported is that of the last
  // one tried.
  std::string closest = "no " + message + " request" + (request.contains("where") ? " with " + request["where"].dump() : "");
  for (size_t i = 0; i < journal.size(); ++i) {
    const json& entry = journal[i];
    if (!entry.contains("request") || entry.value("message", "") != message) continue;
    const json fields = entry.contains("fields") && entry["fields"].is_object() ? entry["fields"] : json::object();
    if (!Matches(fields, request.value("where", json::object()))) continue;
    // Its answer, and the account's changes on the way to it.
    const json account = entry.value("account", json());
    std::vector<const json*> before;
    // Changes of other accounts are left out, as they say nothing about this account's state
    // before the request.
    for (size_t j = 0; j < i; ++j)
      if (journal[j].value("account", json()) == account && (journal[j].contains("change") || journal[j].contains("snapshot")))
        before.push_back(&journal[j]);
    const json* answer = nullptr;
    std::vector<const json*> after = before;
    // Stops at the answer, so later changes are not credited to this request. With request 7 of
    // one account, its change, a request 8 of another account, then answer 7, the other account's
    // entry is skipped and the change is kept.
    for (size_t j = i + 1; j < journal.size() && !answer; ++j) {
      const json& next = journal[j];
      if (next.value("account", json()) != account) continue;
      // Taken before the answer and request tests, so a change in the same entry as either still
      // counts.
      if (next.contains("change")) after.push_back(&next);
      if (next.contains("answer") && next["answer"] == entry["request"]) answer = &next;
      if (next.contains("request")) break;  // the next request of the account: this one was not answered
    }
    // A plain send gets no answer: what it changed comes before the account's next request.
    const bool plain = fact.value("plain", false);
    if (!answer && !plain) {
      closest = message + " " + fields.dump() + " got no answer";
      continue;
    }
    // An answer with an empty list of replies still fits a plain send.
    if (plain && answer && !(*answer)["replies"].empty()) {
      closest = message + " " + fields.dump() + " got an answer";
      continue;
    }
    if (answer && answer->value("refused", false) != fact.value("refused", false)) {
      closest = message + " " + fields.dump() + (answer->value("refused", false) ? " was refused" : " was not refused");
      continue;
    }
    if (answer && fact.contains("reply")) {
      const json& want = fact["reply"];
      // One reply must match both message and fields; further replies do no harm.
      const bool replied = std::any_of((*answer)["replies"].begin(), (*answer)["replies"].end(), [&](const json& r) {
        return r.value("message", "") == want.value("message", "") &&
               Matches(r.contains("fields") && r["fields"].is_object() ? r["fields"] : json::object(),
                       want.value("where", json::object()));
      });
      if (!replied) {
        closest = message + " " + fields.dump() + " was not answered with " + want.dump();
        continue;
      }
    }
    std::optional<std::string> fault;
    for (const json& want : fact.value("changes", json::array()))
      if ((fault = ChangeFault(want, before, after, fields))) break;
    // One request that passes everything is enough; otherwise the search goes on with the next
    // match.
    if (!fault) return std::nullopt;
    closest = message + " " + fields.dump() + ": " + *fault;
  }
  return closest;
}

}  // namespace

std::vector<std::string> CheckPlay(const json& table, const std::vector<json>& whole,
                                   const std::vector<std::string>& walksPlayed) {
  // Only the last run of the stand-in counts: the journal of a state folder holds every run's.
  auto last = std::find_if(whole.rbegin(), whole.rend(), [](const json& e) { return e.contains("started"); });
  // The base of the reverse iterator is the entry just after the mark: with the last mark at index
  // 4 of 10 entries, 5 to 9 are kept. Without a mark the whole journal counts.
  const std::vector<json> journal(last == whole.rend() ? whole.begin() : last.base(), whole.end());
  std::vector<std::string> failures;
  std::vector<std::string> pinned;
  for (const json& walk : table.value("walks", json::array())) {
    const std::string name = walk.value("walk", "");
    // Noted before the skip below, so an unplayed walk has no facts checked but still shows up as
    // a difference between the lists.
    pinned.push_back(name);
    if (std::find(walksPlayed.begin(), walksPlayed.end(), name) == walksPlayed.end()) continue;
    for (const json& fact : walk.value("facts", json::array()))
      if (auto fault = FactFault(fact, journal))
        failures.push_back(name + ": \"" + fact.value("fact", "") + "\" does not hold: " + *fault);
  }
  // Order and repeats matter: "a b" against "b a" is a failure even if all facts hold.
  if (walksPlayed != pinned) {
    std::string played, expected;
    for (const auto& w : walksPlayed) played += (played.empty() ? "" : " ") + w;
    for (const auto& w : pinned) expected += (expected.empty() ? "" : " ") + w;
    failures.push_back("the walks played (" + played + ") are not the pinned list (" + expected + ")");
  }
  return failures;
}

std::vector<json> ReadJournal(const std::string& path) {
  std::vector<json> entries;
  for (const std::string& file : {path + ".1", path}) {
    // Only the moved-aside part may be absent; the main file is always read.
    if (file != path && !engine::platform_files::Present(file)) continue;  // nothing moved aside yet
    // Bounded and never waiting: a FIFO or an endless file named as the journal is refused, not read.
    std::string why;
    const std::optional<std::string> text = engine::platform_files::ReadAll(file, &why);
    if (!text) throw std::runtime_error("cannot read " + file + ": " + why);
    std::istringstream in(*text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      // Blank lines are counted before they are skipped, so the number in an error is the line's
      // place in the file.
      ++number;
      if (line.empty()) continue;
      try {
        entries.push_back(json::parse(line));
      } catch (const std::exception& e) {
        throw std::runtime_error(file + ":" + std::to_string(number) + ": " + e.what());
      }
    }
  }
  return entries;
}

std::vector<std::string> WalksPlayed(const std::string& playOutput) {
  // Failed walks count as played too, so their facts are still checked. The whole line must fit,
  // and other output is ignored.
  static const std::regex line(R"(^play: ([a-z0-9-]+) (ok|failed: .*)$)");
  std::vector<std::string> walks;
  std::stringstream lines(playOutput);
  std::smatch m;
  for (std::string text; std::getline(lines, text);)
    if (std::regex_match(text, m, line)) walks.push_back(m[1].str());
  return walks;
}

}  // namespace varel::standin
