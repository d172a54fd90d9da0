#include "engine/platform/device.h"

#include <algorithm>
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

constexpr size_t kIdentifierLength = 32;

std::string NewIdentifier() {
  std::random_device rd;
  std::uniform_int_distribution<int> nibble(0, 15);
  std::string id;
  for (size_t i = 0; i < kIdentifierLength; ++i) id += "0123456789abcdef"[nibble(rd)];
  return id;
}

// The form NewIdentifier makes; anything else in the file is not one of ours.
bool IsIdentifier(const std::string& s) {
  return s.size() == kIdentifierLength &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Owner-only: the identifier goes with every crash report.
void KeepIdentifier(const std::string& file, const std::string& id) { platform_files::WriteAtomic(file, id + "\n", 0600); }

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
  const auto status = std::filesystem::symlink_status(file, ec);
  const bool present = std::filesystem::exists(status);
  std::string why, fault;
  if (auto text = platform_files::ReadAll(file, &why, platform_files::kIdentifierFileCap)) {
    id = Trimmed(*text);
    if (!IsIdentifier(id)) fault = fmt::format("does not hold an identifier ({} characters)", id.size());
  } else if (present) {
    fault = fmt::format("is unreadable ({})", why);
  }
  bool keep = true;
  if (!fault.empty()) {
    id.clear();
    // What it held may name an account (the overseas guest's): moved aside for recovery, never overwritten.
    try {
      const auto aside = platform_files::KeepAside(file);
      log.Error(fmt::format("device id file {} {}; {}making a new identifier", file, fault,
                            aside ? fmt::format("kept as {}, ", *aside) : std::string()));
    } catch (const PlatformError& e) {
      keep = false;
      log.Error(fmt::format("device id file {} {}, and stays as it is ({}); a new identifier for this run only",
                            file, fault, e.what()));
    }
  }
  try {
    if (id.empty()) {
      id = NewIdentifier();
      if (keep) KeepIdentifier(file, id);
    } else if (status.type() != std::filesystem::file_type::regular ||
               (status.permissions() & (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) !=
                   std::filesystem::perms::none) {
      // Kept by an earlier version readable by all, or reached through a link: made owner-only, in place.
      KeepIdentifier(file, id);
    }
  } catch (const std::exception& e) {
    // Still stable for this run; the next run makes another.
    log.Error(fmt::format("device id not kept: {}", e.what()));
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
