#include "tools/standin/accounts.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/crypto/crypto.h"
#include "engine/platform/error.h"
#include "engine/platform/files.h"
#include "proto/logic.pb.h"
#include "tools/standin/log_text.h"
#include "tools/standin/player_state.h"

namespace varel::standin {

using game::SRP6;
using nlohmann::json;

namespace {

// The temp files that writes of the accounts file killed midway left beside it (platform_files::WriteAtomic
// writes "<file>.tmp<pid>"): only regular files of ours by that name, and none of a process still running,
// which may be writing it now.
void RemoveStaleTemps(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const std::string prefix = file.filename().string() + ".tmp";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(file.has_parent_path() ? file.parent_path() : ".", ec)) {
    const std::string name = entry.path().filename().string();
    const std::string pid = name.substr(std::min(prefix.size(), name.size()));
    if (name.compare(0, prefix.size(), prefix) != 0 || pid.empty() || pid.size() > 9 || pid[0] == '0' ||
        !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); }))
      continue;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const pid_t writer = static_cast<pid_t>(std::stol(pid));
    if (writer != ::getpid() && (::kill(writer, 0) == 0 || errno == EPERM)) continue;
    std::error_code removed;
    if (fs::remove(entry.path(), removed))
      engine::console::Log("stand-in: removed " + entry.path().string() + ", left by a write that did not end");
  }
}

// How deep `value` nests (a scalar is 0), walked without recursion.
int DepthOf(const json& value) {
  int deepest = 0;
  std::vector<std::pair<const json*, int>> open{{&value, 0}};
  while (!open.empty()) {
    auto [node, depth] = open.back();
    open.pop_back();
    if (!node->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    if (deepest > kMaxStateDepth) return deepest;  // deep enough to refuse: no need to walk on
    for (const json& child : *node) open.emplace_back(&child, depth + 1);
  }
  return deepest;
}

// An id of the accounts file: a whole number from `least` to 2^32 - 1.
uint32_t IdOf(const json& account, const char* key, const std::string& name, uint32_t least) {
  const json& value = account.at(key);
  constexpr int64_t kNone = -1;
  const int64_t id = state::Id(value, state::Within(least, UINT32_MAX), kNone);
  if (id == kNone)
    throw std::runtime_error("the " + std::string(key) + " " + value.dump() + " of " + name + " is out of range (" +
                             std::to_string(least) + " to " + std::to_string(UINT32_MAX) + ")");
  return static_cast<uint32_t>(id);
}

}  // namespace

std::string CheckedPlayerState(const json& player, const std::string& whose) {
  if (!player.is_object()) throw AccountFileError("the player's state of " + whose + " is no JSON object");
  // Before it is written out: the writing recurses as deep as the state nests.
  if (DepthOf(player) > kMaxStateDepth)
    throw AccountFileError("the player's state of " + whose + " nests deeper than " + std::to_string(kMaxStateDepth));
  std::string text = player.dump();
  if (text.size() > kMaxStateBytes)
    throw AccountFileError("the player's state of " + whose + " takes " + std::to_string(text.size()) + " bytes, over " +
                           std::to_string(kMaxStateBytes));
  return text;
}

json ParseBounded(const std::string& text, const std::string& what, int maxDepth, size_t maxBytes) {
  if (text.size() > maxBytes)
    throw AccountFileError(what + " takes " + std::to_string(text.size()) + " bytes, over " + std::to_string(maxBytes));
  try {
    return json::parse(text, [&](int depth, json::parse_event_t event, json&) {
      if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) && depth >= maxDepth)
        throw AccountFileError(what + " nests deeper than " + std::to_string(maxDepth));
      return true;
    });
  } catch (const json::exception& e) {
    throw AccountFileError(what + " is no JSON: " + e.what());
  }
}

namespace {

// Never through a link (the player's snapshots would go to its target) and without waiting on a FIFO put in the
// journal's place, which no signal would end.
int OpenJournal(const std::string& path) {
  std::string why;
  const int fd = engine::platform_files::OpenPlain(path, O_WRONLY | O_CREAT | O_APPEND, 0600, why);
  if (fd < 0) throw AccountFileError("cannot open the journal " + path + ": " + why);
  return fd;
}

}  // namespace

Journal::Journal(std::string path, uintmax_t limit) : path_(std::move(path)), limit_(limit) {
  // A journal that cannot be kept ends the start, not a later request.
  if (!path_.empty()) ::close(OpenJournal(path_));
}

Journal::~Journal() { Flush(); }

void Journal::SetLimit(uintmax_t bytes) {
  std::lock_guard lock(mutex_);
  limit_ = bytes;
}

void Journal::Write(json entry) {
  if (path_.empty()) return;
  std::lock_guard lock(mutex_);
  const bool request = entry.contains("request"), answer = entry.contains("answer"), change = entry.contains("change");
  if (entry.contains("started")) {
    // A run's part starts with its mark: nothing in it repeats what came before.
    Settled();
    last_.clear();
  }
  constexpr int64_t kNone = -1;
  const int64_t account = state::IdField(entry, "account", state::Within(0, UINT32_MAX), kNone);
  if (account == kNone || !(request || answer || change)) return Put(std::move(entry));
  const uint64_t id = static_cast<uint64_t>(account);
  Last& last = last_[id];
  std::string text = entry.dump(-1, ' ', false, json::error_handler_t::replace);
  if (request) {
    if (last.held) {
      // The repeat held back got no answer: still the same as the request before it if that got none either.
      if (last.answered) {
        WriteHeld(id, last);
      } else {
        Count(id, last, false);
        last.held.reset();
      }
    }
    if (text == last.request && !last.changed) {
      last.held = std::make_unique<json>(std::move(entry));
      return;
    }
    Settle(id, last);
    last.request = std::move(text);
    last.answered = last.changed = false;
    last.message = state::Text(entry, "message");
    last.id = state::IdField(entry, "request", nullptr);
    return Put(std::move(entry));
  }
  if (answer) {
    const bool same = last.answered && !last.changed && text == last.answer;
    if (last.held) {
      if (same) {
        Count(id, last, false);
        last.held.reset();
        return;
      }
      WriteHeld(id, last);
    } else if (same) {
      // An answer again with no request journaled before it (one refused before it was read as a request).
      if (last.times == 0 || !last.lone) {
        Settle(id, last);
        last.answerId = state::IdField(entry, "answer", nullptr);
      }
      Count(id, last, true);
      return;
    }
    Settle(id, last);
    last.answer = std::move(text);
    last.answered = true;
    return Put(std::move(entry));
  }
  // A change ends a run of repeats: what comes after it is no longer what came before.
  if (last.held) WriteHeld(id, last);
  Settle(id, last);
  last.changed = true;
  Put(std::move(entry));
}

void Journal::Flush() {
  if (path_.empty()) return;
  std::lock_guard lock(mutex_);
  Settled();
}

void Journal::Settled() {
  for (auto& [account, last] : last_) {
    if (last.held && !last.answered) {
      Count(account, last, false);
      last.held.reset();
    }
    if (last.held) WriteHeld(account, last);
    Settle(account, last);
  }
}

void Journal::Count(uint64_t account, Last& last, bool lone) {
  if (last.times > 0 && last.lone != lone) Settle(account, last);
  last.lone = lone;
  ++last.times;
}

// Not "request" nor "answer": a reader matching requests with their answers passes over it.
void Journal::Settle(uint64_t account, Last& last) {
  if (last.times == 0) return;
  if (last.lone)
    Put({{"account", account}, {"repeated", "answer"}, {"id", last.answerId}, {"times", last.times}});
  else
    Put({{"account", account}, {"repeated", "request"}, {"id", last.id}, {"message", last.message}, {"times", last.times}});
  last.times = 0;
}

void Journal::WriteHeld(uint64_t account, Last& last) {
  Settle(account, last);
  Put(std::move(*last.held));
  last.held.reset();
  last.answered = last.changed = false;
}

namespace {

// `line` appended to the journal at `path`, moved to "<path>.1" first when it would pass `limit`: "" when it
// is written, else why not (nothing of it is left in the file).
std::string Append(const std::string& path, const std::string& line, uintmax_t limit) {
  std::string why;
  int fd = engine::platform_files::OpenPlain(path, O_WRONLY | O_CREAT | O_APPEND, 0600, why);
  if (fd < 0) return why;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    ::close(fd);
    return why;
  }
  if (st.st_size > 0 && static_cast<uintmax_t>(st.st_size) + line.size() > limit) {
    ::close(fd);
    if (::rename(path.c_str(), (path + ".1").c_str()) != 0) return "cannot move it to " + path + ".1: " + std::strerror(errno);
    if ((fd = engine::platform_files::OpenPlain(path, O_WRONLY | O_CREAT | O_APPEND, 0600, why)) < 0) return why;
    st.st_size = 0;
  }
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? std::strerror(errno) : "nothing was written";
      // No part of a line is left behind: the reader takes the file line by line.
      if (::ftruncate(fd, st.st_size) != 0) why += " (and a part of the line is left)";
      ::close(fd);
      return why;
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return "";
}

}  // namespace

void Journal::Put(json entry) {
  entry["seq"] = ++seq_;
  const std::string why = Append(path_, entry.dump(-1, ' ', false, json::error_handler_t::replace) + '\n', limit_);
  if (why.empty()) {
    if (failing_)
      engine::console::Log("stand-in: the journal " + path_ + " is written again; " + std::to_string(lost_) +
                           " entries before this one are not in it");
    failing_ = false;
    lost_ = 0;
    return;
  }
  ++lost_;
  // Once, not once an entry: a journal gone bad would otherwise log a line for each request.
  if (!failing_)
    engine::console::Error("stand-in: cannot write the journal " + path_ + ": " + why +
                           "; entries are lost until it can be written again");
  failing_ = true;
}

namespace {

bool SameFile(int fd, const std::string& path) {
  struct stat held {}, there {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
         held.st_ino == there.st_ino;
}

// The file `path` names with its links followed, so that a link to an accounts file and the file itself are one
// file with one lock. A link to nothing is refused: written through, the first write would replace the link.
std::string ResolvedFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    const fs::path target = fs::canonical(path, ec);
    if (ec) throw AccountFileError("the accounts file " + path + " is a link to nothing there (" + ec.message() + ")");
    return target.string();
  }
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : resolved.string();
}

// What is in `path`'s place when it is there but no plain file ("a link to nothing (...)", "a folder", ...);
// empty for a plain file or nothing.
std::string NoPlainFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(path, ec).string();
    struct stat there {};
    return (::stat(path.c_str(), &there) == 0 ? "a link (to " : "a link to nothing (") + target + ")";
  }
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "a device";
}

std::string Digest(const std::string& text) { return engine::crypto::Sha256Hex(text); }

json JsonOf(const AnsweredRequest& record) {
  json messages = json::array();
  for (const AnsweredRequest::Message& m : record.messages) {
    json message = {{"id", m.id}, {"body", engine::crypto::Base64Encode(m.body)}};
    if (m.push) message["push"] = true;
    messages.push_back(std::move(message));
  }
  return {{"op", record.opId}, {"request", record.requestId}, {"digest", record.digest}, {"answer", messages}};
}

// A record on file as it was written; an entry that is not (edited, cut short) is passed over: it costs at most
// a copy acted on again, never the accounts.
std::optional<AnsweredRequest> AnsweredOf(const json& entry) {
  const auto text = [&](const json& in, const char* key) -> const json* {
    const auto it = in.find(key);
    return it != in.end() && it->is_string() ? &*it : nullptr;
  };
  const auto number = [&](const json& in, const char* key) -> std::optional<int> {
    const auto it = in.find(key);
    if (it == in.end() || !it->is_number_integer()) return std::nullopt;
    const int64_t value = it->get<int64_t>();
    if (value < 0 || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
  };
  if (!entry.is_object()) return std::nullopt;
  const json* op = text(entry, "op");
  const json* digest = text(entry, "digest");
  const std::optional<int> request = number(entry, "request");
  const auto answer = entry.find("answer");
  if (!op || op->get_ref<const std::string&>().empty() || !digest || !request || answer == entry.end() ||
      !answer->is_array())
    return std::nullopt;
  AnsweredRequest record{op->get<std::string>(), *request, digest->get<std::string>(), {}};
  for (const json& m : *answer) {
    if (!m.is_object()) return std::nullopt;
    const std::optional<int> id = number(m, "id");
    const json* body = text(m, "body");
    const auto push = m.find("push");
    if (!id || !body || (push != m.end() && !push->is_boolean())) return std::nullopt;
    AnsweredRequest::Message message{*id, {}, push != m.end() && push->get<bool>()};
    try {
      message.body = engine::crypto::Base64Decode(body->get_ref<const std::string&>());
    } catch (const std::exception&) {
      return std::nullopt;
    }
    record.messages.push_back(std::move(message));
  }
  return record;
}

size_t BytesOf(const AnsweredRequest& record) {
  size_t bytes = record.opId.size();
  for (const AnsweredRequest::Message& m : record.messages) bytes += m.body.size();
  return bytes;
}

// This thread's open transactions, innermost first (through their outer_).
thread_local AccountStore::Held* tHeld = nullptr;

}  // namespace

FileLock::~FileLock() {
  if (fd_ < 0) return;
  // Removed while still held: a process that opened it meanwhile finds its lock on a file gone from its place.
  // One in its place that is not ours is another holder's.
  if (SameFile(fd_, path_)) ::unlink(path_.c_str());
  ::close(fd_);
}

int FileLock::Lock(const std::string& lockPath, const std::string& what) {
  // Few tries: each lost one is a holder that ended between our open and our lock.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string why;
    const int fd = engine::platform_files::OpenPlain(lockPath, O_RDWR | O_CREAT, 0600, why);
    if (fd < 0) throw AccountFileError("cannot lock " + what + " (" + lockPath + "): " + why);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) return -1;
      throw AccountFileError("cannot lock " + what + " (" + lockPath + "): " + std::strerror(err));
    }
    if (SameFile(fd, lockPath)) return fd;
    ::close(fd);
  }
  throw AccountFileError("cannot lock " + what + ": its lock file " + lockPath + " keeps being replaced");
}

void FileLock::Take(const std::string& lockPath, const std::string& what) {
  const int fd = Lock(lockPath, what);
  if (fd < 0) throw AccountFileError(what + " is in use by another stand-in (it holds " + lockPath + ")");
  fd_ = fd;
  path_ = lockPath;
}

void FileLock::Check(const std::string& what, const std::function<std::string()>& unchanged) {
  if (SameFile(fd_, path_)) return;
  // Removed or replaced while held: a second stand-in may have started on the file, written it and ended.
  // Taken again only when none holds it and the file is still as this holder left it.
  struct stat st {};
  const bool removed = ::lstat(path_.c_str(), &st) != 0 && errno == ENOENT;
  if (const std::string other = NoPlainFile(path_); !other.empty())
    throw AccountFileError("the lock file " + path_ + " of " + what + " was replaced by " + other);
  const int fd = Lock(path_, what);
  if (fd < 0) throw AccountFileError(what + " was taken by another stand-in (it holds " + path_ + " now)");
  if (const std::string why = unchanged(); !why.empty()) {
    // A lock file made here goes again; one another holder left stays for the next to take over.
    if (removed && SameFile(fd, path_)) ::unlink(path_.c_str());
    ::close(fd);
    throw AccountFileError(what + " " + why + " while its lock file " + path_ + " was " +
                           (removed ? "removed" : "replaced"));
  }
  ::close(fd_);
  fd_ = fd;
  engine::console::Warning("stand-in: the lock file " + path_ + " of " + what +
                           " was removed or replaced: taken again, the file being as this stand-in left it");
}

AccountStore::AccountStore(std::string path) {
  if (path.empty()) return;
  path_ = ResolvedFile(path);
  what_ = "the accounts file " + path + (path_ == path ? "" : " (" + path_ + ")");
  RemoveStaleTemps(path_);
  Load();
  // The first registration would make the folder: made now, so that the lock has its place.
  const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty())
    if (const std::string error = engine::platform_files::MakeFolder(parent.string()); !error.empty())
      throw AccountFileError("cannot keep " + what_ + ": " + error);
  lock_.Take(path_ + ".lock", what_);
  // Read before the lock was had: a stand-in that wrote it and ended meanwhile left accounts that are not yet here.
  if (!ChangedWhy().empty()) {
    accounts_.clear();
    nextId_ = 10001;
    Load();
  }
}

void AccountStore::Load() {
  // Only a file that is not there is a first run (the file comes with the first registration): one that
  // cannot be read would be replaced by the first registration, taking every account with it.
  onFile_ = {};
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    throw AccountFileError("cannot read the accounts file " + path_ + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) throw AccountFileError("the accounts file " + path_ + " is no regular file");
  if (static_cast<uintmax_t>(st.st_size) > kMaxAccountsFileBytes)
    throw AccountFileError("the accounts file " + path_ + " takes " + std::to_string(st.st_size) + " bytes, over " +
                           std::to_string(kMaxAccountsFileBytes));
  if (st.st_nlink > 1)
    throw AccountFileError("cannot keep " + what_ + ": " + engine::platform_files::kSecondName +
                           ", under which another stand-in would not see it held");
  std::string why;
  const std::optional<std::string> text = engine::platform_files::ReadAll(path_, &why, kMaxAccountsFileBytes);
  if (!text) throw AccountFileError("cannot read the accounts file " + path_ + ": " + why);
  // Should it be replaced between the look and the read, the check after the lock is taken reads it again.
  onFile_ = {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), Digest(*text)};
  try {
    // Each state's depth counts from its account: the file's object, its list and the account around it.
    const json doc = ParseBounded(*text, path_, kMaxStateDepth + 3, kMaxAccountsFileBytes);
    for (const json& a : doc.at("accounts")) {
      Account account;
      account.name = a.at("name").get<std::string>();
      account.salt = SRP6::Parse(a.at("salt").get<std::string>());
      account.verifier = SRP6::Parse(a.at("verifier").get<std::string>());
      account.id = IdOf(a, "id", account.name, 1);
      account.guid = IdOf(a, "guid", account.name, 0);
      if (a.contains("player")) {
        account.player = CheckedPlayerState(a["player"], account.name);
      }
      account.resident = state::Flag(a, "resident");
      if (const auto kept = a.find("answered"); kept != a.end() && kept->is_array())
        for (const json& entry : *kept)
          if (std::optional<AnsweredRequest> record = AnsweredOf(entry)) Remember(account, *record);
      if (accounts_.count(account.name)) throw std::runtime_error("the name " + account.name + " is there twice");
      for (const auto& [name, other] : accounts_)
        if (other.id == account.id)
          throw std::runtime_error("the id " + std::to_string(account.id) + " is both " + name + "'s and " + account.name + "'s");
      if (!account.resident) {
        if (account.id == UINT32_MAX) throw std::runtime_error("the id of " + account.name + " leaves no id for the next");
        nextId_ = std::max(nextId_, account.id + 1);
      }
      accounts_[account.name] = std::move(account);
    }
  } catch (const std::exception& e) {
    throw AccountFileError(path_ + " is no accounts file: " + e.what());
  }
}

std::optional<Account> AccountStore::Find(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(name);
  if (it == accounts_.end() || it->second.resident) return std::nullopt;
  return Seen(it->second);
}

bool AccountStore::Add(const std::string& name, const game::BigInt& salt, const game::BigInt& verifier) {
  // A name that composes as another's shows as it: it is taken. Each account keeps the bytes it registered,
  // which its logon names and its proof is made of (an account on file before this check logs on as ever).
  const std::string composed = Composed(name);
  std::lock_guard lock(mutex_);
  if (std::any_of(accounts_.begin(), accounts_.end(), [&](const auto& a) { return Composed(a.first) == composed; }))
    return false;
  Account account{name, salt, verifier, nextId_++, 0, ""};
  const game::Bytes g = SRP6::SecureRandom(4);
  account.guid = static_cast<uint32_t>(g[0] | g[1] << 8 | g[2] << 16 | static_cast<uint32_t>(g[3]) << 24);
  accounts_[name] = std::move(account);
  try {
    Save();
  } catch (...) {
    accounts_.erase(name);  // an account that is not on file would be gone at the next start
    throw;
  }
  return true;
}

bool AccountStore::AddResident(uint32_t id, const std::string& name, const std::string& player) {
  std::lock_guard lock(mutex_);
  if (accounts_.count(name) ||
      std::any_of(accounts_.begin(), accounts_.end(), [id](const auto& a) { return a.second.id == id; }))
    return false;
  std::string kept;
  if (!player.empty()) {
    kept = CheckedPlayerState(ParseBounded(player, "the player's state of " + name), name);
  }
  Account account{name, game::BigInt(), game::BigInt(), id, 0, std::move(kept), true};
  accounts_[name] = std::move(account);
  try {
    Save();
  } catch (...) {
    accounts_.erase(name);
    throw;
  }
  return true;
}

bool AccountStore::SetPlayer(const std::string& name, const std::string& player) {
  const std::string kept = CheckedPlayerState(ParseBounded(player, "the player's state of " + name), name);
  const std::unique_lock writing = Writing();
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(name);
  if (it == accounts_.end()) return false;
  static_cast<void>(Keep({{&it->second, kept}}));  // the state it holds already is set too
  return true;
}

bool AccountStore::Keep(std::vector<std::pair<Account*, std::string>> changes, Account* recordOf,
                        const AnsweredRequest* record) {
  std::vector<std::pair<Account*, std::string>> before;
  for (auto& [account, player] : changes)
    if (account->player != player) before.emplace_back(account, std::exchange(account->player, std::move(player)));
  if (before.empty()) return false;
  std::vector<AnsweredRequest> had;
  if (recordOf && record) {
    had = recordOf->answered;
    Remember(*recordOf, *record);
  }
  try {
    Save();
  } catch (...) {
    // The file was not replaced: each goes back to what it still holds.
    for (auto& [account, was] : before) account->player = std::move(was);
    if (recordOf && record) recordOf->answered = std::move(had);
    throw;
  }
  for (const auto& [account, was] : before) Journaled(*account, was);
  return true;
}

Kept AccountStore::Update(uint32_t id, const std::function<bool(json& player)>& change) {
  return UpdateAmong(id, [&](json& player, const OtherPlayers&) { return change(player); });
}

Kept AccountStore::UpdateAmong(uint32_t id, const std::function<bool(json& player, const OtherPlayers& others)>& change) {
  const std::unique_lock writing = Writing();
  std::lock_guard lock(mutex_);
  auto it = std::find_if(accounts_.begin(), accounts_.end(), [&](const auto& a) { return a.second.id == id; });
  if (it == accounts_.end()) return Kept::Unchanged;
  const std::string& was = StateOf(it->second);
  json player = was.empty() ? json::object() : json::parse(was);
  const OtherPlayers others = [&](const std::function<void(const json&)>& visit) {
    for (const auto& [name, account] : accounts_) {
      const std::string& theirs = StateOf(account);
      if (account.id == id || theirs.empty()) continue;
      const json state = json::parse(theirs, nullptr, false);
      if (state.is_object()) visit(state);
    }
  };
  if (!change(player, others)) return Kept::Unchanged;
  // Moved, never copied: a state too deep to keep is refused by its check, not by copying it.
  std::vector<std::pair<Account*, json>> changes;
  changes.emplace_back(&it->second, std::move(player));
  return Saved(std::move(changes));
}

Kept AccountStore::UpdateEach(const std::vector<uint32_t>& ids, const std::function<bool(uint32_t id, json& player)>& change) {
  const std::unique_lock writing = Writing();
  std::lock_guard lock(mutex_);
  std::vector<std::pair<Account*, json>> changes;
  for (uint32_t id : ids) {
    auto it = std::find_if(accounts_.begin(), accounts_.end(), [&](const auto& a) { return a.second.id == id; });
    if (it == accounts_.end() || std::any_of(changes.begin(), changes.end(), [&](const auto& c) { return c.first == &it->second; }))
      continue;
    const std::string& was = StateOf(it->second);
    json player = was.empty() ? json::object() : json::parse(was);
    if (change(id, player)) changes.emplace_back(&it->second, std::move(player));
  }
  return Saved(std::move(changes));
}

Kept AccountStore::Saved(std::vector<std::pair<Account*, json>> changes) {
  std::vector<std::pair<Account*, std::string>> kept;
  Held* held = HeldHere();
  try {
    for (auto& [account, player] : changes) kept.emplace_back(account, CheckedPlayerState(player, account->name));
  } catch (const AccountFileError& e) {
    engine::console::Error("logicStandIn: " + std::string(e.what()));
    if (held) held->lost_ = true;
    return Kept::Lost;
  }
  if (held) {
    // Staged, every one or none: the request's answer decides whether they are kept.
    bool changed = false;
    for (auto& [account, player] : kept) {
      if (StateOf(*account) == player) continue;
      held->staged_[account->id] = std::move(player);
      changed = true;
    }
    return changed ? Kept::Changed : Kept::Unchanged;
  }
  try {
    return Keep(std::move(kept)) ? Kept::Changed : Kept::Unchanged;
  } catch (const AccountWriteError&) {
    return Kept::Lost;  // said by Save
  }
}

// The parts of the player's state that changed, each as it was and as it is.
void AccountStore::Journaled(const Account& account, const std::string& before) const {
  if (!journal_ || !journal_->On()) return;
  const json was = before.empty() ? json::object() : json::parse(before);
  const json now = account.player.empty() ? json::object() : json::parse(account.player);
  json changed = json::object(), previous = json::object();
  for (const auto& [key, value] : now.items())
    if (!was.contains(key) || was[key] != value) {
      changed[key] = value;
      previous[key] = was.contains(key) ? was[key] : json();
    }
  for (const auto& [key, value] : was.items())
    if (!now.contains(key)) {
      changed[key] = nullptr;
      previous[key] = value;
    }
  if (changed.empty()) return;
  journal_->Write({{"account", account.id}, {"change", changed}, {"before", previous}});
}

std::optional<Account> AccountStore::FindById(uint32_t id) const {
  std::lock_guard lock(mutex_);
  for (const auto& [name, account] : accounts_)
    if (account.id == id) return Seen(account);
  return std::nullopt;
}

json AccountStore::PlayerOf(uint32_t id) const {
  const std::optional<Account> account = FindById(id);
  return account && !account->player.empty() ? json::parse(account->player) : json::object();
}

std::vector<Account> AccountStore::All() const {
  std::lock_guard lock(mutex_);
  std::vector<Account> all;
  for (const auto& [name, account] : accounts_) all.push_back(Seen(account));
  return all;
}

size_t AccountStore::Size() const {
  std::lock_guard lock(mutex_);
  return accounts_.size();
}

// Written beside the file, owner-only from its creation and synced, then renamed over it: a failed write never
// costs the accounts already kept, and the verifiers are never readable by others.
void AccountStore::Save() {
  if (path_.empty()) return;
  const auto refused = [this](const std::string& why) {
    lostWrites_.Failed(why);
    return AccountWriteError(why);
  };
  // One reason for the stop and every write refused after it: said once, the refusals counted.
  const auto stopped = [this] { return lostWhy_ + ": this one writes no more to it and stops"; };
  if (lost_) throw refused(stopped());
  try {
    lock_.Check(what_, [this] { return ChangedWhy(); });
  } catch (const AccountFileError& e) {
    // Two stand-ins writing one file would each drop the other's accounts: this one stops.
    lostWhy_ = e.what();
    lost_ = true;
    throw refused(stopped());
  }
  // The rename would take this name from the file and leave the other name the old accounts.
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
    throw refused("cannot write " + what_ + ": " + engine::platform_files::kSecondName);
  json list = json::array();
  for (const auto& [name, a] : accounts_) {
    json entry = {{"name", a.name},
                  {"salt", SRP6::Hex(a.salt)},
                  {"verifier", SRP6::Hex(a.verifier)},
                  {"id", a.id},
                  {"guid", a.guid}};
    if (!a.player.empty()) entry["player"] = json::parse(a.player);
    if (a.resident) entry["resident"] = true;
    if (!a.answered.empty()) {
      json kept = json::array();
      for (const AnsweredRequest& record : a.answered) kept.push_back(JsonOf(record));
      entry["answered"] = std::move(kept);
    }
    list.push_back(std::move(entry));
  }
  const std::string text = json{{"accounts", list}}.dump(2) + '\n';
  try {
    engine::platform_files::WriteAtomic(path_, text, 0600, engine::platform_files::NotAFile::Refuse);
  } catch (const engine::PlatformError& e) {
    throw refused(e.what());
  }
  lostWrites_.Written(what_);
  // Renamed into place: the file is a new one at each write.
  onFile_ = {true, 0, 0, Digest(text)};
  if (::lstat(path_.c_str(), &st) == 0) {
    onFile_.device = static_cast<uint64_t>(st.st_dev);
    onFile_.inode = static_cast<uint64_t>(st.st_ino);
  }
}

std::string AccountStore::ChangedWhy() const {
  struct stat st {};
  if (::lstat(path_.c_str(), &st) != 0) {
    if (errno == ENOENT) return onFile_.there ? "was removed" : "";
    return std::string("cannot be looked at (") + std::strerror(errno) + ")";
  }
  if (!onFile_.there) return "was written by another writer";
  if (!S_ISREG(st.st_mode)) return "was replaced by " + NoPlainFile(path_);
  if (st.st_nlink > 1) return std::string("was given another name (a hard link)");
  if (static_cast<uint64_t>(st.st_dev) != onFile_.device || static_cast<uint64_t>(st.st_ino) != onFile_.inode)
    return "was rewritten by another writer";
  // The same file, maybe written in place.
  std::string why;
  const std::optional<std::string> text = engine::platform_files::ReadAll(path_, &why, kMaxAccountsFileBytes);
  if (!text) return "cannot be read (" + why + ")";
  return Digest(*text) == onFile_.digest ? "" : "was rewritten by another writer";
}

void AccountStore::LostWrites::Failed(const std::string& why) {
  ++failed_;
  const std::string kind = LogKind(why);
  if (kind == kind_) {
    ++held_;
    return;
  }
  std::string line = "stand-in: " + why + " (said once: the writes refused for it are counted";
  if (held_) line += "; " + std::to_string(held_) + " more refused for the reason said before";
  engine::console::Error(line + ")");
  kind_ = kind;
  held_ = 0;
}

void AccountStore::LostWrites::Written(const std::string& what) {
  if (failed_)
    engine::console::Log("stand-in: " + what + " is written again; " + std::to_string(failed_) +
                         " writes before this one were refused");
  *this = {};
}

void AccountStore::LostWrites::Ended(const std::string& what) {
  if (held_)
    engine::console::Warning("stand-in: " + std::to_string(held_) + " more writes of " + what +
                             " were refused for the reason said last");
  *this = {};
}

AccountStore::~AccountStore() {
  std::lock_guard lock(mutex_);
  lostWrites_.Ended(what_);
}

std::string AccountStore::LostWhy() const { return lost_ ? lostWhy_ : std::string(); }

const std::string& AccountStore::StateOf(const Account& account) const {
  if (const Held* held = HeldHere())
    if (auto it = held->staged_.find(account.id); it != held->staged_.end()) return it->second;
  return account.player;
}

Account AccountStore::Seen(const Account& account) const {
  Account seen = account;
  seen.player = StateOf(account);
  return seen;
}

void AccountStore::KeepRefused() {
  if (Held* held = HeldHere()) held->keepRefused_ = true;
}

AccountStore::Held* AccountStore::HeldHere() const {
  for (Held* held = tHeld; held; held = held->outer_)
    if (&held->store_ == this) return held;
  return nullptr;
}

std::unique_lock<std::mutex> AccountStore::Writing() {
  Held* held = HeldHere();
  if (held && held->write_.owns_lock()) return {};
  std::unique_lock lock(write_);
  if (!held) return lock;
  held->write_ = std::move(lock);  // a request keeps it until its answer keeps or drops what it staged
  return {};
}

void AccountStore::Remember(Account& account, const AnsweredRequest& record) {
  account.answered.push_back(record);
  size_t bytes = 0;
  for (const AnsweredRequest& r : account.answered) bytes += BytesOf(r);
  size_t drop = account.answered.size() > kAnsweredKept ? account.answered.size() - kAnsweredKept : 0;
  for (size_t i = 0; i < drop; ++i) bytes -= BytesOf(account.answered[i]);
  while (bytes > kAnsweredBytes && drop + 1 < account.answered.size()) bytes -= BytesOf(account.answered[drop++]);
  account.answered.erase(account.answered.begin(), account.answered.begin() + static_cast<std::ptrdiff_t>(drop));
}

std::string AccountStore::BodyDigest(const std::string& body) { return Digest(body); }

std::optional<AnsweredRequest> AccountStore::AnsweredFor(uint32_t id, const std::string& opId, int requestId,
                                                         const std::string& digest) const {
  if (opId.empty()) return std::nullopt;
  std::lock_guard lock(mutex_);
  for (const auto& [name, account] : accounts_) {
    if (account.id != id) continue;
    for (auto it = account.answered.rbegin(); it != account.answered.rend(); ++it)
      if (it->opId == opId && it->requestId == requestId && it->digest == digest) return *it;
    break;
  }
  return std::nullopt;
}

AccountStore::Held::Held(AccountStore& store, uint32_t accountId) : store_(store), accountId_(accountId), outer_(tHeld) {
  tHeld = this;
}

AccountStore::Held::~Held() {
  Drop(nullptr);
  tHeld = outer_;
  if (undone_)
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
}

void AccountStore::OnUndone(std::function<void()> undo) {
  if (Held* held = HeldHere()) held->undo_.push_back(std::move(undo));
}

Kept AccountStore::Held::Commit(const AnsweredRequest* record) {
  AccountStore& s = store_;
  Kept kept = Kept::Unchanged;
  {
    std::lock_guard lock(s.mutex_);
    const auto byId = [&](uint32_t id) -> Account* {
      auto it = std::find_if(s.accounts_.begin(), s.accounts_.end(), [&](const auto& a) { return a.second.id == id; });
      return it == s.accounts_.end() ? nullptr : &it->second;
    };
    std::vector<std::pair<Account*, std::string>> changes;
    for (auto& [id, player] : staged_)
      if (Account* account = byId(id)) changes.emplace_back(account, std::move(player));
    staged_.clear();
    // The change and its record in one write: a copy after a crash finds both or neither.
    try {
      if (s.Keep(std::move(changes), byId(accountId_), record)) kept = Kept::Changed;
    } catch (const AccountWriteError&) {
      kept = Kept::Lost;  // said by Save
      undone_ = true;
    } catch (...) {
      undone_ = true;
      write_ = {};
      throw;
    }
  }
  if (kept != Kept::Lost) undo_.clear();
  write_ = {};
  return kept;
}

void AccountStore::Held::Drop(const AnsweredRequest* record) {
  if (record || !staged_.empty()) {
    std::lock_guard lock(store_.mutex_);
    undone_ = undone_ || !staged_.empty();
    staged_.clear();
    if (record)
      for (auto& [name, account] : store_.accounts_)
        if (account.id == accountId_) Remember(account, *record);
  }
  write_ = {};
}

void SessionStore::Put(uint32_t accountId, Session session) {
  std::lock_guard lock(mutex_);
  sessions_[accountId] = std::move(session);
}

std::optional<SessionStore::Session> SessionStore::Get(uint32_t accountId) const {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(accountId);
  if (it == sessions_.end()) return std::nullopt;
  return it->second;
}

}  // namespace varel::standin
