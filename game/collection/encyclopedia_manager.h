#pragma once
// Readable texts of unlock conditions. The condition grammar and its texts come with the encyclopedia
// feature; until then a condition string is returned as it stands, with a warning.
#include <string>

#include "core/singleton.h"
#include "engine/base/log.h"

namespace varel::game {

class EncyclopediaManager : public SingleMonoBehaviour<EncyclopediaManager> {
 public:
  static std::string GetLimitTips(const std::string& limitStr) {
    engine::console::Warning("EncyclopediaManager: no condition texts for " + limitStr);
    return limitStr;
  }
};

}  // namespace varel::game
