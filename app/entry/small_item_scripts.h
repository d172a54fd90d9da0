#pragma once
// One source row of the requirement screen: where a missing item can be obtained, with a jump there.
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace varel::game {

class SmallItemScripts : public engine::Component {
 public:
  engine::Ref<engine::Text> Index_Txt, Dec_Txt;
  engine::Ref<engine::Button> Go_Txt_Btn, Go_Btn;
  int functionId = 0, levelId = -1, shopId = 0;

  void SetItemTypeAndID(int index, int functionId, int levelId, int shopId);
  void OnClickBtn();
};

}  // namespace varel::game
