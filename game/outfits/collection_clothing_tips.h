#pragma once
// The outfit info panel other screens embed (the outfit tip view, the backpack, the decompose picker): one
// outfit at level 1, its attributes, skill, owner, part, tailoring variant and where it is obtained.
#include <memory>
#include <vector>

#include "config/tables/outfit_tables.h"
#include "engine/object/game_object.h"
#include "frame/items/resource.h"

namespace engine {
class Image;
class Text;
class Sprite;
class ScrollRect;
class GridLayoutGroup;
class VerticalLayoutGroup;
class LayoutElement;
class Transform;
}  // namespace engine

namespace varel::game {

class SupplyItemInfo;
namespace ui {
class UIScrollView;
}

// What both outfit panels show alike, found under the panel's root ("Content" of the tip view, "window" of the
// info panel) by the same paths.
struct OutfitTipParts {
  engine::Ref<engine::Text> clothingName;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> des;
  engine::Ref<engine::ScrollRect> attrScrollRect;
  engine::Ref<engine::VerticalLayoutGroup> attrGridlayout;
  engine::Ref<engine::ScrollRect> extraAttrScrollRect;
  engine::Ref<engine::GridLayoutGroup> extraAttrGridlayout;
  engine::Ref<engine::Transform> attrItem;
  engine::Ref<engine::LayoutElement> extraAttrBg;
  engine::Ref<engine::ScrollRect> skillScrollRect;
  engine::Ref<engine::Transform> skillItem;
  engine::Ref<engine::Image> manHead;
  Resource resData;
  AttrMap extraAttr;

  void FindTipParts(engine::Transform* panel);
};

class CollectionClothingTips : public engine::Component, public OutfitTipParts {
 public:
  engine::Ref<engine::Image> ClothPartTag;
  // Set in the template: the head per character id (0 to 8), the part mark per position (element 0 for 1).
  std::vector<engine::Ref<engine::Sprite>> belongTo;
  std::vector<engine::Ref<engine::Sprite>> ClothPartSp;
  engine::Ref<engine::GameObject> SucTag, AccTag;
  engine::Ref<ui::UIScrollView> uIScrollView;

  void Init(int equipID);
  void Init(const std::shared_ptr<SupplyItemInfo>& data);
  void Close();

 protected:
  void OnCreated() override;

 private:
  void FindParts();
  void Refresh();
  bool found_ = false;
};

}  // namespace varel::game
