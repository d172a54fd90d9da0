#pragma once
// Operations on a subtree of the object tree (the root and all its descendants, visited root first, then
// each child's subtree in child order): layers, search by name, collecting descendants with their paths or
// texts, hiding or destroying children, and the transparency or colour of every UI graphic or character
// model drawable below a root.
#include <string>
#include <utility>
#include <vector>

#include "engine/base/color.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

class ExtensionTransform {
 public:
  ExtensionTransform() = delete;

  using PathList = std::vector<std::pair<std::string, engine::Transform*>>;
  using TextList = std::vector<std::pair<std::string, std::string>>;

  static void SetLayContainChlids(engine::Transform* root, int layer);
  // The first descendant (not the root) named exactly `name`, depth-first: a child, then its subtree, then
  // the next child. Null when there is none.
  static engine::Transform* FindChildWithName(engine::Transform* root, const std::string& name);
  // Appends every descendant (not the root), parents before their children.
  static void FindAllChild(engine::Transform* root, std::vector<engine::Transform*>& list);
  // Appends (rootPath + name + "/", element) for the root and every descendant.
  static void FindAllChild(engine::Transform* root, PathList& list, const std::string& rootPath);
  // Appends (path, text) for every element of the subtree whose UI text is not empty, paths as above.
  static void FindAllChild(engine::Transform* root, TextList& list, const std::string& rootPath);
  // Deactivates every descendant; the root keeps its state.
  static void HideAllChild(engine::Transform* root);
  // Deactivates the direct children.
  static void HideChild(engine::Transform* root);
  // Destroys every direct child's object at the end of the frame.
  static void DestroyAllChild(engine::Transform* root);
  // The alpha of every UI graphic of the subtree; red, green and blue stay.
  static void SetAllChildAlpha(engine::Transform* root, float alpha);
  // The same, with alpha x textRate on objects that also have a UI text.
  static void SetAllChildAlphaWithTextFast(engine::Transform* root, float alpha, float textRate = 1.0f);
  // The whole colour of every UI graphic of the subtree.
  static void SetAllChildAlpha(engine::Transform* root, const engine::Color& color);
  // Logs "alpha:name" of the root's UI graphic, when it has one.
  static void DebugAllChildAlpha(engine::Transform* root);

  // The colour of every character model drawable of the subtree, through the layered character runtime
  // above this library (CoreJoins::personModelTint); without it, nothing changes.
  static void SetAllPersonModelOpacity(engine::Transform* root, const engine::Color& color);
};
