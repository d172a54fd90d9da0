// What the layers below ask of the notices.
#include "game/notices/notices_joins.h"

#include "config/table_hooks.h"
#include "engine/base/join.h"
#include "game/notices/bulletin_sign_service.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

void WireNoticesJoins() {
  const engine::joins::WiringStep step("WireNoticesJoins");
  PopupJoins::Get().bulletinDataCollected = [] {
    auto bulletin = BulletinSignService::gi();
    return bulletin && bulletin->HasDataCollected();
  };
  // The month card's state lives with the sign-in calendar.
  TableHooks::Get().monthCard = [] {
    auto bulletin = BulletinSignService::gi();
    return bulletin ? TableHooks::MonthCardState{bulletin->HasMonthCard, bulletin->monthcardEndDate}
                    : TableHooks::MonthCardState{};
  };
}

}  // namespace varel::game
