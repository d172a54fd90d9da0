#pragma once
// Small pieces around the characters: the favour reward rows, the skill detail popup, the favour detail
// cell and the level-up row of the battle result.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/tables/character_tables.h"
#include "core/singleton.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "frame/view/view_component.h"
#include "ui/widgets/item_renderer.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace varel::game {

class RoleLevelSkill;

class GoodFeelUnLockManager : public SingleClass<GoodFeelUnLockManager> {};

using IconDesPairs = std::vector<std::pair<std::string, int>>;

struct ImpressionRewardModel {
  int level = 0;
  IconDesPairs IconDesList;
  bool locked = false;
};

// The reward rows live as the children of this object; each is given its row through InitAtLoop.
class SpawnImpressionReward : public engine::Component {
 public:
  engine::Ref<engine::GameObject> IRPrefab;
  engine::Ref<engine::GameObject> IRPrefabLocked;
  std::vector<ImpressionRewardModel> impressionRewardModels;
  int totalCount = 0;

  void Init(int roleID);
  void InstIR(const FavorabilityAwardModel& model, bool locked);
  void InstIRLocked(const FavorabilityAwardModel& model);
  void clearCurrent();
  // Gives rows 0 .. totalCount-1 a cell each, making the missing cells from IRPrefab; spare cells hide.
  void RefillCells();

  // "icon_icon_textId|..." into (icon, text id) pairs; pieces of fewer than three fields are skipped.
  static IconDesPairs ParseDisplay(const std::string& display, int iconField);
};

class ImpressionReward : public engine::Component {
 public:
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Transform> pieceLoadTarget;
  engine::Ref<engine::GameObject> piecePrefab;

  void InitAtLoop(int index);
  void Init(int Level, const IconDesPairs& IconDesList, bool locked);
};

class ImpressionRewardLocked : public engine::Component {
 public:
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Transform> pieceLoadTarget;
  engine::Ref<engine::GameObject> pieceLockedPrefab;

  void Init(int Level, const IconDesPairs& IconDesList);
};

// One step row of the skill detail popup; the current step (difference 0) is drawn highlighted.
class SkillLevelDetailPrefab : public engine::Component {
 public:
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> DesText;
  engine::Ref<engine::Image> BgImage;

  void InitLevelDetail(const RoleLevelSkill& step, int difference);
};

class RoleSkillDetail : public engine::Component {
 public:
  engine::Ref<engine::Image> SkillIcon;
  engine::Ref<engine::Text> SkillNameText;
  engine::Ref<engine::Text> SkillLevelText;
  engine::Ref<engine::Text> SkillDesText;
  engine::Ref<engine::CanvasGroup> blackbgcanvasGroup;
  engine::Ref<engine::RectTransform> bg;
  engine::Ref<engine::Transform> levelDetailContent;
  engine::Ref<engine::GameObject> levelDetailPrefab;

  void ShowRoleSkillDetailPanel(int roleID, int skillType);
  static std::string showMaxRankSkillDes(int skillID);
  void testtesttest() { ShowRoleSkillDetailPanel(2, 1); }
};

struct FavorDetailedItemModel {
  int roleId = 0;
  std::string userName;
  int favorVal = 0;
  int favorLv = 0;
};

class FavorDetailedItemRender : public ui::ItemRenderer {
 public:
  FavorDetailedItemModel model;
  engine::Ref<engine::Image> headImg;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> userName;
  engine::Ref<engine::Text> favorInfo;
  engine::Ref<engine::Text> favorLv;

  void SetData(std::any value) override;
};

class RoleLevelUpItem : public ViewComponent {
 public:
  std::pair<int, int> model;
  engine::Ref<engine::RectTransform> upIcon;
  engine::Ref<engine::Image> head;
  engine::Ref<engine::Text> level;

  void SetData(std::any value) override;

 private:
  engine::TweenRef bounce;
};

}  // namespace varel::game
