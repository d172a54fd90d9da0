#pragma once
// The random stages on offer, in arrival order, and the queue of added ones whose tip is still to show.
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "game/stages/random_stage_client_info.h"
#include "proto/logic_fwd.h"

namespace engine {
class GameObject;
}

namespace varel::game {

class RandomStageManager : public SingleMonoBehaviour<RandomStageManager> {
 public:
  std::vector<std::shared_ptr<RandomStageClientInfo>> dataList;
  std::deque<int> newTip;

  void Clear();
  // Adds the login list's unknown offers; held ones stay as they are, no tip is queued.
  void S2C_GetAllList(const l2c_random_stage_init& msg);
  void S2C_UpdateRandomStageData(const l2c_random_stage_upd& msg);
  static constexpr int max_Chapter = 10;
  // The screens whose opening or closing may show a queued tip.
  const std::vector<std::string> objTypeName{"UIPreBattle", "RandomStage", "StageMapView", "ClothingCraftView"};

  // Queries over the list, in list order.
  std::shared_ptr<RandomStageClientInfo> GetRandomStageData(int id) const;
  // The offer placed in that chapter at that place of the map's layout.
  std::shared_ptr<RandomStageClientInfo> GetRandomStageData(int chapter, int posIndex) const;
  std::vector<std::shared_ptr<RandomStageClientInfo>> GetRandomStageDatas(int chapter) const;
  // The least time left over all offers; 0 with none.
  float GetRandomStageTime() const;
  bool HaveRandomStageInOneChapter(int chapter) const;
  // Chapters 1 to max_Chapter only.
  bool HaveRandomStageInAllChapter() const;

  // Chapters the home view's red dot counts besides the offers' own (set by its tests).
  std::set<int> chaptersWithRandomStage;
  // The tip trigger: the next queued tip shows once the home view or the main map is the top screen of
  // "MainStage" and no tutorial runs. `obj` is the screen opened or closed (null: none).
  void ViewClose(engine::GameObject* obj);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  bool inTrigger = false;
};

}  // namespace varel::game
