#pragma once
// The logic stand-in's answer tables: files of fixtures/ (one per slice of the schema), each a JSON object
//   {"answers": [ {entry}, ... ]}
// where an entry answers one request id, or the requests of that id whose fields hold given values:
//   "request": 59709                       the request id (a LogicMsgID value)
//   "request_message": "c2l_star_treasure"  the request's message, where its id member is named otherwise
//   "when": {"stageId": 101}               optional: fields of the request (its message's JSON form; a
//                                           field at its zero value cannot be asked for)
//   "pushes": [{"message": ..., "json": ...}]           sent first, unasked (no op id)
//   "replies": [{"id": 59730, "message": "l2c_story_reward", "json": {...}}]   then these, with the op id;
//                                           one marked "push": true goes out in its place without the op id
//   "unknown": [{"record": "show_doll_id", "index": 1, "field": 9, "varint": 7}]   in a push or reply: a
//                                           field this schema lacks, added to the message or one of its
//                                           records (a list's entry `index`, from 0) for the client to read past
//   "pages": {"message": ..., "json": [{...}, ...]}     or these, one message per page; `total_page` and
//                                                       `page_num` (from 1) filled where a page leaves them out
//   "error": true                           or l2c_error naming the request
//   "silence": true                         or nothing at all
//   "keep": {"list": "stage_info", "key": "stage_id", "in": "stage_ids"}
//                                           the replies' `list` entries are cut to those whose `key` the
//                                           request's `in` names
//   "note": "..."                           a remark, not read
// A message's id may be left out where its id member is named after it (LOGIC_MSG_ + its name).
// An entry with pushes alone keeps the server's own answer after them.
// Loading is strict: an unknown message, field or id, JSON that does not fit, or an entry of two answers
// fails the whole load with FixtureError naming the file and the entry.
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "net/frame.h"

namespace google::protobuf {
class FieldDescriptor;
class Message;
}

namespace varel::standin {

class FixtureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Fixture {
  struct Message {
    int id = 0;
    std::string body;  // the encoded message
    std::string type;  // its message's name
    bool push = false;  // among the replies: sent in its place, but as a push
  };
  struct Keep {
    std::string list, key, in;
  };
  int request = 0;
  std::string requestType;  // the request's message, where known
  // The request's fields that must match, as a message of the request's type (null: any request).
  std::shared_ptr<const google::protobuf::Message> when;
  std::vector<Message> pushes;
  std::vector<Message> replies;  // pages too, in order
  bool error = false;
  bool silence = false;
  std::optional<Keep> keep;
  std::string origin;  // "file.json, entry 3" for the logs
  bool overriding = false;  // a test's entry, not a file's

  // Replies, pages, an error or silence: the entry decides the answer (else only its pushes go first).
  bool Answers() const { return error || silence || !replies.empty(); }
};

class FixtureTable {
 public:
  // Every *.json of `directory`, in name order; a missing directory holds nothing. Throws FixtureError, naming
  // what cannot be read: `directory` when it is something else (FolderFault), an entry named *.json that is
  // no plain file (a FIFO, a device, a link to nothing or a loop) or cannot be read bounded.
  void LoadDirectory(const std::string& directory);
  // One file's entries (`name` in the messages); `overriding` files them with the tests' entries. Throws
  // FixtureError, and then keeps nothing of the file.
  void LoadText(const std::string& text, const std::string& name, bool overriding = false);
  // A file whose entries take precedence over every other file's (a test's set of answers). Throws
  // FixtureError.
  void OverrideFile(const std::string& path);
  // An entry of a test, in the files' form, taking precedence over every file entry. Throws FixtureError.
  void Override(const std::string& entryJson);
  void ClearOverrides();
  size_t Size() const;

  // The entry for a request: overrides first, then files; within each, one whose `when` matches before
  // one without. Null when none applies (or the request's body does not parse while an entry needs it).
  std::shared_ptr<const Fixture> Find(const game::Envelope& request) const;
  // The replies of `fixture` for `request` with its `keep` applied.
  static std::vector<Fixture::Message> RepliesFor(const Fixture& fixture, const game::Envelope& request);

 private:
  mutable std::mutex mutex_;
  std::map<int, std::vector<std::shared_ptr<const Fixture>>> files_, overrides_;
};

// The logic message of id `id` (its message named like the id's member) decoded from `body`, as JSON in the
// messages' own field names; null when no message goes by that id or the body does not parse. `type` gets
// the message's name ("" when none). `named` names the message where its id's member is named otherwise.
nlohmann::json MessageJson(int id, const std::string& body, std::string* type = nullptr, const std::string& named = "");

// Why `directory` cannot be read as a folder of fixtures ("" when it can, or when nothing is there at all):
// a link to nothing or a loop of links, or something other than a folder (a FIFO, a device, a file).
std::string FolderFault(const std::string& directory);

// The fixtures of the source tree.
std::string DefaultFixturesDirectory();

// A field of a whole number, signed or not, of 32 or 64 bits.
bool IsInteger(const google::protobuf::FieldDescriptor* f);

}  // namespace varel::standin
