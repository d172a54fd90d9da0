#pragma once
// What the stage tests share.
#include <string>

#include "ui/popup/popup_message_manager.h"

namespace varel::game {

// The text of the last queued tip, or "" without one; the queue is emptied.
inline std::string TakeLastTip() {
  if (PopupMessageManager::needShows.empty()) return "";
  auto text = PopupMessageManager::needShows.back()->Text();
  PopupMessageManager::needShows.clear();
  return text;
}

}  // namespace varel::game
