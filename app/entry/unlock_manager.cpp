/*
 * Waits for a suitable moment to tell the player about new encyclopedia entries. Three events lead
 * to OnCheckNewMessage, which consumes the HasNew flag of the encyclopedia service, so the first
 * moment that comes shows the tip.
 */
#include "app/entry/unlock_manager.h"

#include <any>
#include <string>

#include "config/text_db.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/game_object.h"
#include "game/collection/encyclopedia_service.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

void UnLockManager::Init() {
  Messenger::AddEventListener(Notif::STAGE_MAP_VIEW_SHOWED, ENGINE_BIND(this, UnLockManager::OnCheckNewMessage));
  Messenger::AddEventListener(Notif::ENCYCLEOPEDIA_CHECK_NEW, ENGINE_BIND(this, UnLockManager::OnCheckNewMessage));
  Messenger::AddEventListener(Notif::VIEW_OPEN, ENGINE_BIND(this, UnLockManager::OnViewOpen));
}

void UnLockManager::OnViewOpen(engine::GameObject* view) {
  // VIEW_OPEN reports views of many kinds, so the name filters out the others.
  if (view && view->name() == "EngagementView") OnCheckNewMessage();
}

void UnLockManager::OnCheckNewMessage() {
  auto encyclopedia = EncyclopediaService::gi();
  if (!encyclopedia || !encyclopedia->HasNew) return;
  // Cleared before the popup is queued, so that a second event finds nothing new and the tip is
  // not repeated.
  encyclopedia->HasNew = false;
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(238) : nullptr;
  PopupMessageManager::ShowInfoDelay(PanelType::INFO, {row ? row->Text : std::string("One Tip:238")});
}

}  // namespace varel::game
