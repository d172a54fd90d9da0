#pragma once
// The workshop's star rewards window: for the outfit being worked on, its date picture and four reward
// lines, each locked until earned, and the jump to the dating view on its date group.
#include <memory>
#include <string>

#include "engine/object/game_object.h"
#include "game/workshop/workshop_panels.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace varel::game {

class EquipItem;
struct ItemEquipModel;
struct CGListModel;

class UpgradeStarJibanReward : public UpgradeStarJibanRewardBase {
 public:
  static constexpr const char* CGCONTENTPATH = "Atlas/UI/EngageBg/";

  engine::Ref<engine::Image> CGImage;
  engine::Ref<engine::Text> Lock1Text, Lock2Text, Lock3Text, Lock4Text;
  engine::Ref<engine::GameObject> Lock1Mask, Lock2Mask, Lock3Mask, Lock4Mask;
  std::shared_ptr<ItemEquipModel> m_model;
  int engagID = 0;
  std::string lastCGPath;
  std::shared_ptr<CGListModel> cGListModel;

  // None leaves the window as it is.
  void InitJibanReward(const std::shared_ptr<EquipItem>& equipItem) override;
  // The date's conditions hold an outfit-star condition an owned outfit meets.
  bool checkClothingStarUnlock(int engagementID) const;
  void OnGoToJibanBtnClick();

 private:
  void FixedDate(const EquipItem& item);
  void SceneDate();
  void ShowLine(int line, const std::string& text, bool locked);
  void ShowPicture(engine::Sprite* sprite, const std::string& path);
};

}  // namespace varel::game
