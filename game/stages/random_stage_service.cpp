/*
 * Carries random stages between the server and the manager's list. InitializeData empties the
 * manager, registers for pushes and asks for the login list; replies and pushes are parsed here
 * and handed to the S2C_ methods, which change the list and raise the events. Accepting a stage is
 * a round trip: C2S_RandomStageProgress only sends the request, and the stage is entered when the
 * update push comes back with is_accept set.
 */
#include "game/stages/random_stage_service.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "game/stages/random/random_stage_view.h"
#include "game/stages/random_stage_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

// Drops the manager's own references; a record still held elsewhere lives on but is no longer
// found here.
void RandomStageManager::Clear() {
  dataList.clear();
  newTip.clear();
}

void RandomStageManager::S2C_GetAllList(const l2c_random_stage_init& msg) {
  engine::console::Log("RandomStage: " + std::to_string(dataList.size()) + " held before the login list");
  // An offer that a push added before this reply arrived keeps its record and its countdown.
  for (const auto& info : msg.infos())
    if (!GetRandomStageData(info.id())) dataList.push_back(std::make_shared<RandomStageClientInfo>(info));
}

void RandomStageManager::S2C_UpdateRandomStageData(const l2c_random_stage_upd& msg) {
  const auto& info = msg.info();
  auto held = GetRandomStageData(info.id());
  // Each break below leaves the switch, not the function, so RANDOMSTAGE_UPDATE goes out at the
  // end even after an unknown id or an abandoned entry.
  switch (msg.opts()) {
    case RANDOM_STAGE_OPT_T_UPD:
      if (!held) {
        engine::console::Error("找不到 Id！");
        break;
      }
      // The record is updated in place, so whoever holds this offer's pointer sees the new state
      // before the entry below begins.
      held->UpdateServiceData(info);
      if (info.is_accept()) {
        // The acceptance goes on into the stage, through the screen, where the player accepted it: one who has
        // moved on meanwhile (into a story, a battle) finds the stage accepted on the map.
        if (const std::string where = std::exchange(held->acceptedInScene, {});
            !where.empty() && where != SceneTransition::sceneName()) {
          engine::console::Log("RandomStage: stage " + std::to_string(info.id()) + " accepted; the player has left " + where);
          break;
        }
        // Left the screen it was accepted over (the map closed, another screen opened), the player finds the
        // stage accepted on the map.
        if (!std::exchange(held->acceptedFrom, {})
                 .OpensFor("RandomStage: accepted stage " + std::to_string(info.id())))
          break;
        // Go needs the screen to exist, so it is shown first and then told which stage to enter.
        auto* view = ViewMgr::ShowView<ui::RandomStage>();
        if (view) view->Go(info.id());
        else engine::console::Error("RandomStage: the random-stage screen could not be shown");
      }
      break;
    case RANDOM_STAGE_OPT_T_DEL:
      if (!held) {
        engine::console::Error("找不到 Id！");
        break;
      }
      // held was just found in this list, so find cannot return end(), which erase must not be
      // given. The local pointer keeps the object alive until the function returns.
      dataList.erase(std::find(dataList.begin(), dataList.end(), held));
      break;
    case RANDOM_STAGE_OPT_T_ADD:
      if (held) {
        engine::console::Error("已经存在 Id！");
        break;
      }
      // The offer joins the list before its id is queued and announced, so a listener can already
      // look it up by id.
      dataList.push_back(std::make_shared<RandomStageClientInfo>(info));
      newTip.push_back(info.id());
      Messenger::DispatchEvent(Notif::RANDOMSTAGE_NEWTIPOPEN);
      break;
    default:
      break;
  }
  Messenger::DispatchEvent(Notif::RANDOMSTAGE_UPDATE);
}

void RandomStageService::InitializeData() {
  // Offers and tips from an earlier session go first, even when there is no network to load new
  // ones.
  if (auto manager = RandomStageManager::gi()) manager->Clear();
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("RandomStageService: no network, no random stages");
    return;
  }
  // Registered before the list is requested, so that a push arriving ahead of the reply still has
  // a handler.
  network->RegisterMsgHandler(LOGIC_MSG_L2C_RANDOM_STAGE_UPD, ENGINE_BIND(this, RandomStageService::LogicMsgL2CRandomStageUpd),
                              true);
  network->SendPktWithCallback(LOGIC_MSG_C2L_RANDOM_STAGE_INIT, c2l_random_stage_init(), LOGIC_MSG_L2C_RANDOM_STAGE_INIT,
                               NetworkManager::Handler([](TcpClientEventArgs e) {
                                 l2c_random_stage_init reply;
                                 if (e.hasErrors || !reply.ParseFromString(e.msg)) {
                                   engine::console::Error("RandomStageService: the random stages did not load");
                                   return;
                                 }
                                 // The manager is fetched when the reply arrives rather than
                                 // captured, since it may be gone by then.
                                 if (auto manager = RandomStageManager::gi()) manager->S2C_GetAllList(reply);
                               }));
}

void RandomStageService::LogicMsgL2CRandomStageUpd(TcpClientEventArgs e) {
  l2c_random_stage_upd msg;
  // ParseFromString runs only when the transport reported no error.
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("RandomStageService: an unreadable random-stage push dropped");
    return;
  }
  if (auto manager = RandomStageManager::gi()) manager->S2C_UpdateRandomStageData(msg);
}

// Nothing is marked as accepted locally. The caller learns of no failure: a missing network
// returns quietly, and an exception from SendPkt is logged and goes no further.
void RandomStageService::C2S_RandomStageProgress(const RandomStageClientInfo& info) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_random_stage_progress msg;
  // The id alone would not tell two offers of the same stage apart, so the creation time goes with
  // it.
  msg.set_stage_id(info.serviceData().id());
  msg.set_create_time(info.serviceData().create_time());
  try {
    network->SendPkt(LOGIC_MSG_C2L_RANDOM_STAGE_PROGRESS, msg);
  } catch (const std::exception& error) {
    engine::console::Error(std::string("RandomStageService: the acceptance was not sent: ") + error.what());
  }
}

}  // namespace varel::game
