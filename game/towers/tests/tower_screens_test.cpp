// The towers' screens from their templates: the ladder window and a character's ladder, the fan and the
// carousel, the first-level question, the level, cloth and clothing-skill cells, last week's rewards,
// the opening of the screen over the network manager, and where a finger lands on the fan and the ladders.
#include <limits>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>

#include "config/item_db.h"
#include "config/level_walk.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/utils/time_text.h"
#include "engine/platform/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/hit_test.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "frame/local/native_data_manager.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_service.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/shop/shopping_mall_service.h"
#include "game/stages/stages_joins.h"
#include "config/tables/character_tables.h"
#include "game/towers/individual_awards_view.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/individual_tower_view.h"
#include "game/towers/individual_week_rewards_view.h"
#include "game/towers/multi_tower_service.h"
#include "game/towers/multi_tower_side_views.h"
#include "game/towers/tower_entry.h"
#include "game/towers/tower_widgets.h"
#include "game/towers/towers_joins.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
namespace gu = varel::game::ui;
using g::TowerLevelInfo;
using g::TowerLevelState;
using nlohmann::json;

constexpr int kTotal = 30;  // role 2's ladder; role 3 has 12 levels
constexpr int kMaxInt = std::numeric_limits<int>::max(), kMinInt = std::numeric_limits<int>::min();

// Builds small tables, six characters and the tower services for each test. A test first sets the
// service state, with Role() or directly, then calls Screen(), since the screen reads that state
// as it opens. Server answers are fed in through `net`, and most tests step the driver before they
// look at the result.
class TowerScreensTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    g::WireTowersJoins();  // the screen opens through the towers' own wiring, as in the client
    net = g::NetworkManager::Create(true);
    g::MainThreadDispatcher::Create(true);
    // The text table is reset and made again so that the short texts below are the ones found by
    // id. The assertions compare those texts: "climb <p1> first" with the limit of 5 filled in
    // becomes "climb 5 first".
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    json texts = {{{"Id", 90}, {"Text", "locked"}}, {{"Id", 2681}, {"Text", "wish first"}},
                  {{"Id", 2226}, {"Text", "reset <p1>"}}, {{"Id", 2485}, {"Text", "nothing yet"}},
                  {{"Id", 193}, {"Text", "Towers"}}, {{"Id", 2858}, {"Text", "climb <p1> first"}},
                  {{"Id", 2843}, {"Text", "states"}}, {{"Id", 2844}, {"Text", "pick one"}}, {{"Id", 61}, {"Text", "skill"}}, {{"Id", 62}, {"Text", "skill desc"}}};
    json stages = json::array(), multi = json::array();
    // Level n of role 2 is stage 2000 + n with title 5000 + n, which reads "L" and the number.
    // Level 11 is thus stage 2011 and shows "L11". Role 3's stages start from 3000 and share the
    // titles.
    for (int n = 1; n <= kTotal; ++n) {
      stages.push_back({{"Id", 2000 + n}, {"RoleId", 2}, {"StageNum", n}, {"Title", 5000 + n}});
      texts.push_back({{"Id", 5000 + n}, {"Text", "L" + std::to_string(n)}});
    }
    for (int n = 1; n <= 12; ++n) stages.push_back({{"Id", 3000 + n}, {"RoleId", 3}, {"StageNum", n}, {"Title", 5000 + n}});
    // The multi tower gets six stages. Stage 3 has an empty wish library, which the level cell's
    // test needs as the stage that promises no wish.
    for (int n = 1; n <= 6; ++n)
      multi.push_back({{"Id", n}, {"Title", 5000 + n}, {"WishBuffLibrary", n == 3 ? "" : "1|2"}});
    g::TextDB::gi()->Init(json{{"Text", texts}});
    g::SingleStageDB::Create();
    g::SingleStageDB::gi()->Init(json{{"SingleStage", stages}});
    g::DeepDreamStageDataDB::Create();
    g::DeepDreamStageDataDB::gi()->Init(json{{"DeepDreamStageData", multi}});
    // The preview drops by role: 901 and 902 for role 2, 903 for role 3. Role 4 has none, and a
    // test relies on its panel being hidden.
    Constants("2_901|902;3_903");
    g::CharacterService::Create();
    // Roles 2 to 7 are the ones that can battle. Role 8 has no record, so tests can use it as the
    // character who cannot, or add it as a seventh.
    for (int id = 2; id <= 7; ++id) {
      auto record = std::make_shared<g::CharacterInfo>();
      record->Id(id);
      record->Ralation(g::CharacterRelation::Bosom);
      g::CharacterService::gi()->characterDatas.Set(id, record);
    }
    g::NativeDataManager::Create();
    g::NativeDataManager::gi()->InitializeData();
    g::IndividualTowerService::Create();
    g::MultiTowerService::Create();
    towers = g::IndividualTowerService::gi();
    manager = g::IndividualTowerManager::Create(false).get();
    // The inventory and the popup queue are static and outlive a test, so both are emptied before
    // anything reads them.
    g::InventoryService::EquipItemInventory.Clear();
    PopupMessageManager::needShows.clear();
    OpenView();
  }
  void TearDown() override {
    // Tests register listeners under `this` whose lambdas refer to local variables. They have to
    // be gone before another event can reach them.
    g::Messenger::ClearListener(this);
    g::InventoryService::EquipItemInventory.Clear();
    PopupTest::TearDown();
  }
  static void Constants(const std::string& drops) {
    // An earlier table is reset first, so the values here are the ones the screens read. Tests
    // count on three characters to choose, five passed levels to open the multi tower, and clothes
    // ratios in units of 0.0001.
    if (g::ConstantDB::gi()) g::ConstantDB::gi()->Reset();
    g::ConstantDB::Create();
    g::ConstantDB::gi()->Init(json{{"Constant",
                                    {{{"Id", "SingleStageRoleChooseNum"}, {"Value", 3}},
                                     {{"Id", "SingleStageDropPreview"}, {"ValueStr", drops}},
                                     {{"Id", "SingleStageBoxDisplayConfig"}, {"ValueStr", "1_0|2_10|3_20"}},
                                     {{"Id", "SingleStageBuffAttribute"}, {"ValueStr", "1_0.0001"}},
                                     {{"Id", "SingleStageBuffId"}, {"Value", 905}},
                                     {{"Id", "DeepDreamStageOpenLimitNum"}, {"Value", 5}},
                                     {{"Id", "DeepDreamStoreId"}, {"Value", 41}}}}});
  }
  // Role `role` on level `idx` of its ladder, chosen or not.
  void Role(int role, int idx, bool chosen, TowerLevelState state = TowerLevelState::Open) {
    g::TowerRoleInfo info;
    info.RoleId = role;
    info.CurLevel = std::make_shared<TowerLevelInfo>();
    info.CurLevel->RoleID = role;
    info.CurLevel->StageIdx = idx;
    // Tests pass INT_MAX and INT_MIN as levels, where a plain 3000 + idx would overflow.
    info.CurLevel->StageID = g::level_walk::Plus(role == 2 ? 2000 : 3000, idx);
    info.CurLevel->State = state;
    info.IsSelected = chosen;
    towers->RoleInfos.Set(role, info);
    // The id is appended without looking for it, so calling this twice with `chosen` for one role
    // lists it twice. Tests that do so call pop_back afterwards.
    if (chosen) towers->SelectRoleIds.push_back(role);
  }
  gu::IndividualTowerView* Screen() {
    auto* view = g::ViewMgr::ShowView<gu::IndividualTowerView>(std::any(g::VModel::New<gu::IndividualTowerViewModel>()));
    // A screen that did not open would leave just a null pointer in the test, so the logged
    // messages are added as failures to show the reason. Callers still have to check for null.
    if (!view)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    driver.Step();
    return view;
  }
  static engine::GameObject* At(engine::Component* c, const std::string& path) {
    engine::Transform* t = c->transform()->Find(path);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns a pointer.
    EXPECT_NE(t, nullptr) << path;
    return t ? t->gameObject() : nullptr;
  }
  static bool On(engine::Component* c, const std::string& path) {
    auto* go = At(c, path);
    // Reads the object's own flag, so a part counts as shown even while one of its parents is
    // hidden.
    return go && go->activeSelf();
  }
  static std::string TextAt(engine::Component* c, const std::string& path) {
    auto* go = At(c, path);
    auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  // The look of a level cell: which parts show and whether its button reacts.
  struct Look {
    bool lock, lockSpe, nor, spe, passed, num, cur;
    bool tappable;
  };
  static Look LookOf(gu::TowerLevelView* cell) {
    // A level has a normal and a special button; the one whose object is active tells whether the
    // cell reacts.
    auto* button = cell->btnSpe->gameObject()->activeSelf() ? cell->btnSpe.get() : cell->btnNor.get();
    return {On(cell, "BgLock"), On(cell, "BgLockSpe"), On(cell, "BgNor"), On(cell, "BgSpe"),
            On(cell, "Passed"), On(cell, "Num"),       On(cell, "CurEff"), button->interactable()};
  }
  // A level cell straight from its prefab, outside the tower screen, so its looks and events can
  // be tested without a ladder around it.
  gu::TowerLevelView* Cell() {
    auto* go = engine::Instantiate(
        engine::resources::Load<engine::GameObject>("Prefabs/UI/IndividualTower/TowerLevelItem"), root->transform());
    return go ? go->GetComponent<gu::TowerLevelView>() : nullptr;
  }
  // The first text of each queued popup, in the order they were asked for. Tests clear needShows
  // first where earlier popups would get in the way.
  std::vector<std::string> Opened() const {
    std::vector<std::string> out;
    for (const auto& r : PopupMessageManager::needShows) out.push_back(r->Text(0));
    return out;
  }
  // The server pays a week reward's claim for `roleId`, whose card is no longer claimable; the reward panel
  // queued for it.
  void AnswerWeekClaim(int roleId) {
    l2c_single_reward reply;
    // One empty award is enough: the test asks for the reward panel, not for what it lists.
    reply.add_awards();
    auto* claimed = reply.add_last_reward();
    claimed->set_role_id(roleId);
    claimed->set_is_award(false);
    net->Receive(LOGIC_MSG_L2C_SINGLE_REWARD, reply.SerializeAsString());
    driver.Step();
    // This leaves the helper alone and not the calling test, which goes on with its own checks.
    ASSERT_FALSE(PopupMessageManager::needShows.empty());
    EXPECT_EQ(PopupMessageManager::needShows.back()->type, PanelType::RewardPanel) << "what was paid is shown";
  }

  engine::Ref<g::NetworkManager> net;
  std::shared_ptr<g::IndividualTowerService> towers;
  g::IndividualTowerManager* manager = nullptr;
};

// ---- ladder

TEST_F(TowerScreensTest, LadderWindowMapsLevelsOntoTheItems) {
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  struct Case {
    int c, total, item, start, end;
  };
  // There are 24 items. Levels up to 24 sit at item c - 1, while level 25 goes back to item 18 and
  // level 30 to item 23. The window starts ten items before the current one, but not below 0, and
  // ends min(10, total - c) after it. Level 24 of 30: item 23, start 13, end 23 + 6 = 29. Level
  // 25: item 18, start 8, end 18 + 5 = 23. Levels of 0 and below are read as level 1.
  for (auto t :
       {Case{1, 30, 0, 0, 10}, Case{16, 30, 15, 5, 25}, Case{17, 30, 16, 6, 26}, Case{18, 30, 17, 7, 27},
        Case{19, 30, 18, 8, 28}, Case{24, 30, 23, 13, 29}, Case{25, 30, 18, 8, 23}, Case{21, 30, 20, 10, 29},
        Case{30, 30, 23, 13, 23}, Case{1, 1, 0, 0, 0}, Case{0, 30, 0, 0, 10}, Case{-1, 30, 0, 0, 10},
        Case{kMinInt, 30, 0, 0, 10}}) {
    const int item = screen->GetItemCurIdx(t.c);
    EXPECT_EQ(item, t.item) << "level " << t.c;
    EXPECT_EQ(screen->GetItemStartIdx(t.c, item), t.start) << "level " << t.c;
    EXPECT_EQ(screen->GetItemEndIdx(t.total, t.c, item), t.end) << "level " << t.c << " of " << t.total;
  }
}

TEST_F(TowerScreensTest, ACharactersLadderShowsPassedCurrentAndLockedLevels) {
  Role(2, 1, true);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->levelItems.size(), 24u);
  screen->SwitchToLevels(2);
  // The content is 8000 high with 250 to an item. At level 1 the window runs from item 0 to item
  // 10, so the lower bound is 0 and the upper one (10 * 250 - 500) / 8000 = 0.25.
  const float h = 8000;
  EXPECT_FLOAT_EQ(screen->minRatio, 0);
  EXPECT_FLOAT_EQ(screen->maxRatio, 2000 / h);
  auto* cur = screen->levelItems[0].get();
  // Compares pointers: the current cell shares the service's record, while the other cells have
  // records made for the ladder.
  EXPECT_EQ(cur->model, towers->RoleInfos.Find(2)->CurLevel) << "the current item shows the service's record";
  Look look = LookOf(cur);
  EXPECT_TRUE(look.nor && look.cur && look.num && look.tappable);
  EXPECT_FALSE(look.lock || look.passed);
  EXPECT_EQ(TextAt(cur, "Num"), "L1");
  EXPECT_EQ(cur->num->fontSize(), 60);
  look = LookOf(screen->levelItems[4].get());  // level 5, locked, special
  EXPECT_TRUE(look.lockSpe);
  EXPECT_FALSE(look.lock || look.spe || look.num);

  // Role 2 is set a second time, which lists it twice among the chosen; the pop_back removes the
  // duplicate so that one choice remains.
  Role(2, 20, true);
  towers->SelectRoleIds.pop_back();
  screen->SwitchToLevels(2);
  auto item = [&](int i) { return screen->levelItems[i].get(); };
  // Level 20 sits at item 19, so item 14 is level 15, already passed, and item 20 is level 21,
  // still closed and without a stage id.
  EXPECT_EQ(item(19)->model->StageIdx, 20);
  EXPECT_EQ(item(14)->model->StageIdx, 15);
  EXPECT_EQ(item(14)->model->StageID, 2015) << "a passed level names its stage";
  look = LookOf(item(14));
  EXPECT_TRUE(look.spe && look.passed && look.num);
  EXPECT_FALSE(look.tappable) << "a passed level does not react";
  EXPECT_EQ(item(20)->model->State, TowerLevelState::Close);
  EXPECT_EQ(item(20)->model->StageID, 0);
  // Item 19 gives a window from 9 to 29, so the bounds are 2250 / 8000 = 0.28125 and (7250 - 500)
  // / 8000 = 0.84375.
  EXPECT_FLOAT_EQ(screen->minRatio, 9 * 250 / h);
  EXPECT_FLOAT_EQ(screen->maxRatio, (29 * 250 - 500) / h);

  // The scroll view is held inside the bounds.
  screen->scroll->verticalNormalizedPosition(0);
  driver.Step();
  EXPECT_NEAR(screen->scroll->verticalNormalizedPosition(), screen->minRatio, 1e-3);
}

TEST_F(TowerScreensTest, ALevelPastTheLadderIsReadAtItsEdge) {
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  // The ladder at a level: the ratios of its window and the level each other item names.
  struct Ladder {
    // The defaulted comparison covers both ratios and each level, so two ladders are equal only if
    // they look the same throughout.
    float minRatio, maxRatio;
    std::vector<int> levels;
    bool operator==(const Ladder&) const = default;
  };
  // Puts role 2 on level `idx`, redraws the ladder and notes in `cur` which item shows the
  // service's own record. `cur` keeps its -1 if no item does, which the caller checks.
  auto ladderAt = [&](int idx, int* cur) {
    Role(2, idx, true);
    towers->SelectRoleIds.pop_back();
    screen->SwitchToLevels(2);
    Ladder l{screen->minRatio, screen->maxRatio, {}};
    for (const auto& item : screen->levelItems) {
      if (item->model == towers->RoleInfos.Find(2)->CurLevel) *cur = static_cast<int>(l.levels.size());
      l.levels.push_back(item->model->StageIdx);
    }
    return l;
  };
  struct Case {
    int idx, edge;
  };
  // Each level outside 1 to 30 is paired with the edge it must be drawn at: INT_MAX like level 30,
  // and INT_MIN, -1 and 0 like level 1. The last case checks the edge against itself.
  for (auto t : {Case{kMaxInt, kTotal}, Case{kMinInt, 1}, Case{-1, 1}, Case{0, 1}, Case{kTotal, kTotal}}) {
    SCOPED_TRACE(t.idx);
    int cur = -1, edgeCur = -1;
    Ladder edge = ladderAt(t.edge, &edgeCur);
    Ladder got = ladderAt(t.idx, &cur);
    ASSERT_EQ(cur, edgeCur);
    ASSERT_GE(cur, 0);
    // The current cell still names the raw level, INT_MAX for instance, so its entry is evened out
    // before the comparison. The check on StageIdx below then makes sure the raw value was kept.
    got.levels[cur] = edge.levels[cur];  // the current item shows the server's own record
    EXPECT_EQ(got, edge);
    EXPECT_EQ(screen->levelItems[cur]->model->StageIdx, t.idx);
  }
}

TEST_F(TowerScreensTest, EnhancedClothesRatiosSumWithoutWrapping) {
  // Clothes 11, 12 and 13 are held, but 13 gets no ratio below. Cloth 14 gets a ratio without
  // being held, which must not count.
  for (int id : {11, 12, 13})
    g::InventoryService::EquipItemInventory.Set(id, std::make_shared<g::EquipItem>());
  struct Case {
    int a, b, want;
  };
  // Two INT_MAX ratios stop at INT_MAX, where a wrapping int sum would give -2. INT_MAX and
  // INT_MIN still add up to exactly -1, so the sum may not be cut to a range before both are in.
  for (auto t : {Case{kMaxInt, kMaxInt, kMaxInt}, Case{kMinInt, kMinInt, kMinInt}, Case{kMaxInt, kMinInt, -1},
                 Case{-1, 0, -1}, Case{0, 0, 0}, Case{250, 99, 349}}) {
    towers->RoleEnhancedEquipDict.Set(2, {{11, t.a}, {12, t.b}, {14, kMaxInt}});  // 14 not held: not counted
    EXPECT_EQ(manager->GetRoleTotalAddRatio(2), t.want) << t.a << " + " << t.b;
  }
}

TEST_F(TowerScreensTest, TheMultiTowerCountsPassedLevelsWithoutWrapping) {
  auto multi = g::MultiTowerService::gi();
  ASSERT_NE(multi, nullptr);
  struct Case {
    int idx;  // both characters' current level
    int history;
    bool open;  // five levels passed in all open it
  };
  // Each role has passed one level less than its current one. At level 3 that is 2 + 2 = 4, short
  // of the five needed; at level 4 it is 3 + 3 = 6. INT_MAX twice must not wrap into a negative
  // total, and a high history opens the tower even when the current level is INT_MIN.
  for (auto t : {Case{kMaxInt, 0, true}, Case{kMinInt, 0, false}, Case{-1, 0, false}, Case{0, 0, false},
                 Case{kTotal, 0, true}, Case{kMinInt, kMaxInt, true}, Case{3, 0, false}, Case{4, 0, true}}) {
    // Role() fills in the current level but not the history, so the history is set on the stored
    // records afterwards.
    towers->RoleInfos.Clear();
    Role(2, t.idx, false);
    Role(3, t.idx, false);
    for (int role : {2, 3}) towers->RoleInfos.Find(role)->HistoryMaxStageIdx = t.history;
    EXPECT_EQ(multi->CanEnter(), t.open) << t.idx << " / " << t.history;
  }
}

TEST_F(TowerScreensTest, WithTheChoicesFullAnUnchosenCharacterIsLockedEverywhere) {
  Role(2, 3, true);
  Role(3, 2, true);
  Role(4, 1, true);
  // Roles 2, 3 and 4 use up the three choices, which leaves role 5 as the one locked out, although
  // its own level is open.
  Role(5, 1, false);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  // The first number counts the choices left and not those made: three chosen shows "0/3".
  EXPECT_EQ(TextAt(screen, "View/Port/UI/SelectUI/SelectNum/Num"), "0/3");
  screen->SwitchToLevels(5);
  // Even level 1, which is open in role 5's record, has to show one of the two locks.
  for (auto& item : screen->levelItems) EXPECT_TRUE(On(item.get(), "BgLock") || On(item.get(), "BgLockSpe"));
  EXPECT_FALSE(screen->bottomRoleBtns[5].root->activeSelf());
  EXPECT_TRUE(screen->bottomRoleBtns[2].root->activeSelf());
  // With the choices used up the carousel holds just the three chosen roles; below, with one
  // choice made, it holds all six that can battle.
  EXPECT_EQ(screen->roleSnap->bttn.size(), 3u);
  EXPECT_EQ(screen->roleSnap->refreshGapCount, 0);
  EXPECT_TRUE(screen->roleChooseBtn[5].btn->interactable() == false);

  towers->SelectRoleIds = {2};
  screen->Refresh(0);
  EXPECT_EQ(screen->roleSnap->bttn.size(), 6u) << "roles 2 to 7 can battle; 8 cannot";
  towers->SelectRoleIds = {};
  // A record for role 8 makes it a seventh character who can battle, which brings the carousel to
  // seven buttons and changes refreshGapCount from 0 to 3.
  g::CharacterService::gi()->characterDatas.Set(8, [] {
    auto record = std::make_shared<g::CharacterInfo>();
    record->Id(8);
    record->Ralation(g::CharacterRelation::Bosom);
    return record;
  }());
  screen->Refresh(0);
  EXPECT_EQ(screen->roleSnap->refreshGapCount, 3) << "seven buttons";
}

TEST_F(TowerScreensTest, FanButtonsRevealOnceAndLockAtThreeChoices) {
  // The flags mark roles 2 to 5 as already revealed. Roles 6 and 7 have none, so their buttons
  // start in the hidden look.
  for (int k : {2, 3, 4, 5}) g::NativeDataManager::gi()->SetBool("ChooseFirstShow" + std::to_string(k), true);
  Role(2, 1, true);
  Role(3, 1, true);
  // Role 4 has won its level, so its button must carry the passed mark and the selected mark
  // together.
  Role(4, 1, true, TowerLevelState::Win);
  Role(5, 1, false);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  auto& fan = screen->roleChooseBtn;
  EXPECT_TRUE(fan[2].btn->interactable());
  EXPECT_FALSE(fan[5].btn->interactable()) << "three roles chosen and 5 not among them";
  EXPECT_FALSE(fan[6].btn->interactable()) << "not revealed yet";
  EXPECT_FLOAT_EQ(fan[6].head->color().a, 0);
  EXPECT_FALSE(fan[7].btn->interactable()) << "no tower data: the reveal look only";
  EXPECT_TRUE(fan[4].passed->activeSelf());
  EXPECT_TRUE(fan[4].selected->activeSelf());
  EXPECT_FALSE(fan[5].selected->activeSelf());
  // The fan's turn ends: an unrevealed character that can battle is revealed after 0.3 s, once.
  for (int i = 0; i < 120; ++i) driver.Step();
  EXPECT_TRUE(g::NativeDataManager::gi()->GetBool("ChooseFirstShow6", false));
  EXPECT_TRUE(fan[6].btn->interactable());
  EXPECT_TRUE(fan[6].showEff->activeSelf());
  EXPECT_FALSE(g::NativeDataManager::gi()->GetBool("ChooseFirstShow8", false)) << "8 cannot battle";
}

// A character's button in the carousel brings that character's ladder.
TEST_F(TowerScreensTest, ATappedCharacterButtonShowsItsLadder) {
  Role(2, 4, false);
  Role(3, 2, false);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  screen->SwitchToLevels(2);
  ASSERT_EQ(screen->Model()->CurRoleID, 2);
  // The button is found by its path in the carousel, where the objects are named by role id, so
  // the test taps the same object a player would.
  engine::Transform* button = screen->transform()->Find("View/Port/UI/RoleView/Viewport/Content/3");
  ASSERT_NE(button, nullptr);
  driver.Step(30);  // the carousel takes no tap while it slides into place
  ASSERT_TRUE(button->gameObject()->activeInHierarchy());
  ASSERT_TRUE(button->GetComponent<engine::Button>()->Press());
  EXPECT_EQ(screen->Model()->CurRoleID, 3);
}

TEST_F(TowerScreensTest, ARefreshForAnotherRoleLeavesTheLadder) {
  Role(2, 4, false);
  Role(3, 2, false);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  screen->SwitchToLevels(2);
  ASSERT_EQ(screen->Model()->CurRoleID, 2);
  // A new record and not an edit of the old one: the ladder still holds the old pointer and goes
  // on showing level 4 until it is redrawn.
  auto next = std::make_shared<TowerLevelInfo>(*towers->RoleInfos.Find(2)->CurLevel);
  next->StageIdx = 5;
  towers->RoleInfos.Find(2)->CurLevel = next;  // as a stage push replaces it
  towers->SelectRoleIds = {3};
  // The event names role 3 while role 2's ladder is shown. The counter follows, with one of three
  // chosen giving "2/3", but item 3 keeps level 4. The same event for role 2 then draws level 5 at
  // item 4.
  g::Messenger::DispatchEvent("REFRESH_TOWER_DATA", 3);
  EXPECT_EQ(screen->levelItems[3]->model->StageIdx, 4) << "not role 2's refresh";
  EXPECT_EQ(TextAt(screen, "View/Port/UI/SelectUI/SelectNum/Num"), "2/3");
  g::Messenger::DispatchEvent("REFRESH_TOWER_DATA", 2);
  EXPECT_EQ(screen->levelItems[4]->model->StageIdx, 5);
}

TEST_F(TowerScreensTest, CountDownRewardsButtonDropsAndClothes) {
  // 0 seconds gives a fixed countdown text to compare with.
  towers->ResetSeconds(0);
  g::TowerWeekRewards week;
  week.RoleId = 2;
  week.CanGet = true;
  towers->WeekRewards.Set(2, week);
  // Cloth 11 has ratio 250 and is held, cloth 12 has 99 and is not. In units of 0.0001 these are
  // 2.5 and 0.99 per cent, shown cut to 2% and 0%, and the total counts cloth 11 alone.
  towers->RoleEnhancedEquipDict.Set(2, {{11, 250}, {12, 99}});
  g::InventoryService::EquipItemInventory.Set(11, std::make_shared<g::EquipItem>());
  Role(2, 1, false);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(TextAt(screen, "View/Port/UI/Title/RestDay"), "reset " + g::Utils::SecondsToCN(0));
  EXPECT_TRUE(On(screen, "View/Port/UI/SelectUI/BtnRewards/IconCanGet"));
  EXPECT_TRUE(On(screen, "View/Port/UI/SelectUI/BtnRewards/RedDot"));
  EXPECT_FALSE(On(screen, "View/Port/UI/SelectUI/BtnRewards/Icon"));
  // Find gives access to the stored entry, so the change is made in the service; the event then
  // lets the open screen read it again.
  towers->WeekRewards.Find(2)->CanGet = false;
  g::Messenger::DispatchEvent("UPDATE_TOWER_REWARDS");
  EXPECT_TRUE(On(screen, "View/Port/UI/SelectUI/BtnRewards/Icon"));
  // With nothing to collect, the button must answer with a message and open no rewards screen.
  screen->btnRewards->Press();
  EXPECT_EQ(Opened(), std::vector<std::string>{"nothing yet"});

  screen->SwitchToLevels(2);
  ASSERT_EQ(screen->dropItems.size(), 2u) << "the longest preview list";
  EXPECT_TRUE(screen->dropsPanel->activeSelf());
  EXPECT_EQ(TextAt(screen, "View/Port/UI/RoleView/CurTotal/Value"), "<size=32>+</size>2<size=32>%</size>");
  EXPECT_EQ(TextAt(screen->enhancedClothes[0].get(), "Add/Value"), "<size=22>+</size>2%");
  EXPECT_EQ(TextAt(screen->enhancedClothes[1].get(), "Add/Value"), "<size=22>+</size>0%");
  EXPECT_TRUE(On(screen->enhancedClothes[0].get(), "Got"));
  EXPECT_TRUE(On(screen->enhancedClothes[1].get(), "NotGot"));
  EXPECT_FLOAT_EQ(screen->enhancedClothes[1]->canvasGroup->alpha(), 0.2f);
  EXPECT_FALSE(screen->enhancedClothes[2]->gameObject()->activeSelf()) << "slots past the list are hidden";
  // Role 4 has a record but no entry in the preview constant, so switching to it has to hide the
  // panel that role 2 filled.
  Role(4, 1, false);
  screen->SwitchToLevels(4);
  EXPECT_FALSE(screen->dropsPanel->activeSelf()) << "no preview for role 4";
}

TEST_F(TowerScreensTest, TheFirstLevelAsksOnceAndEntersWhicheverWayTheQuestionCloses) {
  Role(2, 1, false);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  screen->SwitchToLevels(2);
  gu::TowerLevelView* first = screen->levelItems[0].get();
  // The first click on level 1 shows the question and holds the entry back; the pre-battle screen
  // must not be there until the question closes.
  first->OnClick();
  EXPECT_TRUE(On(screen, "TipsView"));
  EXPECT_EQ(g::ViewMgr::GetShownView("UIPreBattle"), nullptr) << "waits for the answer";
  screen->stopShowTgl->isOn(true);
  // Closes the question through the mask and not through a button. The do-not-ask toggle set just
  // before has to be kept, and the level has to be entered all the same.
  screen->btnTipsMask->Press();
  EXPECT_FALSE(On(screen, "TipsView"));
  EXPECT_FALSE(towers->ShowConfirmTips) << "the do-not-ask choice is kept";
  EXPECT_NE(g::ViewMgr::GetShownView("UIPreBattle"), nullptr) << "the mask enters the level too";
  EXPECT_EQ(manager->CurLevelInfo->StageID, 2001);
  g::ViewMgr::CloseView("UIPreBattle");

  int ran = 0;
  // With the question turned off, the callback runs inside the call itself, so `ran` is 1 without
  // a step of the driver.
  screen->TryShowConfirmTips(2, g::CallBack<>([&] { ++ran; }));
  EXPECT_EQ(ran, 1) << "not asked again";
}

// ---- the multi tower

class MultiTowerScreenTest : public TowerScreensTest {
 protected:
  void SetUp() override {
    // The base has to run first, because it creates the service whose state is filled in below.
    TowerScreensTest::SetUp();
    g::DeepDreamWishBuffDB::Create();
    // Wish 7 has type 4, which lasts and takes a slot; wish 8 has type 3 and takes none; wish 9
    // has type 1 with "1_50", which works on one role. Wishes 21 to 23 are the lasting ones
    // already held.
    g::DeepDreamWishBuffDB::gi()->Init(json{{"DeepDreamWishBuff", {{{"Id", 7}, {"SkillType", 4}, {"SkillParm", "0"}},
                                                                   {{"Id", 8}, {"SkillType", 3}, {"SkillParm", "0"}},
                                                                   {{"Id", 9}, {"SkillType", 1}, {"SkillParm", "1_50"}},
                                                                   {{"Id", 21}, {"SkillType", 4}},
                                                                   {{"Id", 22}, {"SkillType", 4}},
                                                                   {{"Id", 23}, {"SkillType", 4}}}}});
    multi = g::MultiTowerService::gi();
    // The run stands at level 4, which is open. Stage 2's offer was answered and stage 3's is
    // still waiting, so the entry to level 4 is stopped until that wish is settled.
    multi->CurLevelInfo = std::make_shared<TowerLevelInfo>();
    multi->CurLevelInfo->IsIndividual = false;
    multi->CurLevelInfo->StageID = multi->CurLevelInfo->StageIdx = 4;
    multi->CurLevelInfo->State = TowerLevelState::Open;
    auto passed = std::make_shared<MultiTowerStageBuffInfo>();
    passed->set_stage_id(2);
    passed->set_choose_state(true);
    passed->add_buff_info()->set_buff_id(8);
    multi->StageBuffInfoDict[2] = passed;
    offer = std::make_shared<MultiTowerStageBuffInfo>();
    offer->set_stage_id(3);
    for (int id : {7, 8, 9}) offer->add_buff_info()->set_buff_id(id);
    multi->StageBuffInfoDict[3] = offer;
    // All three slots are full, so another lasting wish needs one of these to give way.
    multi->CurBuffs = {21, 22, 23};
  }
  std::shared_ptr<g::MultiTowerService> multi;
  std::shared_ptr<MultiTowerStageBuffInfo> offer;
};

TEST_F(MultiTowerScreenTest, ARefusedEntryNamesTheLimitAndStaysOnTheFan) {
  Role(2, 3, true);  // two levels passed of the five needed
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  // Drops whatever opening the screen queued, so that the list compared next holds the refusal
  // alone.
  PopupMessageManager::needShows.clear();
  screen->multiEntryBtn->Press();
  EXPECT_EQ(Opened(), std::vector<std::string>{"climb 5 first"});
  EXPECT_FALSE(screen->multiUI->activeSelf());
  EXPECT_TRUE(On(screen, "View/Port/UI/SelectUI"));
}

TEST_F(MultiTowerScreenTest, TheLadderRunsDownwardAndCarriesTheOffers) {
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  screen->SwitchToCurMultiLevel();
  ASSERT_GE(screen->topLevelItems.size(), 5u);
  // Level n sits at item n - 1 here, so item 3 is the current level 4 and shares the service's own
  // record.
  EXPECT_EQ(screen->topLevelItems[3]->model, multi->CurLevelInfo);
  EXPECT_EQ(screen->topLevelItems[1]->model->StageID, 2);
  EXPECT_EQ(screen->topLevelItems[1]->model->State, TowerLevelState::Win);
  EXPECT_EQ(screen->topLevelItems[1]->model->BuffInfo, multi->StageBuffInfoDict[2]);
  EXPECT_EQ(screen->topLevelItems[0]->model->BuffInfo, nullptr) << "stage 1 brought no offer";
  EXPECT_EQ(screen->topLevelItems[4]->model->State, TowerLevelState::Close);
  // This ladder runs downward, so its start is the upper bound of 1. With six stages, the current
  // one being 4 at item 3, the lower bound is 1 - (2 + 3) * 250 / 8000 = 0.84375.
  EXPECT_FLOAT_EQ(screen->maxRatio, 1);
  EXPECT_FLOAT_EQ(screen->minRatio, 1 - (6 - 4 + 3) * 250 / 8000.0f) << "the window ends at the last of six stages";
  // The offer of stage 3 is pending: the panel opened with it, choosing.
  EXPECT_TRUE(screen->selectBuffPanel->activeSelf());
  EXPECT_TRUE(screen->titleSeleting->activeSelf());
  EXPECT_TRUE(screen->btnSelectDrop->gameObject()->activeSelf());
  EXPECT_EQ(Opened(), std::vector<std::string>{"wish first"});
  EXPECT_TRUE(screen->curBuffItems[2]->buffName->gameObject()->activeSelf());
}

TEST_F(MultiTowerScreenTest, ALevelPastTheTowerIsReadAtItsEdge) {
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  // A waiting offer would open the wish panel at each switch, so all offers are taken out before
  // the bounds are compared.
  multi->StageBuffInfoDict.clear();  // no offer pending at any level
  struct Case {
    int id, edge;  // the tower has six stages
  };
  for (auto t : {Case{kMaxInt, 6}, Case{kMinInt, 1}, Case{-1, 1}, Case{0, 1}, Case{6, 6}}) {
    SCOPED_TRACE(t.id);
    // The bounds are measured at the edge level first, then the raw level must give the same:
    // INT_MAX as stage 6, and INT_MIN, -1 and 0 as stage 1.
    multi->CurLevelInfo->StageID = multi->CurLevelInfo->StageIdx = t.edge;
    screen->SwitchToCurMultiLevel();
    const float edgeMin = screen->minRatio, edgeMax = screen->maxRatio;
    multi->CurLevelInfo->StageID = multi->CurLevelInfo->StageIdx = t.id;
    screen->SwitchToCurMultiLevel();
    EXPECT_FLOAT_EQ(screen->minRatio, edgeMin);
    EXPECT_FLOAT_EQ(screen->maxRatio, edgeMax);
    // The other items count on from the server's stage, held to the int's range: none wraps round.
    int64_t last = std::numeric_limits<int64_t>::min();
    for (const auto& item : screen->topLevelItems) {
      EXPECT_GE(item->model->StageID, last);
      last = item->model->StageID;
    }
  }
}

TEST_F(MultiTowerScreenTest, ALastingWishWithFullSlotsNeedsTheBuffItReplaces) {
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  screen->SwitchToCurMultiLevel();
  auto* level = screen->topLevelItems[3].get();
  // Passing the level with the offer tells the panel which entry was stopped, so that it can go on
  // once the wish is settled.
  g::Messenger::DispatchEvent("OPEN_MULTI_TOWER_BUFF_SELECTION", offer, level);  // the level's entry was stopped
  auto& offers = screen->newBuffItems;
  auto& held = screen->curBuffItems;
  // Wish 8 takes no slot, so confirming is possible straight away and the held buffs cannot be
  // picked.
  offers[1]->tgl->isOn(true);  // not lasting: confirm at once, slots not pickable
  EXPECT_TRUE(screen->btnSelectConfirm->gameObject()->activeSelf());
  EXPECT_FALSE(held[0]->tgl->interactable());
  EXPECT_FALSE(screen->btnSelectDrop->gameObject()->activeSelf());
  // Wish 7 lasts while the slots hold 21, 22 and 23. The confirm button has to wait until a held
  // buff is picked, and to go again when that pick is taken back.
  offers[0]->tgl->isOn(true);  // lasting, three slots full
  EXPECT_EQ(screen->Model()->SeletedNewBuffId, 7);
  EXPECT_TRUE(screen->curBuffsTips->activeSelf());
  EXPECT_FALSE(screen->btnSelectConfirm->gameObject()->activeSelf()) << "the replaced buff comes first";
  EXPECT_TRUE(held[1]->tgl->interactable());
  held[1]->tgl->isOn(true);
  EXPECT_EQ(screen->Model()->SeletedOldBuffId, 22);
  EXPECT_TRUE(screen->btnSelectConfirm->gameObject()->activeSelf());
  held[1]->tgl->isOn(false);
  EXPECT_FALSE(screen->btnSelectConfirm->gameObject()->activeSelf());
  held[1]->tgl->isOn(true);

  screen->btnSelectConfirm->Press();
  c2l_multi_tower_choose_buff sent;
  ASSERT_TRUE(sent.ParseFromString(LastHeld(LOGIC_MSG_C2L_MULTI_TOWER_CHOOSE_BUFF)));
  EXPECT_EQ(sent.buff_id(), 7);
  // The message names the slot and not the buff: 22 is at index 1 of {21, 22, 23}.
  EXPECT_EQ(sent.position(), 1);
  // A refusal must leave the panel open with both picks, so that pressing confirm again sends the
  // same choice.
  net->ReceiveError(LOGIC_MSG_C2L_MULTI_TOWER_CHOOSE_BUFF);
  driver.Step();
  EXPECT_TRUE(screen->selectBuffPanel->activeSelf()) << "an error answer leaves the picks in place";
  EXPECT_EQ(screen->Model()->SeletedOldBuffId, 22);

  screen->btnSelectConfirm->Press();
  l2c_multi_tower_choose_buff reply;
  // The server's list has 7 in place of 22, and the offer comes back marked as answered. Only then
  // may the panel close and the stopped level go on to its pre-battle screen.
  for (int id : {21, 7, 23}) reply.add_use_buff(id);
  auto* settled = reply.add_buff_info();
  *settled = *offer;
  settled->set_choose_state(true);
  net->Receive(LOGIC_MSG_L2C_MULTI_TOWER_CHOOSE_BUFF, reply.SerializeAsString());
  driver.Step();
  EXPECT_FALSE(screen->selectBuffPanel->activeSelf());
  EXPECT_EQ(held[1]->Model->BuffId, 7) << "the held row redrew";
  EXPECT_NE(g::ViewMgr::GetShownView("UIPreBattle"), nullptr) << "the stopped entry goes on";
}

TEST_F(MultiTowerScreenTest, AWishOnOneCharacterIsSentFromTheRoleStates) {
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  screen->SwitchToCurMultiLevel();
  // Item 2 is wish 9, which works on one role, so confirming opens the role states and sends
  // nothing yet.
  screen->newBuffItems[2]->tgl->isOn(true);
  screen->btnSelectConfirm->Press();
  auto* shown = g::ViewMgr::GetShownView("MultiTowerRoleStateView");
  ASSERT_NE(shown, nullptr);
  auto* roles = shown->GetComponent<gu::MultiTowerRoleStateView>();
  EXPECT_EQ(roles->Model()->selectBuffId, 9);
  EXPECT_EQ(roles->UsingBuffType(), gu::MultiTowerRoleStateView::OptionalBuffType::Reborn);
  EXPECT_TRUE(roles->btnConfirm->gameObject()->activeSelf());
  EXPECT_EQ(roles->title->text(), "pick one");
  // The opening of the tower queued a message of its own, so the list is emptied before the one
  // about picking a role is checked.
  PopupMessageManager::needShows.clear();
  // Confirming with no role picked must show the message and send nothing; the count of held
  // requests stays 0.
  roles->btnConfirm->Press();
  EXPECT_EQ(Opened(), std::vector<std::string>{gu::MultiTowerRoleStateView::kPickFirst});
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_MULTI_TOWER_CHOOSE_BUFF), 0) << "nothing sent without a character";
}

// ---- answers that come after their opening

// A request sent from the tower screen (or from the role states over it) answered after that opening ended: the
// screen closed, or closed and opened again for the same pending wish. The answer changes nothing of what is
// shown, enters no level and opens no store; the service takes what it says all the same. Left open, the same
// answer does its work.
TEST_F(MultiTowerScreenTest, AnAnswerAfterItsOpeningEndedChangesNothingOfTheTowerScreen) {
  g::ShoppingMallService::Create();
  enum class End { Kept, Closed, Reopened };
  struct Case {
    // One way of asking, with what is needed to bring the screen back to the same point: `send`
    // issues the request, and `again` rebuilds the state after a reopening without sending
    // anything.
    const char* what;
    bool wish;  // a wish's answer, else the store's
    std::function<void(gu::IndividualTowerView*)> send;
    // Brings the screen back to where it asked (the role states shown again), sending nothing.
    std::function<void(gu::IndividualTowerView*)> again;
  };
  // The view manager keeps a closed screen in its records: only one on the screen counts.
  auto shownView = [](const char* name) {
    auto* go = g::ViewMgr::GetShownView(name);
    return go && go->activeInHierarchy() ? go : nullptr;
  };
  auto rolesShown = [&] {
    auto* go = shownView("MultiTowerRoleStateView");
    return go ? go->GetComponent<gu::MultiTowerRoleStateView>() : nullptr;
  };
  const Case cases[] = {
      {"a wish chosen on the panel", true,
       [](gu::IndividualTowerView* s) {
         s->newBuffItems[1]->tgl->isOn(true);
         s->btnSelectConfirm->Press();
       },
       [](gu::IndividualTowerView*) {}},
      {"a wish for one character from the role states", true,
       [&](gu::IndividualTowerView* s) {
         s->newBuffItems[2]->tgl->isOn(true);
         s->btnSelectConfirm->Press();
         auto* roles = rolesShown();
         ASSERT_NE(roles, nullptr);
         // The role is put straight into the model, which saves the test from filling the actors'
         // toggles; the confirm button reads it from there.
         roles->Model()->seletedRoleId = 2;
         roles->btnConfirm->Press();
       },
       [](gu::IndividualTowerView* s) {
         s->newBuffItems[2]->tgl->isOn(true);
         s->btnSelectConfirm->Press();
       }},
      {"the wish store", false, [](gu::IndividualTowerView* s) { s->OpenMultiTowerShop(); },
       [](gu::IndividualTowerView*) {}},
  };
  // The screen on the multi tower with level 4's entry stopped by the pending wish of stage 3.
  auto open = [&]() -> gu::IndividualTowerView* {
    auto* screen = Screen();
    if (!screen) return nullptr;
    screen->SwitchToCurMultiLevel();
    // The pending offer is announced together with level 4's cell, so a kept opening has an entry
    // to resume when the answer comes.
    g::Messenger::DispatchEvent("OPEN_MULTI_TOWER_BUFF_SELECTION", offer, screen->topLevelItems[3].get());
    return screen;
  };
  for (const Case& c : cases)
    for (End end : {End::Kept, End::Closed, End::Reopened}) {
      SCOPED_TRACE(std::string(c.what) + (end == End::Kept ? ", kept" : end == End::Closed ? ", closed" : ", reopened"));
      // The round before stored the server's answer in the service, so the unanswered offer and
      // the three held buffs are put back first.
      multi->StageBuffInfoDict[3] = offer;
      multi->CurBuffs = {21, 22, 23};
      gu::IndividualTowerView* screen = open();
      ASSERT_NE(screen, nullptr);
      ASSERT_TRUE(screen->selectBuffPanel->activeSelf());
      const int request = c.wish ? LOGIC_MSG_C2L_MULTI_TOWER_CHOOSE_BUFF : LOGIC_MSG_C2L_STORE_INIT;
      // Requests of earlier rounds are still counted, so each round looks for one more than before
      // and not for a fixed number.
      const int before = HeldCount(request);
      c.send(screen);
      ASSERT_EQ(HeldCount(request), before + 1) << "sent";
      if (end != End::Kept) {
        // For the cases that never showed the role states this close has nothing on the screen to
        // act on; the tower screen under it goes second.
        g::ViewMgr::CloseView("MultiTowerRoleStateView");
        g::ViewMgr::CloseView("IndividualTowerView");
        driver.Step();
      }
      if (end == End::Reopened) {
        // The second opening gives the same object, so a pointer alone could not tell the two
        // openings apart. This is the case where an answer could reach the wrong one.
        ASSERT_EQ(open(), screen) << "the kept screen";
        c.again(screen);
      }
      // Noted before the answer, since just the one-role case shows the role states again;
      // afterwards they must be as they were here.
      const bool rolesAsked = rolesShown() != nullptr;

      if (c.wish) {
        l2c_multi_tower_choose_buff reply;
        // The extra 8 makes the answer differ from the buffs set at the start of the round, so the
        // check on CurBuffs proves that the service took it.
        for (int id : {21, 22, 23, 8}) reply.add_use_buff(id);
        auto* settled = reply.add_buff_info();
        *settled = *offer;
        settled->set_choose_state(true);
        net->Receive(LOGIC_MSG_L2C_MULTI_TOWER_CHOOSE_BUFF, reply.SerializeAsString());
      } else {
        // An empty reply is enough, as what matters here is whether the store opens.
        net->Receive(LOGIC_MSG_L2C_STORE_INIT, l2c_store_init().SerializeAsString());
      }
      driver.Step();

      const bool prebattle = shownView("UIPreBattle") != nullptr;
      const bool store = shownView("SimpleShopView") != nullptr;
      if (c.wish) {
        EXPECT_EQ(multi->CurBuffs, (std::vector<int>{21, 22, 23, 8})) << "the service keeps the answer";
        EXPECT_TRUE(multi->StageBuffInfoDict[3]->choose_state());
      }
      if (end == End::Kept) {
        EXPECT_EQ(store, !c.wish) << "the store opens for its answer";
        if (c.wish) {
          EXPECT_FALSE(screen->selectBuffPanel->activeSelf());
          EXPECT_TRUE(prebattle) << "the stopped entry goes on";
          EXPECT_EQ(rolesShown(), nullptr);
        }
      } else {
        EXPECT_FALSE(prebattle) << "no level entered";
        EXPECT_FALSE(store) << "no store opened";
        if (end == End::Reopened) {
          EXPECT_TRUE(screen->gameObject()->activeInHierarchy());
          EXPECT_TRUE(screen->selectBuffPanel->activeSelf()) << "the panel of the opening shown stays";
          EXPECT_EQ(rolesShown() != nullptr, rolesAsked) << "the role states shown again stay";
        }
      }
      // Takes down whatever this round opened, so the next one does not find a pre-battle screen
      // or a store left over.
      g::ViewMgr::CloseAll(true);
      driver.Step();
    }
}

TEST_F(MultiTowerScreenTest, ClothingSkillsAreOnlyShownFromTheTowerAndPickedFromThePreBattle) {
  g::ItemEquipDB::Create();
  // Cloth 31 leads to a type 1 skill with parameter "0", used at once and without a role. Cloth 32
  // leads to a type 5 skill, which is kept for the battle.
  g::ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 31}, {"DeepDreamEquipBuff", 600}}, {{"Id", 32}, {"DeepDreamEquipBuff", 601}}}}});
  g::DeepDreamEquipBuffDB::Create();
  g::DeepDreamEquipBuffDB::gi()->Init(json{{"DeepDreamEquipBuff", {{{"Id", 600}, {"BuffType", 1}, {"BuffParm", "0"}, {"Title", 61}},
                                                                   {{"Id", 601}, {"BuffType", 5}, {"Title", 62}}}}});
  for (int id : {31, 32}) {
    auto cloth = std::make_shared<MultiTowerClothesInfo>();
    cloth->set_cloth_id(id);
    cloth->set_cloth_use(MultiTowerClothesInfo::CLOTH_STATE_NOT_USE);
    multi->SkillClothings.push_back(cloth);
  }
  // From here the service follows the screen's choice; the check that SelectedClothId falls back
  // to 0 depends on it.
  multi->InitializeData();
  // The model is left at its default, which is check-only, so the cells must not react although
  // both skills are unused.
  auto* check = g::ViewMgr::ShowView<gu::MultiTowerClothesView>(std::any(g::VModel::New<gu::MultiTowerClothesViewModel>()));
  ASSERT_NE(check, nullptr);
  ASSERT_EQ(check->clothingSkillItems.size(), 2u);
  EXPECT_FALSE(check->clothingSkillItems[0]->tgl->interactable());
  EXPECT_FALSE(check->CurSelection->activeSelf());
  // The Ref tells whether the closed screen still exists, because a plain pointer could not be
  // asked safely if closing destroyed it.
  engine::Ref<gu::MultiTowerClothesView> checked(check);
  check->OnClickClose();
  EXPECT_TRUE(!checked || !checked->gameObject()->activeInHierarchy()) << "check-only closes at once";

  // The choice is set in the service alone; the new opening has to find it and switch on cell 1,
  // which shows cloth 32.
  multi->SelectedClothId = 32;
  auto pick = g::VModel::New<gu::MultiTowerClothesViewModel>();
  pick->OnlyCheck = false;
  auto* view = g::ViewMgr::ShowView<gu::MultiTowerClothesView>(std::any(pick));
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->CurSelection->activeSelf());
  EXPECT_TRUE(view->clothingSkillItems[1]->tgl->isOn()) << "the battle's pick shows again";
  // Cancelling switches the cells off; the chosen one reports it, the view announces 0 and the
  // service drops its choice.
  view->BtnCurSelectionCancle->Press();
  EXPECT_EQ(multi->SelectedClothId, 0);
  view->clothingSkillItems[0]->tgl->isOn(true);  // a reviving skill acts at once: confirm first
  view->OnClickClose();
  EXPECT_TRUE(view->ConfrimTips->activeSelf());
  EXPECT_TRUE(view->gameObject()->activeInHierarchy()) << "a skill that acts at once asks first";
  // Parameter "0" needs no role, so the request for cloth 31 goes out at once and no role screen
  // comes between.
  view->tipsConfirm->Press();
  c2l_multi_tower_use_clothes sent;
  ASSERT_TRUE(sent.ParseFromString(LastHeld(LOGIC_MSG_C2L_MULTI_TOWER_USE_CLOTHES)));
  EXPECT_EQ(sent.cloth_id(), 31);
}

// ---- where a finger lands

// The screen under a root canvas that scales to the reference size and answers touches, as the client's
// scene canvas does, at the reference resolution and at the low-quality one.
class TowerTouchTest : public MultiTowerScreenTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    MultiTowerScreenTest::SetUp();
    // The resolution is set before the canvas and its scaler are added, and comes from the test's
    // parameter.
    engine::device::SetResolution(GetParam().first, GetParam().second, true);
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::CanvasScaler>();
    root->AddComponent<engine::GraphicRaycaster>();
    // The view layer stretched over the canvas, as the scene's holders are.
    auto* mid = dynamic_cast<engine::RectTransform*>(g::ViewMgr::vMidHolder.get());
    ASSERT_NE(mid, nullptr);
    // Anchors at the two corners with a size delta of 0 make the layer exactly as large as the
    // canvas, so places on the screen are real ones.
    mid->anchorMin({0, 0});
    mid->anchorMax({1, 1});
    mid->sizeDelta({0, 0});
  }
  // Why a finger at the control's centre misses it; empty when it lands on it.
  static std::string Miss(engine::Component* control) {
    // Layout changes wait for the canvas update; forcing it makes the touch test see the places as
    // they are now.
    engine::Canvas::ForceUpdateCanvases();
    return control ? engine::CheckTouch(control->gameObject()).reason : "no control";
  }
  // Whether the whole of the object lies on the screen.
  static bool WhollyOnScreen(engine::Component* c) {
    const engine::Rect r = engine::RectTransformUtil::GetScreenRect(c->gameObject()->rectTransform());
    // Touching the screen's edge still counts as being on it.
    return r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= engine::device::ScreenWidth() &&
           r.yMax() <= engine::device::ScreenHeight();
  }
};

TEST_P(TowerTouchTest, EveryButtonOfTheOpenedFanTakesAFinger) {
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  // The fan takes no touches while it opens. The steps are limited to ten, so a fan that never
  // gets ready fails at the assertion and does not hang.
  for (int i = 0; i < 10 && !screen->chooseGroup->blocksRaycasts(); ++i) driver.Step();
  ASSERT_TRUE(screen->chooseGroup->blocksRaycasts()) << "the fan is still opening";
  EXPECT_EQ(Miss(screen->multiEntryBtn.get()), "");
  for (auto& [k, button] : screen->roleChooseBtn) {
    EXPECT_EQ(Miss(button.btn.get()), "") << "role " << k;
    EXPECT_TRUE(WhollyOnScreen(button.btn.get())) << "role " << k;
  }
  EXPECT_EQ(Miss(screen->btnRewards.get()), "") << "over the bottom bar";
}

// The two ladders cross over the whole tower: the one not entered lets the finger through.
TEST_P(TowerTouchTest, TheEnteredLaddersOpenLevelTakesAFingerWhollyOnScreen) {
  Role(2, 7, true);
  auto* screen = Screen();
  ASSERT_NE(screen, nullptr);
  screen->SwitchToLevels(2);
  driver.Step();
  // Level 7 is at item 6. The multi tower's ladder lies over the same place, so this fails if that
  // ladder keeps taking touches while it is not entered.
  gu::TowerLevelView* open = screen->levelItems[6].get();
  EXPECT_EQ(Miss(open->btnNor.get()), "") << "under the multi tower's level 24";
  EXPECT_TRUE(WhollyOnScreen(open->btnNor.get()));

  g::ViewMgr::CloseView(screen->gameObject());
  driver.Step();
  // With stage 3's wish still waiting, the panel would lie over the ladder and take the touch
  // meant for the level.
  multi->StageBuffInfoDict.erase(3);  // no wish waiting
  screen = Screen();
  ASSERT_NE(screen, nullptr);
  screen->SwitchToCurMultiLevel();
  for (int i = 0; i < 10; ++i) driver.Step();  // the scroll view brings the ladder within its bounds
  open = screen->topLevelItems[3].get();
  EXPECT_EQ(Miss(open->btnNor.get()), "");
  EXPECT_TRUE(WhollyOnScreen(open->btnNor.get()));
}

// The screen is kept when closed: a ladder entered and scrolled, from the fan or straight, or a character's
// ladder still dropping in, must not leave the next opening's fan anywhere but where it first opened.
TEST_P(TowerTouchTest, TheFanOpensWhereItFirstDidAfterEitherLadder) {
  Role(2, 7, true);
  multi->StageBuffInfoDict.erase(3);  // no wish waiting
  auto openFan = [&]() -> gu::IndividualTowerView* {
    auto* screen = Screen();
    if (screen) driver.StepUntil([&] { return screen->chooseGroup->blocksRaycasts(); }, 30);
    return screen;
  };
  // The multi tower's button comes first, then the fan's buttons in the map's order. That order is
  // the same at each opening, so the centres can be compared index by index.
  auto centres = [](gu::IndividualTowerView* screen) {
    engine::Canvas::ForceUpdateCanvases();
    std::vector<engine::Vector2> out;
    out.push_back(
        engine::RectTransformUtil::GetScreenRect(screen->multiEntryBtn->gameObject()->rectTransform())
            .center());
    for (auto& [k, button] : screen->roleChooseBtn)
      out.push_back(
          engine::RectTransformUtil::GetScreenRect(button.btn->gameObject()->rectTransform()).center());
    return out;
  };
  auto* screen = openFan();
  ASSERT_NE(screen, nullptr);
  // The very first opening is the measure; each way of leaving the screen below is compared with
  // it and not with the round before.
  const std::vector<engine::Vector2> first = centres(screen);
  g::ViewMgr::CloseView(screen->gameObject());

  // A way to enter a ladder, and how many frames it runs before the screen closes. 30 lets the
  // scroll view settle, while 5 closes the screen with the character's ladder still moving.
  struct Way {
    const char* what;
    std::function<void(gu::IndividualTowerView*)> enter;
    int frames;  // before the screen closes
  };
  for (const Way& way : {Way{"the fan's multi tower", [](auto* s) { s->EnterMultiTower(); }, 30},
                         Way{"the multi tower straight", [](auto* s) { s->SwitchToCurMultiLevel(); }, 30},
                         Way{"the fan's character 2", [](auto* s) { s->OnClickRole(2); }, 30},
                         Way{"character 2 straight", [](auto* s) { s->SwitchToLevels(2); }, 30},
                         Way{"character 3 still dropping in",
                             [](auto* s) {
                               s->SwitchToLevels(2);
                               s->OnFocusRole(3);
                             },
                             5}}) {
    screen = Screen();
    ASSERT_NE(screen, nullptr) << way.what;
    way.enter(screen);
    driver.Step(way.frames);  // the scroll view brings the ladder within its bounds
    g::ViewMgr::CloseView(screen->gameObject());
    // Gives motion left over from the closed screen time to act, in case it would still move
    // something the next opening shows.
    driver.Step(30);
    screen = openFan();
    ASSERT_NE(screen, nullptr) << way.what;
    ASSERT_TRUE(screen->chooseGroup->blocksRaycasts()) << way.what << ": the fan is still opening";
    EXPECT_FALSE(screen->scroll->enabled()) << way.what << ": the fan scrolls";
    const std::vector<engine::Vector2> again = centres(screen);
    for (size_t i = 0; i < first.size(); ++i) {
      // Half a pixel of slack covers rounding in the layout but not a button that has really
      // moved.
      EXPECT_NEAR(again[i].x, first[i].x, 0.5f) << way.what << ", button " << i;
      EXPECT_NEAR(again[i].y, first[i].y, 0.5f) << way.what << ", button " << i;
    }
    EXPECT_EQ(Miss(screen->multiEntryBtn.get()), "") << way.what;
    for (auto& [k, button] : screen->roleChooseBtn)
      EXPECT_EQ(Miss(button.btn.get()), "") << way.what << ", role " << k;
    g::ViewMgr::CloseView(screen->gameObject());
  }
}

// gtest accepts only letters, digits and underscores in the names of parameterized cases, so the
// sizes are joined with an "x", as in 1080x1920.
INSTANTIATE_TEST_SUITE_P(Resolutions, TowerTouchTest,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{450, 800}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// ---- cells

TEST_F(TowerScreensTest, LevelCellLooksByStateIndexAndTower) {
  auto* cell = Cell();
  ASSERT_NE(cell, nullptr);
  struct Case {
    int idx;
    TowerLevelState state;
    Look look;
  };
  // The flags follow the order of Look: both locks, both backgrounds, passed, number, current
  // mark, tappable. Levels 5, 10 and 15 take the special parts, 1 and 4 the normal ones. A won
  // level keeps its number but loses the current mark and its tap.
  for (auto t : {Case{1, TowerLevelState::Close, {true, false, false, false, false, false, false, true}},
                 Case{5, TowerLevelState::Close, {false, true, false, false, false, false, false, true}},
                 Case{4, TowerLevelState::Open, {false, false, true, false, false, true, true, true}},
                 Case{10, TowerLevelState::Open, {false, false, false, true, false, true, true, true}},
                 Case{15, TowerLevelState::Win, {false, false, false, true, true, true, false, false}}}) {
    // The same cell is filled again for each case, so a part left on by the level before shows up
    // as a wrong look.
    TowerLevelInfo level;
    level.StageIdx = t.idx;
    level.StageID = 2000 + t.idx;
    level.State = t.state;
    cell->SetData(level);
    const Look got = LookOf(cell);
    EXPECT_EQ(std::vector<bool>({got.lock, got.lockSpe, got.nor, got.spe, got.passed, got.num, got.cur}),
              std::vector<bool>({t.look.lock, t.look.lockSpe, t.look.nor, t.look.spe, t.look.passed, t.look.num,
                                 t.look.cur}))
        << "level " << t.idx;
    EXPECT_EQ(got.tappable, t.look.tappable) << "level " << t.idx;
  }
  TowerLevelInfo locked;
  locked.StageIdx = 2;
  cell->SetData(locked);
  cell->btnLock->Press();
  EXPECT_EQ(Opened(), std::vector<std::string>{"locked"});
}

TEST_F(TowerScreensTest, MultiLevelCellShowsItsWishMarksAndTheirPushes) {
  auto* cell = Cell();
  ASSERT_NE(cell, nullptr);
  auto level = std::make_shared<TowerLevelInfo>();
  level->IsIndividual = false;
  level->StageID = level->StageIdx = 2;
  level->State = TowerLevelState::Open;
  cell->SetData(level);
  EXPECT_TRUE(On(cell, "BtnUnkownBuff")) << "stage 2 offers wishes";
  EXPECT_EQ(cell->num->fontSize(), 34);
  // The record is changed and set again on the same cell: stage 2 has wishes "1|2" and stage 3
  // none, so the mark has to go away.
  level->StageID = level->StageIdx = 3;
  cell->SetData(level);
  EXPECT_FALSE(On(cell, "BtnUnkownBuff")) << "stage 3 has an empty wish library";

  level->State = TowerLevelState::Win;
  cell->SetData(level);
  EXPECT_FALSE(On(cell, "BtnNewBuff") || On(cell, "BtnOldBuff")) << "no offer yet";
  auto other = std::make_shared<MultiTowerStageBuffInfo>();
  other->set_stage_id(4);
  other->add_buff_info()->set_buff_id(7);
  // The cell shows stage 3 and the offer is for stage 4. The event reaches the cells without
  // regard to stage, so each has to compare the stage id before it takes the offer.
  g::Messenger::DispatchEvent("REFRESH_MULTI_TOWER_LEVEL_BUFFS", other);
  EXPECT_EQ(level->BuffInfo, nullptr) << "another stage's offer";
  auto mine = std::make_shared<MultiTowerStageBuffInfo>(*other);
  mine->set_stage_id(3);
  g::Messenger::DispatchEvent("REFRESH_MULTI_TOWER_LEVEL_BUFFS", mine);
  EXPECT_TRUE(On(cell, "BtnNewBuff"));
  // The same offer, now answered, is announced again; the cell must change from the new mark to
  // the old one and not show both.
  mine->set_choose_state(true);
  g::Messenger::DispatchEvent("REFRESH_MULTI_TOWER_LEVEL_BUFFS", mine);
  EXPECT_TRUE(On(cell, "BtnOldBuff"));
  EXPECT_FALSE(On(cell, "BtnNewBuff"));

  std::vector<std::shared_ptr<MultiTowerStageBuffInfo>> asked;
  g::Messenger::AddEventListener("OPEN_MULTI_TOWER_BUFF_SELECTION", this,
                                 g::CallBack<std::shared_ptr<MultiTowerStageBuffInfo>, gu::TowerLevelView*>(
                                     [&](std::shared_ptr<MultiTowerStageBuffInfo> offer, gu::TowerLevelView* from) {
                                       asked.push_back(offer);
                                       // From a wish mark no entry was stopped, so the level is
                                       // null and settling the wish starts nothing.
                                       EXPECT_EQ(from, nullptr) << "a wish mark resumes no level";
                                     }));
  cell->btnOldBuff->Press();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], mine);
}

TEST_F(TowerScreensTest, APendingWishStopsTheMultiLevelEntry) {
  auto multi = g::MultiTowerService::gi();
  multi->CurLevelInfo = std::make_shared<TowerLevelInfo>();
  multi->CurLevelInfo->IsIndividual = false;
  multi->CurLevelInfo->StageID = multi->CurLevelInfo->StageIdx = 4;
  multi->CurLevelInfo->State = TowerLevelState::Open;
  auto offer = std::make_shared<MultiTowerStageBuffInfo>();
  offer->set_stage_id(3);
  offer->add_buff_info()->set_buff_id(7);
  // The level is 4 and the open wish belongs to stage 3, the one just passed; this is what has to
  // stop the entry.
  multi->StageBuffInfoDict[3] = offer;
  auto* cell = Cell();
  ASSERT_NE(cell, nullptr);
  cell->SetData(multi->CurLevelInfo);
  gu::TowerLevelView* interrupted = nullptr;
  g::Messenger::AddEventListener("OPEN_MULTI_TOWER_BUFF_SELECTION", this,
                                 g::CallBack<std::shared_ptr<MultiTowerStageBuffInfo>, gu::TowerLevelView*>(
                                     [&](std::shared_ptr<MultiTowerStageBuffInfo>, gu::TowerLevelView* from) {
                                       interrupted = from;
                                     }));
  // The press must pass the cell along with the offer, so that the entry can go on later, and must
  // not open the pre-battle screen.
  cell->btnNor->Press();
  EXPECT_EQ(interrupted, cell);
  EXPECT_EQ(Opened(), std::vector<std::string>{"wish first"});
  EXPECT_EQ(g::ViewMgr::GetShownView("UIPreBattle"), nullptr);

  // The service holds the same record, so marking it here is enough for the next press to go
  // through.
  offer->set_choose_state(true);
  cell->btnNor->Press();
  EXPECT_NE(g::ViewMgr::GetShownView("UIPreBattle"), nullptr) << "a settled wish lets the level start";
  EXPECT_EQ(manager->CurLevelInfo->StageID, 4);
}

TEST_F(TowerScreensTest, ClothingSkillCellByItsState) {
  g::ItemDB::Create();
  g::ItemDB::gi()->Init(json{{"Item", {{{"Id", 31}, {"Icon", 31}}}}});
  g::ItemEquipDB::Create();
  g::ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 31}, {"DeepDreamEquipBuff", 600}}}}});
  g::DeepDreamEquipBuffDB::Create();
  g::DeepDreamEquipBuffDB::gi()->Init(json{{"DeepDreamEquipBuff", {{{"Id", 600}, {"Title", 61}, {"Desc", 62}}}}});
  auto* go = engine::Instantiate(
      engine::resources::Load<engine::GameObject>("Prefabs/UI/IndividualTower/TowerClothingSkill"), root->transform());
  ASSERT_NE(go, nullptr);
  auto* cell = go->GetComponent<gu::TowerClothingSkill>();
  struct Case {
    MultiTowerClothesInfo::ClothStateType use;
    bool tappable, unlocked, used;
    float iconAlpha, textAlpha;
  };
  // The colour's red part is noted before any state is set, so a state that changes more than the
  // alpha is found out.
  const float red = cell->skillDesc->color().r;
  // A cloth not collected shows the part named "Unlocked" and is dimmed throughout. A used one has
  // its icon at 0.5 but its text at 0.2, so the two alphas are checked apart.
  for (auto t : {Case{MultiTowerClothesInfo::CLOTH_STATE_NOT_COLLECT, false, true, false, 0.2f, 0.2f},
                 Case{MultiTowerClothesInfo::CLOTH_STATE_NOT_USE, true, false, false, 1, 1},
                 Case{MultiTowerClothesInfo::CLOTH_STATE_USED, false, false, true, 0.5f, 0.2f}}) {
    auto cloth = std::make_shared<MultiTowerClothesInfo>();
    cloth->set_cloth_id(31);
    cloth->set_cloth_use(t.use);
    cell->SetData(cloth);
    EXPECT_EQ(cell->tgl->interactable(), t.tappable) << t.use;
    EXPECT_EQ(On(cell, "Unlocked"), t.unlocked) << t.use;
    EXPECT_EQ(On(cell, "Used"), t.used) << t.use;
    EXPECT_FLOAT_EQ(cell->icon->color().a, t.iconAlpha) << t.use;
    EXPECT_FLOAT_EQ(cell->skillDesc->color().a, t.textAlpha) << t.use;
    EXPECT_FLOAT_EQ(cell->skillDesc->color().r, red) << "only the alpha changes";
    EXPECT_EQ(cell->skillName->text(), "skill");
  }
  std::vector<bool> toggled;
  g::Messenger::AddEventListener("TGL_CLOTHING_SKILL", this,
                                 g::CallBack<bool, std::shared_ptr<MultiTowerClothesInfo>>(
                                     [&](bool on, std::shared_ptr<MultiTowerClothesInfo>) { toggled.push_back(on); }));
  // The last case left the cell in the used state. The screen's general permission to tap must not
  // override it.
  cell->SetTglInteractable(true);
  EXPECT_FALSE(cell->tgl->interactable()) << "a used skill stays untappable";
  // Switching the cell on from code must send the event as well, since the clothes screen relies
  // on that to bring back an earlier pick.
  cell->SetTglOn(true);
  EXPECT_EQ(toggled, std::vector<bool>{true});
}

TEST_F(TowerScreensTest, WishBuffRowDimsTheOthersAndReportsOnlyWhileChoosing) {
  g::DeepDreamWishBuffDB::Create();
  g::DeepDreamWishBuffDB::gi()->Init(json{{"DeepDreamWishBuff", {{{"Id", 7}, {"SkillType", 4}, {"Title", 61}},
                                                                 {{"Id", 8}, {"SkillType", 1}, {"Title", 62}}}}});
  auto* row = engine::GameObject::Create("Row", true);
  row->transform()->SetParent(root->transform());
  auto* group = row->AddComponent<engine::ToggleGroup>();
  // Lets the row stand with nothing picked, which the checks need after the picked item is hidden.
  group->allowSwitchOff(true);
  std::vector<gu::MultiTowerBuff*> items;
  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/IndividualTower/MultiTowerBuff");
  for (int i = 0; i < 3; ++i) {
    auto* go = engine::Instantiate(prefab, row->transform());
    go->GetComponent<engine::Toggle>()->group(group);
    items.push_back(go->GetComponent<gu::MultiTowerBuff>());
    items.back()->tglGroup = group;
  }
  std::vector<std::pair<bool, int>> picks;
  g::Messenger::AddEventListener("SELECTED_NEW_BUFF", this, g::CallBack<bool, int>([&](bool on, int id) {
                                   picks.emplace_back(on, id);
                                 }));
  auto offer = [](int id) {
    auto m = std::make_shared<g::MultiTowerBuffModel>();
    m->UIType = g::MultiBuffUIType::Selecting;
    m->BuffId = id;
    return m;
  };
  items[0]->SetData(offer(7));
  items[1]->SetData(offer(8));
  items[2]->SetData(offer(8));
  EXPECT_EQ(items[0]->buffName->text(), "skill");
  for (auto* item : items) item->SetSeletingState(true);
  // Picking the second wish dims the others to 0.3 and leaves its own alpha at 1. One report is
  // expected, for 8 being on: the items that were not picked have nothing to report.
  items[1]->tgl->isOn(true);
  EXPECT_FLOAT_EQ(items[0]->canvasGroup->alpha(), 0.3f);
  EXPECT_FLOAT_EQ(items[1]->canvasGroup->alpha(), 1);
  EXPECT_TRUE(items[1]->mark->activeSelf());
  EXPECT_TRUE(items[1]->Model->IsSeleted);
  EXPECT_EQ(picks, (std::vector<std::pair<bool, int>>{{true, 8}}));
  items[0]->tgl->isOn(true);
  // Only the last report is compared, as the item losing the pick may report before it.
  EXPECT_EQ(picks.back(), std::make_pair(true, 7));
  EXPECT_FLOAT_EQ(items[1]->canvasGroup->alpha(), 0.3f);
  EXPECT_FALSE(items[1]->mark->activeSelf());
  picks.clear();
  // Hiding must report the end of the pick once, clear the item's model and bring the remaining
  // items back to full alpha.
  items[0]->gameObject()->SetActive(false);  // hidden while picked: reports once, then empty
  EXPECT_EQ(picks, (std::vector<std::pair<bool, int>>{{false, 7}}));
  EXPECT_EQ(items[0]->Model, nullptr);
  for (auto* item : {items[1], items[2]}) EXPECT_FLOAT_EQ(item->canvasGroup->alpha(), 1) << "nothing picked";

  picks.clear();
  items[1]->SetSeletingState(false);
  EXPECT_FALSE(items[1]->tgl->interactable());
  // A held buff that its model marks as picked: the mark shows, but outside of choosing no event
  // may go out.
  auto held = std::make_shared<g::MultiTowerBuffModel>();
  held->BuffId = 8;
  held->Pos = 7;
  held->IsSeleted = true;
  items[1]->SetData(held);
  EXPECT_TRUE(items[1]->mark->activeSelf()) << "the model's pick shows";
  EXPECT_TRUE(picks.empty()) << "not choosing: no reports";
}

// ---- last week's rewards

TEST_F(TowerScreensTest, RewardBoxByTheLevelReached) {
  // Each group is a box and the level that must be passed for it. Level 10 is still box 1 and
  // level 11 is box 2; level 20 is box 2 and level 21 is box 3.
  const std::vector<std::vector<int>> groups{{1, 0}, {2, 10}, {3, 20}};
  for (auto [num, box] : {std::pair{0, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {30, 3}})
    EXPECT_EQ(gu::IndividualWeekRewardsView::BoxOf(num, groups), box) << num;
  // The group {4} has no level and is passed over, and 5 is not above 10, so the result is box 1.
  EXPECT_EQ(gu::IndividualWeekRewardsView::BoxOf(5, {{4}, {2, 10}}), 1) << "a short group is skipped";
}

TEST_F(TowerScreensTest, WeekRewardsCardsGreyTheCollectedAndClaimOneOrAll) {
  for (int role = 2; role <= 9; ++role) {  // eight entries for seven cards
    g::TowerWeekRewards week;
    week.RoleId = role;
    week.LastWeekMaxStageId = 2011;
    // Just roles 3 and 4 can collect, so both the grey and the live look are on the screen, and
    // one claim still leaves another for the button that takes all.
    week.CanGet = role == 3 || role == 4;
    towers->WeekRewards.Set(role, week);
  }
  auto* view = g::ViewMgr::ShowView<gu::IndividualWeekRewardsView>();
  ASSERT_NE(view, nullptr);
  driver.Step();
  ASSERT_EQ(view->RoleRewardsItems.size(), 7u);
  EXPECT_TRUE(On(view, "Holder/Button"));
  // Role 2 is not collectable: its card is dimmed, marked as got and cannot be tapped. Stage 2011
  // has the title "L11".
  auto& first = *view->RoleRewardsItems[0];
  EXPECT_EQ(first.RewardsInfo.RoleId, 2);
  EXPECT_FALSE(first.Btn->interactable());
  EXPECT_FLOAT_EQ(first.CanvasG->alpha(), 0.3f);
  EXPECT_TRUE(first.GotGo->activeSelf());
  EXPECT_FLOAT_EQ(first.LastIdx->color().r, 0.5f);
  EXPECT_EQ(first.LastIdx->text(), "L11");
  EXPECT_EQ(view->RoleRewardsItems[6]->RewardsInfo.RoleId, 8) << "role 9 gets no card";
  auto& second = *view->RoleRewardsItems[1];
  EXPECT_TRUE(second.Btn->interactable());
  EXPECT_FLOAT_EQ(second.CanvasG->alpha(), 1);

  second.Btn->Press();
  c2l_single_reward sent;
  ASSERT_TRUE(sent.ParseFromString(LastHeld(LOGIC_MSG_C2L_SINGLE_REWARD)));
  // A card's own button must ask for its role alone, although role 4 could be collected too.
  EXPECT_EQ(std::vector<int>(sent.role_id().begin(), sent.role_id().end()), std::vector<int>{3});
  AnswerWeekClaim(3);
  EXPECT_FALSE(second.Btn->interactable()) << "the screen refreshed";
  EXPECT_TRUE(On(view, "Holder/Button")) << "role 4 is still collectable";

  view->btnGetAll->Press();
  ASSERT_TRUE(sent.ParseFromString(LastHeld(LOGIC_MSG_C2L_SINGLE_REWARD)));
  // Role 3 was paid in the step before, so taking all now asks for role 4 alone.
  EXPECT_EQ(std::vector<int>(sent.role_id().begin(), sent.role_id().end()), std::vector<int>{4});
  net->ReceiveError(LOGIC_MSG_C2L_SINGLE_REWARD);
  driver.Step();
  EXPECT_TRUE(On(view, "Holder/Button")) << "an error answer claims nothing";
}

// A claim answered after its rewards screen was closed, or closed and opened again: the rewards are shown all
// the same, and the screen shown then (or at its next opening) reads the cards as claimed.
TEST_F(TowerScreensTest, AClaimAnsweredAfterItsOpeningShowsTheRewardsAndTheShownCardsFollow) {
  for (bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "opened again before the answer" : "closed");
    g::TowerWeekRewards week;
    week.RoleId = 3;
    week.LastWeekMaxStageId = 2011;
    week.CanGet = true;
    towers->WeekRewards.Clear();
    towers->WeekRewards.Set(3, week);
    PopupMessageManager::needShows.clear();
    auto* view = g::ViewMgr::ShowView<gu::IndividualWeekRewardsView>();
    ASSERT_NE(view, nullptr);
    driver.Step();
    // The reference stays good over the close, because the screen and its cards are kept; the same
    // card is read after the reopening.
    auto& card = *view->RoleRewardsItems[0];
    ASSERT_TRUE(card.Btn->interactable());
    const int before = HeldCount(LOGIC_MSG_C2L_SINGLE_REWARD);
    card.Btn->Press();
    ASSERT_EQ(HeldCount(LOGIC_MSG_C2L_SINGLE_REWARD), before + 1);
    g::ViewMgr::CloseView("IndividualWeekRewardsView");
    if (reopened) {
      ASSERT_EQ(g::ViewMgr::ShowView<gu::IndividualWeekRewardsView>(), view) << "the kept screen";
      EXPECT_TRUE(card.Btn->interactable()) << "not claimed yet";
    }
    AnswerWeekClaim(3);
    if (!reopened) {
      ASSERT_EQ(g::ViewMgr::ShowView<gu::IndividualWeekRewardsView>(), view);
    }
    // In both rounds the card has to show the claim: at once if the screen was open again, or from
    // the service's data at the next opening.
    EXPECT_FALSE(card.Btn->interactable()) << "the shown cards read the claim";
    EXPECT_FALSE(On(view, "Holder/Button"));
    g::ViewMgr::CloseView("IndividualWeekRewardsView");
  }
}

// ---- award summary

TEST_F(TowerScreensTest, AwardSummaryRollsTheFavourBarOverLevels) {
  g::FavorabilityExpDB::Create();
  // Level 1 needs 100 and level 2 needs 200; level 3 needs 0, which marks the end of the ladder.
  g::FavorabilityExpDB::gi()->Init(json{{"FavorabilityExp", {{{"Id", 1}, {"Level", 1}, {"Exp", 100}},
                                                             {{"Id", 2}, {"Level", 2}, {"Exp", 200}},
                                                             {{"Id", 3}, {"Level", 3}, {"Exp", 0}}}}});
  auto favour = [](int role, int amount) {
    PTGameElement e;
    e.set_etype(GAME_ELE_T_FAVOURITE);
    e.set_nid(role);
    e.set_ncount(amount);
    return e;
  };
  struct Case {
    int oldExp, gained;
    int level;
    std::string exp;
    float fill;
  };
  // 40 + 60 meets the need of 100 exactly, so level 2 starts at 0. 50 + 300 = 350 pays 100 and
  // then 200; the 50 left over at level 3 are not shown, and the bar stands full at "0/0".
  for (auto t : {Case{10, 0, 1, "10<color=#>/100</color>", 0.1f},  // no favour: no animation
                 Case{40, 60, 2, "0<color=#>/200</color>", 0},       // exactly the need: next level, empty
                 Case{50, 300, 3, "0<color=#>/0</color>", 1}}) {     // two level-ups, then a level without need
    auto shown = g::VModel::New<gu::IndividualAwardsViewModel>();
    shown->RoleID = 4;
    shown->OldLevel = 1;
    shown->OldExp = t.oldExp;
    // The 999 belong to role 5 and must not move role 4's bar.
    shown->Awards = {favour(4, t.gained), favour(5, 999)};
    PTGameElement gold;
    gold.set_etype(GAME_ELE_T_COIN);
    gold.set_ncount(30);
    shown->Awards.push_back(gold);
    auto* view = g::ViewMgr::ShowView<gu::IndividualAwardsView>(std::any(shown));
    ASSERT_NE(view, nullptr);
    // Enough steps for the roll to finish, so the checks read the final level and not one on the
    // way.
    for (int i = 0; i < 400; ++i) driver.Step();
    EXPECT_EQ(view->level->text(), std::to_string(t.level)) << t.gained;
    EXPECT_EQ(view->expValue->text(), t.exp) << t.gained;
    EXPECT_FLOAT_EQ(view->expBar->fillAmount(), t.fill) << t.gained;
    EXPECT_EQ(view->totalGold->text(), "30");
    EXPECT_EQ(view->expTween, nullptr) << "no endless level-ups past the last need";
    g::ViewMgr::CloseView("IndividualAwardsView");
  }
}

TEST_F(TowerScreensTest, AwardSummaryAtTheIntsEdgesRollsWithoutWrapping) {
  g::FavorabilityExpDB::Create();
  g::FavorabilityExpDB::gi()->Init(json{
      {"FavorabilityExp", {{{"Id", 1}, {"Level", 1}, {"Exp", 100}}, {{"Id", 2}, {"Level", 2}, {"Exp", 0}}}}});
  PTGameElement favour;
  favour.set_etype(GAME_ELE_T_FAVOURITE);
  favour.set_nid(4);
  favour.set_ncount(60);
  struct Case {
    int oldExp, oldLevel;
    std::string level, exp;
  };
  // INT_MAX + 60 must not overflow on the way to level 2. At INT_MIN neighbouring floats are 128
  // apart, so adding 60 changes nothing. -1 + 60 gives 59. Levels that have no row, like INT_MAX,
  // need 0 and keep their 90.
  for (auto t :
       {Case{kMaxInt, 1, "2", "0<color=#>/0</color>"},
        // The bar rolls in float steps: 60 above INT_MIN rounds back onto it.
        Case{kMinInt, 1, "1", std::to_string(kMinInt) + "<color=#>/100</color>"},
        Case{-1, 1, "1", "59<color=#>/100</color>"}, Case{0, 1, "1", "60<color=#>/100</color>"},
        Case{90, kMaxInt, std::to_string(kMaxInt), "90<color=#>/0</color>"},
        Case{90, kMinInt, std::to_string(kMinInt), "90<color=#>/0</color>"},
        Case{40, 1, "2", "0<color=#>/0</color>"}, Case{90, 2, "2", "90<color=#>/0</color>"}}) {  // 2 is the top
    auto shown = g::VModel::New<gu::IndividualAwardsViewModel>();
    shown->RoleID = 4;
    shown->OldLevel = t.oldLevel;
    shown->OldExp = t.oldExp;
    shown->Awards = {favour};
    auto* view = g::ViewMgr::ShowView<gu::IndividualAwardsView>(std::any(shown));
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 400; ++i) driver.Step();
    EXPECT_EQ(view->level->text(), t.level) << t.oldExp << " at " << t.oldLevel;
    EXPECT_EQ(view->expValue->text(), t.exp) << t.oldExp << " at " << t.oldLevel;
    g::ViewMgr::CloseView("IndividualAwardsView");
  }
}

// ---- opening

TEST_F(TowerScreensTest, OpeningWaitsForBothTowersAndEntersTheLadderOnRequest) {
  // Both services have to be listening before the answers arrive, as after a login.
  towers->InitializeData();
  g::MultiTowerService::gi()->InitializeData();
  int opened = 0;
  manager->CurRoleID = 2;
  manager->OpenIndividualView(1, g::CallBack<>([&] { ++opened; }));
  // A refusal ends the first attempt without running its callback, and must leave the way free for
  // the second one below.
  net->ReceiveError(LOGIC_MSG_C2L_SINGLE_COMBAT_INIT);
  driver.Step();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(g::ViewMgr::GetShownView("IndividualTowerView"), nullptr) << "a failed request opens nothing";

  manager->OpenIndividualView(1, g::CallBack<>([&] { ++opened; }));
  l2c_single_combat_init init;
  auto* role = init.add_role_info();
  role->set_role_id(2);
  auto* stage = role->mutable_stage_info();
  stage->set_role(2);
  stage->set_stage_idx(3);
  stage->set_stage_id(2003);
  net->Receive(LOGIC_MSG_L2C_SINGLE_COMBAT_INIT, init.SerializeAsString());
  driver.Step();
  // The single tower's data alone is not enough; the callback runs after the multi tower's answer.
  EXPECT_EQ(opened, 0) << "the multi tower's data next";
  l2c_multi_tower_init multi;
  multi.mutable_stage_info()->set_stage_id(1);
  net->Receive(LOGIC_MSG_L2C_MULTI_TOWER_INIT, multi.SerializeAsString());
  driver.Step();
  EXPECT_EQ(opened, 1);
  auto* shown = g::ViewMgr::GetShownView("IndividualTowerView");
  ASSERT_NE(shown, nullptr);
  auto* screen = shown->GetComponent<gu::IndividualTowerView>();
  EXPECT_EQ(screen->Model()->CurRoleID, 2);
  // Opened with 1, the screen goes straight to the ladder of CurRoleID and not to the fan. Stage
  // 2003 is level 3, at item 2.
  EXPECT_FALSE(On(screen, "View/Port/UI/SelectUI"));
  EXPECT_EQ(screen->levelItems[2]->model->StageID, 2003);
}

// The screen an entrance was tapped on (the home screen, a source row's screen).
class AskingScreen : public engine::Component {};

// Asked from a screen, the tower screen comes only while that screen's opening is shown: one closed before
// the answers, or closed and shown again between them, gets no tower screen over wherever the player went, is
// left as it was, and the claim taken for the tower screen goes with the answer.
TEST_F(TowerScreensTest, TheScreenOpensOnlyForTheOpeningThatAskedAndALeftOneLetsTheClaimGo) {
  towers->InitializeData();
  g::MultiTowerService::gi()->InitializeData();
  // The two answers are sent apart, so that the asking screen can be closed and shown again
  // between them.
  auto answerTower = [&] {
    l2c_single_combat_init init;
    init.add_role_info()->set_role_id(2);
    net->Receive(LOGIC_MSG_L2C_SINGLE_COMBAT_INIT, init.SerializeAsString());
    driver.Step();
  };
  auto answerMulti = [&] {
    l2c_multi_tower_init multi;
    multi.mutable_stage_info()->set_stage_id(1);
    net->Receive(LOGIC_MSG_L2C_MULTI_TOWER_INIT, multi.SerializeAsString());
    driver.Step();
  };
  enum class Left { No, BeforeTheAnswers, AndShownAgainBetweenThem };
  for (Left left : {Left::No, Left::BeforeTheAnswers, Left::AndShownAgainBetweenThem}) {
    SCOPED_TRACE(static_cast<int>(left));
    auto* asking = engine::GameObject::Create("AskingScreen");
    asking->transform()->SetParent(root->transform(), false);
    int opened = 0;
    manager->OpenIndividualView(0, g::CallBack<>([&] { ++opened; }), asking->AddComponent<AskingScreen>());
    EXPECT_TRUE(g::ViewMgr::OpeningUnderWay()) << "claimed while the answers come";
    // Hiding the object ends its opening. Showing it again starts another one, which is why the
    // third case must not get the tower screen although the asker is visible.
    if (left == Left::BeforeTheAnswers) asking->SetActive(false);
    answerTower();
    if (left == Left::AndShownAgainBetweenThem) {
      asking->SetActive(false);
      asking->SetActive(true);
    }
    answerMulti();
    const bool opens = left == Left::No;
    EXPECT_EQ(opened, opens ? 1 : 0);
    auto* screen = g::ViewMgr::GetView("IndividualTowerView");
    // A closed tower screen is kept and may still be found, so being active is what counts as
    // opened.
    EXPECT_EQ(screen && screen->activeInHierarchy(), opens);
    EXPECT_FALSE(g::ViewMgr::OpeningUnderWay()) << "the claim outlived its answer";
    EXPECT_EQ(asking->activeSelf(), left != Left::BeforeTheAnswers) << "the asker as the player left it";
    EXPECT_EQ(log.Contains("IndividualTowerView not opened: the screen that asked for it was left"), !opens);
    g::ViewMgr::CloseView("IndividualTowerView");
    // Each round needs an asker with an opening of its own, and the log is emptied so that a
    // message from this round is not found in the next.
    engine::Object::DestroyImmediate(asking);
    log.Clear();
  }
}

// The way back to the multi tower after its fight holds the same claim: home's entrances wait while its data
// is out, a refusal or an answer for an asker left lets the claim go at once, and only a shown asker (or none,
// the fight's own way back) gets the screen.
TEST_F(TowerScreensTest, TheMultiTowerWayBackOpensOnlyForAShownAskerAndLetsItsClaimGoOnEveryPath) {
  g::MultiTowerService::gi()->InitializeData();
  enum class Fate { Stays, NoAsker, Left, ShownAgain, Refused };
  for (Fate fate : {Fate::Stays, Fate::NoAsker, Fate::Left, Fate::ShownAgain, Fate::Refused}) {
    SCOPED_TRACE(static_cast<int>(fate));
    auto* asking = engine::GameObject::Create("AskingScreen");
    asking->transform()->SetParent(root->transform(), false);
    // Left empty for NoAsker, which stands for the fight's own way back: no screen asked, so none
    // can have been left.
    g::Opening<engine::Component> asker;
    if (fate != Fate::NoAsker) asker = asking->AddComponent<AskingScreen>();
    int opened = 0;
    manager->OpenMultiTowerDirectly(g::CallBack<>([&] { ++opened; }), asker);
    EXPECT_TRUE(g::ViewMgr::OpeningUnderWay()) << "claimed while the data comes";
    if (fate == Fate::Left || fate == Fate::ShownAgain) asking->SetActive(false);
    if (fate == Fate::ShownAgain) asking->SetActive(true);
    if (fate == Fate::Refused) {
      // The refusal must let the claim go just as an answer does; otherwise the entrances would
      // stay blocked.
      net->ReceiveError(LOGIC_MSG_C2L_MULTI_TOWER_INIT);
    } else {
      l2c_multi_tower_init multi;
      multi.mutable_stage_info()->set_stage_id(1);
      net->Receive(LOGIC_MSG_L2C_MULTI_TOWER_INIT, multi.SerializeAsString());
    }
    driver.Step();
    const bool opens = fate == Fate::Stays || fate == Fate::NoAsker;
    EXPECT_EQ(opened, opens ? 1 : 0);
    auto* screen = g::ViewMgr::GetView("IndividualTowerView");
    EXPECT_EQ(screen && screen->activeInHierarchy(), opens);
    EXPECT_FALSE(g::ViewMgr::OpeningUnderWay()) << "the claim outlived its answer";
    // A refusal opens nothing either, but for another reason, so the message about the left screen
    // is expected in just the two cases where the asker was left.
    EXPECT_EQ(log.Contains("IndividualTowerView not opened: the screen that asked for it was left"),
              fate == Fate::Left || fate == Fate::ShownAgain);
    g::ViewMgr::CloseView("IndividualTowerView");
    engine::Object::DestroyImmediate(asking);
    log.Clear();
  }
}

// The towers' data is a read asked on the screen's opening: a second opening while it is out sends nothing
// and is answered with the first one's answer.
TEST_F(TowerScreensTest, TheTowersDataIsAskedOnceWhileItIsOutAndEachAskerGetsItsAnswer) {
  struct Case {
    const char* what;
    int request, reply;
    std::function<void(g::CallBack<>)> ask;
    std::string answer;
  };
  l2c_single_combat_init single;
  single.add_role_info()->set_role_id(2);
  l2c_multi_tower_init multi;
  multi.mutable_stage_info()->set_stage_id(1);
  const Case cases[] = {
      {"the single tower", LOGIC_MSG_C2L_SINGLE_COMBAT_INIT, LOGIC_MSG_L2C_SINGLE_COMBAT_INIT,
       [this](g::CallBack<> back) { towers->RequestTowerData(back, {}); }, single.SerializeAsString()},
      {"the multi tower", LOGIC_MSG_C2L_MULTI_TOWER_INIT, LOGIC_MSG_L2C_MULTI_TOWER_INIT,
       [](g::CallBack<> back) { g::MultiTowerService::gi()->RequestMultiTowerData(back, {}); },
       multi.SerializeAsString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = HeldCount(c.request);
    int answered = 0;
    // Two asks with nothing answered in between: one request goes out, and its single answer has
    // to run both callbacks.
    c.ask(g::CallBack<>([&] { ++answered; }));
    c.ask(g::CallBack<>([&] { ++answered; }));
    EXPECT_EQ(HeldCount(c.request), before + 1) << "the second ask while the first is out";
    net->Receive(c.reply, c.answer);
    driver.Step();
    EXPECT_EQ(answered, 2) << "both askers have the answer";
  }
  // The answers were not merely passed on: role 2 and stage 1 have to be in the services as well.
  EXPECT_TRUE(towers->RoleInfos.Contains(2));
  ASSERT_NE(g::MultiTowerService::gi()->CurLevelInfo, nullptr);
  EXPECT_EQ(g::MultiTowerService::gi()->CurLevelInfo->StageID, 1);
}

// A level's Start, tapped on its pre-battle screen, enters the fight only while that screen's opening is
// shown when the start is answered: one closed (or closed and shown again) meanwhile gets no fight.
TEST_F(TowerScreensTest, ALevelsStartEntersItsFightOnlyWhileThePreBattleScreenThatAskedIsShown) {
  g::BattleService::Create();
  g::CallBack<int> started;
  // The registered start keeps the callback and does not answer, so the test decides when the
  // start is granted and what happens to the screen before that.
  g::BattleService::RegisterStart(g::FightType::Individual,
                                  [&](int, g::CallBack<int> onStarted) { started = std::move(onStarted); });
  TowerLevelInfo level;
  level.RoleID = 2;
  level.StageID = 2001;
  level.StageIdx = 1;
  level.State = TowerLevelState::Open;
  enum class Left { No, Closed, ClosedAndShownAgain };
  for (Left left : {Left::Closed, Left::ClosedAndShownAgain, Left::No}) {
    SCOPED_TRACE(static_cast<int>(left));
    manager->EnterTowerLevel(level);
    ASSERT_NE(g::ViewMgr::GetShownView("UIPreBattle"), nullptr);
    g::TowerPreBattleModel(level)->DoStart(false);
    ASSERT_TRUE(started) << "the start was asked";
    if (left != Left::No) g::ViewMgr::CloseView("UIPreBattle");
    // Entering again shows the same kind of screen for the same level, yet it is another opening
    // and must not take the earlier start's answer.
    if (left == Left::ClosedAndShownAgain) manager->EnterTowerLevel(level);
    log.Clear();
    // Takes the callback out and leaves `started` empty, so the assertion at the next round proves
    // that a new start was asked.
    std::exchange(started, {})(2001);
    const bool enters = left == Left::No;
    EXPECT_EQ(log.Contains("the battle of stage 2001 not opened: the screen that asked for it was left"),
              !enters);
    // No battle manager is set up here, so the message about the missing one is the sign that the
    // start got as far as the fight's entry.
    EXPECT_EQ(log.Contains("RequestStart: BattleMgr missing"), enters) << "on to the fight's entry";
    g::ViewMgr::CloseView("UIPreBattle");
  }
  // The registered lambda refers to a local variable of this test, so it has to be removed before
  // the test returns.
  g::BattleService::RegisterStart(g::FightType::Individual, {});
}

// ---- wiring

TEST_F(TowerScreensTest, TheWiringFillsWhatTheBattleAndTheHubAskOfTheTowers) {
  auto& battles = g::BattleJoins::Get();
  auto& towerJoins = g::TowersJoins::Get();
  // SetUp has wired the joins already. Each one is emptied here, so a join that the wiring forgets
  // cannot pass because it was filled before.
  ReplaceJoin level(battles.towerLevel, nullptr);
  ReplaceJoin buffs(battles.towerStartBuffs, nullptr);
  ReplaceJoin state(battles.towerRoleState, nullptr);
  ReplaceJoin single(battles.individualTowerResult, nullptr);
  ReplaceJoin multi(battles.multiTowerResult, nullptr);
  ReplaceJoin back(battles.reopenTower, nullptr);
  ReplaceJoin hub(g::StagesJoins::Get().openIndividualTower, nullptr);
  ReplaceJoin individual(towerJoins.openIndividualView, nullptr);
  ReplaceJoin direct(towerJoins.openMultiTowerDirectly, nullptr);
  g::WireTowersJoins();
  for (const engine::JoinBase* join : std::initializer_list<const engine::JoinBase*>{
           &battles.towerLevel, &battles.towerStartBuffs, &battles.towerRoleState,
           &battles.individualTowerResult, &battles.multiTowerResult, &battles.reopenTower,
           &g::StagesJoins::Get().openIndividualTower, &towerJoins.openIndividualView,
           &towerJoins.openMultiTowerDirectly})
    EXPECT_TRUE(join->filled()) << join->name();
  // Being filled is not enough for this one: it is called as the hub would, and has to report
  // success.
  EXPECT_TRUE(g::StagesJoins::Get().openIndividualTower(g::CallBack<>(), {}))
      << "the hub's entry finds the manager";
}

// A tower's start, a wish's choice and an outfit skill's use each go once until their answer: a double tap is
// one request; the answer or a refusal lets the next one through.
TEST_F(TowerScreensTest, EachTowerRequestIsAwaitedOnceAndItsAnswerOrRefusalLetsTheNextGo) {
  auto multi = g::MultiTowerService::gi();
  struct Case {
    const char* what;
    int request, reply;
    std::function<void()> tap;
  };
  // Each case names its request, its reply and the call that a tap makes. Tapping twice must send
  // once, and both an answer and a refusal must open the gate again.
  const Case cases[] = {
      {"tower start", LOGIC_MSG_C2L_SINGLE_COMBAT_START, LOGIC_MSG_L2C_SINGLE_COMBAT_START,
       [this] { towers->StartStageBattle(2001, {}); }},
      {"deep dream start", LOGIC_MSG_C2L_MULTI_TOWER_START, LOGIC_MSG_L2C_MULTI_TOWER_START,
       [multi] { multi->StartBattle(1, {}); }},
      {"wish", LOGIC_MSG_C2L_MULTI_TOWER_CHOOSE_BUFF, LOGIC_MSG_L2C_MULTI_TOWER_CHOOSE_BUFF,
       [multi] { multi->RequestSelectNewBuff(1, 0, 2, {}); }},
      {"outfit skill", LOGIC_MSG_C2L_MULTI_TOWER_USE_CLOTHES, LOGIC_MSG_L2C_MULTI_TOWER_USE_CLOTHES,
       [multi] { multi->RequestUsingClothingSkill(5, 2, {}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    varel::testing::ExpectOneRequestUntilAnswered(*net, [this] { driver.Step(); }, c.request, c.reply, c.tap);
  }
}

}  // namespace
}  // namespace varel::testing
