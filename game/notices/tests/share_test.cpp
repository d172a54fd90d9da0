// Sharing: which shares still pay, the panel's share from open to end, the bridge answer and the reward.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "account/sdk_manager.h"
#include "account/setting_service.h"
#include "config/tables/reward_tables.h"
#include "config/tables/sign_in_tables.h"
#include "config/tables/text_tables.h"
#include "core/extend.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/timer_manager.h"
#include "engine/assets/resources.h"
#include "engine/platform/app.h"
#include "engine/platform/host.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/facade.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "frame/view/view_mgr.h"
#include "game/notices/share_btn.h"
#include "game/notices/share_panel.h"
#include "game/notices/share_service.h"
#include "net/auth_processor.h"
#include "net/network_manager.h"
#include "resources/resources_joins.h"
#include "resources/sprite_loader.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "game/notices/tests/screen_support.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_root.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Source = ShareService::ShareSource;

// Shares are driven here through ShareService, with the network and the bridge under the test's
// control. SetUp fills small config tables and starts the service, Push plays a server packet in,
// and Screen adds the UI root, the bridge host and a running clock for the tests that open a
// panel. A share goes from Share(source, finish), which returns the panel, through Share(path),
// which hands the picture to the bridge, to the bridge's answer. Results are read from sent
// packets, queued popups and recorded host calls.
class ShareTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ShareDB::Create();
    // Row 1 lists sources 3 and 4 and row 2 lists 5 and 4, so source 4 is claimed twice. Row 1
    // alone names a reward group, 7. The tables are filled before the service is created and
    // initialised, because its source lookup comes from these rows.
    ShareDB::gi()->Init(json{{"Share", {{{"Id", 1}, {"FunctionId", "3|4"}, {"Reward", 7}}, {{"Id", 2}, {"FunctionId", "5|4"}}}}});
    TextDB::Create();
    // Each outcome has its own text, so a queued tip shows which branch ran: 2219 for success,
    // 2220 for a failure, 2676 for a failure over Line. Text 9 is what the panel displays, reached
    // through ShareText row 103.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2219}, {"Text", "shared"}}, {{"Id", 2220}, {"Text", "not shared"}},
                                      {{"Id", 2676}, {"Text", "line failed"}}, {{"Id", 9}, {"Text", "look"}}}}});
    ShareTextDB::Create();
    ShareTextDB::gi()->Init(json{{"ShareText", {{{"Id", 103}, {"Text", 9}}}}});
    FunctionService::Create();
    FunctionService::gi()->ServerFunctionStatus[FunctionService::FunctionType::Share] = true;
    ShareService::Create();
    share = ShareService::gi();
    share->Init();
  }
  // Serialises the message as it would arrive from the server, then steps one frame so a test can
  // check the effects straight after the call.
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  int SentCount(int id) const {
    int n = 0;
    for (const auto& sent : net->sentPackets) n += sent.proto == id;
    return n;
  }
  // The panel from its template under a UI root, the bridge on a test host.
  void Screen() {
    // The resource root must be in place before a share opens, since the panel comes from a
    // template found there.
    testing::MakeScreenRoot();
    host = engine::host::InstallTestHost();
    sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = SDKType::Native;
    timers = TimerManager::Create(true);
    // A scale other than the usual 1 tells restoring the earlier value apart from simply resetting
    // the clock to 1.
    timers->TimeScale(1.3f);
  }
  // Takes argument 0 of each queued popup when it is a string and leaves the other popups out.
  // Reading does not empty the queue, so the texts of earlier shares in the same test are still
  // listed.
  std::vector<std::string> Tips() const {
    std::vector<std::string> out;
    for (const auto& tip : PopupMessageManager::needShows)
      if (const auto* text = tip->Get<std::string>(0)) out.push_back(*text);
    return out;
  }
  // Counts by panel type, because a reward popup need not carry a string that Tips could report.
  size_t RewardPanels() const {
    size_t n = 0;
    for (const auto& tip : PopupMessageManager::needShows) n += tip->type == PanelType::RewardPanel;
    return n;
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<ShareService> share;
  std::shared_ptr<engine::TestHost> host;
  engine::Ref<SDKManager> sdk;
  engine::Ref<TimerManager> timers;
};

TEST_F(ShareTest, ASourcePaysWhileItsRowIsNotReportedSpent) {
  EXPECT_EQ(share->sourceDic.at(4), 2);  // the later row wins
  l2c_share_init init;
  // is_reward says whether the reward can still be earned, so false marks row 2 as spent. Row 1 is
  // left out of the packet, and a row without a report counts as still paying.
  auto* info = init.add_infos();
  info->set_id(2);
  info->set_is_reward(false);
  Push(LOGIC_MSG_L2C_SHARE_INIT, init);
  EXPECT_TRUE(share->GetShareStatus(3));   // row 1 never reported
  EXPECT_FALSE(share->GetShareStatus(5));  // row 2 spent
  EXPECT_FALSE(share->GetShareStatus(9));  // no row
  int updates = 0;
  // Added after the init packet, so the count covers the single update below.
  Messenger::AddEventListener("SHAREUPDATE", CallBack<>([&] { ++updates; }));
  // An update carries just the row id, and naming a row is enough to mark it spent: source 3 paid
  // before this packet and no longer does after it.
  l2c_share_upd upd;
  upd.set_id(1);
  Push(LOGIC_MSG_L2C_SHARE_UPD, upd);
  EXPECT_FALSE(share->GetShareStatus(3));
  EXPECT_EQ(updates, 1);
}

TEST_F(ShareTest, AShareStopsTheClockRefusesASecondAndEndsOnceWithTheReward) {
  Screen();
  int finished = 0, ended = 0;
  Messenger::AddEventListener("ENDSHARE", CallBack<>([&] { ++ended; }));
  SharePanel* panel = share->Share(Source::GACHA, CallBack<>([&] { ++finished; }));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->descText->text(), "look");
  EXPECT_EQ(timers->TimeScale(), 0);
  // A second share while this one runs: refused, its own finish at once, the clock stays stopped.
  int second = 0;
  EXPECT_EQ(share->Share(Source::CG, CallBack<>([&] { ++second; })), nullptr);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(timers->TimeScale(), 0);

  // This overload carries on the share already open: it takes the path of the captured picture and
  // passes it to the bridge under code 204.
  share->Share(std::string("/tmp/share.png"));
  ASSERT_EQ(host->CallCount("SdkCall"), 1u);
  EXPECT_EQ(host->CallsNamed("SdkCall")[0].args[0], "204");
  // State 1 is success. The answer is handled within the call, so the finish callback, the
  // ENDSHARE event, the restored clock and the reward request can be checked without stepping a
  // frame.
  sdk->OnResult(R"({"msgID":204,"state":1})");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(timers->TimeScale(), 1.3f);
  EXPECT_EQ(Tips(), std::vector<std::string>{"shared"});
  ASSERT_EQ(SentCount(LOGIC_MSG_C2L_SHARE_REWARD), 1);
  // Success sends a request, and the reward popup waits for this reply with its list of awards.
  l2c_share_reward reply;
  reply.set_result(true);
  auto* award = reply.add_awards();
  award->set_etype(GAME_ELE_T_COIN);
  award->set_ncount(5);
  Push(LOGIC_MSG_L2C_SHARE_REWARD, reply);
  EXPECT_EQ(RewardPanels(), 1u);
  // A late second answer, and the back button after the end: nothing more.
  sdk->OnResult(R"({"msgID":204,"state":0})");
  // Ending is harmless when no share is running: the finish callback and the event keep their
  // count of one, and no second reward request goes out.
  share->EndShare();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_SHARE_REWARD), 1);
}

TEST_F(ShareTest, AFailedCaptureOrBridgeShareEndsAsFailedWithoutAReward) {
  Screen();
  int finished = 0;
  ASSERT_NE(share->Share(Source::GACHA, CallBack<>([&] { ++finished; })), nullptr);
  // An empty path stands for a failed capture. The share ends with the failure text before the
  // bridge is called, which leaves the SdkCall count at zero.
  share->Share(std::string());  // the capture or its file failed
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Tips(), std::vector<std::string>{"not shared"});
  EXPECT_EQ(host->CallCount("SdkCall"), 0u);

  // An empty finish callback is accepted. The previous share has ended by now, otherwise this call
  // would return null.
  ASSERT_NE(share->Share(Source::GACHA, {}), nullptr);
  // The chosen target selects the failure text: with Line, state 0 queues text 2676 instead of
  // 2220.
  sdk->shareType = ShareType::Line;
  share->Share(std::string("/tmp/share.png"));
  sdk->OnResult(R"({"msgID":204,"state":0})");
  EXPECT_EQ(Tips(), (std::vector<std::string>{"not shared", "line failed"}));
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_SHARE_REWARD), 0);
  EXPECT_FLOAT_EQ(timers->TimeScale(), 1.3f);

  // Sharing closed: no panel, the finish at once.
  FunctionService::gi()->ServerFunctionStatus[FunctionService::FunctionType::Share] = false;
  EXPECT_EQ(share->Share(Source::GACHA, CallBack<>([&] { ++finished; })), nullptr);
  // One call came from the failed capture and one from the refused share; the Line share between
  // them had no callback to count.
  EXPECT_EQ(finished, 2);
}

TEST_F(ShareTest, TheTargetButtonCapturesTheScreenIntoTheShareFile) {
  Screen();
  SharePanel* panel = share->Share(Source::GACHA, {});
  ASSERT_NE(panel, nullptr);
  // Picking a target hides the back button at once, while the capture itself needs some frames,
  // hence the steps before the bridge call is checked.
  panel->Share(static_cast<int>(ShareType::QQ));
  EXPECT_FALSE(panel->backBtn->gameObject()->activeSelf());
  for (int i = 0; i < 3; ++i) driver.Step();
  ASSERT_EQ(host->CallCount("SdkCall"), 1u);
  // Argument 0 of a bridge call is its code and argument 1 the JSON parameters, here the target
  // type, the share text and the picture's path.
  const auto param = json::parse(host->CallsNamed("SdkCall")[0].args[1]);
  EXPECT_EQ(param["type"], 3);
  EXPECT_EQ(param["text"], "look");
  const std::string path = param["img"];
  EXPECT_EQ(path, (std::filesystem::path(engine::app::TemporaryCachePath()) / "share.png").string());
  EXPECT_TRUE(std::filesystem::exists(path));
  // The finished picture stands under its final name, with no partial file left beside it.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

// The card's QR code carries the share link and fills its picture; without the constant it stays empty.
TEST_F(ShareTest, TheCardShowsTheShareLinkAsAQrCode) {
  // The link has to be in the table before the share opens, because the code is built while the
  // panel is being set up.
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "ShareLink"}, {"ValueStr", "https://example.com/varel"}}}}});
  Screen();
  SharePanel* panel = share->Share(Source::GACHA, {});
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->QRCode);
  engine::Sprite* code = panel->QRCode->sprite();
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->texture()->width(), 256);
  EXPECT_EQ(code->texture()->height(), 256);
  EXPECT_EQ(code->pivot(), engine::Vector2(0, 0));
  // A finder pattern's dark corner at the top left, no quiet zone around it.
  EXPECT_EQ(code->texture()->GetPixel32(0, 255).r, 0);

  // Building the code again without its constant logs the missing key and leaves the sprite from
  // the first build in place.
  ConstantDB::gi()->Reset();  // no constants at all
  engine::LogCapture log;
  panel->SetQRCode(256, 256);
  EXPECT_EQ(panel->QRCode->sprite(), code) << "the last code stays";
  EXPECT_TRUE(log.Contains("ShareLink"));
}

// The card names the account by its name and the auth server's id (unsigned), with the chosen avatar and
// frame; each opening reads them afresh.
TEST_F(ShareTest, TheCardShowsTheAccountsNameIdAvatarAndFrame) {
  Screen();
  AccountDataService::Create();
  AccountDataService::gi()->getAccountData().name = "Lin";
  SettingService::Create();
  SettingService::gi()->curHeadImageID = 0;  // the player's own picture
  auto* own = engine::Sprite::Create(engine::Object::New<engine::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4), engine::Vector2(0, 0));
  // Head image 0 takes its sprite through this join, so replacing it lets the test recognise the
  // exact sprite on the card.
  joins.Replace(ResourcesJoins::Get().playerAvatar, [own] { return own; });
  // The largest 32-bit unsigned value: passed through a signed int it would read -1 on the card.
  AuthProcessor::ID = 4294967295u;
  SharePanel* panel = share->Share(Source::GACHA, {});
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->username->text(), "Lin");
  EXPECT_EQ(panel->userId->text(), "4294967295");
  EXPECT_EQ(panel->headIcon->sprite(), own);
  // The running share must end first, since a second one would be refused with a null panel.
  share->EndShare();

  AuthProcessor::ID = 17;
  // The cast gives the lambda the return type Sprite*, where a bare nullptr would give nullptr_t.
  // With no picture to show, the reopened card has an empty icon, not the sprite of the last
  // opening.
  joins.Replace(ResourcesJoins::Get().playerAvatar, [] { return static_cast<engine::Sprite*>(nullptr); });
  panel = share->Share(Source::GACHA, {});
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->userId->text(), "17");
  EXPECT_EQ(panel->headIcon->sprite(), nullptr);
  share->EndShare();
  // The id is static and outlives the fixture, so it is put back for the tests that follow.
  AuthProcessor::ID = 0;
}

// The shipped button marks a share that still pays with the reward's item and amount, and drops the mark
// once the server reports the share spent.
TEST_F(ShareTest, TheShareButtonMarksTheRewardStillToEarn) {
  Screen();
  RewardGroupDB::Create();
  // Source GACHA leads to share row 1, its reward group 7, and from there to rewards 70 and 71.
  // The marker shows the first of them, hence the amount 20 and not 5.
  RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 7}, {"RewardId", "70|71"}}}}});
  RewardDB::Create();
  RewardDB::gi()->Init(json{{"Reward", {{{"Id", 70}, {"Type", 4}, {"Num", 20}}, {{"Id", 71}, {"Type", 3}, {"Num", 5}}}}});
  auto* prefab = ResourceManager::gi()->LoadResources<engine::GameObject>("Prefabs/UI/Share/Share.prefab");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* copy = engine::Instantiate(prefab);
  // Kept inactive while the source is assigned, so that activation sets up the marker for GACHA.
  copy->SetActive(false);
  auto* button = copy->GetComponent<ShareBtn>();
  ASSERT_NE(button, nullptr);
  button->source = Source::GACHA;
  copy->SetActive(true);
  ASSERT_NE(button->reward, nullptr) << "the marker";
  EXPECT_TRUE(button->reward->activeSelf());
  auto* amount = button->reward->transform()->Find("rewardAmount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->gameObject()->GetComponent<engine::Text>()->text(), "20");
  auto* icon = button->reward->transform()->Find("UIItem");
  ASSERT_NE(icon, nullptr);
  auto* item = icon->gameObject()->GetComponent<ui::UIGameItem>();
  ASSERT_NE(item, nullptr);
  // The number stands in the separate rewardAmount text, so the item's own amount and its
  // background, if it has one, stay hidden.
  EXPECT_FALSE(item->amount->gameObject()->activeSelf()) << "the item alone";
  EXPECT_FALSE(item->uIBackground && item->uIBackground->gameObject()->activeSelf());

  l2c_share_upd spent;
  // Row 1 is the one behind GACHA; the visible button reacts to the packet without being opened
  // again.
  spent.set_id(1);
  Push(LOGIC_MSG_L2C_SHARE_UPD, spent);
  EXPECT_FALSE(button->reward->activeSelf());
  engine::Object::Destroy(copy);
}

}  // namespace
}  // namespace varel::game
