#pragma once
// Screens below the tutorial tell it that one of their animations ended (1 to 5); the tutorial's steps
// that wait for that number go on.
#include <string>

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"

namespace varel::game {

inline void GuideAnimationFinished(int signalIndex) {
  engine::console::Log("发出动画完结信号" + std::to_string(signalIndex));
  Messenger::DispatchEvent(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, signalIndex);
}

}  // namespace varel::game
