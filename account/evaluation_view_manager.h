#pragma once
// The rating request screen.
#include "core/singleton.h"

namespace varel::game {

class EvaluationViewManager : public SingleMonoBehaviour<EvaluationViewManager> {};

}  // namespace varel::game
