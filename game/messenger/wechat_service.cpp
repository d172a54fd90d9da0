#include "game/messenger/wechat_service.h"

#include <algorithm>
#include <set>

#include "config/tables/messenger_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "game/story/graph/story_types.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

std::shared_ptr<WeChatMessageModel> ChatRow(int id) {
  auto table = WeChatMessageDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

std::shared_ptr<WeChatVoiceModel> CallRow(int id) {
  auto table = WeChatVoiceDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

std::shared_ptr<WeChatOfficialAccountsModel> ArticleRow(int id) {
  auto table = WeChatOfficialAccountsDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

template <class M>
bool Parse(M& msg, const TcpClientEventArgs& e, const char* what) {
  if (msg.ParseFromString(e.msg)) return true;
  engine::console::Error(std::string("WechatService: an unreadable ") + what + " dropped");
  return false;
}

int PageOf(const TcpClientEventArgs& e, int& total) {
  // The three record pages share their first two fields: total_page, page_num.
  l2c_wechat_msg_init page;
  page.ParseFromString(e.msg);
  total = page.total_page();
  return page.page_num();
}

}  // namespace

std::shared_ptr<WechatChat> WechatService::FindChat(int chatId) const {
  for (const auto& [contact, list] : chats)
    for (const auto& chat : list)
      if (chat->id == chatId) return chat;
  return nullptr;
}

std::shared_ptr<WechatVoiceCall> WechatService::FindCall(int callId) const {
  for (const auto& call : voiceCalls)
    if (call->id == callId) return call;
  return nullptr;
}

std::shared_ptr<WechatArticle> WechatService::FindArticle(int articleId) const {
  for (const auto& [account, list] : articles)
    for (const auto& article : list)
      if (article->id == articleId) return article;
  return nullptr;
}

void WechatService::SortCalls() {
  std::stable_sort(voiceCalls.begin(), voiceCalls.end(), [](const auto& a, const auto& b) { return a->time > b->time; });
}

void WechatService::RecomputeRedDot() {
  int count = 0;
  for (const auto& call : voiceCalls) count += call->unlocked && call->state == 0 && !call->hidden;
  for (const auto& [account, list] : articles)
    for (const auto& article : list) count += !article->isRead;
  for (const auto& [contact, list] : chats)
    for (const auto& chat : list) {
      auto row = ChatRow(chat->id);
      count += !chat->complete && row && row->IsHidden != 1;
    }
  redDotState = count;
  Messenger::DispatchEvent("WECHAT_REDDOT");
}

void WechatService::Init() {
  nicknames.clear();
  auto network = NetworkManager::gi();
  if (!network) return;
  network->RegisterMsgHandler(LOGIC_MSG_L2C_WECHAT_MSG, ENGINE_BIND(this, WechatService::UnlockTextMsg), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_WECHAT_VOICE, ENGINE_BIND(this, WechatService::UnlockVoiceMsg), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT, ENGINE_BIND(this, WechatService::UnlockArticle), true);
}

void WechatService::InitializeData() {
  chats = {};
  voiceCalls.clear();
  articles = {};
  auto network = NetworkManager::gi();
  if (!network) return;
  auto paged = [](const TcpClientEventArgs& e) -> std::pair<int, int> {
    int total = 0;
    const int page = PageOf(e, total);
    return {page, total};
  };
  std::map<int, NetworkManager::FrameFunc> frames = {
      {LOGIC_MSG_L2C_WECHAT_MSG_INIT, paged},
      {LOGIC_MSG_L2C_WECHAT_VOICE_INIT, paged},
      {LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT, paged},
      {LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT, [](const TcpClientEventArgs&) { return std::pair{0, 1}; }},
  };
  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_WECHAT_INIT, c2l_wechat_init(),
      {LOGIC_MSG_L2C_WECHAT_MSG_INIT, LOGIC_MSG_L2C_WECHAT_VOICE_INIT, LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT,
       LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT},
      NetworkManager::PagedCallback([](bool failed, NetworkManager::PagedResult pages) {
        auto self = WechatService::gi();
        if (!self) return;
        if (failed) {
          engine::console::Error("通讯器初始化请求失败");
          return;
        }
        for (const auto& [index, page] : pages[LOGIC_MSG_L2C_WECHAT_MSG_INIT]) {
          l2c_wechat_msg_init msg;
          if (!Parse(msg, page, "chat page")) continue;
          for (const auto& record : msg.records()) {
            auto row = ChatRow(record.id());
            if (!row) {
              engine::console::Error("解锁了配置中不存在的通讯器消息 " + std::to_string(record.id()));
              continue;
            }
            auto chat = std::make_shared<WechatChat>();
            chat->id = record.id();
            chat->contactId = row->ListId;
            chat->complete = record.complete();
            chat->nodes.assign(record.nodes().begin(), record.nodes().end());
            chat->choices.assign(record.choices().begin(), record.choices().end());
            self->chats[row->ListId].push_back(chat);
          }
        }
        for (const auto& [index, page] : pages[LOGIC_MSG_L2C_WECHAT_VOICE_INIT]) {
          l2c_wechat_voice_init msg;
          if (!Parse(msg, page, "call page")) continue;
          for (const auto& record : msg.records()) {
            auto call = std::make_shared<WechatVoiceCall>();
            call->id = record.id();
            call->state = record.complete();
            call->unlocked = true;
            auto row = CallRow(record.id());
            call->hidden = !row || row->IsHidden == 1;
            call->time = static_cast<uint32_t>(record.time());
            call->nodes.assign(record.nodes().begin(), record.nodes().end());
            call->choices.assign(record.choices().begin(), record.choices().end());
            self->voiceCalls.push_back(call);
          }
        }
        self->SortCalls();
        for (const auto& [index, page] : pages[LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT]) {
          l2c_wechat_official_account_init msg;
          if (!Parse(msg, page, "article page")) continue;
          for (const auto& record : msg.records()) {
            auto row = ArticleRow(record.id());
            if (!row) {
              engine::console::Error("WechatService: article " + std::to_string(record.id()) + " has no row, skipped");
              continue;
            }
            auto article = std::make_shared<WechatArticle>();
            article->id = record.id();
            article->accountId = row->ListId;
            article->isRead = record.is_read();
            article->time = record.time();
            for (const auto& tap : record.tapinfo()) article->taps[tap.comment()] = {tap.tap_num(), tap.tap_state()};
            self->articles[row->ListId].push_back(article);
          }
        }
        self->nicknames.clear();
        for (const auto& [index, page] : pages[LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT]) {
          l2c_wechat_nickname_init msg;
          if (!Parse(msg, page, "nickname list")) continue;
          // A repeated id: the later nickname wins.
          for (const auto& info : msg.nicknames()) self->nicknames[info.id()] = info.nickname();
        }
        self->RecomputeRedDot();
      }),
      std::move(frames));
}

void WechatService::UnlockTextMsg(TcpClientEventArgs e) {
  l2c_wechat_msg msg;
  if (!Parse(msg, e, "chat push")) return;
  auto row = ChatRow(msg.id());
  if (!row) {
    engine::console::Error("解锁了配置中不存在的通讯器消息 " + std::to_string(msg.id()));
    return;
  }
  if (!FindChat(msg.id())) {
    auto chat = std::make_shared<WechatChat>();
    chat->id = msg.id();
    chat->contactId = row->ListId;
    chats[row->ListId].push_back(chat);
  }
  if (!msg.complete() && row->StartType != 1 && row->IsHidden != 1)
    PopupMessageManager::ShowInfo(PanelType::UnlockWeChat, {row->ListId});
  hasEntered = false;
  RecomputeRedDot();
}

void WechatService::UnlockVoiceMsg(TcpClientEventArgs e) {
  l2c_wechat_voice msg;
  if (!Parse(msg, e, "call push")) return;
  if (!FindCall(msg.id())) {
    auto call = std::make_shared<WechatVoiceCall>();
    call->id = msg.id();
    call->state = msg.complete();
    call->unlocked = true;
    auto row = CallRow(msg.id());
    call->hidden = !row || row->IsHidden == 1;
    call->time = static_cast<uint32_t>(msg.time());
    call->nodes.assign(msg.nodes().begin(), msg.nodes().end());
    call->choices.assign(msg.choices().begin(), msg.choices().end());
    voiceCalls.push_back(call);
    SortCalls();
  }
  hasEntered = false;
  RecomputeRedDot();
}

void WechatService::UnlockArticle(TcpClientEventArgs e) {
  l2c_wechat_official_account msg;
  if (!Parse(msg, e, "article push")) return;
  auto row = ArticleRow(msg.id());
  if (!row) {
    engine::console::Error("WechatService: article " + std::to_string(msg.id()) + " has no row, skipped");
    return;
  }
  auto article = FindArticle(msg.id());
  if (!article) {
    article = std::make_shared<WechatArticle>();
    article->id = msg.id();
    article->accountId = row->ListId;
    articles[row->ListId].push_back(article);
    hasNewReport = true;
  }
  article->isRead = msg.is_read();
  article->time = static_cast<int32_t>(msg.time());
  article->taps.clear();
  for (const auto& tap : msg.tapinfo()) article->taps[tap.comment()] = {tap.tap_num(), tap.tap_state()};
  if (!msg.is_read()) PopupMessageManager::ShowInfo(PanelType::UnlockWeChat, {row->ListId, msg.id()});
  hasEntered = false;
  RecomputeRedDot();
}

void WechatService::FinishTextMessage(int chatId, const std::vector<int>& nodes, const std::vector<int>& choices) {
  auto chat = FindChat(chatId);
  if (!chat) {
    auto row = ChatRow(chatId);
    engine::console::Error("内存中没有phoneid" + std::to_string(row ? row->ListId : 0) + ",messageID" +
                           std::to_string(chatId) + "的数据,上传数据失败");
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_wechat_msg_upd msg;
  msg.set_id(chatId);
  msg.set_complete(true);
  for (int node : nodes) msg.add_nodes(node);
  for (int choice : choices) msg.add_choices(choice);
  network->SendPkt(LOGIC_MSG_C2L_WECHAT_MSG_UPD, msg);
  chat->complete = true;
  chat->nodes = nodes;
  chat->choices = choices;
  RecomputeRedDot();
}

void WechatService::AutoComplete(int chatId, StoryActions& graph) {
  FinishTextMessage(chatId, {}, AutoCompleteChoices(graph));
}

std::vector<int> WechatService::AutoCompleteChoices(StoryActions& graph) {
  std::vector<int> choices;
  std::set<int> visited;
  for (StoryActionData* node = graph.GetStartStoryActionData(); node && visited.insert(node->actionID).second;) {
    const int next = node->nextIDs.empty() ? 0 : node->nextIDs.front();
    if (node->actionType == StoryActionType::ClickChoice) choices.push_back(next);
    if (next == 0) break;
    node = graph.GetStoryActionData(next);
  }
  return choices;
}

std::vector<ChatHistoryStep> WechatService::RebuildHistory(StoryActions& graph, const std::vector<int>& choices) {
  std::vector<ChatHistoryStep> steps;
  std::set<int> visited;
  size_t recorded = 0;
  for (StoryActionData* node = graph.GetStartStoryActionData(); node && visited.insert(node->actionID).second;) {
    if (node->actionType != StoryActionType::ClickChoice) {
      steps.push_back({node->actionID, -1});
      if (node->nextIDs.empty()) break;
      node = graph.GetStoryActionData(node->nextIDs.front());
      continue;
    }
    if (recorded >= choices.size()) break;
    const int value = choices[recorded++];
    if (value <= 2) {
      steps.push_back({node->actionID, value});  // a choice that leads nowhere ends the chat
      break;
    }
    int index = 0;
    for (size_t i = 0; i < node->choices.size(); ++i)
      if (node->choices[i].nextActionID == value) {
        index = static_cast<int>(i);
        break;
      }
    steps.push_back({node->actionID, index});
    node = graph.GetStoryActionData(value);
  }
  return steps;
}

void WechatService::VoiceCallFinish(int callId, const std::vector<int>& marks, const std::vector<int>& choices,
                                    bool reachedEnd) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_wechat_voice_upd msg;
  msg.set_id(callId);
  auto call = FindCall(callId);
  if (!call) {
    msg.set_complete(reachedEnd ? 2 : 1);
    for (int mark : marks) msg.add_nodes(mark);
    for (int choice : choices) msg.add_choices(choice);
    network->SendPkt(LOGIC_MSG_C2L_WECHAT_VOICE_UPD, msg);
    return;
  }
  bool added = false;
  for (int mark : marks)
    if (std::find(call->nodes.begin(), call->nodes.end(), mark) == call->nodes.end()) {
      call->nodes.push_back(mark);
      added = true;
    }
  for (int choice : choices)
    if (std::find(call->choices.begin(), call->choices.end(), choice) == call->choices.end()) {
      call->choices.push_back(choice);
      added = true;
    }
  const int complete = call->state == 2 || reachedEnd ? 2 : 1;
  if (!added && complete == call->state) return;
  call->state = complete;
  msg.set_complete(complete);
  for (int mark : call->nodes) msg.add_nodes(mark);
  for (int choice : choices) msg.add_choices(choice);
  network->SendPkt(LOGIC_MSG_C2L_WECHAT_VOICE_UPD, msg);
  RecomputeRedDot();
}

void WechatService::MarkArticleAsRead(int articleId) {
  auto article = FindArticle(articleId);
  if (!article || article->isRead) return;
  auto network = NetworkManager::gi();
  if (!network) return;
  article->isRead = true;
  c2l_wechat_official_account_upd msg;
  msg.set_id(articleId);
  msg.set_is_read(true);
  network->SendPkt(LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD, msg);
  RecomputeRedDot();
}

void WechatService::ThumbUpArticle(int articleId, int commentId) {
  auto article = FindArticle(articleId);
  if (!article) return;
  auto tap = article->taps.find(commentId);
  if (tap != article->taps.end()) {
    if (tap->second.liked) return;
    tap->second.liked = true;
    ++tap->second.count;
  }
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_wechat_official_account_upd msg;
  msg.set_id(articleId);
  msg.set_comment(commentId);
  msg.set_tap_state(true);
  msg.set_is_read(article->isRead);
  network->SendPkt(LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD, msg);
}

void WechatService::SetUsername(int roleId, const std::string& nickname, CallBack<int> onResult) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_wechat_nickname_rename req;
  req.set_id(roleId);
  req.set_nickname(nickname);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME, req, LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME,
      NetworkManager::Handler([roleId, nickname, onResult](TcpClientEventArgs e) {
        auto self = WechatService::gi();
        l2c_wechat_nickname_rename reply;
        if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("通讯器昵称改名回调错误");
          return;
        }
        if (nickname.empty()) {
          if (reply.result() == 1) self->nicknames.erase(roleId);
          else engine::console::Error("通讯器重置名字失败");
        } else {
          switch (reply.result()) {
            case 1:
              self->nicknames[roleId] = nickname;
              PopupMessageManager::ShowInfo(2549);
              break;
            case 0:
              PopupMessageManager::ShowInfo(2548);
              break;
            case 2:
              PopupMessageManager::ShowInfo(2539);
              break;
            case -1:
              PopupMessageManager::ShowInfo(2547);
              break;
            default:
              break;
          }
        }
        if (onResult) onResult(reply.result());
      }));
}

void WechatService::ResetUsername(int roleId) { SetUsername(roleId, std::string()); }

std::string WechatService::NameOfContact(int contactId, const std::string& standardName) const {
  auto it = nicknames.find(contactId);
  return it == nicknames.end() ? standardName : it->second;
}

}  // namespace varel::game
