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

class HistoryPanel;
class InformationDetailedPanel;
class InformationPanel;
class MsgDetailed;
class MsgListPanel;
class PersonDetailed;
class WeChatTab;

class WeChatView : public View {
  ENGINE_REFLECT(WeChatView)

 public:
  using EnterMode = WeChatManager::EnterMode;
  static constexpr const char* listPanelPath = "Prefabs/UI/WeChat/panels/MsgList";
  static constexpr const char* msgDetailedPath = "Prefabs/UI/WeChat/panels/MsgDetailed";
  static constexpr const char* personDetailedPath = "Prefabs/UI/WeChat/panels/PersonDetailed";
  static constexpr const char* historyPanelPath = "Prefabs/UI/WeChat/panels/HistoryPanel";
  static constexpr const char* informationPanelPath = "Prefabs/UI/WeChat/panels/InformationPanel";
  static constexpr const char* infoDetailedPanelPath = "Prefabs/UI/WeChat/panels/InformationDetailedPanel";

  engine::Ref<WeChatTab> uiTab;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::GameObject> btmBar, btmBGL, btmBGR;
  engine::Ref<engine::Transform> holder;
  engine::Ref<engine::RectTransform> BG;
  engine::Vector2 bgPos, bgSize;

  // Null (logged) when the panel's template is missing.
  MsgListPanel* listPanel();
  MsgDetailed* msgDetailed();
  PersonDetailed* personDetailed();
  HistoryPanel* historyPanel();
  InformationPanel* informationPanel();
  InformationDetailedPanel* infoDetailedPanel();

  void OpenMsgList();
  void OpenVoiceList();
  void OpenMsg(int id, EnterMode enterMode);
  void OpenOAList(int phoneId);
  void OpenOA(int OAId, EnterMode enterMode);
  void OpenHistoryList(int phoneId);
  void OpenPersonDetail(int phoneId);
  void Back();
  void SetTitleText_phoneId(int phoneId);
  void SetTitleText_Panel(int TextId);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void BottomBar(bool on);
  void Tabs(bool msg);
  // The list pages hide the contact's card and the article pages.
  void HideSidePanels();
  template <class P>
  P* Panel(engine::Ref<P>& slot, const char* path);
  engine::Ref<MsgListPanel> _listPanel;
  engine::Ref<MsgDetailed> _msgDetailed;
  engine::Ref<PersonDetailed> _personDetailed;
  engine::Ref<HistoryPanel> _historyPanel;
  engine::Ref<InformationPanel> _infoPanel;
  engine::Ref<InformationDetailedPanel> _infoDetailed;
};

}  // namespace varel::game
