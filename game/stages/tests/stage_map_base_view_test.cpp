// The common map screen on its template, through a small map that names its data directly: node layout with
// start, end and lines, the background and its parts, the content height, the dropdown and the speech line.
#include "game/stages/maps/stage_map_base_view.h"

#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/time_service.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "core/text_localization.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/scroll_rect.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/maps/stage_map_view.h"
#include "game/stages/maps/stage_map_view_models.h"
#include "game/stages/stages_joins.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "ui/widgets/ui_line.h"

namespace varel::game::ui {

// A map whose data the test sets.
class TestStageMap : public StageMapBaseView {
  ENGINE_REFLECT(TestStageMap)

 public:
  // Handed to the base view as the node positions. SetUp fills it, and a test may change it before
  // it calls Open.
  std::shared_ptr<StageMapLocation> pos;
  std::vector<int> openedParts;
  // The Sorting of the chapter's last stage. It decides the end node's index, and at -1 the map
  // gets no end node.
  int finalSorting = -1;
  // Holds the index of the last chapter switch, with -1 for no switch at all, so a test can tell a
  // choice of index 0 from none.
  int switched = -1;

  std::vector<int> GetOpenedMapBgPartIndex() override { return openedParts; }
  // The model is missing until SetData has run, so a call before that answers 0.
  int64_t GetMapIndex() override { return baseModel ? baseModel->ChapterIndex : 0; }
  engine::GameObject* LoadMapPrefab() override {
    return engine::resources::Load<engine::GameObject>("Prefabs/UI/StageMap/MapBg" +
                                                       std::to_string(baseModel->ChapterIndex));
  }
  std::shared_ptr<StageMapLocation> GetMapNodePosInfo() override { return pos; }
  // Returns null when the chapter has no records at all, which is the case the test without data
  // relies on. Otherwise the list shares the cached records, so a change to one of them is seen by
  // the service too.
  std::shared_ptr<std::vector<std::shared_ptr<StageData>>> GetShowingChapterNodeData() override {
    auto chapter = ChapterService::gi()->ChapterDataDict.find(baseModel->ChapterIndex);
    if (chapter == ChapterService::gi()->ChapterDataDict.end()) return nullptr;
    auto out = std::make_shared<std::vector<std::shared_ptr<StageData>>>();
    for (const auto& [id, record] : chapter->second) out->push_back(record);
    return out;
  }
  int GetFinalStageSorting() override { return finalSorting; }
  // The base version runs first so that its own work still happens. The index is only noted on
  // top.
  void ListSwitchChapter(int index) override {
    StageMapBaseView::ListSwitchChapter(index);
    switched = index;
  }
};

}  // namespace varel::game::ui

// The macro takes full names and stands outside the namespace, which is why the namespace is
// closed before it and opened again after it.
ENGINE_REGISTER(varel::game::ui::TestStageMap, varel::game::ui::StageMapBaseView) {}

namespace varel::game::ui {
namespace {

using nlohmann::json;

// Puts a TestStageMap on the real map template. A test files records in ChapterService, calls Open
// for a chapter, and then reads the nodes, background and controls the view built.
class StageMapBaseViewTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = UseGameResources();
    StageDataDB::Create();
    // Stage 104 has Sorting 9, more than the five positions set below can hold. 103 is a branch
    // stage, and the FrontId values link each chapter's stages for the lines between nodes.
    StageDataDB::gi()->Init(json{{"StageData",
        {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}},
         {{"Id", 102}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 2}, {"FrontId", "1_101"}},
         {{"Id", 103}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 3}, {"BranchType", 1}, {"FrontId", "1_102"}},
         {{"Id", 104}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 9}},
         {{"Id", 201}, {"Chapter", 2}, {"Diffculty", 1}, {"Sorting", 1}},
         {{"Id", 202}, {"Chapter", 2}, {"Diffculty", 1}, {"Sorting", 2}, {"FrontId", "2_201"}}}}});
    ChapterInfoDB::Create();
    // Chapter 3 belongs to chapter 1 and serves as the character map. The other two are plain
    // maps.
    ChapterInfoDB::gi()->Init(json{{"ChapterInfo", {{{"Id", 1}}, {{"Id", 2}}, {{"Id", 3}, {"BelongTo", 1}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2249}, {"Text", "chapter <p1>"}}, {{"Id", 70}, {"Text", "hi [/name]"}}}}});
    ChapterRoleDisplayDB::Create();
    // For character 2 the rows cover the ways a speech line can drop out: a smaller group, a Limit
    // on a stage not passed, and an unlock time far ahead. Characters 3 and 4 have one line each
    // and serve the animation test.
    ChapterRoleDisplayDB::gi()->Init(json{{"ChapterRoleDisplay",
        {{{"Id", 1}, {"Chapter", 3}, {"Role", 2}, {"GruopId", 1}, {"Content", 70}},
         {{"Id", 2}, {"Chapter", 3}, {"Role", 2}, {"GruopId", 3}, {"Content", 70}},
         {{"Id", 3}, {"Chapter", 3}, {"Role", 2}, {"GruopId", 3}, {"Content", 70}, {"Limit", "3_999"}},
         {{"Id", 4}, {"Chapter", 3}, {"Role", 2}, {"GruopId", 5}, {"Content", 70}, {"UnlockTime", "99999999999"}},
         {{"Id", 5}, {"Chapter", 3}, {"Role", 2}, {"GruopId", 3}, {"Content", 71}, {"Limit", "3_301"}},
         {{"Id", 6}, {"Chapter", 3}, {"Role", 3}, {"GruopId", 9}, {"Content", 70}, {"Expression", "R3 nod"}},
         {{"Id", 7}, {"Chapter", 3}, {"Role", 4}, {"GruopId", 1}, {"Content", 70}, {"Expression", "../R4 nod"}}}}});
    ChapterService::Create();
    ActivityStageMapService::Create();
    maps = StageMapManager::Create(true);
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/StageMapView");
    // A fatal failure in SetUp keeps the test body from running, so a missing template never leads
    // to a call through the null view.
    ASSERT_NE(prefab, nullptr);
    auto* go = engine::Instantiate(prefab, canvas->transform());
    // The main map's own view goes: this map names its data itself.
    engine::Object::DestroyImmediate(go->GetComponent<StageMapView>());
    view = go->AddComponent<TestStageMap>();
    view->pos = std::make_shared<StageMapLocation>();
    view->pos->StartPos = {0, 100, 0};
    view->pos->EndPos = {0, 2000, 1};
    // The index into this list is the node's index: 0 is the start node, and a stage uses its
    // Sorting. With five entries, Sorting 1 to 4 have a place and anything higher has none.
    view->pos->StagePos = {{0, 0, 0}, {10, 300, 0}, {20, 600, 0}, {30, 1200, 0}, {40, 1500, 0}};
  }
  static void Record(int id, StageState state, const std::vector<int>& fronts = {}) { FileMainRecord(id, state, fronts); }
  // Shows a chapter the way a caller of the view does, through a model, and steps one frame before
  // the test looks at the result. A role other than 0 asks for the character map. With setLastPos
  // false the scroll position has to stay as it is.
  void Open(int chapter, int role = 0, bool setLastPos = true) {
    auto model = VModel::New<StageMapViewModel>();
    model->Set(StageMapType::Main, chapter, false, role);
    model->SetLastPos = setLastPos;
    view->SetData(std::any(model));
    driver.Step();
  }
  // The keys are stage ids, with two reserved ones: 0 for the start node and -1 for the end node.
  std::vector<int> Keys() const { return KeysOf(view->showingNodes); }
  // Counts the nodes on show across the pools. Pooled nodes are hidden and kept, so the pools'
  // size alone says nothing about what the player sees.
  int ActiveNodes() const {
    int n = 0;
    for (const auto& [name, pool] : view->nodeViewsCache)
      for (const auto& node : pool) n += node && node->gameObject()->activeSelf();
    return n;
  }
  float ContentHeight() const { return view->mapContent->sizeDelta().y; }

  engine::Ref<StageMapManager> maps;
  engine::GameObject* canvas = nullptr;
  TestStageMap* view = nullptr;
};

TEST_F(StageMapBaseViewTest, LaysOutShownStagesWithStartEndAndLinesToPassedFronts) {
  Record(201, StageState::Finish);
  Record(202, StageState::Open, {201});
  // The last stage has Sorting 2, so the end node takes index 3, one past it, and stands at the
  // fourth position, whose height is 1200.
  view->finalSorting = 2;
  Open(2);
  EXPECT_EQ(Keys(), (std::vector<int>{-1, 0, 201, 202}));
  auto end = view->showingNodes[-1];
  EXPECT_EQ(end->NodeIndex, 3);
  EXPECT_EQ(end->model->pos.y, 1200);  // StagePos[3]
  EXPECT_EQ(view->showingNodes[0]->model->state, StageMapNodeState::Start);
  EXPECT_EQ(maps->CurChapterID, 2);
  // The lines are read only after three seconds of game time, not right after Open.
  driver.StepSeconds(3.0f);
  const auto& points = *view->uiLine->Points();
  // 202 → 201, start → first, end → last: a pair each.
  ASSERT_EQ(points.size(), 6u);
  // The highest node is the end at 1,200; the background is 5,020 high.
  EXPECT_FLOAT_EQ(ContentHeight(), 1700);
}

TEST_F(StageMapBaseViewTest, ChapterOneHasNoStartAndAnEndBeyondThePositionsStandsAtEndPos) {
  Record(101, StageState::Finish);
  Record(102, StageState::Finish);
  Record(103, StageState::Finish);
  Record(104, StageState::Close);
  // The end node would have index 5, while the positions run from 0 to 4. It falls back to EndPos,
  // whose height of 2000 plus the margin of 500 gives the 2500 checked below.
  view->finalSorting = 4;
  Open(1);
  // There is no key 0, because chapter 1 shows no start node, and the closed stage 104 gets no
  // node.
  EXPECT_EQ(Keys(), (std::vector<int>{-1, 101, 102, 103}));
  EXPECT_EQ(view->showingNodes[-1]->model->pos.y, 2000);
  // The position itself has z 0, so the 1 comes from the row's BranchType.
  EXPECT_EQ(view->showingNodes[103]->model->pos.z, 1);  // branch look
  EXPECT_FLOAT_EQ(ContentHeight(), 2500);
}

TEST_F(StageMapBaseViewTest, AStageWithoutAPositionIsSkippedAndTheRestShown) {
  Record(101, StageState::Open);
  Record(104, StageState::Open);  // Sorting 9, beyond the positions
  // finalSorting keeps its -1, so no end node joins the keys. Only 101, at index 1, can be placed.
  Open(1);
  EXPECT_EQ(Keys(), (std::vector<int>{101}));
}

TEST_F(StageMapBaseViewTest, NoDataShowsNoNodeAndAHeightOfTheMargin) {
  // No record is filed, so the data list is null. The start node is left out as well, although
  // chapter 2 has one once it has stages.
  Open(2);
  EXPECT_TRUE(view->showingNodes.empty());
  EXPECT_FLOAT_EQ(ContentHeight(), 500);
  // A height given for the chapter replaces the computed one, even when it is below the margin.
  view->mapHeight[2] = 300;
  Open(2);
  EXPECT_FLOAT_EQ(ContentHeight(), 300);
}

TEST_F(StageMapBaseViewTest, ReshowingHidesThePreviousChapterAndReusesThePool) {
  Record(101, StageState::Finish);
  Record(102, StageState::Open);
  Record(201, StageState::Open);
  Open(1);
  EXPECT_EQ(ActiveNodes(), 2);
  // The size is noted after two nodes were made. Chapter 2 needs two as well, so a larger pool
  // afterwards would mean that hidden nodes were not taken up again.
  const size_t pooled = view->nodeViewsCache.begin()->second.size();
  Open(2);
  EXPECT_EQ(ActiveNodes(), 2);  // 201 and the start node
  EXPECT_EQ(view->nodeViewsCache.begin()->second.size(), pooled);
  // The old background stays in the dictionary and is only hidden, ready for the next visit to
  // chapter 1.
  EXPECT_FALSE(view->mapBgTypeDict[StageMapType::Main][1]->gameObject()->activeSelf());
  EXPECT_TRUE(view->mapBgTypeDict[StageMapType::Main][2]->gameObject()->activeSelf());
}

TEST_F(StageMapBaseViewTest, BackgroundPartsShowAsOpenedAndComeBackHidden) {
  view->openedParts = {0, 2, 7};
  Open(1);
  auto bg = view->mapBgTypeDict[StageMapType::Main][1];
  EXPECT_TRUE(bg->BgParts[0]->activeSelf());
  EXPECT_FALSE(bg->BgParts[1]->activeSelf());
  EXPECT_TRUE(bg->BgParts[2]->activeSelf());
  view->openedParts = {1};
  // The event makes the view ask for the opened parts again, so part 1 appears without the map
  // being reopened.
  Messenger::DispatchEvent(Notif::UNLOCK_MAP_PART);
  EXPECT_TRUE(bg->BgParts[1]->activeSelf());
  Open(1);  // hidden with the background, then only the opened ones
  // Part 0 was on show before. It is gone now because reopening starts from hidden parts and the
  // list holds only 1.
  EXPECT_FALSE(bg->BgParts[0]->activeSelf());
  EXPECT_TRUE(bg->BgParts[1]->activeSelf());
}

TEST_F(StageMapBaseViewTest, TheDropdownListsTheMaximaAndSelectsTheChapterWithoutSwitching) {
  ChapterService::gi()->MaxNormalChapter(3);
  Open(2);
  auto* dropdown = view->chapterSelector.get();
  ASSERT_EQ(dropdown->options.size(), 3u);
  // Options count from 0, so chapter 2 is value 1. The value is set while the map opens, and this
  // must not be taken for a choice by the player, hence the untouched -1 below.
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_EQ(view->switched, -1);
  // Setting the value from outside stands for the player's choice. It does reach
  // ListSwitchChapter, with the option's index and not the chapter's number.
  dropdown->value(2);
  EXPECT_EQ(view->switched, 2);
}

TEST_F(StageMapBaseViewTest, TheScrollStaysWhenTheModelKeepsThePosition) {
  Record(201, StageState::Open);
  Open(2);
  // The scroll is moved first and its offset noted after that, so the check compares with a place
  // the player scrolled to.
  view->MapScrollRect->verticalNormalizedPosition(0.25f);
  const auto before = view->mapContent->anchoredPosition();
  Open(2, 0, false);
  EXPECT_EQ(view->mapContent->anchoredPosition().y, before.y);
}

TEST_F(StageMapBaseViewTest, ACharacterMapPicksSpeechOfTheLargestPassingGroup) {
  Open(3, 2);
  EXPECT_TRUE(view->RoleMapUI->activeSelf());
  EXPECT_FALSE(view->mapBgParent->gameObject()->activeSelf());
  // Row 4 of group 5 is not unlocked yet, so group 3 is the largest left. Within it, rows 3 and 5
  // need stages that no record shows as passed, which leaves row 2. Row 1 passes but is of the
  // smaller group 1.
  EXPECT_EQ(view->RoleSpeechCandidates(), (std::vector<int>{2}));
  // Opening stores the character under map type, activity and chapter. A main map has 0 in the
  // activity's place.
  EXPECT_EQ(engine::Prefs::GetInt("Main_0_3_Role"), 2);
  EXPECT_EQ(view->RoleWords->target->text(), "hi ");
  EXPECT_TRUE(view->showingNodes.empty() || !view->showingNodes.count(0));
}

TEST_F(StageMapBaseViewTest, AnActivityCharacterMapWithoutACurrentActivityStoresNoCharacter) {
  const std::string key = StageMapManager::RoleKey(StageMapType::Activity, 0, 3);
  // Stored values can outlive a test, so the key is cleared first. Otherwise an old entry would
  // look like one written here.
  engine::Prefs::DeleteKey(key);
  Open(3, 2);
  engine::LogCapture log;
  // The map is opened as a main one and only then turned into an activity map, so the call below
  // tests the storing alone and needs no activity to open.
  view->baseModel->MapType = StageMapType::Activity;
  view->SetMapShowType();
  EXPECT_FALSE(engine::Prefs::HasKey(key)) << "not filed under activity 0";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no current activity"));
  EXPECT_TRUE(view->RoleMapUI->activeSelf()) << "the map itself still shows";
}

TEST_F(StageMapBaseViewTest, TheSpeechLinesAnimationPlaysUnlessItsNameLeavesTheAnimations) {
  std::vector<std::string> played;
  // Stands in for the call that plays the animation and notes the character and the name it was
  // asked for.
  varel::testing::ReplaceJoin expression(StagesJoins::Get().playMapRoleExpression,
                                         [&](int role, const std::string& name) {
                                           played.push_back(std::to_string(role) + " " + name);
                                         });
  Open(3, 3);
  // The name of character 4's line climbs out of its folder with "..", so the call is not made and
  // the list keeps the single entry of character 3.
  Open(3, 4);  // "../R4 nod": refused
  EXPECT_EQ(played, std::vector<std::string>{"3 R3 nod"});
}

}  // namespace
}  // namespace varel::game::ui
