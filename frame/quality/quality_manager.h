#pragma once
// Picks and applies one of three graphics quality levels: rendering width, graphics tier and the screen
// post effect. The player's choice is a stored preference shared by all accounts; without one the level
// follows the device (the iPhone generation on iOS, the system memory on Android).
#include <string>
#include <vector>

#include "core/singleton.h"

namespace engine {
class Camera;
}

namespace varel::game {

class QualityManager : public SingleMonoBehaviour<QualityManager> {
 public:
  enum class ModelLevel { NONE = 0, LOW = 1, MIDDLE = 2, HIGHT = 3 };
  // Rendering widths in pixels.
  enum class ResolutionLevel { LOW = 450, MIDDLE = 700, HIGHT = 1080 };

  static constexpr const char* SCREEN_QUALITY = "SCREEN_QUALITY";

  int targetFrameRate = 30;
  std::vector<int> standardMemory{3000, 4000};  // Android memory thresholds, MB
  int memorySize = 0;                           // MB, measured by Init
  float sRate = 0;                              // screen height / width, measured by Init
  ModelLevel curQuality = ModelLevel::NONE;

  // Set-up, run each time the login view initialises.
  void Init();
  // Applies the stored level, or the device default when none is stored.
  void Check();
  ModelLevel GetDefaultQuality();
  ModelLevel GetCurQuality();
  bool IsLow();
  // Stores and applies a level; one outside LOW..HIGHT only turns the post effect off.
  void SetQuality(ModelLevel quality);
  // Renders `width` pixels wide at the measured aspect.
  void SetResolution(int width);
  // On every camera carrying the post effect, except the scene-transition camera.
  void SetPostEffect(bool state, const std::vector<engine::Camera*>& cameras);

  bool supports2DArrayTextures() const;
  int maxTextureSize() const;

  static std::string LevelName(ModelLevel level);
};

}  // namespace varel::game
