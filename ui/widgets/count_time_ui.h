#pragma once
// A countdown label: counts whole seconds down on the unscaled clock and runs an end action when the
// shown time reaches zero. The template picks one of four styles (custom, single unit, two units, clock).
#include <string>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace engine {
class Text;
}

namespace varel::game::ui {

class CountTimeUI : public engine::Component {
 public:
  engine::Ref<engine::Text> countTimeText;
  // Custom wins over single, single over exact; none of them: the clock style.
  bool isCustomShow = false;
  bool isShowSingleTime = false;
  bool isShowExactTime = false;

  // Seconds still to count; the count runs while above 0.
  float countTime = 0;
  // Unscaled time of the last tick.
  float curTime = 0;
  // Whole days of the last shown time.
  int day = 0;
  std::string frontTip;
  std::string dayStr, hStr, mStr, sStr;
  CallBack<> endCallBack;
  // Kept by SetTimeAndPause for a later StartCountShowingTime.
  float showingTime = 0;
  // Ticks are suspended; the label keeps its last text.
  bool isPause = false;

  // Shows `time` and counts it down; `endCallBack` (may be empty) runs when the shown time is 0 or less.
  // The earlier action runs if this start shows 0 or less: the new one is stored after the show.
  void StartCountTime(float time, CallBack<> endCallBack = {});
  // Sets `frontTip`, then as StartCountTime.
  void SetTime(float time, const std::string& tip, CallBack<> endCallBack = {});
  // Shows `time` once, leaving the count alone; at 0 or less the stored end action runs.
  void SetTime(float time);
  // Shows `time` and keeps it without counting.
  void SetTimeAndPause(float time);
  // Counts the kept time down, with no end action.
  void StartCountShowingTime() { StartCountTime(showingTime, {}); }
  void PauseTime() { isPause = true; }
  void ResumeTime() { isPause = false; }
  void SetCounting(bool counting) { isPause = !counting; }

  // The styles: `time` in seconds, cut to whole seconds.
  void CustomShow(float time);
  void SingleTimeShow(float time);
  void ShowExactTime(float time);
  void SimgleShow(float time);

 protected:
  void OnFixedStep() override;

 private:
  void Show(const std::string& text);
};

}  // namespace varel::game::ui
