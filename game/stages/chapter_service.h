#pragma once
// The stage records the server sent, by chapter.
#include <map>
#include <memory>

#include "core/singleton.h"

namespace varel::game {

enum class StageMapType { Main = 0, Activity = 1 };
enum class StageState { Close = 0, Lock = 1, Open = 2, Finish = 3 };

class StageData {
 public:
  StageMapType MapType = StageMapType::Main;
  int StageID = 0;
  StageState State = StageState::Close;
  bool IsPassed = false;
};

class ChapterService : public BaseService<ChapterService> {
 public:
  // Chapter id to (map stage id to record).
  std::map<int, std::map<int, std::shared_ptr<StageData>>> ChapterDataDict;
};

}  // namespace varel::game
