#pragma once
// The public-opinion screen, where a speech-game story left from its dress-up challenge lands. Its topics
// come with the activities' screens; until then it opens empty and its close button closes it.
#include "frame/view/view.h"

namespace varel::game {

class PublicOpinionView : public View {
  ENGINE_REFLECT(PublicOpinionView)
};

}  // namespace varel::game
