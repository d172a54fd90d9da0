#pragma once
#include <cstdint>

#include "engine/net/http.h"
#include "engine/platform/files.h"

namespace varel::game {

// What a file of each kind from the content host may hold, downloaded or read back from the data folder: a
// download past it fails as a broken connection does, a file past it is unreadable. The sample files are a few
// hundred bytes to a few KB; each cap leaves a margin of hundreds of times what a real one holds.
struct ContentCap {
  // The game settings, the hot-update configuration, the legal notice: a handful of settings.
  static constexpr uint64_t kSettings = engine::platform_files::kSmallFileCap;
  // An update list or the loaded-file list: ~100 bytes an entry, so some 600,000 entries.
  static constexpr uint64_t kFileList = engine::platform_files::kContentFileCap;
  // A picture, a code patch, anything of no kind named here.
  static constexpr uint64_t kContent = engine::platform_files::kContentFileCap;
  // A bundle whose length the list does not state; the length it states is that bundle's cap.
  static constexpr uint64_t kBundle = engine::http::kMaxBodyBytes;
};

}  // namespace varel::game
