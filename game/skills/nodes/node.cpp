/*
 * Moves nodes through START, DOING, COMPLETED and END, a parent's pass driving its children.
 * Handlers do the work and set nodeState themselves; the do flags let a stage's handler run once,
 * and the canDo flags, cleared by Break, suppress it. Child-prior nodes finish their children
 * before their own doing work, while self-prior ones run them after completing. The kinds at the
 * end override handlers to run an action, read config columns, stop siblings or wait for a timer.
 */
#include "game/skills/nodes/node.h"

#include <algorithm>

#include "config/config_manager.h"
#include "core/timer_manager.h"
#include "engine/base/log.h"

namespace varel::game::node {

// ---- Children

void Node::AddNode(const NodePtr& childNode) {
  if (!childNode || nodeType == NodeType::TRAL || childNode->nodeType == NodeType::HEAD) return;
  // Needs a shared_ptr that already owns this node, so AddNode cannot be called from a
  // constructor.
  NodePtr self = shared_from_this();
  childNode->parentNode = self;
  // Linked before the push, while childs.back() is still the previous sibling.
  if (!childs.empty()) {
    childNode->prevNode = childs.back();
    childs.back()->nextNode = childNode;
  }
  childs.push_back(childNode);
  childNode->BeAddNodeHandler(self);
  AddNodeHandler(childNode);
}

// ---- One pass

void Node::Execute() {
  if (auto_) DoExecute();
}

void Node::DoExecute() {
  // A node marked by a condition ends without running its handlers, so a sequence steps over it.
  if (isBreak) {
    nodeState = NodeState::END;
    return;
  }
  // A step may end the tree that holds this node; keep it alive for the rest of the pass.
  NodePtr keep = shared_from_this();
  // Separate ifs re-read the state each handler leaves, so a node that need not wait goes from
  // START to END in one pass.
  if (nodeState == NodeState::START) StartExecute();
  if (nodeState == NodeState::DOING) DoingExecute();
  if (nodeState == NodeState::COMPLETED) CompletedExecute();
}

void Node::StartExecute() {
  if (executeOrderType == NodeExecuteOrderType::SELF_PRIOR) SelfPriorStartHandler();
  else ChildPriorStartHandler();
}

void Node::DoingExecute() {
  if (executeOrderType == NodeExecuteOrderType::SELF_PRIOR) SelfPriorDoingHandler();
  else ChildPriorDoingHandler();
}

void Node::CompletedExecute() {
  if (executeOrderType == NodeExecuteOrderType::SELF_PRIOR) SelfPriorCompletedHandler();
  else ChildPriorCompletedHandler();
}

// While a child waits, this node stays in DOING and the next pass returns here.
void Node::ChildPriorDoingHandler() {
  ChildExecute();
  if (isChildsCompleted) DoDoingHandler();
}

// The node is already END, its callback called, when its children get their pass.
void Node::SelfPriorCompletedHandler() {
  DoCompletedHandler();
  ChildExecute();
}

void Node::DoStartHandler() {
  if (doStart || !canDoStart) return;
  doStart = true;
  StartHandler();
}

// A waiting node comes here on every pass; doDoing keeps its work from starting twice.
void Node::DoDoingHandler() {
  if (doDoing || !canDoDoing) return;
  doDoing = true;
  DoingHandler();
}

void Node::DoCompletedHandler() {
  if (doCompleted || !canDoCompleted) return;
  doCompleted = true;
  CompletedHandler();
}

void Node::CompletedHandler() {
  nodeState = NodeState::END;
  if (completeCallback) completeCallback(*this);
}

void Node::ChildExecute() {
  if (executeType == NodeExecuteType::SEQUENCE) {
    ChildSequenceExecute();
    // Children run in order, so the last one having ended means all are done; no executeNode means
    // there was nothing to run.
    if (!executeNode || (!childs.empty() && childs.back() && childs.back()->nodeState == NodeState::END))
      isChildsCompleted = true;
    return;
  }
  size_t ended = 0;
  // A step may add children; walk the list as it is now.
  const std::vector<NodePtr> now = childs;
  for (const auto& child : now) {
    if (!child) continue;
    child->Execute();
    if (child->nodeState == NodeState::END) ++ended;
  }
  isChildsCompleted = ended == now.size();
}

// With three children that never wait, nodeIndex goes 0, 1, 2 in one pass; if the second waits,
// the loop returns at 1 and the next pass resumes there.
void Node::ChildSequenceExecute() {
  for (;;) {
    if (!executeNode || executeNode->nodeState == NodeState::END) GetExecuteNode();
    if (!executeNode || isCompleted()) return;
    NodePtr current = executeNode;
    current->Execute();
    if (current->nodeState != NodeState::END) return;
    if (nodeIndex >= static_cast<int32_t>(childs.size()) - 1) return;
  }
}

void Node::GetExecuteNode() {
  for (;;) {
    ++nodeIndex;
    if (nodeIndex >= static_cast<int32_t>(childs.size())) {
      nodeIndex = static_cast<int32_t>(childs.size());
      return;
    }
    if (childs[nodeIndex]) {
      executeNode = childs[nodeIndex];
      return;
    }
  }
}

void Node::Break(bool all) {
  if (all) {
    // Clearing the flags matters when a child breaks its parent mid-pass: DoDoingHandler would
    // otherwise still run and set END back to COMPLETED.
    canDoStart = canDoDoing = canDoCompleted = false;
    nodeState = NodeState::END;
    return;
  }
  // The skipped handler would have advanced the state, so it is advanced here.
  switch (nodeState) {
    case NodeState::START: canDoStart = false; nodeState = NodeState::DOING; break;
    case NodeState::DOING: canDoDoing = false; nodeState = NodeState::COMPLETED; break;
    case NodeState::COMPLETED: canDoCompleted = false; nodeState = NodeState::END; break;
    case NodeState::END: break;
  }
}

// ---- Generic kinds

void Action::DoingHandler() {
  // The state is COMPLETED before ActionExecute runs, so an override can still change it.
  Node::DoingHandler();
  ActionExecute();
}

void FieldNode::StartHandler() {
  Node::StartHandler();
  // Splits at the first dot: "A.B.C" gives table "A" and column "B.C".
  const size_t dot = fieldName.find('.');
  if (dot == std::string::npos) {
    engine::console::Error("技能节点字段名错误: '" + fieldName + "'");
    _excelName = fieldName;
    _fieldName.clear();
  } else {
    _excelName = fieldName.substr(0, dot);
    _fieldName = fieldName.substr(dot + 1);
  }
  SetDataSource();
}

void FieldNode::SetDataSource() {
  dataBase = nullptr;
  auto config = ConfigManager::gi();
  const auto* entry = config ? config->Find(_excelName) : nullptr;
  // Borrowed pointer; the config entry keeps ownership.
  if (entry && entry->db) dataBase = entry->db.get();
  else engine::console::Error("技能节点找不到配置表: '" + _excelName + "'");
}

template <class T>
T FieldNode::GetValue(int id, const std::string& column) const {
  const std::string& name = column.empty() ? _fieldName : column;
  if (!dataBase || name.empty()) return T{};
  try {
    return dataBase->GetValue<T>(id, name);
  } catch (const std::exception& e) {
    engine::console::Error("技能节点读取 " + _excelName + "." + name + " 失败: " + e.what());
    return T{};
  }
}
// The template body lives in this file, so another value type needs its own instantiation here.
template int FieldNode::GetValue<int>(int, const std::string&) const;
template float FieldNode::GetValue<float>(int, const std::string&) const;
template std::string FieldNode::GetValue<std::string>(int, const std::string&) const;

ConditionNode::ConditionNode(bool parentBreak, bool sameLevelBreak)
    : parentBreak(parentBreak), sameLevelBreak(sameLevelBreak) {
  nodeType = NodeType::TRAL;
}

void ConditionNode::CompletedHandler() {
  // Runs completeCallback first, so a result set there still counts below.
  Node::CompletedHandler();
  if (result) return;
  if (parentBreak)
    if (auto parent = parentNode.lock()) parent->Break(true);
  // An ended parent never drives its later children again, so they are skipped with it: a sibling left
  // waiting would keep the parent from ever counting as completed.
  if (sameLevelBreak || parentBreak) BreakRemainSameLevelNode(nextNode.lock());
}

void ConditionNode::BreakRemainSameLevelNode(const NodePtr& node) {
  for (NodePtr at = node; at; at = at->nextNode.lock()) at->isBreak = true;
}

DelayNode::DelayNode(float delay) : delay(delay) {
  auto timers = TimerManager::gi();
  if (!timers) return;
  // The callback holds a raw this, which is why the destructor must remove the timer.
  timer = timers->CreateIntervalTimer(delay, {}, CallBack<>([this] { TimerCompletedHandler(); }));
  timer->executeSum = 1;
  timer->isStart = false;
}

DelayNode::~DelayNode() {
  if (!timer) return;
  if (auto timers = TimerManager::gi()) timers->RemoveTimer(timer);
}

void DelayNode::DoingHandler() {
  if (!timer) {
    // Without the timer service nothing would ever wake the node.
    engine::console::Error("DelayNode: no timer service, the delay is skipped");
    nodeState = NodeState::COMPLETED;
    return;
  }
  // The state stays DOING until TimerCompletedHandler changes it; calling Node::DoingHandler here
  // would end the wait at once.
  timer->isStart = true;
}

}  // namespace varel::game::node
