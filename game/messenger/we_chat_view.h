#pragma once
// The phone: one screen hosting its panels, made on first use under `holder` and kept while the view lives,
// with a bottom bar and a title line. Each page names where its back button leads; the pages are not a
// stack.
#include "engine/base/math.h"
#include "frame/view/view.h"
#include "game/messenger/we_chat_manager.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace varel::game {

class MsgDetailed;
class MsgListPanel;
class WeChatTab;

class WeChatView : public View {
  ENGINE_REFLECT(WeChatView)

 public:
  using EnterMode = WeChatManager::EnterMode;
  static constexpr const char* listPanelPath = "Prefabs/UI/WeChat/panels/MsgList";
  static constexpr const char* msgDetailedPath = "Prefabs/UI/WeChat/panels/MsgDetailed";

  engine::Ref<WeChatTab> uiTab;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::GameObject> btmBar, btmBGL, btmBGR;
  engine::Ref<engine::Transform> holder;
  engine::Ref<engine::RectTransform> BG;
  engine::Vector2 bgPos, bgSize;

  // Null (logged) when the panel's template is missing.
  MsgListPanel* listPanel();
  MsgDetailed* msgDetailed();

  void OpenMsgList();
  void OpenVoiceList();
  void OpenMsg(int id, EnterMode enterMode);
  // The article panels are not part of this phone yet: logged, and the chat list shows again.
  void OpenOAList(int phoneId);
  void Back();
  void SetTitleText_phoneId(int phoneId);
  void SetTitleText_Panel(int TextId);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void BottomBar(bool on);
  void Tabs(bool msg);
  template <class P>
  P* Panel(engine::Ref<P>& slot, const char* path);
  engine::Ref<MsgListPanel> _listPanel;
  engine::Ref<MsgDetailed> _msgDetailed;
};

}  // namespace varel::game
