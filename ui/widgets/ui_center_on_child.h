#pragma once
// Turns a scroll rect into a pager: every active child of `UIGrid` is a page with a normalised scroll
// position, a drag ends on the nearest page, code steps or jumps between pages, and the content glides to
// the target page every frame and reports once when it has arrived.
#include <vector>

#include "engine/base/delegate.h"
#include "engine/object/game_object.h"
#include "engine/ui/events/handlers.h"

namespace engine {
class ScrollRect;
}

class UICenterOnChild : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
 public:
  // Approach rate per second.
  float scrollSpeed = 8;
  // The content whose children are the pages.
  engine::Ref<engine::Transform> UIGrid;
  engine::Ref<engine::ScrollRect> scrollRect;
  std::vector<float> pageArray;
  float targetPagePosition = 0;
  bool isDrag = false;
  int pageCount = 0;
  int currentPage = 0;
  // Every child seen active, in first-seen order; never shortened.
  std::vector<engine::Ref<engine::Transform>> items;
  // Arrival report.
  engine::Delegate<> isCentered;
  engine::Delegate<> startDrag;
  // An arrival report is due.
  bool postEvent = false;
  // Active children that are not pages.
  int delta = 0;

  // Screens call it again after changing the children.
  void InitPageArray();
  void ToLeft();
  void ToRight();
  int GetCurrentPageIndex() const { return currentPage; }
  // `index` from 0 to pageCount - 1.
  void SetCurrentPageIndex(int index);
  int GetTotalPages() const { return pageCount; }

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  // The normalised position along the scroll axis (horizontal first); false with neither axis on.
  bool AxisPosition(float& position) const;
  void GoTo(int page);
};

// Shared by the pagers: counts the active children of `grid` (none when null), adding those not yet in
// `items` to its end.
int CollectActivePages(engine::Transform* grid, std::vector<engine::Ref<engine::Transform>>& items);
