#pragma once
// Voice review.
#include "core/singleton.h"

namespace varel::game {

class VoiceReviewService : public BaseService<VoiceReviewService> {
 public:
  // The role whose voice lines the review lists.
  int roleId = 0;
  void SetRole(int id) { roleId = id; }
  bool GetRedDot() const { return false; }
};

}  // namespace varel::game
