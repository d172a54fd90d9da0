#pragma once
// A tab group of name / tab button / content triples: opening one tab closes the others and raises
// "ON_TAB_TOGGLE" with each pair whose state was applied. Once groups leave a tab that is already in the
// wanted state alone and lock the open tab's button; Always groups apply every request again.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class Button;
}

namespace varel::game::ui {

class UITab : public engine::Component {
 public:
  enum class TabType : int32_t { Once = 0, Always = 1 };

  class TabContentPair {
   public:
    std::string name;
    // Set by Init.
    UITab* uiTab = nullptr;
    engine::Ref<engine::Button> tabBtn;
    engine::Ref<engine::GameObject> content;
    bool state = false;

    void SetTab(bool state, TabType type, bool isInit);
  };
  using Pair = std::shared_ptr<TabContentPair>;

  std::string ON_TAB_TOGGLE = "ON_TAB_TOGGLE";
  TabType type = TabType::Once;
  std::vector<Pair> tabContentPairs;
  int autoTab = 0;

  // Hooks for a derived tab bar.
  virtual bool CheckCondition(const Pair& /*tab*/) { return true; }
  virtual void ConditionFailedHandler(const Pair& /*tab*/) {}
  // Opens autoTab and routes every tab button; nothing while the pairs are not set. Call once.
  virtual void Init();
  virtual void ChangeTab(engine::Button* tab, bool state);

  // The first pair of that name, or null.
  Pair GetTabByName(const std::string& tabName) const;
  // Null outside the list.
  Pair GetTabByIndex(int tabIndex) const;
  // A name that matches no pair closes every pair; an index outside the list changes nothing.
  void SetTab(const std::string& tabName);
  void SetTab(int index);
  void SetTabContents(const Pair& tab, bool isInit);
};

}  // namespace varel::game::ui
