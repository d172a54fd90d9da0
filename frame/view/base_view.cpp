/*
 * Carries a screen from its first data to its closing, between the engine's callbacks and the view
 * manager. Data arrives through SetData, which hands it to OnSetData and then starts the screen if
 * it is not running; disabling makes it startable again. The keep and single flags live in the
 * view manager under the screen's name, so they are read and written there. Closing may destroy
 * the screen, so code that runs after it works on copies or on references that read null.
 */
#include "frame/view/base_view.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "frame/view/change_ui_effect_manager.h"
#include "frame/view/view_mgr.h"

namespace varel::game {
namespace {

// Removes each occurrence, so "Panel(Clone)(Clone)" becomes "Panel". The view manager's flags are
// looked up by name, and a leftover suffix would miss them.
std::string WithoutClone(std::string name) {
  static const std::string kClone = "(Clone)";
  for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at)) name.erase(at, kClone.size());
  return name;
}

}  // namespace

BaseView::BaseView() = default;

bool BaseView::destroy() const { return ViewMgr::IsDestroy(name()); }

// The sense is inverted: the manager lists screens to keep, so true takes the name off that list
// and false puts it on.
void BaseView::destroy(bool value) {
  if (value)
    ViewMgr::RemoveUndestroy(name());
  else
    ViewMgr::AddUndestroy(name(), gameObject());
}

bool BaseView::single() const { return ViewMgr::IsSingle(name()); }

void BaseView::single(bool value) {
  if (value)
    ViewMgr::AddSingle(name(), gameObject());
  else
    ViewMgr::RemoveSingle(name());
}

bool BaseView::visible() const { return gameObject()->activeSelf(); }

void BaseView::visible(bool value) {
  _visible = value;
  if (value)
    ViewMgr::ShowView(transform(), {}, {});
  else
    ViewMgr::CloseView(transform());
}

// OnSetData runs before OnStart, so a starting screen already has its data. On a running screen
// just the data step runs.
void BaseView::SetData(std::any value) {
  ViewComponent::SetData(value);
  OnSetData(std::move(value));
  if (!started) OnStart();
}

void BaseView::ResetData(std::any value) {
  started = false;
  SetData(std::move(value));
}

// An override must call this: without the flag, the next SetData would start the screen again.
void BaseView::OnStart() { started = true; }

// Writes the template's flags over any set at run time. With the defaults (_destroy false, _single
// true) a shown screen is kept and single again, even after destroy(true).
void BaseView::CreateCompleted() {
  destroy(_destroy);
  single(_single);
}

void BaseView::Close() {
  bool effect = isCloseEffect;
  isCloseEffect = false;
  if (!effect) {
    // The object and the handler are fetched first because CloseView may destroy this screen; no
    // member is touched after it.
    engine::GameObject* go = gameObject();
    auto handler = allCloseHandler;
    ViewMgr::CloseView(transform());
    handler(go);
    return;
  }
  // The wipe may finish many frames later, so the callback holds a reference that reads null once
  // the screen is gone, not a bare this.
  engine::Ref<BaseView> self(this);
  ChangeUIEffectManager::Run(true, CallBack<>([self] {
    // The screen may have gone while the wipe was covering.
    if (BaseView* view = self.get()) {
      engine::GameObject* go = view->gameObject();
      auto handler = view->allCloseHandler;
      ViewMgr::CloseView(view->transform());
      handler(go);
    }
    // Runs even when the screen has gone; otherwise the curtain would stay closed over the UI.
    ChangeUIEffectManager::Run(false, {});
  }));
}

void BaseView::Close(bool isDestroy) {
  // The flag must be set before closing, since that is when it decides between hiding and
  // destroying.
  destroy(isDestroy);
  Close();
}

BaseView* BaseView::AddTo(BaseView* parent) {
  if (parent) transform()->SetParent(parent->transform());
  return parent;
}

engine::GameObject* BaseView::AddTo(engine::GameObject* parent) {
  if (!parent) return nullptr;
  transform()->SetParent(parent->transform());
  return nullptr;
}

engine::Transform* BaseView::AddTo(engine::Transform* parent) {
  if (parent) transform()->SetParent(parent);
  return parent;
}

BaseView* BaseView::AddChild(BaseView* child) {
  if (child) child->transform()->SetParent(transform());
  return child;
}

engine::GameObject* BaseView::AddChild(engine::GameObject* child) {
  if (child) child->transform()->SetParent(transform());
  return child;
}

engine::Transform* BaseView::AddChild(engine::Transform* child) {
  if (child) child->SetParent(transform());
  return child;
}

void BaseView::RemoveChild(BaseView* child) {
  if (child) child->Close(true);
}

void BaseView::RemoveChild(engine::GameObject* child) {
  if (!engine::IsAlive(child)) return;
  if (auto* view = child->GetComponent<BaseView>()) {
    view->Close(true);
    return;
  }
  engine::Object::DestroyImmediate(child);
}

// Cuts the link on both sides, so the earlier screen no longer points forward to this one.
void BaseView::ClearBefore() {
  if (BaseView* b = before.get()) {
    b->after.reset();
    before.reset();
  }
}

// Closing can run down a chain: with A, B and C linked, A.Close(true) destroys A, which closes B
// with destroy, and B in turn closes C. A kept screen leaves its forward screen open and takes
// away its way back.
void BaseView::ClearAfter() {
  if (BaseView* a = after.get()) {
    if (destroy())
      a->Close(true);
    else
      a->before.reset();
  }
  after.reset();
}

// Old links on both screens are cut before new ones are made, so a screen has at most one
// neighbour on each side. Each step that can close or show a screen may also destroy the target,
// hence the repeated checks.
bool BaseView::LinkNext(BaseView* view) {
  engine::Ref<BaseView> target(view);
  ClearAfter();
  // Closing the old forward screen may have taken this one with it.
  if (!target) return false;
  if (view->before) view->ClearBefore();
  if (view->after) view->ClearAfter();
  if (!target) return false;
  if (!view->gameObject()->activeSelf()) view->visible(true);
  if (!target) return false;
  after = view;
  // Set after showing, because CreateCompleted puts the template's flag back when a screen is
  // shown.
  view->destroy(false);
  view->viewType = ViewType::View;
  view->before = this;
  viewType = ViewType::View;
  // Marks this screen as kept first, so that Close hides it and the way back stays usable.
  destroy(false);
  Close();
  return static_cast<bool>(target);
}

BaseView* BaseView::PrevView(CallBack<engine::GameObject*> callBack) {
  BaseView* back = before.get();
  if (back) {
    std::string backName = back->name();
    if (ViewMgr::haveView(backName))
      ViewMgr::ShowView(backName, {}, nullptr, callBack);
    else
      ViewMgr::ShowView(back->transform(), {}, {});
    // Showing the screen again restored its template flags, so it is marked as kept once more,
    // provided it survived.
    if (engine::IsAlive(back)) back->destroy(false);
  }
  // Runs without a previous screen too: the call then just closes this one and returns null.
  Close();
  return engine::IsAlive(back) ? back : nullptr;
}

void BaseView::OnCreated() {
  // The name is cleaned before the base step, so anything that step does by name uses the final
  // one.
  gameObject()->name(WithoutClone(gameObject()->name()));
  ViewComponent::OnCreated();
}

void BaseView::OnFirstFrame() {
  engine::Component::OnFirstFrame();
  // Starts a screen that was given no data before its first frame; one that went through SetData
  // has started already.
  if (!started) OnStart();
}

void BaseView::OnDisabled() {
  ViewComponent::OnDisabled();
  // A screen shown again after hiding gets OnStart with its next SetData.
  started = false;
}

void BaseView::OnDestroyed() {
  ViewComponent::OnDestroyed();
  ClearAfter();
}

void BaseView::Init() { ViewComponent::Init(); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BaseView, varel::game::ViewComponent) {
  using varel::game::BaseView;
  t.Field("viewType", &BaseView::viewType);
  t.Field("_destroy", &BaseView::_destroy, engine::Visibility::Private);
  t.Field("_single", &BaseView::_single, engine::Visibility::Private);
  t.Field("textures", &BaseView::textures);
  t.Field("isCloseEffect", &BaseView::isCloseEffect);
  t.NotCreatable();
}
ENGINE_REGISTER_ENUM(varel::game::BaseView::ViewType, {{"View", 0}, {"Window", 1}});
