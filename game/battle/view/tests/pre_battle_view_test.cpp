// The pre-battle screen from its template: sweep buttons, drops and condition rows as a stage shows them.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/text_tables.h"
#include "core/extend.h"
#include "engine/assets/resources.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "config/tables/character_tables.h"
#include "engine/ui/events/event_data.h"
#include "game/battle/view/battle_team_popup.h"
#include "game/battle/view/battle_team_slots.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/items/tmp_static_data_save.h"
#include "game/towers/individual_tower_view.h"
#include "game/towers/multi_tower_service.h"
#include "engine/ui/canvas.h"
#include "gtest/gtest.h"
#include "core/main_thread_dispatcher.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_root.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Opens the pre-battle screen and its team popup from the shipped templates and reads the result
// back from the object tree by path. SetUp creates the managers, a few text and condition rows and
// a UI root with three layers; tests that need characters, enemies, a network or towers add those
// themselves. A model goes in through Show or ShowTeamPopup, then taps, drops or server answers
// are played and the visible parts, the character service and the sent packets are checked. Some
// state is static and outlives a test, so the wardrobe tests put it back at their end.
class PreBattleViewTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    ExtendManager::Create();
    Facade::Create();
    Facade::gi()->InitController();
    CharacterService::Create();
    TextDB::Create();
    // Text 166 is the pattern behind sweep labels such as x3, 2494 joins the groups of victory
    // conditions, and 51 to 53 are the condition names expected in the rows.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 166}, {"Text", "x<p1>"}}, {{"Id", 2494}, {"Text", " or "}},
                                      {{"Id", 51}, {"Text", "win"}}, {{"Id", 52}, {"Text", "fast"}},
                                      {{"Id", 53}, {"Text", "lose"}}}}});
    FightConditionDB::Create();
    // Condition 4 has Desc 0 and therefore no text; the rows test uses it for a group that must
    // not appear.
    FightConditionDB::gi()->Init(json{{"FightCondition", {{{"Id", 1}, {"Desc", 51}}, {{"Id", 2}, {"Desc", 52}},
                                                          {{"Id", 3}, {"Desc", 53}}, {{"Id", 4}, {"Desc", 0}}}}});
    auto* root = testing::MakeUiRoot();
    // The setter gets its layers before the root is activated, so whatever it does on activation
    // finds them in place.
    auto* setter = root->AddComponent<HolderSetter>();
    setter->uiRoot = root->transform();
    setter->vMidHolder = testing::AddLayer(root, "Mid");
    setter->vTopHolder = testing::AddLayer(root, "Top");
    setter->infoHolder = testing::AddLayer(root, "Info");
    root->SetActive(true);
  }

  // Returns null when the screen did not open. The log is then copied into the test's failures,
  // since the reason a template or view failed is found there and not in the return value; callers
  // still have to stop on null.
  UIPreBattle* Show(std::shared_ptr<UIPreBattleModel> model) {
    auto* screen = ViewMgr::ShowView<UIPreBattle>(std::any(model));
    if (!screen)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    return screen;
  }
  // A path that does not exist reads as hidden, the same as an inactive object. The flag is the
  // object's own: an inactive parent does not change the answer.
  static bool Shown(UIPreBattle* screen, const char* path) {
    engine::Transform* t = screen->transform()->Find(path);
    return t && t->gameObject()->activeSelf();
  }
  // The path must exist and carry a Text; nothing is checked before it is used.
  static std::string TextAt(UIPreBattle* screen, const char* path) {
    return screen->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text();
  }
};

TEST_F(PreBattleViewTest, SweepButtonsFollowStarsAndAttempts) {
  // once and many are the live buttons, grayOnce and grayMany their gray forms. One missing star
  // turns both gray. A single attempt left grays just the multiple sweep, whose label then still
  // says x2 and not x1. MultiTower shows none of the four, even with three attempts left.
  struct Case {
    std::vector<bool> stars;
    int restCount;
    FightType type;
    bool once, grayOnce, many, grayMany;
    std::string grayLabel;
  } cases[] = {
      {{true, true, true}, 1, FightType::Daily, true, false, false, true, "x2"},
      {{true, false, true}, 3, FightType::Daily, false, true, false, true, "x3"},
      {{true, false, true}, 3, FightType::MultiTower, false, false, false, false, "x3"},
      {{true, true, true}, 3, FightType::Daily, true, false, true, false, "x3"},
  };
  for (const auto& c : cases) {
    auto model = VModel::New<UIPreBattleModel>();
    model->Stars = c.stars;
    model->ShowStar = true;
    model->EnterType = c.type;
    model->MaxCount = 3;
    model->RestCount = c.restCount;
    model->MainEnemyIDs = {10001};
    model->DoSweep = [](int) {};
    UIPreBattle* screen = Show(model);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Model(), model) << "the screen keeps the model itself";
    EXPECT_EQ(Shown(screen, "UIBottom/BtnSingleSweep"), c.once) << c.restCount;
    EXPECT_EQ(Shown(screen, "UIBottom/GrayBtnSingleSweep"), c.grayOnce) << c.restCount;
    EXPECT_EQ(Shown(screen, "UIBottom/BtnMultiSweep"), c.many) << c.restCount;
    EXPECT_EQ(Shown(screen, "UIBottom/GrayBtnMultiSweep"), c.grayMany) << c.restCount;
    // The gray label is compared in every case, also where the button itself is hidden, so the
    // text has to be set regardless of visibility.
    EXPECT_EQ(TextAt(screen, "UIBottom/GrayBtnMultiSweep/Text"), c.grayLabel);
    // Closed here so that the next case opens the screen anew with its own model.
    ViewMgr::CloseView<UIPreBattle>();
  }
}

TEST_F(PreBattleViewTest, ConditionRowsLeaveRowOneUnused) {
  auto model = VModel::New<UIPreBattleModel>();
  model->MainEnemyIDs = {10001, 10002};
  // Ids within a group are joined by the mark between win and fast, and the groups by text 2494,
  // all in one row: {1, 2} and {1} give "win、fast or win".
  model->WinCondIDs = {{1, 2}, {1}};
  // Each failing group has a row of its own, starting at row 2. In {3, 4} the condition without
  // text drops out and leaves no separator behind, so that row reads just "lose".
  model->FailCondIDs = {{3}, {4}, {3, 4}};  // the middle group has no description: no row
  UIPreBattle* screen = Show(model);
  ASSERT_NE(screen, nullptr);
  const char* list = "UIBottom/UIMidInfo/UIVictoryCondition/UILeftBoard/UIConditionList/Port/Content";
  engine::Transform* rows = screen->transform()->Find(list);
  ASSERT_NE(rows, nullptr);
  auto row = [rows](int i) { return rows->GetChild(i)->gameObject(); };
  EXPECT_EQ(row(0)->GetComponent<engine::Text>()->text(), "win、fast or win");
  EXPECT_FALSE(row(1)->activeSelf());
  EXPECT_EQ(row(2)->GetComponent<engine::Text>()->text(), "lose");
  // This has to stop the test, because the next check reads child 3.
  ASSERT_GE(rows->childCount(), 4) << "a row is copied when they run out";
  EXPECT_EQ(row(3)->GetComponent<engine::Text>()->text(), "lose");
  // Two main enemies use the outer cards 0 and 1, so the middle card, 2, stays hidden.
  EXPECT_TRUE(Shown(screen, "UIBottom/UIMidInfo/UIVictoryCondition/UIRightBoard/0"));
  EXPECT_FALSE(Shown(screen, "UIBottom/UIMidInfo/UIVictoryCondition/UIRightBoard/2"));
}

TEST_F(PreBattleViewTest, TheBackdropTakesATapOnlyWhileTheStarConditionsShow) {
  auto model = VModel::New<UIPreBattleModel>();
  model->ShowStar = true;
  model->MainEnemyIDs = {10001};
  UIPreBattle* screen = Show(model);
  ASSERT_NE(screen, nullptr);
  // The backdrop is a button on the screen's root object, not a child, so it has to be switched by
  // its interactable flag: hiding the object would hide the whole screen.
  auto* backdrop = screen->gameObject()->GetComponent<engine::Button>();
  auto* stars = screen->transform()->Find("UITop/Stars")->gameObject()->GetComponent<engine::Button>();
  ASSERT_NE(backdrop, nullptr);
  ASSERT_NE(stars, nullptr);
  EXPECT_FALSE(backdrop->IsInteractable()) << "nothing to hide: a tap on the backdrop would change nothing";
  stars->onClick.Invoke();
  EXPECT_TRUE(Shown(screen, "UITop/StarConds"));
  EXPECT_TRUE(backdrop->IsInteractable());
  backdrop->onClick.Invoke();
  EXPECT_FALSE(Shown(screen, "UITop/StarConds"));
  EXPECT_FALSE(backdrop->IsInteractable());
}

// Six owned characters in the team, each preferring its own position.
void SixInTeam() {
  // Needs the CharacterService that the fixture's SetUp creates. Pos2, Pos4 and Pos5 are the same
  // for all six characters, while Pos1, Pos3 and Pos6 rise with the id: character 6 gets 6, 1, 12,
  // 3, 1, 6. Tests that need to know where someone stands look it up in the lineup.
  RoleDB::Create();
  json roles = json::array({{{"Id", 20}, {"Type", 3}}, {{"Id", 21}, {"Type", 3}}});
  json positions = json::array();
  for (int id = 1; id <= 6; ++id) {
    roles.push_back({{"Id", id}, {"Type", 1}});
    positions.push_back({{"Id", id}, {"Pos1", id}, {"Pos2", 1}, {"Pos3", 2 * id}, {"Pos4", 3}, {"Pos5", 1}, {"Pos6", id}});
    auto record = std::make_shared<CharacterInfo>();
    record->Id(id);
    record->Level(10);
    record->Ralation(CharacterRelation::Bosom);
    record->Inphalanx(true);
    CharacterService::gi()->characterDatas.Set(id, record);
  }
  RoleDB::gi()->Init(json{{"Role", roles}});
  FightPosDB::Create();
  FightPosDB::gi()->Init(json{{"FightPos", positions}});
}

TEST_F(PreBattleViewTest, TeamPopupMakesRoomForAssistantsAndTakesDrops) {
  SixInTeam();
  auto model = VModel::New<UIPreBattleModel>();
  model->AssistantRolePos = {0, 20, 0, 0, 21, 0};
  model->EnterType = FightType::Cave;
  ShowTeamPopup(*model);
  UITeamPopup* popup = UITeamPopup::Open();
  ASSERT_NE(popup, nullptr);
  auto* service = CharacterService::gi().get();
  // Two assistants leave four positions: two of the six wait, out of the team.
  EXPECT_EQ(service->GetInTeamList().size(), 4u);
  EXPECT_EQ(popup->waitSlotsCount, 2);
  // Making room for the assistants already changed the team, so it counts as dirty before anything
  // is dragged.
  EXPECT_TRUE(service->teamDirty);
  ASSERT_EQ(popup->battleSlots.size(), 6u);
  EXPECT_EQ(popup->battleSlots[1]->CharacterId, 20);
  EXPECT_EQ(popup->battleSlots[4]->CharacterId, 21);

  // A member dropped on the board leaves the team and waits.
  PreBattlePopupActorSlot* member = nullptr;
  // Ids below 20 are the player's own characters in this setup, which keeps the assistants 20 and
  // 21 out of the search. Any own member will do; the last one found is used.
  for (auto& slot : popup->battleSlots)
    if (slot->CharacterId != 0 && slot->CharacterId < 20) member = slot.get();
  ASSERT_NE(member, nullptr);
  // The id is read before the drop, because the slot need not hold this character afterwards and
  // the id is needed to find the waiting item.
  const int leaving = member->CharacterId;
  // pointerDrag names the dragged object, which is how the receiver learns who was dropped. The
  // same event is used again for the way back.
  engine::PointerEventData drop;
  drop.pointerDrag = member->gameObject();
  popup->transform()->Find("Content/Board")->gameObject()->GetComponent<PreBattlePopupBoard>()->OnDrop(drop);
  // One member moves over: the team goes from 4 to 3 and the waiting list from 2 to 3.
  EXPECT_EQ(service->GetInTeamList().size(), 3u);
  EXPECT_EQ(popup->waitSlotsCount, 3);

  // A waiting character dropped on a position joins again.
  engine::Transform* waiting = popup->transWaitList.get();
  PreBattleWaitActorItem* item = nullptr;
  // The search starts after child 0 and takes shown items only, so a hidden item that still had
  // the same id could not be picked by mistake.
  for (int i = 1; i < waiting->childCount(); ++i)
    if (auto* w = waiting->GetChild(i)->gameObject()->GetComponent<PreBattleWaitActorItem>();
        w && waiting->GetChild(i)->gameObject()->activeSelf() && w->characterId == leaving)
      item = w;
  ASSERT_NE(item, nullptr);
  drop.pointerDrag = item->gameObject();
  // Position 0 belongs to no assistant; they stand at 1 and 4. The team must grow from 3 to 4
  // whether or not another member already stands there.
  popup->battleSlots[0]->OnDrop(drop);
  EXPECT_EQ(service->GetInTeamList().size(), 4u);

  ViewMgr::CloseView<UITeamPopup>();
}

// A cave's team popup over a changed team of six, its background tapped: the membership on its way.
struct MembershipSent {
  engine::Ref<NetworkManager> net;
  std::shared_ptr<UIPreBattleModel> model;
  // Stays null when the popup did not open, so callers check it before use.
  UITeamPopup* popup = nullptr;
};
MembershipSent SendMembership() {
  SixInTeam();
  // The network manager records what is sent in sentPackets, and the tests play the server's
  // answer by hand. The popup member is left at its null default here.
  MembershipSent sent{NetworkManager::Create(true), VModel::New<UIPreBattleModel>()};
  MainThreadDispatcher::Create(true);
  // One assistant leaves five positions for six characters, so opening the popup pushes one out.
  // That makes the team dirty; with an unchanged team the tap on the background would have no new
  // membership to send.
  sent.model->AssistantRolePos = {0, 20, 0, 0, 0, 0};
  sent.model->EnterType = FightType::Cave;
  ShowTeamPopup(*sent.model);
  sent.popup = UITeamPopup::Open();
  EXPECT_NE(sent.popup, nullptr);
  EXPECT_TRUE(CharacterService::gi()->teamDirty);
  // The ASSERT macros work only in functions returning void, so this one records failures with
  // EXPECT and returns early to avoid using a null popup.
  if (!sent.popup) return sent;
  sent.popup->OnClickBackground();
  EXPECT_FALSE(sent.net->sentPackets.empty());
  if (!sent.net->sentPackets.empty()) EXPECT_EQ(sent.net->sentPackets.back().proto, LOGIC_MSG_C2L_UPD_PHALANX);
  return sent;
}

// The membership refused: the popup closes all the same and the team stays to be sent again.
TEST_F(PreBattleViewTest, TeamPopupClosesOnARefusedMembership) {
  auto [net, model, popup] = SendMembership();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->gameObject()->activeSelf()) << "open while the membership is on its way";
  net->ReceiveError(LOGIC_MSG_C2L_UPD_PHALANX);
  // The popup is still open before this step and is checked only after it, since the answer's
  // effect may wait for the next frame.
  driver.Step();
  EXPECT_FALSE(popup && popup->gameObject()->activeSelf()) << "closed on the error answer";
  // The server does not hold the team: closing sends it once more.
  int sent = 0;
  // Counted by message kind, so other packets do not disturb the result: one from the tap and one
  // from the closing make 2.
  for (const auto& packet : net->sentPackets) sent += packet.proto == LOGIC_MSG_C2L_UPD_PHALANX;
  EXPECT_EQ(sent, 2);
}


// The membership answered after the popup was closed and opened again: the popup shown now stays open. The close
// sent the team once more, and the opening shown asks for itself when its own background is tapped.
TEST_F(PreBattleViewTest, AMembershipAnsweredAfterThePopupClosedLeavesTheNextOpeningOpen) {
  auto [net, model, popup] = SendMembership();
  ASSERT_NE(popup, nullptr);
  // The first request is still unanswered at this point, which is what makes its answer arrive
  // late.
  ViewMgr::CloseView<UITeamPopup>();
  ShowTeamPopup(*model);
  // Both openings share one object, so the pointer alone cannot tell them apart. An answer that
  // just checked whether the popup exists would close the new opening.
  ASSERT_EQ(UITeamPopup::Open(), popup) << "the kept popup";

  net->ReceiveError(LOGIC_MSG_C2L_UPD_PHALANX);  // the first membership's answer
  driver.Step();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->gameObject()->activeInHierarchy()) << "the opening shown is not closed by an earlier one's answer";
  EXPECT_EQ(UITeamPopup::Open(), popup);
}

// The main enemies' cards: one enemy on the middle card, two or more on the outer two (the rest are not
// shown), none without a main enemy.
TEST_F(PreBattleViewTest, EnemyCardsShowAtMostTwoMainEnemiesAndNoneWithoutOne) {
  // The fixture has no NPC table; the levels 12, 30 and 44 differ so that each card shows whose it
  // is.
  NpcDB::Create();
  NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}, {"Level", 12}}, {{"Id", 10002}, {"Level", 30}},
                                  {{"Id", 10003}, {"Level", 44}}}}});
  // Cards 0 and 1 are the outer two and card 2 is the middle one, so a lone enemy appears last in
  // the expected lists.
  const char* board = "UIBottom/UIMidInfo/UIVictoryCondition/UIRightBoard/";
  const struct {
    // The cards follow the order of this list, not the ids or levels: {10002, 10001} gives 30 and
    // then 12. With three enemies the third, level 44, is dropped.
    std::vector<int> enemies;
    std::vector<std::string> levels;  // per card, "" = hidden
  } cases[] = {
      {{}, {"", "", ""}},
      {{10001}, {"", "", "12"}},
      {{10002, 10001}, {"30", "12", ""}},
      {{10001, 10002, 10003}, {"12", "30", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enemies.size());
    // The case without enemies logs an error, and the later cases expect none, so old entries must
    // go first.
    log.Clear();
    auto model = VModel::New<UIPreBattleModel>();
    // The stage id appears in the expected error text and has to match it.
    model->StageID = 103;
    model->MainEnemyIDs = c.enemies;
    UIPreBattle* screen = Show(model);
    ASSERT_NE(screen, nullptr);
    for (int card = 0; card < 3; ++card) {
      const std::string path = board + std::to_string(card);
      EXPECT_EQ(Shown(screen, path.c_str()), !c.levels[card].empty()) << card;
      if (!c.levels[card].empty()) {
        // The level is read only for cards that should show; a hidden card's text is not part of
        // the expectation.
        EXPECT_EQ(TextAt(screen, (path + "/ImgLvBoard/TxtLevel").c_str()), c.levels[card]);
      }
    }
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "stage 103 has no main enemy"), c.enemies.empty());
    ViewMgr::CloseView<UIPreBattle>();
  }
}

// The shipped drop list holds no cell of its own: its first comes from the shared item cell template.
TEST_F(PreBattleViewTest, TheDropListTakesItsFirstCellFromTheSharedTemplate) {
  auto model = VModel::New<UIPreBattleModel>();
  model->StageID = 103;
  model->MainEnemyIDs = {10001};
  UIPreBattle* screen = Show(model);
  ASSERT_NE(screen, nullptr);
  engine::Transform* list = screen->transform()->Find("UIBottom/UIMidInfo/UIDrops/Scroll/Port/UIItemLists");
  ASSERT_NE(list, nullptr);
  // Exactly one cell must be there even though this model has no drops.
  ASSERT_EQ(list->childCount(), 1);
  EXPECT_NE(list->GetChild(0)->gameObject()->GetComponent<ui::UIGameItem>(), nullptr);
  EXPECT_FALSE(list->GetChild(0)->gameObject()->activeSelf()) << "no drops: the cell waits hidden";
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "no item cell template"));
}

// A tower slot whose role the tower holds no state for is reset, not left with the last role it showed.
TEST_F(PreBattleViewTest, TowerSlotsWithoutATowerStateAreReset) {
  SixInTeam();
  MultiTowerService::Create();
  auto towers = MultiTowerService::gi();
  // Character 2 is the dead one with no hit points; the other five live at half, so a slot's fill
  // tells the two states apart.
  for (int id = 1; id <= 6; ++id) {
    auto state = std::make_shared<MultiTowerRoleInfo>();
    state->set_role_id(id);
    state->set_is_alive(id != 2);
    state->set_hp(id == 2 ? 0 : 0.5f);
    towers->RoleInfoDict[id] = state;
  }
  auto model = VModel::New<UIPreBattleModel>();
  model->TeamType = 3;
  model->EnterType = FightType::MultiTower;
  model->MainEnemyIDs = {10001};
  UIPreBattle* screen = Show(model);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(CharacterService::gi()->CurTeam);
  // This is a copy, so the comparison at the end still holds the lineup from before the slots were
  // updated.
  const std::array<int, 6> team = *CharacterService::gi()->CurTeam;
  // Where character 2 stands depends on the position table, so its slot is looked up instead of
  // assumed.
  const auto at = std::find(team.begin(), team.end(), 2);
  ASSERT_NE(at, team.end()) << "the whole team takes the six positions";
  const auto slot = [&](int i) {
    return screen->transform()->Find("UIBottom/UIMidInfo/MultiTowerTeam/UISlotList/Slot" + std::to_string(i));
  };
  const int dead = static_cast<int>(at - team.begin());
  // All six positions are filled and only character 2 is dead, so any other slot holds a living
  // member: slot 0, or slot 1 if the dead one stands at 0.
  const int alive = dead == 0 ? 1 : 0;
  auto shown = [&](int i, const char* part) { return slot(i)->Find(part)->gameObject()->activeSelf(); };
  auto fill = [&](int i) { return slot(i)->Find("Hp/Fill")->gameObject()->GetComponent<engine::Image>()->fillAmount(); };
  // A dead member keeps head and level and gets the mask and the tip on top; only a missing state
  // clears the slot.
  EXPECT_TRUE(shown(dead, "Head") && shown(dead, "Level"));
  EXPECT_TRUE(shown(dead, "NoHpMask") && shown(dead, "NoHpTips")) << "the dead member";
  EXPECT_FLOAT_EQ(fill(alive), 0.5f);
  EXPECT_FALSE(shown(alive, "NoHpMask"));

  // The state disappears while the screen is open, and the slots are refreshed in place without
  // showing the screen again.
  towers->RoleInfoDict.erase(2);
  screen->UpdateActorSlots();
  EXPECT_FALSE(shown(dead, "Head") || shown(dead, "Level") || shown(dead, "NoHpMask") || shown(dead, "NoHpTips"));
  EXPECT_FLOAT_EQ(fill(dead), 0.0f);
  EXPECT_TRUE(shown(alive, "Head")) << "the others keep theirs";
  EXPECT_EQ(*CharacterService::gi()->CurTeam, team) << "the lineup itself stands";
}

// The outfit button from the tower's pre-battle screen: the tower screen is hidden under the wardrobe, not
// closed, and the wardrobe knows where to go back to.
TEST_F(PreBattleViewTest, TheOutfitButtonHidesTheTowerScreenAndOpensTheWardrobe) {
  // The tower is built from just the view and its canvas group, as the test reads nothing else of
  // it. Alpha starts at 1 so that the later 0 shows a real change.
  auto* tower = engine::GameObject::Create("IndividualTowerView");
  auto* group = tower->AddComponent<engine::CanvasGroup>();
  tower->AddComponent<ui::IndividualTowerView>()->rootGroup = group;
  group->alpha(1);
  auto model = VModel::New<UIPreBattleModel>();
  model->EnterType = FightType::Cave;
  UIPreBattle* screen = Show(model);
  ASSERT_NE(screen, nullptr);
  // This marker is static, so it is put to 0 before the button's step runs.
  TmpStaticDataSave::FromIndividualTower(0);
  screen->GoToClothingView();
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f) << "the tower screen hidden";
  EXPECT_FALSE(group->blocksRaycasts()) << "its hidden buttons take no touch beside the wardrobe";
  EXPECT_TRUE(tower->activeSelf()) << "and kept for the way back";
  EXPECT_EQ(TmpStaticDataSave::ClothingChangeRoleID(), CharacterService::kPlayerCharacterId);
  EXPECT_TRUE(TmpStaticDataSave::isBattleClothingView);
  // A closed view can still be returned from the records, so a non-null result is not enough:
  // activeInHierarchy tells whether the wardrobe is really on screen.
  engine::GameObject* wardrobe = ViewMgr::GetShownView("ClothingView");
  EXPECT_TRUE(wardrobe && wardrobe->activeInHierarchy()) << "the wardrobe";
  EXPECT_FALSE(screen->gameObject()->activeInHierarchy()) << "the pre-battle screen closed";
  // The flag is static and would otherwise carry over into the next test.
  TmpStaticDataSave::isBattleClothingView = false;
}

// The client keeps every closed screen in the view manager's records, hidden: the wardrobe is told to lead back
// only to the screens under the pre-battle one now.
TEST_F(PreBattleViewTest, TheWardrobeLeadsBackOnlyToTheScreensStillShown) {
  // All three are registered under their names and shown, then two are closed by name.
  // StageMapView is left as the one really on screen.
  for (const char* name : {"MainView", "StageMapView", "DailyMissionView"}) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(ViewMgr::vMidHolder.get(), false);
    go->AddComponent<View>();
    ViewMgr::AddUndestroy(name, go);
    ViewMgr::ShowView(go->transform(), std::any());
  }
  ViewMgr::CloseView("MainView");
  ViewMgr::CloseView("DailyMissionView");
  ASSERT_NE(ViewMgr::GetShownView("DailyMissionView"), nullptr) << "closed, yet in the records";
  auto model = VModel::New<UIPreBattleModel>();
  model->EnterType = FightType::Story;
  UIPreBattle* screen = Show(model);
  ASSERT_NE(screen, nullptr);
  screen->GoToClothingView();
  // Of the three markers just the map's is set. The closed main and daily mission views are still
  // in the records and must not count.
  EXPECT_EQ(TmpStaticDataSave::FromPreBattleToClothChange(), 1) << "the map was under it";
  EXPECT_EQ(TmpStaticDataSave::FromDailyQuest(), 0);
  EXPECT_EQ(TmpStaticDataSave::FromMainViewRandomStage(), 0);
  // Given an argument, the same function sets the marker; 0 clears it for later tests.
  TmpStaticDataSave::FromPreBattleToClothChange(0);
  TmpStaticDataSave::isBattleClothingView = false;
}

}  // namespace
}  // namespace varel::game
