#pragma once
// The phone's lists: one entry per contact with chats and per official account, or one per visible voice
// call; each with a head picture (or up to four for a group), a title, a cut preview and a mark for
// something unfinished. A tap opens the chat, the account's articles or the call. The scroll position is
// kept per list kind while the panel lives.
#include <map>
#include <optional>
#include <vector>

#include "engine/ui/events/handlers.h"
#include "game/messenger/wechat_base_panel.h"
#include "game/messenger/wechat_item_model.h"

namespace engine {
class Button;
class ScrollRect;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

namespace ui {
class EmptyDUVEHelper;
}

class UIWechatItemRenderer : public engine::Component, public engine::IPointerClickHandler {
  ENGINE_REFLECT(UIWechatItemRenderer)

 public:
  static constexpr int VoiceTextLength = 14;
  static constexpr int OtherTextLength = 16;

  engine::Ref<engine::Text> msgTitle, msgInfo;
  WechatItem itemType = WechatItem::Message;
  engine::Ref<engine::Button> btnVoice;
  engine::Ref<engine::Transform> transMaskImg;
  engine::Ref<engine::GameObject> imgOutline_T, imgOutline_B, imgNew;
  std::optional<WechatItemModel> model;
  int fixedLength = OtherTextLength;

  void SetData(const WechatItemModel& m);
  void SetAnimation(bool isNeedAni);
  void SetMessage();
  void SetArticle();
  void SetVoice();
  void SetCommon();
  void SetGroupImage(bool enable);
  void SetFullImage(engine::Sprite* sprite, bool shouldUseNativeSize);
  void OnPointerClick(engine::PointerEventData& data) override;
  // A tap on the entry or on its call button.
  void Press();

  // The text when it has at most `length` UTF-16 units, else its first length - 1 and "..", never
  // splitting a surrogate pair.
  static std::string Cut(const std::string& text, int length);

 protected:
  void OnCreated() override;
};

class MsgListPanel : public WechatBasePanel {
  ENGINE_REFLECT(MsgListPanel)

 public:
  enum class PanelType { Msg = 0, Voice = 1 };
  static constexpr const char* itemPath = "Prefabs/UI/WeChat/UIWechatItemRenderer";

  engine::Ref<engine::ScrollRect> scroll;
  PanelType panelType = PanelType::Msg;
  bool isAnimationPlayed = false;
  engine::Ref<ui::EmptyDUVEHelper> duve;
  std::vector<WechatItemModel> data;
  std::optional<std::map<PanelType, float>> posSaver;

  MsgListPanel* SetData(int type);
  void CallbackForListItem(int wechatItem, int id);
  void SetMsgData();
  void SetVoiceData();
  void SetList();
  void SavePos();
  void LoadPos();

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::GameObject* itemPref_ = nullptr;
};

}  // namespace varel::game
