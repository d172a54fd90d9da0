#pragma once
// The base of screens, list cells and screen widgets: one data object, two set-up hooks run when the
// component is created, and on destruction the removal of every bus listener and all extension data that
// the component owns.
#include <any>

#include "engine/object/game_object.h"

namespace varel::game {

class ViewComponent : public engine::Component {
 public:
  const std::any& data() const { return _data; }
  void data(std::any value);

  // Init, then InitListener.
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  // DestroyHandler, RemoveListener, then every listener this component owns and its extension data go.
  void OnDestroyed() override;

  // Run once each, in this order, when the component is created.
  virtual void Init() {}
  virtual void InitListener() {}
  // Run once each, DestroyHandler first, when the component is destroyed.
  virtual void RemoveListener() {}
  virtual void SetData(std::any value);
  virtual void DestroyHandler() {}

 protected:
  // After every write of the data, with the value it replaced.
  virtual void DataChanged(const std::any& /*previous*/) {}

 private:
  std::any _data;
};

}  // namespace varel::game
