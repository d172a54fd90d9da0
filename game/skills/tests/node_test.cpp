// Passes over small hand-built trees: step order, waiting, breaking and the generic node kinds.
#include "game/skills/nodes/node.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/tables/skill_tables.h"
#include "core/timer_manager.h"
#include "engine/loop/time.h"
#include "tests/support/game_fixture.h"

namespace varel::game::node {
namespace {

// Records its steps; `wait` keeps it in DOING until released.
class Probe : public Node {
 public:
  // `trace` is kept by reference, so the vector must outlive the probe; in these tests it belongs
  // to the fixture.
  Probe(std::vector<std::string>& trace, std::string name, bool wait = false)
      : trace_(trace), name_(std::move(name)), wait_(wait) {}
  // Sets the state directly and runs no step. The end step is recorded only when the tree is next
  // executed.
  void Release() { nodeState = NodeState::COMPLETED; }

 protected:
  void StartHandler() override {
    trace_.push_back(name_ + ".start");
    Node::StartHandler();
  }
  void DoingHandler() override {
    trace_.push_back(name_ + ".doing");
    // The base handler is what moves the node on, so leaving it out holds the node in DOING.
    if (!wait_) Node::DoingHandler();
  }
  void CompletedHandler() override {
    trace_.push_back(name_ + ".end");
    Node::CompletedHandler();
  }

 private:
  std::vector<std::string>& trace_;
  std::string name_;
  bool wait_;
};

class NodeTest : public testing::GameTest {
 protected:
  std::shared_ptr<Probe> Make(std::string name, bool wait = false) {
    return std::make_shared<Probe>(trace, std::move(name), wait);
  }
  std::vector<std::string> trace;
};

TEST_F(NodeTest, ChildrenRunFirstOneAtATimeAndAllThatEndAtOnceInOnePass) {
  auto root = Make("r");
  auto a = Make("a"), b = Make("b", true), c = Make("c");
  auto a1 = Make("a1");
  a->AddNode(a1);
  root->AddNode(a);
  root->AddNode(b);
  root->AddNode(c);
  // Adding a child also links it to its parent and to the siblings before and after it, in the
  // order of the AddNode calls.
  EXPECT_EQ(a1->parent(), a);
  EXPECT_EQ(b->prev(), a);
  EXPECT_EQ(b->next(), c);

  root->Execute();
  // Children run between their parent's start and its own doing step, which is why a1 comes before
  // a.doing. The pass stops at b, so neither c nor r.doing appears.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.start", "a.start", "a1.start", "a1.doing", "a1.end", "a.doing",
                                             "a.end", "b.start", "b.doing"}));
  EXPECT_EQ(root->nodeState, NodeState::DOING);
  EXPECT_EQ(c->nodeState, NodeState::START);  // held back by the waiting sibling

  trace.clear();
  root->Execute();  // a waiting node's step does not run twice
  EXPECT_TRUE(trace.empty());

  b->Release();
  root->Execute();
  // The pass resumes where it stopped: b only ends, without a second start, and the rest of the
  // tree then finishes in the same call.
  EXPECT_EQ(trace, (std::vector<std::string>{"b.end", "c.start", "c.doing", "c.end", "r.doing", "r.end"}));
  EXPECT_TRUE(root->isCompleted());

  trace.clear();
  // Executing a finished tree is harmless and records nothing.
  root->Execute();
  EXPECT_TRUE(trace.empty());
}

TEST_F(NodeTest, LeafEndsInOnePassAndCallsBackOnce) {
  auto leaf = std::make_shared<Node>();
  int called = 0;
  // The second Execute finds the leaf already ended, so the callback count stays at 1.
  leaf->completeCallback = [&](Node&) { ++called; };
  leaf->Execute();
  EXPECT_TRUE(leaf->isCompleted());
  leaf->Execute();
  EXPECT_EQ(called, 1);
}

TEST_F(NodeTest, RefusedLinks) {
  auto parent = std::make_shared<Node>();
  auto head = std::make_shared<Node>();
  head->nodeType = NodeType::HEAD;
  // A HEAD node cannot become a child, and a TRAL node cannot take one. AddNode refuses without
  // linking either side: the child list stays empty and the child gets no parent.
  parent->AddNode(head);
  auto tral = std::make_shared<Node>();
  tral->nodeType = NodeType::TRAL;
  auto child = std::make_shared<Node>();
  tral->AddNode(child);
  EXPECT_TRUE(parent->childs.empty());
  EXPECT_TRUE(tral->childs.empty());
  EXPECT_FALSE(head->parent());
  EXPECT_FALSE(child->parent());
}

// Three ways to leave a waiting node. Break(true) and isBreak drop the end step and the callback;
// Break(false) leaves only the current stage, so the node still ends in the normal way and calls
// back.
TEST_F(NodeTest, BreakAndSkip) {
  struct Case {
    const char* name;
    std::function<void(Probe&)> act;
    NodeState state;
    std::vector<std::string> trace;
    bool called;
  };
  const std::vector<Case> cases = {
      {"break all in DOING", [](Probe& n) { n.Break(true); }, NodeState::END, {"n.start", "n.doing"}, false},
      {"break one stage in DOING", [](Probe& n) { n.Break(false); }, NodeState::END,
       {"n.start", "n.doing", "n.end"}, true},
      {"isBreak", [](Probe& n) { n.isBreak = true; }, NodeState::END, {"n.start", "n.doing"}, false},
  };
  for (const Case& c : cases) {
    trace.clear();
    auto n = Make("n", true);
    bool called = false;
    n->completeCallback = [&](Node&) { called = true; };
    n->Execute();  // now waiting in DOING
    c.act(*n);
    // Breaking one stage moves DOING to COMPLETED at once, but the end step waits for the next
    // Execute. This has to be checked before that call, since all three cases finish in END.
    if (std::string(c.name) == "break one stage in DOING") {
      EXPECT_EQ(n->nodeState, NodeState::COMPLETED);
    }
    n->Execute();
    EXPECT_EQ(n->nodeState, c.state) << c.name;
    EXPECT_EQ(trace, c.trace) << c.name;
    EXPECT_EQ(called, c.called) << c.name;
  }
}

TEST_F(NodeTest, ParallelChildren) {
  auto root = Make("r");
  root->executeType = NodeExecuteType::PARALLEL;
  auto a = Make("a", true), b = Make("b");
  root->AddNode(a);
  root->AddNode(b);
  root->Execute();
  // A parallel parent still waits for all its children: b has ended, but a holds the parent back
  // until it is released.
  EXPECT_FALSE(root->isChildsCompleted);
  EXPECT_EQ(b->nodeState, NodeState::END);  // ran beside the waiting one
  a->Release();
  root->Execute();
  EXPECT_TRUE(root->isCompleted());
}

TEST_F(NodeTest, SelfPriorRunsOwnStepsThenChildren) {
  auto root = Make("r");
  // Reverses the default order: the root goes through all its own steps, its end included, before
  // the first child starts.
  root->executeOrderType = NodeExecuteOrderType::SELF_PRIOR;
  root->AddNode(Make("a"));
  root->Execute();
  EXPECT_EQ(trace, (std::vector<std::string>{"r.start", "r.doing", "r.end", "a.start", "a.doing", "a.end"}));
}

TEST_F(NodeTest, ConditionNodeStops) {
  struct Case {
    // parentBreak ends the parent without its own doing step. sameLevelBreak alone skips only the
    // siblings after the condition, and the parent goes on to its doing step.
    bool parentBreak, sameLevelBreak;
    bool parentDone;       // the parent's own doing step ran
    NodeState laterState;  // the sibling after the condition
  };
  // A condition that ends its parent also skips the siblings after it, so none is left waiting.
  const std::vector<Case> cases = {{true, true, false, NodeState::END},
                                   {true, false, false, NodeState::END},
                                   {false, true, true, NodeState::END},
                                   {false, false, true, NodeState::END}};
  for (const Case& c : cases) {
    trace.clear();
    auto root = Make("r");
    auto cond = std::make_shared<ConditionNode>(c.parentBreak, c.sameLevelBreak);
    // A waiting probe would stay in DOING if it were ever started, so finding it in END shows that
    // it was skipped.
    auto later = Make("later", true);
    root->AddNode(Make("first"));
    root->AddNode(cond);
    root->AddNode(later);
    // Condition nodes take no children; the call leaves the list empty.
    cond->AddNode(Make("refused"));
    EXPECT_TRUE(cond->childs.empty());
    root->Execute();
    SCOPED_TRACE(std::to_string(c.parentBreak) + std::to_string(c.sameLevelBreak));
    const bool laterRan = std::find(trace.begin(), trace.end(), "later.start") != trace.end();
    EXPECT_EQ(laterRan, !c.parentBreak && !c.sameLevelBreak);
    const bool rootDone = std::find(trace.begin(), trace.end(), "r.doing") != trace.end();
    if (!c.parentBreak && !c.sameLevelBreak) {
      EXPECT_FALSE(rootDone);  // waits for the sibling that was not skipped
      later->Release();
      root->Execute();
      EXPECT_TRUE(root->isCompleted());
    } else {
      EXPECT_EQ(rootDone, c.parentDone);
      EXPECT_EQ(root->nodeState, NodeState::END);
      EXPECT_EQ(later->nodeState, c.laterState);
      // isCompleted() also holds for a parent that was broken off, so a caller polling it does not
      // wait forever.
      EXPECT_TRUE(root->isCompleted());
    }
  }
}

TEST_F(NodeTest, DelayNodeCountsGameTimeAndLeavesTheTimerList) {
  auto* timers = TimerManager::Create(true).get();
  ASSERT_TRUE(timers);
  // Game time runs twice as fast as the driver's: a step of 0.05 s counts as 0.1 s towards the 0.5
  // s delay.
  timers->TimeScale(2.0f);
  {
    auto root = Make("r");
    auto delay = std::make_shared<DelayNode>(0.5f);
    root->AddNode(delay);
    root->AddNode(Make("after"));
    ASSERT_EQ(timers->intervalTimerList().size(), 1u);  // registered when built
    driver.StepDelta(0.05f, 1);
    root->Execute();
    EXPECT_EQ(delay->nodeState, NodeState::DOING);
    driver.StepDelta(0.05f, 4);  // 0.2 s real, 0.4 s of game time
    EXPECT_EQ(delay->nodeState, NodeState::DOING);
    // Two more steps bring the count from 0.4 s to 0.6 s, past the delay. The timer itself
    // completes the node, with no Execute in between; the next Execute then runs the sibling after
    // it.
    driver.StepDelta(0.05f, 2);
    EXPECT_EQ(delay->nodeState, NodeState::COMPLETED);
    root->Execute();
    EXPECT_TRUE(root->isCompleted());
  }
  // An unfinished delay dropped with its tree takes its timer with it.
  {
    auto delay = std::make_shared<DelayNode>(10.0f);
    delay->Execute();
  }
  // The list may still hold empty slots for timers that are gone, so live entries are counted
  // rather than the list's size.
  size_t live = 0;
  for (const auto& timer : timers->intervalTimerList()) live += timer != nullptr;
  EXPECT_EQ(live, 0u);
}

TEST_F(NodeTest, FieldNodeReadsItsColumnAndCopesWithBadNames) {
  ConfigManager::Create();
  // The field node finds its table by the name before the dot, so SkillDB has to be registered
  // with the manager first.
  ConfigManager::gi()->Register<SkillDB>();
  SkillDB::gi()->Init(nlohmann::json{{"Skill", {{{"Id", 7}, {"Effect", "3:hit"}, {"Gain", 5}}}}}.dump());
  struct Case {
    const char* fieldName;
    std::string text;
    bool error;
  };
  const std::vector<Case> cases = {
      {"Skill.Effect", "3:hit", false},
      {"SkillEffect", "", true},   // no "."
      {"Nothing.Effect", "", true},  // no such table
      {"Skill.NoColumn", "", true},
  };
  for (const Case& c : cases) {
    // Cleared for each case, or the error of an earlier bad name would count against a later one.
    log.Clear();
    auto field = std::make_shared<FieldNode>();
    field->fieldName = c.fieldName;
    field->Execute();
    // A bad name gives an empty value and a logged error, not an exception.
    EXPECT_EQ(field->GetValue<std::string>(7), c.text) << c.fieldName;
    EXPECT_EQ(log.Count(engine::LogLevel::Error) > 0, c.error) << c.fieldName;
  }
  auto field = std::make_shared<FieldNode>();
  field->fieldName = "Skill.Effect";
  field->Execute();
  // A column passed to GetValue takes the place of the one in fieldName; the table stays the same.
  EXPECT_EQ(field->GetValue<int>(7, "Gain"), 5);
  EXPECT_EQ(field->GetValue<int>(8, "Gain"), 0);  // no such row
}

}  // namespace
}  // namespace varel::game::node
