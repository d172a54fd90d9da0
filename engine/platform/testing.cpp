/*
 * Makes a uniquely named folder, applies a copy of the current settings that points into it, and
 * on destruction applies the saved settings before deleting the folder.
 */
#include "engine/platform/testing.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/platform/files.h"

namespace engine {

TempDataFolder::TempDataFolder(bool ownStreamingAssets) : previous_(app::Settings()) {
  std::string pattern = "/tmp/varel-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  // mkdtemp fills in the X's in place, so it needs a writable buffer that ends in a null.
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw PlatformError("cannot create a temporary data folder under /tmp");
  path_ = buf.data();

  AppSettings s = previous_;
  s.dataRoot = path_;
  s.temporaryCachePath = path_ + "/cache";
  if (ownStreamingAssets) {
    s.streamingAssetsPath = path_ + "/StreamingAssets";
    platform_files::EnsureFolder(s.streamingAssetsPath);
  }
  app::Configure(s);
}

TempDataFolder::~TempDataFolder() {
  // Restore first: unsaved preferences are written into this folder, not into the previous one.
  try {
    app::Configure(previous_);
  } catch (const std::exception& e) {
    // An exception must not leave a destructor; logging it also lets the removal below run.
    console::Error(fmt::format("cannot restore app settings: {}", e.what()));
  }
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  if (ec) console::Error(fmt::format("cannot remove {}: {}", path_, ec.message()));
}

}  // namespace engine
