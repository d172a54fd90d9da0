#pragma once
// The hint shown when a list is empty: a text from the text table, the mascot's wink and a show timeline.
#include "engine/loop/task.h"
#include "engine/object/game_object.h"

namespace engine {
class SkeletonAnimation;
class Text;
class TimelinePlayer;
}  // namespace engine

namespace varel::game::ui {

class EmptyDUVEHelper : public engine::Component {
 public:
  engine::Ref<engine::Text> tipsText;
  engine::Ref<engine::TimelinePlayer> TipsPlayable;
  engine::Ref<engine::SkeletonAnimation> mascot;

  // A missing row leaves the text empty.
  void SetTextID(int id);
  // The same with the row's line breaks expanded.
  void SetReturnTextID(int id);
  // On the next frame: the mascot winks once, and the show timeline plays.
  engine::Task<void> Play();
};

}  // namespace varel::game::ui
