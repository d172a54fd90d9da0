#pragma once
// The engine-wide graphics settings that the quality levels choose, and the graphics capabilities of the
// device. The headless renderer draws alike at every setting: the values are kept for the quality code,
// the developer panels and a renderer that reads them. The capabilities are fixed figures of a typical
// handheld (like the device facts), so that behaviour does not change from host to host; tests set their own.
namespace varel::game {

enum class GraphicsTier { Tier1 = 0, Tier2 = 1, Tier3 = 2 };

class GraphicsSettings {
 public:
  GraphicsSettings() = delete;

  // Back to these defaults on an engine reset.
  static inline int qualityLevel = 0;
  static inline GraphicsTier activeTier = GraphicsTier::Tier3;
  static inline int vSyncCount = 1;

  static inline int processorFrequency = 2400;  // MHz
  static inline int maxTextureSize = 8192;
  static inline bool supports2DArrayTextures = true;
  static inline const char* graphicsDeviceType = "OpenGLES3";
};

}  // namespace varel::game
