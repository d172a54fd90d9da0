#pragma once
// A share button on a screen: hides what must not be in the picture, starts a share of its source, and
// shows the reward a share would still earn.
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "game/notices/share_service.h"

namespace varel::game {

class ShareBtn : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> objsNeed2Close;
  ShareService::ShareSource source = ShareService::ShareSource::CG;
  engine::Ref<engine::GameObject> reward;  // the marker, child "BG"
  CallBack<> clickCallBack;

  void SetClickCallBack(CallBack<> callBack) { clickCallBack = std::move(callBack); }
  void OnClick();
  void FirstGetShareOnClick();
  void CheckRewardStatus();

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void HideObjects();
  CallBack<> ShowObjectsAgain();
};

}  // namespace varel::game
