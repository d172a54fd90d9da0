#pragma once
// Daily stages. The stage states and attempts come with the daily-stage feature; until then the records are
// what is put into `DailyMissionDataDict`. The result report and the sweep talk to the server already.
#include <map>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "proto/logic_fwd.h"

namespace varel::game {

class SweepResponseData;

struct DailyMissionResult {
  int ID = 0;
  int StarNum = 0;
};

// One daily type's stages and attempts.
struct DailyMissionData {
  int remainCount = 0;
  std::vector<DailyMissionResult> MissionResults;
};

class DailyMissionService : public BaseService<DailyMissionService> {
 public:
  std::map<int, DailyMissionData> DailyMissionDataDict;  // by daily type

  // Attempts left of that daily type; 0 when none is known.
  int GetRemainNum(int dailyType) const {
    auto it = DailyMissionDataDict.find(dailyType);
    return it == DailyMissionDataDict.end() ? 0 : it->second.remainCount;
  }

  // Reports a daily fight (59406). `callback` gets (error, reply): an error answer comes as true and no
  // reply, so the caller can tell a refusal from an empty reward.
  using ResultCallback = CallBack<bool, std::shared_ptr<const l2c_daily_result>>;
  void GetMissionResult(int dailyId, const std::vector<int>& stars, const std::vector<int>& killNpcIds,
                        const std::vector<int>& team, ResultCallback callback);
  // Sweeps a daily stage (59408); an error answer is logged and ends it without the callback.
  void SweepDailyMission(int dailyId, int times, CallBack<> callback);
};

}  // namespace varel::game
