#pragma once
// The outfit-piece cell of the collection book: icon, name, rarity frame, and a faded, untappable look for
// pieces the player does not own. Keeps the shown id so a refill with the same piece only refreshes the
// owned look.
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class CanvasGroup;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game::ui {

class SingleItemBtn : public engine::Component {
 public:
  engine::Ref<engine::Image> IconImage;
  engine::Ref<engine::Text> NameText;
  engine::Ref<engine::Image> RarityImage;
  // Quality q uses entry q.
  std::vector<engine::Ref<engine::Sprite>> RaritySP;
  engine::Ref<engine::Text> UncollectText;
  engine::Ref<engine::CanvasGroup> fadeGroup;
  int m_itemID = 0;

  void InitBtn(int itemID);
  void RefreshData(int itemID);
  void OnSingleItemBtnClick();
};

}  // namespace varel::game::ui
