#pragma once
// Pointer handler on a messenger banner: a release counts as a tap unless the pointer went more than 30
// pixels up from where it was pressed, which is the swipe that dismisses the banner.
#include "core/callback.h"
#include "engine/object/game_object.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/events/handlers.h"

namespace varel::game::ui {

class WechatPopupHelper : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  ENGINE_REFLECT(WechatPopupHelper)

 public:
  static constexpr float kSwipeUp = 30;

  void SetListener(CallBack<bool> listener) { listener_ = std::move(listener); }
  void OnPointerDown(engine::PointerEventData& data) override { downY_ = data.position.y; }
  void OnPointerUp(engine::PointerEventData& data) override {
    if (listener_) listener_(data.position.y - downY_ <= kSwipeUp);
  }

 private:
  CallBack<bool> listener_;
  float downY_ = 0;
};

}  // namespace varel::game::ui
