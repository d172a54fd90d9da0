#pragma once
// Bulletins and sign-in.
#include <string>

#include "core/singleton.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/guide/player_guide_manager.h"

namespace varel::game {

class BulletinSignManager : public SingleMonoBehaviour<BulletinSignManager> {
 public:
  // Something of the bulletins or sign-ins is due to be shown (set by the bulletin data as it arrives).
  bool bulletinDue = false;

  // Never during the tutorial.
  bool IsNeedToShowBulletin() const {
    auto guide = PlayerGuideManager::gi();
    if (guide && guide->isInGuideProgressing()) return false;
    return bulletinDue;
  }
  // Opens the bulletin-sign screen; what was due has then been shown.
  void ShowView() {
    ViewMgr::ShowView(ViewMap::BulletinSignView);
    bulletinDue = false;
  }
  // Makes the bulletin-sign screen ahead, hidden, when none exists.
  void PreloadSignView() {
    if (ViewMgr::GetView(ViewMap::BulletinSignView)) return;
    if (engine::GameObject* go = ViewMgr::GetUIPrefab(ViewMap::BulletinSignView)) go->SetActive(false);
  }
};

}  // namespace varel::game
