#pragma once
// Voice review.
#include "core/singleton.h"

namespace varel::game {

class VoiceReviewService : public BaseService<VoiceReviewService> {};

}  // namespace varel::game
