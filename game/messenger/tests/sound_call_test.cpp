// A voice call from its template: ringing and answering, the typed lines and the taps that hurry or move
// them on, asides, choices behind locks, events, auto play, the history and its frozen time, the report
// and the closing curtain; and the phone's ways into a call.
#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/messenger/ui_sound_call.h"
#include "game/messenger/we_chat_manager.h"
#include "game/messenger/we_chat_tab.h"
#include "game/messenger/we_chat_view.h"
#include "game/messenger/wechat_service.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"
#include "game/stages/tests/stage_test_support.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "tests/support/view_holders.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/text_animation.h"

namespace varel::game {
namespace {

// Tests share one small set of tables: call 40 plays story 960, call 41 points at no story, and
// contact 101 stands for role 2. Each test opens the view itself and then steps the driver,
// because the curtain, the typing and the tap area only change in the per-frame update.
class SoundCallTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    UseGameResources();
    varel::testing::MakeViewHolders();
    NetworkManager::Create(true);
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    AudioManager::Create(true);
    GameStoryManager::Create();
    AccountDataService::Create();
    // The expected lines below contain this name where the script holds the player placeholder, so
    // changing it breaks the text and length checks.
    AccountDataService::gi()->getAccountData().name = "Mia";
    WechatService::Create();
    // The tip queue is static and outlives a test, so leftovers would upset the counts made by
    // Tips.
    PopupMessageManager::needShows.clear();
    StoryDB::Create();
    // The reward text holds three cases at once: 5_1 is a good pair, 5_2 repeats mark 5, and x
    // cannot be read as a pair. Story 961 has no reward and no call row pointing at it.
    StoryDB::gi()->Init(nlohmann::json{{"Story", {{{"Id", 960}, {"StoryFile", "call_festival"}, {"Reward", "5_1|5_2|x"}},
                                                  {{"Id", 961}, {"StoryFile", "call_park"}}}}});
    WeChatVoiceDB::Create();
    // Call 41 has StoryId 0, which stands for a call without a story; FindRes_voice must return
    // nothing for it.
    WeChatVoiceDB::gi()->Init(nlohmann::json{{"WeChatVoice", {{{"Id", 40}, {"RoleId", 101}, {"StoryId", 960}},
                                                             {{"Id", 41}, {"RoleId", 101}, {"StoryId", 0}}}}});
    WeChatListDB::Create();
    // Role is text in this table, so the view has to parse "2" before it can use it as a role id.
    WeChatListDB::gi()->Init(nlohmann::json{{"WeChatList", {{{"Id", 101}, {"LabelType", 1}, {"Role", "2"}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(nlohmann::json{{"Reward", {{{"Id", 1}, {"Type", 3}, {"Num", 100}},
                                                   {{"Id", 2}, {"Type", 3}, {"Num", 99}}}}});
    TextDB::Create();
    // 2561 is the ringing subtitle and 2562 to 2565 are the talking frames in order. 2165 is the
    // tip for a liking lock with its one parameter, and 2613 is the tip shown when a story call is
    // refused.
    TextDB::gi()->Init(nlohmann::json{{"Text",
                                       {{{"Id", 2561}, {"Text", "calling"}},
                                        {{"Id", 2562}, {"Text", "talking."}},
                                        {{"Id", 2563}, {"Text", "talking.."}},
                                        {{"Id", 2564}, {"Text", "talking..."}},
                                        {{"Id", 2565}, {"Text", "talking...."}},
                                        {{"Id", 2165}, {"Text", "liking <p1>"}},
                                        {{"Id", 2613}, {"Text", "not now"}}}}});
  }

  // The view is kept in a reference that turns empty if the view is destroyed, which is why checks
  // made after a close test the reference before using it.
  UISoundCall* Open() {
    call = ViewMgr::ShowView<UISoundCall>(std::any(), ViewMgr::vTopHolder.get());
    return call.get();
  }

  // The last call report sent, or none.
  static std::optional<c2l_wechat_voice_upd> Report() {
    // Reads the newest held frame of this message type. An empty body is taken as nothing sent, so
    // a test can tell no report from a report with empty lists.
    const std::string body = varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_VOICE_UPD);
    if (body.empty()) return std::nullopt;
    c2l_wechat_voice_upd req;
    req.ParseFromString(body);
    return req;
  }
  static std::vector<int> Ints(const google::protobuf::RepeatedField<int32_t>& v) { return {v.begin(), v.end()}; }

  bool Shown(const engine::Ref<engine::GameObject>& go) const { return go && go->activeSelf(); }
  static void Press(const engine::Ref<engine::Button>& b) { b->Press(); }
  // Whether a tap anywhere on the call is pressable after the next frame.
  bool TapAreaLive() {
    // OnFrame refreshes the button's interactable flag, so one frame must pass before it reflects
    // the latest state.
    driver.Step();
    return call->transform()->Find("TapArea")->gameObject()->GetComponent<engine::Button>()->interactable();
  }

  // Taps until the current line is whole, then once more to move on.
  void Finish() {
    // This holds only while the line is still being typed. On a line that is already whole, the
    // first tap would move on and the second would complete the next line instead.
    call->OnClick();
    call->OnClick();
  }

  size_t Tips(PanelType type) const {
    size_t n = 0;
    for (const auto& tip : PopupMessageManager::needShows) n += tip->type == type;
    return n;
  }

  engine::Ref<UISoundCall> call;
};

TEST_F(SoundCallTest, APhoneCallRingsPlaysItsBranchAndReportsWhatWasReached) {
  Open()->SetModel(40);
  EXPECT_EQ(call->soundcallId, 40);
  EXPECT_EQ(call->otherRoleId, 2);
  EXPECT_EQ(call->mainRoleId, 1);
  EXPECT_EQ(call->callState, UISoundCall::CallState::Calling);
  EXPECT_TRUE(Shown(call->goCallingButtons));
  EXPECT_FALSE(Shown(call->goTalkingButtons));
  EXPECT_EQ(call->textSubTitle->text->text(), "calling");
  EXPECT_FLOAT_EQ(call->imgFade->color().a, 0.7f);
  EXPECT_EQ(call->ResourceDic.size(), 1u) << "5_2 repeats mark 5 and x is malformed";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Reward \"x\" skipped"));
  EXPECT_TRUE(call->imgRealMask->raycastTarget());
  bool opened = false;
  CallBack<> heard([&] { opened = true; });
  Messenger::AddEventListener(Notif::VOICE_CALL_OPEN, heard);
  // Seven frames of 0.1 s carry the timeline past its end, and the open event is sent on the frame
  // that passes it. The listener has to be added before these steps.
  driver.Step(7);  // the curtain's 0.5 s
  Messenger::RemoveEventListener(Notif::VOICE_CALL_OPEN, heard);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(call->imgRealMask->raycastTarget());
  EXPECT_FALSE(TapAreaLive()) << "a tap does nothing while it rings";

  Press(call->btnCallingConfirm);
  EXPECT_EQ(call->callState, UISoundCall::CallState::Talking);
  EXPECT_TRUE(Shown(call->goTalkingButtons));
  EXPECT_TRUE(Shown(call->goMiniDialogOther)) << "the contact speaks first";
  EXPECT_EQ(call->targetedText, "Mia, the festival is tonight.");
  // One character appears per 0.1 s frame, so three frames show exactly "Mia".
  driver.Step(3);
  EXPECT_EQ(call->textOtherDialog->text(), "Mia");
  call->OnClick();  // a tap while typing shows the whole line and stays
  EXPECT_EQ(call->textOtherDialog->text(), "Mia, the festival is tonight.");
  EXPECT_EQ(call->currentAction->actionID, 1);
  call->OnClick();
  ASSERT_EQ(call->currentAction->actionID, 2);
  EXPECT_TRUE(Shown(call->goAsideVoiceDialog));
  EXPECT_EQ(call->targetedText, "【Fireworks crackle.】");
  Finish();
  ASSERT_EQ(call->currentAction->actionID, 3);
  EXPECT_TRUE(Shown(call->goChoices));
  EXPECT_EQ(call->textChoice1->text(), "I'll come, Mia promises");
  EXPECT_FALSE(TapAreaLive()) << "a choice is made by its buttons";

  // The second choice wants liking 5: covered, and a press only tips.
  engine::GameObject* locked = call->btnChoice2->gameObject();
  EXPECT_TRUE(locked->transform()->Find("LockRoot")->gameObject()->activeSelf());
  EXPECT_TRUE(locked->transform()->Find("cover")->gameObject()->activeSelf());
  // A locked choice still has a listener, but it only queues a tip; the action must stay at 3.
  Press(call->btnChoice2);
  EXPECT_EQ(call->currentAction->actionID, 3);
  ASSERT_FALSE(PopupMessageManager::needShows.empty());
  EXPECT_FALSE(call->btnChoice1->transform()->Find("LockRoot")->gameObject()->activeSelf());

  // The first leads through the event (new background, the reward tip) to the player's line.
  EXPECT_NE(call->imgBackground->sprite(), nullptr) << "the script's first picture is up from the start";
  // The first picture is already up, so the sprite is emptied here; otherwise the check after the
  // choice would pass even if the event changed nothing.
  call->imgBackground->sprite(nullptr);
  Press(call->btnChoice1);
  ASSERT_EQ(call->currentAction->actionID, 5);
  EXPECT_NE(call->imgBackground->sprite(), nullptr);
  EXPECT_EQ(Tips(PanelType::SimpleRewardTip), 1u);
  EXPECT_TRUE(Shown(call->goMiniDialog));
  EXPECT_TRUE(TapAreaLive()) << "a tap finishes or passes the line";
  EXPECT_EQ(call->dialogState, UISoundCall::DialogState::Self);
  // The list stores the id of the action a choice leads to, not the index of the button: the first
  // button leads to action 4.
  EXPECT_EQ(call->tempChoices, (std::vector<int>{4}));
  // Once as the choice lands on the event, once per event: repeats are kept.
  EXPECT_EQ(call->tempEventNodes, (std::vector<int>{5, 5, 5}));
  ASSERT_GE(call->record.size(), 3u);
  EXPECT_NE(call->record.back().find("I'll come"), std::string::npos) << "the choice enters after its first line";
  EXPECT_NE(call->record[call->record.size() - 2].find("See you there."), std::string::npos);

  bool closed = false;
  call->allCloseHandler += CallBack<engine::GameObject*>([&](engine::GameObject*) { closed = true; });
  // Action 5 has no next action, so the second tap ends the call as finished rather than moving
  // on.
  Finish();
  auto report = Report();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->id(), 40);
  // The report carries 2 for a call played to its end and 1 for one that was left early.
  EXPECT_EQ(report->complete(), 2);
  EXPECT_EQ(Ints(report->choices()), (std::vector<int>{4}));
  EXPECT_EQ(Ints(report->nodes()), (std::vector<int>{5, 5, 5}));
  EXPECT_TRUE(call->shouldCurtainClose);
  call->OnClick();  // taps while the curtain closes change nothing
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_VOICE_UPD), 1);
  // The closing curtain runs the same half second backwards, and only then does the view close and
  // call its handlers.
  driver.Step(8);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(call && call->gameObject()->activeInHierarchy());
}

// Each case lists the exact text after each frame. In the tag case the third step shows the bare
// opening bracket and the fourth jumps to the whole line; in the emoji case the two UTF-16 units
// of the face arrive together.
TEST_F(SoundCallTest, TypingShowsOneCharacterPerStepAndATagWhole) {
  struct Case {
    const char* line;
    std::vector<std::string> steps;
  };
  for (const Case& c : {Case{"0123456789", {"0", "01", "012", "0123", "01234", "012345", "0123456", "01234567",
                                            "012345678", "0123456789"}},
                        Case{"ab<color=red>c</color>", {"a", "ab", "ab<", "ab<color=red>c</color>"}},
                        Case{"é😀x", {"é", "é😀", "é😀x"}}}) {
    Open()->SetModel(40);
    // Answering already starts the script's own first line. The test then swaps the text and
    // processes the action again, which restarts the typing from nothing.
    call->OnCallingConfirm();
    call->currentAction->dialogs.front().dialog(c.line);
    call->ProcessCurrentAction();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      driver.Step();
      EXPECT_EQ(call->textOtherDialog->text(), c.steps[i]) << c.line << " step " << i;
      EXPECT_TRUE(call->isPlayingText);
    }
    driver.Step();  // the step after the whole line ends the typing
    EXPECT_FALSE(call->isPlayingText) << c.line;
    // The loaded script object is shared between openings of the same call, so the original line,
    // with its player placeholder, is put back for the next case and the next test.
    call->currentAction->dialogs.front().dialog("瓦蕾尔, the festival is tonight.");
    // The call must be closed completely before the loop opens it again, or the next SetModel
    // would run on a view that is still closing.
    call->InternalClose(true);
    driver.Step(8);
  }
}

TEST_F(SoundCallTest, DecliningFromThePhoneReportsLeftAndAStoryCallOnlyTips) {
  Open()->SetModel(40);
  Press(call->btnCallingCancel);
  auto report = Report();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->complete(), 1);
  EXPECT_TRUE(report->choices().empty());
  EXPECT_TRUE(report->nodes().empty());
  driver.Step(8);
  EXPECT_FALSE(call && call->gameObject()->activeInHierarchy());

  const int reports = varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_VOICE_UPD);
  // The entry is added before SetModel to show the difference between the two overloads: the
  // phone's clears the history, the story's leaves it.
  Open()->AddHistory("Mia", "kept");
  call->SetModel(2, "call_festival", 1, true);
  EXPECT_TRUE(call->isStartFromStory);
  EXPECT_TRUE(call->isAuto);
  EXPECT_TRUE(GameStoryManager::gi()->StoryIsAuto());
  EXPECT_EQ(call->soundcallId, 40) << "found through the story row's file";
  EXPECT_EQ(call->record.size(), 1u) << "a story's call keeps its history";
  // In a story neither the decline button nor the hang-up button may end the call, so the state
  // stays Calling after the first and no curtain starts after the second.
  Press(call->btnCallingCancel);
  EXPECT_EQ(call->callState, UISoundCall::CallState::Calling);
  Press(call->btnCallingConfirm);
  Press(call->btnTalkingCancel);
  EXPECT_FALSE(call->shouldCurtainClose);
  size_t tips = 0;
  for (const auto& tip : PopupMessageManager::needShows) tips += tip->type == PanelType::INFO;
  EXPECT_GE(tips, 1u);  // the same tip twice is queued once
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_VOICE_UPD), reports);

  // A story's script that is no call of the phone is played but never reported.
  call->InternalClose(false);
  driver.Step(8);
  Open()->SetModel(2, "call_park", 1, false);
  EXPECT_EQ(call->soundcallId, 0);
  call->InternalClose(false);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_VOICE_UPD), reports + 1);
}

TEST_F(SoundCallTest, AutoMovesOnThreeSecondsAfterTheLineAndATapTurnsItOff) {
  Open()->SetModel(40);
  call->SetAuto();
  EXPECT_TRUE(call->isAuto);
  AudioManager::gi()->Mute(true);  // no voice: typing alone decides
  call->OnCallingConfirm();
  // Typing counts UTF-16 units, so the length is measured the same way. After that many frames the
  // line is whole, and one frame more ends the typing and starts the three-second wait.
  const size_t length = engine::Utf16Length(call->targetedText);
  driver.Step(static_cast<int>(length) + 1);
  ASSERT_FALSE(call->isPlayingText);
  // 29 frames are 2.9 s, just short of the wait; the two after them pass it. The margin keeps
  // float rounding from deciding the result.
  driver.Step(29);
  EXPECT_EQ(call->currentAction->actionID, 1);
  driver.Step(2);
  EXPECT_EQ(call->currentAction->actionID, 2) << "3 s after typing ended";

  // Woken after the line changed or auto went off: nothing.
  driver.Step(static_cast<int>(engine::Utf16Length(call->targetedText)) + 1);
  call->OnClick();  // turns auto off; the line is whole, so this tap moves on
  EXPECT_FALSE(call->isAuto);
  EXPECT_EQ(call->currentAction->actionID, 3);
  // Four seconds are longer than the auto wait, so a routine that wrongly survived the tap would
  // show up here.
  driver.Step(40);
  EXPECT_EQ(call->currentAction->actionID, 3) << "a choice waits for the player";
}

// What ends after the hang-up (the voice it stopped, a late auto switch) asks for no next line.
TEST_F(SoundCallTest, AfterTheHangUpAutoMovesNothingOn) {
  Open()->SetModel(40);
  AudioManager::gi()->Mute(true);
  call->OnCallingConfirm();
  driver.Step(static_cast<int>(engine::Utf16Length(call->targetedText)) + 1);
  const int line = call->currentAction->actionID;
  call->InternalClose(true);
  // Auto was off until now, so this switches it on for a whole line while the curtain is closing,
  // a moment at which it would otherwise move on at once.
  call->SetAuto();
  driver.Step(8);
  EXPECT_FALSE(call->gameObject()->activeInHierarchy());
  // Two switches turn auto off and on again on a hidden view. Starting a routine on an inactive
  // object would log the error checked below.
  call->SetAuto();
  call->SetAuto();
  driver.Step(40);
  EXPECT_EQ(call->currentAction->actionID, line);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "can't start a routine"));
}

TEST_F(SoundCallTest, TheHistoryFreezesTimeAndPutsBackTheScaleItFound) {
  Open()->SetModel(40);
  call->AddHistory("Lin", "hello");
  // A scale other than 1 proves that closing restores the value found rather than a fixed one.
  engine::Time::timeScale(0.5f);
  call->ShowHistory();
  EXPECT_TRUE(Shown(call->historyPanel));
  EXPECT_EQ(call->historyPanel->transform()->Find("Scroll View/Viewport/Content")->GetComponent<engine::Text>()->text(),
            "<color=#7A849F>Lin</color>\n<color=#4B557B>hello</color>\n\n");
  EXPECT_EQ(engine::Time::timeScale(), 0);
  call->CloseHistory();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  call->ShowHistory();
  call->gameObject()->SetActive(false);  // hidden with the history open
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  // The time scale is global, so it is set back to normal for the tests that follow.
  engine::Time::timeScale(1);
}

TEST_F(SoundCallTest, ACallThatCannotGoOnWaitsOnThePhoneAndClosesAsLeftInAStory) {
  Open()->SetModel(40);
  call->OnCallingConfirm();
  // No action 99 exists, so the second tap finds nowhere to go while the current action stays as
  // it was.
  call->currentAction->nextIDs = {99};
  call->OnClick();
  call->OnClick();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot go on: no action 99"));
  EXPECT_FALSE(call->shouldCurtainClose) << "a phone call waits for hang-up";
  Press(call->btnTalkingCancel);
  ASSERT_TRUE(Report());
  EXPECT_EQ(Report()->complete(), 1);
  driver.Step(8);

  // The changed script is still the one loaded here, so the same dead end is met from a story,
  // where the view closes itself.
  Open()->SetModel(2, "call_festival", 1, false);
  call->OnCallingConfirm();
  call->OnClick();
  call->OnClick();
  EXPECT_TRUE(call->shouldCurtainClose) << "a story's call closes as left";
  EXPECT_EQ(Report()->complete(), 1);
  // Puts the link from action 1 to action 2 back, since later tests load the same script object.
  call->storyActions->GetStoryActionData(1)->nextIDs = {2};
}

TEST_F(SoundCallTest, ThePhoneOpensACallByModeAndChecksWhatItsScriptShows) {
  auto manager = WeChatManager::Create(true);
  auto paths = manager->FindRes_voice(40);
  ASSERT_TRUE(paths);
  EXPECT_EQ(*paths, (std::vector<std::string>{"Atlas/Story/Bg/park.jpg"}));
  EXPECT_FALSE(manager->FindRes_voice(41)) << "no story row";
  EXPECT_FALSE(manager->FindRes_voice(42)) << "no call row";

  StoryActions story;
  // Builds one action with a background event for each path given and appends it to the story, so
  // the order of calls is the order of the script.
  auto action = [&](StoryActionType type, int actor, std::vector<std::string> bgs = {}) {
    StoryActionData a;
    a.actionType = type;
    a.actorID = actor;
    for (const auto& bg : bgs) {
      StoryActionEvent e;
      e.actionEventType = StoryActionEventType::ChangeBackground;
      e.bgPath = bg;
      a.storyActionEvents.push_back(e);
    }
    story.actionDatas.push_back(a);
  };
  Actor npc;
  npc.acttorID = 300;
  npc.actorType = ActorType::NPC;
  npc.modelPath = "Prefabs/Live2D/npc300";
  // The actor list is shared too; an NPC with a model path is what makes a speaking action ask for
  // a prefab.
  StoryActors::storyActors()->actors.push_back(npc);
  action(StoryActionType::Dialog, 300);
  action(StoryActionType::Event, 0, {"", "Atlas/Story/Bg/sea"});
  action(StoryActionType::VoiceAside, 300);
  action(StoryActionType::Dialog, 1);
  // Paths come back in script order with their extension added. The NPC's prefab is listed twice
  // because repeats are kept, the empty background path is skipped, and role 1 adds nothing. With
  // false, only backgrounds remain.
  EXPECT_EQ(WeChatManager::FindResInStory(story, true),
            (std::vector<std::string>{"Prefabs/Live2D/npc300.prefab", "Atlas/Story/Bg/sea.jpg",
                                      "Prefabs/Live2D/npc300.prefab"}));
  EXPECT_EQ(WeChatManager::FindResInStory(story, false), (std::vector<std::string>{"Atlas/Story/Bg/sea.jpg"}));

  // From the call list: closing goes back to the phone's call list.
  manager->Open(WechatItem::Voice, 40, WeChatManager::EnterMode::Wechat);
  call = ViewMgr::GetView<UISoundCall>();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->transform()->parent(), ViewMgr::vTopHolder.get());
  Press(call->btnCallingCancel);
  driver.Step(8);
  auto* phone = ViewMgr::GetView<WeChatView>();
  ASSERT_NE(phone, nullptr);
  EXPECT_TRUE(phone->gameObject()->activeSelf());
  EXPECT_EQ(phone->uiTab ? phone->uiTab->currentTab : 1, 1);
}

}  // namespace
}  // namespace varel::game
