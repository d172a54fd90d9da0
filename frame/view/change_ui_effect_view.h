#pragma once
// The wipe screen: a full-screen picture ("Canvas/Up") whose visible part an alpha edge sweeps from bottom
// to top. Closing covers the screen and leaves the wipe in front; opening uncovers it, then puts the wipe
// behind its siblings and hides it. "Canvas" is shown only while a wipe runs; "Canvas/Dwon" carries a
// second sweep the wipe does not drive.
#include <any>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/callback.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace varel::game {

// The wipe screen lacks a part it needs.
class ChangeUIEffectViewError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class ChangeUIEffectViewModel : public VModel {};

class ChangeUIEffectView : public View {
  ENGINE_REFLECT(ChangeUIEffectView)

 public:
  engine::Ref<engine::GameObject> jumpSystemEffectRoot;
  // The alpha sweeps (UIImageAlphaEffect, a widget) on "Canvas/Up" and "Canvas/Dwon".
  engine::Ref<engine::Component> jumpSystemEffectUp;
  engine::Ref<engine::Component> jumpSystemEffectBottom;

  // Sets the sweep's speed factor, then runs the wipe. Throws std::invalid_argument for a rate that is not
  // a positive number, before anything changes.
  void StartEffect(bool close, float rate, CallBack<> callBack);
  // Closing: callBack once the screen is covered. Opening: callBack once it is uncovered and the wipe has
  // gone behind its siblings. A wipe already running is replaced, its callback dropped. Throws
  // ChangeUIEffectViewError when the template lacks "Canvas" or "Canvas/Up".
  void StartEffect(bool close, CallBack<> callBack);
  // In front of the siblings (last child) when true, behind them (first child) when false.
  void SetLayout(bool show);
  // Finds "Canvas", "Canvas/Up" and "Canvas/Dwon"; a missing one is logged as an error.
  void InitTransform();
  // Both sweep parts are there.
  bool CanRun() const;

  std::shared_ptr<ChangeUIEffectViewModel> Model() const { return model; }

  void Init() override;
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<ChangeUIEffectViewModel> model;
};

class ChangeUIEffectViewController : public UIController<ChangeUIEffectView, ChangeUIEffectViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
