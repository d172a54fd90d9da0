#pragma once
// What it takes to unlock a locked date choice or a locked date: the conditions of the date tables' Limit
// column, an item cost that unlocks a choice at once, and the panel that lists them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "frame/items/resource.h"
#include "game/collection/encyclopedia_manager.h"

namespace engine {
class ScrollRect;
class Text;
class VerticalLayoutGroup;
class GridLayoutGroup;
}  // namespace engine

namespace varel::game {

struct EngagementChoiceModel;
struct EngagementModel;

enum class StoryDataUnlockType : int32_t { Jiban = 0, Ouyu = 1 };

struct StoryUnlockItemTipInfo {
  std::vector<std::string> limitPara;
  int type = 0;
  std::string des;
  int itemID = -1;
  int clothStarNum = 0;
  bool haveThisCloth = false;
  bool isAccess = false;

  // Null (logged) for a condition whose type or parameters are not numbers or are missing.
  static std::optional<StoryUnlockItemTipInfo> Make(const std::string& condition);
  static std::string UnlockTip(const std::vector<std::string>& parameters);
};

struct StoryUnlockTipInfo {
  int nodeID = 0;
  StoryDataUnlockType type = StoryDataUnlockType::Ouyu;
  std::vector<StoryUnlockItemTipInfo> unlockInfos;
  std::optional<Resource> unlockItem;

  StoryUnlockTipInfo(int nodeID, const EngagementChoiceModel& model);
  explicit StoryUnlockTipInfo(const EngagementModel& date);

  std::vector<const StoryUnlockItemTipInfo*> textTips() const;
  std::vector<const StoryUnlockItemTipInfo*> itemTips() const;
  bool HaveUnlockItem() const { return unlockItem.has_value(); }
  int unlockItemAmount() const;
  bool advanceConditionUnlock() const;
  bool unlockItemIsEnough() const;

 private:
  void ReadLimit(const std::string& limit);
};

class StoryUnlockTip : public engine::Component {
  ENGINE_REFLECT(StoryUnlockTip)

 public:
  engine::Ref<engine::VerticalLayoutGroup> textRoot;
  engine::Ref<engine::ScrollRect> textScroll;
  engine::Ref<engine::GridLayoutGroup> itemRoot;
  engine::Ref<engine::ScrollRect> itemScroll;
  engine::Ref<engine::Transform> resTipRoot, itemLockTip, tip, button, buttonGray, itemPrefab, txtPrefab;
  engine::Ref<engine::Text> fee, desTip;
  std::shared_ptr<StoryUnlockTipInfo> dataTemp;

  void OpenView(int nodeID, const EngagementChoiceModel& model);
  void OpenView(const EngagementModel& date);
  const StoryUnlockTipInfo* data() const { return dataTemp.get(); }
  void data(std::shared_ptr<StoryUnlockTipInfo> value);
  void ClickUnlock();
  void ClickGrayBtn();
  void ClickClose();

 protected:
  void OnCreated() override;
  void OnDisabled() override;

 private:
  void FindTree();
  void Refresh();
  bool found_ = false;
};

}  // namespace varel::game
