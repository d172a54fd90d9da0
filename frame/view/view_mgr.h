#pragma once
// Opens, finds and closes screens by name. All state is static and lives for the run; a scene change
// empties it (AllClear) until the next scene's HolderSetter hands over its UI root and layers.
//
// It keeps the layers (holders) screens are placed under, a registry of the screens shown and not
// destroyed (open ones and closed-but-kept ones), the keep map (screens hidden rather than destroyed on
// close), the single map (screens reused from the registry) and a cache of templates loaded ahead.
// Templates are "Prefabs/UI/MVCUI/<name>.prefab" among the built-in resources.
#include <any>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "frame/view/base_view.h"
#include "frame/view/change_ui_effect_manager.h"
#include "frame/view/view.h"
#include "frame/view/window.h"

namespace varel::game {

class ViewMgr {
 public:
  using ShowCallBack = CallBack<engine::GameObject*>;

  static inline std::string MVCPath = "Prefabs/UI/MVCUI/";

  // The current scene's UI root; no screen can be made while it is empty.
  static inline engine::Ref<engine::Transform> uiRoot;
  // The view camera, and the camera component of its child "UICamera".
  static inline engine::Ref<engine::Transform> camera;
  static inline engine::Ref<engine::Camera> uiCamera;
  static inline engine::Ref<engine::Transform> viewHolder;
  static inline engine::Ref<engine::Transform> vTopHolder;
  // The default holder.
  static inline engine::Ref<engine::Transform> vMidHolder;
  static inline engine::Ref<engine::Transform> vBtmHolder;
  // Carries the screen adapter with the bottom mask.
  static inline engine::Ref<engine::Transform> oversizeMask;
  static inline engine::Ref<engine::Transform> battleHolder;
  static inline engine::Ref<engine::Transform> effectHolder;
  static inline engine::Ref<engine::Transform> topMask;
  // For Window screens whose holder has been destroyed.
  static inline engine::Ref<engine::Transform> windowHolder;
  static inline engine::Ref<engine::Transform> tipsHolder;
  static inline engine::Ref<engine::Transform> infoHolder;
  // While false (once a HolderSetter has run), every screen made or reused is entered in the keep map.
  static inline bool autoDestroy = true;

  // ---- opening

  // Whether the screen may open in the current scene. A screen that belongs to one scene (the home screen
  // and the stage map to the home scene, "MainStage") opens only there: asked for in another (a story, a
  // battle), every ShowView refuses it, so that a way back meant for home leaves the player on that scene's
  // own screen. Every screen opens before the first scene is named (the start-up).
  static bool OpensHere(const std::string& view);

  // Screen T by its simple class name; its T component or null.
  template <class T>
  static T* ShowView(std::any data = {}, engine::Transform* holder = nullptr, ShowCallBack callBack = {});
  // By registered type; the object's component of that type, or null.
  static engine::Component* ShowView(const engine::TypeInfo& type, std::any data = {},
                                     engine::Transform* holder = nullptr, ShowCallBack callBack = {});
  // Finds or makes the screen, then shows and binds it; null when nothing could be made, it does not open
  // in this scene (OpensHere) or the scene is being left (SceneTransition::Leaving; said in the log only).
  static engine::GameObject* ShowView(const std::string& prefab, std::any data = {},
                                      engine::Transform* holder = nullptr, ShowCallBack callBack = {});
  // The show-and-bind step on an existing object: to the front, active, registered, data to the screen; null
  // when it does not open in this scene (OpensHere) or the scene is being left.
  static engine::GameObject* ShowView(engine::Transform* view, std::any data, ShowCallBack callBack = {});
  template <class T>
  static T* ShowView(engine::Transform* view, std::any data, ShowCallBack callBack = {});

  // A child named `prefabName` under the holder (default vMidHolder), activated; else an instance of the
  // template (from the cache, else loaded). Failures are logged; null then.
  static engine::GameObject* GetUIPrefab(const std::string& prefabName, engine::Transform* holder = nullptr);

  // Shows T behind the screen wipe: covers, shows, then reveals. With `showLoad` the screen is shown under
  // the transition overlay's loading mask (SceneTransition::ToView), and the wipe reveals once the overlay
  // has uncovered. The shown screen's next Close plays the wipe when `closeEffect`. The screen reaches
  // `goCallBack` (null when none could be shown); it is returned only when the wipe covered at once.
  template <class T>
  static T* ShowViewWithEffect(bool closeEffect, std::any data = {}, engine::Transform* holder = nullptr,
                               bool showLoad = false, ShowCallBack callBack = {},
                               CallBack<BaseView*> goCallBack = {});

  // Registers the screen under its name, then its CreateCompleted.
  static void Add2Map(View* view);
  // Caches a template under its name (for one instantiation).
  static void Add2Prefabs(engine::GameObject* prefab);
  // An Alert on the info layer with its message, layout and callbacks.
  static game::Alert* Alert(const std::string& info, AlertType type, CallBack<> okCallBack = {},
                            CallBack<> cancelCallBack = {});

  // ---- finding

  // The registered object when alive; else an active object of that name in the loaded scenes; else null.
  static engine::GameObject* GetView(const std::string& viewName);
  // The same answered from the manager's records only (the registry, then the enabled screens, objects
  // with a View): no scene search, for checks made every frame.
  static engine::GameObject* GetShownView(const std::string& viewName);
  template <class T>
  static T* GetView(const std::string& viewName) {
    engine::GameObject* go = GetView(viewName);
    return go ? go->GetComponent<T>() : nullptr;
  }
  template <class T>
  static T* GetView() {
    return GetView<T>(NameOf<T>());
  }
  // Whether the registry holds the name (hidden kept screens count).
  static bool haveView(const std::string& view);
  static bool haveView(BaseView* view);
  // The registered objects that are active themselves, in registry order; with `withExceptions` without
  // "MainVitalityView", "PopupView" and "UIItemView".
  static std::vector<engine::GameObject*> GetAll(bool withExceptions);
  // Whether another registered, active screen lists the texture.
  static bool ExistSameTexture(BaseView* view, const std::string& texture2d);

  // ---- closing

  // Closes a registered screen: hidden when kept, else unregistered and destroyed before this returns.
  static void CloseView(const std::string& view);
  template <class T>
  static void CloseView() {
    CloseView(NameOf<T>());
  }
  // By the object's name when registered; an unregistered object is only hidden.
  static void CloseView(engine::Transform* view);
  static void CloseView(engine::GameObject* view);
  // Every registered screen but "MainVitalityView" (and "PopupView" when `isExceptPopup`).
  static void CloseAll(bool isExceptPopup);

  // ---- one screen at a time
  // An entrance whose screen comes later (once an answer, a download or a check is through) claims the opening
  // for it; while a claim holds, the other entrances refuse their taps (OpeningUnderWay), so that one tap's worth
  // of input opens one screen and no second screen opens under the first. A claim ends when its screen is
  // shown, when its opener lets it go (no screen after all), at a scene change, or after `holdSeconds` of the
  // wall clock. False while a claim holds (the same screen's too: a second tap on its entrance).
  static constexpr double kOpeningHold = 10;
  static bool ClaimOpening(const std::string& view, double holdSeconds = kOpeningHold);
  static void ReleaseOpening(const std::string& view);
  static bool OpeningUnderWay();
  // Whether `under` is drawn beneath `over`: both under one root, neither holding the other, `under` earlier
  // in the drawing order, so that `over` hides it where they overlap.
  static bool DrawnUnder(const engine::GameObject* under, const engine::GameObject* over);
  // The shown screen drawn over `screen` (a screen, or a part of one: then the screen that holds it, its own
  // screens within it aside), the player having opened it over the asker (the top-up over home leaves home
  // shown): the last such in the registry, or null. Not counted are
  // what lies over every screen by design: the layers' own (the vitality bar; the popup view with its tips,
  // waiting overlay and download confirmations; the item tip), the tutorial's mask and the screen wipe. The
  // downloader's progress and the scene change's loading overlay are not screens of the registry.
  static engine::GameObject* CoveredBy(const engine::GameObject* screen);
  static bool Covered(const engine::GameObject* screen) { return CoveredBy(screen) != nullptr; }
  // Closes every shown screen drawn beneath `top` (the home screen once the player is home: what lies under
  // it was left open by no choice of the player's), but the layers' own (the vitality bar, the popup view,
  // the item tip); the names of those closed, in the registry's order.
  static std::vector<std::string> CloseViewsUnder(engine::GameObject* top);

  // ---- registry and flags

  static void AddUndestroy(const std::string& view, engine::GameObject* go);
  static void RemoveUndestroy(const std::string& view);
  static bool IsDestroy(const std::string& view);
  static void AddSingle(const std::string& view, engine::GameObject* go);
  static void RemoveSingle(const std::string& view);
  static bool IsSingle(const std::string& view);
  // Drops the screen's name from the registry, the keep map and the single map.
  static void Unload(View* view);
  // Forgets the holders, cameras, template cache, registry and both maps (autoDestroy stays).
  static void AllClear();
  // Screens report being enabled and disabled, so that unregistered ones are found by name too.
  static void NotePresent(View* view, bool present);

  // T's simple class name: the screen name.
  template <class T>
  static std::string NameOf() {
    return detail::SimpleTypeName(typeid(T));
  }

 private:
  static engine::GameObject* CreateView(const std::string& prefab, engine::Transform* holder);
  static void SetChild(engine::Transform* child);
  static void UnloadResource(engine::GameObject* o);
  static void _CloseView(engine::Transform* view);
  static void _CloseView(const std::string& view, engine::GameObject* view_obj);
  static void CloseHandler(const std::string& v_name, engine::GameObject* view);
  // ShowViewWithEffect once the wipe has covered: `show`, under the loading mask when `showLoad`, then
  // `finish`.
  static void ShowCovered(const std::string& viewName, bool showLoad, CallBack<> show, CallBack<> finish);
};

// On a scene's UI root: hands the scene's root, cameras and layers to the view manager when created.
class HolderSetter : public engine::Component {
 public:
  engine::Ref<engine::Transform> uiRoot;
  engine::Ref<engine::Transform> viewCamera;
  engine::Ref<engine::Transform> viewHolder;
  engine::Ref<engine::Transform> vBtmHolder;
  engine::Ref<engine::Transform> vMidHolder;
  engine::Ref<engine::Transform> vTopHolder;
  engine::Ref<engine::Transform> windowHolder;
  engine::Ref<engine::Transform> tipsHolder;
  engine::Ref<engine::Transform> infoHolder;
  engine::Ref<engine::Transform> oversizeMask;

  void OnCreated() override;
  void InitViewMgr();
};

// ---- templates

template <class T>
T* ViewMgr::ShowView(std::any data, engine::Transform* holder, ShowCallBack callBack) {
  engine::GameObject* go = ShowView(NameOf<T>(), std::move(data), holder, std::move(callBack));
  return go ? go->GetComponent<T>() : nullptr;
}

template <class T>
T* ViewMgr::ShowView(engine::Transform* view, std::any data, ShowCallBack callBack) {
  engine::GameObject* go = ShowView(view, std::move(data), std::move(callBack));
  return go ? go->GetComponent<T>() : nullptr;
}

template <class T>
T* ViewMgr::ShowViewWithEffect(bool closeEffect, std::any data, engine::Transform* holder, bool showLoad,
                               ShowCallBack callBack, CallBack<BaseView*> goCallBack) {
  auto shown = std::make_shared<engine::Ref<T>>();
  engine::Ref<engine::Transform> holderRef(holder);
  CallBack<> show([=] { *shown = ShowView<T>(data, holderRef.get(), callBack); });
  CallBack<> finish([=] {
    T* view = shown->get();
    if (view) view->isCloseEffect = closeEffect;
    if (goCallBack) goCallBack(view);
    ChangeUIEffectManager::Run(false, {});
  });
  ChangeUIEffectManager::Run(true, CallBack<>([=] { ShowCovered(NameOf<T>(), showLoad, show, finish); }));
  return shown->get();
}

template <class T>
BaseView* BaseView::NextView(BaseView* view, CallBack<T*> callBack) {
  if (!view) return nullptr;
  if (!LinkNext(view)) {
    if (callBack) callBack(nullptr);
    return nullptr;
  }
  if (callBack) callBack(dynamic_cast<T*>(view));
  return after.get();
}

template <class T>
T* BaseView::NextView(std::any data, engine::Transform* holder, CallBack<T*> callBack) {
  T* view = ViewMgr::ShowView<T>(std::move(data), holder, {});
  if (!view) {
    if (callBack) callBack(nullptr);
    return nullptr;
  }
  return dynamic_cast<T*>(NextView<T>(static_cast<BaseView*>(view), std::move(callBack)));
}

template <class T>
T* BaseView::NextView(const std::string& viewName, std::any data, engine::Transform* holder, CallBack<T*> callBack) {
  engine::GameObject* go = ViewMgr::ShowView(viewName, std::move(data), holder, {});
  T* view = go ? go->GetComponent<T>() : nullptr;
  if (!view) {
    if (callBack) callBack(nullptr);
    return nullptr;
  }
  return dynamic_cast<T*>(NextView<T>(static_cast<BaseView*>(view), std::move(callBack)));
}

}  // namespace varel::game
