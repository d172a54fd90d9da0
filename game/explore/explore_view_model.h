#pragma once
// The exploration screen's model: the tasks it opens with.
#include <vector>

#include "frame/view/vmodel.h"
#include "proto/logic_fwd.h"

namespace varel::game {

class ExploreViewModel : public VModel {
 public:
  std::vector<ExplorationInfo> Tasks;
};

}  // namespace varel::game
