// Condition tests and their combination, the branch of a step, the parameters gathered on the way, and the
// walk along a script.
#include "game/story/graph/story_step.h"

#include <gtest/gtest.h>

#include "game/story/graph/script_walk.h"

#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// SetUp rebuilds the facts and the parameters before each test, so a test may overwrite a hook
// without touching the next one. The expected values in the tables below depend on the numbers set
// here.
class StoryStepTest : public varel::testing::GameTest {
 protected:
  StoryConditionFacts facts;
  std::vector<StoryParameter> params;

  void SetUp() override {
    GameTest::SetUp();
    facts.favourLevel = [](int role) { return role == 2 ? 4 : 1; };
    facts.nodeFinished = [](int id) { return id == 1001; };
    facts.miniGameBounds = [] { return std::vector<int>{10, 20, 30}; };
    facts.speechGrade = [](int id) { return id == 5 ? 2 : 0; };
    // Read against the cases below, the first flag says a banned piece was worn and the second
    // that all were best. An id other than 1 or 2 gives nullopt, the state in which nothing was
    // recorded.
    facts.speechDress = [](int id) -> std::optional<StoryConditionFacts::DressResult> {
      if (id == 1) return StoryConditionFacts::DressResult{false, true};
      if (id == 2) return StoryConditionFacts::DressResult{true, true};
      return std::nullopt;
    };
    // A fixed draw makes the ratio cases decidable: 0.5 passes a ratio of 0.6 and fails one of
    // 0.5.
    facts.random01 = [] { return 0.5f; };
    // Positions 1 and 2 tie for the largest value, which the StoryParametersMax cases need, and
    // position 3 is the first one past the end.
    params = {{"a", 3, 0}, {"b", 7, 0}, {"c", 7, 0}};
  }
};

TEST_F(StoryStepTest, EachConditionKind) {
  // Gives a fresh condition with just its kind set, so fields from the previous kind don't leak
  // into the next. Within one kind, c is edited in place and keeps what earlier cases set.
  auto make = [](ConditionType type) {
    StoryConditionInfo c;
    c.type = type;
    return c;
  };
  struct Case {
    const char* what;
    StoryConditionInfo condition;
    int position;
    float rank;
    bool holds;
  };
  std::vector<Case> cases;
  // The condition is taken by value, so later edits to c leave the stored cases alone.
  auto add = [&](const char* what, StoryConditionInfo c, bool holds, int position = 0, float rank = 0) {
    cases.push_back({what, c, position, rank, holds});
  };
  StoryConditionInfo c = make(ConditionType::LikeGrade);
  // Role 2 is at level 4: a degree of 4 holds and 3 does not, so the degree is no minimum to
  // reach.
  c.actorID = 2, c.likeDegree = 4;
  add("like: at the level", c, true);
  c.likeDegree = 3;
  add("like: past the bound", c, false);
  c.actorID = 9, c.likeDegree = 1;
  add("like: a character not owned is level 1", c, true);
  // The position picks an interval from the bounds 10, 20, 30. Rank 25 fails at 0 because it is
  // already past 20, holds at 1 between 20 and 30, and fails at 2, where 30 must be reached and
  // nothing limits it above.
  c = make(ConditionType::MiniGameGrade);
  add("rank 25, interval 0", c, false, 0, 25);
  add("rank 25, interval 1", c, true, 1, 25);
  add("rank 25, last interval", c, false, 2, 25);
  add("rank 35, last interval", c, true, 2, 35);
  add("rank past the bounds' list", c, false, 3, 35);
  c = make(ConditionType::StoryChoice);
  c.nodeOnlyID = 1001;
  add("a finished node", c, true);
  c.nodeOnlyID = 1002;
  add("an unfinished node", c, false);
  c = make(ConditionType::StoryParameters);
  c.storyParameterIndex = 1, c.storyParameters = 7;
  add("parameter at the threshold", c, true);
  c.storyParameters = 8;
  add("parameter below", c, false);
  // The threshold of 0 would be easy to meet, so the false result comes from the missing position
  // itself.
  c.storyParameterIndex = 3, c.storyParameters = 0;
  add("parameter not gathered", c, false);
  c = make(ConditionType::StoryParametersMax);
  c.storyParameterMaxIndex = 1;
  add("the first of two largest", c, true);
  c.storyParameterMaxIndex = 2;
  add("the second of two largest", c, false);
  c = make(ConditionType::SpeechGrade);
  c.speechId = 5, c.speechGrade = StoryConditionInfo::SpeechGrade::perfect, c.speechRandomRatio = 0.6f;
  add("grade met, draw below the ratio", c, true);
  c.speechRandomRatio = 0.5f;
  add("grade met, draw not below", c, false);
  // With a ratio of 1 the draw of 0.5 passes, leaving the grade as the sole reason to fail.
  c.speechGrade = StoryConditionInfo::SpeechGrade::success, c.speechRandomRatio = 1;
  add("grade not met", c, false);
  c = make(ConditionType::SpeechDressTag);
  // The dress kind reads _speechId, a separate field from the speechId that the grade kind uses.
  c._speechId = 1;
  add("all best without banned", c, true);
  c._speechId = 2;
  add("all best with banned", c, false);
  c.speechDressTag = StoryConditionInfo::SpeechDressTag::HasBanned;
  add("banned", c, true);
  c._speechId = 3;
  add("banned, nothing recorded", c, false);
  // Still id 3: with nothing recorded, the outcome counts as Other but not as HasBanned.
  c.speechDressTag = StoryConditionInfo::SpeechDressTag::Other;
  add("other", c, true);
  for (ConditionType always : {ConditionType::None, ConditionType::Stage, ConditionType::SpeechQTE})
    add("always", make(always), true);

  for (const Case& k : cases) {
    // The hook refers to k, so it is set anew for each case and is good for that turn of the loop
    // only.
    facts.miniGameRank = [&] { return k.rank; };
    EXPECT_EQ(StoryStep::JugeConditon(k.condition, k.position, params, facts), k.holds) << k.what;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "StoryParameters: no parameter 3"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "MiniGameGrade: no rank bound at position 3"));
  EXPECT_TRUE(
      StoryStep::JugeConditon(make(ConditionType::StoryParametersMax), 0, {}, facts));  // empty list: 0

  // The speech game's own test, asked of the hook with the step and the expected outcome.
  std::vector<std::pair<int, int>> asked;
  facts.speechQTE = [&](int node, int expected) {
    asked.emplace_back(node, expected);
    return node == 3;
  };
  c = make(ConditionType::SpeechQTE);
  c.speechQTENodeId = 3, c.speechQTEResult = StoryConditionInfo::SpeechQTEResult::prerfect;
  EXPECT_TRUE(StoryStep::JugeConditon(c, 0, {}, facts));
  c.speechQTENodeId = 4, c.speechQTEResult = StoryConditionInfo::SpeechQTEResult::fail;
  EXPECT_FALSE(StoryStep::JugeConditon(c, 0, {}, facts));
  // The hook receives the expected outcome as a plain int, 3 for prerfect and 1 for fail, so the
  // enum's values matter here.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{3, 3}, {4, 1}}));
}

TEST_F(StoryStepTest, RelationsChooseTheBranch) {
  // Builds a Condition node with one StoryChoice test per flag: id 1001 is finished according to
  // the facts, id 1 is not.
  auto node = [](StoryRelationType relation, std::vector<bool> held) {
    StoryActionData n;
    n.actionType = StoryActionType::Condition;
    n.conditionRelationType = relation;
    for (bool h : held) {
      StoryConditionInfo c;
      c.type = ConditionType::StoryChoice;
      c.nodeOnlyID = h ? 1001 : 1;
      n.conditions.push_back(c);
    }
    return n;
  };
  struct Case {
    StoryRelationType relation;
    std::vector<bool> held;
    int branch;
  };
  // Mutual returns the position of the first condition that holds, so {false, false, true} gives
  // 2. And and Or return 0 for met and 1 for not met; with no conditions And is met and Or is not.
  // A relation outside the enum gives 0 even though its condition fails.
  for (const Case& c :
       {Case{StoryRelationType::Mutual, {false, false, true}, 2},
        Case{StoryRelationType::Mutual, {true, true}, 0},
        Case{StoryRelationType::Mutual, {false, false}, 1},  // none holds: the second
        Case{StoryRelationType::Mutual, {}, 1}, Case{StoryRelationType::And, {true, true}, 0},
        Case{StoryRelationType::And, {true, false}, 1}, Case{StoryRelationType::And, {}, 0},
        Case{StoryRelationType::Or, {false, true}, 0}, Case{StoryRelationType::Or, {false, false}, 1},
        Case{StoryRelationType::Or, {}, 1}, Case{static_cast<StoryRelationType>(9), {false}, 0}}) {
    const StoryActionData n = node(c.relation, c.held);
    EXPECT_EQ(StoryStep::JugeCondition(n, params, facts), c.branch) << static_cast<int>(c.relation);
    // The 5 stands for a clicked choice, and a Condition node ignores it. Below, the ClickChoice
    // node returns the choice it is given, while the Dialog node returns 0 in spite of it.
    EXPECT_EQ(StoryStep::BranchOf(n, 5, params, facts), c.branch);
  }
  StoryActionData choice;
  choice.actionType = StoryActionType::ClickChoice;
  EXPECT_EQ(StoryStep::BranchOf(choice, 1, params, facts), 1);
  StoryActionData line;
  line.actionType = StoryActionType::Dialog;
  EXPECT_EQ(StoryStep::BranchOf(line, 1, params, facts), 0);
}

TEST_F(StoryStepTest, ParametersGrowByPositionAndAddEachVisit) {
  std::vector<StoryParameter> gathered;
  StoryActionData node;
  // The third field is the amount added per visit: two visits turn 2 into 4 and -1 into -2.
  node.storyParameters = {{"勇气", 0, 2}, {"智慧", 0, -1}};
  StoryStep::ApplyParameters(node, gathered);
  StoryStep::ApplyParameters(node, gathered);  // a node reached twice adds twice
  ASSERT_EQ(gathered.size(), 2u);
  EXPECT_EQ(gathered[0].value, 4);
  EXPECT_EQ(gathered[1].value, -2);
  StoryActionData shorter;
  // Position decides, not the name: "x" adds 1 to the first entry, 4 to 5, and the longer list
  // keeps its size.
  shorter.storyParameters = {{"x", 0, 1}};
  StoryStep::ApplyParameters(shorter, gathered);
  EXPECT_EQ(gathered.size(), 2u);
  EXPECT_EQ(gathered[0].value, 5);
}

StoryActions Script(std::vector<std::pair<int, std::vector<int>>> actions) {
  StoryActions graph;
  graph.resName = "walked";
  for (auto& [id, next] : actions) {
    StoryActionData action;
    action.actionID = id;
    action.nextIDs = next;
    graph.actionDatas.push_back(action);
  }
  return graph;
}

TEST_F(StoryStepTest, AStraightRunEndsAtAStopPointTheEndAnUnknownIdOrAnActionMetAgain) {
  // 1 → 2 → 3 (a stop point) → 4 → 5 → 99 (no such action); 6 → 7 → 6; 8 → 0.
  StoryActions graph = Script({{1, {2, 6}}, {2, {3}}, {3, {4}}, {4, {5}}, {5, {99}}, {6, {7}}, {7, {6}}, {8, {0}}});
  std::vector<int> unknown, again, seen;
  std::set<int> met;
  ScriptWalkHooks hooks;
  hooks.met = &met;
  hooks.unknown = [&](int id) { unknown.push_back(id); };
  hooks.metAgain = [&](const StoryActionData& a) { again.push_back(a.actionID); };
  auto stopsAt = [](const StoryActionData& a) { return a.actionID == 3; };
  auto run = [&](int from) {
    seen.clear();
    return WalkFirstBranches(graph, graph.GetStoryActionData(from), stopsAt,
                             [&](StoryActionData& a) { seen.push_back(a.actionID); }, hooks);
  };
  struct Case {
    int from;
    std::vector<int> seen, unknown, again;
  };
  // The order of the cases matters. The first run puts 1, 2 and 3 in met, so the run from 2 visits
  // nothing and returns 0. Placed first, it would visit 2 and 3, and the run from 1 would then end
  // after 1.
  const Case cases[] = {
      {1, {1, 2, 3}, {}, {}},      // the stop point is visited, then the run ends
      {4, {4, 5}, {99}, {}},       // an unknown id ends it, reported
      {2, {}, {}, {2}},            // the set is the caller's: 2 was met by the first run
      {6, {6, 7}, {}, {6}},        // a cycle ends where it closes
      {8, {8}, {0}, {}},           // 0 names no action either
  };
  for (const Case& c : cases) {
    unknown.clear(), again.clear();
    EXPECT_EQ(run(c.from), static_cast<int>(c.seen.size())) << c.from;
    EXPECT_EQ(seen, c.seen) << c.from;
    EXPECT_EQ(unknown, c.unknown) << c.from;
    EXPECT_EQ(again, c.again) << c.from;
  }
  met.clear();
  EXPECT_EQ(run(2), 2) << "a cleared set starts afresh";
  // Without hooks a walk keeps its own set and logs the cycle.
  EXPECT_EQ(WalkFirstBranches(graph, graph.GetStoryActionData(6), nullptr, [](StoryActionData&) {}), 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "script walked: action 6 reached again"));
  EXPECT_EQ(WalkFirstBranches(graph, nullptr, nullptr, [](StoryActionData&) {}), 0);
}

}  // namespace
}  // namespace varel::game
