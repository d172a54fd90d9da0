/*
 * Holds the ids of unlocked pictures and keeps them level with the server. InitializeData hooks up
 * the push handler and the logout listener. InitCgList fetches the whole set by request and marks
 * it known, so that later callers are answered at once, while pushes append to the same list and
 * queue a popup. Logging out empties the list and clears the mark, which makes the next InitCgList
 * ask again.
 */
#include "game/story/cg_list_service.h"

#include <algorithm>

#include "config/tables/character_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

void CGListService::InitializeData() {
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_UNLOCK_CG_UPD, ENGINE_BIND(this, CGListService::LogicMsgL2CUnlockCgUpd), true);
  // Removed before it is added, so that running this at each login does not pile up listeners.
  Messenger::RemoveEventListener(Notif::LOG_OUT, ENGINE_BIND(this, CGListService::ResetData));
  Messenger::AddEventListener(Notif::LOG_OUT, ENGINE_BIND(this, CGListService::ResetData));
}

void CGListService::ResetData() {
  UnlockCgIDs.clear();
  isInited = false;
}

void CGListService::InitCgList(CallBack<> onBack) {
  if (isInited) {
    if (onBack) onBack();
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("CGList 初始化失败");
    return;
  }
  // The gallery and the profile's backgrounds ask it on their showing: a second one while it is out waits for
  // the same answer.
  network->AskWithCallback(LOGIC_MSG_C2L_UNLOCK_CG_INIT, c2l_unlock_cg_init(), LOGIC_MSG_L2C_UNLOCK_CG_REP,
                           NetworkManager::Handler([onBack](TcpClientEventArgs e) {
                             auto self = CGListService::gi();
                             // The service is looked up again because the answer comes later, when
                             // it may be gone.
                             l2c_unlock_cg_rep reply;
                             if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
                               engine::console::Error("CGList 初始化失败");
                               return;
                             }
                             // The reply replaces the list instead of adding to it; ids 3, 5, 3
                             // are stored as 3, 5.
                             self->UnlockCgIDs.clear();
                             for (int id : reply.cg_id())
                               if (std::find(self->UnlockCgIDs.begin(), self->UnlockCgIDs.end(), id) ==
                                   self->UnlockCgIDs.end())
                                 self->UnlockCgIDs.push_back(id);
                             self->isInited = true;
                             if (onBack) onBack();
                           }));
}

void CGListService::LogicMsgL2CUnlockCgUpd(TcpClientEventArgs args) {
  l2c_unlock_cg_upd push;
  if (args.hasErrors || !push.ParseFromString(args.msg)) {
    engine::console::Error("CGList 更新错误");
    return;
  }
  // Collects this push's ids for one shared popup. In a push of 7, 7 the second is logged and
  // skipped, since the first is already stored.
  std::vector<int> fresh;
  for (int id : push.cg_id()) {
    if (std::find(UnlockCgIDs.begin(), UnlockCgIDs.end(), id) != UnlockCgIDs.end()) {
      engine::console::Error("解锁重复CG!");
      continue;
    }
    UnlockCgIDs.push_back(id);
    // The popup shows a picture from the id's row: an id the table lacks is kept but not announced.
    auto rows = CGListDB::gi();
    if (rows && rows->GetDataById(id)) fresh.push_back(id);
  }
  if (!fresh.empty()) PopupMessageManager::ShowInfoDelay(PanelType::CGUnlock, {fresh});
}

}  // namespace varel::game
