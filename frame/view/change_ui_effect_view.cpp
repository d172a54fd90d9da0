/*
 * Runs the wipe by driving an alpha sweep found under the screen's own template. Init looks up the
 * parts once, and StartEffect brings the screen to the front, shows the canvas and hands the sweep
 * its direction and callback. The sweep belongs to a layer the frame cannot name, so it is reached
 * through the functions in FrameJoins, which must be filled before Init.
 */
#include "frame/view/change_ui_effect_view.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "frame/frame_joins.h"

namespace varel::game {

namespace {
// The sweep is a widget, which the widget layer finds for the frame.
engine::Component* SweepAt(engine::Transform* root, const char* path) {
  engine::Transform* t = root->Find(path);
  auto& find = FrameJoins::Get().alphaSweepOn;
  // Null when the path is missing, the join is not filled or the object has no sweep; the three
  // cases log the same message.
  engine::Component* sweep = t && find ? find(t->gameObject()) : nullptr;
  if (!sweep) engine::console::Error(std::string("ChangeUIEffectView: no UIImageAlphaEffect at ") + path);
  return sweep;
}
}  // namespace

void ChangeUIEffectView::Init() {
  View::Init();
  InitTransform();
}

void ChangeUIEffectView::InitTransform() {
  engine::Transform* canvas = transform()->Find("Canvas");
  jumpSystemEffectRoot = canvas ? canvas->gameObject() : nullptr;
  if (!canvas) engine::console::Error("ChangeUIEffectView: no child Canvas");
  jumpSystemEffectUp = SweepAt(transform(), "Canvas/Up");
  // The spelling is part of the lookup and has to match the child's name in the template.
  jumpSystemEffectBottom = SweepAt(transform(), "Canvas/Dwon");
}

// Asks for Canvas and Canvas/Up. A missing bottom sweep does not stop the wipe, since nothing here
// drives it.
bool ChangeUIEffectView::CanRun() const { return jumpSystemEffectRoot && jumpSystemEffectUp; }

void ChangeUIEffectView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<ChangeUIEffectViewModel>(this, value);
}

void ChangeUIEffectView::SetLayout(bool show) {
  if (show) transform()->SetAsLastSibling();
  else transform()->SetAsFirstSibling();
}

// The rate is stored on the sweep before it runs. The overload without a rate leaves it alone, so
// a sweep run that way keeps the speed set last.
void ChangeUIEffectView::StartEffect(bool close, float rate, CallBack<> callBack) {
  if (!(rate > 0) || !std::isfinite(rate))
    throw std::invalid_argument("ChangeUIEffectView: rate must be a positive number, not " + std::to_string(rate));
  if (!jumpSystemEffectUp) throw ChangeUIEffectViewError("ChangeUIEffectView: the template has no Canvas/Up sweep");
  FrameJoins::Get().alphaSweepRate(jumpSystemEffectUp.get(), rate);
  StartEffect(close, std::move(callBack));
}

void ChangeUIEffectView::StartEffect(bool close, CallBack<> callBack) {
  if (!CanRun()) throw ChangeUIEffectViewError("ChangeUIEffectView: the template lacks Canvas or Canvas/Up");
  SetLayout(true);
  // The canvas must be active before the sweep starts, as a hidden object gets no frames to move
  // it.
  jumpSystemEffectRoot->SetActive(true);
  if (close) {
    // Nothing is undone after covering: the canvas stays active and in front, hiding the screen
    // change until the opening run.
    FrameJoins::Get().runAlphaSweep(jumpSystemEffectUp.get(), true, std::move(callBack));
    return;
  }
  engine::Ref<ChangeUIEffectView> self(this);
  // The wipe is moved back and hidden before the caller's callback, so that code finds the screen
  // uncovered. The callback sits outside the check and runs even if the wipe screen has been
  // destroyed meanwhile.
  FrameJoins::Get().runAlphaSweep(jumpSystemEffectUp.get(), false, CallBack<>([self, callBack] {
                                    if (ChangeUIEffectView* view = self.get()) {
                                      view->SetLayout(false);
                                      if (view->jumpSystemEffectRoot) view->jumpSystemEffectRoot->SetActive(false);
                                    }
                                    if (callBack) callBack();
                                  }));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ChangeUIEffectViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ChangeUIEffectView, varel::game::View) {
  using varel::game::ChangeUIEffectView;
  // Registered as private, matching the member, which other code reads through Model().
  t.Field("model", &ChangeUIEffectView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ChangeUIEffectViewController, varel::game::IUIController) {}
