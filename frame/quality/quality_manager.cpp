/*
 * Chooses a quality level from the stored preference or the device and applies it to the graphics
 * settings, the screen resolution and the post effects. Init measures the device first, then Check
 * passes the result of GetCurQuality to SetQuality, which stores the level and calls
 * SetResolution. That in turn resizes the screen, starts a routine for the touch trail and
 * switches the effect on the cameras. The memory size and aspect that Init measures must be in
 * place before a level is chosen and applied.
 */
#include "frame/quality/quality_manager.h"

#include <limits>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/routine.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/post_processing.h"
#include "frame/frame_joins.h"
#include "frame/frame_resets.h"
#include "frame/quality/graphics_settings.h"
#include "frame/quality/graphics_settings.h"

namespace varel::game {

namespace {

// Restores just the three values this code changes; the device capabilities in the same class are
// left as they are.
const auto kResetGraphicsSettings = [] {
  GraphicsSettings::qualityLevel = 0;
  GraphicsSettings::activeTier = GraphicsTier::Tier3;
  GraphicsSettings::vSyncCount = 1;
};

// The new screen size is in effect from the next frame on: the trail rescales then.
engine::Routine TrailSetUp() {
  co_await engine::NextFrame{};
  // The callback is optional; without one the routine ends here.
  if (auto& fit = FrameJoins::Get().fitTouchTrail) fit(false);
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

std::string QualityManager::LevelName(ModelLevel level) {
  switch (level) {
    case ModelLevel::NONE: return "NONE";
    case ModelLevel::LOW: return "LOW";
    case ModelLevel::MIDDLE: return "MIDDLE";
    case ModelLevel::HIGHT: return "HIGHT";
  }
  // Reached for a stored number outside the enum: 7 is logged as "7".
  return std::to_string(static_cast<int>(level));
}

void QualityManager::Init() {
  // Measured before Check, because the Android branch of GetDefaultQuality compares it with the
  // thresholds.
  memorySize = engine::device::SystemMemorySize();
  engine::console::Log("该设备内存为" + std::to_string(memorySize) + "MB");
  engine::console::Log("该设备显存为" + std::to_string(engine::device::GraphicsMemorySize()) + "MB");
  engine::console::Log("该设备CPU频率为" + std::to_string(GraphicsSettings::processorFrequency) +
                       "MHZ, iOS下该数据无效");
  engine::console::Log(std::string("该设备的图形API为") + GraphicsSettings::graphicsDeviceType + ":" +
                       engine::device::GraphicsDeviceVersion());
  engine::console::Log("该设备支持的最大贴图尺寸为" + std::to_string(maxTextureSize()));
  engine::console::Log(supports2DArrayTextures() ? "该机型支持ArrayTextures" : "该机型不支持ArrayTextures");

  engine::PostProcessing::enabled(false);
  engine::app::SetTargetFrameRate(targetFrameRate);
  GraphicsSettings::vSyncCount = 0;
  const engine::Resolution current = engine::device::CurrentResolution();
  // Needed by SetResolution, so it too comes before Check. A 1080 by 1920 screen gives about
  // 1.778.
  sRate = static_cast<float>(current.height) / static_cast<float>(current.width);
  Check();
}

void QualityManager::Check() { SetQuality(GetCurQuality()); }

QualityManager::ModelLevel QualityManager::GetDefaultQuality() {
  const std::string platform = engine::app::Platform();
  if (platform == "iOS") {
    const std::string model = engine::device::Model();
    // Substring matches on the model name: "iPhone9,1" is LOW. "iPhone10,3" contains none of these
    // and goes on to the MIDDLE test below.
    for (const char* old : {"iPhone9", "iPhone8", "iPhone7", "iPhone6", "iPhone5", "iPhone4", "iPhone3"}) {
      if (Contains(model, old)) {
        engine::console::Log("iPhone7及以下, 关闭后处理");
        return ModelLevel::LOW;
      }
    }
    if (Contains(model, "iPhone10")) {
      engine::console::Log("iPhone8，iPhone8 Plus, iPhone X, 打开后处理");
      return ModelLevel::MIDDLE;
    }
    // Only the log line differs here; a model that matched no earlier test gets HIGHT, whatever
    // its name.
    engine::console::Log(Contains(model, "iPhone11") ? "iPhone XS, iPhone XS Max, iPhone XR, 打开后处理"
                                                     : "iPhone XS 之后的版本");
    return ModelLevel::HIGHT;
  }
  if (platform == "Android") {
    // With the thresholds 3000 and 4000, 2999 MB is LOW, 3000 to 3999 is MIDDLE and 4000 or more
    // is HIGHT. standardMemory must hold at least two values, in ascending order.
    if (memorySize < standardMemory[0]) return ModelLevel::LOW;
    if (memorySize < standardMemory[1]) return ModelLevel::MIDDLE;
    return ModelLevel::HIGHT;
  }
  return ModelLevel::HIGHT;
}

QualityManager::ModelLevel QualityManager::GetCurQuality() {
  // Read with a default no level has, so that a value stored as another type reads as no choice.
  constexpr int kNone = std::numeric_limits<int>::min();
  const int stored = engine::Prefs::GetInt(SCREEN_QUALITY, kNone);
  return stored == kNone ? GetDefaultQuality() : static_cast<ModelLevel>(stored);
}

// Reads the preference again instead of curQuality, so it also answers before a level has been
// applied.
bool QualityManager::IsLow() { return GetCurQuality() == ModelLevel::LOW; }

void QualityManager::SetQuality(ModelLevel quality) {
  // Stored for a device default too: after the first Check the preference exists, and
  // GetCurQuality no longer asks GetDefaultQuality.
  engine::Prefs::SetInt(SCREEN_QUALITY, static_cast<int>(quality));
  engine::console::Log("<color=#ff0000>Update Quality: " + LevelName(quality) + "</color>");
  curQuality = quality;
  switch (quality) {
    case ModelLevel::LOW:
      GraphicsSettings::qualityLevel = 0;
      GraphicsSettings::activeTier = GraphicsTier::Tier1;
      SetResolution(static_cast<int>(ResolutionLevel::LOW));
      engine::PostProcessing::enabled(false);
      break;
    case ModelLevel::MIDDLE:
      GraphicsSettings::qualityLevel = 0;
      GraphicsSettings::activeTier = GraphicsTier::Tier1;
      SetResolution(static_cast<int>(ResolutionLevel::MIDDLE));
      engine::PostProcessing::enabled(false);
      break;
    case ModelLevel::HIGHT:
      GraphicsSettings::qualityLevel = 0;
      GraphicsSettings::activeTier = GraphicsTier::Tier2;
      SetResolution(static_cast<int>(ResolutionLevel::HIGHT));
      engine::PostProcessing::enabled(true);
      break;
    // NONE and unknown numbers arrive here after being stored and logged; resolution and tier keep
    // their previous values.
    default:
      engine::PostProcessing::enabled(false);
      break;
  }
}

void QualityManager::SetResolution(int width) {
  // The height follows from the measured aspect and is cut to a whole number: at 1.778, width 450
  // gives 800 and width 700 gives 1244.
  engine::device::SetResolution(width, static_cast<int>(static_cast<float>(width) * sRate), true);
  StartRoutine(TrailSetUp());
  std::vector<engine::Camera*> cameras = engine::FindObjectsOfType<engine::Camera>();
  // Only the three preset widths touch the cameras' effects; with another width they stay as they
  // were.
  if (width == static_cast<int>(ResolutionLevel::LOW) || width == static_cast<int>(ResolutionLevel::MIDDLE))
    SetPostEffect(false, cameras);
  else if (width == static_cast<int>(ResolutionLevel::HIGHT))
    SetPostEffect(true, cameras);
}

void QualityManager::SetPostEffect(bool state, const std::vector<engine::Camera*>& cameras) {
  for (engine::Camera* camera : cameras) {
    // The name test comes before the component lookup, so this camera's effect is left alone when
    // switching on as well as off.
    if (!camera || camera->gameObject()->name() == "SceneTransCamera") continue;
    if (auto* effect = camera->gameObject()->GetComponent<engine::PostProcessVolume>()) effect->enabled(state);
  }
}

bool QualityManager::supports2DArrayTextures() const { return GraphicsSettings::supports2DArrayTextures; }

int QualityManager::maxTextureSize() const { return GraphicsSettings::maxTextureSize; }

}  // namespace varel::game

namespace varel::game::resets {
// Inside this namespace the name GraphicsSettings means this function; the handler's body stands
// above, where it means the class.
void GraphicsSettings() { engine::loop::AddResetHandler(kResetGraphicsSettings); }
}  // namespace varel::game::resets
