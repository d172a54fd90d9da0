#pragma once
// Screen and device facts of the phone the client runs on. The defaults describe a typical handheld;
// tests set their own through DeviceFacts.
#include <cstdint>
#include <string>

#include "engine/platform/error.h"

namespace engine {

enum class NetworkReachability : uint8_t { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };
enum class DeviceType : uint8_t { Unknown, Handheld, Console, Desktop };

const char* ToString(NetworkReachability reachability);
const char* ToString(DeviceType type);

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
  bool operator==(const Resolution&) const = default;
};

struct DeviceFacts {
  int screenWidth = 1080;
  int screenHeight = 1920;
  int refreshRate = 60;
  bool fullScreen = true;
  float dpi = 420.0f;

  std::string model = "Varel Desktop Host";
  std::string name = "varel-desktop";
  DeviceType type = DeviceType::Handheld;
  // Empty: generated once per data folder and kept in a file there.
  std::string uniqueIdentifier;
  std::string operatingSystem = "Android OS 13 / API-33 (desktop host)";

  int graphicsDeviceId = 0;
  std::string graphicsDeviceName = "Headless Renderer";
  std::string graphicsDeviceVendor = "Varel";
  int graphicsDeviceVendorId = 0;
  std::string graphicsDeviceVersion = "OpenGL ES 3.2 (headless)";
  int graphicsMemorySize = 2048;  // MB
  // MB; a fixed figure rather than this machine's, so that behaviour does not change from host to host.
  int systemMemorySize = 8192;

  NetworkReachability internetReachability = NetworkReachability::ViaLocalAreaNetwork;
  std::string engineVersion = "Varel Engine 1.0.0";
};

namespace device {

void SetFacts(const DeviceFacts& facts);
DeviceFacts Facts();
// Back to the default facts.
void Reset();

int ScreenWidth();
int ScreenHeight();
Resolution CurrentResolution();
bool FullScreen();
// Changes the screen size (and the current resolution; the refresh rate stays). Throws PlatformError for a
// size that is not positive.
void SetResolution(int width, int height, bool fullScreen);
float Dpi();

std::string Model();
std::string Name();
DeviceType Type();
// Stable per data folder: read from <persistent data path>/device_id, made there on first use.
std::string UniqueIdentifier();
std::string OperatingSystem();

int GraphicsDeviceId();
std::string GraphicsDeviceName();
std::string GraphicsDeviceVendor();
int GraphicsDeviceVendorId();
std::string GraphicsDeviceVersion();
int GraphicsMemorySize();
int SystemMemorySize();

NetworkReachability InternetReachability();
void SetInternetReachability(NetworkReachability reachability);

std::string EngineVersion();

}  // namespace device
}  // namespace engine
