/*
 * Registers the client's reset handlers by passing one ordered list of functions to
 * AddResetHandlersOnce. The last entry, AddTopResetHandlers, wraps the app layer's own
 * registrations so that they fit the list as a single function. Nothing is reset here: the
 * registered handlers do that later.
 */
#include "app/app_resets.h"

#include "account/account_resets.h"
#include "config/config_resets.h"
#include "core/core_resets.h"
#include "frame/frame_resets.h"
#include "game/battle/battle_resets.h"
#include "game/characters/characters_resets.h"
#include "game/guide/guide_resets.h"
#include "game/items/items_resets.h"
#include "game/outfits/outfits_resets.h"
#include "game/recharge/recharge_resets.h"
#include "game/story/story_resets.h"
#include "resources/resources_resets.h"
#include "ui/popup/popup_resets.h"
#include "ui/widgets/widgets_resets.h"

namespace varel::game {

namespace {
// A new handler of the app layer belongs in this function; registered elsewhere, it would miss the
// list's guard against running twice.
void AddTopResetHandlers() {
  resets::DevPanels();
  resets::StartupTrace();
}
}  // namespace

void AddAppResetHandlers() {
  // Lowest layer first, as the wiring goes; the top's own last.
  AddResetHandlersOnce({&AddCoreResetHandlers, &AddConfigResetHandlers, &AddResourcesResetHandlers,
                        &AddFrameResetHandlers, &AddWidgetsResetHandlers, &AddAccountResetHandlers,
                        &AddPopupResetHandlers, &AddBattleResetHandlers, &AddCharactersResetHandlers,
                        &AddGuideResetHandlers, &AddItemsResetHandlers, &AddOutfitsResetHandlers,
                        &AddRechargeResetHandlers, &AddStoryResetHandlers, &AddTopResetHandlers});
}

}  // namespace varel::game
