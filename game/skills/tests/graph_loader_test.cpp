// The skill graph asset and the trees built from it, faulty graphs included.
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "game/skills/nodes/node.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skill_system.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using node::NodeState;

class GraphLoaderTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/skills/tests/data/Resources");
    WireSkillNodes();
    SKillActionManager::Create();
    manager = SKillActionManager::gi().get();
  }
  // Passes until the root completes; false when it never does.
  static bool RunToEnd(node::Node& root, int passes = 10) {
    for (int i = 0; i < passes && !root.isCompleted(); ++i) root.Execute();
    return root.isCompleted();
  }
  SKillActionManager* manager = nullptr;
};

TEST_F(GraphLoaderTest, BuildsAFreshTreePerCastFromTheFirstEntry) {
  auto root = manager->GetSkillInitNode(1);
  ASSERT_TRUE(root);
  ASSERT_EQ(root->childs.size(), 2u);  // the first of the two entries for template 1
  EXPECT_TRUE(std::dynamic_pointer_cast<node::Action>(root->childs[0]));
  auto delay = std::dynamic_pointer_cast<node::DelayNode>(root->childs[1]);
  ASSERT_TRUE(delay);
  EXPECT_FLOAT_EQ(delay->delay, 0.25f);
  ASSERT_EQ(delay->childs.size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<node::Action>(delay->childs[0]));  // type read by name
  EXPECT_EQ(delay->parent(), root);
  EXPECT_EQ(manager->skillActions->size(), 4u);

  auto again = manager->GetSkillInitNode(1);
  EXPECT_NE(again, root);
  EXPECT_NE(again->childs[0], root->childs[0]);
  // The asset's own records never get nodes.
  auto* asset = ResourceManager::LoadByResources<engine::DataAsset>(SkillNodeDatas::kPath);
  for (const SkillAction& action : asset->As<SkillNodeDatas>()->singleSkillNodeDatas[0].skillActionData->skillActions)
    EXPECT_FALSE(action.node);

  manager->ClearResources();
  EXPECT_FALSE(manager->skillActionData);
  EXPECT_FALSE(manager->skillActions);
}

TEST_F(GraphLoaderTest, ConditionFlagsAndRefusedChildren) {
  auto root = manager->GetSkillInitNode(2);
  ASSERT_TRUE(root);
  ASSERT_EQ(root->childs.size(), 3u);
  auto cond = std::dynamic_pointer_cast<node::ConditionNode>(root->childs[1]);
  ASSERT_TRUE(cond);
  EXPECT_TRUE(cond->parentBreak);  // absent: the record's default
  EXPECT_FALSE(cond->sameLevelBreak);
  EXPECT_TRUE(cond->childs.empty());  // built, never attached
  root->Execute();
  EXPECT_TRUE(root->isCompleted());
  EXPECT_EQ(root->childs[2]->nodeState, NodeState::END);  // skipped with the ended parent
}

TEST_F(GraphLoaderTest, SharedChildIsOneNodeAndASecondInitIsNoChild) {
  auto root = manager->GetSkillInitNode(13);
  ASSERT_TRUE(root);
  ASSERT_EQ(root->childs.size(), 2u);
  auto shared = root->childs[0]->childs.at(0);
  EXPECT_EQ(root->childs[1]->childs.at(0), shared);
  EXPECT_EQ(shared->parent(), root->childs[1]);  // the last parent that took it
  EXPECT_TRUE(RunToEnd(*root));
}

TEST_F(GraphLoaderTest, FaultyGraphs) {
  struct Case {
    int templateId;
    bool built;
    size_t rootChildren;
    const char* error;
  };
  const std::vector<Case> cases = {
      {10, true, 1, "形成循环"},          // 3 -> 2 closes a cycle: dropped
      {11, true, 1, "子节点不存在"},      // id 9 is unknown, type 99 has no node
      {12, false, 0, "没有初始节点"},
      {14, false, 0, "没有节点图"},       // an entry without its graph
      {99, false, 0, "没有节点图"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateId);
    log.Clear();
    auto root = manager->GetSkillInitNode(c.templateId);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    ASSERT_EQ(bool(root), c.built);
    if (!root) continue;
    EXPECT_EQ(root->childs.size(), c.rootChildren);
    EXPECT_TRUE(RunToEnd(*root));
  }
  log.Clear();
  auto root = manager->GetSkillInitNode(11);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "未知技能节点类型: 99"));
  // A repeated id resolves to its first action.
  EXPECT_TRUE(std::dynamic_pointer_cast<node::Action>(root->childs.at(0)));
  // The cycle's last link is left out; the rest of the chain stays.
  auto cycle = manager->GetSkillInitNode(10);
  auto three = cycle->childs.at(0)->childs.at(0);
  ASSERT_EQ(three->childs.size(), 1u);
  EXPECT_TRUE(three->childs[0]->childs.empty());
}

TEST_F(GraphLoaderTest, TheClientsGraphsRead) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  auto* asset = ResourceManager::LoadByResources<engine::DataAsset>(SkillNodeDatas::kPath);
  ASSERT_TRUE(asset && asset->As<SkillNodeDatas>());
  for (const auto& entry : asset->As<SkillNodeDatas>()->singleSkillNodeDatas) {
    SCOPED_TRACE(entry.skillModelID);
    auto root = manager->GetSkillInitNode(entry.skillModelID);
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->childs.empty());
  }
}

// Casts reuse the asset the resource layer keeps; once it is unloaded the next cast reads the file again.
TEST_F(GraphLoaderTest, AnUnloadedGraphAssetIsReadAgain) {
  ASSERT_EQ(manager->GetSkillInitNode(1)->childs.size(), 2u);
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  EXPECT_EQ(manager->GetSkillInitNode(1)->childs.size(), 2u) << "the kept asset answers";
  engine::resources::Unload(ResourceManager::LoadByResources<engine::DataAsset>(SkillNodeDatas::kPath));
  EXPECT_EQ(manager->GetSkillInitNode(1)->childs.size(), 5u) << "the client's normal attack";
}

TEST_F(GraphLoaderTest, MissingAssetIsLogged) {
  engine::resources::SetRoot(DataPath());
  EXPECT_FALSE(manager->GetSkillInitNode(1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SkillNodeData"));
}

}  // namespace
}  // namespace varel::game
