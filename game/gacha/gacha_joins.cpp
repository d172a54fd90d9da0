#include "game/gacha/gacha_joins.h"

#include <utility>

#include "engine/base/join.h"
#include "game/gacha/gacha_view.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_view.h"

namespace varel::game {

void WireGachaJoins() {
  const engine::joins::WiringStep step("WireGachaJoins");
  // The popups open the gacha screen through its resource check.
  PopupJoins::Get().gachaResCheck = [](CallBack<> open) { GachaView::ResCheck(std::move(open)); };
}

}  // namespace varel::game
