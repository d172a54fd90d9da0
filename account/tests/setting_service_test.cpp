/*
 * Checks how the player's settings are loaded, changed and bought, by feeding SettingService
 * protobuf answers over a test network and watching what it sends, raises and shows. A test calls
 * the service, reads the request from net->sentPackets, then delivers an answer and steps the
 * driver so that its effects can be asserted. Effects land in the fixture's recorders: events for
 * Messenger notifications, bgNames for the home background hook and tips for tip text ids. The
 * recorders only grow, so a test that checks a later step clears them or counts in what came
 * before. Where a starting choice is needed, the current ids are written straight into the
 * service's fields.
 */
#include "account/setting_service.h"

#include <nlohmann/json.hpp>

#include "account/account_joins.h"
#include "account/sdk_manager.h"
#include "config/tables/profile_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "frame/frame_joins.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "resources/resources_joins.h"
#include "tests/support/sent_frames.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

class SettingServiceTest : public varel::testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // Some tests assert on ordinary log text, so logging is switched on for them. The flag is
    // static and would outlast the test, hence the reset in TearDown.
    Logger::Enable = true;
    SettingService::Create();
    service = SettingService::gi();
    joins.Replace(AccountJoins::Get().setMainViewBGName,
                  [this](const std::string& name) { bgNames.push_back(name); });
    sdk = SDKManager::Create(true);
    // Each event is stored as its name and id in one string, so a single vector comparison checks
    // the order, the count and the payload together. An avatar event for 12 becomes
    // "SETTING_AVATAR_SELECT 12".
    for (const char* name : {Notif::SETTING_AVATAR_SELECT, Notif::SETTING_AVATAR_FRAME_SELECT, Notif::SETTING_BG_SELECT})
      Messenger::AddEventListener(name, CallBack<int>([this, name](int id) {
                                    events.push_back(std::string(name) + " " + std::to_string(id));
                                  }));
    // This goes into the same list as the setting events, so that its place after them can be
    // asserted.
    Messenger::AddEventListener(Notif::MODULE_INIT_FINISHED, CallBack<>([this] { events.push_back("INIT"); }));
    BackgroundImageDB::Create();
    // Background 3 is the only row, and its PicL is the name the home hook must receive when an
    // options reply selects id 3.
    BackgroundImageDB::gi()->Init(json{{"BackgroundImage", {{{"Id", 3}, {"PicL", "bg_3_large"}}}}});
  }
  void TearDown() override {
    Logger::Enable = false;
    NetTest::TearDown();
  }
  // The step after the received bytes lets the service handle them, so a test can assert as soon
  // as Reply returns.
  void Reply(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // Reads the newest packet only, so it must be called before the service sends anything else.
  template <class Msg>
  Msg LastSent(int proto) {
    Msg out;
    EXPECT_FALSE(net->sentPackets.empty());
    // EXPECT does not stop the test, and back() on an empty vector is undefined, so a default
    // message is returned once the failure has been recorded.
    if (net->sentPackets.empty()) return out;
    EXPECT_EQ(net->sentPackets.back().proto, proto);
    out.ParseFromString(net->sentPackets.back().bytes);
    return out;
  }
  // The worn avatar and frame are also the only owned ones, while the owned backgrounds are passed
  // separately and may hold more than the current one: Record(12, 4, 3, {3, 5}) wears background 3
  // and owns 3 and 5.
  static l2c_options_upd Record(int avatar, int frame, int bg, std::vector<int> ownedBg) {
    l2c_options_upd r;
    r.set_cur_head_image(avatar);
    r.set_cur_head_frame(frame);
    r.set_cur_background(bg);
    for (int id : ownedBg) r.add_own_background(id);
    r.add_own_head_image(avatar);
    r.add_own_head_frame(frame);
    r.set_is_first_rename(true);
    r.set_phone_num("13800000000");
    r.set_reward(true);
    return r;
  }
  // The answer carries a result and nothing about which setting it concerns. Avatar, frame,
  // background and name changes all share it, so the service has to match it to the request that
  // is waiting.
  void ModifyReply(bool ok) {
    l2c_options_modify reply;
    reply.set_is_result(ok);
    Reply(LOGIC_MSG_L2C_OPTIONS_MODIFY, reply);
  }

  std::shared_ptr<SettingService> service;
  engine::Ref<SDKManager> sdk;
  std::vector<std::string> events;
  std::vector<std::string> bgNames;
  std::vector<int> tips;
  // Declared after tips on purpose: members are destroyed in reverse order, so the vector the
  // lambda writes to exists for as long as the replacement does. Being a member, it is in place
  // before SetUp runs.
  varel::testing::ReplaceJoin<decltype(ResourcesJoins::tip)> tip{ResourcesJoins::Get().tip,
                                                                [this](int id) { tips.push_back(id); }};
};

TEST_F(SettingServiceTest, TheOptionsReplyFillsEverythingAndRaisesAvatarThenFrameThenInit) {
  service->InitializeData();
  ASSERT_EQ(net->sentPackets.size(), 1u);
  EXPECT_EQ(net->sentPackets[0].proto, LOGIC_MSG_C2L_OPTIONS_INIT);
  EXPECT_EQ(net->sentPackets[0].callbackProto, LOGIC_MSG_L2C_OPTIONS_INIT);

  // Taken before the reply and checked after it: the service must put a new list in place rather
  // than fill the one a caller may already hold.
  auto seenBefore = service->GetOwnedBGList();
  std::vector<int> ownedWhenAvatarRaised;
  // A second listener on the same event copies the owned avatars at the moment the event is
  // raised. The copy is still empty although the reply owns avatar 12, so a listener must not
  // count on fresh owned lists here.
  Messenger::AddEventListener(Notif::SETTING_AVATAR_SELECT, CallBack<int>([&](int) {
                                ownedWhenAvatarRaised = *service->GetOwnedAvatarList();
                              }));
  l2c_options_init reply;
  *reply.mutable_infos() = Record(12, 4, 3, {3, 5});
  Reply(LOGIC_MSG_L2C_OPTIONS_INIT, reply);

  // No SETTING_BG_SELECT appears although the reply selects background 3; on initialisation the
  // background reaches the home screen through the name hook instead.
  EXPECT_EQ(events, (std::vector<std::string>{"SETTING_AVATAR_SELECT 12", "SETTING_AVATAR_FRAME_SELECT 4", "INIT"}));
  EXPECT_TRUE(ownedWhenAvatarRaised.empty()) << "events come before the owned lists are replaced";
  EXPECT_EQ(service->GetCurBGImageID(), 3);
  EXPECT_EQ(*service->GetOwnedBGList(), (std::vector<int>{3, 5}));
  EXPECT_TRUE(seenBefore->empty()) << "a list fetched earlier keeps its content";
  EXPECT_TRUE(service->CanChangeNameFree());
  EXPECT_EQ(service->GetBindedPhone(), "13800000000");
  EXPECT_TRUE(service->IsRewardCollected());
  EXPECT_EQ(bgNames, std::vector<std::string>{"bg_3_large"});

  // A push is a full snapshot: absent lists empty, no init event, the home background name untouched,
  // the same avatar raises nothing.
  events.clear();
  // Only the avatar is set, so the other fields arrive as protobuf defaults. The frame falls from
  // 4 to 0 and raises its event with 0, while avatar 12 equals the one held and stays silent.
  l2c_options_upd push;
  push.set_cur_head_image(12);
  Reply(LOGIC_MSG_L2C_OPTIONS_UPD, push);
  EXPECT_EQ(events, std::vector<std::string>{"SETTING_AVATAR_FRAME_SELECT 0"});
  EXPECT_TRUE(service->GetOwnedBGList()->empty());
  EXPECT_EQ(service->GetCurBGImageID(), 0);
  EXPECT_EQ(service->GetBindedPhone(), "");
  EXPECT_FALSE(service->IsRewardCollected());
  // The one name is still that of the first reply, even though the push moved the current
  // background from 3 to 0.
  EXPECT_EQ(bgNames.size(), 1u);
  EXPECT_TRUE(log.Contains("设置更新："));
}

TEST_F(SettingServiceTest, AnErrorOptionsReplyChangesNothingAndDoesNotCountAsInitialised) {
  service->InitializeData();
  // ReceiveError takes the id of the request, whereas Receive takes the id of the reply message.
  net->ReceiveError(LOGIC_MSG_C2L_OPTIONS_INIT);
  driver.Step();
  // The missing INIT entry is the point here: a failed reply must not announce that the settings
  // module has finished.
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "设置初始化error"));
}

TEST_F(SettingServiceTest, ChangesSendOnlyNewIdsAndAnswersApplyAsTheServerSays) {
  // Writing the fields directly gives a starting choice without an options reply, so no events are
  // recorded on the way.
  service->curHeadImageID = 5;
  service->curHeadFrameID = 2;
  service->curbgID = 3;
  service->ChangeAvatar(5);
  service->ChangeHeadFrame(2);
  service->ChangeBGImage(3);
  EXPECT_TRUE(net->sentPackets.empty()) << "the current ids send nothing";

  service->ChangeAvatar(kOwnPictureAvatarId);
  auto sent = LastSent<c2l_options_modify>(LOGIC_MSG_C2L_OPTIONS_MODIFY);
  EXPECT_EQ(sent.type(), OPTIONS_HEAD_IMAGE);
  // Ids of every kind travel as decimal text in the value field, with the type field telling the
  // server which setting is meant.
  EXPECT_EQ(sent.value(), "9999");
  ModifyReply(true);
  EXPECT_EQ(service->GetCurHeadImageID(), kOwnPictureAvatarId);
  EXPECT_TRUE(events.empty()) << "an accepted avatar is stored without the event";
  EXPECT_TRUE(tips.empty());

  service->ChangeHeadFrame(7);
  EXPECT_EQ(LastSent<c2l_options_modify>(LOGIC_MSG_C2L_OPTIONS_MODIFY).type(), OPTIONS_HEAD_FRAME);
  ModifyReply(true);
  // Unlike the avatar, an accepted frame raises its event with the new id.
  EXPECT_EQ(events, std::vector<std::string>{"SETTING_AVATAR_FRAME_SELECT 7"});

  events.clear();
  service->ChangeBGImage(8);
  EXPECT_EQ(LastSent<c2l_options_modify>(LOGIC_MSG_C2L_OPTIONS_MODIFY).value(), "8");
  ModifyReply(true);
  EXPECT_EQ(service->GetCurBGImageID(), 8);
  // An accepted background is stored without an event, as the avatar is.
  EXPECT_TRUE(events.empty());
}

TEST_F(SettingServiceTest, ARefusedOrFailedChangeKeepsTheIdAndRaisesItAgainSoTheShownChoiceReverts) {
  service->curHeadImageID = 5;
  service->curHeadFrameID = 2;
  service->curbgID = 3;
  // Each request is answered before the next is made, because the answers carry nothing that tells
  // the three settings apart.
  service->ChangeAvatar(6);
  ModifyReply(false);
  service->ChangeHeadFrame(9);
  ModifyReply(false);
  service->ChangeBGImage(4);
  // An error answer must end like a refusal: the old background 3 stays and is raised again, so a
  // list that already shows 4 goes back.
  net->ReceiveError(LOGIC_MSG_C2L_OPTIONS_MODIFY);
  driver.Step();
  EXPECT_EQ(service->GetCurHeadImageID(), 5);
  EXPECT_EQ(service->GetCurHeadFrameID(), 2);
  EXPECT_EQ(service->GetCurBGImageID(), 3);
  EXPECT_EQ(events, (std::vector<std::string>{"SETTING_AVATAR_SELECT 5", "SETTING_AVATAR_FRAME_SELECT 2",
                                              "SETTING_BG_SELECT 3"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "设置背景返回错误"));
  EXPECT_EQ(tips, std::vector<int>{SettingService::kAvatarRefusedText}) << "only the avatar's refusal is said";
}

// The avatar's answer is told to whoever asked: the grant to its caller, a refusal or an error by the tip
// here, once, so that no asker springs back silently (the photo screen asks without a list to go back in).
TEST_F(SettingServiceTest, AnAvatarChangeTellsTheGrantToItsCallerAndSaysARefusalOnce) {
  struct Case {
    const char* name;
    int answer;  // 1 granted, 0 refused, -1 an error
    int worn;    // after the answer
    std::vector<std::string> told;
    std::vector<int> tips;
  };
  const Case cases[] = {
      {"granted", 1, kOwnPictureAvatarId, {"granted"}, {}},
      {"refused", 0, 5, {"SETTING_AVATAR_SELECT 5"}, {SettingService::kAvatarRefusedText}},
      {"error", -1, 5, {"SETTING_AVATAR_SELECT 5"}, {SettingService::kAvatarRefusedText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The granted case leaves the own picture worn. Without this reset the next case would ask for
    // what is already worn, send nothing and be granted at once.
    service->curHeadImageID = 5;
    events.clear();
    tips.clear();
    service->ChangeAvatar(kOwnPictureAvatarId, CallBack<>([this] { events.push_back("granted"); }));
    EXPECT_TRUE(events.empty()) << "nothing is told before the answer";
    if (c.answer < 0) {
      net->ReceiveError(LOGIC_MSG_C2L_OPTIONS_MODIFY);
      driver.Step();
    } else {
      ModifyReply(c.answer == 1);
    }
    // The extra steps leave room for a late or repeated callback, event or tip, which the exact
    // comparisons below would then catch.
    for (int i = 0; i < 5; ++i) driver.Step();
    EXPECT_EQ(service->GetCurHeadImageID(), c.worn);
    EXPECT_EQ(events, c.told);
    EXPECT_EQ(tips, c.tips);
  }

  // The avatar worn already, the own picture by either id: nothing to ask, granted at once.
  tips.clear();
  // Worn 0 is paired with a request for kOwnPictureAvatarId, the other id of the own picture; the
  // other two ask for exactly what they wear. The callback must still run, since a caller may be
  // waiting for it to move on.
  for (int worn : {0, kOwnPictureAvatarId, 11}) {
    SCOPED_TRACE(worn);
    net->sentPackets.clear();
    events.clear();
    service->curHeadImageID = worn;
    service->ChangeAvatar(worn == 0 ? kOwnPictureAvatarId : worn, CallBack<>([this] { events.push_back("granted"); }));
    EXPECT_TRUE(net->sentPackets.empty());
    EXPECT_EQ(events, std::vector<std::string>{"granted"});
    // A worn 0 stays 0: treating the two ids as equal does not rewrite the stored one.
    EXPECT_EQ(service->GetCurHeadImageID(), worn);
  }
  // The same equality the other way round, and without a callback, which must be accepted as well.
  service->curHeadImageID = kOwnPictureAvatarId;
  service->ChangeAvatar(0);
  EXPECT_TRUE(net->sentPackets.empty()) << "0 is the own picture too";
  EXPECT_TRUE(tips.empty());
}

TEST_F(SettingServiceTest, RenameAndPurchaseCallBackByTheAnswerAndErrorsOnlyLog) {
  std::vector<std::string> calls;
  auto ok = CallBack<>([&] { calls.push_back("ok"); });
  auto fail = CallBack<std::string>([&](std::string text) { calls.push_back("fail[" + text + "]"); });
  service->ChangeName("Ann", ok, fail);
  EXPECT_EQ(LastSent<c2l_options_modify>(LOGIC_MSG_C2L_OPTIONS_MODIFY).type(), OPTIONS_NAME);
  ModifyReply(false);
  service->ChangeName("Ann", ok, fail);
  ModifyReply(true);
  // The third rename ends in an error, and calls still holds only the two earlier entries: neither
  // callback runs, so a caller gets no signal in that case.
  service->ChangeName("Ann", ok, fail);
  net->ReceiveError(LOGIC_MSG_C2L_OPTIONS_MODIFY);
  driver.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"fail[]", "ok"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "改名返回错误"));

  calls.clear();
  service->PurchaseBackgroundImage(6, ok, CallBack<>([&] { calls.push_back("refused"); }));
  auto buy = LastSent<c2l_options_buy>(LOGIC_MSG_C2L_OPTIONS_BUY);
  EXPECT_EQ(buy.type(), OPTIONS_BACKGROUND);
  EXPECT_EQ(buy.id(), 6);
  // The reply is left at its defaults, so its result is false and both purchases below count as
  // refused.
  l2c_options_buy reply;
  Reply(LOGIC_MSG_L2C_OPTIONS_BUY, reply);
  service->PurchaseBackgroundImage(6);  // no callbacks: a refusal does nothing
  Reply(LOGIC_MSG_L2C_OPTIONS_BUY, reply);
  EXPECT_EQ(calls, std::vector<std::string>{"refused"});
  EXPECT_TRUE(service->GetOwnedBGList()->empty()) << "ownership changes only by the server's records";
}

// Each change is an action: tapped again while its request is awaited it sends nothing, until an answer or a
// refusal; a log-out (a request left unanswered ends in one) lets it go too.
TEST_F(SettingServiceTest, AChangeTappedAgainWhileItsRequestIsAwaitedSendsOnce) {
  service->curHeadImageID = 5;
  service->curHeadFrameID = 2;
  service->curbgID = 3;
  // Pairs a user action with its request and reply ids, so that one helper can run the same check
  // over all of them.
  struct Case {
    const char* name;
    int request, reply;
    std::function<void()> tap;
  };
  // The ids asked for (4, 6 and 9) differ from the current 3, 5 and 2 set above; a tap on the
  // current choice would send nothing and prove nothing.
  const std::vector<Case> cases = {
      {"background", LOGIC_MSG_C2L_OPTIONS_MODIFY, LOGIC_MSG_L2C_OPTIONS_MODIFY,
       [this] { service->ChangeBGImage(4); }},
      {"avatar", LOGIC_MSG_C2L_OPTIONS_MODIFY, LOGIC_MSG_L2C_OPTIONS_MODIFY,
       [this] { service->ChangeAvatar(6); }},
      {"frame", LOGIC_MSG_C2L_OPTIONS_MODIFY, LOGIC_MSG_L2C_OPTIONS_MODIFY,
       [this] { service->ChangeHeadFrame(9); }},
      {"rename", LOGIC_MSG_C2L_OPTIONS_MODIFY, LOGIC_MSG_L2C_OPTIONS_MODIFY,
       [this] { service->ChangeName("Ann", {}, {}); }},
      {"background purchase", LOGIC_MSG_C2L_OPTIONS_BUY, LOGIC_MSG_L2C_OPTIONS_BUY,
       [this] { service->PurchaseBackgroundImage(6); }},
      {"phone code", LOGIC_MSG_C2L_BIND_PHONE_SEND_MSG, LOGIC_MSG_L2C_BIND_PHONE_SEND_MSG,
       [this] { service->RequestSendCode("13900000000"); }},
      {"phone binding", LOGIC_MSG_C2L_BIND_PHONE_VERIFY, LOGIC_MSG_L2C_BIND_PHONE_VERIFY,
       [this] { service->RequestBindPhone("13900000000", "1234"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    varel::testing::ExpectOneRequestUntilAnswered(
        *net, [this] { driver.Step(); }, c.request, c.reply, c.tap);
  }
  // Another background is a change of its own.
  const int before = varel::testing::HeldCount(LOGIC_MSG_C2L_OPTIONS_MODIFY);
  service->ChangeBGImage(4);
  service->ChangeBGImage(5);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_OPTIONS_MODIFY), before + 2);
  Messenger::DispatchEvent(Notif::LOG_OUT);
  // Background 4 is already awaited, so only the log-out lets it be asked again. Two holds before
  // it and one after make before + 3; without the release the count would stay at before + 2.
  service->ChangeBGImage(4);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_OPTIONS_MODIFY), before + 3) << "a log-out lets it go";
}

TEST_F(SettingServiceTest, PhoneRequestsCarryTheSdkValuesAndLogNoNumberNorCode) {
  sdk->openId = "uid-secret";
  // GameId 0 is replaced by a fallback, sent as "939" below, while the 77 set later in this test
  // goes out as it is.
  sdk->SDKParams.GameId = 0;
  sdk->SDKParams.AppId = 12;
  sdk->SDKParams.CchId = 34;
  int sent = 0;
  service->RequestSendCode("13912345678", CallBack<>([&] { ++sent; }));
  auto req = LastSent<c2l_bind_phone_send_msg>(LOGIC_MSG_C2L_BIND_PHONE_SEND_MSG);
  EXPECT_EQ(req.phone_num(), "13912345678");
  EXPECT_EQ(req.uid(), "uid-secret");
  EXPECT_EQ(req.papp_id(), "939");
  EXPECT_EQ(req.app_id(), "12");
  EXPECT_EQ(req.cch_id(), "34");
  EXPECT_EQ(req.source(), "test");
  l2c_bind_phone_send_msg sendReply;
  sendReply.set_success_flag(true);
  sendReply.set_err_code(10008);  // ignored on success
  Reply(LOGIC_MSG_L2C_BIND_PHONE_SEND_MSG, sendReply);
  EXPECT_EQ(sent, 1);
  EXPECT_TRUE(tips.empty());

  sdk->SDKParams.GameId = 77;
  std::vector<PTGameElement> got;
  bool called = false;
  service->RequestBindPhone("13912345678", "4321", CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> a) {
                              called = true;
                              got = a;
                            }));
  auto verify = LastSent<c2l_bind_phone_verify>(LOGIC_MSG_C2L_BIND_PHONE_VERIFY);
  EXPECT_EQ(verify.papp_id(), "77");
  EXPECT_EQ(verify.code(), "4321");
  l2c_bind_phone_verify verifyReply;
  verifyReply.set_success_flag(true);
  verifyReply.add_awards()->set_ncount(50);
  Reply(LOGIC_MSG_L2C_BIND_PHONE_VERIFY, verifyReply);
  EXPECT_TRUE(called);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ncount(), 50);
  // The reply carries no phone number, so the bound number has to be the one remembered from the
  // request.
  EXPECT_EQ(service->GetBindedPhone(), "13912345678");
  EXPECT_TRUE(service->IsRewardCollected());

  EXPECT_TRUE(log.Contains("Send bind phone code"));
  EXPECT_TRUE(log.Contains("Bind phone callback"));
  // The full values are searched for after both exchanges, so a log line added to either the
  // sending or the answering side would be caught.
  for (const char* secret : {"13912345678", "uid-secret", "4321"})
    EXPECT_FALSE(log.Contains(secret)) << secret << " reached the log";
}

TEST_F(SettingServiceTest, RefusedPhoneRequestsTipByErrorCodeAndChangeNothing) {
  struct Case {
    bool verify;
    int errCode;
    int text;
  };
  // The text depends on the request as well as on the code: 10008 gives 2192 when a code is asked
  // for but 2190 when the phone is verified, and 10011 gives 2191 or 2186. The two mappings must
  // stay separate.
  const Case cases[] = {{false, 10008, 2192}, {false, 10009, 2193}, {false, 10010, 2194}, {false, 10011, 2191},
                        {true, 10011, 2186},  {true, 10012, 2187},  {true, 10013, 2188},  {true, 10014, 2189},
                        {true, 10008, 2190}};
  // Counted over all the cases, so a single success callback on any refusal fails the check after
  // the loop.
  int called = 0;
  for (const Case& c : cases) {
    tips.clear();
    if (c.verify) {
      service->RequestBindPhone("13900000000", "1234",
                                CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement>) { ++called; }));
      l2c_bind_phone_verify reply;
      // success_flag is left unset and so is false, which is what makes the error code count.
      reply.set_err_code(c.errCode);
      Reply(LOGIC_MSG_L2C_BIND_PHONE_VERIFY, reply);
    } else {
      service->RequestSendCode("13900000000", CallBack<>([&] { ++called; }));
      l2c_bind_phone_send_msg reply;
      reply.set_err_code(c.errCode);
      Reply(LOGIC_MSG_L2C_BIND_PHONE_SEND_MSG, reply);
    }
    EXPECT_EQ(tips, std::vector<int>{c.text}) << c.errCode;
  }
  EXPECT_EQ(called, 0);
  EXPECT_EQ(service->GetBindedPhone(), "");
  EXPECT_FALSE(service->IsRewardCollected());

  tips.clear();
  service->RequestBindPhone("13900000000", "1234");
  // A refusal is a normal reply with a code and shows a tip; an error answer has no such reply to
  // read, and here it must stay silent.
  net->ReceiveError(LOGIC_MSG_C2L_BIND_PHONE_VERIFY);
  driver.Step();
  EXPECT_TRUE(tips.empty()) << "an error answer shows nothing";
}

}  // namespace
}  // namespace varel::game
