// A call's speakers: whose model each side borrows or makes and how it is given back, the background along
// the script's first branches, the voice and the mouth that follows it, freezing and waking the contact.
#include <nlohmann/json.hpp>

#include "config/tables/chapter_tables.h"
#include "config/tables/messenger_tables.h"
#include "core/audio_manager.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/messenger/ui_sound_call.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_mouth.h"
#include "game/models/model_runtime.h"
#include "game/stages/tests/stage_test_support.h"
#include "game/story/graph/story_types.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Builds a UISoundCall by hand with just the roots and the background image these tests need, next
// to a Live2DCapture stage it can borrow models from. Tests hang models on the stage, set the two
// role ids and call the single steps of the call screen directly, so each step must be given what
// it relies on: the models before the mouth, and a current action before the voice.
class SoundCallSpeakersTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    UseGameResources();
    AudioManager::Create(true);
    // Line stores its clip path in the zh field, so the language has to match for a voice to be
    // found.
    AudioManager::gi()->CurLanguage = AudioLanguage::ZH;
    // Muted sound makes VoiceSound skip the voice, which would fail the voiced-line checks.
    AudioManager::gi()->Mute(false);
    stage = Live2DCapture::Create(true).get();
    call = engine::GameObject::Create("UISoundCall")->AddComponent<UISoundCall>();
    // The two roots get different layers, 3 and 5. A model takes over the layer of its root, so
    // its layer tells which side it was hung on.
    call->goMainActorRoot = Child("MainRoot", 3);
    call->goModelRoot = Child("ModelRoot", 5);
    call->imgBackground = Child("Background", 5)->gameObject()->AddComponent<engine::Image>();
  }

  engine::Transform* Child(const char* name, int layer) {
    auto* made = engine::GameObject::Create(name);
    made->layer(layer);
    made->transform()->SetParent(call->transform(), false);
    return made->transform();
  }

  // A model hung on the stage for `role`, with its own holder, shown or hidden as the stage had it.
  engine::GameObject* StageModel(int role, bool active) {
    // The holder is the model's home on the stage. The call moves the model under its own root and
    // must put it back under this object.
    auto* holder = engine::GameObject::Create("Holder" + std::to_string(role));
    auto* model = engine::GameObject::Create("Role" + std::to_string(role));
    model->transform()->SetParent(holder->transform(), false);
    model->SetActive(active);
    // InitOtherLive2DModel changes the sorting on this component, and the tests read it back.
    model->AddComponent<CubismRenderController>();
    auto* record = engine::GameObject::Create("AnchorRole" + std::to_string(role))->AddComponent<Live2DCaptureHolder>();
    record->roleId = role;
    record->holder = holder;
    record->live2D = model;
    // Registered by role id, which is how the call comes to borrow this model and not make one.
    stage->avatarHolderMap[role] = record;
    return model;
  }

  // A one-line script spoken by `speaker`.
  void Line(int speaker, MouthVoiceType type, const std::string& voice = "") {
    // A fresh script for every line. It frees the previous one unless something else holds it, so
    // currentAction must be set again below.
    script = std::make_shared<StoryActions>();
    StoryActionData line;
    line.actionID = 1;
    line.actionType = StoryActionType::Dialog;
    line.actorID = speaker;
    line.mouthVoiceType = type;
    // The default empty path means a line without a voice.
    line.locationRecordingPath->zh = voice;
    script->actionDatas.push_back(line);
    call->storyActions = script;
    // Points into the script's own vector, at the stored copy and not at the local line. Adding
    // actions afterwards could move the elements and leave this pointer dangling.
    call->currentAction = &script->actionDatas.front();
  }

  Live2DCapture* stage = nullptr;
  UISoundCall* call = nullptr;
  std::shared_ptr<StoryActions> script;
};

TEST_F(SoundCallSpeakersTest, BorrowedModelsGoBackWithTheirFlagsAndMadeOnesAreHiddenOrDropped) {
  // One model is hidden and the other shown, so borrowing is tried from both states.
  engine::GameObject* heroine = StageModel(1, false);
  engine::GameObject* five = StageModel(5, true);
  call->mainRoleId = 1;
  call->mainActor = StoryActors::GetActor(1);
  call->otherRoleId = 5;
  call->otherActor = StoryActors::GetActor(2);
  call->InitOtherLive2DModel();
  call->InitMainLive2DModel();
  ASSERT_EQ(call->l2dModel.get(), five);
  ASSERT_EQ(call->mainActorL2dModel.get(), heroine);
  // It was hidden on the stage, so the call has to show it.
  EXPECT_TRUE(heroine->activeSelf());
  EXPECT_EQ(heroine->transform()->parent(), call->goMainActorRoot.get());
  EXPECT_EQ(heroine->transform()->localScale(), (engine::Vector3{11, 11, 11}));
  EXPECT_EQ(heroine->layer(), 3);
  EXPECT_EQ(five->transform()->parent(), call->goModelRoot.get());
  EXPECT_EQ(five->layer(), 5);
  EXPECT_EQ(five->transform()->position(), (engine::Vector3{300, -120, 0}));
  EXPECT_FLOAT_EQ(five->transform()->localScale().x, 0.9f);
  // The depth scale is flattened to 0 while x is 0.9, so a check of x alone would not describe the
  // placement.
  EXPECT_EQ(five->transform()->localScale().z, 0);
  EXPECT_EQ(five->GetComponent<CubismRenderController>()->SortingMode(), CubismSortingMode::BackToFrontOrder);
  EXPECT_EQ(five->GetComponent<CubismRenderController>()->sortings, 2);

  call->gameObject()->SetActive(false);  // hiding the call gives the models back
  EXPECT_EQ(heroine->transform()->parent(), stage->GetRoleHolder(1)->transform());
  // Each model returns to the holder of its own role, not to a common place.
  EXPECT_EQ(five->transform()->parent(), stage->GetRoleHolder(5)->transform());
  // The call must let go of a returned model, or a later step could still change one that belongs
  // to the stage again.
  EXPECT_EQ(call->l2dModel.get(), nullptr);

  // Contacts above the stage's roles get a model of their own: hidden on return up to 99, dropped above.
  Actor made = *StoryActors::GetActor(2);
  // The call keeps a pointer to this local copy, which therefore has to live as long as the call
  // uses it. Working on a copy keeps the id changes below out of the shared actor list.
  call->otherActor = &made;
  // 50 and 120 lie on either side of the limit of 99 and were not hung on the stage.
  for (int role : {50, 120}) {
    // The call was hidden above and again at the end of each round, so it has to be shown before
    // the next model is made.
    call->gameObject()->SetActive(true);
    call->otherRoleId = made.acttorID = role;
    call->InitOtherLive2DModel();
    // Held separately because the call clears its own reference on return. This one still tells a
    // hidden model from a destroyed one.
    engine::Ref<engine::GameObject> model = call->l2dModel;
    ASSERT_TRUE(model) << role;
    EXPECT_NE(model.get(), five);
    EXPECT_EQ(model->transform()->parent(), call->goModelRoot.get());
    call->gameObject()->SetActive(false);
    if (role == 50) {
      ASSERT_TRUE(model);
      EXPECT_FALSE(model->activeSelf());
    } else {
      EXPECT_FALSE(model) << "a made model above 99 is destroyed";
    }
  }
}

TEST_F(SoundCallSpeakersTest, BackgroundIsTheFirstChangeAlongFirstBranchesAndALoopEndsTheWalk) {
  script = std::make_shared<StoryActions>();
  auto node = [&](int id, std::vector<int> next, StoryActionType type, const char* bg = nullptr) {
    StoryActionData a;
    a.actionID = id;
    a.nextIDs = next;
    a.actionType = type;
    for (int i = 1; i < id; ++i) a.advanceIDs.push_back(i);
    if (bg) {
      // The change comes second in the list, behind an unrelated event, so looking at the first
      // event alone would miss it.
      StoryActionEvent other;
      other.actionEventType = StoryActionEventType::None;
      StoryActionEvent change;
      change.actionEventType = StoryActionEventType::ChangeBackground;
      change.bgPath = bg;
      a.storyActionEvents = {other, change};
    }
    script->actionDatas.push_back(a);
  };
  // The walk goes 1, 2, 4 and stops at "sea". Node 3 lies on the second branch and node 5 comes
  // after the first change, so a "park" picture would mean that one of them was used.
  node(1, {2, 3}, StoryActionType::Dialog);
  node(2, {4}, StoryActionType::ClickChoice);
  node(3, {}, StoryActionType::Event, "Atlas/Story/Bg/park");  // a second branch: never looked at
  node(4, {5}, StoryActionType::Event, "Atlas/Story/Bg/sea");
  node(5, {}, StoryActionType::Event, "Atlas/Story/Bg/park");
  call->storyActions = script;
  call->InitBackground();
  ASSERT_NE(call->imgBackground->sprite(), nullptr);
  EXPECT_NE(call->imgBackground->sprite()->name().find("sea"), std::string::npos);

  engine::Sprite* sea = call->imgBackground->sprite();

  // A loop back before any change ends the walk and leaves the picture as it was.
  script->GetStoryActionData(4)->storyActionEvents.clear();
  // The route is now 1, 2, 4 and back to 2, with no change on the way. Node 5 still has a
  // background but can no longer be reached.
  script->GetStoryActionData(4)->nextIDs = {2};
  call->InitBackground();
  EXPECT_EQ(call->imgBackground->sprite(), sea);

  // Node 2 now carries the change itself, so the walk stops there before it reaches the loop.
  script->GetStoryActionData(2)->actionType = StoryActionType::Event;
  StoryActionEvent missing;
  missing.actionEventType = StoryActionEventType::ChangeBackground;
  missing.bgPath = "Atlas/Story/Bg/none";
  script->GetStoryActionData(2)->storyActionEvents = {missing};
  call->InitBackground();
  // A change whose picture cannot be loaded clears the image. That differs from a walk that finds
  // no change, which leaves the old picture in place.
  EXPECT_EQ(call->imgBackground->sprite(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Atlas/Story/Bg/none"));
}

TEST_F(SoundCallSpeakersTest, MouthTypesDriveTheControllerAndTheShapeValue) {
  StoryActors::storyActors()->actors.push_back(Actor{});
  StoryActors::storyActors()->actors.back().acttorID = 7;
  // Two shape values: Normal reads the first, 0.1, and Smile the second, 0.4. Sad has no entry,
  // which gives the error case.
  StoryActors::storyActors()->actors.back().mouthOpenPara = {0.1f, 0.4f};
  engine::GameObject* heroine = StageModel(1, true);
  engine::GameObject* seven = StageModel(7, true);
  auto* shape = seven->AddComponent<MouthParamControl>();
  call->mainRoleId = 1;
  call->otherRoleId = 7;
  call->InitMainLive2DModel();
  call->InitOtherLive2DModel();

  struct Case {
    MouthVoiceType type;
    bool open;
    bool controller;
    bool shapeOn;
    // The shape value after VoiceMouth. -0.68 means it was left alone, since that is what it is
    // set to before each case.
    float value;
    bool error;
  };
  for (const Case& c : {Case{MouthVoiceType::Smile, true, true, true, 0.4f, false},
                        Case{MouthVoiceType::Sad, true, true, true, 0, true},
                        Case{MouthVoiceType::NoPara, true, true, false, -0.68f, false},
                        Case{MouthVoiceType::Normal, false, false, false, 0.1f, false},
                        Case{MouthVoiceType::None, true, false, false, -0.68f, false}}) {
    const int at = static_cast<int>(c.type);
    // Reset for each case, so an untouched value can be told from one written by this case or the
    // one before.
    shape->vlaue = -0.68f;
    // Without this, the error logged for Sad would still be found in the cases after it.
    log.Clear();
    Line(7, c.type);
    call->VoiceMouth(c.open);
    // StageModel does not add this component, so finding it shows that VoiceMouth puts it on the
    // speaker's model itself.
    auto* controller = seven->GetComponent<CubismMouthController>();
    ASSERT_NE(controller, nullptr) << at;
    EXPECT_EQ(controller->BlendMode, CubismParameterBlendMode::Override) << at;
    EXPECT_EQ(controller->enabled(), c.controller) << at;
    EXPECT_EQ(shape->enabled(), c.shapeOn) << at;
    EXPECT_FLOAT_EQ(shape->vlaue, c.value) << at;
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "不正确的说话参数"), c.error) << at;
    // No voice: the mouth moves by itself.
    ASSERT_NE(seven->GetComponent<CubismAutoMouthInput>(), nullptr);
    // Holds for the closed and None cases too: whether the mouth is seen moving depends on the
    // controller, not on this input.
    EXPECT_TRUE(seven->GetComponent<CubismAutoMouthInput>()->enabled());
  }
  EXPECT_EQ(heroine->GetComponent<CubismMouthController>(), nullptr) << "the other speaker's mouth is untouched";
}

TEST_F(SoundCallSpeakersTest, AVoicedLineDrivesTheMouthFromTheVoiceAndItsEndClosesIt) {
  engine::GameObject* heroine = StageModel(1, true);
  engine::GameObject* two = StageModel(2, true);
  call->mainRoleId = 1;
  call->otherRoleId = 2;
  call->InitMainLive2DModel();
  call->InitOtherLive2DModel();
  // Speaker 1 is the main role, so the voice has to drive the heroine's model and leave the
  // contact's alone.
  Line(1, MouthVoiceType::Normal, "AudioClip_ZH/Story/1_1/line01");
  call->VoiceSound();
  ASSERT_TRUE(call->isPlayingVoice);
  auto* input = heroine->GetComponent<CubismAudioMouthInput>();
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->enabled());
  EXPECT_FLOAT_EQ(input->Gain, StoryActors::GetActor(1)->gain());
  // The mouth listens to the same source that plays the voice, so its opening follows the sound
  // actually heard.
  EXPECT_EQ(input->AudioInput.get(), AudioManager::gi()->VoiceSource()->Source.get());
  EXPECT_TRUE(heroine->GetComponent<CubismMouthController>()->enabled());
  // The contact does not speak this line and does not even get a controller.
  EXPECT_EQ(two->GetComponent<CubismMouthController>(), nullptr);
  // Lets the clip run out by itself, with 400 steps as the limit so that a voice that does not end
  // fails the test and does not hang it.
  ASSERT_TRUE(driver.StepUntil([&] { return !call->isPlayingVoice; }, 400));
  EXPECT_FALSE(heroine->GetComponent<CubismMouthController>()->enabled());

  // Stopped by a tap: the voice goes at once and the mouth closes.
  call->VoiceSound();
  ASSERT_TRUE(call->isPlayingVoice);
  // No step follows, so both the sound and the mouth must have stopped by the time this returns.
  call->StopVoiceSound();
  EXPECT_FALSE(AudioManager::gi()->VoiceSource()->Source->isPlaying());
  EXPECT_FALSE(heroine->GetComponent<CubismMouthController>()->enabled());

  // A missing clip, or sound muted: the line types with the automatic mouth; only the missing clip is logged.
  Line(2, MouthVoiceType::Normal, "AudioClip_ZH/Story/1_1/gone");
  // The line still counts as spoken: the mouth controller is on and fed by the automatic input in
  // place of the voice.
  call->VoiceSound();
  EXPECT_FALSE(call->isPlayingVoice);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到语音文件："));
  EXPECT_TRUE(two->GetComponent<CubismAutoMouthInput>()->enabled());
  EXPECT_TRUE(two->GetComponent<CubismMouthController>()->enabled());
  // The message for the missing clip must be gone before the muted case can show that it logs
  // none.
  log.Clear();
  AudioManager::gi()->Mute(true);
  // This clip exists and played above, so the missing voice can come from the mute alone.
  Line(1, MouthVoiceType::Normal, "AudioClip_ZH/Story/1_1/line01");
  call->VoiceSound();
  EXPECT_FALSE(call->isPlayingVoice);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "找不到语音文件："));
  EXPECT_TRUE(heroine->GetComponent<CubismAutoMouthInput>()->enabled());
  // The audio input left on by the earlier voiced line is switched off, so it does not compete
  // with the automatic one.
  EXPECT_FALSE(input->enabled());
}

TEST_F(SoundCallSpeakersTest, TheRingingContactHoldsStillAndWakesWhenAnswered) {
  engine::GameObject* two = StageModel(2, true);
  auto* parameters = engine::GameObject::Create("Parameters");
  parameters->transform()->SetParent(two->transform(), false);
  auto* mouth = parameters->AddComponent<ModelParameter>();
  // Default and current value differ, so a return to 0.25 shows that the parameter was reset.
  mouth->DefaultValue = 0.25f;
  mouth->Value = 0.9f;
  auto* sway = two->AddComponent<CubismHarmonicMotionController>();
  auto* blink = two->AddComponent<CubismEyeBlinkController>();
  auto* animator = two->AddComponent<engine::Animator>();
  // Half-shut eyes would stay that way once blinking stops, so pausing has to open them to 1.
  blink->EyeOpening = 0.2f;
  call->otherRoleId = 2;
  // Pausing acts on the model the call holds, so the model has to be taken from the stage first.
  call->InitOtherLive2DModel();

  call->PauseLive2D();
  EXPECT_FLOAT_EQ(mouth->Value, 0.25f);
  EXPECT_FALSE(sway->enabled());
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(blink->enabled());
  EXPECT_FLOAT_EQ(blink->EyeOpening, 1);

  // Moved away from the default again, which shows that resuming resets the parameters too.
  mouth->Value = 0.9f;
  call->ResumeLive2D();
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(sway->enabled());
  EXPECT_TRUE(blink->enabled());
  EXPECT_FLOAT_EQ(mouth->Value, 0.25f);

  // Without the sway controller the model only rests its parameters.
  engine::Object::DestroyImmediate(sway);
  mouth->Value = 0.9f;
  // The sway controller decides how far pausing goes. Without it the parameters are reset, but the
  // animator and the blinking keep running.
  call->PauseLive2D();
  EXPECT_FLOAT_EQ(mouth->Value, 0.25f);
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(blink->enabled());
}

TEST_F(SoundCallSpeakersTest, ACallRowLoadsItsScriptThenTheSpeakersAndTheBackground) {
  StoryDB::Create();
  // Story 950 has a script that loads, and 951 names one that does not.
  StoryDB::gi()->Init(nlohmann::json{{"Story", {{{"Id", 950}, {"StoryFile", "call_park"}}, {{"Id", 951}, {"StoryFile", "gone"}}}}});
  WeChatVoiceDB::Create();
  // Call 30 leads to the good script and call 31 to the missing one. Call 32, used below, has no
  // row at all.
  WeChatVoiceDB::gi()->Init(nlohmann::json{{"WeChatVoice", {{{"Id", 30}, {"RoleId", 10}, {"StoryId", 950}},
                                                           {{"Id", 31}, {"RoleId", 10}, {"StoryId", 951}}}}});
  engine::GameObject* heroine = StageModel(1, true);
  engine::GameObject* two = StageModel(2, false);
  call->mainRoleId = 1;
  call->otherRoleId = 2;
  // One call does the whole chain: row, story, script, start action, both models and the
  // background. The checks below follow that chain.
  call->LoadStoryData(30);
  ASSERT_NE(call->currentAction, nullptr);
  EXPECT_EQ(call->currentAction->actionID, 1);
  // The actor comes from otherRoleId, set to 2 above, and not from the row's RoleId of 10.
  EXPECT_EQ(call->otherActor, StoryActors::GetActor(2));
  EXPECT_EQ(call->l2dModel.get(), two);
  EXPECT_EQ(call->mainActorL2dModel.get(), heroine);
  ASSERT_NE(call->imgBackground->sprite(), nullptr);
  EXPECT_TRUE(log.Contains("尝试读取路径为WechatData/SoundCalls/call_park"));

  // Two different breaks in the chain: 31 has a story whose script is missing, 32 has no row to
  // lead to a story. They are logged with different messages.
  for (int id : {31, 32}) {
    // Cleared first, so the check shows that a failed load sets no action and not merely that the
    // old one was replaced.
    call->currentAction = nullptr;
    call->LoadStoryData(id);
    EXPECT_EQ(call->currentAction, nullptr) << id;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no story row"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no script or start action"));
}

TEST_F(SoundCallSpeakersTest, ALineMotionGoesToTheSpeakersPlayerOnlyForThePlayersOwnCharacters) {
  engine::GameObject* heroine = StageModel(1, true);
  engine::GameObject* two = StageModel(2, true);
  auto* mine = heroine->AddComponent<CustomAnimationPlayer>();
  auto* theirs = two->AddComponent<CustomAnimationPlayer>();
  // A marker put on both players. Whoever still holds it afterwards was not given a motion.
  auto kept = std::make_shared<CAT2SO>();
  call->mainRoleId = 1;
  call->otherRoleId = 2;
  call->InitMainLive2DModel();
  call->InitOtherLive2DModel();
  Line(1, MouthVoiceType::Normal);
  script->actionDatas.front().dialogs.resize(1);
  // The path leads to no motion, so the result shows whether the speaker's player was written to
  // at all.
  script->actionDatas.front().dialogs.front().localclipPath("CATs/none");
  call->currentAction = &script->actionDatas.front();
  mine->m_CAT2SO = theirs->m_CAT2SO = kept;
  call->PlayDialogMotion();
  EXPECT_EQ(mine->m_CAT2SO, nullptr) << "a missing motion is stored as none";
  // The contact's player keeps the marker, because the line belongs to speaker 1.
  EXPECT_EQ(theirs->m_CAT2SO, kept);
  mine->m_CAT2SO = kept;
  // Speaker, line and model stay as they were and just the main role id changes. With id 10 the
  // motion is no longer handed over, so the marker stays.
  call->mainRoleId = 10;
  call->PlayDialogMotion();
  EXPECT_EQ(mine->m_CAT2SO, kept);
}

}  // namespace
}  // namespace varel::game
