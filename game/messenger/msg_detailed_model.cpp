/*
 * Keeps one contact's chat records and the rows built from them, and stores a chat left halfway.
 * Construction fills the record list, from the service or with a single message, and shows the
 * last completed chat where there is one. Older chats are added above on request, while rows of
 * the running chat are appended below. Finished and resumed chats are both rebuilt by ReplayRows
 * from the script and the recorded choices, since the rows themselves are not stored.
 * displayedIdList and totalHeight have to follow every change to the rows.
 */
#include "game/messenger/msg_detailed_model.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "config/tables/messenger_tables.h"
#include "engine/base/json_depth.h"
#include "engine/base/json_int.h"
#include "engine/base/log.h"
#include "frame/local/native_data_manager.h"
#include "game/story/graph/script_walk.h"
#include "game/messenger/wechat_service.h"
#include "game/story/graph/story_types.h"

namespace varel::game {
namespace {

// One cache for all models, so a script loaded for one chat panel is reused by the next.
std::map<int, std::shared_ptr<StoryActions>>& FileDic() {
  static std::map<int, std::shared_ptr<StoryActions>> fileDic;
  return fileDic;
}

std::shared_ptr<WeChatMessageModel> MessageRow(int msgId) {
  auto table = WeChatMessageDB::gi();
  return table ? table->GetDataById(msgId) : nullptr;
}

// The actor found for the line takes precedence; without one the action's own actor id is used.
int SpeakerOf(const StoryActionData& action) {
  const Actor* actor = action.TalkActor();
  return actor ? actor->acttorID : action.actorID;
}

// The saved conversation is the client's own, but the store is hand-editable: a number that is no int is
// refused, which ignores the save.
int IntOf(const nlohmann::json& save, const char* key) {
  return engine::JsonMemberIntOrThrow<std::runtime_error>(save, key, 0);
}

// A missing key gives an empty list, whereas a value of the wrong kind throws and makes ReadSave
// ignore the whole save.
std::vector<int> IntsOf(const nlohmann::json& save, const char* key) {
  std::vector<int> out;
  auto it = save.find(key);
  if (it == save.end()) return out;
  if (!it->is_array()) throw std::runtime_error("\"" + std::string(key) + "\" is not a list");
  for (const auto& item : *it) {
    std::string why;
    auto v = engine::JsonToInt<int>(item, &why);
    if (!v) throw std::runtime_error("\"" + std::string(key) + "\": " + why);
    out.push_back(*v);
  }
  return out;
}

}  // namespace

// Builds the row from the first line of the dialogue; further lines are not used. Null when there
// is none, which the callers skip.
MsgRow MsgDetailedModel::DialogRow(const StoryActionData& action, int msgId, bool needAnimation) {
  if (action.dialogs.empty()) {
    engine::console::Error("通讯器消息 " + std::to_string(msgId) + ": dialogue " + std::to_string(action.actionID) +
                           " has no line");
    return nullptr;
  }
  return std::make_shared<MsgDetailedItemModel>(action.dialogs.front().Dialog(), SpeakerOf(action), msgId,
                                                needAnimation);
}

// One action gives at most one picture row: with two picture events, the later one is shown.
MsgRow MsgDetailedModel::ImageEventRow(const StoryActionData& action, int msgId, bool needAnimation) {
  const StoryActionEvent* last = nullptr;
  for (const StoryActionEvent& e : action.storyActionEvents)
    if (e.actionEventType == StoryActionEventType::ImageMessage) last = &e;
  return last ? MsgDetailedItemModel::ImageRow(*last, msgId, needAnimation) : nullptr;
}

// The end is -1 and not 0 because the panel reads 0 as waiting for a reply. Successors {5, 8} give
// 5; an empty list or {0} gives -1.
int MsgDetailedModel::FirstNext(const StoryActionData& action) {
  return action.nextIDs.empty() || action.nextIDs.front() <= 0 ? -1 : action.nextIDs.front();
}

// Any mode other than 0 or 1 leaves the model without records.
MsgDetailedModel::MsgDetailedModel(int id, int enterMode) {
  if (enterMode == 1)
    InitStoryModeData(id);
  else if (enterMode == 0)
    InitWechatModeData(id);
}

// A message without a table row is not direct, so CheckTopics puts it among the automatic topics.
bool MsgDetailedModel::isDirectTopics(int msgId) {
  auto row = MessageRow(msgId);
  return row && row->StartType == 1;
}

std::shared_ptr<StoryActions> MsgDetailedModel::LoadFile(int msgId) {
  auto& cache = FileDic();
  auto found = cache.find(msgId);
  if (found != cache.end()) return found->second;
  auto graph = WechatService::LoadChatScript(msgId);
  if (graph) cache.emplace(msgId, graph);  // a missing script is looked for again next time
  return graph;
}

// Releases only the cache's hold; a panel that is playing keeps its script through its own shared
// pointer.
void MsgDetailedModel::ClearFileCache() { FileDic().clear(); }

// The returned list is a copy, but its records are the service's own objects. A completion written
// through it reaches the service, while a record added there later does not appear in a list taken
// earlier.
std::vector<std::shared_ptr<MsgChildren>> MsgDetailedModel::ServiceRecords() const {
  auto service = WechatService::gi();
  auto contact = service ? service->GetUnlockedMsg(currentPhoneId) : nullptr;
  return contact ? contact->children : std::vector<std::shared_ptr<MsgChildren>>{};
}

bool MsgDetailedModel::Displayed(int msgId) const {
  return std::find(displayedIdList.begin(), displayedIdList.end(), msgId) != displayedIdList.end();
}

void MsgDetailedModel::InitWechatModeData(int phoneId) {
  currentPhoneId = phoneId;
  displayList.clear();
  displayedIdList.clear();
  totalHeight = 0;
  dataList = ServiceRecords();
  // Goes from the back and shows just one completed chat; the earlier ones wait for AddHistory.
  for (auto it = dataList.rbegin(); it != dataList.rend(); ++it)
    if ((*it)->iscompleted) {
      GenerateCompeletedData(LoadFile((*it)->id).get(), **it);
      break;
    }
}

// The contact comes from the message's row and is 0 without one. The message gets a fresh record
// of its own, not shared with the service, so it counts as open even if the service has it
// completed.
void MsgDetailedModel::InitStoryModeData(int msgId) {
  auto row = MessageRow(msgId);
  if (!row) engine::console::Error("通讯器消息 " + std::to_string(msgId) + " has no row");
  currentPhoneId = row ? row->ListId : 0;
  displayList.clear();
  displayedIdList.clear();
  auto record = std::make_shared<MsgChildren>();
  record->id = msgId;
  dataList = {record};
}

// ---- Rows

void MsgDetailedModel::AddData(MsgRow row) {
  if (!row) return;
  // The panel compares this sum with the visible height to decide how the input bar opens, so each
  // path that inserts rows has to add to it.
  totalHeight += row->widgetHeight;
  displayList.push_back(std::move(row));
}

void MsgDetailedModel::AddDataAtTop(MsgRow row) {
  if (!row) return;
  totalHeight += row->widgetHeight;
  displayList.insert(displayList.begin(), std::move(row));
}

// An index outside the rows gives null.
MsgRow MsgDetailedModel::GetAItemModel(int index) const {
  if (index < 0 || index >= displayCount()) return nullptr;
  return displayList[index];
}

// Walks the script as the player went through it, taking one recorded value at each choice. The
// walk ends before the action stopAt, with 0 meaning no such limit, and rows come without typing
// animation. Choices {7, 1} show the reply leading to action 7 and, at the next choice, the second
// reply, which closes the chat.
std::vector<MsgRow> MsgDetailedModel::ReplayRows(StoryActions* story, int msgId, const std::vector<int>& choices,
                                                 int stopAt) {
  std::vector<MsgRow> rows;
  if (!story) return rows;
  size_t taken = 0;
  auto add = [&rows](MsgRow row) {
    if (row) rows.push_back(std::move(row));
  };
  // WalkScript stops at 0.
  auto stopped = [stopAt](int next) { return next < 0 || (stopAt != 0 && next == stopAt) ? 0 : next; };
  StoryActionData* start = story->GetStartStoryActionData();
  // The check on following ids never sees the first action, so a chat left right at its start is
  // caught here and yields no rows.
  if (!start || (stopAt != 0 && start->actionID == stopAt)) return rows;
  WalkScript(*story, start, [&](StoryActionData& action) -> int {
    switch (action.actionType) {
      case StoryActionType::Dialog:
        add(DialogRow(action, msgId, false));
        return stopped(FirstNext(action));
      case StoryActionType::ClickChoice: {
        // When the records run out the replay ends at this choice, with the rows gathered so far.
        if (taken >= choices.size()) return 0;
        const int v = choices[taken++];
        const std::string where = "通讯器消息 " + std::to_string(msgId) + " action " + std::to_string(action.actionID);
        // Values up to 2 are taken as the index of a closing reply, larger ones as the id of the
        // next action. This must match what HandleChoice records.
        if (v <= 2) {
          // A reply that ended the chat was recorded by its index.
          if (v < 0 || v >= static_cast<int>(action.choices.size())) {
            engine::console::Error(where + ": recorded reply " + std::to_string(v) + " is past its replies");
            return 0;
          }
          add(std::make_shared<MsgDetailedItemModel>(action.choices[v].fullText(), 1, msgId, false));
          return 0;
        }
        if (action.choices.empty()) {
          engine::console::Error(where + ": a choice without replies");
          return 0;
        }
        auto reply = std::find_if(action.choices.begin(), action.choices.end(),
                                  [v](const StoryChoice& c) { return c.nextActionID == v; });
        // If no reply leads to the recorded id, the first one lends its text, but the walk still
        // continues at the recorded action.
        if (reply == action.choices.end()) {
          engine::console::Error("找不到记录的id！:" + std::to_string(v));
          reply = action.choices.begin();
        }
        add(std::make_shared<MsgDetailedItemModel>(reply->fullText(), 1, msgId, false));
        return stopped(v);
      }
      case StoryActionType::Event:
        add(ImageEventRow(action, msgId, false));
        return stopped(FirstNext(action));
      default:
        engine::console::Warning("不支持的节点类型！！！！");
        return stopped(FirstNext(action));
    }
  });
  return rows;
}

// ---- Topics and history

void MsgDetailedModel::CheckTopics() {
  // Both lists are rebuilt from nothing, so a chat completed since the last call drops out.
  directTopicModel = {};
  autoTopicModel = {};
  for (const auto& record : dataList) {
    if (record->iscompleted) continue;
    if (isDirectTopics(record->id))
      directTopicModel.SetTopic(record->id);
    else
      autoTopicModel.SetTopic(record->id);
  }
}

// Works by count, which holds because each chat put on show is entered once in displayedIdList.
// With three completed and one shown, there is more.
bool MsgDetailedModel::HasMoreHistory() const {
  const auto completed = std::count_if(dataList.begin(), dataList.end(), [](const auto& r) { return r->iscompleted; });
  return static_cast<size_t>(completed) > displayedIdList.size();
}

// Adds the last completed chat not yet on show and returns the number of rows it brought. Each
// chat has at least its date and closing line, so 0 can only mean that nothing is left.
int MsgDetailedModel::AddHistory() {
  for (auto it = dataList.rbegin(); it != dataList.rend(); ++it) {
    if (!(*it)->iscompleted || Displayed((*it)->id)) continue;
    const int before = displayCount();
    GenerateCompeletedData(LoadFile((*it)->id).get(), **it);
    return displayCount() - before;
  }
  return 0;
}

// Returns the index to scroll to: the first row of the chat if it is already on show, otherwise 0
// after loading.
int MsgDetailedModel::LoadToHistory(int msgId) {
  if (Displayed(msgId)) {
    for (int i = 0; i < displayCount(); ++i)
      if (displayList[i]->msgId == msgId) return i;
    return 0;
  }
  // Loads chat by chat, so no gap arises between the wanted one and those below. The wanted chat
  // comes in last and therefore begins at index 0; an id that is not among the completed records
  // ends the loop once history runs out.
  while (!Displayed(msgId) && AddHistory() > 0) {
  }
  return 0;
}

// Puts one finished chat above everything shown so far.
void MsgDetailedModel::GenerateCompeletedData(StoryActions* story, const MsgChildren& serverData) {
  engine::console::Log("生成历史数据：" + std::to_string(serverData.id));
  displayedIdList.push_back(serverData.id);
  auto row = MessageRow(serverData.id);
  std::vector<MsgRow> rows;
  rows.push_back(
      std::make_shared<MsgDetailedItemModel>(WechatService::GetTimeText(row ? row->Time : 0, false), serverData.id));
  // Without its script the chat still shows as its date and closing line.
  for (auto& r : ReplayRows(story, serverData.id, serverData.choices, 0)) rows.push_back(std::move(r));
  // The closing line goes on top first and the other rows are then placed above it. With rows
  // date, a, b over an existing c, the result is date, a, b, line, c.
  AddDataAtTop(std::make_shared<MsgDetailedItemModel>(static_cast<int>(MsgDetailedType::LINE), serverData.id));
  // These rows bypass AddDataAtTop, so their heights are added here. Inserting them as one block
  // keeps their order, which adding them singly at the top would reverse.
  for (const auto& r : rows) totalHeight += r->widgetHeight;
  displayList.insert(displayList.begin(), rows.begin(), rows.end());
}

// ---- Completion and saves

void MsgDetailedModel::TextFinish(int msgId, const std::vector<int>& choices, const std::vector<int>& nodes) {
  if (auto service = WechatService::gi()) service->FinishTextMessage(currentPhoneId, msgId, choices, nodes);
  // The record is marked here as well, since in mode 1 it is the model's own object and the
  // service's update does not reach it.
  for (const auto& record : dataList)
    if (record->id == msgId) {
      record->iscompleted = true;
      record->choices = choices;
      record->nodes = nodes;
      break;
    }
  // Without this, the next CheckState could find the finished chat as a save.
  TryClearSave();
  // Its rows are already on show from being played; listing it keeps AddHistory from adding them a
  // second time.
  displayedIdList.push_back(msgId);
}

// lastActionId is the action not yet played, the point where a replay stops. Without a store
// nothing is kept.
void MsgDetailedModel::SaveUnFinished(int msgId, int lastActionId, const std::vector<int>& choices,
                                      const std::vector<int>& nodes) {
  auto store = NativeDataManager::gi();
  if (!store) return;
  nlohmann::ordered_json save;
  save["msgid"] = msgId;
  save["lastActionId"] = lastActionId;
  save["choices"] = choices;
  save["nodes"] = nodes;
  store->SetString(SaveKey(), save.dump());
}

// Empty when there is no store, no text or no readable save; unreadable text is logged and left in
// the store.
std::optional<MsgDetailedModel::UnfinishedSave> MsgDetailedModel::ReadSave(int phoneId) {
  auto store = NativeDataManager::gi();
  if (!store) return std::nullopt;
  const std::string key = SaveKey(phoneId);
  const std::string text = store->GetString(key, "");
  if (text.empty()) return std::nullopt;
  UnfinishedSave save;
  // Any failure in here drops the save as a whole, so a single bad entry in choices cannot resume
  // a chat with half its answers.
  try {
    if (!engine::JsonWithinDepth(text)) throw std::runtime_error("nested too deep");
    const auto value = nlohmann::json::parse(text);
    if (!value.is_object()) throw std::runtime_error("not an object");
    save.msgid = IntOf(value, "msgid");
    save.lastActionId = IntOf(value, "lastActionId");
    save.choices = IntsOf(value, "choices");
    save.nodes = IntsOf(value, "nodes");
  } catch (const std::exception& e) {
    engine::console::Error(key + " unreadable, ignored: " + e.what());
    return std::nullopt;
  }
  return save;
}

// Checks the save against a fresh list from the service, because the chat may have been completed
// there since it was saved. Such a save is removed and reported as absent; one the service does
// not list is still returned.
std::optional<MsgDetailedModel::UnfinishedSave> MsgDetailedModel::GetSavedMessage() {
  auto save = ReadSave(currentPhoneId);
  if (!save) return std::nullopt;
  for (const auto& record : ServiceRecords())
    if (record->id == save->msgid && record->iscompleted) {
      engine::console::Log("本地缓存记录" + std::to_string(save->msgid) + "已经被自动完成");
      TryClearSave();
      return std::nullopt;
    }
  return save;
}

void MsgDetailedModel::TryClearSave() {
  if (auto store = NativeDataManager::gi()) store->RemoveKey(SaveKey());
}

// dataList dates from construction, so a message the service unlocked later shows as a difference
// in size. The last open record is then appended, one per call, and shared with the service. True
// means that there is something new to play.
bool MsgDetailedModel::TryGetANewData() {
  const auto records = ServiceRecords();
  if (dataList.size() == records.size()) return false;
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (!(*it)->iscompleted) {
      dataList.push_back(*it);
      return true;
    }
  engine::console::Error("serverdata已经全部解锁了，为什么model里的数量不一致？");
  return false;
}

}  // namespace varel::game
