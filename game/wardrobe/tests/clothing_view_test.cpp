// The wardrobe screen from its template: who the chooser lists in each mode, the mode switch and the
// character switch (which saves), the cut-in preview and its clock, the opening state, and where the ways
// out lead.
#include "game/wardrobe/clothing_view.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "config/item_equip_db.h"
#include "config/tables/battle_talk_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "core/main_thread_dispatcher.h"
#include "engine/anim/timeline.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "frame/items/equip_item.h"
#include "frame/local/native_data_manager.h"
#include "game/characters/character_service.h"
#include "game/items/item_btn.h"
#include "game/items/tmp_static_data_save.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/send_dress_info.h"
#include "game/outfits/wardrobe_panels.h"
#include "game/outfits/wardrobe_pickers.h"
#include "game/wardrobe/craft_views.h"
#include "game/wardrobe/wardrobe_joins.h"
#include "game/wardrobe/wardrobe_leaves.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Fixture that opens the real wardrobe screen over small hand-made tables. SetUp builds the
// services and the data the screen reads, Open shows it for one character and mode, and the
// helpers read back what it displays. Tests then call the view's handlers, press its buttons or
// send its events, and look at the screen, the shared static state, the held network messages and
// the log.
class ClothingViewTest : public varel::testing::PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    OpenView();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    // The text table is replaced by four known rows, so tests can compare exact words, such as 90
    // for the refused battle mode.
    TextDB::gi()->Reset();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 90}, {"Text", "cannot battle"}},
                              {{"Id", 133}, {"Text", "his"}},
                              {{"Id", 134}, {"Text", "mine"}},
                              {{"Id", 2670}, {"Text", "no passive"}}}}});
    CharacterService::Create();
    // The relations decide the chooser: battle mode lists the Bosom characters 1, 2 and 8, the
    // other mode adds 3, and 4 with Null appears in neither.
    for (auto [id, relation] : {std::tuple{1, CharacterRelation::Bosom},
                                {2, CharacterRelation::Bosom},
                                {3, CharacterRelation::Know},
                                {4, CharacterRelation::Null},
                                {8, CharacterRelation::Bosom}}) {
      auto record = std::make_shared<CharacterInfo>();
      record->Id(id);
      record->Ralation(relation);
      CharacterService::gi()->characterDatas.Set(id, record);
    }
    CutInConfigDB::Create();
    // Character 1 has a usable position, the middle part of character 2's is no number, and the
    // others have no row, which gives the cut-in test its three cases.
    CutInConfigDB::gi()->Init(json{{"CutInConfig",
                                    {{{"Id", 1}, {"RoleId", 1}, {"SkillPos", "0.5|1|2"}},
                                     {{"Id", 2}, {"RoleId", 2}, {"SkillPos", "0.5|x|2"}}}}});
    ClothEquipping::Create();
    ClothService::Create();
    joins.Replace(OutfitsJoins::Get().leaveBack, [this] { ++leaves; });
    // These statics outlive a test, so each one starts from known values whatever ran before.
    TmpStaticDataSave::isBattleClothingView = false;
    TmpStaticDataSave::ClothingChangeRoleID(1);
    engine::Time::timeScale(1);
  }
  void TearDown() override {
    // The cut-in changes the global clock; it is put back even when a test stops halfway, or later
    // tests would run at the wrong speed.
    engine::Time::timeScale(1);
    TmpStaticDataSave::isBattleClothingView = false;
    PopupTest::TearDown();
  }

  // Character and mode go into the static state first, because the screen takes them from there
  // while it opens. One frame is then run, and if no view came the whole log is reported as
  // failures. Callers still have to check for null.
  ClothingView* Open(int role, bool battle) {
    TmpStaticDataSave::ClothingChangeRoleID(role);
    TmpStaticDataSave::isBattleClothingView = battle;
    view = ViewMgr::ShowView<ClothingView>();
    driver.Step();
    if (!view)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    return view;
  }
  // Returns the object names of the chooser's children in display order; each entry is named after
  // its character id.
  std::vector<std::string> Chooser() const {
    std::vector<std::string> names;
    auto* row = view->RoleSelectLoadTarget.get();
    for (int k = 0; k < row->childCount(); ++k) names.push_back(row->GetChild(k)->gameObject()->name());
    return names;
  }
  // Searches for part of a message in everything logged so far, so a test that expects the same
  // message twice must clear the log in between.
  bool Logged(const std::string& text) const {
    for (const auto& e : log.Entries())
      if (e.text.find(text) != std::string::npos) return true;
    return false;
  }
  // The list bar switched from its overview to the outfits of `part`.
  SpawnItemBtn* ListOfPart(int part) {
    // The bar is reached through the opened view, so Open has to come first. Null means that there
    // is no bar or that its content carries no list.
    auto* bar = view->initClothingGender->barSwap.get();
    if (!bar) return nullptr;
    bar->OverviewToItem(part);
    driver.Step();
    return bar->content->GetComponent<SpawnItemBtn>();
  }
  // Hidden children are left out. An active child without an ItemBtn yields a null entry, which is
  // why tests check the cell before tapping it.
  static std::vector<ItemBtn*> Cells(SpawnItemBtn* list) {
    std::vector<ItemBtn*> cells;
    for (int k = 0; k < list->transform()->childCount(); ++k)
      if (auto* go = list->transform()->GetChild(k)->gameObject(); go->activeSelf())
        cells.push_back(go->GetComponent<ItemBtn>());
    return cells;
  }
  // Pieces differ in their id alone, so the id is what tests compare.
  static std::shared_ptr<EquipItem> Piece(int id) { return std::make_shared<EquipItem>(id, 1, 0, 1, 0, 1); }

  engine::Ref<NetworkManager> net;
  // Set by Open and still read after a way out was taken: the tests check that the object is
  // hidden, so it must outlive the closing.
  ClothingView* view = nullptr;
  int leaves = 0;
};

TEST_F(ClothingViewTest, TheChooserListsByModeAndMarksTheOpenedCharacter) {
  struct Case {
    int role;
    bool battle;
    std::vector<std::string> listed;
    bool cutIn;
  };
  // The cut-in button does not follow the cut-in table: character 3 has no row and shows it, while
  // 8 has none either and does not.
  for (const auto& c : {Case{1, true, {"1", "2", "8"}, true}, Case{8, true, {"1", "2", "8"}, false},
                        Case{3, false, {"1", "2", "3", "8"}, true}}) {
    ASSERT_NE(Open(c.role, c.battle), nullptr);
    driver.Step();
    EXPECT_EQ(Chooser(), c.listed) << c.role;
    EXPECT_EQ(view->ShowCutInBtn->activeSelf(), c.cutIn) << c.role;
    EXPECT_EQ(view->BattleBtn->activeSelf(), c.battle);
    EXPECT_EQ(view->HelpBtn->activeSelf(), c.battle);
    EXPECT_EQ(ClothEquipping::gi()->currentEditingRoleID, c.role);
    // Character 1 is the player's own and gets text 134; the others get text 133.
    EXPECT_EQ(view->initClothingGender->TitleText->text(), c.role == 1 ? "mine" : "his");
    EXPECT_TRUE(TmpStaticDataSave::ClothingViewBackBtnSingleClickFlag());
    // Each case closes the screen and runs a frame, so that the next one really opens it again.
    ViewMgr::CloseView("ClothingView");
    driver.Step();
  }
}

TEST_F(ClothingViewTest, ACharacterOutsideTheWardrobeShowsThePlayersOwn) {
  // None of these ids has a character record in the fixture. Both the static state and the editing
  // service must fall back to 1, or the two would disagree about who is being dressed.
  for (int role : {7, 0, 99}) {
    ASSERT_NE(Open(role, false), nullptr);
    EXPECT_EQ(TmpStaticDataSave::ClothingChangeRoleID(), 1) << role;
    EXPECT_EQ(ClothEquipping::gi()->currentEditingRoleID, 1) << role;
    ViewMgr::CloseView("ClothingView");
    driver.Step();
  }
}

// The camera button does nothing: the template shows it as not taking a tap rather than a dead one.
TEST_F(ClothingViewTest, TheInertCameraButtonTakesNoTap) {
  auto* view = Open(2, false);
  ASSERT_NE(view, nullptr);
  engine::Transform* camera = view->transform()->Find("CameraBtn");
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(camera->GetComponent<engine::Button>()->interactable());
}

// The zoom button shows which way its next tap zooms with the template's pictures.
TEST_F(ClothingViewTest, TheZoomButtonTurnsBetweenItsPictures) {
  ASSERT_NE(Open(1, false), nullptr);
  auto* image = view->ZoomBtn->gameObject()->GetComponent<engine::Image>();
  // Pictures are compared by pointer: one tap must give another picture that is not null, and a
  // second tap the very first one again.
  engine::Sprite* out = image->sprite();
  EXPECT_NE(out, nullptr) << "set on opening";
  view->OnZoomClicked();
  EXPECT_NE(image->sprite(), out);
  EXPECT_NE(image->sprite(), nullptr);
  view->OnZoomClicked();
  EXPECT_EQ(image->sprite(), out);
}

// The character chooser and the passive skills close on a tap of their dimmed ground, their only way out.
TEST_F(ClothingViewTest, ThePopUpPanelsCloseOnTheirMask) {
  ASSERT_NE(Open(2, true), nullptr);
  // The passive skill list gets one entry before its panel is opened, so this is not the case of a
  // character without skills.
  engine::GameObject* skill = engine::GameObject::Create("Skill", true);
  skill->transform()->SetParent(view->passiveSkillContent.get(), false);
  struct Panel {
    std::string path;
    std::function<void()> open;
  };
  // Both panels go through the same steps; only the path and the call that opens them differ.
  for (const Panel& p : std::vector<Panel>{{"RoleSelectPanel", [this] { view->OnRoleSelectBtnClick(); }},
                                           {"PassiveSkillPanel", [this] { view->OnPassiveSkillBtnClick(); }}}) {
    SCOPED_TRACE(p.path);
    engine::Transform* panel = view->transform()->Find(p.path);
    ASSERT_NE(panel, nullptr);
    p.open();
    // Half a second is run after opening and again after the tap, so that a panel which takes some
    // frames to appear or go has settled before it is checked.
    driver.StepSeconds(0.5f);
    ASSERT_TRUE(panel->gameObject()->activeInHierarchy());
    // Press has to report success, which shows that the mask itself takes the tap.
    ASSERT_TRUE(panel->Find("Mask")->gameObject()->GetComponent<engine::Button>()->Press());
    driver.StepSeconds(0.5f);
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
  }
}

TEST_F(ClothingViewTest, APartOfTheListBarListsTheCharactersOutfitsAndATapWearsOne) {
  ItemEquipDB::Create();
  ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                {{{"Id", 20301}, {"RoleId", 2}, {"Position", 3}, {"Quality", 2}},
                                 {{"Id", 20302}, {"RoleId", 2}, {"Position", 3}, {"Quality", 1}},
                                 {{"Id", 30301}, {"RoleId", 3}, {"Position", 3}, {"Quality", 2}}}}});
  // Three outfits are owned, but 30301 belongs to character 3, so the list opened for character 2
  // must hold two.
  joins.Replace(OutfitsJoins::Get().ownedOutfits, [] { return std::vector{Piece(20301), Piece(20302), Piece(30301)}; });
  ASSERT_NE(Open(2, false), nullptr);
  auto* list = ListOfPart(3);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->showingList.size(), 2u);
  std::vector<ItemBtn*> cells = Cells(list);
  ASSERT_EQ(cells.size(), 2u);
  ASSERT_NE(cells[0], nullptr);
  // The first cell is 20301, as its quality 2 goes before the quality 1 of 20302.
  cells[0]->ChangeCloth();
  // Outside battle mode the worn piece goes into the story set, found by character and then part:
  // character 2, part 3.
  auto worn = ClothEquipping::gi()->AVGRoleEquipping[2][3];
  ASSERT_NE(worn, nullptr);
  EXPECT_EQ(worn->id, 20301);
}

// The stats panel sits in a hidden holder the cell shows: its list starts the tutorial's routine, which an
// object still hidden cannot run.
TEST_F(ClothingViewTest, ABattleCellTapShowsTheStatsPanelAndItsListRuns) {
  ItemEquipDB::Create();
  ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 20301}, {"RoleId", 2}, {"Position", 3}, {"Quality", 2}}}}});
  joins.Replace(OutfitsJoins::Get().ownedOutfits, [] { return std::vector{Piece(20301)}; });
  ASSERT_NE(Open(2, true), nullptr);
  auto* list = ListOfPart(3);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->ItemStats.get(), nullptr);
  // Checked before the tap, so that the later check proves the tap is what showed the panel.
  EXPECT_FALSE(list->ItemStats->activeInHierarchy());
  std::vector<ItemBtn*> cells = Cells(list);
  ASSERT_EQ(cells.size(), 1u);
  ASSERT_NE(cells[0], nullptr);
  cells[0]->ChangeCloth();
  driver.Step();
  EXPECT_TRUE(list->ItemStats->activeInHierarchy());
  // A routine that could not start leaves only a log line, so the log is searched for it.
  EXPECT_FALSE(Logged("can't start a routine"));
}

TEST_F(ClothingViewTest, BattleModeOnlyForACharacterThatCanBattle) {
  // Character 3 is listed outside battle mode but is not Bosom, so the switch is refused with text
  // 90 and both the static flag and the view's own flag stay off.
  ASSERT_NE(Open(3, false), nullptr);
  view->OnModeSwitchBtnClick();
  // The whole queue is compared: exactly one message, and no other beside it.
  EXPECT_EQ(Queued(), std::vector<std::string>{"cannot battle"});
  EXPECT_FALSE(TmpStaticDataSave::isBattleClothingView);
  EXPECT_FALSE(view->isBattleModeState);

  view->OnRoleSelectClicked(2);
  view->OnModeSwitchBtnClick();
  EXPECT_TRUE(TmpStaticDataSave::isBattleClothingView);
  // The chooser is rebuilt by the switch itself: 3 was listed before and is gone now.
  EXPECT_EQ(Chooser(), (std::vector<std::string>{"1", "2", "8"}));
  view->OnModeSwitchBtnClick();
  EXPECT_FALSE(TmpStaticDataSave::isBattleClothingView);
}

TEST_F(ClothingViewTest, SwitchingCharacterSavesTheChangeAndFallsBackToTheStorySet) {
  ASSERT_NE(Open(2, true), nullptr);
  // Opening the screen alone must send nothing; this is the baseline for the counts below.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EQUIP_OUTFITS), 0);
  // The piece is put straight into the battle set, so it differs from the snapshot taken on
  // opening, and leaving the character has to send it.
  ClothEquipping::gi()->roleEquipping[2][3] = Piece(20301);
  // Sent as the event and not as a direct call, so the view's listener is tested as well.
  Messenger::DispatchEvent<int>("CLOTHINGROLESELECT", 3);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EQUIP_OUTFITS), 1);
  // Character 3 cannot battle, so the switch also has to leave battle mode.
  EXPECT_FALSE(TmpStaticDataSave::isBattleClothingView);
  EXPECT_EQ(TmpStaticDataSave::ClothingChangeRoleID(), 3);
  EXPECT_EQ(ClothEquipping::gi()->currentEditingRoleID, 3);
  // The new snapshot holds what was just sent: switching again sends nothing more.
  Messenger::DispatchEvent<int>("CLOTHINGROLESELECT", 2);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EQUIP_OUTFITS), 1);
}

TEST_F(ClothingViewTest, TheCutInNeedsAPositionAndGivesTheClockBackWhenTheScreenGoes) {
  ASSERT_NE(Open(2, false), nullptr);
  view->ShowCutIn();  // "0.5|x|2" is no position
  EXPECT_FALSE(view->CutInPanel->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

  // Without a row the panel must stay closed, just as with a position that cannot be read.
  view->OnRoleSelectClicked(4);  // no row
  view->ShowCutIn();
  EXPECT_FALSE(view->CutInPanel->activeSelf());

  view->OnRoleSelectClicked(1);
  // A clock of 0.5 before the cut-in tells a restored value from a plain reset to 1.
  engine::Time::timeScale(0.5f);
  view->ShowCutIn();
  EXPECT_TRUE(view->CutInPanel->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), ClothingView::kCutInTimeScale);
  // The screen is closed while the cut-in is still showing, so the closing itself has to give the
  // clock back.
  ViewMgr::CloseView("ClothingView");
  driver.Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(ClothingViewTest, OpeningFromAStoryGreysTheWorkshopAndTheShareButtonIsAddedOnce) {
  // Set before opening, as the button states are checked right after it.
  TmpStaticDataSave::FromAVGToClothChange(1);
  ASSERT_NE(Open(1, false), nullptr);
  EXPECT_FALSE(view->ToUpgradeBtn->interactable());
  EXPECT_TRUE(view->BtnTipsGlow->activeSelf());
  auto* backBtn = view->CutInPanel->transform()->Find("notchFitter/BackBtn");
  ASSERT_NE(backBtn, nullptr);
  // The share button is the only child here; the count is taken again after the second opening to
  // show that no other was added.
  EXPECT_EQ(backBtn->childCount(), 1);
  ASSERT_NE(backBtn->Find("Share"), nullptr);

  // Asking for the help pages marks them as seen, so the glow is on at the first opening and off
  // at the second.
  view->ShowClothingChangeTips();
  ViewMgr::CloseView("ClothingView");
  driver.Step();
  TmpStaticDataSave::FromAVGToClothChange(0);
  ASSERT_NE(Open(1, false), nullptr);
  EXPECT_TRUE(view->ToUpgradeBtn->interactable());
  EXPECT_FALSE(view->BtnTipsGlow->activeSelf());
  EXPECT_EQ(view->CutInPanel->transform()->Find("notchFitter/BackBtn")->childCount(), 1);
}

TEST_F(ClothingViewTest, BackFromAStoryOnlyClosesAndClearsTheFlag) {
  TmpStaticDataSave::FromAVGToClothChange(1);
  ASSERT_NE(Open(2, false), nullptr);
  WardrobeLeaves::Back();
  driver.Step();
  EXPECT_EQ(TmpStaticDataSave::FromAVGToClothChange(), 0);
  // The way back also hands over the character being dressed, here 2.
  EXPECT_EQ(TmpStaticDataSave::CharacterRoleID(), 2);
  EXPECT_FALSE(view->gameObject()->activeInHierarchy());
}

TEST_F(ClothingViewTest, BackClearsTheOriginItLeavesByAndTheDailyPathWithoutDataGoesHome) {
  using Flag = int (*)();
  using Set = void (*)(int);
  // The static accessors are overloaded as setter and getter, so small lambdas without captures
  // pick the right one and fit into plain function pointers.
  struct Case {
    const char* origin;
    Set set;
    Flag read;
  };
  const Case cases[] = {
      {"stage map", [](int v) { TmpStaticDataSave::FromPreBattleToClothChange(v); },
       [] { return TmpStaticDataSave::FromPreBattleToClothChange(); }},
      {"tower", [](int v) { TmpStaticDataSave::FromIndividualTower(v); },
       [] { return TmpStaticDataSave::FromIndividualTower(); }},
      {"daily", [](int v) { TmpStaticDataSave::FromDailyQuest(v); },
       [] { return TmpStaticDataSave::FromDailyQuest(); }},
      {"home", [](int v) { TmpStaticDataSave::FromMainViewRandomStage(v); },
       [] { return TmpStaticDataSave::FromMainViewRandomStage(); }},
  };
  // Empty pre-battle data, so that none of the four origins has a stage to return to.
  TmpStaticDataSave::CurrentPrebattleModel(std::any());
  for (const auto& c : cases) {
    c.set(1);
    // Any value but 0 would do: it shows that Back clears this one along with the origin.
    TmpStaticDataSave::FromClothingToUpgrade(4);
    WardrobeLeaves::Back();
    EXPECT_EQ(c.read(), 0) << c.origin;
    EXPECT_EQ(TmpStaticDataSave::FromClothingToUpgrade(), 0) << c.origin;
    EXPECT_EQ(ViewMgr::GetView("UIPreBattle"), nullptr) << c.origin;
  }
  // The log was not cleared in the loop, so the line written by the daily case is still found
  // here.
  EXPECT_TRUE(Logged("no daily stage in the pre-battle data, back to home"));

  // A daily origin that outlived its pre-battle data (another stage's pre-battle came since) goes home too,
  // without a table miss: the stage is no daily one.
  DailyStageDB::Create();
  // The only daily stage is 2001 while the pre-battle data names 104, so the lookup has to find
  // out that 104 is no daily stage without logging a miss.
  DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 2001}, {"Type", 1}}}}});
  joins.Replace(WardrobeJoins::Get().prebattleStageId, [](const std::any&) { return 104; });
  TmpStaticDataSave::CurrentPrebattleModel(std::any(104));
  TmpStaticDataSave::FromDailyQuest(1);
  // Needed because the first half already logged the same message, which would satisfy the check
  // below by itself.
  log.Clear();
  WardrobeLeaves::Back();
  driver.Step();
  EXPECT_EQ(TmpStaticDataSave::FromDailyQuest(), 0);
  EXPECT_EQ(ViewMgr::GetView("UIPreBattle"), nullptr);
  EXPECT_FALSE(Logged("DailyStageModel")) << "no table miss";
  EXPECT_TRUE(Logged("no daily stage in the pre-battle data"));
  // Emptied again, since this static data would otherwise reach the next test.
  TmpStaticDataSave::CurrentPrebattleModel(std::any());
}

TEST_F(ClothingViewTest, TheWorkshopLeaveOpensOnTheCharacterBeingDressed) {
  ASSERT_NE(Open(3, false), nullptr);
  WardrobeLeaves::ToUpgrade();
  driver.Step();
  // This value is the character's id and not just a mark, so it must be 3 here.
  EXPECT_EQ(TmpStaticDataSave::FromClothingToUpgrade(), 3);
  EXPECT_FALSE(view->gameObject()->activeInHierarchy());
}

TEST_F(ClothingViewTest, NoPreBattleScreenWithoutItsData) {
  TmpStaticDataSave::CurrentPrebattleModel(std::any());
  // An origin is set on purpose: it must not be enough to open the pre-battle screen when the data
  // is empty.
  TmpStaticDataSave::FromMainViewRandomStage(1);
  WardrobeLeaves::OpenPreBattle();
  EXPECT_TRUE(Logged("无跳转数据！"));
  EXPECT_EQ(ViewMgr::GetView("UIPreBattle"), nullptr);
}

TEST_F(ClothingViewTest, TheCraftHallSignalsTheTutorialWhenItsOpeningEndsNotWhenItOpens) {
  std::vector<int> signals;
  // Listening starts before the hall is shown, so a signal sent too early would be caught by the
  // empty check below.
  Messenger::AddEventListener("PLAYER_GUIDE_UI_ANIME_FINISH", this,
                              CallBack<int>([&](int k) { signals.push_back(k); }));
  auto* hall = ViewMgr::ShowView<ClothingCraftView>();
  driver.Step();
  ASSERT_NE(hall, nullptr);
  ASSERT_NE(hall->initTimeline.get(), nullptr);
  EXPECT_TRUE(signals.empty());
  // The stopped event is raised by hand, so the test does not depend on the timeline's length.
  hall->initTimeline->stopped(hall->initTimeline.get());
  EXPECT_EQ(signals, std::vector<int>{2});
  // The listener writes into a local vector, so it has to be removed before that vector goes out
  // of scope.
  Messenger::ClearListener(this);
}

TEST_F(ClothingViewTest, TheHelpPagesOpenTurnAndCloseFromTheWardrobe) {
  ASSERT_NE(Open(1, true), nullptr);
  view->ShowClothingChangeTips();
  driver.Step();
  auto* tips = ViewMgr::GetView<ClothingChangeTipsView>("ClothingChangeTipsView");
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(NativeDataManager::gi()->GetBool(ClothingView::kTipsSeenKey, false));
  EXPECT_EQ(tips->curPageIdx, 0);
  // At least two pages are needed, or the next button would have nowhere to turn.
  ASSERT_GT(tips->PageCount(), 1) << "the first content's pages";
  ASSERT_NE(tips->btnNext.get(), nullptr);
  tips->btnNext->onClick.Invoke();
  driver.Step();
  EXPECT_EQ(tips->curPageIdx, 1);
  // Back is pressed on the second page and must close the pages, not turn to the first one.
  tips->btnBack->onClick.Invoke();
  driver.Step();
  EXPECT_FALSE(tips->gameObject()->activeInHierarchy());
}

TEST_F(ClothingViewTest, ALateCloseHidesTheCharactersModelHolderTwoFramesOn) {
  ASSERT_NE(Open(2, false), nullptr);
  auto capture = Live2DCapture::Create(true);
  auto* anchor = engine::GameObject::Create("AnchorRole3");
  anchor->transform()->SetParent(capture->transform(), false);
  auto* record = anchor->AddComponent<Live2DCaptureHolder>();
  record->index = record->roleId = 3;
  record->holder = engine::GameObject::Create("Holder3");
  // The holder is found through this map by character id, so the record is entered under the same
  // 3 it carries.
  capture->avatarHolderMap[3] = record;
  engine::GameObject* holder = record->holder.get();
  holder->SetActive(true);
  view->initClothingGender->CloseLiveLater(3);
  // The first frame must leave the holder visible and the second must hide it; a single check at
  // the end would not notice a close that came too soon.
  driver.Step();
  EXPECT_TRUE(holder->activeSelf());
  driver.Step();
  EXPECT_FALSE(holder->activeSelf());
  view->initClothingGender->CloseLiveLater(5);  // no holder: nothing to hide
  // Three frames are more than the delay needs, so the close for character 5 has run by the end of
  // the test.
  driver.Step(3);
}

TEST_F(ClothingViewTest, TheStarScreenShellOpensFromItsTemplateWithItsModel) {
  // The model is handed over as the opening data, the way the screen is given it in use.
  auto* star = ViewMgr::ShowView<StarView>(std::make_shared<StarViewModel>());
  driver.Step();
  ASSERT_NE(star, nullptr);
  EXPECT_TRUE(star->gameObject()->activeInHierarchy());
  ViewMgr::CloseView("StarView");
  driver.Step();
  EXPECT_FALSE(star->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace varel::game
