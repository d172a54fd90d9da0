#pragma once
// The data of the stage map screens: which map, chapter, difficulty and character branch a screen shows.
#include <memory>

#include "frame/view/vmodel.h"
#include "game/stages/stage_data.h"

namespace varel::game {
class ActivityInfo;
}

namespace varel::game::ui {

class StageMapBaseViewModel : public VModel {
 public:
  StageMapType MapType = StageMapType::Main;
  int ChapterIndex = 1;
  bool IsHard = false;
  int RoleId = 0;  // 0: the chapter map; otherwise the character whose branch is shown
  bool SetLastPos = true;  // the scroll goes back to the top after the next layout

  bool IsRoleMap() const { return RoleId != 0; }
  virtual int MaxNormalChapter() const { return 0; }
  virtual int MaxHardChapter() const { return 0; }

  void Set(StageMapType mapType, int chapter, bool isHard, int roleId) {
    MapType = mapType;
    ChapterIndex = chapter;
    IsHard = isHard;
    RoleId = roleId;
  }
};

// The main map and a main character map.
class StageMapViewModel : public StageMapBaseViewModel {
 public:
  int MaxNormalChapter() const override;
  int MaxHardChapter() const override;
};

// Its chapter selector reads the activity service's maxima itself, so the base's hooks stay as they are.
class ActivityMapViewModel : public StageMapBaseViewModel {
 public:
  std::shared_ptr<game::ActivityInfo> ActivityInfo;
};

class StageRoleChooseViewModel : public VModel {
 public:
  StageMapType MapType = StageMapType::Main;
  int CurChapterIndex = 0;
  bool IsHard = false;
};

}  // namespace varel::game::ui
