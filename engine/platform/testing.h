#pragma once
// A fresh data folder for one test: the app's persistent and cache paths point into a new folder under /tmp
// while it lives; the settings before it come back, and the folder is removed, when it goes.
#include <string>

#include "engine/platform/app.h"

namespace engine {

class TempDataFolder {
 public:
  // With ownStreamingAssets, the streaming-assets path also points into the folder (<folder>/StreamingAssets),
  // for tests that lay out their own streaming content.
  explicit TempDataFolder(bool ownStreamingAssets = false);
  ~TempDataFolder();
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  // The folder itself (the data root).
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  AppSettings previous_;
};

}  // namespace engine
