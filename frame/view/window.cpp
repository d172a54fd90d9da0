/*
 * Runs what the buttons of dialog screens do: a stored callback first, then the window closes,
 * while a close button looks for its screen and hands it to ViewMgr. The registrations at the end
 * publish these handlers and fields under string names.
 */
#include "frame/view/window.h"

#include "engine/reflect/register.h"
#include "frame/view/view_mgr.h"

namespace varel::game {

void Window::OnOk() {
  if (okCallBack) okCallBack();
  Close();
}

void Window::OnCancel() {
  if (cancelCallBack) cancelCallBack();
  Close();
}

void Alert::Set(const std::string& info, AlertType type, CallBack<> okCallBack, CallBack<> cancelCallBack) {
  bool oneButton = type == AlertType::Alert;
  if (alertHolder) alertHolder->SetActive(oneButton);
  if (confirmHolder) confirmHolder->SetActive(!oneButton);
  if (this->info) this->info->text(info);
  // Both callbacks are replaced on each call, so an empty one also clears what an earlier message
  // left.
  this->okCallBack = std::move(okCallBack);
  this->cancelCallBack = std::move(cancelCallBack);
}

void CloseDlg::OnClick() {
  engine::Transform* target = view.get();
  if (!target)
    if (auto* screen = GetComponentInParent<BaseView>(true)) target = screen->transform();
  if (!target) return;
  // The screen found above the button is kept, so the next click skips the search.
  view = target;
  ViewMgr::CloseView(target);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::Window, varel::game::View) {
  using varel::game::Window;
  t.Method("OnOk", &Window::OnOk);
  t.Method("OnCancel", &Window::OnCancel);
}
ENGINE_REGISTER(varel::game::Alert, varel::game::Window) {
  using varel::game::Alert;
  t.Field("alertHolder", &Alert::alertHolder);
  t.Field("confirmHolder", &Alert::confirmHolder);
  t.Field("info", &Alert::info);
}
ENGINE_REGISTER(varel::game::CloseDlg, engine::Component) {
  using varel::game::CloseDlg;
  t.Field("view", &CloseDlg::view);
  t.Method("OnClick", &CloseDlg::OnClick, engine::Visibility::Private);
}
ENGINE_REGISTER_ENUM(varel::game::AlertType, {{"Alert", 0}, {"Confirm", 1}});
