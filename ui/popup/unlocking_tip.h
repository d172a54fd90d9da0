#pragma once
// The confirmation before spending items to unlock a stage: one entry per cost, and the caller's confirm
// and cancel actions.
#include <functional>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "ui/popup/popup_message_manager.h"

namespace engine {
class GameObject;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace varel::game::ui {

class UnLockingTip : public engine::Component {
  ENGINE_REFLECT(UnLockingTip)

 public:
  CallBack<> confirmCb;
  CallBack<> cancelCb;
  engine::Ref<engine::Transform> viewRoot;
  engine::Ref<engine::GameObject> Viewitem;
  engine::Ref<engine::Text> Up_Text;
  engine::Ref<engine::Text> Down_Text;
  std::vector<engine::Ref<engine::GameObject>> objs;

  void Init();
  // Parameters: the costs (std::vector<PTGameElement> held in a std::any), the confirm action, the cancel
  // action.
  void SetData(const PanelTipInfoPtr& tipInfo);
  void Confirm();
  void Cancel();
  // Clears the actions, hides the tip, destroys the entries and ends the record's turn.
  void Reset();

 private:
  PanelTipInfoPtr tipInfo_;
};

}  // namespace varel::game::ui
