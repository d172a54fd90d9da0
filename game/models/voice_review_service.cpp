/*
 * Keeps the ids of the voice lines the player has unlocked and played, and builds one character's
 * list from them. Init asks the server for both lists, HandleInit fills them from the collected
 * pages and then registers for unlock pushes, which HandleUpdate adds one at a time. The panel
 * model is a snapshot: its flags are copied when SetRole runs, so a later unlock or play shows in
 * it only after another SetRole.
 */
#include "game/models/voice_review_service.h"

#include <algorithm>
#include <string>

#include <google/protobuf/util/json_util.h>

#include "config/tables/character_tables.h"
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"

namespace varel::game {

namespace {

bool Holds(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

std::string AsJson(const google::protobuf::Message& message) {
  std::string json;
  (void)google::protobuf::util::MessageToJsonString(message, &json);
  return json;
}

// The language keys HasAudioRes is asked with. SetData tests for NONE first, so it doesn't ask
// with that language.
const char* LanguageKey(AudioLanguage language) {
  switch (language) {
    case AudioLanguage::JP: return "jp";
    case AudioLanguage::ZH: return "zh";
    default: return "none";
  }
}

}  // namespace

// An unlocked line with Sort 9 comes before a locked one with Sort 1; Sort decides only between
// lines alike in activity. Both items must have their row set.
bool VoiceReviewPanelModel::comparison(const VoiceReviewItemModel& a, const VoiceReviewItemModel& b) {
  if (a.activity != b.activity) return a.activity;
  return a.data->Sort < b.data->Sort;
}

void VoiceReviewPanelModel::SetData(int roleid) {
  data.clear();
  auto table = VoiceReviewDB::gi();
  auto audio = AudioManager::gi();
  auto downloader = ResourceDownloaderManager::gi();
  auto service = VoiceReviewService::gi();
  const AudioLanguage language = audio ? audio->CurLanguage : AudioLanguage::NONE;
  if (table)
    for (const auto& row : table->GetDatasByProperty("RoleId", roleid)) {
      // A copy, so the changes below don't touch the table's row.
      std::string path = row->Voice;
      // 9 is the length of "AudioClip": "AudioClip/a" becomes "AudioClip_ZH/a". Paths with another
      // start are left alone.
      if (language == AudioLanguage::ZH && path.rfind("AudioClip", 0) == 0) path.replace(0, 9, "AudioClip_ZH");
      path = audio ? audio->CombineUniformSuffix(path) : path + ".mp3";
      // With a voice language set, a missing downloader counts as a missing clip and the row is
      // dropped. Without a language no clip is looked for and all rows stay.
      if (language != AudioLanguage::NONE && !(downloader && downloader->HasAudioRes(LanguageKey(language), path))) {
        engine::console::Log("语音回顾：语音包里没有 " + path);
        continue;
      }
      // Without the service both flags are false, so the line is listed as locked and unplayed.
      data.emplace_back(service && service->CheckUnlock(row->Id), service && service->CheckhasRead(row->Id), row);
    }
  // Stable: a strict weak order on (unlocked, Sort), ties in table order.
  std::stable_sort(data.begin(), data.end(), comparison);
  currentRole = roleid;
}

void VoiceReviewService::Init() {
  // HandleInit appends, so ids from an earlier login would stay in the lists if they weren't
  // emptied first.
  unlockedList.clear();
  readList.clear();
  if (auto network = NetworkManager::gi())
    network->SendPktWithMultipleCallback(
        LOGIC_MSG_C2L_VOICE_REVIEW_INIT, c2l_voice_review_init(), LOGIC_MSG_L2C_VOICE_REVIEW_INIT,
        NetworkManager::OnePagedCallback([](bool failed, NetworkManager::Pages pages) {
          std::vector<TcpClientEventArgs> list;
          for (const auto& [index, page] : pages) list.push_back(page);
          // The service is looked up again when the answer arrives instead of being captured, and
          // the answer is dropped if it is gone.
          if (auto self = VoiceReviewService::gi()) self->HandleInit(failed, list);
        }),
        [](const TcpClientEventArgs& page) -> std::pair<int, int> {
          // Tells the paging code which page this is and how many there are; a page that can't be
          // parsed gives {0, 0}.
          l2c_voice_review_init msg;
          if (!msg.ParseFromString(page.msg)) return {0, 0};
          return {msg.page_num(), msg.total_page()};
        });
  else
    engine::console::Error("语音回顾数据接收报错");
  // Created once and kept over later logins; its rows change only through SetData.
  if (!model) model = VModel::New<VoiceReviewPanelModel>();
}

void VoiceReviewService::HandleInit(bool failed, const std::vector<TcpClientEventArgs>& pages) {
  if (failed) {
    engine::console::Error("语音回顾数据接收报错");
    return;
  }
  // All pages are parsed before any is used, so one unreadable page leaves both lists as they were
  // instead of half filled.
  std::vector<l2c_voice_review_init> parsed(pages.size());
  for (size_t i = 0; i < pages.size(); ++i)
    if (!parsed[i].ParseFromString(pages[i].msg)) {
      engine::console::Error("语音回顾数据接收报错");
      return;
    }
  for (const auto& page : parsed) {
    engine::console::Log("语音回顾初始化：" + AsJson(page));
    unlockedList.insert(unlockedList.end(), page.values().begin(), page.values().end());
  }
  for (const auto& page : parsed) readList.insert(readList.end(), page.read_values().begin(), page.read_values().end());
  // Reached only once the lists are filled; after a failed load no handler is registered here.
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_VOICE_REVIEW_UPD, ENGINE_BIND(this, VoiceReviewService::HandleUpdate), true);
}

void VoiceReviewService::HandleUpdate(TcpClientEventArgs args) {
  l2c_voice_review_upd push;
  if (args.hasErrors || !push.ParseFromString(args.msg)) {
    engine::console::Error("语音回顾数据更新报错");
    return;
  }
  // An id already held is logged and dropped, so pushes add no duplicates.
  if (Holds(unlockedList, push.new_node())) {
    engine::console::Warning("为什么会重复解锁语音？id:" + std::to_string(push.new_node()));
    return;
  }
  engine::console::Log("语音回顾更新：" + AsJson(push));
  unlockedList.push_back(push.new_node());
}

// Each play is sent, but the id enters readList once. A send that throws is only logged, and the
// line still counts as played here.
void VoiceReviewService::RecordRead(int id) {
  if (auto network = NetworkManager::gi()) {
    c2l_voice_review_read read;
    read.set_read_node(id);
    try {
      network->SendPkt(LOGIC_MSG_C2L_VOICE_REVIEW_READ, read);
    } catch (const std::exception& e) {
      engine::console::Error(std::string("语音回顾：播放记录未发出 ") + e.what());
    }
  }
  if (!Holds(readList, id)) readList.push_back(id);
}

void VoiceReviewService::SetRole(int roleId) {
  // SetRole may come before Init, so the model is created here as well.
  if (!model) model = VModel::New<VoiceReviewPanelModel>();
  model->SetData(roleId);
}

bool VoiceReviewService::CheckUnlock(int id) const { return Holds(unlockedList, id); }

bool VoiceReviewService::CheckhasRead(int id) const { return Holds(readList, id); }

}  // namespace varel::game
