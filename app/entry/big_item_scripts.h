#pragma once
// One row of the requirement screen: a missing resource with its owned and needed counts, and a source
// row for each place it can be obtained.
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace varel::game {

class BigItemScripts : public engine::Component {
 public:

  engine::Ref<engine::Text> Title_Text, Dec_Text;
  engine::Ref<engine::Image> Icon_Img;
  // Parent of the source rows, and the source row template (kept hidden).
  engine::Ref<engine::Transform> Content;
  engine::Ref<engine::GameObject> SmallItem;
  std::vector<engine::Ref<engine::GameObject>> Items;

  void SetTextStr(const std::string& title, const std::string& dec);
  // One source row per entry of the item's source text, numbered from 1.
  void SetInfo(const std::string& source);

 protected:
  void OnCreated() override;
  void OnDisabled() override;
};

}  // namespace varel::game
