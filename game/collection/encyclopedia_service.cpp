/*
 * Keeps the client's record of which encyclopedia entries the server has unlocked and which ones
 * the player has looked at. The full state arrives in pages after an ask, and later pushes add
 * single entries; both go through AddToInfoListDict, which files an entry under its title.
 * AddSeenInfo records looked-at entries and reports them to the server. Screens follow along
 * through the EO_REFRESH_NEW event, which carries 0 for a general refresh or the id of the entry
 * just seen. The initial state is complete once isInitedData is set, and a log-out unsets it.
 */
#include "game/collection/encyclopedia_service.h"

#include <google/protobuf/util/json_util.h>
#include <nlohmann/json.hpp>

#include "config/tables/wiki_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"

namespace varel::game {

namespace {
std::shared_ptr<WikiInfoModel> WikiInfoRow(int id) {
  auto table = WikiInfoDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}
std::shared_ptr<WikiTitleModel> WikiTitleRow(int id) {
  auto table = WikiTitleDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}
}  // namespace

void EncyclopediaService::InitializeData() {
  InitEncyclopediaData();
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_ENCYCLOPEDIA_UPD, ENGINE_BIND(this, EncyclopediaService::LogicMsgL2CEncyclopediaUpd), true);
  // InitializeData may run again after a log-out, so the flag keeps ResetData from being attached
  // to LOG_OUT twice.
  if (!listening) {
    listening = true;
    Messenger::AddEventListener("LOG_OUT", this, ENGINE_BIND(this, EncyclopediaService::ResetData));
  }
}

void EncyclopediaService::InitEncyclopediaData(CallBack<> onBack) {
  // onBack runs at once when the data is there, otherwise after a successful answer; on a failed
  // ask or an unreadable page it is not called.
  if (isInitedData) {
    if (onBack) onBack();
    return;
  }
  // ResetData leaves the seen ids alone, so those of an earlier session go here, before the answer
  // fills the set.
  SeenInfos.clear();
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("百科初始化数据错误");
    return;
  }
  // The log-in's ask and an entrance tapped (again) while it is out share one answer, taken once.
  network->AskWithMultipleCallback(
      LOGIC_MSG_C2L_ENCYCLOPEDIA_INIT, c2l_encyclopedia_init(), LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT,
      NetworkManager::OnePagedCallback([onBack](bool failed, NetworkManager::Pages pages) {
        // The answer comes later, so the service is looked up again instead of being captured.
        auto self = EncyclopediaService::gi();
        if (!self) return;
        if (failed) {
          engine::console::Error("百科初始化数据错误");
          return;
        }
        // Another ask's answer may have filled the data meanwhile; then just the waiting caller is
        // served.
        if (self->isInitedData) {
          if (onBack) onBack();
          return;
        }
        for (const auto& [index, page] : pages) {
          l2c_encyclopedia_init msg;
          // An unreadable page stops here with isInitedData still false, so a later call asks
          // again. Entries taken from earlier pages do no harm then, since AddToInfoListDict skips
          // duplicates.
          if (!msg.ParseFromString(page.msg)) {
            engine::console::Error("百科初始化数据错误");
            return;
          }
          for (int id : msg.values()) self->AddToInfoListDict(id);
          for (int id : msg.read_values()) self->SeenInfos.insert(id);
        }
        nlohmann::json dict = nlohmann::json::object();
        // JSON object keys have to be strings, hence the converted title ids.
        for (const auto& [title, ids] : self->InfoListDict) dict[std::to_string(title)] = ids;
        engine::console::Warning("=======LogicMsgC2LEncyclopediaInit========\n" + dict.dump());
        // Set before the event and onBack, so code they run already finds the data ready.
        self->isInitedData = true;
        Messenger::DispatchEvent<int>("EO_REFRESH_NEW", 0);
        if (onBack) onBack();
      }),
      [](const TcpClientEventArgs& page) -> std::pair<int, int> {
        l2c_encyclopedia_init msg;
        if (!msg.ParseFromString(page.msg)) return {0, 0};
        return {msg.page_num(), msg.total_page()};
      });
}

void EncyclopediaService::ResetData() {
  isInitedData = false;
  InfoListDict = {};
}

void EncyclopediaService::LogicMsgL2CEncyclopediaUpd(TcpClientEventArgs e) {
  if (e.hasErrors) return;
  l2c_encyclopedia_upd msg;
  if (!msg.ParseFromString(e.msg)) return;
  std::string json;
  (void)google::protobuf::util::MessageToJsonString(msg, &json);
  engine::console::Warning("==========LogicMsgL2CEncyclopediaUpd=========\n" + json);
  HasNew = true;
  // A pushed id goes through the same filing as the initial ones, so a repeated push adds nothing.
  AddToInfoListDict(msg.new_node());
  Messenger::DispatchEvent<int>("EO_REFRESH_NEW", 0);
}

void EncyclopediaService::AddToInfoListDict(int infoID) {
  auto row = WikiInfoRow(infoID);
  if (!row) {
    Logger::Log("ID" + std::to_string(infoID) + "为不存在的百科数据");
    return;
  }
  // The subscript creates the title's list, so it must come after the row check: a title is listed
  // here with at least one entry, and EncyclopediaView::RefreshContent takes a listed title as
  // unlocked.
  auto& list = InfoListDict[row->TitleId];
  if (std::find(list.begin(), list.end(), infoID) == list.end()) list.push_back(infoID);
}

void EncyclopediaService::AddSeenInfo(const std::vector<int>& ids) {
  // Holds the ids that were really new: with 3 already seen, {3, 5, 5} leaves {5}, because the
  // second insert of 5 fails.
  std::vector<int> fresh;
  for (int id : ids)
    if (SeenInfos.insert(id).second) fresh.push_back(id);
  // Entries seen before were told to the server when first seen.
  if (fresh.empty()) return;
  c2l_encyclopedia_read msg;
  for (int id : fresh) msg.add_read_node(id);
  if (auto network = NetworkManager::gi()) {
    // A failed send is logged and swallowed, so the events below still go out and the new marks
    // are weighed again.
    try {
      network->SendPkt(LOGIC_MSG_C2L_ENCYCLOPEDIA_READ, msg);
    } catch (const std::exception& e) {
      engine::console::Error(std::string("c2l_encyclopedia_read not sent: ") + e.what());
    }
  }
  // One event per id lets a card ignore entries that its own title does not hold.
  for (int id : fresh) Messenger::DispatchEvent<int>("EO_REFRESH_NEW", id);
}

std::vector<int> EncyclopediaService::GetAllNotSeenInfo() const {
  std::vector<int> out;
  for (const auto& [title, ids] : InfoListDict)
    for (int id : ids)
      if (!InfoIsSeen(id)) out.push_back(id);
  return out;
}

bool EncyclopediaService::AllSeen() const {
  size_t unlocked = 0;
  for (const auto& [titleId, ids] : InfoListDict) {
    for (int id : ids) {
      auto row = WikiInfoRow(id);
      if (!row) continue;
      auto title = WikiTitleRow(row->TitleId);
      if (title && title->Type != 6) ++unlocked;
    }
  }
  return SeenInfos.size() >= unlocked;
}

bool EncyclopediaService::IsUnlocked(int wikiInfoID) const {
  auto row = WikiInfoRow(wikiInfoID);
  if (!row) return false;
  // Find, unlike the subscript, does not create a list for a title that has none.
  const auto* list = InfoListDict.Find(row->TitleId);
  return list && std::find(list->begin(), list->end(), wikiInfoID) != list->end();
}

void EncyclopediaService::CheckRes(CallBack<bool> onOver) {
  std::vector<std::string> paths;
  // Skips empty paths and repeats, so a picture shared by several rows is checked once.
  auto add = [&paths](const std::string& path) {
    if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  };
  for (const auto& [titleId, ids] : InfoListDict) {
    if (auto title = WikiTitleRow(titleId)) {
      add(title->BigPic);
      add(title->Pic);
    }
    for (int id : ids)
      if (auto row = WikiInfoRow(id)) add(row->Pic);
  }
  auto downloads = ResourceDownloaderManager::gi();
  if (!downloads) {
    // Without a downloader the check passes just when there was nothing to check.
    if (onOver) onOver(paths.empty());
    return;
  }
  downloads->ResourceCheckPaths(paths, std::move(onOver));
}

}  // namespace varel::game
