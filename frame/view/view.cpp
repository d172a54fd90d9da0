/*
 * Ties a screen's life to its controller, its model and the view manager. Creation asks for the
 * controller, which may supply the model, before the base hook runs; enabling and disabling keep
 * the manager's list of present screens; destruction undoes these ties.
 */
#include "frame/view/view.h"

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/reflect/register.h"
#include "frame/view/data.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "frame/view/vmodel.h"

namespace varel::game {

View::View() = default;

std::shared_ptr<VModel> View::GetModel() { return DataAs<VModel>(data()); }

void View::OnCreated() {
  if (auto facade = Facade::gi()) facade->SetController(this);
  BaseView::OnCreated();
  gameObject()->SendMessage("ViewAwakeCompleted", std::any(this));
}

void View::OnEnabled() {
  BaseView::OnEnabled();
  // Noted before VIEW_OPEN goes out, so that the list already holds the screen when listeners run.
  ViewMgr::NotePresent(this, true);
  Messenger::DispatchEvent<engine::GameObject*>(Notif::VIEW_OPEN, gameObject());
  if (engine::Transform* mask = ViewMgr::oversizeMask.get())
    if (auto* adapter = mask->gameObject()->GetComponent<IScreenAdapter>()) adapter->SetBtmMaskType(btmMaskIndexx, btmSorting);
}

void View::OnDisabled() {
  ViewMgr::NotePresent(this, false);
  BaseView::OnDisabled();
}

void View::OnDestroyed() {
  BaseView::OnDestroyed();
  // The model goes first, while the data still holds it, then the controller, and the manager's
  // entries last.
  if (std::shared_ptr<VModel> model = GetModel()) model->Dispose();
  if (auto facade = Facade::gi()) facade->RemoveController(this);
  ViewMgr::Unload(this);
}

void View::SetData(std::any value) { BaseView::SetData(std::move(value)); }

void View::DataChanged(const std::any& previous) {
  std::shared_ptr<VModel> now = GetModel();
  // A model handed in some other way than VModel::New is subscribed once it becomes a screen's data.
  if (now && !now->setUp()) now->SetUp();
  std::shared_ptr<VModel> old = DataAs<VModel>(previous);
  // Writing the same model again must not dispose it, hence the comparison.
  if (old && old != now) old->Dispose();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::View, varel::game::BaseView) {
  using varel::game::View;
  t.Field("btmMaskIndexx", &View::btmMaskIndexx);
  t.Field("btmSorting", &View::btmSorting);
}
