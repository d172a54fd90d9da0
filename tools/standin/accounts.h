#pragma once
// The stand-in's accounts (name, salt, verifier, ids), optionally kept in a small JSON file so that a second
// run knows the accounts of the first, and the session keys the auth logon hands to the logic logon.
// Passwords are never seen here: registration brings the verifier.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "net/srp6.h"

namespace varel::standin {

// The accounts file cannot be read or written, or a player's state is not one the store keeps.
class AccountFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A write of the accounts file refused or failed. The store has said it already (once for a run of them, see
// AccountStore::LostWrites): whoever catches it answers the refusal without logging it again.
class AccountWriteError : public AccountFileError {
 public:
  using AccountFileError::AccountFileError;
};

// What the store keeps of one player's state, and reads of its file: deeper or larger is refused (a state
// nested without end would take the server down as it is written out).
constexpr int kMaxStateDepth = 64;
constexpr size_t kMaxStateBytes = 4 * 1024 * 1024;
constexpr uintmax_t kMaxAccountsFileBytes = 256 * 1024 * 1024;
// `player` written out as the store keeps it; AccountFileError naming `whose` state when it is no object,
// nests deeper than kMaxStateDepth or takes more than kMaxStateBytes.
std::string CheckedPlayerState(const nlohmann::json& player, const std::string& whose);
// `text` parsed, refused (AccountFileError naming `what`) when it nests deeper than `maxDepth` or is larger than
// `maxBytes`, before any of it is built.
nlohmann::json ParseBounded(const std::string& text, const std::string& what, int maxDepth = kMaxStateDepth,
                            size_t maxBytes = kMaxStateBytes);

// What became of a change of an account's state. Nodiscard: an answer that reports a change must know that
// the store kept it before it says so.
enum class [[nodiscard]] Kept {
  Changed,    // kept on file (or in memory, for a store without a file)
  Unchanged,  // no such account, or `change` changed nothing (or said so: what it did is dropped)
  Lost,       // not kept (the file another stand-in's, a write refused or failed, a state the store does not
              // keep): the change is undone and said as an error (a run of refused writes once); its request is
              // answered with l2c_error alone
};

// Each account's player state but the one an update changes, visited one by one (read only).
using OtherPlayers = std::function<void(const std::function<void(const nlohmann::json& player)>& visit)>;

// One request the logic server acted on, kept with the account so that a copy of it (the client's resend under
// the same op id, on any connection, before or after a restart) is answered alike and changes nothing.
struct AnsweredRequest {
  struct Message {
    int id = 0;
    std::string body;
    bool push = false;
  };
  std::string opId;
  int requestId = 0;
  std::string digest;             // SHA-256 of the request's body: only an exact copy is one
  std::vector<Message> messages;  // its answer in order; empty for a plain send
};

struct Account {
  std::string name;
  game::BigInt salt;
  game::BigInt verifier;
  uint32_t id = 0;
  uint32_t guid = 0;
  // The player's state the logic server answers with, as a JSON object in the messages' own field names:
  // "initialize" (the login snapshot), "characters", "items", "equipments", "options", "guide". Empty
  // for an account registered here: a new player with nothing.
  std::string player;
  // One of the stand-in's own players: found, befriended and liked like any other, but never logged on to.
  bool resident = false;
  // The requests acted on last, oldest first (AccountStore::kAnsweredKept of them, their bodies within
  // kAnsweredBytes, the newest always kept).
  std::vector<AnsweredRequest> answered;
};

// The server's record of a run, kept beside the accounts: one JSON object a line, appended as things happen
// (the requests, their answers, the changes to the accounts), so that a test can tell what the server saw.
// Bounded, so that no client's flood fills the disk: a request of an account that repeats the one before it
// with the same answer and no change between is counted, not written (one "repeated" line with the count goes
// before the account's next entry), as is an answer repeated with no request journaled before it (one refused
// before it was read as a request), and a file that would pass its limit is moved to "<file>.1" (an older one
// there is replaced) and begun again. A normal run's part is far under the limit, so its start and every entry
// after it stay in the two files.
class Journal {
 public:
  // A play-through's run journals some 200 KB: the limit is far above any normal run's part.
  static constexpr uintmax_t kDefaultLimit = 16 * 1024 * 1024;
  // Empty path: nothing is kept. The file is created owner-only and appended to; AccountFileError when it
  // cannot be opened (anything but a plain file in its place, ...), so that the start fails naming it.
  explicit Journal(std::string path = "", uintmax_t limit = kDefaultLimit);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  bool On() const { return !path_.empty(); }
  // The size past which the file is moved aside (before any entry is written).
  void SetLimit(uintmax_t bytes);
  // One entry; "seq" is added. A file that cannot be written (a folder in its place, a full disk) is logged as
  // an error once, and once more, as information, when it can be written again; the entries between are lost.
  void Write(nlohmann::json entry);
  // Writes out what repeats hold back: their counts, and a repeat whose answer has not come.
  void Flush();

 private:
  // The last request of an account written out, what followed it, and a repeat of it held back.
  struct Last {
    std::string request, answer;
    bool answered = false, changed = false;
    std::unique_ptr<nlohmann::json> held;  // a repeat of `request` whose answer is awaited
    uint64_t times = 0;                    // repeats counted since it was written
    bool lone = false;                     // they are of the answer alone, with no request journaled
    std::string message;
    int64_t id = 0, answerId = 0;
  };
  void Count(uint64_t account, Last& last, bool lone);
  void Put(nlohmann::json entry);
  // Flush's work, under the lock.
  void Settled();
  void Settle(uint64_t account, Last& last);
  void WriteHeld(uint64_t account, Last& last);
  std::string path_;
  uintmax_t limit_;
  std::mutex mutex_;
  uint64_t seq_ = 0;
  bool failing_ = false;
  uint64_t lost_ = 0;
  std::map<uint64_t, Last> last_;
};

// A lock held for the holder's life on a file of its own ("<accounts file>.lock": the accounts file itself is
// replaced at each write, so a lock on it would not be on the file that the next stand-in opens). The system
// lets it go when the process ends, however it ends; the lock file is removed at a normal end.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Takes `lockPath` for `what` (named in the message); AccountFileError when another process (or another
  // holder in this one) has it, or when it cannot be had (a link or no plain file in its place, ...).
  void Take(const std::string& lockPath, const std::string& what);
  // Before a write: the lock file in its place is still the one held. One removed or replaced is taken again
  // when no other holder has it and `unchanged` (asked with the lock had again) finds the file it guards as
  // this holder left it: it returns why not, empty when it is. AccountFileError saying what was found (another
  // holder, a link or no plain file in the lock's place, the guarded file changed, ...) otherwise, the lock
  // kept on the file gone from its place.
  void Check(const std::string& what, const std::function<std::string()>& unchanged);

 private:
  // The lock on `lockPath`'s file as it is now: its descriptor, -1 when another holder has it (EWOULDBLOCK).
  static int Lock(const std::string& lockPath, const std::string& what);
  int fd_ = -1;
  std::string path_;
};

class AccountStore {
 public:
  static constexpr size_t kAnsweredKept = 64;
  static constexpr size_t kAnsweredBytes = 256 * 1024;

  // A request's changes held until its answer is known (RAII, on the thread that handles the request): while
  // it is open, this thread's Update, UpdateAmong and UpdateEach stage the new states (checked as a write
  // would check them: a state the store does not keep is Lost at once) and the store's reads on this thread
  // see them. Its first staged change takes the store's write lock, held until Commit or Drop, so that no
  // other change comes between what it read and what it keeps; every change outside a transaction takes the
  // lock for its own length. What is still staged when it ends is dropped (the request failed).
  class Held {
   public:
    Held(AccountStore& store, uint32_t accountId);
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // The staged states kept in one write with `record` (none: the states alone), recorded for the
    // transaction's account; Unchanged when nothing was staged and there is no record, Lost when the write
    // failed (every state and the record as they were).
    Kept Commit(const AnsweredRequest* record);
    // The staged states let go; `record` (a refusal's) kept in memory beside the account's others, on file
    // with its next write.
    void Drop(const AnsweredRequest* record);
    bool Staged() const { return !staged_.empty(); }
    // What is staged stands though the answer refuses (AccountStore::KeepRefused).
    bool KeepsRefused() const { return keepRefused_; }
    // A staged update came back Lost: the request's answer is a refusal that is no answer to keep.
    bool LostOne() const { return lost_; }

   private:
    friend class AccountStore;
    AccountStore& store_;
    uint32_t accountId_;
    Held* outer_;
    std::unique_lock<std::mutex> write_;
    std::map<uint32_t, std::string> staged_;  // by account id, each state as the store would keep it
    bool lost_ = false;
    bool keepRefused_ = false;
    std::vector<std::function<void()>> undo_;  // of what is staged
    bool undone_ = false;                      // something staged was dropped or lost
  };
  // For what a caller keeps beside a change it made on this thread (a cache of the states): `undo` runs as the
  // transaction ends, outside the caller's locks, if the change was dropped or lost. At once when there is no
  // transaction: the change is kept or lost as it returns.
  void OnUndone(std::function<void()> undo);
  // What this thread's request stages is kept even though its answer refuses it: only for a period's marker
  // that could not be read, written as the period now given (state::KeepPeriod), so that the next period gives
  // again instead of the refusal coming back every day. Nothing paid is kept so. Takes no lock: callable inside
  // a change.
  void KeepRefused();
  // The answer kept for a copy of (opId, requestId, the body's BodyDigest) of account `id`, if one is.
  std::optional<AnsweredRequest> AnsweredFor(uint32_t id, const std::string& opId, int requestId,
                                             const std::string& digest) const;
  // The digest AnsweredRequest keeps of a request's body.
  static std::string BodyDigest(const std::string& body);

  // Empty path: in memory only. Otherwise loads the file if it exists, holds it for the store's life (a second
  // store on it, in this process or another, throws AccountFileError saying so: each would rewrite the file
  // from its own accounts), and rewrites it after each registration. The file is the one the path leads to: a
  // link to it (or through a linked folder) is the same file, locked and rewritten in its own place, the link
  // left as it is; a link to nothing throws, and so does a file of more than one name (a hard link: the lock
  // is named from the path, so a store on the other name would not see this one's). Only a missing file
  // starts empty: one that
  // cannot be read (its permissions, a directory, a read error), that is not an accounts file, or that names an
  // account twice, holds an id out of range or a player's state deeper or larger than the store keeps, throws
  // AccountFileError with its reason and is left untouched.
  explicit AccountStore(std::string path = "");
  // Says how many writes were refused since the last line, if any were.
  ~AccountStore();

  // The account logged on to by `name`; the stand-in's own players are never found here.
  std::optional<Account> Find(const std::string& name) const;
  // False when the name is taken: an account's, or one that composes as it (Composed, tools/standin/log_text.h).
  // AccountWriteError when the file cannot be written: the account is not added.
  bool Add(const std::string& name, const game::BigInt& salt, const game::BigInt& verifier);
  size_t Size() const;
  // Adds one of the stand-in's own players with its fixed id and starting state and keeps it on file; false
  // when the id or the name is taken. Its id does not move the ids handed to registrations.
  bool AddResident(uint32_t id, const std::string& name, const std::string& player);
  // Sets the player's state of an existing account and keeps it on file; false when there is no such
  // account. AccountFileError when `player` is no JSON object or one the store does not keep (too deep, too
  // large).
  bool SetPlayer(const std::string& name, const std::string& player);
  std::optional<Account> FindById(uint32_t id) const;
  // A copy of the player's state of the account `id`: an empty object for a new player or no such account.
  nlohmann::json PlayerOf(uint32_t id) const;
  std::vector<Account> All() const;
  // Changes the player's state of the account `id` in one step under the store's lock (no other change comes
  // between the read and the write): `change` gets the state (an empty object for a new player) and returns
  // whether it changed it; a change is kept on file and journaled. Never throws for the write: a change that
  // cannot be kept is undone and comes back Lost. `change` runs under the store's lock: it must not call the
  // store. What an answer reports of the change is sent only once this has returned Changed (or Unchanged).
  Kept Update(uint32_t id, const std::function<bool(nlohmann::json& player)>& change);
  // Update with the other accounts in view under the same lock, for a decision that spans accounts (what one
  // account was paid for pays no other): `others` visits their player states.
  Kept UpdateAmong(uint32_t id, const std::function<bool(nlohmann::json& player, const OtherPlayers& others)>& change);
  // A change of several accounts (a friendship's two sides) in one write: `change` gets each account of `ids`
  // in turn (an id with no account is passed over) and returns whether it changed it. All of them are kept
  // on file, or none: a write that fails leaves every one as it was, in memory and on file (Lost).
  Kept UpdateEach(const std::vector<uint32_t>& ids, const std::function<bool(uint32_t id, nlohmann::json& player)>& change);
  // The journal the changes are recorded in (null: none); it must outlive the store's use.
  void SetJournal(Journal* journal) { journal_ = journal; }
  // The file the store keeps its accounts in, its links resolved ("" in memory).
  const std::string& Path() const { return path_; }
  // The file's lock was found removed or replaced and could not be taken back over the file this store wrote
  // last (another stand-in holds it, the file was written by another meanwhile, something that is no plain
  // file is in the lock's place, ...): every write is refused from then on, and the stand-in should end.
  bool Lost() const { return lost_; }
  // Why it was lost; empty while it is not.
  std::string LostWhy() const;

 private:
  // Reads the file into the store; a missing one leaves it empty.
  void Load();
  // Refused (AccountWriteError, said through lostWrites_) once the lock is lost, or while the file has a
  // second name: a write not made is not acknowledged.
  void Save();
  // The writes that failed, said as the refusal log says refusals: the first of a run with its reason, its
  // repeats for the same reason (its numbers and quoted texts aside) counted into the next line: one with
  // another reason, the one that says the file is written again, or the store's end.
  class LostWrites {
   public:
    void Failed(const std::string& why);
    void Written(const std::string& what);
    void Ended(const std::string& what);

   private:
    std::string kind_;  // of the run under way; empty: none
    uint64_t failed_ = 0, held_ = 0;
  };
  // The accounts file as this store last read or wrote it: a lock found gone is taken back only over that file.
  struct OnFile {
    bool there = false;
    uint64_t device = 0, inode = 0;
    std::string digest;  // of its content
  };
  // Why the file is no longer `onFile_` (removed, written by another, ...); empty when it still is.
  std::string ChangedWhy() const;
  // Each account's state replaced by its new one, all kept on file in one write with `record` remembered for
  // `recordOf` (none: the states alone), and journaled; false when each is its state already (nothing is
  // remembered then). Undone, every one and the record, when the file cannot be written (AccountWriteError).
  // Under the store's lock.
  bool Keep(std::vector<std::pair<Account*, std::string>> changes, Account* recordOf = nullptr,
            const AnsweredRequest* record = nullptr);
  // The new states checked and kept, as an update's outcome: Lost when one is more than the store keeps or
  // the write failed (Save has said why).
  Kept Saved(std::vector<std::pair<Account*, nlohmann::json>> changes);
  void Journaled(const Account& account, const std::string& before) const;
  // The account's state as this thread sees it: its transaction's staged one, else the kept one.
  const std::string& StateOf(const Account& account) const;
  Account Seen(const Account& account) const;
  // This thread's open transaction on this store (null: none).
  Held* HeldHere() const;
  // Takes the write lock for a change: for the change's length outside a transaction, into this thread's
  // transaction until it ends otherwise (the returned lock then holds nothing); never twice on one thread.
  std::unique_lock<std::mutex> Writing();
  static void Remember(Account& account, const AnsweredRequest& record);
  Journal* journal_ = nullptr;
  std::mutex write_;  // before mutex_
  std::string path_, what_;
  FileLock lock_;
  OnFile onFile_;
  LostWrites lostWrites_;
  std::string lostWhy_;  // set once, before lost_
  mutable std::atomic<bool> lost_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Account> accounts_;
  uint32_t nextId_ = 10001;
};

// Session keys of accepted auth logons by account id, read by the logic server.
class SessionStore {
 public:
  struct Session {
    std::string name;
    game::Bytes key;
  };
  void Put(uint32_t accountId, Session session);
  std::optional<Session> Get(uint32_t accountId) const;

 private:
  mutable std::mutex mutex_;
  std::map<uint32_t, Session> sessions_;
};

}  // namespace varel::standin
