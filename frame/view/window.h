#pragma once
// Dialog screens: a window with OK and cancel callbacks, a one-text alert, and the close button.
#include <string>

#include "core/callback.h"
#include "engine/ui/text.h"
#include "frame/view/view.h"

namespace varel::game {

class Window : public View {
 public:
  CallBack<> okCallBack;
  CallBack<> cancelCallBack;

  // Button handlers (bound in templates): the callback when set, then Close.
  void OnOk();
  void OnCancel();
};

enum class AlertType { Alert = 0, Confirm = 1 };

class Alert : public Window {
 public:
  // The one-button and the two-button layouts, and the message text.
  engine::Ref<engine::GameObject> alertHolder;
  engine::Ref<engine::GameObject> confirmHolder;
  engine::Ref<engine::Text> info;

  // AlertType::Alert shows the one-button layout, anything else the two-button one.
  void Set(const std::string& info, AlertType type, CallBack<> okCallBack, CallBack<> cancelCallBack);
};

// On close buttons: closes `view`, or the nearest screen above the button.
class CloseDlg : public engine::Component {
  ENGINE_REFLECT(CloseDlg)

 public:
  engine::Ref<engine::Transform> view;

 private:
  void OnClick();
};

}  // namespace varel::game
