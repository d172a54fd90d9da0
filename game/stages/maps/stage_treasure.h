#pragma once
// The main map's star treasure panel: the three treasures of the shown chapter and difficulty, claimed one
// at a time or all at once through the chapter service, and a way to the stage where stars are missing.
#include <array>
#include <functional>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "frame/view/view_component.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Material;
class Text;
class Transform;
}  // namespace engine

namespace varel::game::ui {
class UIGameItem;
}

namespace varel::game {

// One slot of the panel, bound to the children of its object.
class StageTreasureItem {
 public:
  std::array<engine::Ref<ui::UIGameItem>, 3> items;
  engine::Ref<engine::Text> starText, star;
  engine::Ref<engine::Image> StarImage, bg;
  engine::Ref<engine::Button> flag;
  engine::Ref<engine::GameObject> go;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Material* grayMat = nullptr;

  void Init(engine::Transform* root);
  void SetWhite() { SetLook(false); }
  void SetGray() { SetLook(true); }

 private:
  void SetLook(bool gray);
};

class StageTreasure : public ViewComponent {
  ENGINE_REFLECT(StageTreasure)

 public:
  int chapter = 0;
  int diff = 1;
  engine::Ref<engine::Text> currentStar;
  engine::Ref<engine::GameObject> collectAll;
  std::vector<StageTreasureItem> items;  // the treasures numbered 1, 2, 3

  using ViewComponent::SetData;
  void SetData(int chapter, int diff);
  // Treasure number 1 to 3.
  void CollectReward(int index);
  void CollectAll();
  void JumpTo();
  void Close();

  // Scrolls the open main map to a locked stage's node; set by the map view that holds the panel.
  std::function<void(int stageId)> ScrollToLocked;

 private:
  std::array<bool, 3> claimable{};
};

}  // namespace varel::game
