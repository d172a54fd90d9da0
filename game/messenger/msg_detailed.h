#pragma once
// The chat panel: one contact's chats as a column of bubbles, playing the unfinished ones from their scripts
// one action per pause. The contact's lines come after a typing indicator, the player answers through the
// input bar, reward nodes show their popups, and a finished chat is reported and the next due one starts.
// A chat left in the middle is kept on the phone and resumes where it stopped.
#include <map>
#include <memory>
#include <vector>

#include "game/messenger/wechat_base_panel.h"

namespace engine {
class RectTransform;
}

namespace varel::game {

class MsgDetailedItemModel;
class MsgDetailedModel;
class StoryActions;
class WechatDetailedBtm;
class WechatScroll;
struct RewardModel;
struct StoryActionData;

class MsgDetailed : public WechatBasePanel {
  ENGINE_REFLECT(MsgDetailed)

 public:
  enum class PanelState { Idle = 0, Talking = 1, WaitingChoice = 2 };

  engine::Ref<WechatDetailedBtm> btmControl;
  engine::Ref<engine::GameObject> personBtn;
  engine::Ref<WechatScroll> scroll;
  engine::Ref<engine::RectTransform> content;
  float delayTime = 1.0f;

  int currentMode = -1;
  PanelState currentState = PanelState::Idle;
  std::unique_ptr<MsgDetailedModel> model;
  std::shared_ptr<StoryActions> storyFile;
  StoryActionData* currentAction = nullptr;
  int currentMsgId = -1;
  std::vector<int> choices;
  std::vector<int> nodes;
  float timer = 0;
  std::map<int, std::shared_ptr<RewardModel>> ResourceDic;

  MsgDetailed();
  ~MsgDetailed() override;

  MsgDetailed* SetData(int id, int enterMode);
  void ScrollToHistory(int msgId);
  // The contact's card, from the chat's person button.
  void OpenPerson();
  void ShowRequestLoad();
  void ScrollUp();
  void ScrollDown();
  void HandleChoice(int index);
  void CheckState();
  // False (logged) when the message has no script: it is not played and nothing is reported.
  bool PlayWechat(int msgId);
  int ProcessAction(StoryActionData* action);
  void SetBtmDown();

  void OnFrame() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  // False (logged) when the saved message has no script.
  bool PlayWechatFromSaver(int msgid, int lastActionId, std::vector<int> savedChoices, std::vector<int> savedNodes);
  void TryAddNode(const StoryActionData& action);
  void SetNodeReward();
  void TalkFinish();
  void AppendDateRow();
  void Append(std::shared_ptr<MsgDetailedItemModel> row, bool scrollTo);

  int lastId_ = 0;  // the id of the last SetData call
  int ticket_ = 0;  // a script's server data that come back after a newer chat started are dropped
};

}  // namespace varel::game
