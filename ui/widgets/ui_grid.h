#pragma once
// The content grid of the paged scroll view: sizes itself for every data entry (also those not made yet
// in loop mode), makes the entries, centres one after a drag with a tween, reports the page nearest the
// middle on every scroll movement and, in loop mode, recycles entries as they leave the visible area.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "engine/tween/tween.h"
#include "engine/ui/layout.h"
#include "ui/widgets/item_renderer.h"

namespace engine {
class ScrollRect;
class RectTransform;
}  // namespace engine

namespace varel::game::ui {

class UIScrollView;

class UIGrid : public engine::GridLayoutGroup {
 public:
  using OnCenterFinished = CallBack<engine::GameObject*>;

  // Template settings.
  bool childOnCenter = false;
  float nextThreshold = 1.5f;
  float toCenterDuration = 0.7f;

  OnCenterFinished onCenterFinished;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<UIScrollView> scrollView;
  engine::Ref<engine::RectTransform> maskRect;
  engine::Ref<engine::RectTransform> gridRect;
  bool everyPage = true;
  std::vector<engine::Ref<ItemRenderer>> items;
  float prevVelocity = std::numeric_limits<float>::quiet_NaN();
  bool _beginToCenter = false;
  bool _beginEnable = false;
  engine::Vector2 endDragPos{0, 0};
  bool isEndDrag = false;
  engine::Ref<engine::GameObject> centerItem;
  bool isTweener = true;
  engine::Vector2 prevGridPos{0, 0};
  bool direction = true;
  int toIndex = -1;
  engine::Vector2 toPos{0, 0};
  engine::TweenRef tweener;

  bool isScrolling() const;
  int itemCount() const;
  void Init();
  void Reposition();
  engine::GameObject* AddItem(engine::GameObject* prefab);
  void DragReset();
  void OnBeginDrag();
  void OnEndDrag();
  void CenterOn(engine::GameObject* target);
  void CenterOn(int index);
  void ReCenter();
  void Reset();
  int GetMaxColumnORrow() const;

  // |v| to three decimals, midpoint to even.
  static float Abs3(float v);

 protected:
  void TweenKill();
  void UpdateToCenter(engine::Vector2 position);
  void CenterHandler();
  void SetPage();
  void CenterEveryPage(int deviation) { centerOn(nullptr, true, deviation); }
  bool NeedToCenter() const;
  int GetTargerIndex(int deviation = 0);
  engine::Vector2 GetTargetPos(int itemIndex) const;
  void DoTween(engine::GameObject* target, float duration = 0);
  void centerOn(engine::GameObject* target = nullptr, bool fingersDrag = true, int deviation = 0);

  // Loop mode.
  void LoopHandler();
  std::vector<ItemRenderer*> GetReplaceItem() { return direction ? GetFirstItem() : GetLastItem(); }
  std::vector<ItemRenderer*> GetFirstItem();
  std::vector<ItemRenderer*> GetLastItem();
  int GetStandardIndex(bool min);
  bool HasItem(int index) const;

 private:
  bool Horizontal() const;
  bool Vertical() const;
  bool Loop() const;
  bool AlongLayout() const;
  bool ConsecutiveLines() const;
  int LineCount() const { return constraint() == Constraint::Flexible ? 1 : constraintCount(); }
  std::vector<ItemRenderer*> LineAt(int standard);
  engine::Vector2 GridPos() const;
};

}  // namespace varel::game::ui
