#include "engine/platform/device.h"

#include <cctype>
#include <filesystem>
#include <mutex>
#include <random>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "engine/platform/deferred_log.h"
#include "engine/platform/files.h"

namespace engine {
namespace {

struct DeviceState {
  std::mutex mutex;
  // Held while the identifier file is read or made, so that one is made at a time; the facts stay readable.
  std::mutex idMutex;
  DeviceFacts facts;
  // The generated identifier and the folder it belongs to.
  std::string idFolder;
  std::string id;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

template <typename T>
T Read(T DeviceFacts::*field) {
  std::lock_guard lock(State().mutex);
  return State().facts.*field;
}

std::string NewIdentifier() {
  std::random_device rd;
  std::uniform_int_distribution<int> nibble(0, 15);
  std::string id;
  for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[nibble(rd)];
  return id;
}

bool LooksLikeIdentifier(const std::string& s) {
  if (s.empty() || s.size() > 128) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '-') return false;
  return true;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

}  // namespace

const char* ToString(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ViaCarrierDataNetwork: return "ViaCarrierDataNetwork";
    case NetworkReachability::ViaLocalAreaNetwork: return "ViaLocalAreaNetwork";
  }
  return "?";
}

const char* ToString(DeviceType type) {
  switch (type) {
    case DeviceType::Unknown: return "Unknown";
    case DeviceType::Handheld: return "Handheld";
    case DeviceType::Console: return "Console";
    case DeviceType::Desktop: return "Desktop";
  }
  return "?";
}

namespace device {

void SetFacts(const DeviceFacts& facts) {
  if (facts.screenWidth <= 0 || facts.screenHeight <= 0)
    throw PlatformError(fmt::format("screen size must be positive: {}x{}", facts.screenWidth, facts.screenHeight));
  std::lock_guard lock(State().mutex);
  State().facts = facts;
}

DeviceFacts Facts() {
  std::lock_guard lock(State().mutex);
  return State().facts;
}

void Reset() {
  std::lock_guard lock(State().mutex);
  State().facts = DeviceFacts{};
  State().idFolder.clear();
  State().id.clear();
}

int ScreenWidth() { return Read(&DeviceFacts::screenWidth); }
int ScreenHeight() { return Read(&DeviceFacts::screenHeight); }
bool FullScreen() { return Read(&DeviceFacts::fullScreen); }
float Dpi() { return Read(&DeviceFacts::dpi); }

Resolution CurrentResolution() {
  std::lock_guard lock(State().mutex);
  auto& f = State().facts;
  return {f.screenWidth, f.screenHeight, f.refreshRate};
}

void SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) throw PlatformError(fmt::format("resolution must be positive: {}x{}", width, height));
  std::lock_guard lock(State().mutex);
  auto& f = State().facts;
  f.screenWidth = width;
  f.screenHeight = height;
  f.fullScreen = fullScreen;
}

std::string Model() { return Read(&DeviceFacts::model); }
std::string Name() { return Read(&DeviceFacts::name); }
DeviceType Type() { return Read(&DeviceFacts::type); }
std::string OperatingSystem() { return Read(&DeviceFacts::operatingSystem); }

std::string UniqueIdentifier() {
  if (auto given = Read(&DeviceFacts::uniqueIdentifier); !given.empty()) return given;
  std::string folder = app::PersistentDataPath();
  auto& s = State();
  platform_files::DeferredLog log;
  std::lock_guard making(s.idMutex);
  {
    std::lock_guard lock(s.mutex);
    if (s.idFolder == folder && !s.id.empty()) return s.id;
  }
  std::string file = (std::filesystem::path(folder) / "device_id").string();
  std::string id;
  std::error_code ec;
  const bool present = std::filesystem::exists(file, ec);
  if (auto text = platform_files::ReadAll(file)) {
    id = Trimmed(*text);
    if (!LooksLikeIdentifier(id)) id.clear();
  }
  if (present && id.empty()) log.Error(fmt::format("device id file {} is unreadable; making a new identifier", file));
  if (id.empty()) {
    id = NewIdentifier();
    try {
      platform_files::WriteAtomic(file, id + "\n");
    } catch (const std::exception& e) {
      // Still stable for this run; the next run makes another.
      log.Error(fmt::format("device id not kept: {}", e.what()));
    }
  }
  std::lock_guard lock(s.mutex);
  s.idFolder = folder;
  s.id = id;
  return id;
}

int GraphicsDeviceId() { return Read(&DeviceFacts::graphicsDeviceId); }
std::string GraphicsDeviceName() { return Read(&DeviceFacts::graphicsDeviceName); }
std::string GraphicsDeviceVendor() { return Read(&DeviceFacts::graphicsDeviceVendor); }
int GraphicsDeviceVendorId() { return Read(&DeviceFacts::graphicsDeviceVendorId); }
std::string GraphicsDeviceVersion() { return Read(&DeviceFacts::graphicsDeviceVersion); }
int GraphicsMemorySize() { return Read(&DeviceFacts::graphicsMemorySize); }
int SystemMemorySize() { return Read(&DeviceFacts::systemMemorySize); }

NetworkReachability InternetReachability() { return Read(&DeviceFacts::internetReachability); }
void SetInternetReachability(NetworkReachability reachability) {
  std::lock_guard lock(State().mutex);
  State().facts.internetReachability = reachability;
}

std::string EngineVersion() { return Read(&DeviceFacts::engineVersion); }

}  // namespace device
}  // namespace engine
