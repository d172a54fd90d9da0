// The speech screen's panels on the shipped template: the countdown and audience, the gauge and badges, the
// typed line, the answer cards' mapping, the history log, the reactions, and the screen's dialog step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "game/minigames/mini_game_speech_view.h"
#include "game/minigames/speech_panels.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_mouth.h"
#include "game/story/graph/story_types.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;

// Loads the shipped speech screen into a resource root of its own and drives its panels directly,
// with no manager or script behind them. The fixture copies the prefabs, writes the actors and the
// time constants, and makes one copy of the screen for each test. Tests call a panel, move time on
// with the driver, and read the texts, colours and active flags the player would see, along with
// some of the panel's own fields. The tests that need items, an account or a character set these
// up themselves.
class SpeechPanelsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root = DataPath() + "/Res";
    for (const char* path : {"Prefabs/UI/MVCUI/MiniGameSpeechView.prefab", "Prefabs/UI/Common/UIGameItem.prefab"}) {
      const std::string to = root + "/" + path;
      std::filesystem::create_directories(std::filesystem::path(to).parent_path());
      std::filesystem::copy_file(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/" + path, to);
    }
    std::filesystem::create_directories(root + "/StoryData");
    // Speaker names are looked up here by actor id: 3 gives "Ren". For actor 1 the account's own
    // name is shown instead of the one in this file.
    std::ofstream(root + "/StoryData/StoryActors.asset")
        << json{{"$type", "StoryActors"},
                {"actors", {{{"acttorID", 1}, {"actorName", "Her"}}, {{"acttorID", 3}, {"actorName", "Ren"}}}}}.dump();
    engine::resources::SetRoot(root);
    ResourceManager::Create(true);
    ConstantDB::Create();
    // The time for a line is read from ValueFloat, 0.1 s a character, and the time for a choice
    // from Value, 2 s. The 7 beside the first would show up as a far longer line if the wrong
    // column were read.
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "SpeechDialogLastTime"}, {"Value", 7}, {"ValueFloat", 0.1}},
                                              {{"Id", "SpeechChoiceLastTime"}, {"Value", 2}}}}});
    auto* source = ResourceManager::gi()->LoadResources<engine::GameObject>("Prefabs/UI/MVCUI/MiniGameSpeechView.prefab");
    ASSERT_TRUE(source);
    view = engine::Instantiate(source)->GetComponent<MiniGameSpeechView>();
    ASSERT_TRUE(view);
    view->mainPanel->gameObject()->SetActive(true);
    main = view->mainPanel;
  }

  std::string root;
  engine::Ref<MiniGameSpeechView> view;
  engine::Ref<SpeechMain> main;
};

TEST(SpeechPanelRules, CountdownTextsTitlesAndReactions) {
  // Part seconds are cut off, not rounded: 59.6 shows 00:59 and 0.4 shows 00:00. A time below zero
  // shows as 00:00 too.
  const std::pair<float, const char*> times[] = {{75, "01:15"}, {59.6f, "00:59"}, {0.4f, "00:00"}, {600, "10:00"}, {-3, "00:00"}};
  for (auto [seconds, shown] : times) EXPECT_EQ(SpeechAudience::TimeText(seconds), shown) << seconds;
  EXPECT_STREQ(SpeechIntro::TitleFile(2), "记者会.png");
  EXPECT_STREQ(SpeechIntro::TitleFile(4), "人物访谈.png");
  EXPECT_STREQ(SpeechIntro::TitleFile(0), "新闻发布会.png");
  EXPECT_STREQ(SpeechResult::ReactionOf(2), "R1 daxiao");
  EXPECT_STREQ(SpeechResult::ReactionOf(1), "R1 weixiaowaitou");
  EXPECT_STREQ(SpeechResult::ReactionOf(0), "R1 chuitou-biyan");
}

TEST_F(SpeechPanelsTest, TheCountdownCallsBackOnceAndTheAudienceFollowsTheScore) {
  SpeechAudience& audience = *main->audienceControl;
  int up = 0;
  audience.StartTimer(2, [&] { ++up; });
  // From 10, one second at the steady flow of two a second gives the 12 below, while the
  // two-second timer comes down to 00:01.
  audience.SetInit(10);
  driver.StepDelta(0.5f, 2);
  EXPECT_EQ(audience.remainTime->text(), "00:01");
  EXPECT_EQ(audience.audienceCount->text(), "12") << "two a second";
  engine::Time::timeScale(0);
  driver.StepDelta(0.5f, 4);
  EXPECT_EQ(audience.remainTime->text(), "00:01") << "paused with the game";
  engine::Time::timeScale(1);
  // Three seconds for the one that is left: the steps run well past zero, so a callback made on
  // each later frame would count above 1.
  driver.StepDelta(0.5f, 6);
  EXPECT_EQ(up, 1);
  EXPECT_EQ(audience.remainTime->text(), "00:00");
  EXPECT_FALSE(audience.isTimerStart);

  // 125 / 10 in whole numbers is 12. The burst still runs after one second and is over after 2.25,
  // when the flow is back at 2.
  audience.SetSlop(125);
  driver.StepDelta(0.25f, 4);
  EXPECT_FLOAT_EQ(audience.audienceSlop, 12) << "a burst of score / 10";
  driver.StepDelta(0.25f, 5);
  EXPECT_FLOAT_EQ(audience.audienceSlop, 2) << "then back to the steady flow";
}

TEST_F(SpeechPanelsTest, TheGaugeAimsAtTheScoreWithItsMarkAtTheSuccessShare) {
  const float width = engine::RectTransformUtil::GetRect(main->progressBar->rectTransform()).width;
  main->InitScore(400, 700, 60);
  // The mark stands at the success score's share of the full bar: 400 of 700 is 4/7 of its width.
  EXPECT_NEAR(main->progressMark->rectTransform()->anchoredPosition().x, width * 4 / 7, 1e-3);
  // The opening audience is not one fixed number, so a range is tested: a tenth of the score, 60 /
  // 10 = 6, give or take a fifth.
  EXPECT_GE(main->audienceControl->currentAudience, 4.8f);
  EXPECT_LE(main->audienceControl->currentAudience, 7.2f);
  main->SetScore(350, 1, true);
  EXPECT_FLOAT_EQ(main->targetFill, 0.5f);
  EXPECT_FLOAT_EQ(main->highlight->color().a, 1);
  // The bar covers half of the remaining distance each frame, so it nears 0.5 without a set end;
  // after 40 frames the rest is far below the tolerance.
  driver.Step(40);
  EXPECT_NEAR(main->progressBar->fillAmount(), 0.5f, 1e-4) << "half the way each frame";
  // 900 of 700 is more than a full bar, so the aim is held at 1. The last flag is false this time,
  // which turns the highlight off.
  main->SetScore(900, 0, false);
  EXPECT_FLOAT_EQ(main->targetFill, 1);
  EXPECT_FLOAT_EQ(main->highlight->color().a, 0);
}

TEST_F(SpeechPanelsTest, AGaugeWithoutATopScoreStaysEmptyWithItsMarkAtTheStart) {
  // A top score of 0 or less cannot be divided by in any useful way: the mark and the fill stay at
  // 0 instead of taking an infinite or negative share.
  for (int max : {0, -5}) {
    main->InitScore(400, max, 60);
    EXPECT_FLOAT_EQ(main->progressMark->rectTransform()->anchoredPosition().x, 0) << max;
    main->SetScore(350, 1, false);
    EXPECT_FLOAT_EQ(main->targetFill, 0) << max;
    driver.Step(5);
    EXPECT_FLOAT_EQ(main->progressBar->fillAmount(), 0) << max;
  }
}

TEST_F(SpeechPanelsTest, BadgesShowTheBonusOrTheComboThenFade) {
  auto amount = [](engine::GameObject* badge) { return badge->transform()->Find("Amount")->gameObject()->GetComponent<engine::Text>(); };
  main->SetBuff(1, 20);
  EXPECT_TRUE(main->buff_0->activeSelf());
  EXPECT_EQ(amount(main->buff_0.get())->text(), "<size=36>+</size>20");
  // The two kinds take turns: type 1 shows its bonus on buff_0 with a plus, type 2 its combo on
  // buff_1 with an X, and showing one hides the other.
  main->SetBuff(2, 3);
  EXPECT_FALSE(main->buff_0->activeSelf());
  EXPECT_EQ(amount(main->buff_1.get())->text(), "<size=36>X</size>3");
  EXPECT_EQ(amount(main->buff_1.get())->color(), main->t1_textColor) << "a combo above 2";
  // The same badge goes from 3 back to 2, so its colour has to be set again on each call and not
  // just raised for high combos.
  main->SetBuff(2, 2);
  EXPECT_EQ(amount(main->buff_1.get())->color(), main->t0_textColor);
  driver.StepDelta(0.5f, 6);
  EXPECT_FALSE(main->buff_1->activeSelf()) << "faded out 2 s after";
  main->SetBuff(2, 1);
  // Type 0 hides both badges at once. The timer keeps the full 2 s that the combo just before gave
  // it, since no frame has passed in between.
  main->SetBuff(0, 0);
  EXPECT_FALSE(main->buff_0->activeSelf());
  EXPECT_FALSE(main->buff_1->activeSelf());
  EXPECT_FLOAT_EQ(main->buffTimer, 2) << "type 0 starts no fade";
}

TEST_F(SpeechPanelsTest, ATapCompletesATypingLineAndTheNextTapEndsIt) {
  int finished = 0, clicked = 0;
  main->OnClick();  // no line yet
  // The first callback runs when the whole line is on show, by typing or by a tap; the second only
  // when a tap ends a line already complete. Half a second into a two-second line, the text is
  // still partial.
  main->PlayText("Good evening, everyone.", 2, "", [&] { ++finished; }, [&] { ++clicked; }, 2);
  EXPECT_FALSE(main->dialogNameBg->gameObject()->activeSelf()) << "no talker: narration";
  driver.StepDelta(0.5f, 1);
  EXPECT_NE(main->dialogText->text(), "Good evening, everyone.");
  main->OnClick();
  EXPECT_EQ(main->dialogText->text(), "Good evening, everyone.");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(clicked, 0);
  main->OnClick();
  EXPECT_EQ(clicked, 1);
  main->PlayText("Thank you.", 0.2f, "Ren", [&] { ++finished; }, [&] { ++clicked; }, 2);
  EXPECT_TRUE(main->dialogNameBg->gameObject()->activeSelf());
  EXPECT_EQ(main->talkerName->text(), "Ren");
  // 0.4 s is past the line's 0.2 s, so it completes with no tap and the first callback runs once
  // more, for this line.
  driver.StepDelta(0.1f, 4);
  EXPECT_EQ(finished, 2) << "typed out by itself";
}

TEST_F(SpeechPanelsTest, CardsReportTheAnswersIndexWhateverTheirOrder) {
  SpeechChoice& choice = *view->choicePanel;
  choice.gameObject()->SetActive(true);
  std::vector<int> got;
  choice.GoChoice({"A", "B", "C"}, 2, [&](int index) { got.push_back(index); });
  driver.StepDelta(0.25f, 4);
  ASSERT_GT(choice.countDown, 0) << "turned in";
  // Maps each card to the answer it shows, replacing the drawn order once the cards are in place.
  // Card 0 shows answer 2, so tapping it must report 2, while FindOriginal goes the other way:
  // answer 0 is on card 1.
  choice.randomMatchDic = {{0, 2}, {1, 0}, {2, 1}};  // the cards show C, A, B
  EXPECT_EQ(choice.FindOriginal(0), 1);
  choice.MakeChoice(0);
  choice.MakeChoice(1);  // already answered
  driver.StepDelta(0.25f, 4);
  EXPECT_EQ(got, (std::vector<int>{2}));

  choice.GoChoice({"A", "B", "C"}, 2, [&](int index) { got.push_back(index); });
  driver.StepDelta(0.25f, 4);
  choice.randomMatchDic = {{0, 2}, {1, 0}, {2, 1}};
  // Three seconds outlast the two allowed. The default is answer 2, so its card is looked up first
  // and then chosen, which again reports 2.
  driver.StepDelta(0.25f, 12);  // the time runs out: the default's card, 0
  EXPECT_EQ(got, (std::vector<int>{2, 2}));

  // More answers than cards: a default that no card shows takes card 0.
  engine::LogCapture log;
  // Default 3 has no card, as there are only three. The lookup logs its error and card 0 is taken,
  // which shows answer 1 under the order set below.
  choice.GoChoice({"A", "B", "C", "D"}, 3, [&](int index) { got.push_back(index); });
  driver.StepDelta(0.25f, 4);
  choice.randomMatchDic = {{0, 1}, {1, 0}, {2, 2}};
  driver.StepDelta(0.25f, 12);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "寻找原始index出错"));
  EXPECT_EQ(got.back(), 1);
}

TEST_F(SpeechPanelsTest, TheHistoryKeepsEveryLineAndTheReactionClosesItself) {
  SpeechHistory& history = *view->historyPanel;
  history.ShowHistory([] {});
  EXPECT_EQ(history.content->text(), "");
  history.RecordText("Her", "Hello");
  history.RecordText("", "Applause");
  int back = 0;
  history.ShowHistory([&] { ++back; });
  // Each record is two coloured lines and a blank one, oldest first. A line without a speaker
  // keeps its empty name tag, so the layout stays the same.
  EXPECT_EQ(history.content->text(),
            "<color=#c4c8f4>Her</color>\n<color=#ffffff>Hello</color>\n\n<color=#c4c8f4></color>\n<color=#ffffff>Applause</color>\n\n");
  history.Return();
  EXPECT_EQ(back, 1);
  history.ClearRecord();
  history.ShowHistory([] {});
  EXPECT_EQ(history.content->text(), "");

  view->ShowInteraction(3);
  SpeechInteraction& reaction = *main->interation;
  EXPECT_TRUE(reaction.gameObject()->activeSelf());
  EXPECT_TRUE(reaction.fail->activeSelf());
  // 0.6 s in, both pieces of the reaction are on show; after 1.5 s more the panel has switched
  // itself and its picture off, with no call from outside.
  driver.StepDelta(0.1f, 6);
  EXPECT_FLOAT_EQ(reaction.fail->transform()->GetChild(1)->localScale().x, -1) << "the second piece mirrored";
  driver.StepDelta(0.5f, 3);
  EXPECT_FALSE(reaction.gameObject()->activeSelf()) << "gone after its duration";
  EXPECT_FALSE(reaction.fail->activeSelf());
}

TEST_F(SpeechPanelsTest, ALineNamesItsSpeakerTakesItsDurationAndWaitsForTheTap) {
  AccountDataService::Create();
  AccountDataService::gi()->getAccountData().name = "Ada";
  StoryActionData own;
  own.actionType = StoryActionType::Dialog;
  own.actorID = 1;
  own.dialogs.resize(1);
  own.dialogs[0].dialog("twentycharacterslong");
  // The text has exactly twenty characters: 20 × 0.1 = 2 s. A line with a showRate of its own, 0.5
  // below, uses that as its whole duration instead.
  EXPECT_FLOAT_EQ(MiniGameSpeechView::DialogDuration(own), 2) << "0.1 s a character";
  auto speaker = MiniGameSpeechView::SpeakerOf(own);
  EXPECT_EQ(speaker.name, "Ada");
  EXPECT_EQ(speaker.type, 1);
  StoryActionData other = own;
  other.actorID = 3;
  other.dialogs[0].showRate = 0.5f;
  EXPECT_FLOAT_EQ(MiniGameSpeechView::DialogDuration(other), 0.5f);
  EXPECT_EQ(MiniGameSpeechView::SpeakerOf(other).name, "Ren");
  StoryActionData nobody = own;
  nobody.actorID = 0;
  EXPECT_EQ(MiniGameSpeechView::SpeakerOf(nobody).type, 0);

  auto step = view->DoDialog(own);
  // 2.5 s is past the line's 2 s, so the text is complete and only the tap is missing. One tap is
  // then enough to end the step.
  driver.StepDelta(0.5f, 5);
  EXPECT_FALSE(step.IsCompleted()) << "waits for the tap";
  EXPECT_EQ(main->talkerName->text(), "Ada");
  main->OnClick();
  driver.Step();
  EXPECT_TRUE(step.IsCompleted());
  EXPECT_NE(view->historyPanel->record.at(0).find("twentycharacterslong"), std::string::npos);
  // Has no dialogs at all. The step must complete by itself, or a play would stand at a line with
  // nothing to tap away.
  StoryActionData empty;
  empty.actionType = StoryActionType::Dialog;
  EXPECT_TRUE(view->DoDialog(empty).IsCompleted()) << "nothing to read: no tap awaited";
}

TEST_F(SpeechPanelsTest, TheResultListsEachAwardWithItsAmountAndAClothWithItsOwnersTag) {
  ItemDB::Create();
  ItemDB::gi()->Init(json{{"Item", {{{"Id", 101}, {"Name", 1}, {"Icon", "11"}, {"Type", 1}, {"Quality", 3}},
                                    {{"Id", 102}, {"Name", 2}, {"Icon", "21"}, {"Type", 2}, {"Quality", 1}}}}});
  ItemEquipDB::Create();
  // Only 101 has a row here and so an owner, which makes it the cloth; 102 must show its amount
  // and no tag.
  ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 101}, {"RoleId", 2}}}}});
  auto award = [](int id, int count) {
    PTGameElement e;
    e.set_etype(GAME_ELE_T_ITEM);
    e.set_nid(id);
    e.set_ncount(count);
    return e;
  };
  SpeechResult& result = *view->resultPanel;
  result.gameObject()->SetActive(true);
  // The material comes twice, 3 and 2, with the cloth in between: the awards are merged by item
  // into one cell showing 5, although they are not neighbours.
  result.ShowResult(1, {award(102, 3), award(101, 1), award(102, 2)}, [] {});
  ASSERT_EQ(result.RewardContentLocation->childCount(), 2) << "the material's two awards merged";
  UIGameItem *material = nullptr, *cloth = nullptr;
  // Cells are told apart by their item's id, so the test does not depend on the order in which
  // they are laid out.
  for (int i = 0; i < 2; ++i) {
    auto* cell = result.RewardContentLocation->GetChild(i)->gameObject()->GetComponent<UIGameItem>();
    ASSERT_TRUE(cell);
    (cell->ID() == 101 ? cloth : material) = cell;
  }
  ASSERT_TRUE(material && cloth);
  EXPECT_TRUE(material->amount->gameObject()->activeSelf()) << "an item that is no cloth keeps its amount";
  EXPECT_EQ(material->amount->text(), "5");
  EXPECT_FALSE(material->BelongingTagImage->gameObject()->activeSelf());
  EXPECT_TRUE(cloth->BelongingTagImage->gameObject()->activeSelf());
  EXPECT_FALSE(cloth->amount->gameObject()->activeSelf()) << "a cloth's tag in place of its amount";
}

TEST_F(SpeechPanelsTest, TheCharacterReactsToTheGradeAndMovesHerMouthWhileSheSpeaks) {
  std::filesystem::create_directories(root + "/CATs");
  // Only the top grade's reaction and the idle have an asset. The failed grade's is left out on
  // purpose, to see at the end that the character keeps her last animation.
  for (const char* name : {"R1 daxiao", "R1 chixu"})
    std::ofstream(root + "/CATs/" + name + ".asset")
        << json{{"$type", "CAT2SO"}, {"customAnimation", {{"name", name}, {"roleID", 1}}}}.dump();
  // Replaces the fixture's actors before the character is set up. The mouth values are picked by
  // the line's voice type: Smile takes the second, 0.6.
  std::ofstream(root + "/StoryData/StoryActors.asset")
      << json{{"$type", "StoryActors"}, {"actors", {{{"acttorID", 1}, {"mouthOpenPara", {0.2, 0.6, -0.4}}}}}}.dump();
  auto* stage = Live2DCapture::Create(true).get();
  auto* holder = engine::GameObject::Create("Holder1");
  auto* model = engine::GameObject::Create("Role1");
  model->transform()->SetParent(holder->transform(), false);
  auto* player = model->AddComponent<CustomAnimationPlayer>();
  auto* parameter = model->AddComponent<ModelParameter>();
  parameter->DefaultValue = 0.25f;
  // Moved away from its default of 0.25, so that the reset done as the reaction starts can be
  // seen.
  parameter->Value = 0.9f;
  model->AddComponent<MouthParamControl>();
  auto* record = engine::GameObject::Create("AnchorRole1")->AddComponent<Live2DCaptureHolder>();
  record->roleId = 1;
  record->holder = holder;
  record->live2D = model;
  // The view finds the character through this map, by role id, and from the record reaches the
  // model with its player and mouth parts.
  stage->avatarHolderMap[1] = record;

  view->SetUpLive2D();
  ASSERT_TRUE(player->m_CAT2SO);
  EXPECT_EQ(player->m_CAT2SO->customAnimation.name, "R1 chixu") << "idle from the start";
  StoryActionData line;
  line.actorID = 1;
  line.mouthVoiceType = MouthVoiceType::Smile;
  view->VoiceMouth(true, line);
  // Nothing in this test adds a mouth controller to the model; the view does so itself, then only
  // switches it on and off with the voice.
  auto* mouth = model->GetComponent<CubismMouthController>();
  ASSERT_TRUE(mouth);
  EXPECT_TRUE(mouth->enabled());
  EXPECT_FLOAT_EQ(model->GetComponent<MouthParamControl>()->vlaue, 0.6f) << "the speaker's shape for the line's type";
  view->VoiceMouth(false, line);
  EXPECT_FALSE(mouth->enabled());

  // The reaction's asset is found under its plain name (a ".assets" ending would never load).
  view->resultPanel->gameObject()->SetActive(true);
  view->resultPanel->ShowResult(2, {}, [] {});
  EXPECT_EQ(player->m_CAT2SO->customAnimation.name, "R1 daxiao");
  EXPECT_FLOAT_EQ(parameter->Value, 0.25f) << "the model's parameters back at their defaults";
  EXPECT_TRUE(view->resultPanel->winFlag->activeSelf());
  view->resultPanel->ShowResult(0, {}, [] {});
  EXPECT_FALSE(view->resultPanel->winFlag->activeSelf());
  EXPECT_TRUE(view->resultPanel->tipsRoot->activeSelf());
  EXPECT_EQ(player->m_CAT2SO->customAnimation.name, "R1 daxiao") << "no asset for the failed reaction: left as it was";
}

}  // namespace
}  // namespace varel::game::ui
