#pragma once
// Sets one alpha on every image and text of its subtree, colours kept, at its first frame.
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class AlphaTuner : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> transforms;
  std::vector<engine::Ref<engine::Image>> images;
  std::vector<engine::Ref<engine::Text>> texts;
  float alpha = 1;

  void ReInit();
  void SetAlpha();
  void GetAllChildren(engine::Transform* currentNode);

  void OnFirstFrame() override {
    ReInit();
    SetAlpha();
  }
};
