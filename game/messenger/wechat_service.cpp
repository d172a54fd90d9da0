/*
 * Holds the player's messenger records: chats grouped by contact, articles grouped by account, and
 * a flat list of voice calls. Init registers the push handlers, InitializeData requests the whole
 * set, and HandleUpDateCallback builds it from the reply pages. Later pushes enter through the
 * Unlock methods, while the player's own progress is stored here and then reported to the server.
 * Groups cache an unfinished flag and a newest time, so changing a child's state or time calls for
 * Refreash on its group. CheckRedDot follows such changes, recomputes the badge and announces it.
 */
#include "game/messenger/wechat_service.h"

#include <algorithm>
#include <optional>

#include "config/tables/chapter_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "frame/local/native_data_manager.h"
#include "game/guide/player_guide_manager.h"
#include "game/messenger/lookups.h"
#include "game/messenger/msg_detailed_model.h"
#include "game/story/graph/script_walk.h"
#include "game/stages/stage_map_manager.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

using namespace messenger;

namespace {

template <class M>
bool Parse(M& msg, const TcpClientEventArgs& e, const char* what) {
  // On false the message may be partly filled and must not be used; the caller drops that one
  // record or page and carries on.
  if (msg.ParseFromString(e.msg)) return true;
  engine::console::Error(std::string("WechatService: an unreadable ") + what + " dropped");
  return false;
}

// Replaces the handler of a push with one that reads the record and hands it to the service.
template <class M>
void OnPush(NetworkManager& network, LogicMsgID id, const char* what, void (WechatService::*apply)(const M&)) {
  // The service is looked up when a push arrives, not captured, so a handler that outlives it does
  // nothing. The label is captured as a bare pointer, which holds because the callers pass string
  // literals.
  network.RegisterMsgHandler(id, NetworkManager::Handler([what, apply](TcpClientEventArgs e) {
                               M msg;
                               auto self = WechatService::gi();
                               if (!self || !Parse(msg, e, what)) return;
                               engine::console::Log(std::string("wechat ") + what + " " + std::to_string(msg.id()));
                               ((*self).*apply)(msg);
                             }),
                             true);
}

template <class Record>
std::vector<Record> RecordsOf(const NetworkManager::PagedResult& pages, int replyId, const char* what) {
  std::vector<Record> records;
  auto found = pages.find(replyId);
  // A reply kind that never came gives an empty list, the same as one without records. An
  // unreadable page is left out and the others still count.
  if (found == pages.end()) return records;
  for (const auto& [index, page] : found->second) {
    Record msg;
    if (Parse(msg, page, what)) records.push_back(std::move(msg));
  }
  return records;
}

std::vector<int> ListOf(const google::protobuf::RepeatedField<int32_t>& field) { return {field.begin(), field.end()}; }

std::vector<WechatService::ArticleComment> CommentsOf(const l2c_wechat_official_account& msg) {
  std::vector<WechatService::ArticleComment> comments;
  for (const auto& tap : msg.tapinfo()) comments.push_back({tap.comment(), tap.tap_num(), tap.tap_state()});
  return comments;
}

}  // namespace

// ---- Orders

void WechatService::UnLockMsg::Refreash() {
  // Both cached values are rebuilt from zero, so they can also fall back, for instance when the
  // last open chat is finished. A group without children ends as finished with time 0.
  hasUnCompleted = false;
  timestamp = 0;
  for (const auto& child : children) {
    if (!child->iscompleted) hasUnCompleted = true;
    if (child->time > timestamp) timestamp = child->time;
  }
  // A stable sort keeps chats that compare equal in their present order, so repeated refreshes do
  // not shuffle them.
  std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return *a < *b; });
}

// Contacts with an open chat come first, then the older time, then the smaller id. A full tie is 0
// here, unlike the list entry's own comparison.
int WechatService::UnLockMsg::CompareTo(const UnLockMsg& x) const {
  if (hasUnCompleted != x.hasUnCompleted) return hasUnCompleted ? -1 : 1;
  if (int c = CompareValues(timestamp, x.timestamp)) return c;
  return CompareValues(phoneid, x.phoneid);
}

int WechatService::VoiceCallItemServerData::CompareTo(const VoiceCallItemServerData& x) const {
  // The arguments are swapped, so a higher state comes first. The call list itself is not kept in
  // this order but in that of VoiceCallItemServerDataComparer.
  if (int c = CompareValues(x.state, state)) return c;
  if (int c = CompareValues(timestamp, x.timestamp)) return c;
  return CompareValues(id, x.id);
}

bool WechatService::VoiceCallItemServerDataComparer::operator()(
    const std::shared_ptr<VoiceCallItemServerData>& a, const std::shared_ptr<VoiceCallItemServerData>& b) const {
  // New calls (state 0) come before played ones, and within a state the newest is first.
  // GetNewestVoiceCall relies on this to stop at its first match.
  if (a->state != b->state) return a->state < b->state;
  return a->timestamp > b->timestamp;
}

int WechatService::OffcialArticleChilren::CompareTo(const OffcialArticleChilren& x) const {
  // Unread comes first, then the newest, then the smaller id.
  if (HasRead != x.HasRead) return HasRead ? 1 : -1;
  if (int c = CompareValues(x.Stamp, Stamp)) return c;
  return CompareValues(Id, x.Id);
}

// After the sort the front article is the newest unread one, or the newest of all once everything
// is read. The list entry of an account takes its text from that front child.
void WechatService::OfficialArticleServerData::Refreash() {
  hasUnCompleted = false;
  timestamp = 0;
  for (const auto& child : children) {
    if (!child->HasRead) hasUnCompleted = true;
    if (child->Stamp > timestamp) timestamp = child->Stamp;
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
}

int WechatService::OfficialArticleServerData::CompareTo(const OfficialArticleServerData& x) const {
  if (hasUnCompleted != x.hasUnCompleted) return hasUnCompleted ? -1 : 1;
  // Swapped arguments put the newest account first, the opposite of the time order among chat
  // contacts.
  if (int c = CompareValues(x.timestamp, timestamp)) return c;
  return CompareValues(phoneid, x.phoneid);
}

// ---- Login

void WechatService::Init() {
  BaseService<WechatService>::Init();
  // The empty set is made before the handlers are registered, because the push methods use it
  // without a null check.
  unlockedMessageData = std::make_shared<UnLockMsgData>();
  nickNameDic.clear();
  hasEntered = false;
  redDotState = 0;
  auto network = NetworkManager::gi();
  if (!network) return;
  OnPush<l2c_wechat_msg>(*network, LOGIC_MSG_L2C_WECHAT_MSG, "chat push", &WechatService::UnlockTextMsg);
  OnPush<l2c_wechat_voice>(*network, LOGIC_MSG_L2C_WECHAT_VOICE, "call push", &WechatService::UnlockVoiceMsg);
  OnPush<l2c_wechat_official_account>(*network, LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT, "article push",
                                      &WechatService::UnlockArticle);
}

void WechatService::InitializeData(CallBack<> onSuccess, CallBack<> onError) {
  // The Build methods append without looking for a record they already hold, so a repeated request
  // must start from an empty set.
  unlockedMessageData = std::make_shared<UnLockMsgData>();
  auto network = NetworkManager::gi();
  if (!network) return;
  auto paged = [](const TcpClientEventArgs& e) -> std::pair<int, int> {
    // The three record pages share their first two fields: total_page, page_num.
    l2c_wechat_msg_init page;
    page.ParseFromString(e.msg);
    return {page.page_num(), page.total_page()};
  };
  // Tells the network layer how to read the page number and page total from each reply kind. The
  // nickname list is not paged, so it is reported as page 0 of 1.
  std::map<int, NetworkManager::FrameFunc> frames = {
      {LOGIC_MSG_L2C_WECHAT_MSG_INIT, paged},
      {LOGIC_MSG_L2C_WECHAT_VOICE_INIT, paged},
      {LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT, paged},
      {LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT, [](const TcpClientEventArgs&) { return std::pair{0, 1}; }},
  };
  // One request is answered by four kinds of reply, and the callback gets their pages together.
  // The service is looked up again at that point, as it may be gone by then.
  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_WECHAT_INIT, c2l_wechat_init(),
      {LOGIC_MSG_L2C_WECHAT_MSG_INIT, LOGIC_MSG_L2C_WECHAT_VOICE_INIT, LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT,
       LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT},
      NetworkManager::PagedCallback([onSuccess, onError](bool failed, NetworkManager::PagedResult pages) {
        if (auto self = WechatService::gi()) self->HandleUpDateCallback(failed, pages, onError, onSuccess);
      }),
      std::move(frames));
}

void WechatService::HandleUpDateCallback(bool failed, const NetworkManager::PagedResult& pages, CallBack<> onError,
                                         CallBack<> onSuccess) {
  // A failed request builds nothing: the records stay as InitializeData left them, apart from
  // pushes that came in meanwhile, and the old nicknames are kept.
  if (failed) {
    engine::console::Error("通讯器初始化请求失败");
    if (onError) onError();
    return;
  }
  engine::console::Log("通讯器初始化请求成功");
  for (const auto& page : RecordsOf<l2c_wechat_msg_init>(pages, LOGIC_MSG_L2C_WECHAT_MSG_INIT, "chat page"))
    for (const auto& record : page.records()) BuildTextRecord(record);
  // Refreshed once after the last page, since a contact's chats may be spread over several pages
  // and the Build methods do not refresh.
  for (const auto& contact : unlockedMessageData->unlockedtextmessages) contact->Refreash();
  for (const auto& page : RecordsOf<l2c_wechat_voice_init>(pages, LOGIC_MSG_L2C_WECHAT_VOICE_INIT, "call page"))
    for (const auto& record : page.records()) BuildVoiceRecord(record);
  for (const auto& page :
       RecordsOf<l2c_wechat_official_account_init>(pages, LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT, "article page"))
    for (const auto& record : page.records()) BuildArticleRecord(record);
  for (const auto& account : unlockedMessageData->unlockedgzh) account->Refreash();
  nickNameDic.clear();
  for (const auto& page :
       RecordsOf<l2c_wechat_nickname_init>(pages, LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT, "nickname list"))
    for (const auto& info : page.nicknames()) nickNameDic[info.id()] = info.nickname();  // a repeat: the later wins
  // The caller is told first, so its own step has run by the time listeners receive the red dot
  // event.
  if (onSuccess) onSuccess();
  CheckRedDot();
}

void WechatService::BuildTextRecord(const l2c_wechat_msg& record) {
  // The row decides which contact the chat belongs to and when it is dated, so a record without
  // one is logged and dropped.
  auto row = RowOf<WeChatMessageDB>(record.id());
  if (!row) {
    engine::console::Error("解锁了配置中不存在的通讯器消息 " + std::to_string(record.id()));
    return;
  }
  auto child = std::make_shared<MsgChildren>();
  child->id = record.id();
  child->choices = ListOf(record.choices());
  child->nodes = ListOf(record.nodes());
  child->iscompleted = record.complete();
  // Time and order come from the table, not from the server's record; calls and articles take
  // their time from the record.
  child->time = row->Time;
  child->sort = row->Sort;
  engine::console::Log("wechat message " + std::to_string(record.id()) + " of contact " + std::to_string(row->ListId));
  // The first chat seen of a contact creates the contact, and later ones join it, so each phone id
  // has one entry.
  if (auto contact = FindPhoneAccountWithPhoneId(row->ListId)) {
    contact->children.push_back(child);
    return;
  }
  auto contact = std::make_shared<UnLockMsg>();
  contact->phoneid = row->ListId;
  contact->children.push_back(child);
  unlockedMessageData->unlockedtextmessages.push_back(contact);
}

void WechatService::BuildVoiceRecord(const l2c_wechat_voice& record) {
  // A call the tables lack is said once here, not at every look at the calls (the red dot's, each refresh).
  if (!RowOf<WeChatVoiceDB>(record.id())) {
    engine::console::Error("解锁了配置中不存在的通讯器电话 " + std::to_string(record.id()));
    return;
  }
  auto call = std::make_shared<VoiceCallItemServerData>();
  call->id = record.id();
  // Unlike a chat's yes or no, this is a number: 0 is new, 1 played but broken off, 2 finished, as
  // VoiceCallFinish sets them.
  call->state = record.complete();
  call->choices = ListOf(record.choices());
  call->nodes = ListOf(record.nodes());
  call->timestamp = static_cast<uint32_t>(record.time());
  unlockedMessageData->unlockedvoicecalls.push_back(call);
  engine::console::Log("adding voice:" + std::to_string(record.id()));
}

void WechatService::BuildArticleRecord(const l2c_wechat_official_account& record) {
  auto row = RowOf<WeChatOfficialAccountsDB>(record.id());
  if (!row) {
    // As with chats: an article the tables don't know cannot be shown or placed under an account.
    engine::console::Error("解锁了配置中不存在的公众号文章 " + std::to_string(record.id()));
    return;
  }
  auto article = std::make_shared<OffcialArticleChilren>();
  article->Id = record.id();
  article->Stamp = record.time();
  article->Comments = CommentsOf(record);
  article->HasRead = record.is_read();
  // Grouped by the row's ListId as chats are, and likewise left unrefreshed until every page has
  // been read.
  if (auto account = FindOffcialAccountWithPhoneId(row->ListId)) {
    account->children.push_back(article);
    return;
  }
  auto account = std::make_shared<OfficialArticleServerData>();
  account->phoneid = row->ListId;
  account->children.push_back(article);
  unlockedMessageData->unlockedgzh.push_back(account);
}

// ---- Lookups

std::shared_ptr<WechatService::UnLockMsg> WechatService::FindPhoneAccountWithPhoneId(int id) const {
  // No data yet and an unknown id both give null, so callers need one check for the two.
  if (!unlockedMessageData) return nullptr;
  for (const auto& contact : unlockedMessageData->unlockedtextmessages)
    if (contact->phoneid == id) return contact;
  return nullptr;
}

std::shared_ptr<WechatService::OfficialArticleServerData> WechatService::FindOffcialAccountWithPhoneId(int id) const {
  if (!unlockedMessageData) return nullptr;
  for (const auto& account : unlockedMessageData->unlockedgzh)
    if (account->phoneid == id) return account;
  return nullptr;
}

// The pointer returned is the stored article itself. MarkArticleAsRead and ThumbUpArticle change
// it in place, but they do not learn from it which account holds it.
std::shared_ptr<WechatService::OffcialArticleChilren> WechatService::GetArticleByArticleId(int articleId) const {
  if (!unlockedMessageData) return nullptr;
  for (const auto& account : unlockedMessageData->unlockedgzh)
    for (const auto& article : account->children)
      if (article->Id == articleId) return article;
  return nullptr;
}

bool WechatService::CheckMsgIsUnlocked(int phoneId, int msgId) const {
  auto contact = FindPhoneAccountWithPhoneId(phoneId);
  return contact && std::any_of(contact->children.begin(), contact->children.end(),
                                [msgId](const auto& c) { return c->id == msgId; });
}

// The contact is taken from the message's table row, so an id the tables lack counts as locked.
bool WechatService::CheckMsgIsUnlocked(int msgId) const {
  auto row = RowOf<WeChatMessageDB>(msgId);
  return row && CheckMsgIsUnlocked(row->ListId, msgId);
}

// False covers an unknown contact and a locked message as well as an open one; CheckMsgIsUnlocked
// tells these apart.
bool WechatService::CheckMsgIsComplete(int phoneId, int msgId) const {
  auto contact = FindPhoneAccountWithPhoneId(phoneId);
  return contact && std::any_of(contact->children.begin(), contact->children.end(),
                                [msgId](const auto& c) { return c->id == msgId && c->iscompleted; });
}

std::vector<std::shared_ptr<WechatService::VoiceCallItemServerData>> WechatService::GetSortedVoiceCallList() const {
  if (!unlockedMessageData) {
    engine::console::Error("视频电话声音信息为空");
    return {};
  }
  // The list is copied, so the stored order is untouched, but the entries are shared and a change
  // to one is seen by everyone.
  auto calls = unlockedMessageData->unlockedvoicecalls;
  std::stable_sort(calls.begin(), calls.end(), VoiceCallItemServerDataComparer());
  return calls;
}

std::shared_ptr<WechatService::VoiceCallItemServerData> WechatService::GetNewestVoiceCall() const {
  if (!unlockedMessageData) {
    engine::console::Log("Wechat数据为空");
    return nullptr;
  }
  // The sorted list has new calls first with the newest leading, so the first one that has a table
  // row and is not hidden is the answer.
  for (const auto& call : GetSortedVoiceCallList()) {
    if (call->state != 0) continue;
    auto row = RowOf<WeChatVoiceDB>(call->id);
    if (row && row->IsHidden != 1) return call;
  }
  return nullptr;
}

// ---- Names and labels

std::string WechatService::GetUsername(int phoneId, bool isPersonal) const {
  // A nickname the player gave wins over the tables, but only for personal contacts. An official
  // account is asked for with false and goes straight to its row.
  if (isPersonal) {
    auto nick = nickNameDic.find(phoneId);
    if (nick != nickNameDic.end()) return nick->second;
  }
  auto row = RowOf<WeChatListDB>(phoneId);
  if (!row) return {};
  // Labels 1 and 4 name a role, whose own name is shown; labels 2 and 3 carry their title in the
  // row. Any other label gives an empty name.
  switch (row->LabelType) {
    case 1:
    case 4: {
      // Role is stored as text, so it is parsed first. Text that is no number is logged and gives
      // an empty name.
      auto role = Utils::TryParseInt(row->Role);
      if (!role) {
        engine::console::Error("WeChatList " + std::to_string(phoneId) + ": Role \"" + row->Role + "\" is not a role id");
        return {};
      }
      auto roleRow = RowOf<RoleDB>(*role);
      return roleRow ? TextOf(roleRow->Name) : std::string();
    }
    case 2:
    case 3:
      return TextOf(row->Title);
    default:
      return {};
  }
}

void WechatService::SetUsername(int roleId, const std::string& name, CallBack<int> callback, CallBack<> onError) {
  auto network = NetworkManager::gi();
  if (!network) {  // nothing sent: the caller's gate is given back as for a refusal
    if (onError) onError();
    return;
  }
  c2l_wechat_nickname_rename req;
  req.set_id(roleId);
  req.set_nickname(name);
  // The reply comes after this method has returned, so the name and both callbacks are captured by
  // value. A broken reply goes to onError; a readable one goes to callback with its result code,
  // even when the server refused.
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME, req, LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME,
      NetworkManager::Handler([roleId, name, callback, onError](TcpClientEventArgs e) {
        l2c_wechat_nickname_rename reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("通讯器昵称改名回调错误");
          if (onError) onError();
          return;
        }
        auto self = WechatService::gi();
        // The local name changes only once the server has confirmed with 1, so a refused rename
        // leaves the old one showing.
        if (self && reply.result() == 1) {
          // An empty name is a reset. The entry is erased rather than stored blank, because
          // GetUsername would return the blank instead of falling back to the table name.
          if (!name.empty()) self->nickNameDic[roleId] = name;
          else self->nickNameDic.erase(roleId);
        }
        if (callback) callback(reply.result());
      }));
}

void WechatService::ResetUsername(int roleId) {
  // One shared callback serves every reset. It captures nothing, so it can live as long as the
  // program.
  static const CallBack<int> onReset([](int result) {
    if (result != 1) engine::console::Error("通讯器重置名字失败");
  });
  SetUsername(roleId, std::string(), onReset);
}

std::string WechatService::GetTimeText(int id, bool isFirst) {
  const std::string text = TextOf(id);
  // The text has two parts around a bar. "Monday|9:00" gives "9:00" when isFirst is set and
  // "Monday9:00" otherwise.
  std::vector<std::string> parts = engine::Split(text, '|');
  if (parts.size() < 2) {
    engine::console::Error("通讯器时间文本 " + std::to_string(id) + " \"" + text + "\" has no \"|\"");
    parts.resize(2);  // the missing part reads empty
  }
  return isFirst ? parts[1] : parts[0] + parts[1];
}

// ---- Red dot

int WechatService::AutoCompleteStage(const std::string& autoComplete, int msgId) {
  // An empty cell is the ordinary case of a chat that does not finish by itself, so it gives 0
  // without a log line.
  if (autoComplete.empty()) return 0;
  const std::vector<std::string> parts = engine::Split(autoComplete, '_');
  // The stage is the second piece between underscores: "a_1203" gives 1203. A missing or
  // non-numeric piece is logged and also ends as 0, which callers read as no stage.
  std::optional<int32_t> stage = parts.size() >= 2 ? Utils::TryParseInt(parts[1]) : std::nullopt;
  if (!stage) {
    engine::console::Error("WeChatMessage " + std::to_string(msgId) + ": AutoComplete \"" + autoComplete +
                           "\" names no stage, skipped");
    return 0;
  }
  return *stage;
}

// Whether the chat is still open is not looked at here, so callers test iscompleted themselves. An
// unknown message, a cell without a stage or a missing stage manager all give false.
bool WechatService::IsAutoCompletable(const MsgChildren& msg) const {
  auto row = RowOf<WeChatMessageDB>(msg.id);
  if (!row) return false;
  const int stage = AutoCompleteStage(row->AutoComplete, msg.id);
  auto stages = StageMapManager::gi();
  return stage != 0 && stages && stages->StageIsPassed(stage);
}

int WechatService::GetRedDot() const {
  if (!unlockedMessageData) return 0;
  bool pending = false;
  // An open chat whose stage is already passed does not light the dot, as CheckAutoComplete can
  // finish it without the player. Testing pending first spares the table and stage lookups once
  // one chat has counted.
  for (const auto& contact : unlockedMessageData->unlockedtextmessages)
    for (const auto& child : contact->children)
      if (!pending && !child->iscompleted && !IsAutoCompletable(*child)) pending = true;
  for (const auto& account : unlockedMessageData->unlockedgzh)
    for (const auto& article : account->children)
      if (!article->HasRead) pending = true;
  bool newCall = false;
  for (const auto& call : unlockedMessageData->unlockedvoicecalls) {
    // Only state 0 counts, so a call that was started and broken off no longer lights the dot.
    if (call->state != 0) continue;
    auto row = RowOf<WeChatVoiceDB>(call->id);
    if (row && row->IsHidden == 0) newCall = true;
  }
  // Two flags share one number: the tens digit stands for chats and articles, the units digit for
  // calls. An unread article and a new call together give 11, a new call alone gives 1.
  return (pending ? 10 : 0) + (newCall ? 1 : 0);
}

void WechatService::CheckRedDot() {
  // Stored before the event goes out, so a listener that reads redDotState gets the new value.
  redDotState = GetRedDot();
  Messenger::DispatchEvent("WECHAT_REDDOT");
}

// ---- Pushes

void WechatService::UnlockTextMsg(const l2c_wechat_msg& msg) {
  auto row = RowOf<WeChatMessageDB>(msg.id());
  if (!row) {
    engine::console::Error("解锁了配置中不存在的通讯器消息 " + std::to_string(msg.id()));
    return;
  }
  UpdateMessageChildren(row->ListId, msg.id(), row->Time);
  // Must follow the update above, because it walks the stored chats and the one just pushed may
  // itself be due.
  if (!row->AutoComplete.empty()) CheckAutoComplete();
  // A popup is held back for a chat that is already complete, for a direct topic and for one the
  // table hides.
  if (!msg.complete() && !MsgDetailedModel::isDirectTopics(msg.id()) && row->IsHidden != 1)
    PopupMessageManager::ShowInfoDelay(PanelType::UnlockWeChat, {row->ListId});
  hasEntered = false;
  CheckRedDot();
}

void WechatService::UpdateMessageChildren(int phoneId, int msgId, int64_t stamp) {
  for (const auto& contact : unlockedMessageData->unlockedtextmessages) {
    if (contact->phoneid != phoneId) continue;
    for (const auto& child : contact->children)
      if (child->id == msgId) {
        // For a chat already held only the time is renewed. Its completion, choices and nodes
        // stay, so a repeated push does not reopen a finished chat.
        child->time = stamp;
        contact->Refreash();
        return;
      }
  }
  auto child = std::make_shared<MsgChildren>();
  child->id = msgId;
  child->time = stamp;
  auto row = RowOf<WeChatMessageDB>(msgId);
  // The sort value has to be set before Refreash below, which puts the children in order.
  child->sort = row ? row->Sort : 0;
  auto contact = FindPhoneAccountWithPhoneId(phoneId);
  if (!contact) {
    contact = std::make_shared<UnLockMsg>();
    contact->phoneid = phoneId;
    unlockedMessageData->unlockedtextmessages.push_back(contact);
  }
  contact->children.push_back(child);
  // Sets the flag and time of a contact that may just have been created, and moves the new chat to
  // its place.
  contact->Refreash();
}

void WechatService::UnlockVoiceMsg(const l2c_wechat_voice& msg) {
  UpdateVoiceCall(msg.id(), static_cast<uint32_t>(msg.time()), ListOf(msg.nodes()), ListOf(msg.choices()),
                  msg.complete());
  hasEntered = false;
  // Runs even when the call was already held or unknown to the tables; the dot is then simply
  // recomputed from the same records.
  CheckRedDot();
}

void WechatService::UpdateVoiceCall(int voiceCallId, uint32_t timestamp, std::vector<int> nodes,
                                    std::vector<int> choices, int status) {
  if (!RowOf<WeChatVoiceDB>(voiceCallId)) {
    engine::console::Error("解锁了配置中不存在的通讯器电话 " + std::to_string(voiceCallId));
    return;
  }
  auto& calls = unlockedMessageData->unlockedvoicecalls;
  if (std::any_of(calls.begin(), calls.end(), [voiceCallId](const auto& c) { return c->id == voiceCallId; })) {
    // The client's own record merges every play; a push of a held call must not lower or reset it.
    engine::console::Log("wechat voice " + std::to_string(voiceCallId) + " pushed again, record kept");
    return;
  }
  auto call = std::make_shared<VoiceCallItemServerData>();
  call->id = voiceCallId;
  call->state = status;
  call->timestamp = timestamp;
  call->nodes = std::move(nodes);
  call->choices = std::move(choices);
  calls.push_back(call);
  // The stored list is sorted after a push but not after login, where it keeps arrival order, so
  // readers that need the order go through GetSortedVoiceCallList.
  std::stable_sort(calls.begin(), calls.end(), VoiceCallItemServerDataComparer());
}

void WechatService::UnlockArticle(const l2c_wechat_official_account& msg) {
  engine::console::Log("wechat article " + std::to_string(msg.id()) + (msg.is_read() ? " read" : " unread"));
  auto row = RowOf<WeChatOfficialAccountsDB>(msg.id());
  if (!row) {
    engine::console::Error("解锁了配置中不存在的公众号文章 " + std::to_string(msg.id()));
    return;
  }
  // The article has to be stored before the red dot is computed below, since GetRedDot counts from
  // the stored records.
  UpdateArticleChildren(row->ListId, msg.id(), static_cast<int32_t>(msg.time()), CommentsOf(msg), msg.is_read());
  hasEntered = false;
  CheckRedDot();
  if (!msg.is_read()) PopupMessageManager::ShowInfoDelay(PanelType::UnlockWeChat, {row->ListId, msg.id()});
}

void WechatService::UpdateArticleChildren(int phoneId, int articleId, int32_t stamp,
                                          std::vector<ArticleComment> InComments, bool hasRead) {
  // Looked up by article id over all accounts. For an article already held the push wins: read
  // state, time and comments are all replaced, whereas a repeated push of a call is ignored.
  for (const auto& account : unlockedMessageData->unlockedgzh)
    for (const auto& article : account->children)
      if (article->Id == articleId) {
        article->HasRead = hasRead;
        article->Stamp = stamp;
        article->Comments = std::move(InComments);
        account->Refreash();
        return;
      }
  // Reached only for an article not held before; an update returns above and leaves this local
  // mark alone.
  if (auto local = NativeDataManager::gi()) local->SetWechatNewReport(true);
  auto article = std::make_shared<OffcialArticleChilren>();
  article->Id = articleId;
  article->Stamp = stamp;
  article->Comments = std::move(InComments);
  article->HasRead = hasRead;
  auto account = FindOffcialAccountWithPhoneId(phoneId);
  if (!account) {
    account = std::make_shared<OfficialArticleServerData>();
    account->phoneid = phoneId;
    unlockedMessageData->unlockedgzh.push_back(account);
  }
  account->children.push_back(article);
  account->Refreash();
}

// ---- Reports

void WechatService::FinishTextMessage(int phoneId, int messageId, const std::vector<int>& choices,
                                      const std::vector<int>& nodes) {
  // This one chat moves the player guide on. It is checked before the record is looked up, so the
  // guide hears of it even if the message is not held.
  if (phoneId == 101 && messageId == 6)
    if (auto guide = PlayerGuideManager::gi()) guide->BrotherTalkFinished();
  auto contact = FindPhoneAccountWithPhoneId(phoneId);
  std::shared_ptr<MsgChildren> message;
  if (contact)
    for (const auto& child : contact->children)
      if (child->id == messageId) {
        message = child;
        break;
      }
  // Only a message held in memory is reported. The contact may exist without it, which is why it
  // is tested separately further down.
  if (message) {
    c2l_wechat_msg_upd req;
    req.set_id(messageId);
    for (int node : nodes) req.add_nodes(node);
    for (int choice : choices) req.add_choices(choice);
    req.set_complete(true);
    // The report is not waited on: the record is marked complete below whether or not there is a
    // network to send through.
    if (auto network = NetworkManager::gi()) network->SendPkt(LOGIC_MSG_C2L_WECHAT_MSG_UPD, req);
    // Copies first: the lists given may be the message's own.
    std::vector<int> keptChoices = choices, keptNodes = nodes;
    message->iscompleted = true;
    // CheckAutoComplete passes the message's own lists as the arguments, so from here on the
    // parameters may already have changed and should not be read.
    message->choices = std::move(keptChoices);
    message->nodes = std::move(keptNodes);
  } else {
    engine::console::Error("内存中没有phoneid" + std::to_string(phoneId) + ",messageID" + std::to_string(messageId) +
                           "的数据,上传数据失败");
  }
  // Clears the contact's unfinished flag if this was its last open chat, and puts the children in
  // their new order.
  if (contact) contact->Refreash();
  CheckRedDot();
}

bool WechatService::AddToList(const std::vector<int>& from, std::vector<int>& to) {
  // Adds the values not yet present, in the order they come, and tells whether any was new. Adding
  // 3, 5, 5 to a list holding 5 leaves 5, 3 and returns true; adding 5 again returns false.
  bool grew = false;
  for (int value : from)
    if (std::find(to.begin(), to.end(), value) == to.end()) {
      to.push_back(value);
      grew = true;
    }
  return grew;
}

std::shared_ptr<WechatService::VoiceCallItemServerData> WechatService::LastVoiceCall(int id) const {
  if (!unlockedMessageData) return nullptr;
  const auto& calls = unlockedMessageData->unlockedvoicecalls;
  // Searched from the back, so if an id is held twice the later entry is the one read and updated.
  for (auto it = calls.rbegin(); it != calls.rend(); ++it)
    if ((*it)->id == id) return *it;
  return nullptr;
}

void WechatService::VoiceCallFinish(int id, const std::vector<int>& choices, const std::vector<int>& eventNodes,
                                    bool finish) {
  const int c = finish ? 2 : 1;
  c2l_wechat_voice_upd req;
  req.set_id(id);
  for (int choice : choices) req.add_choices(choice);
  // A held call gathers its nodes and choices over all plays, so a second play down another branch
  // adds to the first and does not replace it.
  if (auto record = LastVoiceCall(id)) {
    const bool nodesGrew = AddToList(eventNodes, record->nodes);
    const bool choicesGrew = AddToList(choices, record->choices);
    // A finished call stays finished: replaying it and breaking off gives c as 1, but 2 is kept
    // and sent.
    const int sent = record->state == 2 ? 2 : c;
    // A replay that brings nothing new sends nothing. With state 2 and nodes 1 and 2 on record,
    // another play that passes only node 1 and repeats an old choice stops here.
    if (!nodesGrew && !choicesGrew && record->state == sent) return;
    record->state = sent;
    // The nodes sent are the merged list, while the choices added above are those of this play.
    for (int node : record->nodes) req.add_nodes(node);
    req.set_complete(sent);
  } else {
    // Without a record the play is reported just as it was given, and nothing is kept locally.
    for (int node : eventNodes) req.add_nodes(node);
    req.set_complete(c);
  }
  engine::console::Log("wechat voice report {\"id\":" + std::to_string(req.id()) +
                       ",\"complete\":" + std::to_string(req.complete()) +
                       ",\"nodes\":" + std::to_string(req.nodes_size()) +
                       ",\"choices\":" + std::to_string(req.choices_size()) + "}");
  if (auto network = NetworkManager::gi()) network->SendPkt(LOGIC_MSG_C2L_WECHAT_VOICE_UPD, req);
  CheckRedDot();
}

void WechatService::MarkArticleAsRead(int articleId) {
  auto article = GetArticleByArticleId(articleId);
  if (!article) return;
  if (article->HasRead) {
    engine::console::Log("文章" + std::to_string(articleId) + "已读，不重复请求标记完成状态");
    return;
  }
  // Set before the red dot is computed, which reads this flag from the article itself and not from
  // the account's cached one.
  article->HasRead = true;
  c2l_wechat_official_account_upd req;
  req.set_id(articleId);
  req.set_is_read(true);
  if (auto network = NetworkManager::gi()) network->SendPkt(LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD, req);
  CheckRedDot();
  // The lookup does not say which account holds the article, so all are refreshed. This updates
  // the cached unread flags and moves the article behind the unread ones.
  for (const auto& account : unlockedMessageData->unlockedgzh) account->Refreash();
}

void WechatService::ThumbUpArticle(int articleId, int commentId) {
  auto article = GetArticleByArticleId(articleId);
  if (!article) return;
  engine::console::Log("wechat like: article " + std::to_string(articleId) + " comment " + std::to_string(commentId));
  for (auto& comment : article->Comments) {
    if (comment.id != commentId) continue;
    // A second like stops here, before the request, so neither the count nor the server sees it
    // twice.
    if (comment.hasTapped) {
      engine::console::Log(std::to_string(commentId) + "已经赞过");
      return;
    }
    // The like shows at once in the stored comment, without waiting for an answer.
    comment.hasTapped = true;
    ++comment.tapCount;
    break;
  }
  c2l_wechat_official_account_upd req;
  req.set_id(articleId);
  // The same request also carries the read state, so the current value is filled in; left out, it
  // would reach the server as false.
  req.set_is_read(article->HasRead);
  req.set_tap_state(true);
  req.set_comment(commentId);
  engine::console::Log("wechat like sent");
  if (auto network = NetworkManager::gi()) network->SendPkt(LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD, req);
}

// ---- Auto-completion

void WechatService::CheckAutoComplete() {
  // The chats due are collected first and finished afterwards. FinishTextMessage refreshes the
  // contact, which sorts the very list of children the loop is walking and would break its
  // iterators.
  struct Due {
    int phoneId;
    std::shared_ptr<MsgChildren> msg;
  };
  std::vector<Due> due;
  for (const auto& contact : unlockedMessageData->unlockedtextmessages)
    for (const auto& child : contact->children)
      if (!child->iscompleted && IsAutoCompletable(*child)) {
        AutoComplete(*child);
        auto row = RowOf<WeChatMessageDB>(child->id);
        due.push_back({row ? row->ListId : contact->phoneid, child});
      }
  // AutoComplete has only filled in the choices; this call marks the chat complete, reports it and
  // updates the red dot.
  for (const auto& [phoneId, msg] : due) FinishTextMessage(phoneId, msg->id, msg->choices, msg->nodes);
}

std::shared_ptr<StoryActions> WechatService::LoadChatScript(int msgId) {
  auto row = RowOf<WeChatMessageDB>(msgId);
  // Two steps through the tables: the message row names a story row, and that row names the script
  // file. Null at any step is logged, and the callers must expect it.
  auto story = row ? RowOf<StoryDB>(row->StoryId) : nullptr;
  if (!story) {
    engine::console::Error("通讯器消息 " + std::to_string(msgId) + " has no story row");
    return nullptr;
  }
  auto graph = LoadStoryData<StoryActions>("WechatData/Messages/" + story->StoryFile + ".asset");
  if (!graph) engine::console::Error("通讯器消息 " + std::to_string(msgId) + ": script " + story->StoryFile + " missing");
  return graph;
}

std::vector<int> WechatService::FirstBranchChoices(StoryActions& graph) {
  std::vector<int> choices;
  WalkScript(graph, graph.GetStartStoryActionData(), [&choices](StoryActionData& action) {
    // The walk takes the first way out of every action, as if the player had picked the top answer
    // each time. A choice leading to 12 and 15 records 12 and goes on there; an action without a
    // way out gives 0.
    const int next = action.nextIDs.empty() ? 0 : action.nextIDs.front();
    if (action.actionType == StoryActionType::ClickChoice) choices.push_back(next);
    return next;
  });
  return choices;
}

void WechatService::AutoComplete(MsgChildren& msg) {
  engine::console::Log("AutoComplete:" + std::to_string(msg.id));
  // Both lists are emptied first, so a chat whose script cannot be loaded is still finished, with
  // no choices instead of old ones.
  msg.choices.clear();
  msg.nodes.clear();
  if (auto graph = LoadChatScript(msg.id)) msg.choices = FirstBranchChoices(*graph);
}

// Covers earlier plays too, since VoiceCallFinish merges them into the record. A call that is not
// held counts as not chosen.
bool WechatService::VoiceCallCheckIsChosenChoice(int voiceCallId, int choiceId) const {
  auto record = LastVoiceCall(voiceCallId);
  return record && std::find(record->choices.begin(), record->choices.end(), choiceId) != record->choices.end();
}

bool WechatService::VoiceCallCheckIsChosenNodes(int voiceCallId, int nodeId) const {
  auto record = LastVoiceCall(voiceCallId);
  return record && std::find(record->nodes.begin(), record->nodes.end(), nodeId) != record->nodes.end();
}

}  // namespace varel::game
