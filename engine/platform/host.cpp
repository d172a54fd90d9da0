/*
 * Answers the engine's platform calls with one of two hosts: one for the desktop, which logs
 * phone-side effects or keeps them as files under the app's data folder, and one for tests, which
 * records calls and hands out queued answers. An SDK answer does not come back as a return value;
 * both hosts post it to the message queue in their shared base, and it arrives when that queue is
 * drained. One process-wide slot holds the current host, a desktop one until another is installed.
 * State sits behind mutexes that cannot be locked twice by the same thread, so callbacks from
 * callers run with the state lock released.
 */
#include "engine/platform/host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "engine/base/json_depth.h"
#include "engine/base/log.h"
#include "engine/net/http.h"
#include "engine/platform/app.h"
#include "engine/platform/deferred_log.h"
#include "engine/platform/desktop_sdk.h"
#include "engine/platform/files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Runs before a name becomes part of a path: "a/b" or ".." would lead out of the gallery folder,
// and a NUL would cut the path short in the system call. A name such as "..." passes, being an
// ordinary file name.
void CheckImageName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    throw PlatformError(fmt::format("gallery image needs a plain file name, not '{}'", name));
}


// An album's n-th name for `baseName`: `baseName` + ".png", then "_1", "_2", ... before the ending.
std::string ImageName(const std::string& baseName, int n) {
  // Two base names can meet: "shot" with n = 1 and "shot_1" with n = 0 both give "shot_1.png".
  // Callers therefore look whether a name is taken rather than keep a counter.
  return n == 0 ? baseName + ".png" : fmt::format("{}_{}.png", baseName, n);
}

// Each pair brings its own leading space, so the result can follow the report text directly: a=1
// and b=2 give " a=1 b=2", and no provider gives nothing. A provider that throws costs the report
// its extras, not the report itself.
std::string ExtrasText(const CrashExtrasProvider& provider) {
  if (!provider) return {};
  try {
    CrashExtras extras = provider();
    std::string out;
    for (auto& [k, v] : extras) out += fmt::format(" {}={}", k, v);
    return out;
  } catch (const std::exception& e) {
    return fmt::format(" (extras failed: {})", e.what());
  }
}

// Owner-only whatever mode it was found with, never through a link (a link there could send the reports,
// which carry the device id, to any file), and not blocking on a pipe put in its place. The reason when it
// cannot be opened so.
int OpenCrashLog(const std::string& path, std::string& error) {
  int fd = platform_files::OpenPlain(path, O_WRONLY | O_APPEND | O_CREAT, 0600, error);
  if (fd < 0) return -1;
  struct stat st {};
  // The mode given at opening counts only when the file is created, so one that was already there
  // with, say, 0644 is tightened here, before anything is written to it.
  if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
    // The reason is put into words before close, which may change errno.
    error = fmt::format("it cannot be made owner-only: {}", std::strerror(errno));
    ::close(fd);
    return -1;
  }
  return fd;
}

// Appends one report. A report that would take the file past the limit first moves it to the one older
// copy (replacing the copy before it). The reason when the report is not kept, else empty.
std::string AppendCrashReport(const std::string& path, const std::string& line) {
  std::string error;
  int fd = OpenCrashLog(path, error);
  if (fd < 0) return error;
  struct stat st {};
  // With a limit of 1000 bytes, a 900-byte file still takes a 100-byte line, while a 101-byte one
  // rotates it first. An empty file is not rotated, so a single line longer than the limit is
  // written whole and does not push out the older copy.
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && size_t(st.st_size) + line.size() > DesktopHost::kCrashLogLimit) {
    ::close(fd);
    const std::string older = path + DesktopHost::kCrashLogOlderSuffix;
    if (::rename(path.c_str(), older.c_str()) != 0) return fmt::format("cannot rotate it: {}", std::strerror(errno));
    // The rename took the name away, so this makes a fresh, owner-only file.
    fd = OpenCrashLog(path, error);
    if (fd < 0) return error;
  }
  if (const int err = platform_files::WriteFully(fd, line.data(), line.size())) error = std::strerror(err);
  ::close(fd);
  return error;
}

// The object and method that SDK answers are addressed to. One pair serves the whole process,
// whichever host is installed, and has its own mutex because answers may be made on any thread.
struct SdkReceiver {
  std::mutex mutex;
  std::string objectName = "SdkBridge";
  std::string methodName = "OnSdkMessage";
};

// Built on first use, so it is ready even for a call made while other statics are still being set
// up.
SdkReceiver& Receiver() {
  static SdkReceiver receiver;
  return receiver;
}

}  // namespace

// ---- HostResult

HostResult HostResult::FromInt(int value) {
  // The fields of the other kinds keep their defaults; the accessors below turn to their fallback
  // instead of converting.
  HostResult r;
  r.kind_ = Kind::Int;
  r.int_ = value;
  return r;
}

HostResult HostResult::FromText(std::string text) {
  HostResult r;
  r.kind_ = Kind::Text;
  r.text_ = std::move(text);
  return r;
}

HostResult HostResult::FromFields(std::map<std::string, int> fields) {
  HostResult r;
  r.kind_ = Kind::Object;
  r.fields_ = std::move(fields);
  return r;
}

// No conversion between kinds: FromText("5").AsInt(0) is 0, and FromInt(5).AsText("") is empty.
int HostResult::AsInt(int fallback) const { return kind_ == Kind::Int ? int_ : fallback; }
std::string HostResult::AsText(const std::string& fallback) const { return kind_ == Kind::Text ? text_ : fallback; }

// Needs no look at the kind: FromInt and FromText leave the map empty, so for them every name
// gives the fallback.
int HostResult::Field(const std::string& name, int fallback) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? fallback : it->second;
}

bool HostResult::HasField(const std::string& name) const { return fields_.count(name) != 0; }

// ---- Host message queue

void Host::PostMessage(HostMessage message) {
  std::lock_guard lock(messagesMutex_);
  messages_.push_back(std::move(message));
}

// Takes the whole queue in one swap and delivers with the lock released, so `deliver` may post
// messages itself. Those wait for the next drain, which keeps two messages that answer each other
// from looping here. The count returned includes messages whose delivery failed.
size_t Host::DrainMessages(const std::function<void(const HostMessage&)>& deliver) {
  std::deque<HostMessage> batch;
  {
    std::lock_guard lock(messagesMutex_);
    batch.swap(messages_);
  }
  for (auto& m : batch) {
    // Caught per message, so that one failing receiver does not cost the others in the batch their
    // delivery.
    try {
      deliver(m);
    } catch (const std::exception& e) {
      console::Error(fmt::format("host message {}.{} failed: {}", m.objectName, m.methodName, e.what()));
    }
  }
  return batch.size();
}

// Messages already taken by a running DrainMessages are no longer counted, delivered or not.
size_t Host::PendingMessages() const {
  std::lock_guard lock(messagesMutex_);
  return messages_.size();
}

// ---- DesktopHost

struct DesktopHost::State {
  // Guards the fields below other than crashLogMutex. Credential reads and writes go through the
  // file with it held, so two threads that set different keys cannot overwrite each other's
  // change.
  std::mutex mutex;
  std::string clipboard;
  std::string crashAppId;
  CrashExtrasProvider extras;
  // Fixed when the agent starts, so that a report (made from inside a log listener) needs no path lookup.
  std::string crashLogPath;
  // Set by the first report that cannot be kept and cleared when the agent starts, which limits
  // the warning to one per start.
  bool crashLogFailed = false;
  // Held while a report is appended, so that two never rotate the file at once.
  std::mutex crashLogMutex;
  // Both caches belong to the file they were read from and are read again when the app's paths change.
  std::optional<std::string> answersPath;
  // The text to post back for each SDK code. While answersPath is unset nothing has been read; an
  // empty path is a value of its own and counts as read.
  std::map<int, std::string> answers;
  std::optional<std::string> credentialsPath;
  std::map<std::string, std::string> credentials;
  // The file was there but could not be read: kept aside before the first write replaces it.
  bool credentialsUnreadable = false;

  // Caller holds the lock; `log` is written after it is released.
  std::map<std::string, std::string>& CredentialsAt(const std::string& path, platform_files::DeferredLog& log);
  void KeepCredentials(const std::string& path, std::map<std::string, std::string> values,
                       platform_files::DeferredLog& log);
};

DesktopHost::DesktopHost() : state_(std::make_unique<State>()) {}
// Defined here because the unique_ptr can delete State only where the type is complete.
DesktopHost::~DesktopHost() = default;

bool DesktopHost::HasAndroidHelper() { return false; }

HostResult DesktopHost::CallAndroidHelper(const std::string&, const HostArgs&) { return {}; }

// Has no effect beyond the log line: name "x" with arguments "1" and "2" logs "host: x(1, 2)".
HostResult DesktopHost::Call(const std::string& name, const HostArgs& args) {
  console::Log(fmt::format("host: {}({})", name, fmt::join(args, ", ")));
  return {};
}

namespace {

// The caller holds the host's lock: lines go to `log`, written once it is released.
std::map<int, std::string> ReadSdkAnswers(const std::string& path, platform_files::DeferredLog& log) {
  std::map<int, std::string> answers;
  // No settings file configured is a normal case and is not logged.
  if (path.empty()) return answers;
  std::string why;
  auto text = platform_files::ReadAll(path, &why, platform_files::kSmallFileCap);
  if (!text) {
    log.Error(fmt::format("host settings {} cannot be read ({}); SDK calls get no answers", path, why));
    return answers;
  }
  // Checked on the raw text, so that a deeply nested tree is not built at all; dump() further down
  // walks a value recursively.
  if (!JsonWithinDepth(*text)) {
    log.Error(fmt::format("host settings {} nests deeper than {} levels; SDK calls get no answers", path,
                          kJsonDepthLimit));
    return answers;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // line tests.
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log.Error(fmt::format("host settings {} is not a JSON object; SDK calls get no answers", path));
    return answers;
  }
  auto it = doc.find("sdkAnswers");
  if (it == doc.end()) return answers;
  if (!it->is_object()) {
    log.Error(fmt::format("host settings {}: sdkAnswers is not an object", path));
    return answers;
  }
  // stoi stops at the first character that is no digit, so the whole key must have been used: "12"
  // uses 2 of 2 and is taken, "12x" uses 2 of 3 and is skipped. An empty key, "abc" or a number
  // too large for int throws, which sets `used` to 0. A bad key drops only its own entry.
  for (auto& [key, value] : it->items()) {
    size_t used = 0;
    int code = 0;
    try {
      code = std::stoi(key, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || used != key.size()) {
      log.Error(fmt::format("host settings {}: '{}' is not an SDK code", path, key));
      continue;
    }
    // A string goes out as it stands; anything else goes out as JSON text, so an answer may be
    // written in the file as an object: {"ok": true} is sent as {"ok":true}.
    answers[code] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  return answers;
}

}  // namespace

// An answer from the settings file wins over the built-in one from desktop_sdk. When neither has
// one, nothing is posted and the caller hears nothing back.
void DesktopHost::SdkCall(int code, const std::string& text) {
  std::string path = app::Settings().hostSettingsPath;
  std::optional<std::string> answer;
  {
    // Declared before the lock on purpose: locals are destroyed in reverse order, so the mutex is
    // free by the time the lines are written. A log listener may report a crash to this host,
    // which takes the same mutex and would otherwise deadlock.
    platform_files::DeferredLog log;
    std::lock_guard lock(state_->mutex);
    // Only a change of path causes a new read, so edits to the same file are not seen while this
    // host lives. The path is recorded after a failed read too, which keeps its error from being
    // logged at every call.
    if (state_->answersPath != path) {
      state_->answers = ReadSdkAnswers(path, log);
      state_->answersPath = path;
    }
    if (auto it = state_->answers.find(code); it != state_->answers.end()) answer = it->second;
  }
  if (!answer) answer = desktop_sdk::Answer(code, text);
  // The text may carry the player's secrets, so only the code is logged.
  console::Log(fmt::format("host: sdk call {} ({})", code, answer ? "answered" : "no answer"));
  if (answer) PostMessage(host::SdkAnswer(std::move(*answer)));
}

void DesktopHost::OpenUrl(const std::string& url) {
  console::Log(fmt::format("host: open url {}", http::MaskedUrl(url)));
}

void DesktopHost::SetClipboardText(const std::string& text) {
  {
    std::lock_guard lock(state_->mutex);
    state_->clipboard = text;
  }
  // Logged as the other phone-side effects are; the text itself may be the player's to keep.
  console::Log(fmt::format("host: clipboard set ({} bytes)", text.size()));
}

std::string DesktopHost::ClipboardText() {
  std::lock_guard lock(state_->mutex);
  return state_->clipboard;
}

void DesktopHost::Vibrate() { console::Log("host: vibrate"); }

bool DesktopHost::HasGalleryPermission() { return true; }
bool DesktopHost::RequestGalleryPermission() { return true; }
GalleryPermission DesktopHost::GalleryPermissionState() { return GalleryPermission::Granted; }

std::string DesktopHost::SaveImageToAlbum(const std::vector<uint8_t>& bytes, const std::string& album,
                                          const std::string& baseName) {
  // The names are checked outside the try: a bad name throws to the caller, while a failure to
  // save is logged and returns an empty name.
  CheckImageName(album);
  CheckImageName(baseName);
  const std::string product = app::PersistentDataPath();
  const fs::path folder = fs::path(product) / "Gallery" / album;
  std::string path;
  try {
    // From the product folder down, as every folder of the client's: what is no folder at the gallery or the
    // album is kept aside, and the names are looked for in a real folder.
    if (const std::string error = platform_files::MakeFolder(folder.string(), product); !error.empty())
      throw PlatformError(error);
    std::string why;
    // With shot.png and shot_1.png in the album, "shot" is saved as shot_2.png.
    const auto free = platform_files::FreeName([&](int n) { return (folder / ImageName(baseName, n)).string(); }, why);
    if (!free) throw PlatformError(fmt::format("no free name for {}.png in {}: {}", baseName, folder.string(), why));
    path = *free;
    platform_files::WriteAtomic(path, std::string(bytes.begin(), bytes.end()));
  } catch (const std::exception& e) {
    console::Error(fmt::format("image not saved to the gallery: {}", e.what()));
    return {};
  }
  console::Log(fmt::format("host: image saved to {}", path));
  // Only the name inside the album goes back, since the caller cannot tell beforehand which number
  // was free.
  return fs::path(path).filename().string();
}

// Unlike SaveImageToAlbum, it uses the name exactly as given, adds no ".png", and replaces an
// image already saved under it.
bool DesktopHost::SaveImageToGallery(const std::vector<uint8_t>& bytes, const std::string& name) {
  CheckImageName(name);
  std::string path = (fs::path(app::PersistentDataPath()) / "Gallery" / name).string();
  try {
    platform_files::WriteAtomic(path, std::string(bytes.begin(), bytes.end()));
  } catch (const std::exception& e) {
    console::Error(fmt::format("image not saved to the gallery: {}", e.what()));
    return false;
  }
  console::Log(fmt::format("host: image saved to {}", path));
  return true;
}

std::string DesktopHost::CrashLogPath() {
  return (fs::path(app::PersistentDataPath()) / kCrashLogName).string();
}

// Starting again takes the data folder's current path and lets a later failure be warned about
// once more.
void DesktopHost::CrashAgentStart(const std::string& appId) {
  std::string path = CrashLogPath();
  {
    std::lock_guard lock(state_->mutex);
    state_->crashAppId = appId;
    state_->crashLogPath = path;
    state_->crashLogFailed = false;
  }
  console::Log(fmt::format("host: crash agent started for {}, reports go to {}", appId, path));
}

// Works in three steps: copy the state under its lock, append under the file's lock, then note a
// failure under the state lock again. The two locks are not held together, so a slow disk does not
// hold up clipboard or credential calls.
void DesktopHost::CrashAgentReport(const std::string& text) {
  std::string appId, path;
  CrashExtrasProvider extras;
  {
    std::lock_guard lock(state_->mutex);
    appId = state_->crashAppId;
    extras = state_->extras;
    path = state_->crashLogPath;
  }
  // A report made before the agent started still goes to the usual file, marked "agent not
  // started".
  if (path.empty()) path = CrashLogPath();
  // The provider runs outside the lock: it may call back into the host.
  std::string line = fmt::format("crash report [{}]: {}{}\n", appId.empty() ? "agent not started" : appId, text,
                                 ExtrasText(extras));
  // Never echoed: a report carries the device's identifier.
  std::string error;
  {
    std::lock_guard file(state_->crashLogMutex);
    error = AppendCrashReport(path, line);
  }
  if (error.empty()) return;
  // Read and set under one lock, so of two threads failing together one sees false and warns,
  // while the other sees true and stays quiet. The warning itself is logged after the lock is
  // released.
  bool first = false;
  {
    std::lock_guard lock(state_->mutex);
    first = !state_->crashLogFailed;
    state_->crashLogFailed = true;
  }
  // A warning, once: the agent reports error lines only, so this one does not come back here.
  if (first) console::Warning(fmt::format("crash reports cannot be kept in {}: {}", path, error));
}

// A report already under way works on its own copy and finishes with the provider it started with.
void DesktopHost::SetCrashExtrasProvider(CrashExtrasProvider provider) {
  std::lock_guard lock(state_->mutex);
  state_->extras = std::move(provider);
}

namespace {

// `unreadable` tells whether a file was there that could not be read.
std::map<std::string, std::string> ReadCredentials(const std::string& path, platform_files::DeferredLog& log,
                                                   bool& unreadable) {
  std::map<std::string, std::string> values;
  unreadable = false;
  // No file is the normal first start: an empty store, no error and nothing to keep aside.
  if (!platform_files::Present(path)) return values;
  // Stands for text that was read but does not parse; ReadAll puts its own reason here when the
  // read fails.
  std::string why = "no JSON object";
  auto text = platform_files::ReadAll(path, &why, platform_files::kSmallFileCap);
  // A failed read, nesting that is too deep and a syntax error all end as a discarded value, so
  // one test handles the three.
  json doc = text && JsonWithinDepth(*text) ? json::parse(*text, nullptr, false) : json(json::value_t::discarded);
  if (doc.is_discarded() || !doc.is_object()) {
    log.Error(fmt::format("credential store {} is unreadable ({}); starting empty", path, why));
    unreadable = true;
    return values;
  }
  // Only strings are taken: {"a": "x", "b": 5} loads as just a. Writes save the loaded map, so b
  // is gone from the file after the next one.
  for (auto& [k, v] : doc.items())
    if (v.is_string()) values[k] = v.get<std::string>();
  return values;
}

}  // namespace

namespace {

// Worked out for each call, which is how CredentialsAt notices that the data folder has changed.
std::string CredentialsFile() { return (fs::path(app::PersistentDataPath()) / "credentials.json").string(); }

void WriteCredentials(const std::string& path, const std::map<std::string, std::string>& values) {
  json doc(values);
  std::string text;
  try {
    // dump throws on text that is not valid UTF-8. The text is complete before the file is
    // touched, so such a value leaves the stored file as it was.
    text = doc.dump(2) + "\n";
  } catch (const json::exception&) {
    // The library's message quotes the offending byte, which may belong to a secret; this fixed
    // text does not.
    throw PlatformError("credentials must be UTF-8 text");
  }
  // Owner-only: the store holds the player's login secrets.
  platform_files::WriteAtomic(path, text, 0600);
}

}  // namespace

std::map<std::string, std::string>& DesktopHost::State::CredentialsAt(const std::string& path,
                                                                     platform_files::DeferredLog& log) {
  // An unreadable file also counts as loaded: it is reported once, the store starts empty, and
  // credentialsUnreadable remembers that the file must not simply be replaced.
  if (credentialsPath != path) {
    credentials = ReadCredentials(path, log, credentialsUnreadable);
    credentialsPath = path;
  }
  // The reference is good only while the caller holds the lock, as a later call may replace the
  // map's contents.
  return credentials;
}

void DesktopHost::State::KeepCredentials(const std::string& path, std::map<std::string, std::string> values,
                                         platform_files::DeferredLog& log) {
  // The flag is cleared only after KeepAside has returned. If that throws, the file is still in
  // place, nothing is written over it, and the next write tries again.
  if (credentialsUnreadable) {
    // The player's secrets may still be recovered from it.
    if (auto aside = platform_files::KeepAside(path))
      log.Warning(fmt::format("the unreadable credential store is kept as {}", *aside));
    credentialsUnreadable = false;
  }
  // Disk first, then memory: when the write throws, the cache still holds the old values and
  // GetCredential does not report a change that was not saved.
  WriteCredentials(path, values);
  credentials = std::move(values);
}

// A key stored with an empty value returns that empty text; only a missing key returns nothing.
std::optional<std::string> DesktopHost::GetCredential(const std::string& key) {
  std::string path = CredentialsFile();
  platform_files::DeferredLog log;
  std::lock_guard lock(state_->mutex);
  auto& values = state_->CredentialsAt(path, log);
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

void DesktopHost::SetCredential(const std::string& key, const std::string& value) {
  std::string path = CredentialsFile();
  platform_files::DeferredLog log;
  std::lock_guard lock(state_->mutex);
  // Plain `auto` makes a copy here, where GetCredential binds a reference. The edit must not reach
  // the cache before KeepCredentials has written it.
  auto values = state_->CredentialsAt(path, log);
  values[key] = value;
  state_->KeepCredentials(path, std::move(values), log);
}

void DesktopHost::DeleteCredential(const std::string& key) {
  std::string path = CredentialsFile();
  platform_files::DeferredLog log;
  std::lock_guard lock(state_->mutex);
  auto values = state_->CredentialsAt(path, log);
  // Deleting an absent key writes nothing. An unreadable store loads as empty, so a delete does
  // not move its file aside either.
  if (!values.erase(key)) return;
  state_->KeepCredentials(path, std::move(values), log);
}

// ---- TestHost

struct TestHost::State {
  mutable std::mutex mutex;
  std::vector<HostCallRecord> calls;
  // Answers wait in order for each call name and are used up one per call.
  std::map<std::string, std::deque<HostResult>> answers;
  std::map<int, std::deque<std::string>> sdkAnswers;
  bool androidHelper = true;
  GalleryPermission galleryPermission = GalleryPermission::Granted;
  std::string clipboard;
  std::string crashAppId;
  CrashExtrasProvider extras;
  // Gallery images are keyed by plain name and album images by "album/name". The two cannot
  // collide, because CheckImageName refuses a slash in either part.
  std::map<std::string, std::vector<uint8_t>> images;
  std::map<std::string, std::string> credentials;

  // Caller holds the lock.
  void Record(std::string name, HostArgs args = {}) { calls.push_back({std::move(name), std::move(args)}); }
  // Takes the oldest queued answer; nothing when none is left, and the caller then falls back to
  // its own default.
  std::optional<HostResult> Answer(const std::string& name) {
    auto it = answers.find(name);
    if (it == answers.end() || it->second.empty()) return std::nullopt;
    HostResult r = std::move(it->second.front());
    it->second.pop_front();
    return r;
  }
};

TestHost::TestHost() : state_(std::make_unique<State>()) {}
TestHost::~TestHost() = default;

std::vector<HostCallRecord> TestHost::Calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

std::vector<HostCallRecord> TestHost::CallsNamed(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  std::vector<HostCallRecord> out;
  for (auto& c : state_->calls)
    if (c.name == name) out.push_back(c);
  return out;
}

size_t TestHost::CallCount(const std::string& name) const { return CallsNamed(name).size(); }

// Forgets only the records; queued answers, permissions, images and credentials stay.
void TestHost::ClearCalls() {
  std::lock_guard lock(state_->mutex);
  state_->calls.clear();
}

// Call and CallAndroidHelper look up the name they are given, so both draw on one queue when the
// names match. Other calls that consult the queue use their own method name. Some, such as Vibrate
// and OpenUrl, do not consult it, and an answer queued for them stays unused.
void TestHost::QueueAnswer(const std::string& callName, HostResult answer) {
  std::lock_guard lock(state_->mutex);
  state_->answers[callName].push_back(std::move(answer));
}

void TestHost::QueueSdkAnswer(int code, std::string text) {
  std::lock_guard lock(state_->mutex);
  state_->sdkAnswers[code].push_back(std::move(text));
}

void TestHost::SetHasAndroidHelper(bool present) {
  std::lock_guard lock(state_->mutex);
  state_->androidHelper = present;
}

void TestHost::SetGalleryPermission(bool granted) {
  std::lock_guard lock(state_->mutex);
  state_->galleryPermission = granted ? GalleryPermission::Granted : GalleryPermission::Denied;
}

void TestHost::SetGalleryPermissionState(GalleryPermission state) {
  std::lock_guard lock(state_->mutex);
  state_->galleryPermission = state;
}

std::map<std::string, std::vector<uint8_t>> TestHost::SavedImages() const {
  std::lock_guard lock(state_->mutex);
  return state_->images;
}

bool TestHost::HasAndroidHelper() {
  std::lock_guard lock(state_->mutex);
  state_->Record("HasAndroidHelper");
  return state_->androidHelper;
}

HostResult TestHost::CallAndroidHelper(const std::string& method, const HostArgs& args) {
  std::lock_guard lock(state_->mutex);
  state_->Record(method, args);
  return state_->Answer(method).value_or(HostResult{});
}

HostResult TestHost::Call(const std::string& name, const HostArgs& args) {
  std::lock_guard lock(state_->mutex);
  state_->Record(name, args);
  return state_->Answer(name).value_or(HostResult{});
}

void TestHost::SdkCall(int code, const std::string& text) {
  std::optional<std::string> answer;
  {
    std::lock_guard lock(state_->mutex);
    state_->Record("SdkCall", {std::to_string(code), text});
    // An answer queued for this very code goes first; the general "SdkCall" queue is touched only
    // when there is none.
    if (auto it = state_->sdkAnswers.find(code); it != state_->sdkAnswers.end() && !it->second.empty()) {
      answer = std::move(it->second.front());
      it->second.pop_front();
    } else if (auto any = state_->Answer("SdkCall")) {
      // A queued answer that is not text is still an answer: it posts an empty message, whereas an
      // empty queue posts none.
      answer = any->AsText("");
    }
  }
  if (answer) PostMessage(host::SdkAnswer(std::move(*answer)));
}

void TestHost::OpenUrl(const std::string& url) {
  std::lock_guard lock(state_->mutex);
  state_->Record("OpenUrl", {url});
}

void TestHost::SetClipboardText(const std::string& text) {
  std::lock_guard lock(state_->mutex);
  state_->Record("SetClipboardText", {text});
  state_->clipboard = text;
}

std::string TestHost::ClipboardText() {
  std::lock_guard lock(state_->mutex);
  state_->Record("ClipboardText");
  // A queued answer stands in for one read and leaves the stored text alone: after setting "a" and
  // queueing "b", the first read gives "b" and the next "a".
  if (auto a = state_->Answer("ClipboardText")) return a->AsText("");
  return state_->clipboard;
}

void TestHost::Vibrate() {
  std::lock_guard lock(state_->mutex);
  state_->Record("Vibrate");
}

bool TestHost::HasGalleryPermission() {
  std::lock_guard lock(state_->mutex);
  state_->Record("HasGalleryPermission");
  // Overrides this one check without changing the stored permission. An answer that is not an int
  // counts as no.
  if (auto a = state_->Answer("HasGalleryPermission")) return a->AsInt(0) != 0;
  return state_->galleryPermission == GalleryPermission::Granted;
}

GalleryPermission TestHost::GalleryPermissionState() {
  std::lock_guard lock(state_->mutex);
  state_->Record("GalleryPermissionState");
  return state_->galleryPermission;
}

bool TestHost::RequestGalleryPermission() {
  std::lock_guard lock(state_->mutex);
  state_->Record("RequestGalleryPermission");
  // Here the queued answer is the player's choice and lasts. Yes grants; no turns Granted into
  // Denied but keeps any other state, so one set through SetGalleryPermissionState survives a
  // refusal. With nothing queued the state stays as it is.
  if (auto a = state_->Answer("RequestGalleryPermission")) {
    if (a->AsInt(0) != 0)
      state_->galleryPermission = GalleryPermission::Granted;
    else if (state_->galleryPermission == GalleryPermission::Granted)
      state_->galleryPermission = GalleryPermission::Denied;
  }
  return state_->galleryPermission == GalleryPermission::Granted;
}

bool TestHost::SaveImageToGallery(const std::vector<uint8_t>& bytes, const std::string& name) {
  CheckImageName(name);
  std::lock_guard lock(state_->mutex);
  // The record holds the image's size, not its bytes; a test finds those in SavedImages when the
  // save succeeded.
  state_->Record("SaveImageToGallery", {name, std::to_string(bytes.size())});
  bool saved = true;
  if (auto a = state_->Answer("SaveImageToGallery")) saved = a->AsInt(0) != 0;
  if (saved) state_->images[name] = bytes;
  return saved;
}

std::string TestHost::SaveImageToAlbum(const std::vector<uint8_t>& bytes, const std::string& album,
                                       const std::string& baseName) {
  CheckImageName(album);
  CheckImageName(baseName);
  std::lock_guard lock(state_->mutex);
  // Numbers names as the desktop host does, but against the images in memory: with "trip/shot.png"
  // saved, "shot" in "trip" becomes "shot_1.png".
  int n = 0;
  while (state_->images.count(album + "/" + ImageName(baseName, n)) > 0) ++n;
  const std::string name = ImageName(baseName, n);
  // The record carries the chosen name, even when the queued answer then refuses the save. A
  // refused name stays free, so the next try gets the same one.
  state_->Record("SaveImageToAlbum", {album, name, std::to_string(bytes.size())});
  bool saved = true;
  if (auto a = state_->Answer("SaveImageToAlbum")) saved = a->AsInt(0) != 0;
  if (!saved) return {};
  state_->images[album + "/" + name] = bytes;
  return name;
}

void TestHost::CrashAgentStart(const std::string& appId) {
  std::lock_guard lock(state_->mutex);
  state_->Record("CrashAgentStart", {appId});
  state_->crashAppId = appId;
}

void TestHost::CrashAgentReport(const std::string& text) {
  CrashExtrasProvider extras;
  {
    std::lock_guard lock(state_->mutex);
    // Copied so that it can run unlocked. Host calls the provider makes are recorded ahead of the
    // report itself.
    extras = state_->extras;
  }
  HostArgs args{text};
  if (extras) {
    try {
      // The provider runs once, and its result lives until the loop ends. The record is the report
      // text followed by one "k=v" argument for each extra.
      for (auto& [k, v] : extras()) args.push_back(k + "=" + v);
    } catch (const std::exception& e) {
      args.push_back(fmt::format("(extras failed: {})", e.what()));
    }
  }
  std::lock_guard lock(state_->mutex);
  state_->Record("CrashAgentReport", std::move(args));
}

void TestHost::SetCrashExtrasProvider(CrashExtrasProvider provider) {
  std::lock_guard lock(state_->mutex);
  state_->Record("SetCrashExtrasProvider");
  state_->extras = std::move(provider);
}

std::optional<std::string> TestHost::GetCredential(const std::string& key) {
  std::lock_guard lock(state_->mutex);
  state_->Record("GetCredential", {key});
  auto it = state_->credentials.find(key);
  if (it == state_->credentials.end()) return std::nullopt;
  return it->second;
}

void TestHost::SetCredential(const std::string& key, const std::string& value) {
  std::lock_guard lock(state_->mutex);
  // The value is a secret: the record shows only that one was set.
  state_->Record("SetCredential", {key});
  state_->credentials[key] = value;
}

// Recorded even when the key was not there, so a test can see the attempt.
void TestHost::DeleteCredential(const std::string& key) {
  std::lock_guard lock(state_->mutex);
  state_->Record("DeleteCredential", {key});
  state_->credentials.erase(key);
}

// ---- the current host

namespace {

// The slot is not empty at any time: it starts with a desktop host, and Install puts one in place
// of a null pointer.
struct Installed {
  std::mutex mutex;
  std::shared_ptr<Host> host = std::make_shared<DesktopHost>();
};

Installed& Slot() {
  static Installed slot;
  return slot;
}

}  // namespace

namespace host {

// The caller shares ownership, so the host it got stays alive even if another is installed while
// it is in use.
std::shared_ptr<Host> Current() {
  std::lock_guard lock(Slot().mutex);
  return Slot().host;
}

// Each host has its own message queue, so messages still waiting in the replaced one are no longer
// reached by host::DrainMessages.
void Install(std::shared_ptr<Host> h) {
  if (!h) h = std::make_shared<DesktopHost>();
  std::lock_guard lock(Slot().mutex);
  // The last reference to the old host may go here with the slot locked, so a host's destructor
  // must not call Current or Install.
  Slot().host = std::move(h);
}

std::shared_ptr<TestHost> InstallTestHost() {
  auto h = std::make_shared<TestHost>();
  Install(h);
  return h;
}

size_t DrainMessages(const std::function<void(const HostMessage&)>& deliver) {
  // The temporary pointer keeps the host alive for the whole drain, so `deliver` may install
  // another one.
  return Current()->DrainMessages(deliver);
}

// Both names change under one lock, so no answer goes to a new object with an old method.
void SetSdkReceiver(std::string objectName, std::string methodName) {
  std::lock_guard lock(Receiver().mutex);
  Receiver().objectName = std::move(objectName);
  Receiver().methodName = std::move(methodName);
}

// The address is fixed when the answer is made: a later SetSdkReceiver does not redirect messages
// already queued.
HostMessage SdkAnswer(std::string text) {
  std::lock_guard lock(Receiver().mutex);
  return {Receiver().objectName, Receiver().methodName, std::move(text)};
}

}  // namespace host
}  // namespace engine
