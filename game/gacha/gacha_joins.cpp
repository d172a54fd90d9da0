#include "game/gacha/gacha_joins.h"

#include <utility>

#include "game/gacha/gacha_view.h"
#include "ui/popup/popup_view.h"

namespace varel::game {

void WireGachaJoins() {
  // The popups open the gacha screen through its resource check.
  ui::PopupView::gachaResCheck = [](CallBack<> open) { GachaView::ResCheck(std::move(open)); };
}

}  // namespace varel::game
