/*
 * Turns JSON fixture entries into checked, already encoded protobuf answers, and picks the one
 * that fits an incoming request envelope. Text from a folder, a file or a single override passes
 * through a bounded parse and ParseEntry, which resolves names against the generated protobuf
 * schema, so a misspelled message or field fails on loading and not while a request is answered.
 * Find then chooses an entry by request id and condition, and RepliesFor cuts its lists down to
 * what the request asked for. One mutex guards the two tables, for files and for overrides; the
 * entries are shared pointers to const, so a found fixture outlives a later ClearOverrides.
 */
#include "tools/standin/fixtures.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/json_util.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/platform/files.h"
#include "proto/logic.pb.h"
#include "tools/standin/accounts.h"
#include "tools/standin/player_state.h"

namespace varel::standin {

namespace pb = google::protobuf;
using nlohmann::json;

// The path is fixed when the program is compiled, through the VAREL_SOURCE_DIR macro, and does not
// depend on the working directory.
std::string DefaultFixturesDirectory() { return std::string(VAREL_SOURCE_DIR) + "/tools/standin/fixtures"; }

namespace {

// Looks among the messages compiled into the program, by full name. Null for a name the pool does
// not know, so callers test the result before they use it.
const pb::Descriptor* MessageType(const std::string& name) {
  return pb::DescriptorPool::generated_pool()->FindMessageTypeByName(name);
}

// `type` must not be null. The prototype belongs to the factory; New() makes a separate instance,
// which the returned pointer owns.
std::unique_ptr<pb::Message> NewMessage(const pb::Descriptor* type) {
  return std::unique_ptr<pb::Message>(pb::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, which a plain char may hold, hence
  // the detour over unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

constexpr const char* kIdPrefix = "LOGIC_MSG_";

// The message named like the id's member (LOGIC_MSG_C2L_STORY_RESULT: c2l_story_result), if any.
const pb::Descriptor* TypeOfId(int id) {
  // The dress-up challenge's pair and the star treasure's are named apart from their ids.
  if (id == LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR) return c2l_minigame_cloth_star::descriptor();
  if (id == LOGIC_MSG_L2C_MINIGAME_CLOTHCHANGING_SUCCESS) return l2c_send_minigame_cloth_success::descriptor();
  if (id == LOGIC_MSG_C2L_STORY_STAR_TREASURE) return c2l_star_treasure::descriptor();
  if (id == LOGIC_MSG_L2C_STORY_STAR_TREASURE) return l2c_star_treasure::descriptor();
  const auto* value = LogicMsgID_descriptor()->FindValueByNumber(id);
  // rfind from position 0 can match only at the start, so this is a prefix test. An id without an
  // enum member, or a member without the prefix, has no type here.
  if (!value || value->name().rfind(kIdPrefix, 0) != 0) return nullptr;
  return MessageType(Lower(value->name().substr(std::char_traits<char>::length(kIdPrefix))));
}

// Fills `message` from its JSON form, strictly. `what` names the part for the error.
void FromJson(const json& value, pb::Message& message, const std::string& what) {
  // Null is refused here too; Encoded replaces a missing body by an empty object before it calls
  // this.
  if (!value.is_object()) throw std::runtime_error(what + " is no JSON object");
  pb::util::JsonParseOptions options;
  // A field name the message does not have is an error, so a typing mistake in a fixture is
  // reported and not dropped.
  options.ignore_unknown_fields = false;
  // The protobuf parser takes text, so the parsed value is written out again for it.
  const auto status = pb::util::JsonStringToMessage(value.dump(), &message, options);
  if (!status.ok())
    throw std::runtime_error(what + " does not fit " + message.GetDescriptor()->name() + ": " +
                             std::string(status.message()));
}

// Looks for a field under both spellings, since protobuf's JSON form accepts either, such as
// total_page and totalPage. The pointer leads into `object` and holds only while that is
// unchanged; null means neither is there.
const json* Member(const json& object, const char* protoName, const char* jsonName) {
  if (auto it = object.find(protoName); it != object.end()) return &*it;
  if (auto it = object.find(jsonName); it != object.end()) return &*it;
  return nullptr;
}

// What MessageRef found out about a reference; `type` is not null in a value it returns.
struct Parsed {
  const pb::Descriptor* type;
  int id;
  bool push = false;
};

// A message reference: its type by name and its id (given, or its name's member); `pushable` lets it be
// marked as a push.
Parsed MessageRef(const json& ref, const std::string& what, bool pushable = false) {
  // contains() comes before each [] because reading a missing key of a const json object is
  // undefined.
  if (!ref.is_object() || !ref.contains("message") || !ref["message"].is_string())
    throw std::runtime_error(what + " names no \"message\"");
  // "push" passes this loop only if `pushable` is set, so the block that reads it below needs no
  // test of its own.
  for (const auto& [key, _] : ref.items())
    if (key != "message" && key != "json" && key != "id" && key != "unknown" && !(pushable && key == "push"))
      throw std::runtime_error(what + ": unknown key \"" + key + "\"");
  bool push = false;
  if (ref.contains("push")) {
    if (!ref["push"].is_boolean()) throw std::runtime_error(what + ": \"push\" is no true or false");
    push = ref["push"].get<bool>();
  }
  const std::string name = ref["message"].get<std::string>();
  const pb::Descriptor* type = MessageType(name);
  if (!type) throw std::runtime_error(what + ": no message \"" + name + "\"");
  int id = 0;
  if (ref.contains("id")) {
    if (!ref["id"].is_number_integer()) throw std::runtime_error(what + ": \"id\" is no number");
    id = static_cast<int>(state::Id(ref["id"], state::Within(0, state::kMost), -1));
    // Only numbers that are members of the enum pass, even when the id is written out.
    if (!LogicMsgID_IsValid(id)) throw std::runtime_error(what + ": no message id " + ref["id"].dump());
  } else {
    // The reverse of TypeOfId: "c2l_story_result" becomes LOGIC_MSG_C2L_STORY_RESULT. A message
    // whose name leads to no member must bring its "id".
    const auto* value = LogicMsgID_descriptor()->FindValueByName(kIdPrefix + Upper(name));
    if (!value) throw std::runtime_error(what + ": \"" + name + "\" has no id of its name; give its \"id\"");
    id = value->number();
  }
  return {type, id, push};
}

// Finds a field or throws, so callers can use the result without a null test. A null `type` is
// reported as "?" and not dereferenced.
const pb::FieldDescriptor* Field(const pb::Descriptor* type, const std::string& name, const std::string& what) {
  const pb::FieldDescriptor* field = type ? type->FindFieldByName(name) : nullptr;
  if (!field) throw std::runtime_error(what + ": " + (type ? type->name() : "?") + " has no field \"" + name + "\"");
  return field;
}

// Fields a newer schema would carry, which the JSON form cannot name: each {"field": number, "varint":
// value} is added as an unknown field to the message, or to its record `record` (a list's entry `index`).
void AddUnknown(const json& list, pb::Message& message, const std::string& what) {
  if (!list.is_array()) throw std::runtime_error(what + ": \"unknown\" is no list");
  for (const json& u : list) {
    if (!u.is_object()) throw std::runtime_error(what + ": an \"unknown\" entry is no JSON object");
    for (const auto& [key, _] : u.items())
      if (key != "record" && key != "index" && key != "field" && key != "varint")
        throw std::runtime_error(what + ": \"unknown\": unknown key \"" + key + "\"");
    if (!u.contains("field") || !u["field"].is_number_integer() || !u.contains("varint") ||
        !u["varint"].is_number_integer())
      throw std::runtime_error(what + ": \"unknown\" needs a \"field\" and a \"varint\" number");
    pb::Message* target = &message;
    if (u.contains("record")) {
      if (!u["record"].is_string()) throw std::runtime_error(what + ": \"unknown\": \"record\" is no name");
      const auto* field = Field(message.GetDescriptor(), u["record"].get<std::string>(), what);
      if (field->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE)
        throw std::runtime_error(what + ": \"unknown\": \"" + field->name() + "\" is no record");
      const pb::Reflection* r = message.GetReflection();
      if (field->is_repeated()) {
        // Without an "index" the first entry is meant. The conditional yields a temporary json,
        // which the reference keeps alive to the end of the block.
        const json& at = u.contains("index") ? u["index"] : json(0);
        const int64_t index = state::Id(at, state::Within(0, state::kMost), -1);
        // The index counts from 0 and the entry must exist already: with two records, 0 and 1 are
        // accepted and 2 is refused. Nothing is appended to the list here.
        if (index < 0 || index >= r->FieldSize(message, field))
          throw std::runtime_error(what + ": \"unknown\": \"" + field->name() + "\" has no entry " + at.dump());
        target = r->MutableRepeatedMessage(&message, field, static_cast<int>(index));
      } else {
        // A single record that the JSON left out is created by this call, so it will be present in
        // the encoded message.
        target = r->MutableMessage(&message, field);
      }
    }
    const int64_t number = state::Id(u["field"], nullptr, 0);
    // The range check also makes the later narrowing of `number` to int lossless.
    if (number < 1 || number > pb::FieldDescriptor::kMaxNumber)
      throw std::runtime_error(what + ": \"unknown\": no field number " + std::to_string(number));
    // A number the schema knows would be read back as that field and not as an unknown one, so it
    // is refused.
    if (target->GetDescriptor()->FindFieldByNumber(number))
      throw std::runtime_error(what + ": \"unknown\": " + target->GetDescriptor()->name() + " has a field " +
                               std::to_string(number) + " of its own");
    // The varint's 64 bits as written: a negative number is its two's complement, as the wire carries it.
    target->GetReflection()->MutableUnknownFields(target)->AddVarint(static_cast<int>(number), u["varint"].get<uint64_t>());
  }
}

// The message of `ref` from the reference's "json" (and "unknown"), encoded.
Fixture::Message Encoded(const Parsed& ref, const json& body, const std::string& what, const json* unknown = nullptr) {
  auto message = NewMessage(ref.type);
  FromJson(body.is_null() ? json::object() : body, *message, what);
  // Comes after FromJson because an "unknown" entry may point into a list that the JSON has just
  // filled.
  if (unknown) AddUnknown(*unknown, *message, what);
  // The full name is kept as text so that RepliesFor and the "keep" checks can find the type again
  // with MessageType.
  return {ref.id, message->SerializeAsString(), ref.type->full_name(), ref.push};
}

// Reads an integer field of any width as int64. `f` must have passed IsInteger, since the default
// case treats everything else as uint64 and protobuf aborts on a wrong type. `index` counts only
// for repeated fields. A uint64 above the int64 range wraps, 2^64-1 to -1, and does so alike for
// the asked values and the record keys.
int64_t IntegerAt(const pb::Message& m, const pb::FieldDescriptor* f, int index) {
  const pb::Reflection* r = m.GetReflection();
  const bool rep = f->is_repeated();
  switch (f->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_INT32:
      return rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f);
    case pb::FieldDescriptor::CPPTYPE_INT64:
      return rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f);
    case pb::FieldDescriptor::CPPTYPE_UINT32:
      return rep ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f);
    default:
      return static_cast<int64_t>(rep ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f));
  }
}

// Builds one fixture from its JSON and throws on the first thing that does not fit. The errors are
// plain runtime errors without the origin; LoadText and Override catch them and add where the
// entry came from.
std::shared_ptr<const Fixture> ParseEntry(const json& entry, const std::string& origin, bool overriding) {
  static const std::set<std::string> kKeys = {"request", "request_message", "when", "pushes", "replies",
                                              "pages", "error", "silence", "keep", "note"};
  if (!entry.is_object()) throw std::runtime_error("no JSON object");
  for (const auto& [key, _] : entry.items())
    if (!kKeys.count(key)) throw std::runtime_error("unknown key \"" + key + "\"");
  auto fixture = std::make_shared<Fixture>();
  fixture->origin = origin;
  fixture->overriding = overriding;
  if (!entry.contains("request") || !entry["request"].is_number_integer())
    throw std::runtime_error("no \"request\" id");
  fixture->request = static_cast<int>(state::Id(entry["request"], state::Within(0, state::kMost), -1));
  if (!LogicMsgID_IsValid(fixture->request)) throw std::runtime_error("no message id " + entry["request"].dump());

  const pb::Descriptor* requestType = TypeOfId(fixture->request);
  // A given "request_message" takes precedence over the type derived from the id. Without either,
  // the type stays null, which is an error only if "when" or "keep" needs it.
  if (entry.contains("request_message")) {
    const std::string name = entry["request_message"].is_string() ? entry["request_message"].get<std::string>() : "";
    requestType = MessageType(name);
    if (!requestType) throw std::runtime_error("no message \"" + name + "\"");
  }
  if (requestType) fixture->requestType = requestType->full_name();
  auto needRequestType = [&](const char* why) {
    if (!requestType)
      throw std::runtime_error(std::string(why) + ": request " + std::to_string(fixture->request) +
                               " has no message of its name; give its \"request_message\"");
  };
  if (entry.contains("when")) {
    needRequestType("\"when\"");
    // The condition is parsed as a message of the request's own type, which lets Matches compare
    // encoded bytes.
    auto when = NewMessage(requestType);
    FromJson(entry["when"], *when, "\"when\"");
    fixture->when = std::shared_ptr<const pb::Message>(std::move(when));
  }

  // Returns a reference in both cases. The empty list is static because a reference to a local one
  // would dangle after the return.
  auto list = [&](const char* key) -> const json& {
    static const json kEmpty = json::array();
    if (!entry.contains(key)) return kEmpty;
    if (!entry[key].is_array()) throw std::runtime_error(std::string("\"") + key + "\" is no list");
    return entry[key];
  };
  const json& pushes = list("pushes");
  for (size_t i = 0; i < pushes.size(); ++i) {
    const std::string what = "push " + std::to_string(i + 1);
    // `pushable` stays false here: an entry under "pushes" that carries a "push" key is refused as
    // having an unknown key.
    const Parsed ref = MessageRef(pushes[i], what);
    // A reference without "json" gives a null body, which Encoded turns into a message with no
    // fields set.
    fixture->pushes.push_back(Encoded(ref, pushes[i].value("json", json()), what,
                                      pushes[i].contains("unknown") ? &pushes[i]["unknown"] : nullptr));
  }
  const json& replies = list("replies");
  for (size_t i = 0; i < replies.size(); ++i) {
    const std::string what = "reply " + std::to_string(i + 1);
    const Parsed ref = MessageRef(replies[i], what, true);
    fixture->replies.push_back(Encoded(ref, replies[i].value("json", json()), what,
                                       replies[i].contains("unknown") ? &replies[i]["unknown"] : nullptr));
  }
  if (entry.contains("pages")) {
    const json& pages = entry["pages"];
    // All pages share one message reference, whose "json" is a list with one body for each page
    // instead of a single object.
    const Parsed ref = MessageRef(pages, "\"pages\"");
    if (!pages.contains("json") || !pages["json"].is_array() || pages["json"].empty())
      throw std::runtime_error("\"pages\" holds no list of pages in \"json\"");
    // Either pointer is null if the message has no such field, and then that number is not filled
    // in.
    const auto* total = ref.type->FindFieldByName("total_page");
    const auto* number = ref.type->FindFieldByName("page_num");
    const int count = static_cast<int>(pages["json"].size());
    for (int p = 0; p < count; ++p) {
      const std::string what = "page " + std::to_string(p + 1);
      // A copy, because the entry is const and page numbers may be added to the body.
      json body = pages["json"][static_cast<size_t>(p)];
      if (!body.is_object()) throw std::runtime_error(what + " is no JSON object");
      // Values written in the fixture win, in either spelling. Otherwise a list of three pages
      // gets a total of 3 and the page numbers 1, 2 and 3.
      if (total && !Member(body, "total_page", "totalPage")) body["total_page"] = count;
      if (number && !Member(body, "page_num", "pageNum")) body["page_num"] = p + 1;
      fixture->replies.push_back(Encoded(ref, body, what));
    }
  }
  auto flag = [&](const char* key) {
    if (!entry.contains(key)) return false;
    if (!entry[key].is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" is no true or false");
    return entry[key].get<bool>();
  };
  fixture->error = flag("error");
  fixture->silence = flag("silence");
  // Replies and pages together count as one answer, so two replies make 1, and two replies with
  // "error" set make 2 and are refused. Zero is allowed, as in an entry that only pushes. An empty
  // "replies" list counts as none.
  const int answers = (replies.empty() && !entry.contains("pages") ? 0 : 1) + (fixture->error ? 1 : 0) +
                      (fixture->silence ? 1 : 0);
  if (answers > 1) throw std::runtime_error("more than one answer (replies or pages, error, silence)");
  // Needed apart from the count above, where replies beside pages still add up to 1.
  if (replies.size() && entry.contains("pages")) throw std::runtime_error("both \"replies\" and \"pages\"");

  if (entry.contains("keep")) {
    const json& keep = entry["keep"];
    needRequestType("\"keep\"");
    if (!keep.is_object() || !keep.contains("list") || !keep.contains("key") || !keep.contains("in") ||
        !keep["list"].is_string() || !keep["key"].is_string() || !keep["in"].is_string())
      throw std::runtime_error("\"keep\" needs \"list\", \"key\" and \"in\" names");
    Fixture::Keep k{keep["list"].get<std::string>(), keep["key"].get<std::string>(), keep["in"].get<std::string>()};
    // Pages were added to the replies above, so "keep" works for them too; this block has to stay
    // after both.
    if (fixture->replies.empty()) throw std::runtime_error("\"keep\" without replies");
    const auto* in = Field(requestType, k.in, "\"keep\"");
    if (!in->is_repeated() || !IsInteger(in)) throw std::runtime_error("\"keep\": \"" + k.in + "\" is no list of numbers");
    // Each reply must have the list and the key, not just the first. RepliesFor relies on this
    // when it uses the key field without a null test.
    for (const auto& reply : fixture->replies) {
      const auto* type = MessageType(reply.type);
      const auto* listField = Field(type, k.list, "\"keep\"");
      if (!listField->is_repeated() || listField->type() != pb::FieldDescriptor::TYPE_MESSAGE)
        throw std::runtime_error("\"keep\": \"" + k.list + "\" is no list of records");
      const auto* key = Field(listField->message_type(), k.key, "\"keep\"");
      if (key->is_repeated() || !IsInteger(key)) throw std::runtime_error("\"keep\": \"" + k.key + "\" is no number");
    }
    fixture->keep = std::move(k);
  }
  return fixture;
}

// The request's fields that `when` sets hold the same values.
bool Matches(const pb::Message& when, const game::Envelope& request) {
  auto parsed = NewMessage(when.GetDescriptor());
  if (!parsed->ParseFromString(request.msg)) return false;
  std::vector<const pb::FieldDescriptor*> wanted;
  // ListFields gives only fields that are set. A field without presence tracking that is given its
  // default value is not among them and so puts no demand on the request.
  when.GetReflection()->ListFields(when, &wanted);
  // The request cut down to the wanted fields, compared as bytes.
  const pb::Reflection* r = parsed->GetReflection();
  std::vector<const pb::FieldDescriptor*> present;
  // Listed before any clearing, so the loop does not walk a set of fields that it is changing.
  r->ListFields(*parsed, &present);
  for (const auto* field : present)
    if (std::find(wanted.begin(), wanted.end(), field) == wanted.end()) r->ClearField(parsed.get(), field);
  // Unknown fields would be written out with the rest and make the bytes differ.
  r->MutableUnknownFields(parsed.get())->Clear();
  // Both sides are encoded by the same serializer, so the order in which the request's fields
  // arrived does not matter.
  return parsed->SerializeAsString() == when.SerializeAsString();
}

// A fixture file's entries: its list, an entry, a reply and a player's state within.
constexpr int kMaxFixtureDepth = kMaxStateDepth + 8;

}  // namespace

// Null comes back if the message type is not known or the body does not decode. In the second case
// `type` already holds the message's name, so a caller can tell the two apart. A non-empty `named`
// replaces the lookup by id.
json MessageJson(int id, const std::string& body, std::string* type, const std::string& named) {
  if (type) type->clear();
  const pb::Descriptor* descriptor = named.empty() ? TypeOfId(id) : MessageType(named);
  if (!descriptor) return nullptr;
  if (type) *type = descriptor->name();
  auto message = NewMessage(descriptor);
  std::string text;
  if (!message->ParseFromString(body) || !pb::util::MessageToJsonString(*message, &text).ok()) return nullptr;
  return json::parse(text);
}

void FixtureTable::LoadText(const std::string& text, const std::string& name, bool overriding) {
  json doc;
  try {
    // Bounded like the accounts: an entry nested without end would take the server down as it is written out.
    doc = ParseBounded(text, name, kMaxFixtureDepth, kMaxAccountsFileBytes);
  } catch (const std::exception& e) {
    throw FixtureError(name + ": no JSON: " + e.what());
  }
  if (!doc.is_object() || !doc.contains("answers") || !doc["answers"].is_array())
    throw FixtureError(name + ": no \"answers\" list");
  for (const auto& [key, _] : doc.items())
    if (key != "answers" && key != "note") throw FixtureError(name + ": unknown key \"" + key + "\"");
  // Entries are collected here first and reach the table only after the last one has parsed, so a
  // faulty entry leaves nothing of its text behind.
  std::vector<std::shared_ptr<const Fixture>> parsed;
  const json& answers = doc["answers"];
  for (size_t i = 0; i < answers.size(); ++i) {
    const std::string origin = name + ", entry " + std::to_string(i + 1);
    try {
      parsed.push_back(ParseEntry(answers[i], origin, overriding));
    } catch (const std::exception& e) {
      // The request id is added if there is one, as in: story.json, entry 2 (request 17): no JSON
      // object.
      const std::string request =
          answers[i].is_object() && answers[i].contains("request") ? " (request " + answers[i]["request"].dump() + ")" : "";
      throw FixtureError(origin + request + ": " + e.what());
    }
  }
  std::lock_guard lock(mutex_);
  // Entries are appended in the order of the text, and Find takes the first that fits, so earlier
  // ones win. The id is read before push_back moves the pointer out of `f`.
  for (auto& f : parsed) (overriding ? overrides_ : files_)[f->request].push_back(std::move(f));
}

namespace {
std::string ReadFixtureFile(const std::filesystem::path& path) {
  // Bounded and never waiting: a FIFO or an endless file among the fixtures is refused, not read.
  std::string why;
  std::optional<std::string> text =
      engine::platform_files::ReadAll(path.string(), &why, engine::platform_files::kSmallFileCap);
  if (!text) throw FixtureError(path.filename().string() + ": cannot be read: " + why);
  return std::move(*text);
}
}  // namespace

// The file has the same form as one in the folder, with an "answers" list, but its entries go to
// the overrides and are dropped by ClearOverrides. They line up behind overrides already there for
// the same request.
void FixtureTable::OverrideFile(const std::string& path) {
  LoadText(ReadFixtureFile(path), std::filesystem::path(path).filename().string(), true);
}

// Says why the path cannot serve as a folder, or gives an empty text if it can or if nothing is
// there at all. A link to a folder is accepted.
std::string FolderFault(const std::string& directory) {
  struct stat st {};
  // lstat looks at the link itself, so a missing path is told apart from a link whose target is
  // missing, which only the stat below reports.
  if (::lstat(directory.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
  if (::stat(directory.c_str(), &st) != 0)
    return errno == ENOENT ? "it is a link to nothing" : std::strerror(errno);  // ELOOP: a loop of links
  if (S_ISDIR(st.st_mode)) return "";
  const char* kind = S_ISREG(st.st_mode)    ? "a file"
                     : S_ISFIFO(st.st_mode) ? "a FIFO"
                     : S_ISCHR(st.st_mode)  ? "a character device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "no folder";
  return std::string("it is ") + kind + ", not a folder";
}

void FixtureTable::LoadDirectory(const std::string& directory) {
  namespace fs = std::filesystem;
  if (const std::string why = FolderFault(directory); !why.empty())
    throw FixtureError("cannot read the fixtures folder " + directory + ": " + why);
  std::error_code ec;
  // After the check above this is mainly the missing folder, which counts as having no fixtures
  // and is no error.
  if (!fs::is_directory(directory, ec)) return;
  // Whatever is named as a fixture is read as one: what is no plain file is refused by the read, naming it.
  std::vector<fs::path> files;
  // Only the folder itself is listed, not its subfolders, and the extension must be lower case.
  for (const auto& e : fs::directory_iterator(directory))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // The order of directory_iterator is unspecified. Sorting makes it repeatable which file wins
  // when two answer the same request: the one whose name sorts first. Files loaded before a faulty
  // one stay in the table.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) LoadText(ReadFixtureFile(path), path.filename().string());
}

// Takes a single entry, without the "answers" list around it. Parsing is done before the lock is
// taken, so a faulty entry changes nothing and requests do not wait for it.
void FixtureTable::Override(const std::string& entryJson) {
  std::shared_ptr<const Fixture> fixture;
  try {
    fixture = ParseEntry(ParseBounded(entryJson, "override", kMaxFixtureDepth, kMaxAccountsFileBytes), "override", true);
  } catch (const std::exception& e) {
    throw FixtureError(std::string("override: ") + e.what());
  }
  std::lock_guard lock(mutex_);
  auto& list = overrides_[fixture->request];
  list.insert(list.begin(), std::move(fixture));  // the latest override first
}

// Entries from the files stay. A fixture that Find has already handed out lives on through its
// shared pointer.
void FixtureTable::ClearOverrides() {
  std::lock_guard lock(mutex_);
  overrides_.clear();
}

size_t FixtureTable::Size() const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const auto* table : {&files_, &overrides_})
    for (const auto& [id, list] : *table) n += list.size();
  return n;
}

// Overrides come before files, and within a table an entry whose "when" matches comes before one
// without a condition, wherever it stands in the list. So an older override with a matching
// condition beats a newer one that has none. If no override for the id fits, the files are still
// tried; null means nothing answers.
std::shared_ptr<const Fixture> FixtureTable::Find(const game::Envelope& request) const {
  std::lock_guard lock(mutex_);
  for (const auto* table : {&overrides_, &files_}) {
    auto it = table->find(request.id);
    if (it == table->end()) continue;
    for (const auto& f : it->second)
      if (f->when && Matches(*f->when, request)) return f;
    for (const auto& f : it->second)
      if (!f->when) return f;
  }
  return nullptr;
}

// Gives the replies unchanged, or with "keep" cuts each reply's list to the records whose key the
// request names. It works on copies, so the shared fixture stays as loaded, and it takes no lock
// because it touches neither table.
std::vector<Fixture::Message> FixtureTable::RepliesFor(const Fixture& fixture, const game::Envelope& request) {
  if (!fixture.keep) return fixture.replies;
  const Fixture::Keep& keep = *fixture.keep;
  const pb::Descriptor* requestType = MessageType(fixture.requestType);
  // Stays empty if the request names no keys or does not parse; every record is then removed from
  // the lists.
  std::set<int64_t> asked;
  if (requestType) {
    auto parsed = NewMessage(requestType);
    if (parsed->ParseFromString(request.msg)) {
      const auto* in = requestType->FindFieldByName(keep.in);
      for (int i = 0; in && i < parsed->GetReflection()->FieldSize(*parsed, in); ++i)
        asked.insert(IntegerAt(*parsed, in, i));
    }
  }
  std::vector<Fixture::Message> out;
  for (const auto& reply : fixture.replies) {
    const pb::Descriptor* type = MessageType(reply.type);
    const pb::FieldDescriptor* list = type ? type->FindFieldByName(keep.list) : nullptr;
    auto message = list ? NewMessage(type) : nullptr;
    // A reply that cannot be taken apart is passed on as it was encoded.
    if (!list || !message->ParseFromString(reply.body)) {
      out.push_back(reply);
      continue;
    }
    const pb::Reflection* r = message->GetReflection();
    const auto* key = list->message_type()->FindFieldByName(keep.key);
    // Kept entries move to the front in their order; the rest are cut off the end.
    int kept = 0;
    for (int i = 0; i < r->FieldSize(*message, list); ++i) {
      if (asked.count(IntegerAt(r->GetRepeatedMessage(*message, list, i), key, 0))) {
        // With keys 5, 7, 9 and 7 and 9 asked for, the swaps give 7, 5, 9 and then 7, 9, 5; kept
        // is 2, and removing the last leaves 7, 9. Removing from the end avoids shifting entries,
        // and `kept` never passes `i`, so no unread entry is skipped.
        r->SwapElements(message.get(), list, kept, i);
        ++kept;
      }
    }
    while (r->FieldSize(*message, list) > kept) r->RemoveLast(message.get(), list);
    // A reply whose list is now empty is still returned, and page numbers keep the values they had
    // before the cut.
    out.push_back({reply.id, message->SerializeAsString(), reply.type, reply.push});
  }
  return out;
}

// Accepts exactly the types that IntegerAt can read. Enums and bools have C++ types of their own
// in protobuf and are refused, while sint and fixed fields count as the integers of their width.
bool IsInteger(const pb::FieldDescriptor* f) {
  switch (f->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_INT32:
    case pb::FieldDescriptor::CPPTYPE_INT64:
    case pb::FieldDescriptor::CPPTYPE_UINT32:
    case pb::FieldDescriptor::CPPTYPE_UINT64:
      return true;
    default:
      return false;
  }
}

}  // namespace varel::standin
