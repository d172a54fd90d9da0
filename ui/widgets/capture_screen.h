#pragma once
// Writes a screenshot at screen resolution, into the writable data folder (the streaming assets are
// read-only on the phone).
#include <string>

#include "engine/object/game_object.h"

namespace varel::game {

class CaptureScreen : public engine::Component {
 public:
  // Where CapruerScreen writes.
  static std::string ScreenShotPath();

  void CapruerScreen();
};

}  // namespace varel::game
