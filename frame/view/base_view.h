#pragma once
// Screens: the start-once step, the set-data step, the keep, single and visible flags (held by the view
// manager's maps under the screen's name), closing with or without the screen wipe, parent and child
// operations, and the forward and back links between two screens (`before`, `after`). There is no screen
// stack: going forward and back uses these links.
#include <map>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/render/texture.h"
#include "frame/view/view_component.h"

namespace varel::game {

class BaseView : public ViewComponent {
  ENGINE_REFLECT(BaseView)

 public:
  enum class ViewType { View = 0, Window = 1 };

  BaseView();

  // Read from the template by the view manager when it picks a holder.
  ViewType viewType = ViewType::View;
  // Names of textures the screen shows (a template may list them); ViewMgr::ExistSameTexture reads them.
  std::vector<std::string> textures;
  std::map<std::string, engine::Ref<engine::Texture2D>> textureMap;
  // The next Close plays the screen wipe; every Close clears it.
  bool isCloseEffect = false;
  // Called by every Close with the screen's object once the screen is closed.
  engine::MulticastDelegate<engine::GameObject*> allCloseHandler;

  // true: destroyed on close (the name is not in the keep map); false: hidden and kept.
  bool destroy() const;
  void destroy(bool value);
  // Reused from the view manager's registry rather than looked up under its holder.
  bool single() const;
  void single(bool value);
  // Reads the object's own active flag; writing shows the screen again or closes it.
  bool visible() const;
  void visible(bool value);

  void SetData(std::any value) override;
  // Runs the set-data step as for a screen that has not started: OnSetData, then OnStart again.
  void ResetData(std::any value);

  virtual void OnStart();
  // Each time the view manager has shown the screen: the template's keep and single flags go into its maps.
  virtual void CreateCompleted();
  // Just before the view manager hides or destroys the screen.
  virtual void CloseCompleted() {}
  virtual void OnSetData(std::any /*value*/) {}
  virtual void Close();
  void Close(bool isDestroy);

  // Each makes this screen's transform a child of the parent's; a null object changes nothing.
  BaseView* AddTo(BaseView* parent);
  engine::GameObject* AddTo(engine::GameObject* parent);
  engine::Transform* AddTo(engine::Transform* parent);
  BaseView* AddChild(BaseView* child);
  engine::GameObject* AddChild(engine::GameObject* child);
  engine::Transform* AddChild(engine::Transform* child);
  // A child screen is closed with destroy; any other child object is destroyed at once.
  void RemoveChild(BaseView* child);
  void RemoveChild(engine::GameObject* child);

  void ClearBefore();
  // The forward screen is closed with destroy when this screen is not kept, otherwise only unlinked.
  void ClearAfter();

  // Links `view` after this screen, shows it and hides this one (both are kept). Returns the forward screen.
  template <class T>
  BaseView* NextView(BaseView* view, CallBack<T*> callBack = {});
  // Opens screen T and goes to it; when it can't be opened, calls back with null and returns null.
  template <class T>
  T* NextView(std::any data, engine::Transform* holder, CallBack<T*> callBack = {});
  template <class T>
  T* NextView(const std::string& viewName, std::any data, engine::Transform* holder, CallBack<T*> callBack = {});
  // Shows `before` again and closes this screen; returns `before`. The links stay as they are.
  BaseView* PrevView(CallBack<engine::GameObject*> callBack = {});

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void Init() override;

 protected:
  // The template's keep and single flags.
  bool _destroy = false;
  bool _single = true;

 private:
  // Steps of NextView that don't depend on T; false when `view` is gone meanwhile.
  bool LinkNext(BaseView* view);

  bool _visible = false;
  engine::Ref<BaseView> before;
  engine::Ref<BaseView> after;
  bool started = false;
};

}  // namespace varel::game
