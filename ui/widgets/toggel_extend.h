#pragma once
// The engine's toggle with three more callback lists: turned on (with its object's name), changed (with
// the new value) and pressed or released, and a pressed flag.
#include <string>

#include "engine/base/delegate.h"
#include "engine/ui/controls/toggle.h"

namespace varel::game::ui {

class ToggelExtend : public engine::Toggle {
 public:
  template <class... T>
  using CallBack = engine::Delegate<T...>;

  bool isPress() const { return isPress_; }

  engine::MulticastDelegate<std::string> callBack;
  engine::MulticastDelegate<ToggelExtend*, bool> callBack1;
  engine::MulticastDelegate<ToggelExtend*> callBack2;

  void AddListenerExtend(CallBack<ToggelExtend*> call) { callBack2.Add(std::move(call)); }
  void AddListenerExtend(CallBack<std::string> call) { callBack.Add(std::move(call)); }
  void AddListenerExtend(CallBack<ToggelExtend*, bool> call) { callBack1.Add(std::move(call)); }
  void RemoveListenerExtend(const CallBack<ToggelExtend*>& call) { callBack2.Remove(call); }
  void RemoveListenerExtend(const CallBack<std::string>& call) { callBack.Remove(call); }
  void RemoveListenerExtend(const CallBack<ToggelExtend*, bool>& call) { callBack1.Remove(call); }
  void RemoveAllListenerExtend() {
    callBack.Clear();
    callBack1.Clear();
    callBack2.Clear();
  }

  void OnCreated() override;
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;

 private:
  void OnValueChanged(bool value);
  bool isPress_ = false;
};

}  // namespace varel::game::ui
