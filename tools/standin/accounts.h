#pragma once
// The stand-in's accounts (name, salt, verifier, ids), optionally kept in a small JSON file so that a second
// run knows the accounts of the first, and the session keys the auth logon hands to the logic logon.
// Passwords are never seen here: registration brings the verifier.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/srp6.h"

namespace varel::standin {

// The accounts file cannot be read or written, or a player's state is not one the store keeps.
class AccountFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

// Each account's player state but the one an update changes, visited one by one (read only).
using OtherPlayers = std::function<void(const std::function<void(const nlohmann::json& player)>& visit)>;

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
};

// The server's record of a run, kept beside the accounts: one JSON object a line, appended as things happen
// (the requests, their answers, the changes to the accounts), so that a test can tell what the server saw.
class Journal {
 public:
  // Empty path: nothing is kept. The file is created owner-only and appended to.
  explicit Journal(std::string path = "");
  bool On() const { return !path_.empty(); }
  // One entry; "seq" is added. Throws AccountFileError when the file cannot be written.
  void Write(nlohmann::json entry);

 private:
  std::string path_;
  std::mutex mutex_;
  uint64_t seq_ = 0;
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

 private:
  int fd_ = -1;
  std::string path_;
};

class AccountStore {
 public:
  // Empty path: in memory only. Otherwise loads the file if it exists, holds it for the store's life (a second
  // store on it, in this process or another, throws AccountFileError saying so: each would rewrite the file
  // from its own accounts), and rewrites it after each registration. Only a missing file starts empty: one that
  // cannot be read (its permissions, a directory, a read error), that is not an accounts file, or that names an
  // account twice, holds an id out of range or a player's state deeper or larger than the store keeps, throws
  // AccountFileError with its reason and is left untouched.
  explicit AccountStore(std::string path = "");

  // The account logged on to by `name`; the stand-in's own players are never found here.
  std::optional<Account> Find(const std::string& name) const;
  // False when the name is taken.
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
  std::vector<Account> All() const;
  // Changes the player's state of the account `id` in one step under the store's lock (no other change comes
  // between the read and the write): `change` gets the state (an empty object for a new player) and returns
  // whether it changed it; a change is kept on file and journaled. False when there is no such account or
  // nothing changed. AccountFileError when the file cannot be written or the state changed is one the store
  // does not keep (too deep, too large); the change is then undone. `change` runs under the store's lock: it
  // must not call the store.
  bool Update(uint32_t id, const std::function<bool(nlohmann::json& player)>& change);
  // Update with the other accounts in view under the same lock, for a decision that spans accounts (what one
  // account was paid for pays no other): `others` visits their player states.
  bool UpdateAmong(uint32_t id, const std::function<bool(nlohmann::json& player, const OtherPlayers& others)>& change);
  // The journal the changes are recorded in (null: none); it must outlive the store's use.
  void SetJournal(Journal* journal) { journal_ = journal; }

 private:
  // Reads the file into the store; a missing one leaves it empty.
  void Load();
  void Save() const;
  void Journaled(const Account& account, const std::string& before) const;
  Journal* journal_ = nullptr;
  std::string path_;
  FileLock lock_;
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
