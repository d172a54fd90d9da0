#pragma once
// The phone messenger's copy of the player's progress: per contact the unlocked chats, the voice calls, the
// official accounts' articles and the player's nicknames for contacts. The logic server owns the progress; the
// copy is emptied and loaded at every login, follows the server's pushes, and changes at once when the client
// reports a played chat or call, a read article or a liked comment.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "game/messenger/msg_children.h"
#include "proto/logic_fwd.h"

namespace varel::game {

struct TcpClientEventArgs;

// The kind of a contact (`WeChatListModel::LabelType`).
enum class WeChatLabelType : int { PERSON = 1, GROUP = 2, ARTICLE = 3, VOICE = 4 };

// The kinds of phone items, numbered as the contacts' kinds.
struct WechatMessageType {
  static constexpr int TextChatWithSingle = 1;
  static constexpr int TextChatWithMutiple = 2;
  static constexpr int Article = 3;
  static constexpr int Voice = 4;
};
class StoryActions;

class WechatService : public BaseService<WechatService> {
 public:
  // The chats of one contact.
  class UnLockMsg {
   public:
    int phoneid = 0;
    int64_t timestamp = 0;  // the largest chat time above 0
    bool hasUnCompleted = false;
    std::vector<std::shared_ptr<MsgChildren>> children;

    // Derived fields from the children, which end in their natural order.
    void Refreash();
    // Unfinished first, then oldest first, then by contact id.
    int CompareTo(const UnLockMsg& x) const;
  };

  class VoiceCallItemServerData {
   public:
    int id = 0;
    int state = 0;  // 0 new, 1 played without reaching the end, 2 finished
    uint32_t timestamp = 0;
    std::vector<int> choices;
    std::vector<int> nodes;

    // Finished first, then oldest first, then by id.
    int CompareTo(const VoiceCallItemServerData& x) const;
  };
  // New calls first, then newest first; equal state and time are equal (sort stably).
  struct VoiceCallItemServerDataComparer {
    bool operator()(const std::shared_ptr<VoiceCallItemServerData>& a,
                    const std::shared_ptr<VoiceCallItemServerData>& b) const;
  };

  class ArticleComment {
   public:
    int id = 0;
    int tapCount = 0;
    bool hasTapped = false;
  };

  class OffcialArticleChilren {
   public:
    int Id = 0;
    int64_t Stamp = 0;
    std::vector<ArticleComment> Comments;  // as the server sent them; a comment may be missing
    bool HasRead = false;

    // Unread first, then newest first, then by id.
    int CompareTo(const OffcialArticleChilren& x) const;
  };

  // The articles of one official account.
  class OfficialArticleServerData {
   public:
    int phoneid = 0;
    int64_t timestamp = 0;
    bool hasUnCompleted = false;
    std::vector<std::shared_ptr<OffcialArticleChilren>> children;

    void Refreash();
    int CompareTo(const OfficialArticleServerData& x) const;
  };

  // Each list in the order its records were first created; the screens sort what they show.
  class UnLockMsgData {
   public:
    std::vector<std::shared_ptr<UnLockMsg>> unlockedtextmessages;
    std::vector<std::shared_ptr<VoiceCallItemServerData>> unlockedvoicecalls;
    std::vector<std::shared_ptr<OfficialArticleServerData>> unlockedgzh;
  };

  std::shared_ptr<UnLockMsgData> unlockedMessageData = std::make_shared<UnLockMsgData>();
  std::map<int, std::string> nickNameDic;
  bool hasEntered = false;  // the phone was shown since the login or the last unlock push
  int redDotState = 0;

  // ---- Login
  void Init() override;
  void InitializeData(CallBack<> onSuccess = {}, CallBack<> onError = {});
  // `failed`: the login request got an error or a page twice; `pages`: per reply id, the pages by index.
  void HandleUpDateCallback(bool failed, const std::map<int, engine::OrderedMap<int, TcpClientEventArgs>>& pages,
                            CallBack<> onError, CallBack<> onSuccess);
  void BuildTextRecord(const l2c_wechat_msg& record);
  void BuildVoiceRecord(const l2c_wechat_voice& record);
  void BuildArticleRecord(const l2c_wechat_official_account& record);

  // ---- Lookups
  std::shared_ptr<UnLockMsg> FindPhoneAccountWithPhoneId(int id) const;
  std::shared_ptr<UnLockMsg> GetUnlockedMsg(int phoneId) const { return FindPhoneAccountWithPhoneId(phoneId); }
  std::shared_ptr<OfficialArticleServerData> FindOffcialAccountWithPhoneId(int id) const;
  std::shared_ptr<OffcialArticleChilren> GetArticleByArticleId(int articleId) const;
  bool CheckMsgIsUnlocked(int phoneId, int msgId) const;
  bool CheckMsgIsUnlocked(int msgId) const;
  bool CheckMsgIsComplete(int phoneId, int msgId) const;
  std::vector<std::shared_ptr<VoiceCallItemServerData>> GetSortedVoiceCallList() const;
  // The newest new call that may be offered; null when none.
  std::shared_ptr<VoiceCallItemServerData> GetNewestVoiceCall() const;

  // ---- Names and labels
  std::string GetUsername(int phoneId, bool isPersonal) const;
  // `callback` gets the server's result (1 done); an error answer (logged) runs `onError` instead.
  void SetUsername(int roleId, const std::string& name, CallBack<int> callback = {}, CallBack<> onError = {});
  void ResetUsername(int roleId);
  // A time text "A|B": B alone for the first chat of a day, AB otherwise.
  static std::string GetTimeText(int id, bool isFirst);

  // ---- Red dot: 10 x (a chat or article pending) + (a new shown call)
  int GetRedDot() const;
  void CheckRedDot();
  bool ShouldShowRedDot() const { return !hasEntered && redDotState > 0; }

  // ---- Updates and progress
  void UnlockTextMsg(const l2c_wechat_msg& msg);
  void UpdateMessageChildren(int phoneId, int msgId, int64_t stamp);
  void UnlockVoiceMsg(const l2c_wechat_voice& msg);
  void UpdateVoiceCall(int voiceCallId, uint32_t timestamp, std::vector<int> nodes, std::vector<int> choices,
                       int status);
  void UnlockArticle(const l2c_wechat_official_account& msg);
  void UpdateArticleChildren(int phoneId, int articleId, int32_t stamp, std::vector<ArticleComment> InComments,
                             bool hasRead);
  void FinishTextMessage(int phoneId, int messageId, const std::vector<int>& choices, const std::vector<int>& nodes);
  // `finish` unless the player left before the end.
  void VoiceCallFinish(int id, const std::vector<int>& choices, const std::vector<int>& eventNodes, bool finish);
  // Appends the values of `from` that `to` lacks; true when any was appended.
  static bool AddToList(const std::vector<int>& from, std::vector<int>& to);
  void MarkArticleAsRead(int articleId);
  void ThumbUpArticle(int articleId, int commentId);
  // Completes every unfinished chat whose stage is passed, each with its own report.
  void CheckAutoComplete();
  // The first-branch choices of a chat's script; the marks are cleared.
  void AutoComplete(MsgChildren& msg);
  bool VoiceCallCheckIsChosenChoice(int voiceCallId, int choiceId) const;
  bool VoiceCallCheckIsChosenNodes(int voiceCallId, int nodeId) const;

  // The stage an AutoComplete text names ("kind_stage"); 0 for an empty or malformed text (logged).
  static int AutoCompleteStage(const std::string& autoComplete, int msgId);
  // The choices recorded by following the first next action from the start; each action once.
  static std::vector<int> FirstBranchChoices(StoryActions& graph);
  // The chat's script by its story row; null (logged) without a row or an asset.
  static std::shared_ptr<StoryActions> LoadChatScript(int msgId);

 private:
  std::shared_ptr<VoiceCallItemServerData> LastVoiceCall(int id) const;
  bool IsAutoCompletable(const MsgChildren& msg) const;
};

}  // namespace varel::game
