#pragma once
// The bar of coming actions: head icons of the queued actions, the acting one at the top slot. It follows
// the action order's queue and starts each action when its icon reaches the acting slot.
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
}

namespace varel::game {

class MoveTarget;
class WaitRole;

class BattleBar : public engine::Component {
 public:
  static constexpr const char* kIconPrefab = "Prefabs/UI/Battle/BarRole.prefab";

  float xOffset = 0;
  float yOffset = 0;  // the acting slot, slot 0
  float gap = 0;      // slot i is at (xOffset, yOffset + gap * i)
  float scaleSize = 1;
  engine::Ref<engine::CanvasGroup> group;
  std::deque<engine::Ref<MoveTarget>> idleBarRoles;
  engine::TweenRef curActionTween;
  int32_t showCount = 0;  // the last shown slot
  std::optional<std::vector<std::shared_ptr<WaitRole>>> curActions;
  std::shared_ptr<WaitRole> lastOlderAction;  // its icon waits faded at slot -1

  void Init(int orderShowCount);
  void UpdateActionUI(const std::vector<std::shared_ptr<WaitRole>>& newActions, float timeLength);
  void Move2Next(float timeLength);

 private:
  void GenerateBarRoleForAction(WaitRole& wr, int index, float timeLength);
  MoveTarget* GetIdelBarRole();
  void MoveTargetToActionPosition(const std::shared_ptr<WaitRole>& wRole, float timeLength);
  void MoveTargetToWaitingPosition(WaitRole& wRole, int index, float timeLength);
  void FadeAndDestory(const std::shared_ptr<WaitRole>& wr, float timeLength);
  void MoveOutAndDestoryLastOld(const std::shared_ptr<WaitRole>& wr, float timeLength);
  void Release(WaitRole& wr);
  static void DebugActions(const std::vector<std::shared_ptr<WaitRole>>* actions, int idx);
};

}  // namespace varel::game
