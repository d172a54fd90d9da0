#pragma once
// Application facts and paths, and the notifications the frame loop passes on from the host
// (pause, focus, quit, low memory).
#include <functional>
#include <string>

#include "engine/platform/error.h"

namespace engine {

// Filled at start. Empty paths mean "the default", resolved by app::Configure.
struct AppSettings {
  std::string version = "1.0.0";
  std::string productName = "TheLegendOfVarel";
  std::string companyName = "Varel";
  // The writable persistent folder; default $XDG_DATA_HOME/varel, else ~/.local/share/varel.
  std::string dataRoot;
  // Default: <assets>/StreamingAssets.
  std::string streamingAssetsPath;
  // Default: <dataRoot>/cache.
  std::string temporaryCachePath;
  // The built-in content (the repository's assets/ folder). When empty it is looked for in the env var
  // VAREL_ASSETS, then next to the binary (assets, ../assets, ../../assets, ...), then in the source tree.
  std::string assetsPath;
  // Optional JSON file with the desktop host's fixed SDK answers (see DesktopHost).
  std::string hostSettingsPath;
  // The client always takes the Android paths.
  std::string platform = "Android";
  bool playMode = true;
};

// Reads the flags the platform knows from a command line: --assets DIR, --data DIR, --host-settings FILE
// (also as --flag=value). Other arguments are left for the caller. A known flag without a value throws
// PlatformError.
void ReadAppFlags(AppSettings& settings, int argc, const char* const* argv);

namespace app {

// Resolves the defaults and makes these the settings. Throws PlatformError for a product name that is empty
// or holds a path separator, for an assets folder given explicitly that does not exist, and for a host
// settings file that cannot be read.
// Unsaved preferences are saved to the old data folder first; the new folder's are read on next use.
void Configure(const AppSettings& settings);
// The settings in force, defaults resolved (configured with defaults on first use).
AppSettings Settings();

std::string Version();
std::string ProductName();
std::string CompanyName();
// <dataRoot>/<productName>; created on first use.
std::string PersistentDataPath();
std::string StreamingAssetsPath();
// Created on first use.
std::string TemporaryCachePath();
// Empty (with a warning) when no assets folder was found.
std::string AssetsPath();
std::string Platform();
bool IsPlayMode();

// The client asks to quit; the loop reads the request and ends the run (and then calls RaiseQuit).
void RequestQuit();
bool QuitRequested();

// Screen sleep timeout in seconds, or one of these. Stored only: there is no screen to dim.
inline constexpr int kNeverSleep = -1;
inline constexpr int kSystemSleepSetting = -2;
void SetSleepTimeout(int value);
int SleepTimeout();

// Frames per second the loop aims at; kDefaultFrameRate lets the loop choose.
inline constexpr int kDefaultFrameRate = -1;
void SetTargetFrameRate(int fps);
int TargetFrameRate();

// Listeners are called in the order added. One that throws is logged and the others still run.
// Each Add returns an id for RemoveListener.
int AddLowMemoryHandler(std::function<void()> handler);
int AddPauseListener(std::function<void(bool paused)> listener);
int AddFocusListener(std::function<void(bool focused)> listener);
int AddQuitListener(std::function<void()> listener);
void RemoveListener(int id);

void RaiseLowMemory();
void RaisePause(bool paused);
void RaiseFocus(bool focused);
// Quit listeners run first, then the stored preferences are saved.
void RaiseQuit();

// Back to a fresh start: no quit request, default sleep and frame rate, no listeners. Settings stay.
void Reset();

// While it lives, this process holds the lock file of the persistent data folder (kLockFileName, which
// holds the holder's process id). Two clients on one folder would both run the first start of a version
// and overwrite each other's files. The lock goes with the process, also when it crashes; the file stays.
class DataFolderLock {
 public:
  static constexpr const char* kLockFileName = "client.lock";
  // Makes the folder of the current settings and takes its lock. Throws PlatformError when the folder
  // cannot be made or written, or another process holds the lock.
  DataFolderLock();
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace app
}  // namespace engine
