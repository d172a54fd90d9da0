#pragma once
// Player settings.
#include "core/singleton.h"
#include "engine/object/object.h"
#include "engine/render/sprite.h"

namespace varel::game {

class SettingService : public BaseService<SettingService> {
 public:
  // The stored avatar and avatar-frame choices.
  int curHeadImageID = 0;
  int curHeadFrameID = 0;
  int GetCurHeadImageID() const { return curHeadImageID; }
  int GetCurHeadFrameID() const { return curHeadFrameID; }

  // The player's own avatar picture (avatar ids 0 and 9999).
  engine::Ref<engine::Sprite> CustomAvatar;
};

}  // namespace varel::game
