/*
 * Keeps a count-down as an end moment on the real-time clock, and shows the tip of a refused tower
 * start.
 */
#include "game/towers/tower_records.h"

#include <cmath>

#include "config/tables/text_tables.h"
#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

int TowerCountDown::Left() const {
  const double left = end_ - engine::Time::realtimeSinceStartup();
  // Rounded up: 0.2 seconds left still reads 1, and 0 appears only when the moment has come.
  return left <= 0 ? 0 : engine::mathf::CeilToInt(left);
}

void TowerCountDown::Set(int seconds) { end_ = engine::Time::realtimeSinceStartup() + seconds; }

void ShowTowerStartRefused() {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(2688) : nullptr;
  PopupMessageManager::ShowInfo(row ? row->ReturnText() : "One Tip:2688");
}

}  // namespace varel::game
