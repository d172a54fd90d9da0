#pragma once
// Controllers: one per screen instance, made by the facade when the screen is created. It makes the
// screen's model when the screen has none, hands data to the screen at every show, and may listen to
// events of its own, received wrapped in a Notification.
//
// A screen "XView" is served by the registered class "XViewController", a UIController<XView, XViewModel>
// (ENGINE_REGISTER(XViewController, varel::game::IUIController)).
#include <any>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/messenger.h"
#include "core/singleton.h"
#include "frame/view/data.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace varel::game {

class IUIController : public engine::Reflected {
 public:
  virtual void Set(View* view, std::any model) = 0;
  virtual void Init(View* view) = 0;
  virtual void Dispose() = 0;
  virtual std::type_index GetModelType() = 0;
};

namespace detail {
// Writes `model` into the screen's own non-public field "model" (declared by its class, or protected in a
// base); a public field of that name is left to the screen.
void WriteModelField(View* view, const std::any& model);
}  // namespace detail

template <class V, class M>
class UIController : public IUIController {
 public:
  void Init(View* view) final {
    if (IsNullData(view->data())) {
      std::shared_ptr<M> made = VModel::New<M>();
      view->data(std::any(made));
      detail::WriteModelField(view, std::any(made));
    }
    AddNotifs();
  }
  void Dispose() final {
    RemoveNotifs();
    this->view.reset();
  }
  std::type_index GetModelType() final { return typeid(M); }

  void Set(View* view, std::any model) override {
    this->view = dynamic_cast<V*>(view);
    if (view && !IsNullData(model)) view->SetData(std::move(model));
  }

  // The screen's own Close.
  void Close() {
    if (V* v = view.get()) v->Close();
  }

 protected:
  virtual std::vector<std::string> Notification() = 0;
  virtual void NotificationHandler(std::shared_ptr<varel::game::Notification> notif) = 0;

  // The screen's model as an M; null when it has none. A model of another class is a cast failure.
  std::shared_ptr<M> model() const {
    V* v = view.get();
    if (!v) return nullptr;
    std::shared_ptr<VModel> m = v->GetModel();
    if (!m) return nullptr;
    auto typed = std::dynamic_pointer_cast<M>(m);
    if (!typed) throw InvalidCastException("the model of this screen is not a " + detail::SimpleTypeName(typeid(M)));
    return typed;
  }

  engine::Ref<V> view;

 private:
  CallBack<std::shared_ptr<varel::game::Notification>> Handler() { return ENGINE_BIND(this, UIController::NotificationHandler); }
  void AddNotifs() {
    for (const std::string& name : Notification()) Messenger::AddEventListener(name, this, Handler());
  }
  void RemoveNotifs() {
    for (const std::string& name : Notification()) Messenger::RemoveEventListener(name, Handler());
  }
};

// On the root of a screen that is part of a scene rather than made by the view manager: registers the
// screen when it is created and binds its controller.
class VControlBinder : public engine::Component {
 public:
  bool autoActive = true;

  // The message every screen sends from its creation hook.
  void ViewAwakeCompleted(View* view);
};

// Carries one object.
class DataObject : public engine::Component {
 public:
  const std::any& data() const { return _data; }
  void data(std::any value) { _data = std::move(value); }

 private:
  std::any _data;
};

}  // namespace varel::game
