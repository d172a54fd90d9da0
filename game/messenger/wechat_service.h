#pragma once
// The phone messenger: chats, voice calls and official-account articles the server has unlocked, with the
// player's progress in each, the contacts' nicknames, and the client's reports of what was played.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace varel::game {

class StoryActions;
struct TcpClientEventArgs;

// One voice call of the messenger.
struct WechatVoiceCall {
  int id = 0;
  int state = 0;  // 0: not yet answered; 1 hung up every time; 2 played to the end
  bool unlocked = false;
  bool hidden = false;  // its voice row is missing or hidden
  uint32_t time = 0;
  std::vector<int> nodes;
  std::vector<int> choices;
};

struct WechatChat {
  int id = 0;
  int contactId = 0;
  bool complete = false;
  std::vector<int> nodes;
  std::vector<int> choices;
};

struct WechatArticle {
  int id = 0;
  int accountId = 0;
  bool isRead = false;
  int64_t time = 0;
  struct Tap {
    int count = 0;
    bool liked = false;
  };
  std::map<int, Tap> taps;  // by comment id
};

// One step of a rebuilt chat history: the node, and at a choice node the index of the choice shown.
struct ChatHistoryStep {
  int actionID = 0;
  int choiceIndex = -1;
};

class WechatService : public BaseService<WechatService> {
 public:
  int redDotState = 0;
  bool hasEntered = false;
  bool hasNewReport = false;
  // In the messenger's sorted order, newest first.
  std::vector<std::shared_ptr<WechatVoiceCall>> voiceCalls;
  // Contact id to its chats; official-account contact id to its articles.
  engine::OrderedMap<int, std::vector<std::shared_ptr<WechatChat>>> chats;
  engine::OrderedMap<int, std::vector<std::shared_ptr<WechatArticle>>> articles;
  std::map<int, std::string> nicknames;

  bool ShouldShowRedDot() const { return redDotState > 0 && !hasEntered; }
  // The first unlocked, unanswered, shown call; null when none.
  std::shared_ptr<WechatVoiceCall> GetNewestVoiceCall() const {
    for (const auto& call : voiceCalls)
      if (call && call->unlocked && call->state == 0 && !call->hidden) return call;
    return nullptr;
  }

  // Every login: the push handlers, an empty nickname map.
  void Init() override;
  // Every login after Init: the whole state, in one answer under four reply ids.
  void InitializeData();

  std::shared_ptr<WechatChat> FindChat(int chatId) const;
  std::shared_ptr<WechatVoiceCall> FindCall(int callId) const;
  std::shared_ptr<WechatArticle> FindArticle(int articleId) const;

  // A play of a chat reached its end.
  void FinishTextMessage(int chatId, const std::vector<int>& nodes, const std::vector<int>& choices);
  // Completes a chat by itself: no marks, and the choices of a walk along first next nodes.
  void AutoComplete(int chatId, StoryActions& graph);
  // A play of a call ended; `reachedEnd` when a node without next nodes was reached.
  void VoiceCallFinish(int callId, const std::vector<int>& marks, const std::vector<int>& choices, bool reachedEnd);
  void MarkArticleAsRead(int articleId);
  void ThumbUpArticle(int articleId, int commentId);
  // `onResult` gets the server's result (1 set); an error answer gets nothing.
  void SetUsername(int roleId, const std::string& nickname, CallBack<int> onResult = {});
  void ResetUsername(int roleId);
  std::string NameOfContact(int contactId, const std::string& standardName) const;

  // The walks over a chat's graph visit each node once, so a loop in a graph ends them.
  static std::vector<ChatHistoryStep> RebuildHistory(StoryActions& graph, const std::vector<int>& choices);
  static std::vector<int> AutoCompleteChoices(StoryActions& graph);

  void RecomputeRedDot();

 private:
  void SortCalls();
  void UnlockTextMsg(TcpClientEventArgs e);
  void UnlockVoiceMsg(TcpClientEventArgs e);
  void UnlockArticle(TcpClientEventArgs e);
};

}  // namespace varel::game
