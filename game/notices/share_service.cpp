/*
 * Carries one share from the opening of its panel to the claim of its reward. Opening a share
 * saves the game's time scale, stops the clock and shows the panel; the captured picture then goes
 * to the host app, whose answer claims the reward or reports the failure. Both outcomes leave
 * through EndShare, which restores the clock and closes the panel, and a serial number ties each
 * answer to its share. Whether a reward is due takes two lookups: source to table row, filled at
 * Init, then row to state, filled by server messages.
 */
#include "game/notices/share_service.h"

#include <charconv>
#include <string>
#include <vector>

#include "account/sdk_manager.h"
#include "config/tables/sign_in_tables.h"
#include "config/tables/text_tables.h"
#include "core/timer_manager.h"
#include "core/ugui_tools.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "frame/function/function_service.h"
#include "frame/items/resource.h"
#include "frame/view/view_mgr.h"
#include "game/notices/share_panel.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

// "3|7": the sources a Share row covers; pieces that are no number are skipped.
std::vector<int> Sources(const std::string& text) {
  // "3||7" gives 3 and 7: the empty piece in the middle fails the first != last test.
  std::vector<int> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    int value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The number must use up the whole piece, so "3x" is dropped rather than read as 3, and a
    // value too large for int fails through ec.
    if (first != last && ec == std::errc() && ptr == last) out.push_back(value);
    // After the last piece end is text.size(), so start becomes one more than that and the loop
    // stops.
    start = end + 1;
  }
  return out;
}

// A missing table or row gives an empty text, so callers need no check of their own.
std::string ShareTip(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->ReturnText() : std::string();
}

// The clock service carries the game's time scale (frames, engine and network together).
float GameTimeScale() {
  auto timers = TimerManager::gi();
  return timers ? timers->TimeScale() : engine::Time::timeScale();
}
void GameTimeScale(float value) {
  if (auto timers = TimerManager::gi()) timers->TimeScale(value);
  else engine::Time::timeScale(value);
}

}  // namespace

void ShareService::Init() {
  // Both maps start empty, so a repeated Init keeps no row or state from an earlier login.
  sourceDic.clear();
  rewardStatus.clear();
  if (auto table = ShareDB::gi())
    for (const auto& row : table->GetAllData())
      if (row)
        for (int source : Sources(row->FunctionId)) sourceDic[source] = row->Id;
  auto network = NetworkManager::gi();
  if (!network) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_SHARE_INIT, c2l_share_init(), LOGIC_MSG_L2C_SHARE_INIT,
                               ENGINE_BIND(this, ShareService::HandleInit));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_SHARE_UPD, ENGINE_BIND(this, ShareService::HandleUPD), true);
}

void ShareService::HandleInit(TcpClientEventArgs e) {
  l2c_share_init msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) return;
  engine::console::Log("ShareService: " + msg.ShortDebugString());
  // Only the rows named in the message are written; a row left out stays without a state.
  for (const auto& info : msg.infos()) rewardStatus[info.id()] = info.is_reward();
}

void ShareService::HandleUPD(TcpClientEventArgs e) {
  l2c_share_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) return;
  engine::console::Log("ShareService: " + msg.ShortDebugString());
  // The new state is stored before the event goes out, so a listener that asks GetShareStatus
  // reads it.
  rewardStatus[msg.id()] = msg.is_reward();
  Messenger::DispatchEvent("SHAREUPDATE");
}

bool ShareService::IsOpen() const {
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionAllOpen(FunctionService::FunctionType::Share);
}

bool ShareService::GetShareStatus(int source) const {
  auto row = sourceDic.find(source);
  if (row == sourceDic.end()) return false;
  auto status = rewardStatus.find(row->second);
  // A source without a row earns nothing, but a covered row the server has not reported yet counts
  // as claimable.
  return status == rewardStatus.end() || status->second;
}

std::string ShareService::ShareText(ShareSource source) const {
  auto texts = ShareTextDB::gi();
  // Share texts are keyed by source plus 100: STORY is 2 and reads row 102.
  auto row = texts ? texts->GetDataById(static_cast<int>(source) + 100) : nullptr;
  return row ? ShareTip(row->Text) : std::string();
}

SharePanel* ShareService::Share(ShareSource source, CallBack<> finish, engine::Transform* parentHolder) {
  if (!IsOpen() || sharing_) {
    // Closed, or another share holds the panel and the paused clock: this one ends at once.
    if (sharing_) engine::console::Warning("ShareService: a share runs already; this one is refused");
    if (finish) finish();
    return nullptr;
  }
  // The panel opens before any share state changes, so a failed opening has nothing to undo.
  auto* panel = ViewMgr::ShowView<SharePanel>(std::any{}, parentHolder);
  if (!panel) {
    engine::console::Error("ShareService: the share panel could not be opened");
    if (finish) finish();
    return nullptr;
  }
  if (parentHolder) UGUITools::ChangeLayer(panel->gameObject(), "TopLayer");
  sharing_ = true;
  ++shareSerial_;
  // Must be read before the clock is stopped, or EndShare would restore a zero.
  timeScaleSaver = GameTimeScale();
  GameTimeScale(0);
  finishCallback = std::move(finish);
  currentSource = source;
  panel->SetText(ShareText(source));
  return panel;
}

void ShareService::Share(const std::string& imgPath) {
  if (!sharing_) return;
  auto sdk = SDKManager::gi();
  if (imgPath.empty() || !sdk) {
    engine::console::Error("ShareService: no picture to share");
    OnShareAnswer(0);
    return;
  }
  // The lambda holds the serial by value and looks the service up again, so it keeps no pointer to
  // it.
  const int serial = shareSerial_;
  sdk->Share(imgPath, ShareText(currentSource), [serial](int state, const SDKAnswer&) {
    auto self = ShareService::gi();
    // An answer for a share that has ended already (cancelled, or answered before) changes nothing.
    if (!self || !self->sharing_ || self->shareSerial_ != serial) return;
    self->OnShareAnswer(state);
  });
}

void ShareService::OnShareAnswer(int state) {
  if (state == 1) {
    // GetShareStatus is true only for a source found in sourceDic, so the index adds no entry.
    if (GetShareStatus(static_cast<int>(currentSource))) GetReward(sourceDic[static_cast<int>(currentSource)]);
    PopupMessageManager::ShowInfo(ShareTip(2219));
  } else {
    auto sdk = SDKManager::gi();
    const bool line = sdk && sdk->shareType == ShareType::Line;
    PopupMessageManager::ShowInfo(ShareTip(line ? 2676 : 2220));
  }
  EndShare();
}

void ShareService::EndShare() {
  if (!sharing_) return;
  // The flag drops and the callback is moved out before it runs, so an EndShare called from inside
  // it returns at once.
  sharing_ = false;
  auto finish = std::exchange(finishCallback, CallBack<>{});
  if (finish) finish();
  GameTimeScale(timeScaleSaver);
  ViewMgr::CloseView<SharePanel>();
  Messenger::DispatchEvent("ENDSHARE");
}

void ShareService::GetReward(int rewardType) {
  auto network = NetworkManager::gi();
  const std::string key = std::to_string(rewardType);
  // The network is tested first, so the gate is not entered for a request that cannot be sent. The
  // key is the row id, so claims for different rows do not block each other.
  if (!network || !rewardClaims.Enter(key)) return;
  c2l_share_reward req;
  req.set_id(rewardType);
  network->SendPktWithCallback(LOGIC_MSG_C2L_SHARE_REWARD, req, LOGIC_MSG_L2C_SHARE_REWARD,
                               NetworkManager::Handler(rewardClaims.Answered(key, [](TcpClientEventArgs e) {
                                 l2c_share_reward reply;
                                 // A failed, unreadable or refused reply shows no reward panel;
                                 // rewardStatus is left to the server's update message.
                                 if (e.hasErrors || !reply.ParseFromString(e.msg) || !reply.result()) return;
                                 std::vector<PTGameElement> awards(reply.awards().begin(), reply.awards().end());
                                 PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(awards)});
                               })));
}

}  // namespace varel::game
