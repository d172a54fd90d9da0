/*
 * Drives the settings and avatar screens from end to end without a real server, SDK or browser.
 * The fixture builds the services, fills small config tables and keeps the host, network and SDK
 * objects, so a test can call a tap handler, feed in a reply and step the driver before it looks
 * at the result. Checks read three outputs: the widgets on the view, the packets recorded by the
 * network manager, and the tips shown or queued. Setup order matters: tables and service state are
 * written before a view opens, and a change made afterwards needs a repeated init, an applied
 * record or a reply.
 */
#include <chrono>
#include <functional>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "account/open_link.h"
#include "account/sdk_manager.h"
#include "account/setting_service.h"
#include "config/constant_db.h"
#include "config/level_info_db.h"
#include "config/tables/profile_tables.h"
#include "config/tables/reward_tables.h"
#include "core/main_thread_dispatcher.h"
#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "engine/platform/host.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/quality/quality_manager.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/models/live2_d_capture.h"
#include "game/models/voice_setting.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/toggle.h"
#include "game/settings/avatar_set_view.h"
#include "game/settings/bind_setting.h"
#include "game/settings/common_setting.h"
#include "game/settings/settings_joins.h"
#include "game/settings/settings_view.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
#include "tools/waits.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"
#include "ui/widgets/ui_scale_effect.h"

namespace varel::testing {
namespace {

using nlohmann::json;
namespace g = varel::game;

// Shared world for the screen tests. The services are singletons filled with rows small enough to
// trace by hand, and the helpers below turn replies, packets and tips into values that can be
// compared.
class SettingsScreenTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    host = std::make_shared<engine::TestHost>();
    engine::host::Install(host);
    g::MainThreadDispatcher::Create(true);
    net = g::NetworkManager::Create(true);
    sdk = g::SDKManager::Create(true);
    g::SettingService::Create();
    settings = g::SettingService::gi();
    g::AccountDataService::Create();
    g::InventoryService::Create();
    // These values come back as numbers in the tests: RenameCost 100 makes 99 diamonds one too
    // few, MaximumCharacterOfName 6 gives a byte limit of 18 for a name, and BindReward 7 points
    // at the reward group below.
    g::ConstantDB::Create();
    g::ConstantDB::gi()->Init(json{{"Constant",
                                    {{{"Id", "RenameCost"}, {"Value", 100}},
                                     {{"Id", "MaximumCharacterOfName"}, {"Value", 6}},
                                     {{"Id", "BindReward"}, {"Value", 7}},
                                     {{"Id", "URLUserTerms"}, {"ValueStr", "https://terms.example/"}},
                                     {{"Id", "URLPrivacyAgreement"}, {"ValueStr", "file:///etc/passwd"}}}}});
    // Three backgrounds, listed in this order on the Common tab, so child index 1 is the row with
    // Id 2. Whether a row is unlocked depends on own_bg_list, which a test sets before it opens
    // the screen.
    g::BackgroundImageDB::Create();
    g::BackgroundImageDB::gi()->Init(json{{"BackgroundImage",
                                           {{{"Id", 1}, {"UnlockType", 1}, {"PicL", "bg1"}, {"Limit", "a|b"}},
                                            {{"Id", 2}, {"UnlockType", 2}, {"PicL", "bg2"}, {"Cost", "4_0_50"}},
                                            {{"Id", 3}, {"UnlockType", 2}, {"PicL", "bg3"}, {"Cost", "3_0_50"}}}}});
    g::HeadImagePicDB::Create();
    // Rows 0 and 9999 would be the own picture's ids: the list never shows them as table avatars.
    g::HeadImagePicDB::gi()->Init(json{{"HeadImagePic", {{{"Id", 9999}}, {{"Id", 0}}, {{"Id", 11}}, {{"Id", 12}}}}});
    // The ids are out of order, so a list in table order and a list in id order can be told apart.
    // CchId holds channels split by a bar, and an empty one leaves the frame open to any channel.
    g::HeadFramePicDB::Create();
    g::HeadFramePicDB::gi()->Init(json{{"HeadFramePic",
                                        {{{"Id", 30}, {"CchId", ""}},
                                         {{"Id", 20}, {"CchId", "5|6"}},
                                         {{"Id", 10}, {"CchId", ""}},
                                         {{"Id", 40}, {"CchId", "8"}}}}});
    // The bind reward is resolved in two steps: group 7 names "70|71", and those are the two
    // Reward rows below, so the bind page ends up with two rewards.
    g::RewardGroupDB::Create();
    g::RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 7}, {"RewardId", "70|71"}}}}});
    g::RewardDB::Create();
    g::RewardDB::gi()->Init(json{{"Reward", {{{"Id", 70}, {"Type", 3}, {"Num", 500}}, {{"Id", 71}, {"Type", 4}, {"Num", 20}}}}});
    OpenView();
  }
  void TearDown() override {
    // The host goes first, while the fixture still holds its own pointer to it. Skipping this
    // would leave the installed host behind for whatever test runs next.
    engine::host::Install(nullptr);
    PopupTest::TearDown();
  }

  // Shows the settings view and steps the driver once before handing it over. When no view comes
  // back, the log entries are turned into failures so that the cause is readable. ADD_FAILURE does
  // not stop the test, so callers still have to assert on the pointer.
  g::SettingView* OpenSettings() {
    auto* view = g::ViewMgr::ShowView<g::SettingView>();
    driver.Step();
    if (!view)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    return view;
  }
  // Selects the tab before it looks up the component, so the page has been shown by the time a
  // test uses it. It goes by tab name, not by button, and so reaches Phone and BindAcount although
  // their tab buttons are hidden. The result is null for an unknown tab, a tab without content or
  // a missing component.
  template <class T>
  T* Panel(g::SettingView* view, const char* tab) {
    view->tab->SetTab(std::string(tab));
    auto pair = view->tab->GetTabByName(tab);
    return pair && pair->content ? pair->content->GetComponent<T>() : nullptr;
  }
  // Answers the pending options change. Names, backgrounds and avatars share this one reply type,
  // and only the result flag is filled in. The step lets the handler run before the caller checks
  // anything.
  void ModifyReply(bool ok) {
    l2c_options_modify reply;
    reply.set_is_result(ok);
    net->Receive(LOGIC_MSG_L2C_OPTIONS_MODIFY, reply.SerializeAsString());
    driver.Step();
  }
  // Counts over the whole test, because the packet list is not cleared in between. A test
  // therefore compares with a running total or takes the count beforehand. Each comparison adds 1
  // or 0.
  int SentCount(int proto) const {
    int n = 0;
    for (const auto& p : net->sentPackets) n += p.proto == proto;
    return n;
  }
  // Tips shown and still queued, in order.
  std::vector<std::string> Tips() const {
    // A tip can sit in both the raised list and the waiting queue, so it is counted once by its
    // address. Comparing texts instead would merge two separate tips that say the same thing.
    // Panels of another type are skipped.
    std::vector<std::string> out;
    std::vector<const void*> seen;
    auto add = [&](const PanelTipInfoPtr& r) {
      if (!r || r->type != PanelType::INFO) return;
      for (const void* p : seen)
        if (p == r.get()) return;
      seen.push_back(r.get());
      out.push_back(r->Text(0));
    };
    for (const auto& r : raised) add(r);
    for (const auto& r : PopupMessageManager::needShows) add(r);
    return out;
  }
  // The text a tip is expected to carry for a given id: Tip(106) is "One Tip:106".
  static std::string Tip(int id) { return "One Tip:" + std::to_string(id); }

  // Records the calls made to the platform, such as OpenUrl, which is how a test learns what would
  // have been opened.
  std::shared_ptr<engine::TestHost> host;
  // Both ends of the fake connection: sentPackets holds what the game sent, and Receive or
  // ReceiveError plays the server.
  engine::Ref<g::NetworkManager> net;
  engine::Ref<g::SDKManager> sdk;
  std::shared_ptr<g::SettingService> settings;
};

TEST(SettingsLinks, OnlyWebAndStoreLinksOpen) {
  for (const char* ok : {"https://a.example/terms", "HTTP://a.example", "market://details?id=x"})
    EXPECT_TRUE(g::IsOpenableLink(ok)) << ok;
  for (const char* bad : {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "intent://x", " https://a"})
    EXPECT_FALSE(g::IsOpenableLink(bad)) << bad;
}

TEST_F(SettingsScreenTest, TheScreenOpensOnTheFirstTabWithTitlesGatesAndTheGuestDot) {
  // Set before the screen opens, because the dot is already expected right after opening.
  sdk->loginType = g::LoginType::Tourist;
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->tab->GetTabByName("Common")->state);
  EXPECT_TRUE(Active(view->RedDot.get())) << "an unbound guest sees the dot";
  // Functions 3601 and 3602 are closed without the function service: their tabs are hidden.
  EXPECT_FALSE(Active(view->tab->GetTabByName("Phone")->tabBtn->gameObject()));
  EXPECT_FALSE(Active(view->tab->GetTabByName("BindAcount")->tabBtn->gameObject()));
  // The inner background moves with the selected tab: its y is 134 on Common and 70 on Quality.
  EXPECT_FLOAT_EQ(view->tab->InnerBgImage->transform()->localPosition().y, 134);
  view->tab->SetTab(std::string("Quality"));
  EXPECT_FLOAT_EQ(view->tab->InnerBgImage->transform()->localPosition().y, 70);
  EXPECT_TRUE(Active(view->tab->GetTabByName("Quality")->tabBtn->transform()->Find("BG_light")));
  EXPECT_FALSE(Active(view->tab->GetTabByName("Common")->tabBtn->transform()->Find("BG_light")));

  // The view is closed while Quality is selected, so the reopened one would show Quality if the
  // choice were carried over.
  view->Close();
  view = OpenSettings();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->tab->GetTabByName("Common")->state) << "every showing starts on the first tab";

  sdk->loginType = g::LoginType::Account;
  // The login type is a plain field, so the dot is worked out again by this call. It has to leave
  // the flag on the SDK manager false as well as hide the dot.
  view->CheckRedDot();
  EXPECT_FALSE(Active(view->RedDot.get()));
  EXPECT_FALSE(sdk->TouriseRedDot);
}

TEST_F(SettingsScreenTest, OthersOpensOnlyWebLinksAndAnEmptyGiftCodeSendsNothing) {
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  auto* others = Panel<g::OtherSetting>(view, "Others");
  ASSERT_NE(others, nullptr);
  // Both addresses come from the Constant rows of the fixture: the terms are a web link and the
  // privacy agreement is a file link. Only the first may reach the host, hence the single recorded
  // call.
  others->OpenWebUserTerms();
  others->OpenWebPrivacyAgreement();
  auto opened = host->CallsNamed("OpenUrl");
  ASSERT_EQ(opened.size(), 1u) << "the file link is refused";

  std::vector<std::string> redeemed;
  // Stands in for the real redemption, so a code that passes the check lands in the vector instead
  // of going further.
  varel::testing::ReplaceJoin redeem(g::SettingsJoins::Get().redeemGiftCode,
                                     [&](const std::string& code) { redeemed.push_back(code); });
  auto* gift = others->gotGiftPanel->GetComponent<g::GotGitSetting>();
  ASSERT_NE(gift, nullptr);
  // The input field is still empty here. Of the two checks only the second passes a code on, and
  // the one tip expected at the end belongs to the empty field.
  gift->CheckCode();
  gift->codeInput->text("GIFT1");
  gift->CheckCode();
  EXPECT_EQ(redeemed, std::vector<std::string>{"GIFT1"});
  EXPECT_EQ(Tips(), std::vector<std::string>{Tip(2446)});
}

TEST_F(SettingsScreenTest, RenameChecksTheNameLocallyAndShowsTheServersAnswer) {
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  auto* common = Panel<g::CommonSetting>(view, "Common");
  ASSERT_NE(common, nullptr);
  // Set before the panel opens, since opening decides between the price and the free label.
  settings->is_first_rename = true;
  common->OnChangeNameBtnClick();
  EXPECT_TRUE(Active(common->m_settingChangeName.Self.get()));
  EXPECT_FALSE(Active(common->m_settingChangeName.CostText->gameObject()));
  EXPECT_TRUE(Active(common->m_settingChangeName.FirstTimeFreeText->gameObject()));

  struct Case {
    std::string name;
    int refusal;
  };
  // Each name with the tip id of its refusal, where 0 means accepted. The length is measured in
  // UTF-8 bytes, three for each of these Chinese characters: seven make 21 and fail, six make 18
  // and just pass. "abc1" is only 4 bytes long, so its refusal has nothing to do with length.
  const Case cases[] = {{"", 2540},
                        {"abc1", 2539},
                        {"名字名字名字名", 2541},  // 21 bytes, above 3 x 6
                        {"名字名字名字", 0}};        // exactly 18 bytes
  auto* field = common->m_settingChangeName.NewNameInputField.get();
  for (const Case& c : cases) {
    EXPECT_EQ(g::CheckPlayerName(c.name, 6), c.refusal) << c.name;
  }
  field->text("Ann");
  common->OnConfirmChangeNameBtnClick();
  // The field's own limit counts characters and is 12, twice the configured 6. It is separate from
  // the byte limit of 18 used by the name check.
  EXPECT_EQ(field->characterLimit(), 12);
  ASSERT_EQ(SentCount(LOGIC_MSG_C2L_OPTIONS_MODIFY), 1) << "a free rename skips the diamond check";
  ModifyReply(false);
  EXPECT_TRUE(Active(common->m_settingChangeName.Self.get())) << "a refused name keeps the panel open";
  // Sends the same name again. This works only because the refusal has arrived: a confirm tapped
  // while an answer is awaited sends nothing. It brings the packet count to 2.
  common->OnConfirmChangeNameBtnClick();
  ModifyReply(true);
  EXPECT_FALSE(Active(common->m_settingChangeName.Self.get()));
  // The refusal's tip comes first and the success tip second, in the order of the two replies.
  EXPECT_EQ(Tips(), (std::vector<std::string>{Tip(2542), Tip(106)}));

  // From here a rename costs 100. With 99 diamonds the confirm stops at the local check, so the
  // count stays at the 2 packets sent above.
  settings->is_first_rename = false;
  g::InventoryService::gi()->Diamond(99);
  common->OnConfirmChangeNameBtnClick();
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_OPTIONS_MODIFY), 2) << "fewer diamonds than the cost send nothing";
  EXPECT_EQ(Tips().back(), Tip(2354));
}

// Customer service is the SDK's own page: without an SDK its button takes no tap.
TEST_F(SettingsScreenTest, TheCustomerServiceButtonTakesTapsOnlyWithAnSdk) {
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  auto* common = Panel<g::CommonSetting>(view, "Common");
  ASSERT_NE(common, nullptr);
  engine::Transform* found = common->transform()->Find("ServiceBtn");
  ASSERT_NE(found, nullptr);
  auto* service = found->gameObject()->GetComponent<engine::Button>();
  // The fixture chooses no SDK type, so this is the state of a build without one.
  EXPECT_FALSE(service->IsInteractable());
  sdk->SDKParams.SDKType = g::SDKType::Native;
  // The button's state is decided during this init, so the new SDK type shows only after it runs
  // again.
  common->InitCommonSetting();
  EXPECT_TRUE(service->IsInteractable());
}

// The player's level and experience come from the server: the experience within the level is one pass over
// the level table whatever the level (no lookup, so no error, per level).
TEST_F(SettingsScreenTest, ThePlayersLevelFromTheServerWalksTheLevelTableOnce) {
  // Needs of 100, 200 and 300 add up to 600. That sum is what any level above 3 has behind it.
  g::LevelInfoDB::Create();
  g::LevelInfoDB::gi()->Init(json{{"LevelInfo", {{{"Id", 1}, {"AccountExp", 100}},
                                                 {{"Id", 2}, {"AccountExp", 200}},
                                                 {{"Id", 3}, {"AccountExp", 300}}}}});
  g::CharacterService::Create();
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  auto* common = Panel<g::CommonSetting>(view, "Common");
  ASSERT_NE(common, nullptr);
  ASSERT_NE(common->ExpText.get(), nullptr);
  // The extreme levels are what a loop from 1 up to the level could not finish in time, while a
  // pass over three rows is not affected by them.
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // The first number is the total experience less the needs of the levels below, the second the
  // need of the level itself, or 0 when the table has no such row. Level 3 with 400 gives 400 -
  // 100 - 200 = 100 of 300. Levels under 1 subtract nothing. The lowest int less 600 is
  // -2147484248, which no longer fits an int, so the subtraction needs a wider type.
  struct Case {
    int level, exp;
    std::string shown;  // the experience within the level, of its need
  } cases[] = {{kMax, 700, "100/0"},  {kMin, 50, "50/0"},  {-1, 50, "50/0"},      {0, 50, "50/0"},
               {3, 400, "100/300"},   {4, 700, "100/0"}, {kMax, kMin, "-2147484248/0"}, {1, kMax, "2147483647/100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.exp));
    // A fresh record replaces the previous one in the service, so no level or experience is left
    // over from the case before.
    auto record = std::make_shared<g::CharacterInfo>();
    record->Id(g::CharacterService::kPlayerCharacterId);
    record->Level(c.level);
    record->LevelExp(c.exp);
    g::CharacterService::gi()->characterDatas.Set(g::CharacterService::kPlayerCharacterId, record);
    // Starts after the record is stored, so it counts only what the init itself logs.
    engine::LogCapture capture;
    const auto started = std::chrono::steady_clock::now();
    common->InitCommonSetting();
    EXPECT_LT(std::chrono::steady_clock::now() - started, varel::testing::kMustCome)
        << "a pass for each level";
    // The slash belongs to the second colour. "100/300" is cut into "100" and "300", and the slash
    // is put back inside the second tag.
    EXPECT_EQ(common->ExpText->text(),
              "<color=#d5deff>" + c.shown.substr(0, c.shown.find('/')) + "</color><color=#8c9fec>/" +
                  c.shown.substr(c.shown.find('/') + 1) + "</color>");
    // The bound leaves room for a few unrelated errors, but one error for each missing level would
    // go far beyond it.
    EXPECT_LT(capture.Count(engine::LogLevel::Error), 10u);
  }
}

TEST_F(SettingsScreenTest, ABackgroundChoiceShowsAtOnceAndARefusalPutsTheOldOneBack) {
  // Backgrounds 1 and 2 are owned, so a tap on the second is a choice and not a purchase.
  settings->own_bg_list = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
  settings->curbgID = 1;
  // This name is static and outlives a single view or test, so it is set to match curbgID before
  // the screen opens.
  g::Live2DCapture::MainViewBGName = "bg1";
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  auto* common = Panel<g::CommonSetting>(view, "Common");
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common->IdText->text(), "ID  0") << "two spaces";
  EXPECT_TRUE(common->enabled());
  // The locked third background is listed too: ownership decides what a tap does, not what is
  // shown.
  ASSERT_EQ(common->BGScrollViewContent->childCount(), 3);
  auto* second = common->BGScrollViewContent->GetChild(1)->gameObject()->GetComponent<g::BGSelectBtn>();
  auto* first = common->BGScrollViewContent->GetChild(0)->gameObject()->GetComponent<g::BGSelectBtn>();
  EXPECT_EQ(second->gameObject()->name(), "2");
  EXPECT_TRUE(Active(first->Mark.get()));

  // The pick is applied before any answer exists. Name and mark are checked here without a reply
  // or a step in between.
  second->OnThisBgBtnClick();
  EXPECT_EQ(g::Live2DCapture::MainViewBGName, "bg2");
  EXPECT_TRUE(Active(second->Mark.get()));
  ModifyReply(false);
  EXPECT_EQ(settings->GetCurBGImageID(), 1);
  EXPECT_EQ(g::Live2DCapture::MainViewBGName, "bg1") << "the home screen goes back to the background that stays";
  EXPECT_TRUE(Active(first->Mark.get()));
  EXPECT_FALSE(Active(second->Mark.get()));
  // Still one packet: putting the old background back is local and must not ask the server for
  // another change.
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_OPTIONS_MODIFY), 1);

  // From no background chosen, a refusal brings back the picture shown before the pick.
  settings->curbgID = 0;
  // Id 0 has no row in the table, and "default" is not the picture of any row. The old picture can
  // come back only if its name was remembered at the moment of the pick; looking it up by id would
  // find nothing.
  g::Live2DCapture::MainViewBGName = "default";
  second->OnThisBgBtnClick();
  EXPECT_EQ(g::Live2DCapture::MainViewBGName, "bg2");
  ModifyReply(false);
  EXPECT_EQ(g::Live2DCapture::MainViewBGName, "default");
}

// A change is an action: the pick or the confirm tapped again before the answer sends nothing more.
TEST_F(SettingsScreenTest, AChangeTappedTwiceBeforeItsAnswerIsSentOnce) {
  settings->own_bg_list = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
  settings->curbgID = 1;
  settings->is_first_rename = true;
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  auto* common = Panel<g::CommonSetting>(view, "Common");
  ASSERT_NE(common, nullptr);
  ASSERT_EQ(common->BGScrollViewContent->childCount(), 3);
  auto* second = common->BGScrollViewContent->GetChild(1)->gameObject()->GetComponent<g::BGSelectBtn>();
  common->OnChangeNameBtnClick();
  // Typed once for the four confirms below. A refusal keeps the panel open, so the same name can
  // be confirmed again.
  common->m_settingChangeName.NewNameInputField->text("Ann");
  struct Case {
    const char* name;
    std::function<void()> tap;
  };
  // Both changes travel as the same message, so the two cases run one after the other and each is
  // fully answered before the next begins.
  const Case cases[] = {
      {"a background", [&] { second->OnThisBgBtnClick(); }},
      {"a new name", [&] { common->OnConfirmChangeNameBtnClick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken for each case because the packets add up: the first case goes from 0 to 2, the second
    // from 2 to 4.
    const int before = SentCount(LOGIC_MSG_C2L_OPTIONS_MODIFY);
    c.tap();
    c.tap();
    EXPECT_EQ(SentCount(LOGIC_MSG_C2L_OPTIONS_MODIFY), before + 1);
    // A refusal, not a success, so that the third tap is still a real change. After a success the
    // tapped background would already be the current one.
    ModifyReply(false);
    c.tap();
    EXPECT_EQ(SentCount(LOGIC_MSG_C2L_OPTIONS_MODIFY), before + 2) << "answered, the next tap sends";
    // Answers the third tap, so that nothing is still awaited when the next case starts.
    ModifyReply(false);
  }
}

TEST_F(SettingsScreenTest, ABoughtBackgroundUnlocksAndARefusalSaysSo) {
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  auto* common = Panel<g::CommonSetting>(view, "Common");
  ASSERT_NE(common, nullptr);
  // Background 2 again, but here own_bg_list was never filled, so the row starts locked.
  auto* diamonds = common->BGScrollViewContent->GetChild(1)->gameObject()->GetComponent<g::BGSelectBtn>();
  ASSERT_FALSE(diamonds->unlocked);
  // The purchase is confirmed directly, with the same success callback for both attempts. It
  // captures a raw pointer, which holds because the view stays open until the end of the test.
  diamonds->ComfirmBuy(game::CallBack<>([diamonds] { diamonds->OnBuySuccess(); }));
  // Left empty on purpose of the check: an unset protobuf bool reads as false, so this reply is a
  // refusal.
  l2c_options_buy reply;
  net->Receive(LOGIC_MSG_L2C_OPTIONS_BUY, reply.SerializeAsString());
  driver.Step();
  EXPECT_FALSE(diamonds->unlocked);
  diamonds->ComfirmBuy(game::CallBack<>([diamonds] { diamonds->OnBuySuccess(); }));
  reply.set_is_result(true);
  net->Receive(LOGIC_MSG_L2C_OPTIONS_BUY, reply.SerializeAsString());
  driver.Step();
  EXPECT_TRUE(diamonds->unlocked);
  EXPECT_FALSE(Active(diamonds->Mark.get())) << "bought, not chosen";
  // One text for each attempt, in order. The refusal has a fixed text of its own and the purchase
  // a numbered tip.
  EXPECT_EQ(Tips(), (std::vector<std::string>{g::BGSelectBtn::kPurchaseRefused, Tip(2112)}));
}

TEST_F(SettingsScreenTest, TheAvatarScreenListsAndARefusedPickGoesBack) {
  // The service state and the channel are set before the view is shown, since both lists are built
  // from them.
  settings->curHeadImageID = 11;
  settings->curHeadFrameID = 30;
  settings->own_head_list = std::make_shared<std::vector<int>>(std::vector<int>{11, 12});
  settings->own_headFrame_list = std::make_shared<std::vector<int>>(std::vector<int>{40, 30});
  sdk->SDKParams.CchId = 6;
  auto* view = g::ViewMgr::ShowView<g::AvatarSetView>();
  ASSERT_NE(view, nullptr);
  view->InitView();
  // Names of the visible rows in display order. Inactive children are left out, because they may
  // exist under the content without being part of the list.
  auto names = [](engine::Transform* content) {
    std::vector<std::string> out;
    for (int i = 0; i < content->childCount(); ++i)
      if (content->GetChild(i)->gameObject()->activeSelf()) out.push_back(content->GetChild(i)->gameObject()->name());
    return out;
  };
  EXPECT_EQ(names(view->AvatarScrollContent.get()), (std::vector<std::string>{"9999", "11", "12"}));
  // Channel 6 decides the rest of the frame list: 20 matches through "5|6" and 10 is open to any
  // channel. They follow in table order, 20 before 10. Frame 40 belongs to channel 8 and would be
  // missing if it were not owned.
  view->OnShowHeadFramePanelBtnClick();
  // Owned first in id order (40 of another channel too), then the open rows of this channel.
  EXPECT_EQ(names(view->HeadFrameScrollContent.get()), (std::vector<std::string>{"30", "40", "20", "10"}));

  view->OnShowAvatarPanelBtnClick();
  // Index 0 is the own picture, so avatars 11 and 12 sit at 1 and 2.
  auto* twelve = view->AvatarScrollContent->GetChild(2)->gameObject()->GetComponent<g::AvatarPickBtn>();
  auto* eleven = view->AvatarScrollContent->GetChild(1)->gameObject()->GetComponent<g::AvatarPickBtn>();
  twelve->OnAvatarBtnClick();
  EXPECT_TRUE(Active(twelve->SelectedMark1.get()));
  ASSERT_EQ(SentCount(LOGIC_MSG_C2L_OPTIONS_MODIFY), 1);
  ModifyReply(false);
  EXPECT_EQ(settings->GetCurHeadImageID(), 11);
  EXPECT_TRUE(Active(eleven->SelectedMark1.get())) << "the refused pick goes back to the avatar that stays";
  EXPECT_FALSE(Active(twelve->SelectedMark1.get()));
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_OPTIONS_MODIFY), 1) << "going back sends nothing";
  EXPECT_EQ(Tips(), std::vector<std::string>{Tip(g::SettingService::kAvatarRefusedText)}) << "said (by the service), not silent";

  // A server's error for the change is a refusal too (said again once the first tip has gone).
  driver.StepDelta(0.5f, 20);
  twelve->OnAvatarBtnClick();
  // An error is reported under the number of the request, unlike an ordinary reply, which arrives
  // under the number of the answer.
  net->ReceiveError(LOGIC_MSG_C2L_OPTIONS_MODIFY);
  driver.Step();
  EXPECT_TRUE(Active(eleven->SelectedMark1.get()));
  // One tip for the refused result and one for the error.
  EXPECT_EQ(Tips().size(), 2u);
}

// The own picture leads the list whichever of its ids the record names; a pick of it sends 9999, what the
// server keeps, and one granted or a record naming it later marks it without a word.
TEST_F(SettingsScreenTest, TheOwnPictureLeadsTheAvatarListAndAPickOfItSendsItsId) {
  settings->curHeadFrameID = 30;
  settings->own_head_list = std::make_shared<std::vector<int>>(std::vector<int>{11, 12});
  auto* view = g::ViewMgr::ShowView<g::AvatarSetView>();
  ASSERT_NE(view, nullptr);
  auto pick = [&](int k) {
    return view->AvatarScrollContent->GetChild(k)->gameObject()->GetComponent<g::AvatarPickBtn>();
  };
  // Collects the id of every marked row instead of checking one, so a mark left behind on the old
  // row would show as a second entry.
  auto marked = [&] {
    std::vector<int> out;
    for (int i = 0; i < view->AvatarScrollContent->childCount(); ++i)
      if (view->AvatarScrollContent->GetChild(i)->gameObject()->activeSelf() && Active(pick(i)->SelectedMark1.get()))
        out.push_back(pick(i)->m_avatarID);
    return out;
  };
  // Unpacks the recorded changes as "type:value". Comparing the whole list catches a wrong option
  // type, a wrong value and a packet too many in one go.
  auto sent = [&] {
    std::vector<std::string> out;
    for (const auto& p : net->sentPackets) {
      c2l_options_modify m;
      if (p.proto == LOGIC_MSG_C2L_OPTIONS_MODIFY && m.ParseFromString(p.bytes))
        out.push_back(std::to_string(m.type()) + ":" + m.value());
    }
    return out;
  };
  using Ids = std::vector<int>;
  // The record may name the own picture as 0 or as 9999, and both must end in the same marked row
  // with id 9999. A tap on it is then no change, so nothing is sent.
  for (int worn : {0, g::kOwnPictureAvatarId}) {
    SCOPED_TRACE(worn);
    settings->curHeadImageID = worn;
    view->InitView();
    ASSERT_GE(view->AvatarScrollContent->childCount(), 3);
    EXPECT_EQ(pick(0)->m_avatarID, g::kOwnPictureAvatarId);
    EXPECT_FALSE(pick(0)->m_locked);
    EXPECT_EQ(marked(), Ids{g::kOwnPictureAvatarId});
    pick(0)->OnAvatarBtnClick();
    EXPECT_EQ(sent(), std::vector<std::string>{}) << "worn already: nothing to ask";
  }

  // Wearing 11 makes the own picture a real choice. The mark moves to it before the reply and
  // stays after the success.
  settings->curHeadImageID = 11;
  view->InitView();
  EXPECT_EQ(marked(), Ids{11});
  pick(0)->OnAvatarBtnClick();
  EXPECT_EQ(sent(), std::vector<std::string>{std::to_string(OPTIONS_HEAD_IMAGE) + ":9999"});
  EXPECT_EQ(marked(), Ids{g::kOwnPictureAvatarId});
  ModifyReply(true);
  EXPECT_EQ(settings->GetCurHeadImageID(), g::kOwnPictureAvatarId);
  EXPECT_EQ(marked(), Ids{g::kOwnPictureAvatarId});

  // The next login's record, naming the own picture by either id.
  l2c_options_upd record;
  // This record wears 12 and then, further down, 0. It goes straight to the service, and InitView
  // is not called again, so the open view has to follow the service by itself.
  record.add_own_head_image(11);
  record.set_cur_head_image(12);
  settings->Apply(record);
  EXPECT_EQ(marked(), Ids{12});
  record.set_cur_head_image(0);
  settings->Apply(record);
  EXPECT_EQ(marked(), Ids{g::kOwnPictureAvatarId});
  // Still only the earlier pick: a change that comes from the server is shown but neither sent
  // back nor announced.
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(Tips(), std::vector<std::string>{});
}

TEST_F(SettingsScreenTest, BindingAGuestNeedsBothTheIdAndTheTokenAndFollowsTheResult) {
  sdk->loginType = g::LoginType::Tourist;
  sdk->CanLoginWithApple = false;
  struct Bind {
    std::string uid, token;
    int bindType;
  };
  std::vector<Bind> binds;
  // Records the final step of a bind instead of running it, so the list shows exactly which logins
  // got that far.
  varel::testing::ReplaceJoin rebind(g::SettingsJoins::Get().repeatGuestLoginToBind,
                                     [&](const std::string& uid, const std::string& token, int type) {
                                       binds.push_back({uid, token, type});
                                     });
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  auto* page = Panel<g::BindAcountSetting>(view, "BindAcount");
  ASSERT_NE(page, nullptr);
  // Follows from CanLoginWithApple being false when the page opened.
  EXPECT_FALSE(Active(page->transform()->Find("BindBtns/Apple")));
  EXPECT_FALSE(sdk->TouriseRedDot);
  // Two because BindReward 7 leads to the group "70|71".
  ASSERT_EQ(page->rewards.size(), 2u);
  EXPECT_FALSE(Active(page->rewardsRoot->GetChild(2))) << "two rewards: the third slot is hidden";
  auto* frame = page->rewardsRoot->GetChild(0)->Find("Quality")->gameObject()->GetComponent<engine::Image>();
  EXPECT_NE(frame->sprite(), nullptr) << "a currency's quality frame ships";
  // The text searched for is the log line about a picture that was not found. It backs up the
  // sprite check above.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "没有找到图片"));

  // Three logins that must not bind: one without a token, one without an id, and one that has both
  // but reports state 0.
  const char* answers[] = {R"({"msgID":101,"state":1,"uid":"u1"})", R"({"msgID":101,"state":1,"token":"t1"})",
                           R"({"msgID":101,"state":0,"uid":"u1","token":"t1"})"};
  for (const char* answer : answers) {
    // Each answer follows its own click, so it arrives as the outcome of a login the player has
    // started.
    page->OnClickByAcount(static_cast<int>(g::LoginType::Google));
    sdk->OnResult(answer);
    driver.Step();
  }
  EXPECT_TRUE(binds.empty());
  EXPECT_FALSE(sdk->AcountBindSwitch);
  page->OnClickByAcount(static_cast<int>(g::LoginType::FaceBook));
  sdk->OnResult(R"({"msgID":101,"state":1,"uid":"u1","token":"t1"})");
  driver.Step();
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].uid, "u1");
  // The third argument tells which kind of account is bound: a FaceBook login passes 3.
  EXPECT_EQ(binds[0].bindType, 3);
  EXPECT_TRUE(sdk->AcountBindSwitch);

  // Only result 1 binds. After 14 the bind type is still None, and after 1 it is Facebook, taken
  // from the login clicked last, while the button of that account gets its mask.
  page->BindResult(14);
  EXPECT_EQ(sdk->AcountBindType, g::DefaultAccountBindType::None);
  page->BindResult(1);
  EXPECT_EQ(sdk->AcountBindType, g::DefaultAccountBindType::Facebook);
  EXPECT_TRUE(page->dic[static_cast<int>(g::LoginType::FaceBook)]->IsMask);
  page->OnClickByAcount(static_cast<int>(g::LoginType::Google));
  std::vector<std::string> tips = Tips();
  // The queue keeps one of equal tips waiting at a time.
  std::vector<std::string> expected{Tip(2659), Tip(2675), Tip(2658), Tip(2660)};
  EXPECT_EQ(tips, expected);
}

TEST_F(SettingsScreenTest, ThePhonePageChecksLengthsThenBindsAndCountsDown) {
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  auto* page = Panel<g::BindPhoneSetting>(view, "Phone");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->status, g::BindPhoneSetting::Status::noBind);
  // One digit short of the 11 used further down, so the code request must stop before the network.
  page->phoneNumber->text("1380000000");  // 10
  page->SendCode();
  page->code->text("123");
  // Number and code are both too short at this point. The next check has a full number and fails
  // on the three-digit code alone. Neither may send anything, which is why the two packet counts
  // are added and compared with 0.
  page->CheckCode();
  page->phoneNumber->text("13800000000");
  page->CheckCode();
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_BIND_PHONE_SEND_MSG) + SentCount(LOGIC_MSG_C2L_BIND_PHONE_VERIFY), 0);
  EXPECT_EQ(Tips(), (std::vector<std::string>{Tip(2182), Tip(2184)}));

  page->SendCode();
  l2c_bind_phone_send_msg sent;
  sent.set_success_flag(true);
  net->Receive(LOGIC_MSG_L2C_BIND_PHONE_SEND_MSG, sent.SerializeAsString());
  driver.Step();
  auto* countDown = page->sendBtn->gameObject()->GetComponent<g::SendCodeBtn>();
  // A non-zero send time is what starts the countdown.
  EXPECT_NE(countDown->lastSendTime, 0);
  // The countdown is drawn as frames pass, so one more step is needed before the button is
  // disabled and reads 60.
  driver.Step();
  EXPECT_FALSE(page->sendBtn->interactable());
  EXPECT_EQ(countDown->targetText->text(), "60");
  EXPECT_TRUE(Active(page->confirmBtn->gameObject()));

  page->code->text("1234");
  page->CheckCode();
  l2c_bind_phone_verify verified;
  verified.set_success_flag(true);
  net->Receive(LOGIC_MSG_L2C_BIND_PHONE_VERIFY, verified.SerializeAsString());
  driver.Step();
  EXPECT_EQ(page->status, g::BindPhoneSetting::Status::binded);
  // The reply carries only a success flag here, so the stored number has to be the one that was
  // typed in.
  EXPECT_EQ(settings->GetBindedPhone(), "13800000000");
  EXPECT_TRUE(Active(page->collectFlag->gameObject()));
  EXPECT_EQ(page->phoneText->GetComponentInChildren<engine::Text>(true)->text(), "13800000000");
}

TEST_F(SettingsScreenTest, QualityPreviewAppliesAtOnceAndClosingRestoresAndTheLevelInUseTakesNoTap) {
  engine::DeviceFacts facts;
  facts.screenWidth = 1080;
  facts.screenHeight = 1920;
  engine::device::SetFacts(facts);
  auto quality = g::QualityManager::Create(true);
  quality->Init();
  // Set before the screen opens, because the panel takes its starting level from the manager.
  quality->SetQuality(g::QualityManager::ModelLevel::HIGHT);
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  auto* panel = Panel<g::QualitySetting>(view, "Quality");
  ASSERT_NE(panel, nullptr);
  // Levels run from 1 and the images from 0, so level 3 is shown by qualityImgs[2].
  EXPECT_EQ(panel->curLevel, 3);
  EXPECT_TRUE(Active(panel->qualityImgs[2].icon.get()));
  engine::GameObject* close = panel->qualityImgs[0].sample->transform()->Find("CloseSample")->gameObject();
  EXPECT_FALSE(close->activeInHierarchy()) << "the sample's close shows with the sample alone";
  // Takes an image index, not a level: 0 previews LOW. The preview changes the manager's real
  // quality, not just a picture, which is why closing has to put HIGHT back.
  panel->LookSample(0);
  EXPECT_EQ(quality->GetCurQuality(), g::QualityManager::ModelLevel::LOW);
  EXPECT_TRUE(close->activeInHierarchy());
  close->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(quality->GetCurQuality(), g::QualityManager::ModelLevel::HIGHT);
  EXPECT_FALSE(Active(panel->qualityImgs[0].sample.get())) << "the sample closed";
  // Takes a level, unlike LookSample: 2 marks qualityImgs[1]. Nothing is restored after this,
  // since it is a choice and not a preview.
  panel->SetQuality(2);
  EXPECT_EQ(panel->curLevel, 2);
  EXPECT_TRUE(Active(panel->qualityImgs[1].icon.get()));
  EXPECT_FALSE(Active(panel->qualityImgs[2].icon.get()));
  // Only the levels not in use take a tap.
  EXPECT_FALSE(panel->qualityImgs[1].bg->IsInteractable());
  EXPECT_TRUE(panel->qualityImgs[2].bg->IsInteractable());
}

// The voice language's list opens from the template it carries and its items choose.
TEST_F(SettingsScreenTest, TheVoiceLanguageListOpensAndAnItemChooses) {
  auto* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  auto* voice = Panel<g::VoiceSetting>(view, "Voice");
  ASSERT_NE(voice, nullptr);
  engine::Dropdown* languages = voice->VoiceDropdown.get();
  ASSERT_NE(languages, nullptr);
  // Two known options replace the shipped ones, so the number of rows and the caption can be
  // predicted.
  languages->ClearOptions();
  languages->AddOptions(std::vector<std::string>{"Chinese", "Japanese"});
  // Clears what opening the screen logged, so the count below covers Show alone.
  log.Clear();
  languages->Show();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  ASSERT_TRUE(languages->IsExpanded());
  std::vector<engine::Toggle*> items;
  for (auto* item : languages->listObject()->GetComponentsInChildren<engine::Toggle>())
    if (item->gameObject()->activeInHierarchy()) items.push_back(item);
  ASSERT_EQ(items.size(), 2u);
  // Switching an item's toggle on is what choosing means here. Index 1 becomes the value, and the
  // caption follows it to "Japanese".
  items[1]->isOn(true);
  EXPECT_EQ(languages->value(), 1);
  EXPECT_EQ(languages->captionText()->text(), "Japanese");
}

}  // namespace
}  // namespace varel::testing
