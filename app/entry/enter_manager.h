#pragma once
// Entry points into locked stages and item sources: why a stage node is locked (its conditions or the
// resources still missing), the jump of an item-source row by function id, and a resource's owned count,
// name and icon by element type.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/items/resource_type.h"
#include "frame/view/opening.h"
#include "game/stages/chapter_service.h"
#include "ui/widgets/claim_gate.h"

namespace engine {
class Sprite;
}

namespace varel::game {

class EnterManager {
 public:
  static constexpr int kUnlockRequest = 54209, kUnlockReply = 54210;
  static constexpr int kTextLockedStage = 2203;

  // The single instance, created on first use.
  static std::shared_ptr<EnterManager> gi();

  // The stage given to the last NeedUnLock (the shop jump reads its map).
  std::shared_ptr<StageData> stageData;

  // True when the stage costs something to unlock (a tip or the requirement screen was shown); false
  // when its conditions were shown as a text tip. The unlock, confirmed, is sent once until its answer.
  bool NeedUnLock(std::shared_ptr<StageData> stage);
  // What the player owns of the resource; -1 for a type that holds no count.
  int64_t GetCountByTypeAndType(int type, int resID);
  std::string GetNameByTypeAndID(int resType, int resID);
  // Icon path of the resource ("" for none) and the sprite loaded from it (null for none).
  std::string GetIconNameByTypeAndID(int resType, int resID);
  engine::Sprite* GetIconSpriteByTypeAndID(int resType, int resID);
  // The jump of a source row; `askedFrom` is the opening of the screen it was tapped on (none: from no
  // screen), and a jump whose screen comes after an answer (the towers') opens it only while that is shown.
  void ChangeViewByFunID(int functionId, int levelId, int shopId, Opening<engine::Component> askedFrom = {});
  void ReBack() {}

  // The condition text of a stage: groups joined by "、\n", conditions of a group by "且".
  static std::string ConditionText(const std::vector<std::vector<std::string>>& groups);
  // (functionId, levelId or -1, shopId or 0) of each entry of an item's source text.
  struct Source {
    int functionId = 0;
    int levelId = -1;
    int shopId = 0;
  };
  static std::vector<Source> ParseSource(const std::string& source);

 private:
  void CloseFeatureViews();
  static void OpenUnlockingView(const std::vector<PTGameElement>& missing);
  ClaimGate unlocks_;
};

}  // namespace varel::game
