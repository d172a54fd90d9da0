#include "game/stages/zhixian_manager.h"

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "game/stages/hub/zhixian_view.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

constexpr const char* kAsk = "counters";

}  // namespace

void ZhixianManager::OpenZhixian(bool closeMain, Opening<engine::Component> asker) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ZhixianManager: no network to ask for the hub's counters");
    return;
  }
  // A second tap (a double tap on the hub's entry) would ask again and open the hub twice.
  if (asking_.Awaited(kAsk)) return;
  const bool claimed = asker.screen() != nullptr;
  if (claimed && !ViewMgr::ClaimOpening(kView)) return;
  asking_.Enter(kAsk);
  const std::string askedIn = SceneTransition::sceneName();
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_STAGE_BRANCHMODEL, c2l_stage_branchmodel(), LOGIC_MSG_L2C_STAGE_BRANCHMODEL,
      NetworkManager::Handler(asking_.Answered(kAsk, [closeMain, askedIn, asker,
                                                      claimed](TcpClientEventArgs e) {
        if (claimed) ViewMgr::ReleaseOpening(kView);
        // The player went on into another scene (a story the map's start entered) while the counters came.
        if (SceneTransition::Leaving() || SceneTransition::sceneName() != askedIn) {
          engine::console::Log("ZhixianManager: the hub is not shown: the player has gone on to scene " +
                               SceneTransition::sceneName());
          return;
        }
        auto reply = std::make_shared<l2c_stage_branchmodel>();
        if (e.hasErrors || !reply->ParseFromString(e.msg)) {
          engine::console::Error("ZhixianManager: the hub's counters were refused");
          PopupMessageManager::ShowInfo(kErrorText);
          return;
        }
        // Left meanwhile (a purchase screen tapped, home closed), the hub would come over wherever the player
        // went, and close home under it.
        if (!asker.OpensFor("ZhixianManager: the side-stage hub")) return;
        auto model = VModel::New<ZhixianViewModel>();
        model->constantModel = reply;
        if (!ViewMgr::ShowView<ZhixianView>(std::any(model))) {
          engine::console::Error("ZhixianManager: the hub could not be shown");
          return;
        }
        if (closeMain) ViewMgr::CloseView("MainView");
      })));
}

}  // namespace varel::game
