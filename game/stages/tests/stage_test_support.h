#pragma once
// What the stage tests share.
#include <memory>
#include <string>
#include <vector>

#include "core/main_thread_dispatcher.h"
#include "engine/assets/resources.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "frame/view/view_mgr.h"
#include "game/stages/chapter_service.h"
#include "game/stages/maps/stage_map_base_view.h"
#include "game/stages/maps/stage_map_view_models.h"
#include "game/stages/stage_data.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

// The text of the last queued tip, or "" without one; the queue is emptied.
inline std::string TakeLastTip() {
  if (PopupMessageManager::needShows.empty()) return "";
  auto text = PopupMessageManager::needShows.back()->Text();
  PopupMessageManager::needShows.clear();
  return text;
}

// The repository's resources, and a canvas to put screens under.
inline engine::GameObject* UseGameResources() {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  ResourceManager::Create(true);
  auto* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  return canvas;
}

// A main stage's record as the server sends it, filed with the chapter service.
inline std::shared_ptr<StageData> FileMainRecord(int id, StageState state, const std::vector<int>& fronts = {}) {
  l2c_story_upd msg;
  msg.set_stage_id(id);
  msg.set_state(static_cast<::StageState>(state));
  for (int f : fronts) msg.add_front_ids(f);
  auto record = std::make_shared<StageData>(msg);
  ChapterService::gi()->AddStageDataToDict(record);
  return record;
}

// The chapter records answered, as the chain that opens every map leaves them, for a map shown by hand: its
// treasure waits for them. `step` runs the frames the answer takes.
template <class Step>
void AnswerChapterRecords(Step step, const l2c_chapter_init& records = {}) {
  auto net = NetworkManager::gi();
  if (!net) {
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
  }
  ChapterService::gi()->RequestChapterData({});
  net->Receive(LOGIC_MSG_L2C_CHAPTER_INIT, records.SerializeAsString());
  step();
}

// A screen on show: kept screens stay registered while hidden.
inline bool Showing(const std::string& name) {
  engine::GameObject* go = ViewMgr::GetShownView(name);
  return go && go->activeInHierarchy();
}

// The model of the map screen on show under that name, or null: where a map opening landed.
inline std::shared_ptr<ui::StageMapBaseViewModel> ShownMap(const std::string& name) {
  if (!Showing(name)) return nullptr;
  // A character map draws its branch with the map its template carries.
  auto* view = ViewMgr::GetShownView(name)->GetComponentInChildren<ui::StageMapBaseView>(true);
  return view ? view->baseModel : nullptr;
}

// The chapters the chapter service asked the server for, in order, read from the network manager's sent packets.
template <class Packets>
std::vector<int> ChapterLoads(const Packets& sent) {
  std::vector<int> chapters;
  for (const auto& packet : sent) {
    if (packet.proto != LOGIC_MSG_C2L_STORY_INIT) continue;
    c2l_story_init request;
    if (request.ParseFromString(packet.bytes)) chapters.push_back(request.chapter_id());
  }
  return chapters;
}

// The keys of a map, in order.
template <class M>
std::vector<int> KeysOf(const M& map) {
  std::vector<int> keys;
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

}  // namespace varel::game
