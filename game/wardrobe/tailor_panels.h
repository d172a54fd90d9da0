#pragma once
// Two widgets of the tailoring screen that its recipe panel drives: the stats preview of the outfit whose
// recipe is open (held count, attributes as a fresh outfit, skill, picture, or the tailor at work while a
// craft runs), and the result panel of a finished craft with its way to the wardrobe.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/outfit_tables.h"
#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"
#include "game/workshop/tailor_recipe.h"

namespace engine {
class CanvasGroup;
class Image;
class Material;
class ParticleSystem;
class RawImage;
class RectTransform;
class SkeletonAnimation;
class Sprite;
class Text;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {

class ClothStatsSkill;
class PanelController;
struct SkillModel;

class TailorItemStatsBar : public engine::Component {
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> statsName;
  engine::Ref<engine::Text> OriginNum;

  // An integer 0 shows no number.
  void Init(engine::Sprite* sprite, const std::string& name, int originNum);
  void Init(engine::Sprite* sprite, const std::string& name, const std::string& origin);
};

class TailorItemStatsControl : public TailorItemStatsControlBase {
 public:
  EquipItem _equipItem;
  AttrMap ItemBaseAttr;
  std::shared_ptr<SkillModel> skillmodel;
  engine::Ref<engine::SkeletonAnimation> m_roleSkeletonGraphic;

  engine::Ref<engine::Text> ItemHoldText;
  engine::Ref<engine::GameObject> _tailorStatsPrefab;
  engine::Ref<engine::Transform> StatsLayout;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::GameObject> skillBtn;
  engine::Ref<engine::RawImage> skillIcon;
  engine::Ref<engine::Text> skillName, skillLevel;
  engine::Ref<ClothStatsSkill> _clothStatsSkill;
  engine::Ref<engine::RawImage> itemImage;
  engine::Ref<engine::ParticleSystem> _TailorParticle;
  engine::Ref<engine::TimelinePlayer> StatsPlayable;
  engine::Ref<engine::GameObject> SpineAndBgs;
  engine::Ref<engine::Transform> roleLoadTarget;
  engine::Ref<engine::Material> SpineGraphicDefaultMat;

  void InitItemStats(const EquipItem& equipItem) override;
  void ShowRoleSpineAnime(int roleid) override;
  void HideSpineAnime() override;

  void InitItemHoldText();
  void InitStats();
  void loadItemSkillIcon();
  void loadItemIcon();
  void insStat(int id, float OriginNum);
  static void clearCurrent(engine::Transform* TargetTransform);
};

class TailorSuccessPanel : public TailorSuccessPanelBase {
 public:
  static constexpr float outtime1 = 0.25f, outtime2 = 0.01f;

  int my_itemID = 0;
  engine::Ref<PanelController> panelController;
  engine::Ref<engine::Text> ItemNameText, ItemDescText;
  engine::Ref<engine::CanvasGroup> blackBG;
  engine::Ref<engine::RawImage> ItemIcon;
  engine::Ref<engine::Image> RalityTagImage;
  engine::Ref<engine::Sprite> NTagSp, RTagSp, SRTagSp, SSRTagSp;
  engine::Ref<engine::Text> TitleText, EngTitleText;
  engine::Ref<engine::RectTransform> window;
  engine::Ref<engine::GameObject> flash;

  void LoadItemAndShowPanel(int ItemID, int titleType) override;
  void HideTailorSuccessPanel() override;
  void OnTailorSuccessGotoClothChangeViewBtnClicked();

 private:
  engine::CanvasGroup* Group() const;
};

}  // namespace varel::game
