#pragma once
// View models: a screen's data with its own bus subscriptions. A model subscribes (InitListener) from the
// moment it is handed out and unsubscribes (RemoveListener) once, when disposed.
//
// C++ can't reach a derived class's hook from a base constructor, so models are set up in two steps: make
// them with VModel::New<T>(...), which constructs and then runs the hook, and whose last owner disposes
// the model (the finaliser) before it is deleted. The view framework sets up a model handed to it that was
// made some other way.
#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "engine/reflect/reflect.h"
#include "frame/view/data.h"

namespace varel::game {

class View;

class VModel : public engine::Reflected {
 public:
  VModel() = default;
  ~VModel() override;
  VModel(const VModel&) = delete;
  VModel& operator=(const VModel&) = delete;

  // A new, subscribed model.
  template <class T, class... A>
  static std::shared_ptr<T> New(A&&... args) {
    static_assert(std::is_base_of_v<VModel, T>, "New makes view models");
    std::shared_ptr<T> model(new T(std::forward<A>(args)...), [](T* m) {
      m->Finalise();
      delete m;
    });
    model->SetUp();
    return model;
  }

  // Runs InitListener unless it ran already (or the model is disposed).
  void SetUp();
  bool setUp() const { return setUp_; }
  bool disposed() const { return disposedValue; }

  // Dispose(true); a second call does nothing.
  void Dispose();

  // Copies every member of `data` that has a namesake on `target` (this model when null).
  void FillData(const engine::Reflected* data, engine::Reflected* target = nullptr);

  // Gives the screen a private copy of `source` as a T (written to JSON and read back): a null source
  // gives null and leaves the screen's data alone; a source that can't be copied becomes the data itself
  // when it is a T, else a new T does. The copy becomes the screen's data and is returned.
  template <class T>
  static std::shared_ptr<T> CopyData(View* view, const std::any& source) {
    static_assert(std::is_base_of_v<VModel, T>, "CopyData makes view models");
    std::shared_ptr<T> copy;
    CopyResult result = CopyInto(source, engine::registry::Of<T>(), [&]() -> VModel* {
      copy = New<T>();
      return copy.get();
    });
    if (result == CopyResult::Null) return nullptr;
    if (result == CopyResult::Failed) {
      copy = DataAs<T>(source);
      if (!copy) copy = New<T>();
    }
    SetViewData(view, std::any(copy));
    return copy;
  }

 protected:
  virtual void InitListener() {}
  virtual void RemoveListener() {}
  // RemoveListener the first time.
  virtual void Dispose(bool disposing);

 private:
  enum class CopyResult { Copied, Null, Failed };
  // Writes the source to JSON and reads it into the model `make` gives.
  static CopyResult CopyInto(const std::any& source, const engine::TypeInfo& type,
                             const std::function<VModel*()>& make);
  static void SetViewData(View* view, std::any data);
  // The finaliser: Dispose(false), errors logged.
  void Finalise() noexcept;

  bool disposedValue = false;
  bool setUp_ = false;
  // The address the model's bound listeners are keyed by, taken once it is fully built.
  const void* identity_ = nullptr;
};

// One event for a controller: its name and its data.
class Notification {
 public:
  Notification(std::string eventName, std::any data) : eventName(std::move(eventName)), data(std::move(data)) {}

  std::string eventName;
  std::any data;

  // The data as a T; null when there is none. Data of another type throws std::bad_any_cast.
  template <class T>
  T GetData() const {
    if (!data.has_value()) return T{};
    return std::any_cast<T>(data);
  }
};

// An observable value for models.
template <class T>
class Property {
 public:
  using ValueChangedHandler = CallBack<T>;

  Property() : _value(MakeDefault()) {}

  const T& Value() const { return _value; }
  // An equal value notifies nobody; another one is stored, then each subscriber gets it.
  void Value(T value) {
    if (Equal(_value, value)) return;
    std::vector<ValueChangedHandler> subscribers = ValueChanged.InvocationList();
    _value = std::move(value);
    for (const auto& handler : subscribers)
      if (handler.TargetAlive()) handler(_value);
  }

  void Subscribe(ValueChangedHandler handler) { ValueChanged.Add(std::move(handler)); }
  void UnSubscribe(const ValueChangedHandler& handler) { ValueChanged.Remove(handler); }
  void UnSubscribeAll() {
    for (const auto& handler : ValueChanged.InvocationList()) ValueChanged.Remove(handler);
  }

 private:
  template <class U>
  struct IsShared : std::false_type {};
  template <class U>
  struct IsShared<std::shared_ptr<U>> : std::true_type {};

  static T MakeDefault() {
    if constexpr (IsShared<T>::value) {
      using E = typename T::element_type;
      if constexpr (std::is_base_of_v<VModel, E>)
        return VModel::New<E>();
      else
        return std::make_shared<E>();
    } else {
      return T{};
    }
  }
  // Class instances held by pointer compare by their own equality when they have one.
  static bool Equal(const T& a, const T& b) {
    if constexpr (IsShared<T>::value) {
      using E = typename T::element_type;
      if (a == b) return true;
      if constexpr (std::equality_comparable<E>)
        return a && b && *a == *b;
      else
        return false;
    } else {
      return a == b;
    }
  }

  engine::MulticastDelegate<T> ValueChanged;
  T _value;
};

}  // namespace varel::game
