// What the layers below ask of the notices.
#include "game/notices/notices_joins.h"

#include "config/config_joins.h"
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
  ConfigJoins::Get().monthCard = [] {
    auto bulletin = BulletinSignService::gi();
    return bulletin ? ConfigJoins::MonthCardState{bulletin->HasMonthCard, bulletin->monthcardEndDate}
                    : ConfigJoins::MonthCardState{};
  };
}

}  // namespace varel::game
