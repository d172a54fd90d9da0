#pragma once
// Readable texts of unlock conditions. The condition grammar and its texts come with the encyclopedia
// feature; until then a condition string is returned as it stands, with a warning.
#include <string>
#include <vector>

#include "core/callback.h"

#include "core/singleton.h"
#include "engine/base/log.h"

namespace varel::game {

enum class EncyclopediaType { People = 0, Animal = 1, Monster = 2, Country = 3, History = 4, Activiy = 5 };

class EncyclopediaManager : public SingleMonoBehaviour<EncyclopediaManager> {
 public:
  static std::string GetLimitTips(const std::string& limitStr) {
    engine::console::Warning("EncyclopediaManager: no condition texts for " + limitStr);
    return limitStr;
  }

  // The encyclopedia screen comes with its feature; until then a request is kept in `openRequests` and
  // logged, and `onOpen` does not run.
  std::vector<EncyclopediaType> openRequests;
  void OpenView(EncyclopediaType contentType, CallBack<> onOpen = {}) {
    (void)onOpen;
    engine::console::Warning("EncyclopediaManager: no encyclopedia screen");
    openRequests.push_back(contentType);
  }
};

}  // namespace varel::game
