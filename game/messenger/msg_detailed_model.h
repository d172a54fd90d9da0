#pragma once
// The data behind one open chat: the contact's chats, the display rows and their height, the topics still
// to play, older completed chats rebuilt page by page from their scripts and recorded choices, and the chat
// left in the middle, kept in the account's local store so that it resumes where it stopped.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/messenger/msg_children.h"
#include "game/messenger/msg_detailed_rows.h"

namespace varel::game {

class StoryActions;
struct StoryActionData;

class MsgDetailedModel {
 public:
  static constexpr const char* pathPrefix = "WechatData/Messages/";
  static constexpr const char* savePrefix = "WECHATDATA_";

  struct UnfinishedSave {
    int msgid = 0;
    int lastActionId = 0;  // the action to process next
    std::vector<int> choices;
    std::vector<int> nodes;
  };

  int currentPhoneId = 0;
  std::vector<MsgRow> displayList;
  std::vector<int> displayedIdList;
  float totalHeight = 0;
  // In Wechat mode the service's own records of the contact as they were when the model was built.
  std::vector<std::shared_ptr<MsgChildren>> dataList;
  MsgDetailedTopicModel directTopicModel;
  MsgDetailedTopicModel autoTopicModel;

  // enterMode: 0 a contact id, 1 (Story) a message id; any other mode builds nothing.
  MsgDetailedModel(int id, int enterMode);

  // A chat's script, loaded once for the whole run; null (logged) without its rows or asset.
  static std::shared_ptr<StoryActions> LoadFile(int msgId);
  static void ClearFileCache();
  // A direct topic is one the player starts by picking it; any other chat starts by itself.
  static bool isDirectTopics(int msgId);

  // ---- Rows
  void AddData(MsgRow row);
  void AddDataAtTop(MsgRow row);
  MsgRow GetAItemModel(int index) const;
  int displayCount() const { return static_cast<int>(displayList.size()); }

  // The rows of a script's played part: from its start until the action `stopAt` (0: to the end), the
  // player's replies read from `choices` (values up to 2 are reply indexes, larger ones the reply's target).
  // Each action is visited once.
  static std::vector<MsgRow> ReplayRows(StoryActions* story, int msgId, const std::vector<int>& choices,
                                        int stopAt);

  // A dialogue action's bubble (none, logged, for one without lines) and an event action's bubble of its
  // last picture message (none without one).
  static MsgRow DialogRow(const StoryActionData& action, int msgId, bool needAnimation);
  static MsgRow ImageEventRow(const StoryActionData& action, int msgId, bool needAnimation);
  // The first next id; -1 when there is none (ids are positive, so 0 ends too).
  static int FirstNext(const StoryActionData& action);

  // ---- Topics and history
  void CheckTopics();
  bool HasMoreHistory() const;
  int AddHistory();
  int LoadToHistory(int msgId);
  void GenerateCompeletedData(StoryActions* story, const MsgChildren& serverData);

  // ---- Completion and saves
  void TextFinish(int msgId, const std::vector<int>& choices, const std::vector<int>& nodes);
  void SaveUnFinished(int msgId, int lastActionId, const std::vector<int>& choices, const std::vector<int>& nodes);
  std::optional<UnfinishedSave> GetSavedMessage();
  // The contact's save as stored; none for no text or text that is not a save (logged).
  static std::optional<UnfinishedSave> ReadSave(int phoneId);
  void TryClearSave();
  bool TryGetANewData();

  static std::string SaveKey(int phoneId) { return savePrefix + std::to_string(phoneId); }
  std::string SaveKey() const { return SaveKey(currentPhoneId); }

 private:
  void InitWechatModeData(int phoneId);
  void InitStoryModeData(int msgId);
  std::vector<std::shared_ptr<MsgChildren>> ServiceRecords() const;
  bool Displayed(int msgId) const;
};

}  // namespace varel::game
