#pragma once
// The random stages on offer, in arrival order, and the queue of added ones whose tip is still to show.
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "core/singleton.h"
#include "game/stages/random_stage_client_info.h"
#include "proto/logic_fwd.h"

namespace varel::game {

class RandomStageManager : public SingleMonoBehaviour<RandomStageManager> {
 public:
  std::vector<std::shared_ptr<RandomStageClientInfo>> dataList;
  std::deque<int> newTip;

  void Clear();
  // Adds the login list's unknown offers; held ones stay as they are, no tip is queued.
  void S2C_GetAllList(const l2c_random_stage_init& msg);
  void S2C_UpdateRandomStageData(const l2c_random_stage_upd& msg);
  std::shared_ptr<RandomStageClientInfo> Find(int id) const;

  // The home view's red dot reads these until the random-stage view comes (chapters 1 to 10).
  std::set<int> chaptersWithRandomStage;
  bool HaveRandomStageInAllChapter() const {
    for (int chapter = 1; chapter <= 10; ++chapter)
      if (chaptersWithRandomStage.count(chapter)) return true;
    return false;
  }
  // Accepted offers the server confirmed, to be entered once the random-stage view exists.
  std::vector<int> enterRequests;
};

}  // namespace varel::game
