/*
 * Combines three sources into one answer: the open table checked against the player's level and
 * stage, the server's switch map and the channel map. InitData fills the switch map, sends the
 * lock request for the SDK in use and subscribes to the stage and level events. Lock replies and
 * updates then overwrite entries in the maps. InitLocalFunction takes a snapshot of what is open
 * by level and stage, and UpdateStatusAndDispatch compares later states with it to announce what
 * has newly opened. The snapshot leaves the server's switches out, so a lock update by itself
 * announces nothing.
 */
#include "frame/function/function_service.h"

#include <charconv>
#include <optional>

#include <fmt/format.h>
#include <google/protobuf/util/json_util.h>

#include "config/function_open_db.h"
#include "config/stage_data_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "frame/frame_joins.h"
#include "net/net_joins.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resources_joins.h"

namespace varel::game {

namespace {

// The overseas publisher's own SDK: the server's switch alone then opens a function.
bool OverseasSdk() { return SdkParameters().sdkType == ResourcesJoins::Sdk::kVarelOversea; }

int CurrentChannel() { return SdkParameters().cchId; }

// Shows ready text through the net layer's join, while the overload below passes a text id to the
// resources layer's; with its join unset, either one shows nothing.
void ShowInfo(const std::string& text) {
  if (auto& tip = NetJoins::Get().showTip) tip(text);
}

void ShowInfo(int textId) {
  if (auto& tip = ResourcesJoins::Get().tip) tip(textId);
}

std::shared_ptr<FunctionOpenModel> OpenRow(int id) {
  auto table = FunctionOpenDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

std::vector<std::shared_ptr<FunctionOpenModel>> AllOpenRows() {
  auto table = FunctionOpenDB::gi();
  return table ? table->GetAllData() : std::vector<std::shared_ptr<FunctionOpenModel>>{};
}

// Accepts only a whole decimal number: "12" passes, while "", "12a", " 12", "+12" and a value too
// large for int fail. "12a" still writes 12 to out before failing, so callers must test the result
// before using the value.
bool ParseInt(const std::string& text, int& out) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(begin, end, out);
  return !text.empty() && ec == std::errc() && stop == end;
}

std::string MessageText(const google::protobuf::Message& msg) {
  std::string out;
  if (!google::protobuf::util::MessageToJsonString(msg, &out).ok()) out = msg.ShortDebugString();
  return out;
}

// A text of the text table with "<p1>" filled in; false when the table has no such row.
bool TipText(int textId, const std::string& p1, std::string& out) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(textId) : nullptr;
  if (!row) return false;
  out = engine::ReplaceAll(row->Text, "<p1>", p1);
  return true;
}

// Falls back to showing the tip by its id when the text row can't be read, in which case p1 is not
// filled in.
void ShowTip(int textId, const std::string& p1) {
  std::string text;
  if (TipText(textId, p1, text))
    ShowInfo(text);
  else
    ShowInfo(textId);
}

}  // namespace

void FunctionService::InitData() {
  // Seeding has to come before the replies, because the overseas init reply lists only closed
  // functions, and IsFunctionAllOpen counts an id missing from this map as not allowed.
  for (const auto& row : AllOpenRows()) ServerFunctionStatus[row->Id] = true;

  auto net = NetworkManager::gi();
  if (!net) {
    engine::console::Error("FunctionService: no network manager for the function-lock request");
  } else if (OverseasSdk()) {
    net->SendPktWithCallback(kLockInit, c2l_func_lock_init(), kLockInitReply,
                             ENGINE_BIND(this, FunctionService::OnLockInit));
    net->RegisterMsgHandler(kLockUpdate, ENGINE_BIND(this, FunctionService::OnLockUpdate), true);
  } else {
    net->SendPktWithCallback(kLockInitDomestic, c2l_func_lock_init_guonei(), kLockInitDomesticReply,
                             ENGINE_BIND(this, FunctionService::OnLockInitDomestic));
    net->RegisterMsgHandler(kLockUpdateDomestic, ENGINE_BIND(this, FunctionService::OnLockUpdateDomestic), true);
  }

  // The stage data event takes the snapshot. Until then functionStatus is empty, so level and
  // stage events find nothing to announce.
  Messenger::AddEventListener(Notif::INITIALIZED_STAGE_DATA, ENGINE_BIND(this, FunctionService::InitLocalFunction));
  Messenger::AddEventListener(Notif::CHARACTERINFO_UPDATED, ENGINE_BIND(this, FunctionService::LevelChangedHandler));
  Messenger::AddEventListener(Notif::UPDATE_STAGE_NODE, ENGINE_BIND(this, FunctionService::StageChangedHandler));
}

void FunctionService::OnLockInit(TcpClientEventArgs args) {
  l2c_func_lock_init msg;
  if (args.hasErrors || !msg.ParseFromString(args.msg)) {
    // The login counts this module's report: it must come even when the switches could not be read.
    engine::console::Error("海外服务器功能开放初始化错误");
    Messenger::DispatchEvent(Notif::MODULE_INIT_FINISHED);
    return;
  }
  engine::console::Log("海外服务器功能开放初始化" + MessageText(msg));
  // The init reply can only close functions; ids it does not name keep the true set by InitData.
  // An update, in contrast, carries a status per id and can switch either way.
  for (int id : msg.close_func()) ServerFunctionStatus[id] = false;
  Messenger::DispatchEvent(Notif::MODULE_INIT_FINISHED);
}

void FunctionService::OnLockUpdate(TcpClientEventArgs args) {
  l2c_func_lock_upd msg;
  if (args.hasErrors || !msg.ParseFromString(args.msg)) {
    engine::console::Error("海外服务器功能开放更新错误");
    return;
  }
  engine::console::Log("海外服务器功能开放更新" + MessageText(msg));
  for (const auto& entry : msg.func_status()) ServerFunctionStatus[entry.id()] = entry.status();
}

void FunctionService::OnLockInitDomestic(TcpClientEventArgs args) {
  l2c_func_lock_init_guonei msg;
  if (args.hasErrors || !msg.ParseFromString(args.msg)) {
    engine::console::Error("国内服务器功能开放初始化错误");
    // Reported on failure too, for the same reason as in OnLockInit; the seeded switches then stay
    // in force.
    Messenger::DispatchEvent(Notif::MODULE_INIT_FINISHED);
    return;
  }
  engine::console::Log("国内服务器功能开放初始化" + MessageText(msg));
  InitRemoteFunction(msg.func_status_command());
  Messenger::DispatchEvent(Notif::MODULE_INIT_FINISHED);
}

void FunctionService::OnLockUpdateDomestic(TcpClientEventArgs args) {
  l2c_func_lock_upd_guonei msg;
  if (args.hasErrors || !msg.ParseFromString(args.msg)) {
    engine::console::Error("国内服务器功能开放更新错误");
    return;
  }
  engine::console::Log("国内服务器功能开放更新" + MessageText(msg));
  InitRemoteFunction(msg.func_status_command());
}

// Entries are merged into the maps, so ids the text does not name keep their state. On channel 12,
// "700_0_12_15" sets the server switch of 700 to false and its channel entry to false; on channel
// 1 the channel entry becomes true, and IsFunctionAllOpen then lets 700 through if level and stage
// allow it.
void FunctionService::InitRemoteFunction(const std::string& text) {
  if (text.empty()) return;
  const int channel = CurrentChannel();
  for (const std::string& entry : engine::Split(text, '|')) {
    if (entry.empty()) continue;
    std::vector<std::string> fields = engine::Split(entry, '_');
    if (fields.size() < 2) continue;
    int id = 0;
    int state = 0;
    // A malformed id or state drops just this entry; the rest of the text is still applied.
    if (!ParseInt(fields[0], id) || !ParseInt(fields[1], state)) {
      engine::console::Error("功能开放配置无法解析: " + entry);
      continue;
    }
    // Any state other than 1 counts as closed.
    ServerFunctionStatus[id] = state == 1;
    if (fields.size() >= 3) {
      // The channel list is whole numbers: channel 1 is not closed by an entry that lists 12.
      bool listed = false;
      for (size_t i = 2; i < fields.size() && !listed; ++i) {
        int listedChannel = 0;
        // A channel field that is not a number matches no channel, not even channel 0.
        listed = ParseInt(fields[i], listedChannel) && listedChannel == channel;
      }
      ChanelFunctionStatus[id] = !listed;
    }
  }
}

// Checks level before stage, so {false, false} means the level is too low and {true, false} means
// the stage is what holds it back. A function without a table row has no conditions and is open.
std::pair<bool, bool> FunctionService::GetFunctionStatus(int functionType) {
  auto row = OpenRow(functionType);
  if (!row) return {true, true};
  // An unknown player level counts as 1, so rows asking for level 2 or more stay closed.
  const int level = FrameJoins::Get().PlayerLevel().value_or(1);
  if (level < row->Level) return {false, false};
  // Stage id 0 means the row has no stage condition.
  if (row->StageId == 0) return {true, true};
  auto stages = StageDataDB::gi();
  auto stage = stages ? stages->GetDataById(row->StageId) : nullptr;
  if (!stage) return {true, false};
  auto& stagePassed = FrameJoins::Get().stagePassed;
  // Both an unset join and a join without an answer end up as nullopt, which is logged and treated
  // as passed.
  std::optional<bool> passed = stagePassed ? stagePassed(row->StageId) : std::nullopt;
  if (!passed) {
    engine::console::Warning(fmt::format("找不到{}章节{}，容错处理，返回通过", stage->Chapter, row->StageId));
    return {true, true};
  }
  return {true, *passed};
}

// Level and stage only; the server's switches are left to IsFunctionAllOpen.
bool FunctionService::IsFunctionOpen(int functionType) {
  auto [level, all] = GetFunctionStatus(functionType);
  return level && all;
}

bool FunctionService::IsFunctionAllOpen(int functionType) {
  const bool open = IsFunctionOpen(functionType);
  auto server = ServerFunctionStatus.find(functionType);
  const bool serverAllows = server != ServerFunctionStatus.end() && server->second;
  // Overseas, both the local conditions and the server's switch must hold, and the channel map is
  // not consulted.
  if (OverseasSdk()) return open && serverAllows;
  if (!open) return false;
  if (serverAllows) return true;
  auto channel = ChanelFunctionStatus.find(functionType);
  return channel != ChanelFunctionStatus.end() && channel->second;
}

// Reports the first obstacle only, in the order level, stage, server switch. If a function needs
// level 10 and a stage, a level 5 player sees text 203 with "10" and hears nothing yet of the
// stage.
bool FunctionService::CheckFunctionWithPopupMessage(int functionType) {
  auto [level, all] = GetFunctionStatus(functionType);
  if (!level) {
    auto row = OpenRow(functionType);
    ShowTip(203, row ? std::to_string(row->Level) : "");
    return false;
  }
  if (!all) {
    auto row = OpenRow(functionType);
    std::string title;
    if (row) {
      auto stages = StageDataDB::gi();
      auto stage = stages ? stages->GetDataById(row->StageId) : nullptr;
      auto texts = TextDB::gi();
      auto titleRow = stage && texts ? texts->GetDataById(stage->Title) : nullptr;
      // Without a stage row (the table should hold it) the tip names the stage by its id.
      title = titleRow ? titleRow->Text : std::to_string(row->StageId);
    }
    ShowTip(202, title);
    return false;
  }
  auto server = ServerFunctionStatus.find(functionType);
  // An id the switch map does not hold passes here, whereas IsFunctionAllOpen counts it as not
  // allowed.
  if (server == ServerFunctionStatus.end() || server->second) return true;
  ShowInfo(234);
  return false;
}

// Records the current state without dispatching, so functions already open at this point are not
// announced as unlocked.
void FunctionService::InitLocalFunction() {
  for (const auto& row : AllOpenRows()) functionStatus.Set(row->Id, IsFunctionOpen(row->Id));
}

// Moves entries only from closed to open; one already true is not checked again.
void FunctionService::UpdateStatusAndDispatch() {
  std::vector<int> opened;
  for (const auto& [id, wasOpen] : functionStatus)
    if (!wasOpen && IsFunctionOpen(id)) opened.push_back(id);
  // Opened ids are collected first, so functionStatus is not changed while it is being iterated.
  // Each id is marked and queued before its event goes out, so a listener already finds it in
  // FunctionsOpenedRecently.
  for (int id : opened) {
    functionStatus.Set(id, true);
    FunctionsOpenedRecently.push_back(id);
    Messenger::DispatchEvent<int>(Notif::FUNCTION_UNLOCKED, id);
  }
}

// The stage passed in is not needed, because every entry still closed is evaluated again.
void FunctionService::StageChangedHandler(std::shared_ptr<StageData> /*stage*/) { UpdateStatusAndDispatch(); }

void FunctionService::LevelChangedHandler(std::shared_ptr<CharacterInfo> character) {
  auto& isPlayerLevelChange = FrameJoins::Get().isPlayerLevelChange;
  // Skips the scan for character updates that the join does not report as a level change; a null
  // character or an unset join also ends here.
  if (character && isPlayerLevelChange && isPlayerLevelChange(*character)) UpdateStatusAndDispatch();
}

}  // namespace varel::game
