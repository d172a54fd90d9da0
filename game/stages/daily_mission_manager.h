#pragma once
// Opens the daily stage view of a kind (after the kinds are loaded), switches between the open kinds and
// brings the player back to the view after a daily fight.

#include "core/callback.h"
#include "core/singleton.h"
#include "frame/view/opening.h"

namespace varel::game {

class DailyMissionManager : public SingleMonoBehaviour<DailyMissionManager> {
 public:
  static constexpr int kFunctionDaily = 700;  // + kind: that kind's function

  int CurType = 1;  // DailyStageType of the view opened last

  // A kind outside 1 to 3 opens nothing. `onEnd` once the view is open. The view comes with the kinds'
  // answer: nothing opens (nor ends) once `asker`'s opening (the screen tapped; none: it opens on its own)
  // has ended.
  void ShowDailyMissionView(int dailyType, CallBack<> onEnd = {}, Opening<engine::Component> asker = {});
  // The view's arrows: the next or previous kind whose function is open, wrapping round.
  void SwitchDailyMissionView(bool next, Opening<engine::Component> asker = {});
  // After a daily fight: back to "MainStage", then the view of that kind.
  void BackToMainDaily(int dailyType, CallBack<> onEnd = {});
};

}  // namespace varel::game
