// The result screens on their own: the attempts left and the refusals of a second fight, the closing line
// that waits for the portrait's slide, a fail screen set up once per showing, the level list's way to the
// pre-battle screen, and the level-up cards stopped halfway.
#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/tables/battle_talk_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/view/battle_rt_mgr.h"
#include "game/characters/character_service.h"
#include "game/characters/favour_details.h"
#include "game/notices/tests/screen_support.h"
#include "game/stages/chapter_service.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/stage_data.h"
#include "tests/support/game_fixture.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Checks the result screens in two ways: on bare views whose parts are attached by hand, and on
// whole screens opened through ViewMgr. The base fixture fills the text table and empties the
// queue of popup messages, which is static and would otherwise carry over between tests. Battle
// sets up the current battle that the attempt and vitality checks read, and Tips returns the
// refusals queued by them. The derived fixtures add stage records, a win view with its model, a
// portrait with a closing line, or a screen root with the rig manager. Animations move only when
// the driver steps, so each check follows a chosen amount of time.
class ResultViewsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    PopupMessageManager::needShows.clear();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 91}, {"Text", "no vitality"}},
                              {{"Id", 94}, {"Text", "no attempts"}},
                              {{"Id", 230}, {"Text", "left"}},
                              {{"Id", 5001}, {"Text", "well fought"}}}}});
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    GameTest::TearDown();
  }

  // The running battle's set-up, with the limit and cost the test gives it.
  static void Battle(FightType type, int stage, int limit, int cost = 6) {
    auto mgr = BattleManager::Create(false);
    mgr->BattleData = std::make_shared<BattleData>(type, stage);
    mgr->BattleData->CfgData.LimitNum = limit;
    mgr->BattleData->CfgData.PowerCost = cost;
  }
  static std::vector<std::string> Tips() {
    std::vector<std::string> texts;
    // Takes the first argument of each queued message as its text. A message whose first argument
    // is not a string is left out of the list.
    for (const auto& tip : PopupMessageManager::needShows)
      if (const auto* text = tip->Get<std::string>(0)) texts.push_back(*text);
    return texts;
  }
};

// ---- attempts left

class RemainCountTest : public ResultViewsTest {
 protected:
  void SetUp() override {
    ResultViewsTest::SetUp();
    StageDataDB::Create();
    // The ids cover each way a lookup can end: 101 has a fight result, 102 a record without one,
    // 103 a row but no record, and 201 belongs to a chapter that is never put into the service.
    StageDataDB::gi()->Init(json{{"StageData",
                                  {{{"Id", 101}, {"Chapter", 1}},
                                   {{"Id", 102}, {"Chapter", 1}},
                                   {{"Id", 103}, {"Chapter", 1}},
                                   {{"Id", 201}, {"Chapter", 2}}}}});
    DailyStageDB::Create();
    DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 301}, {"Type", 2}}}}});
    ChapterService::Create();
    auto chapters = ChapterService::gi();
    auto fought = std::make_shared<StageData>(StageMapType::Main, 101);
    fought->HasFightResult = true;
    fought->FightResult.RemainingCount = 2;
    auto untouched = std::make_shared<StageData>(StageMapType::Main, 102);
    chapters->ChapterDataDict[1] = {{101, fought}, {102, untouched}};
    DailyMissionService::Create();
    // Daily attempts are kept by the stage's Type and not its id: stage 301 has Type 2, hence key
    // 2.
    DailyMissionService::gi()->DailyMissionDataDict[2].ReamainCount = 4;
  }
};

TEST_F(RemainCountTest, AttemptsComeFromTheStagesRecordOrTheWholeLimit) {
  // The limit is 5 in each case, so an expected 5 means the whole limit was used for want of a
  // count, while 2 and 4 come from the records made in SetUp.
  struct Case {
    FightType type;
    int stage;
    int expected;
    const char* logged;  // nullptr: nothing logged
  } cases[] = {
      {FightType::Cave, 101, 2, nullptr},
      {FightType::Story, 102, 5, nullptr},  // no fight yet today
      {FightType::Cave, 103, 5, "no record of stage 103"},
      {FightType::Random, 201, 5, "no record of stage 201"},  // chapter never loaded
      {FightType::Cave, 999, 5, "main stage 999 has no row"},
      {FightType::Daily, 301, 4, nullptr},
      {FightType::Daily, 302, 5, "daily stage 302 has no row"},
      {FightType::Individual, 101, 0, nullptr},
      {FightType::MultiTower, 101, 0, nullptr},
  };
  for (const auto& c : cases) {
    Battle(c.type, c.stage, 5);
    // Cleared after Battle, so that only messages from GetRemainCount are judged.
    log.Clear();
    EXPECT_EQ(BattleOverView::GetRemainCount(), c.expected) << static_cast<int>(c.type) << " " << c.stage;
    if (c.logged) EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.logged;
    else EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << c.stage;
  }
}

TEST_F(RemainCountTest, TheWinScreenShowsTheAttemptsOutOfTheLimitAndHidesThemWithoutOne) {
  auto* win = engine::GameObject::Create("Win", true)->AddComponent<BattleWinView>();
  auto* remain = engine::GameObject::Create("Remain", true)->AddComponent<engine::Text>();
  win->txtRemainCount = remain;
  Battle(FightType::Cave, 101, 3);
  // The text pairs the remaining count with the battle's limit: 2 from stage 101's record and 3
  // from the line above give "left 2/3".
  win->SetRemainTimes();
  EXPECT_EQ(remain->text(), "left 2/3");
  EXPECT_TRUE(remain->gameObject()->activeSelf());

  // A purchase elsewhere: the stage's new record reaches the open screen.
  win->gameObject()->SetActive(false);
  // Takes the screen through a disable and an enable before the event is sent, so the update below
  // must reach a screen that was hidden in between.
  win->gameObject()->SetActive(true);
  auto fresh = std::make_shared<StageData>(StageMapType::Main, 101);
  fresh->HasFightResult = true;
  fresh->FightResult.RemainingCount = 3;
  // The record in the service is replaced before the event goes out, so the listener finds 3
  // whether it reads the event's argument or the service.
  ChapterService::gi()->ChapterDataDict[1][101] = fresh;
  Messenger::DispatchEvent(Notif::UPDATE_STAGE_NODE, fresh);
  EXPECT_EQ(remain->text(), "left 3/3");

  Battle(FightType::Daily, 301, 5);
  DailyMissionService::gi()->DailyMissionDataDict[2].ReamainCount = 1;
  // The arguments are the daily type and its new count. They agree with the entry set just above,
  // and the battle was switched to stage 301 of that type first.
  Messenger::DispatchEvent(Notif::DAILY_STAGE_REMAIN_COUN_UPD, 2, 1);
  EXPECT_EQ(remain->text(), "left 1/5");

  // A limit of 0 means unlimited here: the text object is hidden instead of showing a count out of
  // 0.
  Battle(FightType::Cave, 101, 0);
  win->SetRemainTimes();
  EXPECT_FALSE(remain->gameObject()->activeSelf());
}

TEST_F(RemainCountTest, AnotherFightNeedsAnAttemptUnlessUnlimitedAndTheVitality) {
  AccountDataService::Create();
  // Battle's default cost is 6, so a vitality of exactly 6 is enough and 5 is refused. The rows
  // with limit 0 pass although stage 102 has no fight result and 103 no record.
  struct Case {
    int stage;
    int limit;
    int vitality;
    bool allowed;
    const char* tip;
  } cases[] = {
      {101, 3, 6, true, nullptr},         // two attempts left, cost 6
      {101, 3, 5, false, "no vitality"},  //
      {102, 0, 6, true, nullptr},         // no limit: no record needed
      {103, 0, 6, true, nullptr},
  };
  for (const auto& c : cases) {
    Battle(FightType::Cave, c.stage, c.limit);
    AccountDataService::gi()->getAccountData().vitality = c.vitality;
    PopupMessageManager::needShows.clear();
    EXPECT_EQ(BattleOverView::MeetFightCond(), c.allowed) << c.stage << " " << c.limit << " " << c.vitality;
    // The whole list is compared, so an allowed fight must also leave no message behind.
    EXPECT_EQ(Tips(), c.tip ? std::vector<std::string>{c.tip} : std::vector<std::string>{}) << c.stage;
  }
  // The attempts used up today.
  auto spent = std::make_shared<StageData>(StageMapType::Main, 102);
  // RemainingCount is left at its default. Together with a fight result it stands for a used-up
  // day, whereas the untouched record of 102 would have given the whole limit.
  spent->HasFightResult = true;
  ChapterService::gi()->ChapterDataDict[1][102] = spent;
  Battle(FightType::Cave, 102, 3);
  // Far above the cost, so that only the attempts can be the reason for the refusal.
  AccountDataService::gi()->getAccountData().vitality = 100;
  PopupMessageManager::needShows.clear();
  EXPECT_FALSE(BattleOverView::MeetFightCond());
  EXPECT_EQ(Tips(), std::vector<std::string>{"no attempts"});
  // A refused sweep sends nothing: the screen stays.
  bool closed = false;
  Messenger::AddEventListener(Notif::CLOSE_BATTLE_RESULT_VIEW, this, CallBack<bool>([&](bool) { closed = true; }));
  auto* win = engine::GameObject::Create("Win", true)->AddComponent<BattleWinView>();
  // Stage 102 is still the current battle with no attempts left, so the sweep meets the same
  // refusal and must not ask the result screen to close.
  win->Jump2Sweep();
  EXPECT_FALSE(closed);
  // The callback holds a reference to the local closed, so it has to be removed before the test
  // returns.
  Messenger::ClearListener(this);
}

// ---- what the win screen shows

class WinScreenPartsTest : public ResultViewsTest {
 protected:
  // The view gets its model directly instead of through ViewMgr. Each test attaches just the parts
  // its method touches.
  void SetUp() override {
    ResultViewsTest::SetUp();
    win = engine::GameObject::Create("Win", true)->AddComponent<BattleWinView>();
    win->model = VModel::New<BattleWinViewModel>();
  }
  engine::GameObject* Child(const char* name) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(win->transform(), false);
    return go;
  }
  // Builds a reward entry as the server sends it: kind, id and count.
  static DropElement Element(GameElementType type, int id, int count) {
    auto e = std::make_shared<PTGameElement>();
    e->set_etype(type);
    e->set_nid(id);
    e->set_ncount(count);
    return e;
  }
  BattleWinView* win = nullptr;
};

// The marks come one by one on unscaled time, so a stopped battle clock does not hold them back.
TEST_F(WinScreenPartsTest, TheMetStarsLightUpOneByOneWhileTheClockIsStopped) {
  win->starsParent = Child("Stars");
  for (const char* name : {"Star1", "Star2", "Star3"}) {
    auto* star = Child(name);
    // The marks start dark, so a lit one can only come from SetStars.
    star->SetActive(false);
    win->stars.push_back(star);
  }
  auto lit = [&] {
    std::vector<bool> on;
    for (auto& star : win->stars) on.push_back(star->activeSelf());
    return on;
  };
  engine::Time::timeScale(0);
  win->model->ShowStars = true;
  // The number of ids decides how many marks light up, filled from the left: conditions 4 and 9
  // light Star1 and Star2.
  win->model->StarIds = std::vector<int>{4, 9};
  win->SetStars();
  driver.StepDelta(0.1f, 6);  // 0.6 s: the first mark's time has come
  EXPECT_EQ(lit(), (std::vector<bool>{true, false, false}));
  // One second in all since SetStars, enough for the second mark; the third must stay dark.
  driver.StepDelta(0.1f, 4);
  EXPECT_EQ(lit(), (std::vector<bool>{true, true, false})) << "a third condition was not met";
  // The time scale is static, so it is put back before the test goes on.
  engine::Time::timeScale(1);

  win->model->ShowStars = false;
  // Without star ids the whole group is hidden, including the marks lit a moment ago.
  win->model->StarIds.reset();
  win->SetStars();
  EXPECT_FALSE(win->starsParent->activeSelf());
}

TEST_F(WinScreenPartsTest, CoinCellsShowOnlyOnGoldDailiesAndGainsAreNeverCells) {
  DailyStageDB::Create();
  // Type 1 is the daily whose coins are shown. Stage 302 differs from 301 only by its type, and
  // 999 has no row at all, which counts as hidden.
  DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 301}, {"Type", 1}}, {{"Id", 302}, {"Type", 2}}}}});
  struct Case {
    FightType type;
    int stage;
    GameElementType kind;
    bool hidden;
  } cases[] = {
      {FightType::Daily, 301, GAME_ELE_T_COIN, false},
      {FightType::Daily, 302, GAME_ELE_T_COIN, true},
      {FightType::Daily, 999, GAME_ELE_T_COIN, true},
      {FightType::Cave, 301, GAME_ELE_T_COIN, true},
      {FightType::Daily, 301, GAME_ELE_T_FAVOURITE, true},
      {FightType::Daily, 301, GAME_ELE_T_PROTAGONIST_EXP, true},
      {FightType::Daily, 301, GAME_ELE_T_COSTAR_EXP, true},
      {FightType::Daily, 301, GAME_ELE_T_FISHING_EXP, true},
      {FightType::Cave, 301, GAME_ELE_T_ITEM, false},
  };
  // The Cave case reuses id 301: a stage number that matches a coin daily must not count when the
  // fight is of another type.
  for (const auto& c : cases) {
    win->model->FightType = c.type;
    win->model->StageId = c.stage;
    EXPECT_EQ(win->IsNotShowDropItem(*Element(c.kind, 1, 1)), c.hidden)
        << static_cast<int>(c.type) << " " << c.stage << " " << static_cast<int>(c.kind);
  }
}

TEST_F(WinScreenPartsTest, TheFavourBarCarriesItsRemainderIntoTheNextLevelAndStopsAtTheLast) {
  FavorabilityExpDB::Create();
  // Exp is what a level needs to reach the next one. The 0 on the last row marks the end, and the
  // fill must not be worked out by dividing by it.
  FavorabilityExpDB::gi()->Init(json{{"FavorabilityExp",
                                      {{{"Id", 1}, {"Level", 1}, {"Exp", 100}},
                                       {{"Id", 2}, {"Level", 2}, {"Exp", 50}},
                                       {{"Id", 3}, {"Level", 3}, {"Exp", 0}}}}});
  win->favourateLevel = Child("Level")->AddComponent<engine::Text>();
  win->curFavourate = Child("Value")->AddComponent<engine::Text>();
  win->curFavourateImg = Child("Bar")->AddComponent<engine::Image>();
  // The arguments are the present value, the gain and the level. 80 + 50 = 130, level 1 takes 100
  // of it, and the remaining 30 of level 2's 50 fills the bar to 0.6.
  win->StartExpAnim(80, 50, 1);
  EXPECT_EQ(win->curFavourate->text(), "80<color=#>/100</color>");
  EXPECT_FLOAT_EQ(win->curFavourateImg->fillAmount(), 0.8f);
  driver.StepDelta(0.1f, 20);
  EXPECT_EQ(win->favourateLevel->text(), "2");
  EXPECT_EQ(win->curFavourate->text(), "30<color=#>/50</color>");
  EXPECT_FLOAT_EQ(win->curFavourateImg->fillAmount(), 0.6f);

  // At the last level the gain of 20 is not added: the value stays 10, the level 3 and the bar
  // empty.
  win->StartExpAnim(10, 20, 3);
  driver.StepDelta(0.1f, 5);
  EXPECT_EQ(win->favourateLevel->text(), "3");
  EXPECT_EQ(win->curFavourate->text(), "10<color=#>/0</color>") << "the last level does not move";
  EXPECT_FLOAT_EQ(win->curFavourateImg->fillAmount(), 0.0f);
}

TEST_F(WinScreenPartsTest, TheShownCharacterIsTheTeamsMostFavouredWithTiesToTheEarlier) {
  CharacterService::Create();
  auto characters = CharacterService::gi();
  // Characters 4 and 5 share the highest favour, so only their order in the team can decide
  // between them. The test gives 1 and 6 no record.
  for (auto [id, exp] : {std::pair{3, 10}, {4, 30}, {5, 30}}) {
    auto record = std::make_shared<CharacterInfo>();
    record->Id(id);
    record->FavouriteExp(exp);
    characters->characterDatas.Set(id, record);
  }
  struct Case {
    // Zeros are empty places. The first two teams swap the order of 4 and 5 to show that the
    // earlier one wins a tie; the last two have no member with a record and end at 1.
    std::array<int, 6> team;
    int shown;
  } cases[] = {
      {{1, 3, 4, 0, 5, 0}, 4},
      {{5, 0, 4, 1, 0, 0}, 5},
      {{1, 0, 0, 0, 0, 6}, 1},  // a member without a record never wins
      {{0, 1, 0, 0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    characters->CurTeam = c.team;
    EXPECT_EQ(BattleOverView::GetShowRoleId(), c.shown) << c.team[0] << c.team[1] << c.team[2];
  }
}

// ---- the portrait and the closing line

class ClosingLineTest : public ResultViewsTest {
 protected:
  void SetUp() override {
    ResultViewsTest::SetUp();
    FightTalkDB::Create();
    // The one line in the table is role 1's for a victory, and its content is the text id 5001.
    // Asking for any other line finds nothing.
    FightTalkDB::gi()->Init(json{{"FightTalk", {{{"Id", 1}, {"RoleId", 1}, {"Content", "5001"},
                                                 {"TalkType", static_cast<int>(FightTalkType::WIN)}}}}});
    win = engine::GameObject::Create("Win", true)->AddComponent<BattleWinView>();
    auto* role = engine::GameObject::Create("Role", true);
    role->transform()->SetParent(win->transform(), false);
    portrait = dynamic_cast<engine::RectTransform*>(role->transform());
    // The layout's place, 1000 to the left of where Slide sends the portrait. The replay has to
    // come back to exactly this value.
    portrait->anchoredPosition({-1300, 0});
    win->roleImg = role->AddComponent<engine::RawImage>();
    auto* dialog = engine::GameObject::Create("Dialog", true);
    dialog->transform()->SetParent(win->transform(), false);
    dialog->SetActive(false);
    win->dialogGo = dialog;
    win->dialogTxt = engine::GameObject::Create("Text", true)->AddComponent<engine::Text>();
    win->dialogTxt->transform()->SetParent(dialog->transform(), false);
  }
  // Gives the portrait a slide to x = -300 and hands it to the view. A test that never calls this
  // has a view without a tween.
  void Slide(float duration, float delay = 0) {
    auto* slide = portrait->gameObject()->AddComponent<engine::TweenAnimation>();
    slide->endValueV3 = {-300, 0, 0};
    slide->duration = duration;
    slide->delay = delay;
    win->roleImgTween = slide;
  }
  bool LineShown() const { return win->dialogGo->activeSelf(); }

  BattleWinView* win = nullptr;
  engine::RectTransform* portrait = nullptr;
};

TEST_F(ClosingLineTest, TheLineWaitsForThePortraitsSlide) {
  Slide(0.4f, 0.2f);
  win->SetRoleImgAndDialog(true);
  // The delay of 0.2 s and the duration of 0.4 s end at 0.6 s, so 0.4 s is still in the slide and
  // 0.8 s after it.
  driver.StepDelta(0.1f, 4);
  EXPECT_FALSE(LineShown()) << "the slide is still running";
  EXPECT_LT(portrait->anchoredPosition().x, -300);
  driver.StepDelta(0.1f, 4);
  ASSERT_TRUE(LineShown());
  EXPECT_EQ(win->dialogTxt->text(), "well fought");
  EXPECT_FLOAT_EQ(portrait->anchoredPosition().x, -300);

  // Shown again: the portrait slides in again from the layout's place, and the line waits again.
  win->dialogGo->SetActive(false);
  win->SetRoleImgAndDialog(true);
  // Checked before any step: the portrait must be put back at once, otherwise the second slide
  // would start and end at -300.
  EXPECT_FLOAT_EQ(portrait->anchoredPosition().x, -1300);
  // After 0.2 s the line must still be hidden, which shows that the replay waits for the new slide
  // and not for the finished one.
  driver.StepDelta(0.1f, 2);
  EXPECT_FALSE(LineShown());
  driver.StepDelta(0.1f, 6);
  EXPECT_TRUE(LineShown());
}

TEST_F(ClosingLineTest, WithoutASlideTheLineShowsAtOnceAndWithoutALineTheBubbleStaysHidden) {
  win->SetRoleImgAndDialog(true);
  EXPECT_TRUE(LineShown());
  EXPECT_EQ(win->dialogTxt->text(), "well fought");
  // Starts with the bubble open from the victory line, so it also shows that an absent line closes
  // the bubble and empties its text.
  win->SetEndDialog(false);  // the main character has no defeat line
  EXPECT_FALSE(LineShown());
  EXPECT_EQ(win->dialogTxt->text(), "");
}

// ---- screens opened through the view manager

class ResultScreensTest : public ResultViewsTest {
 protected:
  void SetUp() override {
    ResultViewsTest::SetUp();
    testing::MakeScreenRoot();
    BattleRTMgr::Create(false);
  }
  // Rigs in AllRTs but not in RTPool are on loan, so the difference counts the ones in use.
  static size_t BorrowedRigs() {
    auto rigs = BattleRTMgr::gi();
    return rigs->AllRTs.size() - rigs->RTPool.size();
  }
};

TEST_F(ResultScreensTest, TheFailScreenIsSetUpOncePerShowing) {
  auto* fail = ViewMgr::ShowView<BattleFailView>(std::any(VModel::New<BattleFailViewModel>()), ViewMgr::vTopHolder.get());
  ASSERT_NE(fail, nullptr);
  // Several frames pass, so that a set-up repeated in a later frame would show up as a second rig.
  driver.StepDelta(0.1f, 3);
  EXPECT_EQ(BorrowedRigs(), 1u) << "one portrait for one showing";
  ASSERT_TRUE(fail->scroll);
  EXPECT_EQ(fail->scroll->content(), fail->tipsContent.get());

  ViewMgr::CloseView<BattleFailView>();
  ViewMgr::ShowView<BattleFailView>(std::any(VModel::New<BattleFailViewModel>()), ViewMgr::vTopHolder.get());
  driver.StepDelta(0.1f, 3);
  // One more than after the first showing; a repeated set-up in the second one would make it three
  // or more.
  EXPECT_EQ(BorrowedRigs(), 2u) << "the next showing sets it up once more";
}

TEST_F(ResultScreensTest, TheWinScreensPortraitSlidesInBeforeItsLine) {
  auto model = VModel::New<BattleWinViewModel>();
  auto* win = ViewMgr::ShowView<BattleWinView>(std::any(model), ViewMgr::vTopHolder.get());
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(win->roleImgTween);
  auto* portrait = dynamic_cast<engine::RectTransform*>(win->roleImg->transform());
  // Read before any step, since the slide begins to move the portrait as soon as frames run.
  const float from = portrait->anchoredPosition().x;
  driver.StepDelta(0.1f, 10);
  EXPECT_FLOAT_EQ(portrait->anchoredPosition().x, win->roleImgTween->endValueV3.x);
  // Without this check the test would also pass with a portrait that had been at its end place
  // from the start.
  EXPECT_NE(from, win->roleImgTween->endValueV3.x);
}

// Level-ups first, the whole screen a button; one tap turns to the drops, and the enemies' drops turn over.
TEST_F(ResultScreensTest, TheWinScreenShowsItsLevelUpsThenItsDropsFaceUpOrFromTheirEnemy) {
  auto element = [](int id, int count) {
    auto e = std::make_shared<PTGameElement>();
    e->set_etype(GAME_ELE_T_ITEM);
    e->set_nid(id);
    e->set_ncount(count);
    return DropElement(e);
  };
  auto model = VModel::New<BattleWinViewModel>();
  model->FightType = FightType::Cave;
  // Each pair is a role id and the level it reached; the cells show the second number.
  model->LevelUps = {{3, 12}, {4, 20}};
  // The first number of each entry says who dropped the rewards. 0 stands for no enemy, so that
  // card lies face up, while 10001's starts face down under its owner's head.
  model->NpcDrops = {{0, {element(7, 2)}}, {10001, {element(8, 1)}}};
  auto* win = ViewMgr::ShowView<BattleWinView>(std::any(model), ViewMgr::vTopHolder.get());
  ASSERT_NE(win, nullptr);
  std::vector<std::string> levels;
  // Inactive children and those without a level-up cell are passed over, so only the shown cards
  // are compared, in their order.
  for (auto* child : win->levelUpContent->children())
    if (child->gameObject()->activeSelf())
      if (auto* cell = child->gameObject()->GetComponent<RoleLevelUpItem>()) levels.push_back(cell->level->text());
  EXPECT_EQ(levels, (std::vector<std::string>{"12", "20"}));
  EXPECT_EQ(win->scroll->content(), win->levelUpContent.get());
  EXPECT_FALSE(win->btns->activeSelf());

  // Finds a drop card by its place among the content's children. The size check below comes first,
  // as an index past the end would not be caught here.
  auto drop = [&](size_t i) { return win->dropContent->children()[i]->gameObject()->GetComponent<BattleDropItem>(); };
  ASSERT_EQ(win->shownDrops.size(), 2u);
  ASSERT_TRUE(drop(0)->uiGameItem);
  EXPECT_TRUE(drop(0)->uiGameItem->gameObject()->activeSelf()) << "no enemy dropped it: face up";
  EXPECT_FALSE(drop(1)->uiGameItem->gameObject()->activeSelf());
  EXPECT_TRUE(drop(1)->headGo->activeSelf()) << "face down, its enemy shown";

  // One scroll serves both pages: the tap swaps its content from the level-ups to the drops and
  // brings up the buttons, which stay hidden until then.
  win->btnLevelUp2Drops->onClick.Invoke();
  EXPECT_EQ(win->scroll->content(), win->dropContent.get());
  EXPECT_TRUE(win->btns->activeSelf());
  EXPECT_FLOAT_EQ(engine::RectTransformUtil::GetRect(win->scroll->viewport()).width, 250)
      << "the view narrows to two cells of 120 and their spacing of 10";
  // Only enemy drops turn over, and this takes time. One second covers it; then the item is
  // visible and the head is hidden.
  driver.StepDelta(0.1f, 10);
  EXPECT_TRUE(drop(1)->uiGameItem->gameObject()->activeSelf()) << "turned over";
  EXPECT_FALSE(drop(1)->headGo->activeSelf());

  // The item's details open above the result screen.
  drop(0)->uiGameItem->ClickCallback();
  engine::GameObject* info = ViewMgr::GetShownView("UIItemView");
  ASSERT_NE(info, nullptr);
  // The details need the same holder as the result screen, or they could open beneath it.
  EXPECT_EQ(info->transform()->parent(), ViewMgr::vTopHolder.get());
}

TEST_F(ResultScreensTest, TheLevelListOpensThePreBattleScreenWithoutAModel) {
  auto* cell = engine::GameObject::Create("Level", true)->AddComponent<BattleLevelItem>();
  engine::GameObject::Create("Levels", true)->AddComponent<BattleLevelList>();
  (void)cell;
  // A static call that takes nothing from the cell. No battle and no view model are prepared, so
  // the way to the pre-battle screen has to work without either.
  BattleLevelItem::GoPreBattleView();
  driver.StepDelta(0.1f, 2);
  EXPECT_NE(ViewMgr::GetShownView("UIPreBattle"), nullptr);
}

// ---- the level-up cards

TEST_F(ResultViewsTest, LevelUpCardsWithoutEntriesAreLoggedAndGoStraightOn) {
  auto* cards = engine::GameObject::Create("Cards", true)->AddComponent<BattleRoleLevelUpView>();
  int done = 0;
  auto model = VModel::New<BattleRoleLevelUpViewModel>();
  // With no entries there is no animation whose end could call this, so OnSetData has to call it
  // itself. Otherwise whoever waits for the cards would wait for good.
  model->OnAllAnimOver = [&] { ++done; };
  cards->OnSetData(std::any(model));
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "BattleRoleLevelUp数据错误"));
}

TEST_F(ResultViewsTest, ACardStoppedHalfwayGivesItsRigBackAndStaysAtItsStart) {
  auto rigs = BattleRTMgr::Create(false);
  auto* cards = engine::GameObject::Create("Cards", true)->AddComponent<BattleRoleLevelUpView>();
  auto part = [&](const char* name) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(cards->transform(), false);
    return dynamic_cast<engine::RectTransform*>(go->transform());
  };
  cards->roleImgRect = part("Role");
  cards->roleImg = cards->roleImgRect->gameObject()->AddComponent<engine::RawImage>();
  cards->roleName = part("Name")->gameObject()->AddComponent<engine::Image>();
  cards->outlineLevelTxt = part("Outline")->gameObject()->AddComponent<engine::Text>();
  // The card's start place, which differs from any default position so that the reset can be
  // recognised at the end.
  cards->roleImgRect->anchoredPosition({1500, 0});
  int done = 0;
  auto model = VModel::New<BattleRoleLevelUpViewModel>();
  model->LevelUps = {{3, 12}, {4, 20}};
  model->OnAllAnimOver = [&] { ++done; };
  cards->OnSetData(std::any(model));
  // 0.3 s is partway through the first of two cards: one rig is on loan and the second entry is
  // still to come.
  driver.StepDelta(0.1f, 3);
  EXPECT_EQ(rigs->AllRTs.size() - rigs->RTPool.size(), 1u);
  cards->gameObject()->SetActive(false);
  // Checked without a step, so the rig has to go back during the deactivation and not in a later
  // frame.
  EXPECT_EQ(rigs->AllRTs.size(), rigs->RTPool.size()) << "the rig went back";
  // Eight more seconds give a leftover tween or a pending second card time to show itself.
  driver.StepDelta(0.1f, 80);
  EXPECT_FLOAT_EQ(cards->roleImgRect->anchoredPosition().x, 1500) << "no tween moves it after the reset";
  EXPECT_FLOAT_EQ(cards->outlineLevelTxt->transform()->localScale().x, 3);
  // Stopping is not finishing: the callback must not run for cards that were cut short.
  EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace varel::game
