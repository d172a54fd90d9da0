#pragma once
// The engine's clocks, read once per frame. Scaled time stops at time scale 0; unscaled and real time
// do not.
#include <cstdint>

namespace engine {

class Time {
 public:
  static float time() { return time_; }                   // scaled seconds since start
  static float deltaTime() { return deltaTime_; }         // scaled delta of this frame (fixed step inside one)
  static float unscaledTime() { return unscaledTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static double realtimeSinceStartup() { return realtime_; }
  static float fixedTime() { return fixedTime_; }
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  static void fixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }
  static int maximumFixedStepsPerFrame() { return maxFixedSteps_; }
  static int32_t frameCount() { return frameCount_; }
  static float timeScale() { return timeScale_; }
  static void timeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  static bool inFixedStep() { return inFixedStep_; }
  static int targetFrameRate() { return targetFrameRate_; }
  static void targetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  friend struct FrameLoop;
  static inline float time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0;
  static inline double realtime_ = 0;
  static inline float fixedTime_ = 0, fixedDeltaTime_ = 0.02f;
  static inline int maxFixedSteps_ = 10;
  static inline int32_t frameCount_ = 0;
  static inline float timeScale_ = 1;
  static inline bool inFixedStep_ = false;
  static inline int targetFrameRate_ = 30;
};

}  // namespace engine
