#pragma once
// The base of the phone's panels: a back button that hides the panel and then runs the panel's back
// callback, and the phone view that made the panel.
#include <functional>

#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace varel::game {

class WeChatView;

class WechatBasePanel : public engine::Component {
  ENGINE_REFLECT(WechatBasePanel)

 public:
  std::function<void()> backCallback;
  WeChatView* weChatView = nullptr;  // the view outlives its panels

  void SetCallback(std::function<void()> callback) { backCallback = std::move(callback); }
  void BackOnClick();
};

}  // namespace varel::game
