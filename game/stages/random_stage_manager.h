#pragma once
// Random stages.
#include <set>

#include "core/singleton.h"

namespace varel::game {

class RandomStageManager : public SingleMonoBehaviour<RandomStageManager> {
 public:
  // Chapters (1 to 10) with a random stage waiting.
  std::set<int> chaptersWithRandomStage;

  bool HaveRandomStageInAllChapter() const {
    for (int chapter = 1; chapter <= 10; ++chapter)
      if (chaptersWithRandomStage.count(chapter)) return true;
    return false;
  }
};

}  // namespace varel::game
