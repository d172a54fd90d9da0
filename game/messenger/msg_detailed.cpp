/*
 * Plays a contact's chats row by row and decides what comes next. SetData builds the model and
 * CheckState resumes a saved chat, starts a due one or offers topics in the input bar. From then
 * on OnFrame hands the current action to ProcessAction once per pause and follows the id it
 * returns. A choice halts this until HandleChoice picks the next action; the end goes through
 * TalkFinish back to CheckState. The script, current action, recorded choices and node marks
 * belong together and are replaced together when a chat starts.
 */
#include "game/messenger/msg_detailed.h"

#include <algorithm>
#include <cmath>

#include "config/tables/chapter_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/reward_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "game/messenger/lookups.h"
#include "game/messenger/msg_detailed_model.h"
#include "game/messenger/node_rewards.h"
#include "game/messenger/we_chat_view.h"
#include "game/messenger/wechat_detailed_btm.h"
#include "game/messenger/wechat_scroll.h"
#include "game/messenger/wechat_service.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

using namespace messenger;
namespace {

// Looks the value up among the reflected enum names for the log; a value without a name comes out
// as its number.
std::string TypeName(StoryActionType type) {
  if (const auto* values = engine::registry::EnumValues(typeid(StoryActionType)))
    for (const auto& [name, value] : *values)
      if (value == static_cast<int64_t>(type)) return name;
  return std::to_string(static_cast<int>(type));
}

// The bar's lowered position, the free height that must be exceeded for the bar alone to slide in,
// and how far the content rises otherwise.
constexpr float kBarHidden = -420;
constexpr float kBarRoom = 420;
constexpr float kContentRaised = 380;
constexpr float kMoveTime = 0.2f;

}  // namespace

MsgDetailed::MsgDetailed() = default;
MsgDetailed::~MsgDetailed() = default;

// Rebuilds everything when the id or the mode differs from the last call. With both unchanged, the
// model and its rows stay and the current action is processed again, so a chat that was waiting
// for an answer offers its replies once more.
MsgDetailed* MsgDetailed::SetData(int id, int enterMode) {
  if (personBtn) personBtn->SetActive(enterMode == 0);
  if (!model || id != lastId_ || enterMode != currentMode) {
    currentState = PanelState::Idle;
    currentAction = nullptr;
    currentMsgId = -1;
    // Server data still awaited by the previous chat will find another ticket and start nothing.
    ++ticket_;
    model = std::make_unique<MsgDetailedModel>(id, enterMode);
    if (scroll) {
      // Older chats are loaded on request only in mode 0, and only while completed ones are not
      // yet on show.
      if (enterMode == 0 && model->HasMoreHistory()) {
        scroll->requestLoad = [this] { ShowRequestLoad(); };
        scroll->EnableScrollHistory = true;
      } else {
        scroll->requestLoad = nullptr;
        scroll->EnableScrollHistory = false;
      }
      scroll->ClearAll();
      // The scroll gets a plain pointer while this panel owns the model, which is why OnDestroyed
      // unbinds it.
      scroll->BindModel(model.get());
    }
    lastId_ = id;
    currentMode = enterMode;
    CheckState();
    if (scroll) scroll->ScrollToButtom();
    SetBtmDown();
  } else if (currentAction) {
    // A timer far above the usual pause lets the next frame act at once.
    timer = 999;
    currentState = PanelState::Talking;
  }
  lastId_ = id;
  currentMode = enterMode;
  return this;
}

// Tries the sources in a fixed order: the saved chat, then the automatic topics, then the topics
// the player may open. It runs on opening and again after each finished chat, which is how chats
// follow one another.
void MsgDetailed::CheckState() {
  if (!model) return;
  if (auto save = model->GetSavedMessage()) {
    engine::console::Log("存在缓存记录：" + std::to_string(save->msgid));
    if (PlayWechatFromSaver(save->msgid, save->lastActionId, save->choices, save->nodes)) return;
    // A save whose script cannot be loaded is removed, and the choice goes on with the topics.
    model->TryClearSave();
  }
  model->CheckTopics();
  const auto& autos = model->autoTopicModel.topicList;
  const auto& directs = model->directTopicModel.topicList;
  bool playing = false;
  if (!autos.empty()) {
    if (btmControl) btmControl->SetToInactive();
    // The first topic that can be played wins. With topics 12 and 15, where 12 has no script, 15
    // starts; if none can be played, the direct topics below get their turn.
    for (const auto& topic : autos)
      if ((playing = PlayWechat(topic.msgId))) break;
  }
  if (!playing && !directs.empty()) {
    if (btmControl) {
      btmControl->SetToWaitTopic([this] { ScrollUp(); });
      btmControl->SetTopic(model->directTopicModel, [this](int msgId) {
        PlayWechat(msgId);
        ScrollDown();
      });
    }
  } else if (!playing && btmControl) {
    btmControl->SetToInactive();
  }
  engine::console::Log("通讯器phoneID：" + std::to_string(model->currentPhoneId) + " 自动话题数" +
                       std::to_string(autos.size()) + " 主动话题数" + std::to_string(directs.size()));
}

// A null row is skipped, so callers can pass on what the row builders return without testing it.
void MsgDetailed::Append(MsgRow row, bool scrollTo) {
  if (!row || !model) return;
  model->AddData(std::move(row));
  if (scrollTo && scroll) scroll->ScrollOneItemAtBtm();
}

void MsgDetailed::AppendDateRow() {
  auto row = RowOf<WeChatMessageDB>(currentMsgId);
  model->AddData(std::make_shared<MsgDetailedItemModel>(WechatService::GetTimeText(row ? row->Time : 0, false),
                                                        currentMsgId));
}

// Everything that can fail is tested before any member changes, so a false return leaves the
// current chat as it was. True means the chat is set up; its first action may still have to wait
// for the server data.
bool MsgDetailed::PlayWechat(int msgId) {
  engine::console::Log("Playing :" + std::to_string(msgId));
  auto script = MsgDetailedModel::LoadFile(msgId);
  StoryActionData* start = script ? script->GetStartStoryActionData() : nullptr;
  if (!start) {
    engine::console::Error("通讯器消息 " + std::to_string(msgId) + " cannot be played: no script or start");
    return false;
  }
  storyFile = script;
  currentAction = start;
  currentMsgId = msgId;
  choices.clear();
  nodes.clear();
  // Reads currentMsgId, as does the date row after it, so both must follow its assignment.
  SetNodeReward();
  AppendDateRow();
  if (scroll) scroll->ScrollOneItemAtBtm();
  // If this raises the counter from 4 to 5, a chat started later makes it 6, and the answer
  // holding 5 is ignored.
  const int ticket = ++ticket_;
  // The records come from the server: an answer for a chat shut meanwhile starts nothing; opened again, the chat
  // goes on from where it stood (SetData).
  Opening<MsgDetailed> self = this;
  auto begin = [self, ticket] {
    MsgDetailed* chat = self.get();
    if (!chat || ticket != chat->ticket_) return;  // away, or another chat started meanwhile
    chat->currentState = PanelState::Talking;
    chat->timer = 999;
  };
  if (auto runner = GameStoryManager::gi())
    runner->CollectOnlyIDServerData(*storyFile, begin);
  else
    begin();
  return true;
}

// Rebuilds the chat up to the saved action and leaves that action itself to be processed live. The
// replayed rows carry no typing animation and go straight to the model without scrolling.
bool MsgDetailed::PlayWechatFromSaver(int msgid, int lastActionId, std::vector<int> savedChoices,
                                      std::vector<int> savedNodes) {
  engine::console::Log("Playing :" + std::to_string(msgid));
  auto script = MsgDetailedModel::LoadFile(msgid);
  if (!script) return false;
  storyFile = script;
  currentAction = storyFile->GetStoryActionData(lastActionId);
  currentMsgId = msgid;
  choices = std::move(savedChoices);
  nodes = std::move(savedNodes);
  currentState = PanelState::Talking;
  timer = 999;
  // Drops an answer still on its way for a chat started earlier.
  ++ticket_;
  SetNodeReward();
  AppendDateRow();
  for (auto& row : MsgDetailedModel::ReplayRows(storyFile.get(), msgid, choices, lastActionId))
    model->AddData(std::move(row));
  return true;
}

// Time counts only while talking, so the pause after a reply starts when the player has answered.
void MsgDetailed::OnFrame() {
  if (currentState != PanelState::Talking) return;
  timer += engine::Time::deltaTime();
  if (timer < delayTime) return;
  timer = 0;
  // Negative ends the chat, 0 waits for a reply, and a positive number is the id of the next
  // action.
  const int r = ProcessAction(currentAction);
  if (r < 0) {
    // State and action are cleared before TalkFinish, because that call may already start the next
    // chat and set both anew. The closing line also comes first, while currentMsgId still names
    // the finished chat.
    currentState = PanelState::Idle;
    currentAction = nullptr;
    Append(std::make_shared<MsgDetailedItemModel>(static_cast<int>(MsgDetailedType::LINE), currentMsgId), true);
    TalkFinish();
    // Takes back the head start a following chat may have given itself, so its first row comes
    // after a full pause.
    timer = 0;
  } else if (r == 0) {
    currentState = PanelState::WaitingChoice;
    MsgDetailedChoiceModel offered;
    // currentAction stays on the choice while waiting: HandleChoice reads its replies, and
    // OnDisabled saves its id.
    offered.SetChoice(*currentAction);
    if (btmControl) {
      btmControl->SetChoices(std::move(offered), [this](int index) { HandleChoice(index); });
      btmControl->SetToWaitChoice([this] { ScrollUp(); });
    }
  } else {
    // A null action is accepted here; the next step turns it into the end of the chat.
    currentAction = storyFile ? storyFile->GetStoryActionData(r) : nullptr;
  }
}

// A mark of 0 means the action has none.
void MsgDetailed::TryAddNode(const StoryActionData& action) {
  if (action.nodeMark != 0) nodes.push_back(action.nodeMark);
}

// Performs one action and returns the code OnFrame acts on. Types it does not support add no row
// and pass on to their first successor, so one of them does not stop the chat.
int MsgDetailed::ProcessAction(StoryActionData* action) {
  if (!action) return -1;
  engine::console::Log("processing:" + std::to_string(action->actionID));
  TryAddNode(*action);
  MsgRow row;
  switch (action->actionType) {
    case StoryActionType::Dialog:
      row = MsgDetailedModel::DialogRow(*action, currentMsgId, true);
      break;
    case StoryActionType::ClickChoice:
      // Without replies the player could never answer, so the chat ends instead of waiting.
      if (action->choices.empty()) {
        engine::console::Error("通讯器消息 " + std::to_string(currentMsgId) + ": choice " +
                               std::to_string(action->actionID) + " has no replies, chat ended");
        return -1;
      }
      return 0;
    case StoryActionType::Event:
      for (const StoryActionEvent& e : action->storyActionEvents) {
        if (e.actionEventType == StoryActionEventType::GetResource) {
          // Rewards are keyed by the node mark of the action, not by the event; a mark without a
          // reward shows no popup.
          auto reward = ResourceDic.find(action->nodeMark);
          if (reward != ResourceDic.end()) ShowRewardTip(static_cast<int>(e.resource), *reward->second);
        } else if (e.actionEventType != StoryActionEventType::ImageMessage) {
          engine::console::Warning("暂不支持的Event类型！");
        }
      }
      // Null when the events hold no picture, in which case Append adds nothing.
      row = MsgDetailedModel::ImageEventRow(*action, currentMsgId, true);
      break;
    default:
      engine::console::Warning("不支持的节点类型！！！！" + TypeName(action->actionType));
      return MsgDetailedModel::FirstNext(*action);
  }
  Append(std::move(row), true);
  return MsgDetailedModel::FirstNext(*action);
}

void MsgDetailed::SetNodeReward() {
  auto message = RowOf<WeChatMessageDB>(currentMsgId);
  ResourceDic = NodeRewards(message ? message->StoryId : 0);
}

// Shows the chosen reply as the player's own row and moves on to the action it leads to. An index
// outside the replies clears the action, which ends the chat on the next step.
void MsgDetailed::HandleChoice(int index) {
  ScrollDown();
  if (!currentAction || index < 0 || index >= static_cast<int>(currentAction->choices.size())) {
    engine::console::Error("通讯器消息 " + std::to_string(currentMsgId) + ": reply " + std::to_string(index) +
                           " is past the replies, chat ended");
    currentAction = nullptr;
    currentState = PanelState::Talking;
    return;
  }
  const StoryChoice& reply = currentAction->choices[index];
  Append(std::make_shared<MsgDetailedItemModel>(reply.fullText(), 1, currentMsgId, false), true);
  const int next = reply.nextActionID;
  // A reply that leads on is recorded by its target, one that closes the chat by its index: a
  // reply leading to action 7 stores 7, a closing second reply stores 1. ReplayRows relies on this
  // to tell them apart.
  choices.push_back(next != 0 ? next : index);
  currentAction = next != 0 && storyFile ? storyFile->GetStoryActionData(next) : nullptr;
  currentState = PanelState::Talking;
}

// The record must be marked completed before CheckState looks for topics, or the same chat would
// be picked again.
void MsgDetailed::TalkFinish() {
  model->TextFinish(currentMsgId, choices, nodes);
  CheckState();
}

void MsgDetailed::ShowRequestLoad() {
  engine::console::Log("Request load");
  if (!model || !scroll) return;
  // AddHistory returns how many rows it put on top, which is also the new index of the former
  // first row. After 5 new rows that row is at 5, so the view returns to it.
  scroll->ScrollToIndex(model->AddHistory());
}

void MsgDetailed::ScrollToHistory(int msgId) {
  engine::console::Log("请求滚动至历史记录：" + std::to_string(msgId));
  if (!model || !scroll) return;
  const int index = model->LoadToHistory(msgId);
  engine::console::Log("新的index为：" + std::to_string(index));
  scroll->ScrollToIndex(index);
}

void MsgDetailed::OpenPerson() {
  if (!model) return;
  const int contact = model->currentPhoneId;
  gameObject()->SetActive(false);
  if (weChatView) weChatView->OpenPersonDetail(contact);
}

// Places bar and content at once, without the tween ScrollDown uses.
void MsgDetailed::SetBtmDown() {
  if (btmControl)
    if (engine::RectTransform* bar = btmControl->gameObject()->rectTransform()) bar->anchoredPosition({0, kBarHidden});
  if (content) content->anchoredPosition({0, 0});
}

// Brings the bar into view. With a root height of 1600 and rows of 1000, 600 are free and the bar
// slides over the gap; with rows of 1300 only 300 are free, so the content is lifted instead.
void MsgDetailed::ScrollUp() {
  engine::RectTransform* bar = btmControl ? btmControl->gameObject()->rectTransform() : nullptr;
  const float room = (scroll ? scroll->rootHeight : 0) - (model ? model->totalHeight : 0);
  engine::TweenRef move;
  if (room > kBarRoom && bar)
    move = engine::DoAnchorPos(bar, {bar->anchoredPosition().x, 0}, kMoveTime);
  else if (content)
    move = engine::DoAnchorPos(content.get(), {content->anchoredPosition().x, kContentRaised}, kMoveTime);
  if (move) {
    // The callback holds a reference to the bar and not to this panel, and tests it when the move
    // ends.
    engine::Ref<WechatDetailedBtm> target = btmControl;
    move->OnComplete([target] {
      if (target) target->TryPlayLockAnimation();
    });
  }
}

// Undoes whichever move ScrollUp made: a content position away from 0 shows that the content was
// lifted, otherwise the bar is lowered.
void MsgDetailed::ScrollDown() {
  engine::RectTransform* bar = btmControl ? btmControl->gameObject()->rectTransform() : nullptr;
  if (content && std::abs(content->anchoredPosition().y) > 0.001f)
    engine::DoAnchorPos(content.get(), {content->anchoredPosition().x, 0}, kMoveTime);
  else if (bar)
    engine::DoAnchorPos(bar, {bar->anchoredPosition().x, kBarHidden}, kMoveTime);
}

// Saves the id of the action still to be processed, so that resuming replays what came before it.
// A new chat still waiting for its server data is idle and leaves no save.
void MsgDetailed::OnDisabled() {
  if (currentState != PanelState::Idle && currentAction && model)
    model->SaveUnFinished(currentMsgId, currentAction->actionID, choices, nodes);
}

void MsgDetailed::OnDestroyed() {
  if (scroll) scroll->BindModel(nullptr);
}

}  // namespace varel::game

// Registers the references, the pause length and OpenPerson; the state of the running chat is not
// among them.
ENGINE_REGISTER(varel::game::MsgDetailed, varel::game::WechatBasePanel) {
  using M = varel::game::MsgDetailed;
  t.Field("btmControl", &M::btmControl);
  t.Field("personBtn", &M::personBtn);
  t.Field("scroll", &M::scroll);
  t.Field("content", &M::content);
  t.Field("delayTime", &M::delayTime);
  t.Method("OpenPerson", &M::OpenPerson);
}
