#pragma once
// The nodes a skill cast is made of. A cast is a tree advanced by passes from its root: each pass moves
// every node as far as it can go without waiting; a node that waits leaves its state as it is, and a later
// event (a timer, an effect, a cut-in) sets it so that the next pass carries on.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace varel::game {
class IDataBase;
class IntervalTimer;
}  // namespace varel::game

namespace varel::game::node {

enum class NodeState : int32_t { START = 0, DOING = 1, COMPLETED = 2, END = 3 };
enum class NodeExecuteType : int32_t { SEQUENCE = 0, PARALLEL = 1 };
enum class NodeExecuteOrderType : int32_t { SELF_PRIOR = 0, CHILD_PRIOR = 1 };
// HEAD may not become a child; TRAL may not take children.
enum class NodeType : int32_t { HEAD = 0, NORMAL = 1, TRAL = 2 };
enum class ActionType : int32_t { NONE = 0 };

class Node;
using NodePtr = std::shared_ptr<Node>;

class INode {
 public:
  virtual ~INode() = default;
  virtual void AddNode(const NodePtr& childNode) = 0;
  virtual std::vector<NodePtr>& GetNodes() = 0;
  virtual void Execute() = 0;
  virtual void DoAction(const std::any& param) = 0;
};

class INodeAPI {
 public:
  virtual ~INodeAPI() = default;
};

// Parents own their children; the links back and sideways are weak, so a node shared by two parents (or
// left out of the tree) never keeps another alive or dangles.
class Node : public INode, public std::enable_shared_from_this<Node> {
 public:
  std::any data;
  NodePtr executeNode;
  std::weak_ptr<Node> parentNode;
  std::weak_ptr<Node> prevNode;
  std::weak_ptr<Node> nextNode;
  std::vector<NodePtr> childs;
  NodeState nodeState = NodeState::START;
  NodeExecuteType executeType = NodeExecuteType::SEQUENCE;
  NodeExecuteOrderType executeOrderType = NodeExecuteOrderType::CHILD_PRIOR;
  NodeType nodeType = NodeType::NORMAL;
  bool isChildsCompleted = false;
  std::function<void(Node&)> completeCallback;
  bool isBreak = false;
  bool auto_ = true;
  bool doStart = false, doDoing = false, doCompleted = false;
  bool canDoStart = true, canDoDoing = true, canDoCompleted = true;
  int32_t nodeIndex = -1;
  std::any aParam;

  void AddNode(const NodePtr& childNode) override;
  std::vector<NodePtr>& GetNodes() override { return childs; }
  void Execute() override;
  void DoAction(const std::any&) override {}

  bool isCompleted() const { return nodeState == NodeState::END && isChildsCompleted; }
  void Break(bool all);

  // The direct children of class T (or derived), in child order.
  template <class T>
  std::vector<std::shared_ptr<T>> GetNodes() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& child : childs)
      if (auto typed = std::dynamic_pointer_cast<T>(child)) found.push_back(std::move(typed));
    return found;
  }
  // The first direct child of class T (or derived), or null.
  template <class T>
  std::shared_ptr<T> GetNode() const {
    for (const auto& child : childs)
      if (auto typed = std::dynamic_pointer_cast<T>(child)) return typed;
    return nullptr;
  }

  NodePtr parent() const { return parentNode.lock(); }
  NodePtr next() const { return nextNode.lock(); }
  NodePtr prev() const { return prevNode.lock(); }

 protected:
  virtual void AddNodeHandler(const NodePtr&) {}
  virtual void BeAddNodeHandler(const NodePtr&) {}
  virtual void SelfPriorStartHandler() { DoStartHandler(); }
  virtual void ChildPriorStartHandler() { DoStartHandler(); }
  virtual void SelfPriorDoingHandler() { DoDoingHandler(); }
  virtual void ChildPriorDoingHandler();
  virtual void SelfPriorCompletedHandler();
  virtual void ChildPriorCompletedHandler() { DoCompletedHandler(); }
  virtual void StartHandler() { nodeState = NodeState::DOING; }
  virtual void DoingHandler() { nodeState = NodeState::COMPLETED; }
  virtual void CompletedHandler();

  void DoExecute();
  void StartExecute();
  void DoingExecute();
  void CompletedExecute();
  void DoStartHandler();
  void DoDoingHandler();
  void DoCompletedHandler();
  void ChildExecute();
  void ChildSequenceExecute();
  void GetExecuteNode();
};

class NodeAPI : public Node, public INodeAPI {
 public:
  std::vector<NodePtr> controllerNodeList;
};

// A plain step: it passes through every state in one pass.
class Action : public NodeAPI {
 public:
  ActionType actionType = ActionType::NONE;
  virtual void ActionExecute() {}

 protected:
  void DoingHandler() override;
};

class SkillNodeAPI : public NodeAPI {};

// A node that reads a column of a config table named "Table.Column".
class FieldNode : public Node {
 public:
  std::string fieldName;
  std::string _excelName;
  std::string _fieldName;
  IDataBase* dataBase = nullptr;

  // Null when the table name is not registered (logged).
  void SetDataSource();
  // The column of row `id` (this node's column when `column` is empty); the type's default, logged, when
  // the table, the row or the column is missing or the value does not convert.
  template <class T>
  T GetValue(int id, const std::string& column = {}) const;

 protected:
  void StartHandler() override;
};

class BuffProperty : public FieldNode {
 protected:
  void StartHandler() override { FieldNode::StartHandler(); }
};

// A stop in the graph: nothing evaluates `result`, so reaching it ends the parent, skips the later
// siblings, or both.
class ConditionNode : public Node {
 public:
  ConditionNode(bool parentBreak = true, bool sameLevelBreak = true);
  bool parentBreak;
  bool sameLevelBreak;
  bool result = false;

  static void BreakRemainSameLevelNode(const NodePtr& node);

 protected:
  void CompletedHandler() override;
};

// Waits `delay` seconds of scaled game time in its doing step. The timer is registered when the node is
// built and leaves the timer list with the node.
class DelayNode : public Node {
 public:
  explicit DelayNode(float delay);
  ~DelayNode() override;
  float delay;
  std::shared_ptr<IntervalTimer> timer;

  // A node broken meanwhile stays ended.
  void TimerCompletedHandler() {
    if (nodeState == NodeState::DOING) nodeState = NodeState::COMPLETED;
  }

 protected:
  void DoingHandler() override;
};

}  // namespace varel::game::node
