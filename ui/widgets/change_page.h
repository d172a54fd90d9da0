#pragma once
// A page indicator: one dot per page with a filled mark on the current one, and left and right arrows
// that report their direction (-1, +1) to the screen, also when the page did not change.
#include <vector>

#include "engine/base/delegate.h"
#include "engine/object/game_object.h"

namespace engine {
class Button;
}

namespace varel::game {

class ChangePage : public engine::Component {
 public:
  engine::Delegate<int> pageDirect;
  engine::Ref<engine::Transform> dotPrefab;
  engine::Ref<engine::Transform> dotRoot;
  // The dots made so far; never shortened.
  std::vector<engine::Ref<engine::Transform>> dots;
  engine::Ref<engine::Button> leftBtn, rightBtn;

  int pageCount() const { return pageCountTemp; }
  // Stores the count and runs Init().
  void pageCount(int count);
  int pageIndex() const { return pageIndex_; }
  void pageIndex(int index) { pageIndex_ = index; }

  void Init();
  void RefreshPageStage();
  // Clamped to the pages.
  void RefreshPageStage(int pageIndex);
  void ClickLeftBtn();
  void ClickRightBtn();

  int pageCountTemp = 0;

 protected:
  void OnCreated() override;

 private:
  int pageIndex_ = 0;
};

}  // namespace varel::game
