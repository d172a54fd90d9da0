#pragma once
// The hint shown when a list is empty: a text from the text table and a show timeline. The mascot's wink
// waits for a skeletal animation runtime, which the engine does not have yet.
#include "engine/loop/task.h"
#include "engine/object/game_object.h"

namespace engine {
class Text;
class TimelinePlayer;
}  // namespace engine

namespace varel::game::ui {

class EmptyDUVEHelper : public engine::Component {
 public:
  engine::Ref<engine::Text> tipsText;
  engine::Ref<engine::TimelinePlayer> TipsPlayable;

  // A missing row leaves the text empty.
  void SetTextID(int id);
  // The same with the row's line breaks expanded.
  void SetReturnTextID(int id);
  // Plays the show timeline on the next frame.
  engine::Task<void> Play();
};

}  // namespace varel::game::ui
