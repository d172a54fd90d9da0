#pragma once
// The login scene's backdrop and the owner of its loading bar: the day and night picture by the device's
// hour, the ring of picture cards, the version line, the bar of every loading step, and the leaving
// towards the game (home screen, stage map or first story) with the zoom-out of the card facing the player.
#include <memory>
#include <string>

#include "core/callback.h"
#include "engine/base/join.h"
#include "engine/base/test_seam.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace varel::game {

enum class LoadingStep { CDN_load = 0, CDN_unpack = 1, Config_load = 2, Live2D_load = 3, Config_parse = 4, ToMain = 10 };

class LoginBG : public engine::Component {
  ENGINE_REFLECT(LoginBG)

 public:
  engine::Ref<engine::Image> bg_day, bg_night;
  engine::Ref<engine::GameObject> ef_day, ef_night;
  engine::Ref<engine::Slider> loadingBar;
  engine::Ref<engine::Text> loadInfo, loadTips, versionInfo;
  engine::Ref<engine::GameObject> decStatic, decAnimated;
  engine::Ref<engine::Transform> cardsRoot;
  float rotateSpeed = 1;
  float fadeOutTime = 1;

  engine::TweenRef tweener, tProgress, tScale;
  engine::Ref<engine::Transform> target;
  bool active = false;
  bool needCheckAlpha = false;
  std::string infoText;
  bool isToStory = false;
  bool CDN_LoadCompleted = false;
  float progressRate = 0.1f;

  // Told of every progress report with the bar's new value (the headless run's driver prints it; the
  // client itself watches nothing).
  static engine::TestSeam<void(LoadingStep step, const std::string& info, float bar)> progressObserver;

  // The night picture's alpha and whether the day effect shows, by the local hour.
  static float NightAlpha(int hour);
  static bool DayEffect(int hour) { return hour >= 10 && hour < 18; }
  // The bar's value for a step's progress.
  static float BarValue(LoadingStep step, float progress);

  void Init();
  void UpdateLoadProgress(LoadingStep step, const std::string& info, float progress, CallBack<> finish = {});
  void UpdateVersionInfo(const std::string& info);
  void UpdateBackgroundImage();
  void UpdateBackgroundImage(int hour);
  void StartRotate();
  void StopRotate(CallBack<> callback);
  void ToMain();
  void ToStageMap();
  void ToFirstStory();
  void Kill(int delayFrame, CallBack<> callback);
  void DestoryCheck();
  void SetBarVisible(bool visible);

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnAppFocus(bool focus) override;

 private:
  bool killColourDone = false;
  engine::Routine KillRoutine(int delayFrame, CallBack<> callback);
  engine::Routine ClockRoutine();
  void LoadMainStage(CallBack<> loaded);
  void SetBar(float value);
  void ShowPercent();
  void CheckAlpha();
  void Leave();
};

}  // namespace varel::game
