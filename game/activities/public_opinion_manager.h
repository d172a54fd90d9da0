#pragma once
// Public opinion per nation: last week's reputation levels with the weekly award, and the reputation
// activities with their count-downs and remaining entries.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

class PTGameElement;
class SpeechActivity;

namespace varel::game {

struct TcpClientEventArgs;

class ReputationActivity {
 public:
  int id = 0;
  double endRealtime = 0;  // the count-down's end on the unscaled clock
  int remainCount = 0;
};

class PublicOpinionManager : public SingleMonoBehaviour<PublicOpinionManager> {
 public:
  // Nation id to last week's reputation level, for the pairs that a configured level matches.
  engine::OrderedMap<int, int> lastWeekLevels;
  bool isAwardThisWeek = false;
  std::vector<std::shared_ptr<PTGameElement>> weeklyAwards;
  double weeklyRefreshAt = 0;  // unscaled clock; 0 after login, so the first entry asks
  engine::OrderedMap<int, ReputationActivity> activities;

  // A login's start: forgets what it held, loads the activities and follows their pushes.
  void InitializeData();
  // The reputation screen's set-up: loads the activities again, updating those held.
  void RefreshActivities();
  // On entering the main screen or the weekly reward panel: asks only once the last count-down has run
  // out. `showAwards` gets the weekly award when the reply says it was given this week.
  void RequestWeeklyReward(CallBack<std::vector<PTGameElement>> showAwards = {});

 private:
  void TakeActivity(const SpeechActivity& activity, bool keepHeld);
  void OnActivityUpd(TcpClientEventArgs e);
};

}  // namespace varel::game
