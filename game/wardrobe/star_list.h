#pragma once
// The star-up panel's outfit list of one part and the preview of what each of an outfit's five stars brings.
#include <memory>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class CanvasGroup;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

class EquipItem;
struct ItemEquipModel;

// One star's reward line: shown normally once the star is reached, greyed before.
class StarDes : public engine::Component {
 public:
  engine::Ref<engine::Image> avatar, avatarbg, bg;
  engine::Ref<engine::Text> DescriptionText, amountText;
  engine::Ref<engine::GameObject> mark;
  engine::Ref<engine::CanvasGroup> Fade;
  engine::Ref<engine::Sprite> blueBg, yellowBg;

  void Init(engine::Sprite* icon, engine::Sprite* frame, const std::string& text, bool greyed, int amount);
  void setGray();
  void setNormalColor();
};

class StarRewardContent : public engine::Component {
 public:
  engine::Ref<StarDes> starDes1, starDes2, starDes3, starDes4, starDes5;
  // By the outfit row's Quality.
  std::vector<engine::Ref<engine::Sprite>> avatarbgs;
  std::shared_ptr<EquipItem> _equipItem;
  std::shared_ptr<ItemEquipModel> _itemEquipModel;

  void InitRewardContent(const std::shared_ptr<EquipItem>& outfit);
  static engine::Sprite* getTargetRewardAvatar(int id, int star);
  static int getRewardItemAmount(int id, int star);
};

class StarSpawnItemBtn : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _btnPrefab;
  engine::Ref<engine::GameObject> Stats, Mats, StarRewardContent;

  // Parts 1 to 6: the owned outfits of the part, in inventory order.
  void SpawnBtn(int part);
  void instantiateBtns(const std::vector<std::shared_ptr<EquipItem>>& outfits);
  void clearCurrent();
};

}  // namespace varel::game
