#pragma once
// The chat panel's input bar: inactive, offering the contact's direct topics, or offering the replies of
// the current choice. A topic is sent when tapped; a reply is composed first and sent with the send button.
#include <functional>

#include "engine/base/color.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "game/messenger/msg_detailed_rows.h"

namespace engine {
class Button;
class ScrollRect;
class Text;
}  // namespace engine

namespace varel::game {

class WechatDetailedBtm : public engine::Component {
  ENGINE_REFLECT(WechatDetailedBtm)

 public:
  enum class BtmPanelState { None = 0, Topic = 1, Choice = 2 };
  static constexpr const char* topicPath = "Prefabs/UI/WeChat/MsgDetailedTopic";
  static constexpr const char* choicePath = "Prefabs/UI/WeChat/MsgDetailedChoice";

  engine::Ref<engine::GameObject> staticpart;
  engine::Ref<engine::Button> chat;
  engine::Ref<engine::Button> sendchat;
  engine::Ref<engine::ScrollRect> topics;
  engine::Ref<engine::ScrollRect> choices;
  engine::Ref<engine::Text> waitText;
  engine::Color mYellow, mBlue, mPurple, oYellow, oBlue, oPurple;
  engine::Color mGray, oGray, tYellow, tBlue, tPurple;

  BtmPanelState currentState = BtmPanelState::None;
  std::function<void(int)> callback;
  std::function<void()> openCallback;
  int currentChoice = 0;
  MsgDetailedTopicModel topicM;
  MsgDetailedChoiceModel choiceM;

  void SetTopic(MsgDetailedTopicModel m, std::function<void(int)> choiceCallback);
  void SetChoices(MsgDetailedChoiceModel m, std::function<void(int)> topicCallback);
  void SetToWaitTopic(std::function<void()> open);
  void SetToWaitChoice(std::function<void()> open);
  void SetToInactive();
  void OpenPanel();
  void Send();
  void MakeTopic(int msgId);
  void MakeChoice(int index);
  void TryPlayLockAnimation();

 private:
  void OnCreated() override;
  void SetTopicItem(engine::GameObject* item, const MsgDetailedTopicModel::Topic& topic);
  void SetChoiceItem(engine::GameObject* item, int index);
  void SetChoiceGray(engine::GameObject* item, int state);
  void PlayLockAnimation(engine::GameObject* item);
  void ShowLockTips(const std::string& tips);
  void ChangeToChoice();
  void ChangeToTopic();
  // The waiting states differ only in the hint; both store the open callback.
  void SetToWait(BtmPanelState state, std::function<void()> open);
  // Shows the first `count` items under the list's content, making the missing ones from the template.
  std::vector<engine::GameObject*> Items(engine::ScrollRect* list, engine::GameObject*& pref, const char* path,
                                         size_t count);
  void SetMark(bool mark, bool hint);

  engine::GameObject* _topicPref = nullptr;
  engine::GameObject* _choicePref = nullptr;
};

}  // namespace varel::game
