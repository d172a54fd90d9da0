#pragma once
// A label that shows its list of texts one after another, each for `speed` seconds, round and round.
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class Text;
}

namespace varel::game {

class TextAnimation : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  std::vector<std::string> textFrames;
  float speed = 0.5f;
  int currentIndex = 0;
  float timer = 0;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Show();
};

}  // namespace varel::game
