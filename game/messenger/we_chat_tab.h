#pragma once
// The phone's bottom tabs, chats and calls: the current one drawn with the active gradient and sprites, and a
// new-mark on each while something waits there.
#include <string>

#include "engine/base/color.h"
#include "engine/base/gradient.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine

namespace varel::game {

class WeChatTab : public engine::Component {
  ENGINE_REFLECT(WeChatTab)

 public:
  engine::Ref<engine::Button> btnMsg, btnVoice;
  engine::Color activeColor_A, activeColor_B, inActiveColor_A, inActiveColor_B;
  engine::Gradient gradient_Active, gradient_Inactive;
  engine::Ref<engine::Sprite> messageActive, messageInActive, voiceActive, voiceInActive, bgActive, bgInActive;
  int currentTab = 0;

  void BuildGradient();
  // `name` is "Msg" or "Voice".
  void ChangeTab(bool state, const std::string& name);
  void OnClick(const std::string& name);
  void ReFreashNew();

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace varel::game
