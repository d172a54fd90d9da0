/*
 * Offers small components that tests can fill from JSON and call through events, each recording
 * what reached it so that a test can read it back. Click fires the button's event, and the item
 * and the view have methods that fit as its listeners.
 */
#pragma once
// Components the template tests build from JSON (registered in templates_build_test.cpp).
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/object/game_object.h"
#include "engine/reflect/persistent_event.h"

namespace tpl {

class TplLabel : public engine::Component {
 public:
  std::string text;
  int size = 14;
};

class TplButton : public engine::Component {
 public:
  engine::PersistentEvent onClick;
  bool interactable = true;
  void Click() { onClick.Invoke(); }
};

class TplItem : public engine::Component {
 public:
  engine::Ref<TplLabel> label;
  int presses = 0;
  void Pressed() { ++presses; }
};

class TplView : public engine::Component {
 public:
  engine::Ref<TplButton> close;
  engine::Ref<engine::Transform> list;
  std::vector<engine::Ref<TplLabel>> labels;
  engine::Color tint = engine::Color::white();
  engine::Ref<engine::Object> icon;  // an asset
  int closes = 0;
  // Starts at -1 so that a call with index 0 differs from no call.
  int selected = -1;
  std::string said;
  float scale = 0;
  bool flagged = false;
  std::string picked;
  // Shared by all views and not reset here, so tests should compare differences.
  static inline int createdCount = 0;

  void Close() { ++closes; }
  void Select(int i) { selected = i; }
  void Say(const std::string& s) { said = s; }
  void Scale(float f) { scale = f; }
  void Flag(bool b) { flagged = b; }
  // Records a null label as "null"; without a call picked stays empty.
  void Pick(TplLabel* l) { picked = l ? l->text : "null"; }
  void OnCreated() override { ++createdCount; }
};

// A stand-in asset class for loader hooks.
class TplSprite : public engine::Object {};

}  // namespace tpl
