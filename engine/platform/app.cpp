/*
 * Holds the process-wide settings, quit flag, frame and sleep values and event listeners in one
 * state behind one mutex, and locks the data folder against a second client. Settings are resolved
 * to full paths either by Configure or, with defaults, on first read; folders are created later,
 * when their path is first asked for. Listeners, log output, folder creation and Prefs all run
 * with the mutex released, because it is not recursive and a call back into these functions would
 * deadlock.
 */
#include "engine/platform/app.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/platform/deferred_log.h"
#include "engine/platform/files.h"
#include "engine/platform/prefs.h"
#include "engine/platform/source_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Fixes the path against the current working directory, so a later change of directory can't shift
// it. Normalising is textual: "a/../b" becomes "b" without looking at links on disk.
std::string Absolute(const std::string& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  return (ec ? fs::path(p) : abs).lexically_normal().string();
}

// A variable that is set but empty counts as unset.
std::string DefaultDataRoot() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "varel").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "varel").string();
  return (fs::temp_directory_path() / "varel-data").string();
}

std::optional<std::string> AssetsNextToBinary() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  // Tries each folder upwards: for /opt/x/bin/app that is /opt/x/bin/assets, /opt/x/assets,
  // /opt/assets, then /assets.
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (IsFolder(dir / "assets")) return (dir / "assets").string();
    // The root is its own parent, so without this the loop would never end.
    if (dir == dir.root_path()) break;
  }
  return std::nullopt;
}

// An explicit folder that doesn't exist is an error, while a bad environment variable only warns
// and the search goes on. An empty result means none was found, and Resolve then leaves the
// streaming path empty too unless it was given.
std::string FindAssets(const std::string& flag, platform_files::DeferredLog& log) {
  if (!flag.empty()) {
    if (!IsFolder(flag)) throw PlatformError(fmt::format("assets folder not found: {}", flag));
    return Absolute(flag);
  }
  if (const char* env = std::getenv("VAREL_ASSETS"); env && *env) {
    if (IsFolder(env)) return Absolute(env);
    log.Warning(fmt::format("VAREL_ASSETS names no folder: {}", env));
  }
  if (auto found = AssetsNextToBinary()) return *found;
  if (fs::path src = fs::path(VAREL_SOURCE_DIR) / "assets"; IsFolder(src)) return src.string();
  log.Warning("no assets folder found: pass --assets or set VAREL_ASSETS");
  return {};
}

// Refused at start rather than at the first SDK call, which may come much later.
void CheckReadableFile(const std::string& path, const char* what) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw PlatformError(fmt::format("{} {} is a folder, not a file", what, path));
  std::string why;
  if (!platform_files::ReadAll(path, &why, platform_files::kSmallFileCap))
    throw PlatformError(fmt::format("{} {} cannot be read: {}", what, path, why));
}

// The name is joined to the data root as one folder, so a slash or ".." would lead out of it, and
// a zero byte would cut the path short in system calls.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Works on its own copy and throws on bad input, so callers store either a fully resolved result
// or nothing. The data root has to be settled before the cache path, which defaults to a folder
// inside it.
AppSettings Resolve(AppSettings s, platform_files::DeferredLog& log) {
  if (!IsPlainName(s.productName))
    throw PlatformError(fmt::format("product name must be a plain folder name: '{}'", s.productName));
  s.assetsPath = FindAssets(s.assetsPath, log);
  s.dataRoot = s.dataRoot.empty() ? DefaultDataRoot() : Absolute(s.dataRoot);
  if (s.streamingAssetsPath.empty()) {
    if (!s.assetsPath.empty()) s.streamingAssetsPath = (fs::path(s.assetsPath) / "StreamingAssets").string();
  } else {
    s.streamingAssetsPath = Absolute(s.streamingAssetsPath);
  }
  s.temporaryCachePath = s.temporaryCachePath.empty() ? (fs::path(s.dataRoot) / "cache").string()
                                                      : Absolute(s.temporaryCachePath);
  if (!s.hostSettingsPath.empty()) {
    s.hostSettingsPath = Absolute(s.hostSettingsPath);
    CheckReadableFile(s.hostSettingsPath, "host settings file");
  }
  return s;
}

using AnyListener = std::variant<std::function<void()>, std::function<void(bool)>>;
enum class Kind { LowMemory, Pause, Focus, Quit };

struct Listener {
  Kind kind;
  // Shared so that Raise can keep the callable alive after the lock is released, even if the
  // listener is removed meanwhile.
  std::shared_ptr<AnyListener> call;
};

struct AppState {
  std::mutex mutex;
  // Empty until Configure or the first read fills it in.
  std::optional<AppSettings> settings;
  // Folders are made on first use so that merely configuring never touches the disk. A failure is logged
  // once per configuration; later uses try again quietly.
  bool persistentMade = false;
  bool cacheMade = false;
  bool persistentFailed = false;
  bool cacheFailed = false;
  bool quitRequested = false;
  int sleepTimeout = app::kSystemSleepSetting;
  int targetFrameRate = app::kDefaultFrameRate;
  // Not rewound by Reset, so an id from before a reset can't remove a listener added after it.
  int nextId = 1;
  std::map<int, Listener> listeners;
};

AppState& State() {
  static AppState state;
  return state;
}

// Caller holds the lock; `log` is written after it is released.
const AppSettings& Current(AppState& s, platform_files::DeferredLog& log) {
  if (!s.settings) s.settings = Resolve(AppSettings{}, log);
  return *s.settings;
}

// The folder at `pick` of the current settings, made on first use (outside the lock: making it may log).
std::string MadeFolder(std::string (*pick)(const AppSettings&), bool AppState::*made, bool AppState::*failed) {
  // Runs in two locked steps with the disk work between them. The path is returned even when the
  // folder couldn't be made, so callers have to expect file operations on it to fail.
  auto& s = State();
  std::string path;
  {
    // Declared before the lock, hence destroyed after it: the order of these two lines is what
    // gets the messages written with the mutex free.
    platform_files::DeferredLog log;
    std::lock_guard lock(s.mutex);
    path = pick(Current(s, log));
    if (s.*made) return path;
  }
  // The folder is the client's own; what holds it is the user's.
  std::string error = platform_files::MakeFolder(path, fs::path(path).parent_path().string());
  bool report = false;
  {
    std::lock_guard lock(s.mutex);
    // Settings changed meanwhile: the flags belong to the new folder.
    if (s.settings && pick(*s.settings) == path) {
      if (error.empty()) s.*made = true;
      // Only the first failure since the last Configure is reported; the made flag stays false, so
      // the next call tries again.
      report = !error.empty() && !(s.*failed);
      if (report) s.*failed = true;
    }
  }
  if (report) console::Error(error);
  return path;
}

// The callable's signature has to fit the kind, since Raise picks the variant's alternative by
// whether it was given a flag: bool for pause and focus, no argument for low memory and quit.
int Add(Kind kind, AnyListener call) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.listeners.emplace(id, Listener{kind, std::make_shared<AnyListener>(std::move(call))});
  return id;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::LowMemory: return "low-memory";
    case Kind::Pause: return "pause";
    case Kind::Focus: return "focus";
    case Kind::Quit: return "quit";
  }
  return "?";
}

void Raise(Kind kind, std::optional<bool> flag) {
  std::vector<std::shared_ptr<AnyListener>> targets;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    for (auto& [id, l] : s.listeners)
      if (l.kind == kind) targets.push_back(l.call);
  }
  // Called outside the lock: a listener may add or remove listeners.
  for (auto& t : targets) {
    // Caught per listener, so one that throws a standard exception doesn't keep the rest from
    // being told.
    try {
      if (flag) std::get<std::function<void(bool)>>(*t)(*flag);
      else std::get<std::function<void()>>(*t)();
    } catch (const std::exception& e) {
      console::Error(fmt::format("{} listener failed: {}", KindName(kind), e.what()));
    }
  }
}

}  // namespace

// Accepts "--data x" and "--data=x"; the last occurrence wins and unknown arguments are ignored.
// "--database" matches neither form, because the character after the name must be '='.
void ReadAppFlags(AppSettings& settings, int argc, const char* const* argv) {
  const std::pair<std::string_view, std::string AppSettings::*> flags[] = {
      {"--assets", &AppSettings::assetsPath},
      {"--data", &AppSettings::dataRoot},
      {"--host-settings", &AppSettings::hostSettingsPath},
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    for (auto& [name, field] : flags) {
      if (arg == name) {
        if (i + 1 >= argc) throw PlatformError(fmt::format("{} needs a value", name));
        // Steps over the value so it isn't read as a flag itself; `arg` still views the flag's
        // name, so the remaining comparisons are unaffected.
        settings.*field = argv[++i];
      } else if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        settings.*field = std::string(arg.substr(name.size() + 1));
      }
    }
  }
}

namespace app {

void Configure(const AppSettings& settings) {
  platform_files::DeferredLog log;
  // Resolved before anything is saved or replaced: if it throws, the current settings stay in
  // force.
  AppSettings resolved = Resolve(settings, log);
  // Whatever was set and not saved belongs to the folder it was read from.
  Prefs::Save();
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.settings = std::move(resolved);
    s.persistentMade = false;
    s.cacheMade = false;
    s.persistentFailed = false;
    s.cacheFailed = false;
  }
  // Comes after the new settings are stored, so that the reload can see them.
  Prefs::Reload();
}

AppSettings Settings() {
  platform_files::DeferredLog log;
  std::lock_guard lock(State().mutex);
  return Current(State(), log);
}

std::string Version() { return Settings().version; }
std::string ProductName() { return Settings().productName; }
std::string CompanyName() { return Settings().companyName; }
std::string StreamingAssetsPath() { return Settings().streamingAssetsPath; }
std::string AssetsPath() { return Settings().assetsPath; }
std::string Platform() { return Settings().platform; }
bool IsPlayMode() { return Settings().playMode; }

std::string PersistentDataPath() {
  return MadeFolder([](const AppSettings& a) { return (fs::path(a.dataRoot) / a.productName).string(); },
                    &AppState::persistentMade, &AppState::persistentFailed);
}

std::string TemporaryCachePath() {
  return MadeFolder([](const AppSettings& a) { return a.temporaryCachePath; }, &AppState::cacheMade,
                    &AppState::cacheFailed);
}

void RequestQuit() {
  std::lock_guard lock(State().mutex);
  State().quitRequested = true;
}
bool QuitRequested() {
  std::lock_guard lock(State().mutex);
  return State().quitRequested;
}

void SetSleepTimeout(int value) {
  std::lock_guard lock(State().mutex);
  State().sleepTimeout = value;
}
int SleepTimeout() {
  std::lock_guard lock(State().mutex);
  return State().sleepTimeout;
}

void SetTargetFrameRate(int fps) {
  std::lock_guard lock(State().mutex);
  State().targetFrameRate = fps;
}
int TargetFrameRate() {
  std::lock_guard lock(State().mutex);
  return State().targetFrameRate;
}

int AddLowMemoryHandler(std::function<void()> handler) { return Add(Kind::LowMemory, std::move(handler)); }
int AddPauseListener(std::function<void(bool)> listener) { return Add(Kind::Pause, std::move(listener)); }
int AddFocusListener(std::function<void(bool)> listener) { return Add(Kind::Focus, std::move(listener)); }
int AddQuitListener(std::function<void()> listener) { return Add(Kind::Quit, std::move(listener)); }

// An unknown id does nothing. A raise that has already gathered its targets still calls the
// removed listener.
void RemoveListener(int id) {
  std::lock_guard lock(State().mutex);
  State().listeners.erase(id);
}

void RaiseLowMemory() { Raise(Kind::LowMemory, std::nullopt); }
void RaisePause(bool paused) { Raise(Kind::Pause, paused); }
void RaiseFocus(bool focused) { Raise(Kind::Focus, focused); }

void RaiseQuit() {
  Raise(Kind::Quit, std::nullopt);
  // Saved last, so that preferences set by quit listeners are written too.
  Prefs::Save();
}

// Settings and the folder flags are kept; only the run's own values and the listeners go.
void Reset() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.quitRequested = false;
  s.sleepTimeout = kSystemSleepSetting;
  s.targetFrameRate = kDefaultFrameRate;
  s.listeners.clear();
}

DataFolderLock::DataFolderLock() {
  AppSettings a = Settings();
  std::string folder = (fs::path(a.dataRoot) / a.productName).string();
  // Makes the folder directly rather than through PersistentDataPath, which would log a failure
  // and carry on where this has to throw.
  if (std::string error = platform_files::MakeFolder(folder, a.dataRoot); !error.empty())
    throw PlatformError(fmt::format("data folder {} cannot be used: {}", folder, error));
  path_ = (fs::path(folder) / kLockFileName).string();
  // The lock is truncated for the holder's id: never through a link planted in its place.
  std::string why;
  // Opened without O_TRUNC, because the lock isn't held yet and truncating would wipe the current
  // holder's id.
  fd_ = platform_files::OpenPlain(path_, O_RDWR | O_CREAT, 0644, why);
  if (fd_ < 0)
    throw PlatformError(fmt::format("data folder {} cannot be used: cannot open {}: {}", folder, path_, why));
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Kept at once, since pread and close may overwrite errno before it is examined.
    int err = errno;
    char holder[32] = {};
    ssize_t n = ::pread(fd_, holder, sizeof holder - 1, 0);
    ::close(fd_);
    fd_ = -1;
    std::string pid = n > 0 ? std::string(holder, size_t(n)) : std::string();
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    if (err == EWOULDBLOCK)
      throw PlatformError(fmt::format("data folder {} is in use by another client{}", folder,
                                      pid.empty() ? "" : " (process " + pid + ")"));
    throw PlatformError(fmt::format("data folder {} cannot be locked: {}", folder, std::strerror(err)));
  }
  // The holder's id, for the message the next client gives; the lock itself is what counts.
  std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first so a shorter id leaves no digits of a longer one: "42" written over "123456"
  // would otherwise leave "456" on the next line.
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
    int err = errno;
    ::close(fd_);
    // The destructor doesn't run when a constructor throws, so the descriptor has to be closed
    // here by hand.
    fd_ = -1;
    throw PlatformError(fmt::format("data folder {} cannot be used: cannot write {}: {}", folder, path_,
                                    std::strerror(err)));
  }
}

DataFolderLock::~DataFolderLock() {
  // Closing the descriptor lets go of the lock. The file itself stays, as its mere existence
  // doesn't stop the next client.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace app
}  // namespace engine
